// File: platform/kettrel/record_store.cpp
#include "platform/kettrel/record_store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/clock.h"
#include "platform/sqlite/disk_full_fault.h"

namespace platform::kettrel {

namespace {

constexpr const char* kMagic = "Kettrel record file";
// Format 2 derives the key columns from the record bytes (generated columns) and keeps the
// insertion sequence without AUTOINCREMENT; format 1 (bound key columns) is still read and written.
constexpr int kFormat = 2;
constexpr int kStoredKeysFormat = 1;
// How long a write waits for another connection's transaction before it answers kIoError.
constexpr uint64_t kBusyTimeoutMs = 10000;

std::string KeyColumn(size_t keyNumber) {
  std::string column = "k";
  column += std::to_string(keyNumber);
  return column;
}

// KeyExpression: the SQL that derives a key's bytes from the record column (as KeyOf does):
// its segments one after another, a record too short for a segment padded with zero bytes.
// Concatenation yields text, so the result is cast back to a blob (bytes unchanged).
std::string KeyExpression(const KeyDef& key, bool variableLength) {
  std::string expression;
  for (const KeySegment& segment : key.segments) {
    if (!expression.empty()) expression += " || ";
    const std::string source =
        variableLength ? "CAST(data || zeroblob(" + std::to_string(segment.offset + segment.length) + ") AS BLOB)" : "data";
    expression += "substr(" + source + ", " + std::to_string(segment.offset + 1) + ", " + std::to_string(segment.length) + ")";
  }
  return key.segments.size() > 1 || variableLength ? "CAST(" + expression + " AS BLOB)" : expression;
}

// RunScript: executes SQL text of our own making (no outside value ever reaches it).
int RunScript(sqlite3* db, const std::string& sql, std::string& message) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    message = error != nullptr ? error : sqlite3_errstr(rc);
  }
  sqlite3_free(error);
  return rc;
}

// RecordsTableSql / SchemaSql: the records table, and every table of a new file. The key columns are generated from the record, so a
// record written by any SQLite client keeps its keys; the checks refuse a record that is not
// a blob of the file's length. last_id is the largest id a deleted record held, so that a new
// record's id stays above every id ever given (duplicates keep their insertion order).
std::string RecordsTableSql(int32_t recordLength, const std::vector<KeyDef>& keys) {
  const std::string lengthCheck = recordLength > 0 ? "length(data) = " + std::to_string(recordLength)
                                                   : "length(data) BETWEEN 1 AND " + std::to_string(kMaxRecordLength);
  std::string sql = "CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB NOT NULL CHECK (typeof(data) = 'blob' AND " +
                    lengthCheck + ")";
  for (size_t k = 0; k < keys.size(); ++k) {
    sql += ", " + KeyColumn(k) + " BLOB GENERATED ALWAYS AS (" + KeyExpression(keys[k], recordLength == 0) + ") VIRTUAL";
  }
  return sql + ")";
}

std::string SchemaSql(int32_t recordLength, const std::vector<KeyDef>& keys) {
  std::string sql =
      "CREATE TABLE kettrel_file(magic TEXT NOT NULL, format INTEGER NOT NULL,"
      " record_length INTEGER NOT NULL, key_spec TEXT NOT NULL, last_id INTEGER NOT NULL DEFAULT 0);" +
      RecordsTableSql(recordLength, keys) + ";";
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string column = KeyColumn(k);
    sql += keys[k].duplicates
               ? "CREATE INDEX records_" + column + " ON records(" + column + ", id);"
               : "CREATE UNIQUE INDEX records_" + column + " ON records(" + column + ");";
  }
  sql += "INSERT INTO kettrel_file(magic, format, record_length, key_spec) VALUES('" + std::string(kMagic) + "', " +
         std::to_string(kFormat) + ", " + std::to_string(recordLength) + ", '" + FormatKeySpec(keys) + "');";
  return sql;
}

Status StatusOfErrno(int err) {
  if (err == ENOENT || err == ENOTDIR) return kFileNotFound;
  if (err == EACCES || err == EPERM || err == EROFS) return kAccessDenied;
  if (err == ENOSPC || err == EDQUOT) return kDiskFull;
  return kIoError;
}

// Connection: closes a SQLite connection that has not been handed on.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

