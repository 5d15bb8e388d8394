// File: setup/script/file_list.cpp
#include "setup/script/file_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/hourglass.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::TDateTime;

namespace {

// One row of the install decision: the decision and the text logged after the destination path.
struct RowInfo {
  bool install;
  const char* text;
};

// Indexed by InstallRow's result minus one, so the order of rows must follow the numbers
// InstallRow returns, from 1 to 17.
constexpr RowInfo kRows[] = {
    {false, ": fInstallThis=FALSE: G_fNoOverwrite=True, fOldExists=True."},
    {false, ": fInstallThis=FALSE: G_fNoOverwrite=True, fOldExists=False, fIfExist=True."},
    {true, ": fInstallThis=TRUE: G_fNoOverwrite=True, fOldExists=False, fIfExist=False."},
    {false, ": fInstallThis=FALSE: G_fForceOverWrite=True, fDataFile=True, fOldExists=True."},
    {true, ": fInstallThis=TRUE: G_fForceOverWrite=True, fDataFile=True, fOldExists=False."},
    {true, ": fInstallThis=TRUE: G_fForceOverWrite=True, fDataFile=False, fIfExists=True, fOldExists=True."},
    {false, ": fInstallThis=FALSE: G_fForceOverWrite=True, fDataFile=False, fIfExists=True, fOldExists=False."},
    {true, ": fInstallThis=TRUE: G_fForceOverWrite=True, fDataFile=False, fIfExists=False."},
    {false, ": fInstallThis=FALSE: fDataFile=True, fOldExists=True."},
    {true, ": fInstallThis=TRUE: fDataFile=True, fOldExists=False."},
    {true, ": fInstallThis=TRUE: fDataFile=False, fAlwaysInstall=True."},
    {true, ": [Normal True (exists)]"},
    {true, ": fInstallThis=TRUE: fDataFile=False, fOldExists=True, Our date is older, Chunk is 1, sizes identical."},
    {false, ": fInstallThis=FALSE: fDataFile=False, fOldExists=True, Our date is older, Chunk is 1, sizes different."},
    {false, ": [Normal False]"},
    {false, ": fInstallThis=FALSE: fDataFile=False, fOldExists=False, fIfExists=True."},
    {true, ": [Normal True (not exists)]"},
};

// Whole seconds of a date-time: the script's dates and the file system's times are compared
// to the second, so a file dated by an earlier run with the same kit compares equal.
int64_t WholeSeconds(TDateTime dt) { return std::llround(dt * 86400.0); }

// A value outside the three install types gives an empty reason.
const char* ExclusionText(TInstallType type) {
  switch (type) {
    case itNew: return " because it is excluded from new installs";
    case itUpgrade: return " because it is excluded from upgrade installs";
    case itUpdate: return " because it is excluded from update installs";
  }
  return "";
}

// Each install type looks only at its own exclude flag, so a file excluded from new installs is
// still taken by an update.
bool Excluded(const InstallFile& f, TInstallType type) {
  return (type == itNew && f.fExcludeNew) || (type == itUpgrade && f.fExcludeUpgrade) ||
         (type == itUpdate && f.fExcludeUpdate);
}

// IsOwnJoin: the installed file of the split file whose part 1 is files[first] is this kit's
// join: dated to part 1's date as the join dates it, and as long as all parts together.
bool IsOwnJoin(const std::vector<InstallFile>& files, size_t first) {
  // Example: part 1 of 1000 bytes followed by parts of 1000 and 500 bytes is this kit's join only
  // when the old file is 2500 bytes long and its time matches part 1's DOS date to the second.
  const InstallFile& f = files[first];
  if (!f.fOldExists || WholeSeconds(DosDateTime(f.Date)) != WholeSeconds(f.OldDate)) return false;
  int64_t joined = f.Size;
  // The walk stops at the next entry whose ChunkNumber is below 2, which is the next file's first
  // part or an unsplit file.
  for (size_t i = first + 1; i < files.size() && files[i].ChunkNumber > 1; ++i) joined += files[i].Size;
  return joined == f.OldSize;
}

// The attributes are reset first so a read-only part can still be deleted; a failure is only
// logged, and the caller goes on.
void RemoveLeftPart(const std::string& path) {
  (void)winenv::SetAttributes(path, winenv::kFileAttributeNormal);
  if (uint32_t err = winenv::DeleteFileAt(path))
    WriteLog("Unable to delete chunk file " + path + " left by an earlier run, GetLastError()=" + std::to_string(err));
  else
    WriteLog("Removed chunk file left by an earlier run: " + path);
}

}  // namespace

