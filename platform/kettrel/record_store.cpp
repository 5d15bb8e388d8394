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

namespace platform::kettrel {

namespace {

constexpr const char* kMagic = "Kettrel record file";
constexpr int kFormat = 1;
// How long a write waits for another connection's transaction before it answers kIoError.
constexpr uint64_t kBusyTimeoutMs = 10000;

std::string KeyColumn(size_t keyNumber) {
  std::string column = "k";
  column += std::to_string(keyNumber);
  return column;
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

std::string SchemaSql(int32_t recordLength, const std::vector<KeyDef>& keys) {
  std::string sql =
      "CREATE TABLE kettrel_file(magic TEXT NOT NULL, format INTEGER NOT NULL,"
      " record_length INTEGER NOT NULL, key_spec TEXT NOT NULL);"
      "CREATE TABLE records(id INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL";
  for (size_t k = 0; k < keys.size(); ++k) sql += ", " + KeyColumn(k) + " BLOB NOT NULL";
  sql += ");";
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string column = KeyColumn(k);
    sql += keys[k].duplicates
               ? "CREATE INDEX records_" + column + " ON records(" + column + ", id);"
               : "CREATE UNIQUE INDEX records_" + column + " ON records(" + column + ");";
  }
  sql += "INSERT INTO kettrel_file VALUES('" + std::string(kMagic) + "', " + std::to_string(kFormat) + ", " +
         std::to_string(recordLength) + ", '" + FormatKeySpec(keys) + "');";
  return sql;
}

Status StatusOfErrno(int err) {
  if (err == ENOENT || err == ENOTDIR) return kFileNotFound;
  if (err == EACCES || err == EPERM || err == EROFS) return kAccessDenied;
  return kIoError;
}

// Connection: closes a SQLite connection that has not been handed on.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

// Transaction: one IMMEDIATE transaction, rolled back unless committed.
class Transaction {
public:
  Transaction(sqlite3* db, std::string& lastError) : db_(db), lastError_(lastError) {}
  ~Transaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int Begin() {
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    open_ = rc == SQLITE_OK;
    if (!open_) lastError_ = sqlite3_errmsg(db_);
    return rc;
  }
  int Commit() {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) open_ = false;
    else lastError_ = sqlite3_errmsg(db_);
    return rc;
  }

private:
  sqlite3* db_;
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
  int rc = sqlite3_open_v2(hostPath.c_str(), &opened->db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(opened->db_);
    opened->db_ = nullptr;
    rc = sqlite3_open_v2(hostPath.c_str(), &opened->db_, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc != SQLITE_OK) {
    message = sqlite3_errstr(rc);
    return kIoError;
  }
  sqlite3_extended_result_codes(opened->db_, 1);
  sqlite3_busy_handler(opened->db_, &RecordStore::OnBusy, opened.get());
  opened->writable_ = sqlite3_db_readonly(opened->db_, "main") == 0;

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
    rc = sqlite3_open_v2(uri.c_str(), &opened->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      message = sqlite3_errstr(rc);
      return kIoError;
    }
    sqlite3_extended_result_codes(opened->db_, 1);
    header = opened->Prepare(kHeaderSql);
  }
  if (header == nullptr) {
    message = opened->lastError_;
    return (sqlite3_errcode(opened->db_) & 0xff) == SQLITE_BUSY ? kIoError : kNotRecordFile;
  }
  rc = sqlite3_step(header);
  if (rc != SQLITE_ROW) {
    message = rc == SQLITE_DONE ? "the file has no header" : sqlite3_errmsg(opened->db_);
    sqlite3_reset(header);
    return (rc & 0xff) == SQLITE_BUSY ? kIoError : kNotRecordFile;
  }
  const auto* magic = reinterpret_cast<const char*>(sqlite3_column_text(header, 0));
  const int format = sqlite3_column_int(header, 1);
  const int64_t recordLength = sqlite3_column_int64(header, 2);
  const auto* keySpec = reinterpret_cast<const char*>(sqlite3_column_text(header, 3));
  std::string error;
  const bool valid = magic != nullptr && std::strcmp(magic, kMagic) == 0 && format == kFormat &&
                     recordLength >= 0 && recordLength <= kMaxRecordLength && keySpec != nullptr;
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
  // WAL with NORMAL sync: every commit is atomic and the file always consistent; only the
  // last commits before a power failure may be rolled back.
  if (RunScript(opened->db_, "PRAGMA synchronous=NORMAL;", message) != SQLITE_OK) return kIoError;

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
        select + "WHERE " + c + " = ?1 AND id > ?2" + ascending,                     // kSameValueAfter
    };
    columns += ", " + c;
    parameters += ", ?" + std::to_string(k + 2);
    assignments += ", " + c + " = ?" + std::to_string(k + 2);
  }
  opened->insertSql_ = "INSERT INTO records(data" + columns + ") VALUES(?1" + parameters + ")";
  opened->updateSql_ = "UPDATE records SET data = ?1" + assignments + " WHERE id = ?" + std::to_string(keys.size() + 2);
  store = std::move(opened);
  return kSuccess;
}

