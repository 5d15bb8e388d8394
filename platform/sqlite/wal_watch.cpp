// File: platform/sqlite/wal_watch.cpp
#include "platform/sqlite/wal_watch.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace platform::sqlite {

bool WalWatch::Attach(sqlite3* db) {
  index_ = nullptr;
  // SQLite's own mapping of the first region of the index, asked of the file's methods: opening
  // the "-shm" file here would drop SQLite's locks on it when closed.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr) {
    return false;
  }
  constexpr int kRegionSize = 32768;  // the region size SQLite maps the index in
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kRegionSize, 0, &region) != SQLITE_OK || region == nullptr) return false;
  index_ = static_cast<const volatile unsigned char*>(region);
  return true;
}

bool WalWatch::Read(Stamp& stamp) const {
  if (index_ == nullptr) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  std::memcpy(stamp.data(), const_cast<const unsigned char*>(index_), stamp.size());
  return true;
}

bool WalWatch::Unchanged(const Stamp& stamp) const {
  if (index_ == nullptr) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return std::memcmp(const_cast<const unsigned char*>(index_), stamp.data(), stamp.size()) == 0;
}

}  // namespace platform::sqlite