// RunOnce: steps a prepared statement that returns no rows, and resets it.
int RunOnce(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Transaction: one IMMEDIATE transaction, rolled back unless committed; inside a caller's
// transaction (BeginTransaction) a savepoint of it instead, so a write that fails is undone
// alone. Its statements are prepared once per file (a write is one transaction).
class Transaction {
public:
  // statements: BEGIN IMMEDIATE, COMMIT, ROLLBACK, SAVEPOINT, RELEASE, ROLLBACK TO.
  Transaction(sqlite3* db, sqlite3_stmt* const (&statements)[6], bool nested, std::string& lastError)
      : db_(db), statements_(statements), nested_(nested), lastError_(lastError) {}
  ~Transaction() {
    if (!open_) return;
    if (nested_) {
      RunOnce(statements_[5]);
      RunOnce(statements_[4]);
    } else {
      RunOnce(statements_[2]);
    }
  }
  int Begin() {
    const int rc = RunOnce(statements_[nested_ ? 3 : 0]);
    open_ = rc == SQLITE_OK;
    if (!open_) lastError_ = sqlite3_errmsg(db_);
    return rc;
  }
  int Commit() {
    const int rc = RunOnce(statements_[nested_ ? 4 : 1]);
    if (rc == SQLITE_OK) open_ = false;
    else lastError_ = sqlite3_errmsg(db_);
    return rc;
  }

private:
  sqlite3* db_;
  sqlite3_stmt* const (&statements_)[6];
  bool nested_;
  std::string& lastError_;
  bool open_ = false;
};

}  // namespace

Status RecordStore::Create(const std::string& hostPath, int32_t recordLength,
                           const std::vector<KeyDef>& keys, std::string& message) {
  if (recordLength < 0 || recordLength > kMaxRecordLength) {
    message = "record length " + std::to_string(recordLength) + " is outside 0.." + std::to_string(kMaxRecordLength);
    return kInvalidRecordLength;
  }
  if (keys.empty()) {
    message = "a record file needs at least one key";
    return kInvalidKeyPosition;
  }
  const uint32_t limit = recordLength > 0 ? static_cast<uint32_t>(recordLength) : kMaxRecordLength;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].segments.empty() || keys[k].End() > limit) {
      message = "key " + std::to_string(k) + " reaches beyond byte " + std::to_string(limit);
      return kInvalidKeyPosition;
    }
  }
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) == 0) {
    message = "the file exists already";
    return kFileExists;
  }

  // Build the file under a temporary name in the same folder (mode as the umask allows), then
  // link it in place: the link fails rather than replace a file that appeared meanwhile.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = hostPath + ".kettrel-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    message = std::string("cannot create a file beside it: ") + std::strerror(err);
    return StatusOfErrno(err);
  }
  close(fd);
  struct TempGuard {
    std::string path;
    ~TempGuard() {
      unlink(path.c_str());
      unlink((path + "-wal").c_str());
      unlink((path + "-shm").c_str());
    }
  } guard{temp};

  {
    Connection connection;
    int rc = sqlite3_open_v2(temp.c_str(), &connection.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
      message = sqlite3_errstr(rc);
      return kIoError;
    }
    if (RunScript(connection.db, "BEGIN;" + SchemaSql(recordLength, keys) + "COMMIT;", message) != SQLITE_OK ||
        RunScript(connection.db, "PRAGMA journal_mode=WAL;", message) != SQLITE_OK) {
      return kIoError;
    }
    rc = sqlite3_close_v2(connection.db);
    connection.db = nullptr;
    if (rc != SQLITE_OK) {
      message = sqlite3_errstr(rc);
      return kIoError;
    }
  }
  if (link(temp.c_str(), hostPath.c_str()) != 0) {
    const int err = errno;
    message = std::string("cannot move the new file in place: ") + std::strerror(err);
    return err == EEXIST ? kFileExists : StatusOfErrno(err);
  }
  return kSuccess;
}