// The root with the script's path entry appended as stored, then a backslash and the name; a
// negative or out-of-range Path puts the file directly under the root.
std::string FileDestination(const RunPaths& paths, const RunKit& kit, size_t index) {
  const InstallFile& file = kit.script.files.at(index);
  std::string folder = paths.orlenne;
  if (file.Path >= 0 && static_cast<size_t>(file.Path) < kit.script.paths.size())
    folder += kit.script.paths[static_cast<size_t>(file.Path)];
  return folder + "\\" + file.ExpandedName;
}

// The folder for downloads is cut of its trailing backslash, since the temporary folder keeps one.
// In test mode the disk number picks the subfolder: Disk 2 reads from source + "\disk2\" + the
// compressed name.
std::string FileSource(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index) {
  const InstallFile& file = kit.script.files.at(index);
  if (options.internet) {
    const std::string& folder = paths.download.empty() ? paths.temp : paths.download;
    return platform::base::ExcludeTrailingBackslash(folder) + "\\" + file.CompressedName;
  }
  if (options.testMode)
    return paths.source + "\\disk" + std::to_string(file.Disk) + "\\" + file.CompressedName;
  return paths.source + "\\" + file.CompressedName;
}

// The switches are checked in a fixed order: no-overwrite before force-overwrite, then data files,
// then always-install.
int InstallRow(const InstallFile& f, bool noOverwrite, bool forceOverwrite) {
  if (noOverwrite) return f.fOldExists ? 1 : f.fIfExists ? 2 : 3;
  if (forceOverwrite) {
    if (f.fDataFile) return f.fOldExists ? 4 : 5;
    if (f.fIfExists) return f.fOldExists ? 6 : 7;
    return 8;
  }
  if (f.fDataFile) return f.fOldExists ? 9 : 10;
  if (f.fAlwaysInstall) return 11;
  if (f.fOldExists) {
    // The old copy's time (UTC, as the file system keeps it) against the stamp the install
    // step gives: a copy newer than the script's Date by six hours or more stays. A joined
    // file carries part 1's Date as a DOS date (without the six hours): one with exactly that
    // date is this kit's own join and is not replaced for being older.
    const bool ownJoin = f.ChunkNumber == 1 && WholeSeconds(DosDateTime(f.Date)) == WholeSeconds(f.OldDate);
    // Row 12 installs when the script's stamp is later than the old copy's time to the second;
    // this kit's own join skips this test and falls to the size checks.
    if (!ownJoin && WholeSeconds(f.Date + kStampOffsetDays) > WholeSeconds(f.OldDate)) return 12;
    // A part 1 whose old file has the same size gives row 13 and is installed, and one of a
    // different size gives row 14; any other file gives row 15.
    if (f.ChunkNumber == 1) return f.Size == f.OldSize ? 13 : 14;
    return 15;
  }
  return f.fIfExists ? 16 : 17;
}

// A row outside 1 to 17 would read outside kRows, so only InstallRow's results may be passed.
bool InstallRowDecision(int row) { return kRows[row - 1].install; }
const char* InstallRowText(int row) { return kRows[row - 1].text; }

