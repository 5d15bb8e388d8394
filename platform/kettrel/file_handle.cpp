// File: platform/kettrel/file_handle.cpp
#include "platform/kettrel/file_handle.h"

namespace platform::kettrel {

Status FileHandle::Open(const std::string& hostPath, bool readOnly, std::string& message) {
  Close();
  const Status status = RecordStore::Open(hostPath, store_, message);
  if (status != kSuccess) store_.reset();
  readOnly_ = readOnly;
  return status;
}

void FileHandle::Close() {
  store_.reset();
  keyPath_ = 0;
  Forget();
}

void FileHandle::Forget() {
  positioned_ = false;
  walkPosition_ = false;
  positionKey_.clear();
  positionId_ = 0;
  current_.reset();
}

void FileHandle::Position(int64_t id, std::string_view record) {
  KeyInto(store_->Keys()[keyPath_], record, positionKey_);
  positioned_ = true;
  walkPosition_ = false;
  positionId_ = id;
  current_ = id;
  currentData_.assign(record);
}

uint32_t FileHandle::KeyLength(int keyNumber) const {
  if (store_ == nullptr || keyNumber < 0 || static_cast<size_t>(keyNumber) >= store_->Keys().size()) return 0;
  return store_->Keys()[keyNumber].Length();
}

std::string FileHandle::KeyOfRecord(int keyNumber, std::string_view record) const {
  if (KeyLength(keyNumber) == 0) return {};
  return KeyOf(store_->Keys()[keyNumber], record);
}

Status FileHandle::Get(int keyNumber, Seek seek, std::string_view value, std::string& record) {
  if (store_ == nullptr) return kFileNotOpen;
  if (KeyLength(keyNumber) == 0) return kInvalidKeyNumber;
  StoredRecord found;
  const Status status = store_->Find(keyNumber, seek, value, found);
  if (status != kSuccess) {
    Forget();
    return status;
  }
  keyPath_ = keyNumber;
  Position(found.id, found.data);
  record = std::move(found.data);
  return kSuccess;
}

Status FileHandle::GetNext(std::string_view& record) {
  if (store_ == nullptr) return kFileNotOpen;
  if (!positioned_) return kNoCurrentRecord;
  RecordView found;
  const Status status = store_->Walk(keyPath_, positionKey_, positionId_, found);
  if (status != kSuccess) {
    current_.reset();
    if (status != kEndOfFile) Forget();
    return status;
  }
  // The record read is the store's walk record: its key value and id are asked for only
  // when a call needs them (PinWalkRecord).
  positioned_ = true;
  walkPosition_ = true;
  positionId_ = RecordView::kWalkRecord;
  current_ = RecordView::kWalkRecord;
  record = found.data;
  return kSuccess;
}

Status FileHandle::Insert(std::string_view data) {
  if (store_ == nullptr) return kFileNotOpen;
  if (readOnly_) return kAccessDenied;
  // A refused insert keeps the current record and the position, which must outlast the walk.
  if (const Status pinned = PinWalkRecord(); pinned != kSuccess) return pinned;
  int64_t id = 0;
  const Status status = store_->Insert(data, id);
  if (status != kSuccess) return status;
  Position(id, data);
  return kSuccess;
}

Status FileHandle::PinWalkRecord() {
  const bool current = current_ && *current_ == RecordView::kWalkRecord;
  const bool position = positioned_ && walkPosition_;
  if (!current && !position) return kSuccess;
  // A position on a unique key needs no id: its value places the next record.
  const bool withId = current || store_->Keys()[keyPath_].duplicates;
  std::string key;
  int64_t id = 0;
  if (const Status status = store_->WalkRecord(withId, key, id, current ? &currentData_ : nullptr);
      status != kSuccess) {
    return status;
  }
  if (current) current_ = id;
  if (position) {
    positionKey_ = std::move(key);
    positionId_ = id;
    walkPosition_ = false;
  }
  return kSuccess;
}

Status FileHandle::CurrentId(int64_t& id) {
  if (!current_) return kNoCurrentRecord;
  if (const Status status = PinWalkRecord(); status != kSuccess) return status;
  id = *current_;
  return kSuccess;
}

Status FileHandle::Update(std::string_view data) {
  if (store_ == nullptr) return kFileNotOpen;
  if (readOnly_) return kAccessDenied;
  int64_t id = 0;
  if (const Status found = CurrentId(id); found != kSuccess) return found;
  const Status status = store_->Update(id, currentData_, data);
  if (status != kSuccess) return status;
  Position(id, data);
  return kSuccess;
}

Status FileHandle::Delete() {
  if (store_ == nullptr) return kFileNotOpen;
  if (readOnly_) return kAccessDenied;
  int64_t id = 0;
  if (const Status found = CurrentId(id); found != kSuccess) return found;
  const Status status = store_->Delete(id, currentData_);
  if (status == kSuccess) current_.reset();
  return status;
}

}  // namespace platform::kettrel