Status RecordStore::Open(const std::string& hostPath, std::unique_ptr<RecordStore>& store,
                         std::string& message) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) {
    const int err = errno;
    message = std::strerror(err);
    return err == ENOENT || err == ENOTDIR ? kFileNotFound : StatusOfErrno(err);
  }
  if (!S_ISREG(info.st_mode)) {
    message = "not a regular file";
    return kNotRecordFile;
  }

  std::unique_ptr<RecordStore> opened(new RecordStore());
  // One handle's connection is used by one thread at a time (the callers' lock): no SQLite mutex.
  int rc = sqlite3_open_v2(hostPath.c_str(), &opened->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(opened->db_);
    opened->db_ = nullptr;
    rc = sqlite3_open_v2(hostPath.c_str(), &opened->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) {
    message = sqlite3_errstr(rc);
    return kIoError;
  }
  sqlite3_extended_result_codes(opened->db_, 1);
  sqlite3_busy_handler(opened->db_, &RecordStore::OnBusy, opened.get());
  opened->writable_ = sqlite3_db_readonly(opened->db_, "main") == 0;
  platform::sqlite::CapAtDiskFullFault(opened->db_, hostPath);

  const char* kHeaderSql = "SELECT magic, format, record_length, key_spec FROM kettrel_file";
  sqlite3_stmt* header = opened->Prepare(kHeaderSql);
  const int headerError = sqlite3_errcode(opened->db_) & 0xff;
  if (header == nullptr && !opened->writable_ && (headerError == SQLITE_READONLY || headerError == SQLITE_CANTOPEN) &&
      stat((hostPath + "-wal").c_str(), &info) != 0) {
    // A reader who may not write the file nor its folder cannot make the files a shared read
    // needs; with no write-ahead log present nothing is pending, so the file is read as it is.
    sqlite3_close_v2(opened->db_);
    opened->db_ = nullptr;
    opened->statements_.clear();
    std::string uri = "file:";
    for (const char c : hostPath) {
      if (c == '%' || c == '?' || c == '#') {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        uri += escaped;
      } else {
        uri += c;
      }
    }
    uri += "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &opened->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      message = sqlite3_errstr(rc);
      return kIoError;
    }
    sqlite3_extended_result_codes(opened->db_, 1);
    header = opened->Prepare(kHeaderSql);
  }
  // A file that cannot be read for want of room (its log cannot be made on a full disk) or
  // because another holds it is no damaged file.
  const auto openFailure = [](int code) {
    if ((code & 0xff) == SQLITE_BUSY) return kIoError;
    if ((code & 0xff) == SQLITE_FULL) return kDiskFull;
    return kNotRecordFile;
  };
  if (header == nullptr) {
    message = opened->lastError_;
    return openFailure(sqlite3_errcode(opened->db_));
  }
  rc = sqlite3_step(header);
  if (rc != SQLITE_ROW) {
    message = rc == SQLITE_DONE ? "the file has no header" : sqlite3_errmsg(opened->db_);
    sqlite3_reset(header);
    return openFailure(rc);
  }
  const auto* magic = reinterpret_cast<const char*>(sqlite3_column_text(header, 0));
  const int format = sqlite3_column_int(header, 1);
  const int64_t recordLength = sqlite3_column_int64(header, 2);
  const auto* keySpec = reinterpret_cast<const char*>(sqlite3_column_text(header, 3));
  std::string error;
  const bool valid = magic != nullptr && std::strcmp(magic, kMagic) == 0 &&
                     (format == kFormat || format == kStoredKeysFormat) && recordLength >= 0 &&
                     recordLength <= kMaxRecordLength && keySpec != nullptr;
  // The header's key specification is outside input: one past the record manager's limits is
  // refused as at creation.
  const bool keysValid = valid && ParseKeySpec(keySpec, opened->keys_, error);
  sqlite3_reset(header);
  if (!valid) {
    message = "the file is not a record file of this format";
    return kNotRecordFile;
  }
  if (!keysValid) {
    message = "bad key specification in the file header: " + error;
    return kInvalidKeyPosition;
  }
  opened->recordLength_ = static_cast<int32_t>(recordLength);
  opened->storedKeys_ = format == kStoredKeysFormat;
  if (!opened->storedKeys_) {
    // The key columns are made from the header's key specification; a header changed since
    // (with any SQLite client) would read keys the columns do not hold.
    sqlite3_stmt* table = opened->Prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'records'");
    const char* sql = table != nullptr && sqlite3_step(table) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(table, 0))
                          : nullptr;
    const bool agrees = sql != nullptr && sql == RecordsTableSql(opened->recordLength_, opened->keys_);
    if (table != nullptr) sqlite3_reset(table);
    if (!agrees) {
      message = "the key columns do not agree with the file header";
      return kNotRecordFile;
    }
  }
  // WAL with NORMAL sync: every commit is atomic and the file always consistent; only the
  // last commits before a power failure may be rolled back. Pages are read through a memory
  // map of the file (no system call per page; address space only, up to 256 MB) and a page
  // cache of up to 16 MB, grown only as pages are read.
  if (RunScript(opened->db_, "PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456; PRAGMA cache_size=-16384;",
                message) != SQLITE_OK) {
    return kIoError;
  }
  // The WAL index (opened by the header read above) tells a walk whether anything was written.
  opened->walWatch_.Attach(opened->db_);
  const char* const transactionSql[] = {"BEGIN IMMEDIATE", "COMMIT",   "ROLLBACK",
                                        "SAVEPOINT kettrel_write", "RELEASE kettrel_write",
                                        "ROLLBACK TO kettrel_write"};
  for (size_t i = 0; i < 6; ++i) {
    if ((opened->transaction_[i] = opened->Prepare(transactionSql[i])) == nullptr) {
      message = opened->lastError_;
      return kIoError;
    }
  }
  if ((opened->hold_ = opened->Prepare("SELECT 1 FROM records LIMIT 1")) == nullptr) {
    message = opened->lastError_;
    return kIoError;
  }

  const std::vector<KeyDef>& keys = opened->keys_;
  opened->findSql_.resize(keys.size());
  std::string columns, parameters, assignments;
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string c = KeyColumn(k);
    const std::string select = "SELECT id, data FROM records ";
    const std::string ascending = " ORDER BY " + c + ", id LIMIT 1";
    opened->findSql_[k] = {
        select + "WHERE " + c + " = ?1" + ascending,                                 // kEqual
        select + "WHERE " + c + " > ?1" + ascending,                                 // kGreater
        select + "WHERE " + c + " >= ?1" + ascending,                                // kGreaterOrEqual
        select + "WHERE " + c + " < ?1 ORDER BY " + c + " DESC, id DESC LIMIT 1",    // kLess
        select + ascending.substr(1),                                                // kFirst
    };
    // A walk reads the record alone: key value and id are looked up only when needed.
    const std::string descending = " ORDER BY " + c + " DESC, id DESC LIMIT 1";
    opened->walkSql_.push_back({
        "SELECT data FROM records WHERE " + c + " = ?1 AND id > ?2 ORDER BY " + c + ", id",
        "SELECT data FROM records WHERE " + c + " > ?1 ORDER BY " + c + ", id",
        "SELECT id FROM records WHERE " + c + " = ?1 AND id > ?2 ORDER BY " + c + ", id LIMIT 1 OFFSET ?3",
        "SELECT " + c + ", id FROM records WHERE " + c + " = ?1" + descending,
        "SELECT " + c + ", id FROM records" + descending,
    });
    columns += ", " + c;
    parameters += ", ?" + std::to_string(k + 2);
    assignments += ", " + c + " = ?" + std::to_string(k + 2);
  }
  if (opened->storedKeys_) {
    opened->insertSql_ = "INSERT INTO records(data" + columns + ") VALUES(?1" + parameters + ")";
    opened->updateSql_ = "UPDATE records SET data = ?1" + assignments + " WHERE id = ?" + std::to_string(keys.size() + 2) +
                         " AND data = ?" + std::to_string(keys.size() + 3);
  } else {
    opened->insertSql_ =
        "INSERT INTO records(id, data) VALUES((SELECT max(coalesce((SELECT max(id) FROM records), 0), last_id) + 1"
        " FROM kettrel_file), ?1)";
    opened->updateSql_ = "UPDATE records SET data = ?1 WHERE id = ?2 AND data = ?3";
  }
  store = std::move(opened);
  return kSuccess;
}