void PrepareFileList(const RunOptions& options, const RunPaths& paths, RunKit& kit, const RunKind& kind,
                     SetupWindows& windows) {
  // The building-list window stays up while the whole list is worked out, and the hourglass lasts
  // until the function returns.
  TfrmBuildingList& window = windows.BuildingList();
  window.Show();
  common::ScopedHourglass hourglass;
  winenv::FolderIndex folderIndex;  // a destination not there yet costs no folder listing
  const winenv::MachineSnapshot machine;  // the machine is read once for the whole list
  std::vector<InstallFile>& files = kit.script.files;
  bool ownJoin = false;  // the last part 1 seen is this kit's join, already in place
  for (size_t i = 0; i < files.size(); ++i) {
    InstallFile& f = files[i];
    // A new file's first part or an unsplit file ends the chain, so the flag only covers parts 2
    // and up of the same file.
    if (f.ChunkNumber < 2) ownJoin = false;
    if (Excluded(f, kind.install)) {
      f.fInstallThis = false;
      WriteLog("Not installing \"" + f.ExpandedName + "\"" + ExclusionText(kind.install));
      continue;
    }
    const std::string destination = FileDestination(paths, kit, i);
    if (options.superLog) {
      WriteLog("Considering installation of \"" + destination + "\"");
      WriteLog("Size=" + std::to_string(f.Size) + ", Date=" + platform::base::DateTimeToStr(f.Date));
    }
    if (f.Disk < kit.startDisk) {
      f.fInstallThis = false;
      WriteLog(destination + ": fInstallThis=FALSE: StartDisk is set so that this disk will not be installed.");
      continue;
    }
    winenv::FileInfo info;
    // A directory of the destination's name counts as no old file.
    f.fOldExists = winenv::GetFileInfo(destination, info) == 0 && !info.IsDirectory();
    if (f.fOldExists) {
      f.OldSize = static_cast<int32_t>(info.size);
      f.OldDate = info.lastWriteUtc;
      if (options.superLog) {
        WriteLog("fOldExists is True");
        WriteLog("OldSize=" + std::to_string(f.OldSize) + ", OldDate=" + platform::base::DateTimeToStr(f.OldDate));
      }
    } else {
      // The old size and date are zeroed so values from an earlier pass over the list cannot feed
      // this one's decision.
      f.OldSize = 0;
      f.OldDate = 0;
      if (options.superLog) WriteLog("fOldExists is False");
    }
    if (f.ChunkNumber >= 2) {
      // Each later part copies the entry before it, so the whole chain follows part 1's decision
      // and is never logged with a row of its own.
      f.fInstallThis = i > 0 && files[i - 1].fInstallThis;
      // When the join is already in place and its part is still on disk, the leftover part is
      // deleted and treated as absent.
      if (f.fOldExists && !f.fInstallThis && ownJoin) {
        // A join that was stopped after its file was in place but before its parts were gone.
        RemoveLeftPart(destination);
        f.fOldExists = false;
        f.OldSize = 0;
        f.OldDate = 0;
      } else if (f.fOldExists) {
        WriteLog("Highly unusual situation: A chunked filename is already present for \"" + destination + "\".");
      }
      continue;
    }
    const int row = InstallRow(f, options.noOverwrite, options.forceOverwrite);
    f.fInstallThis = InstallRowDecision(row);
    WriteLog(destination + InstallRowText(row));
    // Set only for a part 1 that is not installed, so the parts after it are checked as leftovers
    // of that join.
    ownJoin = f.ChunkNumber == 1 && !f.fInstallThis && IsOwnJoin(files, i);
    // The part 1 file named by ChunkFirstPartName is removed too, when it is still there beside
    // the finished join.
    if (ownJoin && winenv::FileExists(ChunkFirstPartName(destination))) RemoveLeftPart(ChunkFirstPartName(destination));
  }
  window.Hide();
}

int64_t GetTotalFileSize(const RunKit& kit) {
  int64_t total = 0;
  for (const InstallFile& f : kit.script.files)
    if (f.fInstallThis) total += f.Size;
  return total;
}

int GetInstallFileCount(const RunKit& kit) {
  int count = 0;
  for (const InstallFile& f : kit.script.files)
    if (f.fInstallThis) ++count;
  return count;
}

int64_t GetTotalSpaceNeeded(const RunKit& kit) {
  int64_t total = 0;
  for (const InstallFile& f : kit.script.files)
    if (f.fInstallThis) total += f.fOldExists ? int64_t{f.Size} - f.OldSize : int64_t{f.Size};
  return total;
}

// The stamp is never earlier than kEarliestStamp.
TDateTime InstallStamp(TDateTime date) { return std::max(date + kStampOffsetDays, kEarliestStamp); }

// The seconds are rounded down to even, since DOS times keep two-second steps: 10:00:07 becomes
// 10:00:06.
TDateTime DosDateTime(TDateTime dt) {
  platform::base::DateParts p = platform::base::DecodeDateTime(dt);
  return platform::base::EncodeDate(p.year, p.month, p.day) +
         platform::base::EncodeTime(p.hour, p.minute, p.second & ~1, 0);
}

std::string ChunkFirstPartName(std::string_view destination) {
  const size_t slash = destination.find_last_of('\\');
  const size_t dot = destination.find_last_of('.');
  // A dot before the last backslash belongs to a folder, so "C:\Orl.v2\readme" gives
  // "C:\Orl.v2\readme.@@@", while "C:\Orl\data.dat" gives "C:\Orl\data.@@@".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(destination) + ".@@@";
  return std::string(destination.substr(0, dot)) + ".@@@";
}

// The temporary name stays in the destination's folder: "C:\Orl\data.dat" gives
// "C:\Orl\.~cv-data.dat.join", and a bare name "a.b" gives ".~cv-a.b.join".
std::string ChunkJoinTempName(std::string_view destination) {
  const size_t slash = destination.find_last_of('\\');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(destination.substr(0, nameStart)) + ".~cv-" + std::string(destination.substr(nameStart)) +
         ".join";
}

}  // namespace setup
