// File: platform/kettrel/record_store.h
// One record file on the host: a SQLite database (WAL, so several handles and processes share
// it) holding the record length, the key definitions and the records. Each key is a column
// generated from the record bytes, with its own index, so every seek is one index step
// (SQLite compares blobs with memcmp) and a record changed with any SQLite client keeps keys
// that agree with its bytes. Records keep an id that only grows (above every id ever given,
// also after the last record is deleted): duplicates of a key stay in insertion order, and a
// position (key value, id) survives other connections' changes.
// Every write is one transaction that takes the write lock before it reads (one statement, or
// an IMMEDIATE transaction around several); a busy file is waited for on the injected clock.
// An update or delete names the record by id and by the bytes the caller read, and writes only
// while the record still holds them, so no connection's write is lost under another's.
//
//   RecordStore::Create("/m/c/data/ap", 160, keys);
//   std::unique_ptr<RecordStore> store;
//   if (RecordStore::Open("/m/c/data/ap", store) == kSuccess) store->Insert(record, id);
//
// The handles of one file in one process share its store (one connection): a commit through
// one of them then leaves the others' page cache and memory map valid. The store's walk
// belongs to one handle at a time (Enter); another handle's call first lets the walking one
// take what it needs of its walk (WalkOwner::YieldWalk), then ends the walk, so every call
// but a walk's next step reads the file as it is now.
//
// Callers: FileHandle (the handle semantics) and the kettrel tool. Paths are host paths.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kettrel/key_spec.h"
#include "platform/kettrel/status.h"
#include "platform/sqlite/wal_watch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::kettrel {

// The directions of a seek along one key.
enum class Seek {
  kEqual,           // the first record whose key equals the value
  kGreater,         // the first record whose key is greater
  kGreaterOrEqual,  // the first record whose key is equal or greater
  kLess,            // the last record whose key is less
  kFirst,           // the first record (value ignored)
};

struct StoredRecord {
  int64_t id = 0;
  std::string data;
};

// RecordView: a record read by a walk, its bytes SQLite's own (no copy), valid until the next
// call on the store. A walk reads neither ids nor key values: its records answer kWalkRecord
// (the walk record), and RecordStore::WalkRecord gives the key value and id when they are
// needed.
struct RecordView {
  static constexpr int64_t kWalkRecord = 0;  // ids start at 1
  int64_t id = 0;
  std::string_view data;
};

// WalkOwner: a handle on a store, whose walk another handle's call may end.
class WalkOwner {
public:
  // YieldWalk: takes the key value, id and bytes of the walk record the handle still needs
  // (RecordStore::WalkRecord), before the walk ends.
  virtual void YieldWalk() = 0;

protected:
  ~WalkOwner() = default;
};

class RecordStore {
public:
  // Create: a new, empty record file at hostPath (built under a temporary name and moved in
  // place, so it appears whole or not at all). recordLength 0 makes a file of variable-length
  // records. Answers kSuccess, kFileExists, kInvalidRecordLength, kInvalidKeyPosition (no key,
  // or a segment beyond a fixed record length) or kIoError; message tells why.
  [[nodiscard]] static Status Create(const std::string& hostPath, int32_t recordLength,
                                     const std::vector<KeyDef>& keys, std::string& message);

  // Open: an existing record file. Answers kSuccess, kFileNotFound or kNotRecordFile (also
  // for a folder or a database of another kind), or kIoError; message tells why.
  [[nodiscard]] static Status Open(const std::string& hostPath, std::unique_ptr<RecordStore>& store,
                                   std::string& message);

  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  int32_t RecordLength() const { return recordLength_; }  // 0: variable
  const std::vector<KeyDef>& Keys() const { return keys_; }
  bool Writable() const { return writable_; }              // false when the host file is read-only

  // Find: the record a seek along key keyNumber lands on. value holds the key's bytes (its
  // length). Answers kSuccess, kKeyNotFound (kEqual), kEndOfFile (the other seeks),
  // kInvalidKeyNumber or kIoError.
  [[nodiscard]] Status Find(int keyNumber, Seek seek, std::string_view value, StoredRecord& found);

