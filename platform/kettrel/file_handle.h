// File: platform/kettrel/file_handle.h
// One handle's view of a record file: its current record (the one last
// read or inserted, which update and delete act on) and its position (key path, key value
// and record id of that record), from which get-next continues. The position is a value, not
// a cursor, so other handles' and processes' inserts, updates and deletes never make a scan
// skip or repeat a record; while nothing writes the file, get-next steps on the statement
// that read the record (RecordStore::Walk) at the cost of a plain SQLite cursor; the key
// value and id of a record get-next read stay with the store (its walk record) until a call
// needs them. A handle left in the middle of a walk holds its read snapshot until its next
// call or close, so a checkpoint of the write-ahead log copies only up to it meanwhile.
// The handles of one file in one process share its store (one connection, see RecordStore):
// another handle's call first takes this handle's walk record from the walk (YieldWalk).
//
//   FileHandle file;
//   file.Open(hostPath, /*readOnly=*/false, message);
//   std::string first;
//   Status s = file.Get(0, Seek::kFirst, {}, first);
//   for (std::string_view record = first; s == kSuccess; s = file.GetNext(record)) ...
//
// Callers: the C interface (one per handle) and the kettrel tool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kettrel/record_store.h"

namespace platform::kettrel {

class FileHandle final : public WalkOwner {
public:
  FileHandle() = default;
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;  // the store knows the handle by address
  FileHandle& operator=(const FileHandle&) = delete;

  // Open: opens the record file at hostPath (closing any file open before). With readOnly,
  // insert, update and delete answer kAccessDenied. Answers as RecordStore::Open.
  [[nodiscard]] Status Open(const std::string& hostPath, bool readOnly, std::string& message);
  void Close();
  bool IsOpen() const { return store_ != nullptr; }

  // KeyLength: the length of key keyNumber; 0 when there is no such key.
  uint32_t KeyLength(int keyNumber) const;
  // KeyOfRecord: the value of key keyNumber in a record (KeyLength bytes).
  std::string KeyOfRecord(int keyNumber, std::string_view record) const;

  // Get: reads the record a seek along key keyNumber lands on (value: the key's bytes; unused
  // by kFirst); it becomes current and keyNumber the key path. A failed read leaves no
  // current record and no position. Answers kSuccess, kKeyNotFound, kEndOfFile,
  // kInvalidKeyNumber, kFileNotOpen or kIoError.
  [[nodiscard]] Status Get(int keyNumber, Seek seek, std::string_view value, std::string& record);

  // GetNext: the record after the position along the key path, its bytes valid until the
  // next call on the handle (no copy is made). Answers kSuccess, kEndOfFile (the position
  // stays, so a further call answers it again), kNoCurrentRecord (no position), kFileNotOpen
  // or kIoError.
  [[nodiscard]] Status GetNext(std::string_view& record);

  // Insert: adds a record, which becomes current (position on the key path, key 0 before any
  // read). Update: rewrites the current record, which stays current at its new key value.
  // Delete: removes the current record; the position stays, so get-next goes on after it.
  // Update and delete answer kRecordConflict, writing nothing, when another handle or process
  // has changed or deleted the current record since this handle read it (the record stays
  // current; reading it again takes the other's change). A refused write changes nothing.
  // Answers as the RecordStore calls, plus kAccessDenied (opened read-only), kNoCurrentRecord
  // and kFileNotOpen.
  [[nodiscard]] Status Insert(std::string_view data);
  [[nodiscard]] Status Update(std::string_view data);
  [[nodiscard]] Status Delete();

  // BeginTransaction / EndTransaction / AbortTransaction: the caller's transaction on the file
  // (RecordStore): it holds the file's write lock and takes the writes of every handle of the
  // file in this process until it ends. The current record and the position stay. Answers as
  // the RecordStore calls, plus kAccessDenied (opened read-only) and kFileNotOpen. wait false:
  // kFileLocked at once when another connection holds the lock.
  [[nodiscard]] Status BeginTransaction(bool wait = true);
  [[nodiscard]] Status EndTransaction();
  [[nodiscard]] Status AbortTransaction();

  // LastError: the storage message behind the last kIoError.
  std::string LastError() const { return store_ != nullptr ? store_->LastError() : std::string(); }

private:
  void YieldWalk() override;
  // Transaction: one of the RecordStore's transaction calls, on behalf of this handle.
  Status Transaction(const std::function<Status(RecordStore&)>& call);
  void Position(int64_t id, std::string_view record);
  // PinWalkRecord: gives the current record and the position the key value and id a walk
  // left to be looked up, before a call that ends the walk.
  Status PinWalkRecord();
  // CurrentId: the current record's id, looked up when a walk read it without one.
  Status CurrentId(int64_t& id);
  void Forget();

  std::shared_ptr<RecordStore> store_;
  bool readOnly_ = false;
  int keyPath_ = 0;
  bool positioned_ = false;
  bool walkPosition_ = false;  // the position is the store's walk record, its key value and id not taken yet
  std::string positionKey_;    // the key value on the key path (while positioned_, unless walkPosition_)
  int64_t positionId_ = 0;     // its id; RecordView::kWalkRecord on a unique key when not looked up
  std::optional<int64_t> current_;          // the current record's id (RecordView::kWalkRecord: the walk's)
  std::string currentData_;  // its bytes as this handle read or wrote them (not taken yet when the walk's)
};

}  // namespace platform::kettrel
