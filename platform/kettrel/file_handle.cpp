// File: platform/kettrel/file_handle.cpp
#include "platform/kettrel/file_handle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace platform::kettrel {

namespace {

// OpenStores: the stores open in this process, by file (device and inode; a file stays open,
// so its inode is not given to another, while its store lives).
struct OpenStores {
  std::mutex lock;
  pid_t pid = 0;  // the process they were opened in: a forked child opens its own
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<RecordStore>> byFile;
};

OpenStores& Stores() {
  static OpenStores* stores = new OpenStores();  // lives until the process ends
  return *stores;
}

// OpenShared: the store of the file at hostPath, shared with this process's other handles of
// it. A store opened read-only is not shared with a handle that may now write the file.
Status OpenShared(const std::string& hostPath, std::shared_ptr<RecordStore>& store, std::string& message) {
  OpenStores& stores = Stores();
  std::lock_guard<std::mutex> guard(stores.lock);
  if (stores.pid != getpid()) {
    stores.byFile.clear();
    stores.pid = getpid();
  }
  std::erase_if(stores.byFile, [](const auto& entry) { return entry.second.expired(); });
  struct stat before {};
  const bool known = stat(hostPath.c_str(), &before) == 0 && S_ISREG(before.st_mode);
  const auto file = std::make_pair(before.st_dev, before.st_ino);
  if (known) {
    if (const auto found = stores.byFile.find(file); found != stores.byFile.end()) {
      std::shared_ptr<RecordStore> open = found->second.lock();
      if (open != nullptr && (open->Writable() || access(hostPath.c_str(), W_OK) != 0)) {
        store = std::move(open);
        return kSuccess;
      }
    }
  }
  std::unique_ptr<RecordStore> opened;
  if (const Status status = RecordStore::Open(hostPath, opened, message); status != kSuccess) return status;
  store = std::move(opened);
  // Registered only when the file opened is the one looked at before (not replaced meanwhile).
  struct stat after {};
  if (known && stat(hostPath.c_str(), &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino) {
    stores.byFile[file] = store;
  }
  return kSuccess;
}

}  // namespace

Status FileHandle::Open(const std::string& hostPath, bool readOnly, std::string& message) {
  Close();
  const Status status = OpenShared(hostPath, store_, message);
  if (status != kSuccess) store_.reset();
  readOnly_ = readOnly;
  return status;
}

void FileHandle::Close() {
  if (store_ != nullptr) store_->Leave(this);
  store_.reset();
  keyPath_ = 0;
  Forget();
}

void FileHandle::YieldWalk() {
  // A walk record that cannot be taken leaves no position: get-next answers kNoCurrentRecord.
  if (PinWalkRecord() != kSuccess) Forget();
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
  store_->Enter(this);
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
  store_->Enter(this);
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
  store_->Enter(this);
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
  store_->Enter(this);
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
  store_->Enter(this);
  int64_t id = 0;
  if (const Status found = CurrentId(id); found != kSuccess) return found;
  const Status status = store_->Delete(id, currentData_);
  if (status == kSuccess) current_.reset();
  return status;
}

Status FileHandle::Transaction(const std::function<Status(RecordStore&)>& call) {
  if (store_ == nullptr) return kFileNotOpen;
  if (readOnly_) return kAccessDenied;
  store_->Enter(this);
  // The walk ends with the transaction's start or end; the handle keeps its record and position.
  if (const Status pinned = PinWalkRecord(); pinned != kSuccess) return pinned;
  return call(*store_);
}

Status FileHandle::BeginTransaction(bool wait) {
  return Transaction([wait](RecordStore& store) { return store.BeginTransaction(wait); });
}
Status FileHandle::EndTransaction() {
  return Transaction([](RecordStore& store) { return store.EndTransaction(); });
}
Status FileHandle::AbortTransaction() {
  return Transaction([](RecordStore& store) { return store.AbortTransaction(); });
}

}  // namespace platform::kettrel