  // Walk: the first record after (value, afterId) in key order along key keyNumber (for a
  // unique key, the first with a greater value, so a value is never read twice). afterId
  // kWalkRecord stands for the walk record (value unused). While nothing has written the file
  // since the walk record was answered, the walk steps on the statement that found it (its
  // read snapshot stays open between the calls) instead of seeking afresh; any change, and
  // every other call, ends it, so no record is skipped or read twice and every write is seen
  // at the next step. found is valid until the next call on the store.
  [[nodiscard]] Status Walk(int keyNumber, std::string_view value, int64_t afterId, RecordView& found);

  // WalkRecord: the key value and id of the walk record (the record Walk answered last, or
  // the position it started from), found inside the walk's read snapshot, so it is that
  // record even when another connection has changed the file since. Without withId, id may
  // stay kWalkRecord on a unique key (not looked up); Walk then takes the value alone once
  // the walk record is gone. With data, also the record's bytes as the walk read them (only
  // while the walk still answers it). Answers kSuccess, kNoCurrentRecord (no walk record:
  // another call came since) or kIoError.
  [[nodiscard]] Status WalkRecord(bool withId, std::string& value, int64_t& id, std::string* data = nullptr);

  // Insert: adds a record; id receives its id. Answers kSuccess, kBadDataLength (a length
  // other than the file's), kDuplicateKey, kAccessDenied or kIoError; nothing is written
  // unless kSuccess.
  [[nodiscard]] Status Insert(std::string_view data, int64_t& id);

  // InsertAll: adds every record in one transaction: all or, on the first refusal, none.
  // failedIndex receives the index of the refused record (kNoRecord when the transaction
  // itself failed, e.g. while another process held the file).
  [[nodiscard]] Status InsertAll(const std::vector<std::string>& records, size_t& failedIndex);
  // InsertEach: the same for the records next gives, one at a time, until it answers false
  // (a load streams its input rather than holding it whole).
  [[nodiscard]] Status InsertEach(const std::function<bool(std::string& record)>& next, size_t& failedIndex);
  static constexpr size_t kNoRecord = static_cast<size_t>(-1);

  // Update: replaces record id, provided it still holds read (the bytes the caller read):
  // the comparison and the write are one statement, so no other connection's write comes in
  // between. Answers kSuccess, kRecordConflict (the record changed or is gone; nothing
  // written), kBadDataLength, kDuplicateKey, kAccessDenied or kIoError.
  [[nodiscard]] Status Update(int64_t id, std::string_view read, std::string_view data);

  // Delete: removes record id, provided it still holds read. Answers kSuccess,
  // kRecordConflict, kAccessDenied or kIoError.
  [[nodiscard]] Status Delete(int64_t id, std::string_view read);

  // A caller's transaction: BeginTransaction takes the file's write lock for this store (every
  // handle of the file in this process), waiting for another connection's transaction as a
  // write would; the writes then join it, none visible to other connections, until
  // EndTransaction commits them all or AbortTransaction discards them all. A write inside it
  // that is refused is undone alone; the transaction goes on. Closing the store with the
  // transaction open discards it. BeginTransaction answers kSuccess, kTransactionActive (one
  // is open), kFileLocked (another connection held the lock past the wait), kAccessDenied
  // (read-only) or kIoError; EndTransaction kSuccess, kTransactionError (none open), or the
  // failure of a commit that failed (then nothing of it is kept and it is ended);
  // AbortTransaction kSuccess or kTransactionError. wait false: another connection's
  // transaction is not waited for (kFileLocked at once).
  [[nodiscard]] Status BeginTransaction(bool wait = true);
  [[nodiscard]] Status EndTransaction();
  [[nodiscard]] Status AbortTransaction();
  bool InTransaction() const { return inTransaction_; }

  // Enter: owner's calls follow. The walk of another owner is yielded and ended first.
  void Enter(WalkOwner* owner);
  // Leave: owner is done with the store (closed); its walk ends.
  void Leave(WalkOwner* owner);

  // LastError: the SQLite message behind the last kIoError (for the trace).
  const std::string& LastError() const { return lastError_; }
  // Locked: the last failed write waited in vain for another connection's transaction.
  bool Locked() const { return locked_; }

private:
  // LiveWalk: the walk in progress, its statement stepped past the record it answered last,
  // and its walk record (kept after the statement ends, until another call).
  struct LiveWalk {
    sqlite3_stmt* statement = nullptr;  // null: no statement under way
    bool holding = false;    // hold_ is stepped: the snapshot outlasts the statement's end
    int key = -1;            // -1: no walk record
    bool sameValue = false;  // stepping the later duplicates of value; the greater values follow
    std::string value;       // the key value the statement started from
    // The walk record: the statement's current row while answered; otherwise, and once looked
    // up, recordKey and id.
    bool answered = false;
    bool recordKnown = false;
    std::string recordKey;
    int64_t id = RecordView::kWalkRecord;  // kWalkRecord: not looked up yet
    // On a key with duplicates, the current row is the count-th (from 1) of key value
    // anchorValue after record anchorId, in the statement's order (ids ascend among equals).
    std::string anchorValue;
    int64_t anchorId = 0;
    int64_t count = 0;
    bool stamped = false;    // stamp was read: without it every step seeks afresh
    sqlite::WalWatch::Stamp stamp{};  // the WAL index from before the statement's snapshot began
  };