RecordStore::~RecordStore() {
  EndWalk();
  if (inTransaction_) RunOnce(transaction_[2]);  // a caller's transaction never ended keeps nothing
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* RecordStore::Prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

int RecordStore::OnBusy(void* self, int count) {
  auto* store = static_cast<RecordStore*>(self);
  base::Clock& clock = base::GetClock();
  if (store->noWait_) return 0;
  if (count == 0) store->busySince_ = clock.TickCount();
  if (clock.TickCount() - store->busySince_ >= kBusyTimeoutMs) return 0;
  clock.Sleep(count < 20 ? 1 : 5);
  return 1;
}

int RecordStore::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) [[unlikely]] NoteError();
  return rc;
}

void RecordStore::NoteError() { lastError_ = sqlite3_errmsg(db_); }

void RecordStore::Finish(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

Status RecordStore::Fail(int rc) {
  locked_ = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return kDuplicateKey;
  if ((rc & 0xff) == SQLITE_READONLY) return kAccessDenied;
  if ((rc & 0xff) == SQLITE_NOTADB) return kNotRecordFile;
  if ((rc & 0xff) == SQLITE_FULL) return kDiskFull;
  return kIoError;
}

Status RecordStore::CheckLength(std::string_view data) const {
  if (recordLength_ > 0) return data.size() == static_cast<size_t>(recordLength_) ? kSuccess : kBadDataLength;
  return !data.empty() && data.size() <= static_cast<size_t>(kMaxRecordLength) ? kSuccess : kBadDataLength;
}

Status RecordStore::Find(int keyNumber, Seek seek, std::string_view value, StoredRecord& found) {
  ForgetWalk();
  if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= keys_.size()) return kInvalidKeyNumber;
  const Status status = RunFind(findSql_[keyNumber][static_cast<size_t>(seek)], value, found);
  return status == kEndOfFile && seek == Seek::kEqual ? kKeyNotFound : status;
}

