// File: setup/script/file_list.h
// The file list: for every entry of the script's file table, whether this run installs it
// (PrepareFileList), with the totals the space check and the progress bar use, and where an
// entry comes from and goes to.
//
//   PrepareFileList(options, paths, kit, kind);   // fills fInstallThis, fOldExists, OldSize, OldDate (UTC)
//   if (free < GetTotalSpaceNeeded(kit) + kSpareBytes) ...
//
// Who may call it: the copy engine and the wizard, with the run's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "setup/core/run_state.h"
#include "setup/core/script_tables.h"
#include "setup/ui/windows.h"

namespace setup {

// FileDestination: root + paths[Path] + "\" + ExpandedName (a Path equal to the number of
// paths, or out of range, gives the product folder itself).
std::string FileDestination(const RunPaths& paths, const RunKit& kit, size_t index);
// FileSource: the distribution file of an entry: the temporary folder for a download, disk
// folder "\diskN" of the source in test mode, else the source folder.
std::string FileSource(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index);

// InstallRow: the row (1 to 17) of the decision table that chooses whether an entry that is
// not excluded and not a later chunk part is installed, from its flags and existing copy.
int InstallRow(const InstallFile& file, bool noOverwrite, bool forceOverwrite);
// InstallRowDecision: fInstallThis for a row, and the text logged after the destination.
bool InstallRowDecision(int row);
const char* InstallRowText(int row);

// PrepareFileList: decides fInstallThis for every entry (exclusions by install type, StartDisk,
// chunk parts following their part 1, then the decision table), filling fOldExists, OldSize
// and OldDate from the destination. Shows the windows' TfrmBuildingList and the hourglass
// meanwhile.
void PrepareFileList(const RunOptions& options, const RunPaths& paths, RunKit& kit, const RunKind& kind,
                     SetupWindows& windows);

// Totals over the entries to install, 64-bit.
int64_t GetTotalFileSize(const RunKit& kit);
int GetInstallFileCount(const RunKit& kit);
int64_t GetTotalSpaceNeeded(const RunKit& kit);  // Size - OldSize for an existing copy, else Size

// The installed file's time: the script's Date + 0.25 day, or 1980-02-29 00:00 when that is
// earlier, written as UTC (no time-zone conversion; the old copy's time is read the same way).
inline constexpr platform::base::TDateTime kStampOffsetDays = 0.25;
inline constexpr platform::base::TDateTime kEarliestStamp = 29280.0;  // 1980-02-29 00:00
platform::base::TDateTime InstallStamp(platform::base::TDateTime date);

// DosDateTime: a date-time as a DOS date keeps it, to two seconds (the odd second and the
// milliseconds dropped): the date a joined file gets from its part 1.
platform::base::TDateTime DosDateTime(platform::base::TDateTime dt);

// ChunkFirstPartName: where part 1 of a split file is installed: the destination with the text
// from the last "." of its file name on replaced by ".@@@" (".@@@" appended without a ".").
std::string ChunkFirstPartName(std::string_view destination);
// ChunkJoinTempName: the temporary file the join builds beside its destination.
std::string ChunkJoinTempName(std::string_view destination);

}  // namespace setup
