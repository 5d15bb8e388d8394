// File: platform/sqlite/disk_full_fault.h
// The machine's disk-full fault for SQLite files: a record file or an agency database named by
// a "diskfull" entry of machine.ini [Faults] (the file, or the folder holding it) may not grow
// past the size it has when opened, so a write that needs more room gets SQLite's own
// SQLITE_FULL, as on a full disk, and goes through the caller's own mapping of it.
//
//   [Faults]
//   diskfull = C:\Orl\data\ap
//
// Callers: the record files (platform/kettrel) and the agency databases (platform/pvdb), once
// per connection, after it is open.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace platform::sqlite {

inline constexpr std::string_view kFaultDiskFull = "diskfull";

// CapAtDiskFullFault: caps the connection's database at its present page count when a
// diskfull fault names hostFile (through the machine's drive table) or its folder.
void CapAtDiskFullFault(sqlite3* db, const std::string& hostFile);

}  // namespace platform::sqlite