void RecordStore::EndWalk() {
  if (walk_.statement != nullptr) Finish(walk_.statement);
  walk_.statement = nullptr;
  if (walk_.holding) sqlite3_reset(hold_);
  walk_.holding = false;
  // A current row whose key value was not looked up is gone with its statement (an id not
  // looked up is refused by KnowWalkRecord from now on).
  if (walk_.answered && !walk_.recordKnown) walk_.key = -1;
  walk_.answered = false;
}

void RecordStore::ForgetWalk() {
  EndWalk();
  walk_.key = -1;
}

void RecordStore::Enter(WalkOwner* owner) {
  if (walker_ == owner) return;
  if (walker_ != nullptr) walker_->YieldWalk();
  ForgetWalk();
  walker_ = owner;
}

void RecordStore::Leave(WalkOwner* owner) {
  if (walker_ != owner) return;
  ForgetWalk();
  walker_ = nullptr;
}

Status RecordStore::KnowWalkRecord(bool withId) {
  if (walk_.key < 0) return kNoCurrentRecord;
  const KeyDef& key = keys_[static_cast<size_t>(walk_.key)];
  if (!walk_.recordKnown) {
    sqlite3_value* data = sqlite3_column_value(walk_.statement, 0);
    const std::string_view row(static_cast<const char*>(sqlite3_value_blob(data)),
                               static_cast<size_t>(sqlite3_value_bytes(data)));
    KeyInto(key, row, walk_.recordKey);
    walk_.recordKnown = true;
  }
  if (!withId || walk_.id != RecordView::kWalkRecord) return kSuccess;
  if (!walk_.answered) return kNoCurrentRecord;
  if (!key.duplicates) {
    // One record holds the value: this lookup reads the statement's snapshot.
    StoredRecord found;
    const Status status =
        RunFind(findSql_[static_cast<size_t>(walk_.key)][static_cast<size_t>(Seek::kEqual)], walk_.recordKey, found);
    if (status == kSuccess) walk_.id = found.id;
    return status == kEndOfFile ? kNoCurrentRecord : status;
  }
  sqlite3_stmt* statement = Prepare(walkSql_[static_cast<size_t>(walk_.key)].place);
  if (statement == nullptr) return kIoError;
  sqlite3_bind_blob(statement, 1, walk_.anchorValue.data(), static_cast<int>(walk_.anchorValue.size()), SQLITE_STATIC);
  sqlite3_bind_int64(statement, 2, walk_.anchorId);
  sqlite3_bind_int64(statement, 3, walk_.count - 1);
  const int rc = Step(statement);
  if (rc == SQLITE_ROW) walk_.id = sqlite3_column_int64(statement, 0);
  Finish(statement);
  if (rc == SQLITE_ROW) return kSuccess;
  return rc == SQLITE_DONE ? kNoCurrentRecord : Fail(rc);
}

