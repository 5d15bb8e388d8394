// File: setup/engine/temp_dirs.h
// The cleaning of the product's temporary folders at the end of an installation run: files
// older than seven days in "orltmp" and "temp" under the product folder are deleted (their
// subfolders are not entered), unless kiv.ini's Settings key G_fNoCleanTempDirs says no.
//
//   CleanTempDirs(paths, "C:\\orlenne\\");
//
// Who may call it: the installation run, on the setup thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

// Files older than this many seconds go.
inline constexpr int64_t kTempFileMaxAgeSeconds = 604800;

// CleanTempDirs: root (the product folder ending in a backslash) + "orltmp" and + "temp"; paths
// find kiv.ini.
void CleanTempDirs(const RunPaths& paths, std::string_view root);

// DeleteOldFiles: deletes the files of folder matching mask (empty: every file) whose
// last-write time lies more than maxAgeSeconds before the listing started. Entries whose time
// forms no valid date are skipped; failures to delete are ignored; subfolders stay.
void DeleteOldFiles(std::string_view folder, std::string_view mask, int64_t maxAgeSeconds);

// The parts of a DOS date-time (date in the high 16 bits, time in the low 16).
struct DosTimeParts {
  int seconds = 0, minutes = 0, hours = 0, day = 0, month = 0, year = 0;
};
DosTimeParts FileTimeToParts(uint32_t dosDateTime);
// DateTimeToDosTime: a local date-time in DOS form (seconds rounded down to even; years before
// 1980 give 0).
uint32_t DateTimeToDosTime(double dateTime);

}  // namespace setup