RecordStore::~RecordStore() {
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
  if (count == 0) store->busySince_ = clock.TickCount();
  if (clock.TickCount() - store->busySince_ >= kBusyTimeoutMs) return 0;
  clock.Sleep(count < 20 ? 1 : 5);
  return 1;
}

int RecordStore::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
  return rc;
}

void RecordStore::Finish(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

Status RecordStore::Fail(int rc) {
  locked_ = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return kDuplicateKey;
  if ((rc & 0xff) == SQLITE_READONLY) return kAccessDenied;
  if ((rc & 0xff) == SQLITE_NOTADB) return kNotRecordFile;
  return kIoError;
}

Status RecordStore::CheckLength(std::string_view data) const {
  if (recordLength_ > 0) return data.size() == static_cast<size_t>(recordLength_) ? kSuccess : kBadDataLength;
  return !data.empty() && data.size() <= static_cast<size_t>(kMaxRecordLength) ? kSuccess : kBadDataLength;
}

Status RecordStore::Find(int keyNumber, Seek seek, std::string_view value, int64_t afterId,
                         StoredRecord& found) {
  if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= keys_.size()) return kInvalidKeyNumber;
  const std::vector<std::string>& sql = findSql_[keyNumber];
  if (seek == Seek::kAfter) {
    // After (value, id): a later duplicate of the same value, else the next greater value
    // (two index seeks; one row-value comparison would walk every earlier duplicate). A unique
    // key holds one record per value, so a record another handle deleted and inserted again
    // is not read twice.
    if (keys_[keyNumber].duplicates) {
      const Status status = RunFind(sql[kSameValueAfter], value, afterId, found);
      if (status != kEndOfFile) return status;
    }
    seek = Seek::kGreater;
  }
  const Status status = RunFind(sql[static_cast<size_t>(seek)], value, afterId, found);
  return status == kEndOfFile && seek == Seek::kEqual ? kKeyNotFound : status;
}

Status RecordStore::RunFind(const std::string& sql, std::string_view value, int64_t afterId, StoredRecord& found) {
  sqlite3_stmt* statement = Prepare(sql);
  if (statement == nullptr) return kIoError;
  // A statement without a second parameter refuses that binding (SQLITE_RANGE); harmless.
  sqlite3_bind_blob(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  sqlite3_bind_int64(statement, 2, afterId);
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
  values.reserve(keys_.size());
  sqlite3_bind_blob(statement, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
  for (size_t k = 0; k < keys_.size(); ++k) {
    values.push_back(KeyOf(keys_[k], data));
    sqlite3_bind_blob(statement, static_cast<int>(k + 2), values.back().data(),
                      static_cast<int>(values.back().size()), SQLITE_STATIC);
  }
}

Status RecordStore::ChangeOne(sqlite3_stmt* statement) {
  Transaction transaction(db_, lastError_);
  int rc = transaction.Begin();
  if (rc == SQLITE_OK) rc = Step(statement);
  Finish(statement);
  if (rc != SQLITE_DONE) return Fail(rc);
  if (sqlite3_changes(db_) == 0) return kNoCurrentRecord;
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
  if (const Status length = CheckLength(data); length != kSuccess) return length;
  if (!writable_) return kAccessDenied;
  Transaction transaction(db_, lastError_);
  if (const int rc = transaction.Begin(); rc != SQLITE_OK) return Fail(rc);
  if (const Status status = InsertOne(data, id); status != kSuccess) return status;
  if (const int rc = transaction.Commit(); rc != SQLITE_OK) return Fail(rc);
  return kSuccess;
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
  failedIndex = kNoRecord;
  if (!writable_) return kAccessDenied;
  Transaction transaction(db_, lastError_);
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

Status RecordStore::Update(int64_t id, std::string_view data) {
  if (const Status length = CheckLength(data); length != kSuccess) return length;
  if (!writable_) return kAccessDenied;
  sqlite3_stmt* statement = Prepare(updateSql_);
  if (statement == nullptr) return kIoError;
  std::vector<std::string> values;
  BindRecord(statement, data, values);
  sqlite3_bind_int64(statement, static_cast<int>(keys_.size() + 2), id);
  return ChangeOne(statement);
}

Status RecordStore::Delete(int64_t id) {
  if (!writable_) return kAccessDenied;
  sqlite3_stmt* statement = Prepare("DELETE FROM records WHERE id = ?1");
  if (statement == nullptr) return kIoError;
  sqlite3_bind_int64(statement, 1, id);
  return ChangeOne(statement);
}

}  // namespace platform::kettrel