Status RecordStore::KnowLastRecord() {
  const WalkSql& sql = walkSql_[static_cast<size_t>(walk_.key)];
  sqlite3_stmt* statement = Prepare(walk_.sameValue ? sql.lastOf : sql.last);
  if (statement == nullptr) return kIoError;
  if (walk_.sameValue) {
    sqlite3_bind_blob(statement, 1, walk_.value.data(), static_cast<int>(walk_.value.size()), SQLITE_STATIC);
  }
  const int rc = Step(statement);
  if (rc == SQLITE_ROW) {
    const void* bytes = sqlite3_column_blob(statement, 0);
    walk_.recordKey.assign(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    walk_.id = sqlite3_column_int64(statement, 1);
    walk_.recordKnown = true;
  }
  Finish(statement);
  if (rc == SQLITE_ROW) return kSuccess;
  if (rc == SQLITE_DONE) lastError_ = "the last record of the walk is gone from its own snapshot";
  return Fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
}

Status RecordStore::StepWalk(RecordView& found) {
  const int rc = Step(walk_.statement);
  if (rc == SQLITE_ROW) {
    // The record through its value: one column lookup for both the bytes and their count.
    sqlite3_value* data = sqlite3_column_value(walk_.statement, 0);
    const void* bytes = sqlite3_value_blob(data);
    found.id = RecordView::kWalkRecord;
    found.data = std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_value_bytes(data)));
    walk_.answered = true;
    walk_.recordKnown = false;
    walk_.id = RecordView::kWalkRecord;
    const KeyDef& key = keys_[static_cast<size_t>(walk_.key)];
    if (key.duplicates) {
      if (KeyEquals(key, found.data, walk_.anchorValue)) {
        ++walk_.count;
      } else {
        KeyInto(key, found.data, walk_.anchorValue);
        walk_.anchorId = 0;
        walk_.count = 1;
      }
    }
    return kSuccess;
  }
  // The statement's end: the last record it answered is looked up while the hold still keeps
  // its snapshot (a later seek goes on after that record).
  Status status = rc == SQLITE_DONE ? kEndOfFile : Fail(rc);
  if (status == kEndOfFile && walk_.answered) {
    if (const Status known = KnowLastRecord(); known != kSuccess) status = known;
  }
  EndWalk();
  return status;
}

Status RecordStore::StartWalk(int keyNumber, bool sameValue, std::string_view value, int64_t afterId,
                              RecordView& found) {
  EndWalk();
  // The stamp is read before the statement's snapshot begins: a commit in between changes the
  // header, so the next step seeks afresh rather than miss it. Without the WAL index a change
  // cannot be told: the statement only keeps the record readable, and the next step seeks.
  walk_.stamped = walWatch_.Read(walk_.stamp);
  const WalkSql& sql = walkSql_[static_cast<size_t>(keyNumber)];
  sqlite3_stmt* statement = Prepare(sameValue ? sql.later : sql.greater);
  if (statement == nullptr) return kIoError;
  sqlite3_bind_blob(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sameValue) sqlite3_bind_int64(statement, 2, afterId);
  walk_.statement = statement;
  walk_.key = keyNumber;
  walk_.sameValue = sameValue;
  walk_.value.assign(value);
  // Until the statement answers a record, the walk record is the one it starts after.
  walk_.recordKey = walk_.value;
  walk_.recordKnown = true;
  walk_.id = afterId;
  walk_.anchorValue = walk_.value;
  walk_.anchorId = afterId;
  walk_.count = 0;
  return StepWalk(found);
}

Status RecordStore::HoldSnapshot() {
  const int rc = Step(hold_);
  walk_.holding = true;
  if (rc == SQLITE_ROW) return kSuccess;
  if (rc == SQLITE_DONE) lastError_ = "the walk's read snapshot could not be held";
  EndWalk();
  return Fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
}

Status RecordStore::Walk(int keyNumber, std::string_view value, int64_t afterId, RecordView& found) {
  if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= keys_.size()) return kInvalidKeyNumber;
  const bool duplicates = keys_[static_cast<size_t>(keyNumber)].duplicates;
  if (afterId != RecordView::kWalkRecord) return SeekWalk(keyNumber, value, afterId, found);
  if (walk_.key != keyNumber) {
    // The walk record was given to the caller (WalkRecord) and forgotten here since: on a
    // unique key its value alone places the next record.
    if (!duplicates) return SeekWalk(keyNumber, value, afterId, found);
    return kNoCurrentRecord;
  }
  if (walk_.statement != nullptr && walk_.stamped && walWatch_.Unchanged(walk_.stamp)) {
    // Stepping on can end the statement after the walk record: the hold keeps its snapshot
    // for looking that record up (a walk that writes as it goes never steps on, nor holds).
    if (!walk_.holding) {
      if (const Status held = HoldSnapshot(); held != kSuccess) return held;
    }
    const bool sameValue = walk_.sameValue;
    const Status status = StepWalk(found);
    if (status != kEndOfFile || !sameValue) return status;
    // The later duplicates are done: the greater values follow.
    const std::string from = walk_.value;
    return StartWalk(keyNumber, false, from, walk_.id, found);
  }
  // Something was written: the walk record, looked up in the walk's snapshot, is the position
  // of a fresh seek (on a unique key its value alone).
  if (const Status known = KnowWalkRecord(duplicates); known != kSuccess) {
    EndWalk();
    return known;
  }
  const std::string from = walk_.recordKey;
  return SeekWalk(keyNumber, from, walk_.id, found);
}

