// File: profiles/core/save_locks.cpp
#include "profiles/core/save_locks.h"

#include <exception>

#include "platform/base/busy_wait.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/engine.h"
#include "platform/pvdb/errors.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "profiles/core/host_calls.h"

namespace profiles {

namespace {

constexpr int16_t kStatusFileLocked = 85;

// RecordError: the text of a record file's failed lock or commit.
std::string RecordError(std::string_view step, int16_t status) {
  if (status == kStatusFileLocked) return "The record file is in use by another workstation";
  const std::string text = host_calls::IsBound() ? host_calls::InterpretStatus(status) : std::to_string(status);
  return "The record file could not be " + std::string(step) + ", status is " + text;
}

}  // namespace

TSaveLocks::TSaveLocks() = default;

TSaveLocks::~TSaveLocks() { Release(); }

bool TSaveLocks::Take(std::string_view database, const std::vector<int16_t>& recordHandles,
                      std::string_view extraFieldsLock) {
  error_.clear();
  tableCommitted_ = false;
  if (held_ || extraFields_ != nullptr) {
    error_ = "The write locks of this save are held already";
    return false;
  }
  std::shared_ptr<platform::pvdb::PvConnection> connection;
  try {
    if (!database.empty()) connection = platform::pvdb::ConnectDatabase(database);
  } catch (const std::exception& e) {
    error_ = e.what();
    return false;
  }
  // Every lock or none: a lock another workstation holds gives back those taken, and the
  // whole set is tried again after a pause (as long as any writer waits for a store held
  // elsewhere), so that no store waits on this save while it waits for another.
  platform::base::BusyWait wait;
  for (;;) {
    std::string busy;
    if (TryAll(connection, recordHandles, extraFieldsLock, busy)) return true;
    if (busy.empty()) return false;  // not a lock held elsewhere: error_ says what
    if (!wait.Pause()) {
      error_ = busy + " in use by another workstation";
      return false;
    }
  }
}

bool TSaveLocks::TryAll(const std::shared_ptr<platform::pvdb::PvConnection>& connection,
                        const std::vector<int16_t>& recordHandles, std::string_view extraFieldsLock,
                        std::string& busy) {
  if (connection != nullptr) {
    try {
      if (!connection->TryBeginWrite()) {
        busy = "The agency database is";
        return false;
      }
    } catch (const std::exception& e) {
      error_ = e.what();
      return false;
    }
    table_ = connection;
  }
  held_ = true;
  for (const int16_t handle : recordHandles) {
    if (const int16_t status = btrTryTransaction(handle); status != 0) {
      Rollback();
      if (status == kStatusFileLocked) {
        busy = "The record file is";
      } else {
        error_ = RecordError("locked", status);
      }
      return false;
    }
    records_.push_back(handle);
  }
  if (!extraFieldsLock.empty()) {
    namespace winenv = platform::winenv;
    // Opened to be shared with no one: another workstation's open answers "in use". In a
    // folder this workstation may not write, an existing lock file is opened to read (locked
    // all the same); a missing one cannot be made, and none is needed: the writes of the run
    // to that folder fail on their own, before any extra field is written.
    auto file = std::make_unique<winenv::WinFile>();
    uint32_t err = file->Open(extraFieldsLock, winenv::kGenericRead | winenv::kGenericWrite, 0,
                              winenv::Disposition::kOpenAlways);
    if (err == winenv::kErrorAccessDenied || err == winenv::kErrorWriteProtect) {
      err = file->Open(extraFieldsLock, winenv::kGenericRead, 0, winenv::Disposition::kOpenExisting);
      if (err == winenv::kErrorFileNotFound) return true;
    }
    if (err != 0) {
      Rollback();
      if (err == winenv::kErrorSharingViolation) {
        busy = "The extra fields are";
      } else {
        error_ = "The extra fields could not be locked: " + winenv::Win32ErrorText(err);
      }
      return false;
    }
    extraFields_ = std::move(file);
  }
  return true;
}

bool TSaveLocks::Commit(const std::function<void(bool table)>& committed) {
  error_.clear();
  tableCommitted_ = false;
  if (!held_) {
    error_ = "No write locks are held";
    return false;
  }
  if (table_ != nullptr) {
    try {
      std::shared_ptr<platform::pvdb::PvConnection> table = std::move(table_);
      table->EndWrite(true);
      tableCommitted_ = true;
      if (committed) committed(true);
    } catch (const std::exception& e) {
      // The table's transaction is rolled back; the record files' go with it.
      error_ = e.what();
      Rollback();
      return false;
    }
  }
  while (!records_.empty()) {
    const int16_t handle = records_.front();
    records_.erase(records_.begin());
    if (const int16_t status = btrEndTransaction(handle); status != 0) {
      error_ = RecordError("written", status);
      Rollback();
      return false;
    }
    if (committed) committed(false);
  }
  held_ = false;
  return true;
}

void TSaveLocks::Rollback() {
  if (!held_) return;
  held_ = false;
  if (table_ != nullptr) {
    try {
      table_->EndWrite(false);
    } catch (const std::exception&) {
      // A rollback that fails leaves the transaction to the connection's end, which discards it.
    }
    table_.reset();
  }
  for (const int16_t handle : records_) (void)btrAbortTransaction(handle);
  records_.clear();
}

void TSaveLocks::Release() {
  Rollback();
  // Closing the lock file gives its lock back.
  extraFields_.reset();
}

}  // namespace profiles
