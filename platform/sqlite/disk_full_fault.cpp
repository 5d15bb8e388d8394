// File: platform/sqlite/disk_full_fault.cpp
#include "platform/sqlite/disk_full_fault.h"

#include <sqlite3.h>

#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"

namespace platform::sqlite {

void CapAtDiskFullFault(sqlite3* db, const std::string& hostFile) {
  if (db == nullptr || !winenv::HasMachineFault(kFaultDiskFull)) return;
  std::string win;
  if (!winenv::HostToWinPath(hostFile, win)) return;
  const size_t slash = win.find_last_of('\\');
  // The fault may name the file itself or the folder holding it: for C:\Orl\data\ap\gl.db the
  // folder tried is C:\Orl\data\ap, cut at the last backslash, and a path without one is tested
  // only as itself.
  if (!winenv::MachineFault(kFaultDiskFull, win) &&
      (slash == std::string::npos || !winenv::MachineFault(kFaultDiskFull, win.substr(0, slash))))
    return;
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) != SQLITE_OK) return;
  const sqlite3_int64 pages = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
  sqlite3_finalize(count);
  // A count of zero, from no row or an empty database, leaves the connection uncapped; otherwise
  // max_page_count at the present count makes any write needing a new page fail with SQLITE_FULL.
  if (pages <= 0) return;
  const std::string cap = "PRAGMA max_page_count = " + std::to_string(pages);
  (void)sqlite3_exec(db, cap.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace platform::sqlite