Status RecordStore::SeekWalk(int keyNumber, std::string_view value, int64_t afterId, RecordView& found) {
  // A later duplicate of the same value, else the next greater value (two index seeks; one
  // row-value comparison would walk every earlier duplicate). A unique key holds one record
  // per value, so a record another handle deleted and inserted again is not read twice.
  if (keys_[static_cast<size_t>(keyNumber)].duplicates) {
    const Status status = StartWalk(keyNumber, true, value, afterId, found);
    if (status != kEndOfFile) return status;
  }
  return StartWalk(keyNumber, false, value, afterId, found);
}

Status RecordStore::WalkRecord(bool withId, std::string& value, int64_t& id, std::string* data) {
  if (data != nullptr) {
    // The statement still stands on the record it answered (a lookup below runs beside it).
    if (!walk_.answered) return kNoCurrentRecord;
    sqlite3_value* row = sqlite3_column_value(walk_.statement, 0);
    data->assign(static_cast<const char*>(sqlite3_value_blob(row)), static_cast<size_t>(sqlite3_value_bytes(row)));
  }
  if (const Status known = KnowWalkRecord(withId); known != kSuccess) return known;
  value = walk_.recordKey;
  id = walk_.id;
  return kSuccess;
}

Status RecordStore::RunFind(const std::string& sql, std::string_view value, StoredRecord& found) {
  sqlite3_stmt* statement = Prepare(sql);
  if (statement == nullptr) return kIoError;
  // kFirst has no parameter and refuses the binding (SQLITE_RANGE); harmless.
  sqlite3_bind_blob(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  const int rc = Step(statement);
  Status status = kSuccess;
  if (rc == SQLITE_ROW) {
    found.id = sqlite3_column_int64(statement, 0);
    const void* bytes = sqlite3_column_blob(statement, 1);
    found.data.assign(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
  } else if (rc == SQLITE_DONE) {
    status = kEndOfFile;
  } else {
    status = Fail(rc);
  }
  Finish(statement);
  return status;
}

void RecordStore::BindRecord(sqlite3_stmt* statement, std::string_view data, std::vector<std::string>& values) const {
  values.clear();
  sqlite3_bind_blob(statement, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
  if (!storedKeys_) return;
  values.reserve(keys_.size());
  for (size_t k = 0; k < keys_.size(); ++k) {
    values.push_back(KeyOf(keys_[k], data));
    sqlite3_bind_blob(statement, static_cast<int>(k + 2), values.back().data(),
                      static_cast<int>(values.back().size()), SQLITE_STATIC);
  }
}

Status RecordStore::ChangeOne(sqlite3_stmt* statement, sqlite3_stmt* after) {
  Transaction transaction(db_, transaction_, inTransaction_, lastError_);
  int rc = transaction.Begin();
  if (rc == SQLITE_OK) rc = Step(statement);
  Finish(statement);
  if (rc != SQLITE_DONE) return Fail(rc);
  if (sqlite3_changes(db_) == 0) return kRecordConflict;
  if (after != nullptr) {
    rc = Step(after);
    Finish(after);
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  if ((rc = transaction.Commit()) != SQLITE_OK) return Fail(rc);
  return kSuccess;
}

Status RecordStore::InsertOne(std::string_view data, int64_t& id) {
  if (const Status length = CheckLength(data); length != kSuccess) return length;
  sqlite3_stmt* statement = Prepare(insertSql_);
  if (statement == nullptr) return kIoError;
  std::vector<std::string> values;
  BindRecord(statement, data, values);
  const int rc = Step(statement);
  Finish(statement);
  if (rc != SQLITE_DONE) return Fail(rc);
  id = sqlite3_last_insert_rowid(db_);
  return kSuccess;
}

Status RecordStore::Insert(std::string_view data, int64_t& id) {
  ForgetWalk();
  if (const Status length = CheckLength(data); length != kSuccess) return length;
  if (!writable_) return kAccessDenied;
  // One statement is its own transaction: it takes the write lock before it reads (waiting
  // as BEGIN IMMEDIATE would) and writes all or, on a refusal, nothing.
  return InsertOne(data, id);
}

Status RecordStore::InsertAll(const std::vector<std::string>& records, size_t& failedIndex) {
  size_t next = 0;
  return InsertEach(
      [&](std::string& record) {
        if (next == records.size()) return false;
        record = records[next++];
        return true;
      },
      failedIndex);
}

Status RecordStore::InsertEach(const std::function<bool(std::string& record)>& next, size_t& failedIndex) {
  ForgetWalk();
  failedIndex = kNoRecord;
  if (!writable_) return kAccessDenied;
  Transaction transaction(db_, transaction_, inTransaction_, lastError_);
  if (const int rc = transaction.Begin(); rc != SQLITE_OK) return Fail(rc);
  std::string record;
  for (size_t i = 0; next(record); ++i) {
    int64_t id = 0;
    if (const Status status = InsertOne(record, id); status != kSuccess) {
      failedIndex = i;
      return status;
    }
  }
  if (const int rc = transaction.Commit(); rc != SQLITE_OK) return Fail(rc);
  return kSuccess;
}

Status RecordStore::Update(int64_t id, std::string_view read, std::string_view data) {
  ForgetWalk();
  if (const Status length = CheckLength(data); length != kSuccess) return length;
  if (!writable_) return kAccessDenied;
  sqlite3_stmt* statement = Prepare(updateSql_);
  if (statement == nullptr) return kIoError;
  std::vector<std::string> values;
  BindRecord(statement, data, values);
  const int idParameter = storedKeys_ ? static_cast<int>(keys_.size() + 2) : 2;
  sqlite3_bind_int64(statement, idParameter, id);
  sqlite3_bind_blob(statement, idParameter + 1, read.data(), static_cast<int>(read.size()), SQLITE_STATIC);
  return ChangeOne(statement, nullptr);
}

Status RecordStore::Delete(int64_t id, std::string_view read) {
  ForgetWalk();
  if (!writable_) return kAccessDenied;
  sqlite3_stmt* statement = Prepare("DELETE FROM records WHERE id = ?1 AND data = ?2");
  if (statement == nullptr) return kIoError;
  sqlite3_bind_int64(statement, 1, id);
  sqlite3_bind_blob(statement, 2, read.data(), static_cast<int>(read.size()), SQLITE_STATIC);
  if (storedKeys_) return ChangeOne(statement, nullptr);
  // The largest id leaving the file is remembered, so that it is never given again.
  sqlite3_stmt* remember = Prepare(
      "UPDATE kettrel_file SET last_id = ?1 WHERE last_id < ?1 AND ?1 > coalesce((SELECT max(id) FROM records), 0)");
  if (remember == nullptr) return kIoError;
  sqlite3_bind_int64(remember, 1, id);
  return ChangeOne(statement, remember);
}

Status RecordStore::BeginTransaction(bool wait) {
  ForgetWalk();
  if (inTransaction_) return kTransactionActive;
  if (!writable_) return kAccessDenied;
  noWait_ = !wait;
  const int begun = RunOnce(transaction_[0]);
  noWait_ = false;
  if (const int rc = begun; rc != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    const Status status = Fail(rc);
    return locked_ ? kFileLocked : status;
  }
  inTransaction_ = true;
  return kSuccess;
}

Status RecordStore::EndTransaction() {
  ForgetWalk();
  if (!inTransaction_) return kTransactionError;
  if (const int rc = RunOnce(transaction_[1]); rc != SQLITE_OK) {
    // A commit that fails keeps nothing: the transaction is rolled back and ended.
    lastError_ = sqlite3_errmsg(db_);
    const Status status = Fail(rc);
    RunOnce(transaction_[2]);
    inTransaction_ = false;
    return status;
  }
  inTransaction_ = false;
  return kSuccess;
}

Status RecordStore::AbortTransaction() {
  ForgetWalk();
  if (!inTransaction_) return kTransactionError;
  inTransaction_ = false;
  if (const int rc = RunOnce(transaction_[2]); rc != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    return Fail(rc);
  }
  return kSuccess;
}

}  // namespace platform::kettrel