  RecordStore() = default;
  // EndWalk: ends the statement; a walk record looked up stays.
  void EndWalk();
  // ForgetWalk: ends the walk and its record (every call but Walk and WalkRecord).
  void ForgetWalk();
  // KnowWalkRecord: makes recordKey and (withId) id hold the walk record, looked up while
  // the statement still answers it (its snapshot open).
  Status KnowWalkRecord(bool withId);
  // KnowLastRecord: the same at the statement's end, while the hold keeps its snapshot: the
  // last record of its range.
  Status KnowLastRecord();
  // HoldSnapshot: steps the hold, which joins the statement's snapshot and keeps it past the
  // statement's end.
  Status HoldSnapshot();
  // SeekWalk: a walk afresh from the record (value, afterId).
  Status SeekWalk(int keyNumber, std::string_view value, int64_t afterId, RecordView& found);
  // StartWalk: runs one walk statement from the record (value, afterId): its later duplicates
  // (sameValue) or the greater values; kEndOfFile when it gives nothing.
  Status StartWalk(int keyNumber, bool sameValue, std::string_view value, int64_t afterId, RecordView& found);
  Status StepWalk(RecordView& found);
  sqlite3_stmt* Prepare(const std::string& sql);
  Status CheckLength(std::string_view data) const;
  Status InsertOne(std::string_view data, int64_t& id);
  // BindRecord: binds the record (?1) and its key values (?2..), kept alive in values.
  void BindRecord(sqlite3_stmt* statement, std::string_view data, std::vector<std::string>& values) const;
  // ChangeOne: runs an update or delete of one record, then after (when given), in one
  // transaction (kRecordConflict when it touched no record).
  Status ChangeOne(sqlite3_stmt* statement, sqlite3_stmt* after);
  int Step(sqlite3_stmt* statement);   // sqlite3_step, keeping the message of a failure
  [[gnu::noinline]] void NoteError();  // keeps the connection's message (off the stepping path)
  static void Finish(sqlite3_stmt* statement);
  Status Fail(int rc);
  Status RunFind(const std::string& sql, std::string_view value, StoredRecord& found);

  static int OnBusy(void* self, int count);

  sqlite3* db_ = nullptr;
  bool locked_ = false;
  int32_t recordLength_ = 0;
  std::vector<KeyDef> keys_;
  bool writable_ = true;
  bool storedKeys_ = false;  // a file of the first format: key columns bound by every write
  uint64_t busySince_ = 0;
  bool noWait_ = false;  // the busy handler gives up at once (a begin that does not wait)
  std::map<std::string, sqlite3_stmt*> statements_;
  std::vector<std::vector<std::string>> findSql_;  // [key][Seek]
  struct WalkSql {
    std::string later;    // the later duplicates of a value
    std::string greater;  // the greater values
    std::string place;    // the id of the count-th equal record after an id (duplicates)
    std::string lastOf;   // the key value and id of the last record of a value
    std::string last;     // the same of the last record of all
  };
  std::vector<WalkSql> walkSql_;  // [key]
  LiveWalk walk_;
  WalkOwner* walker_ = nullptr;  // the handle whose calls came last
  sqlite3_stmt* hold_ = nullptr;  // one row read and kept: holds the snapshot a walk began
  sqlite::WalWatch walWatch_;  // not attached: every walk step seeks
  std::string insertSql_, updateSql_;
  // BEGIN IMMEDIATE, COMMIT, ROLLBACK, SAVEPOINT, RELEASE, ROLLBACK TO (owned by statements_)
  sqlite3_stmt* transaction_[6] = {};
  bool inTransaction_ = false;  // a caller's transaction is open (BeginTransaction)
  std::string lastError_;
};

}  // namespace platform::kettrel
