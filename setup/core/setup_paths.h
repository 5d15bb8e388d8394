// File: setup/core/setup_paths.h
// The small path, file and disk-space routines the installer's code shares. Paths are Windows
// paths of the machine (platform/winenv).
//
//   StripTrailingBackslash("C:\\");        // "C:"
//   ParentPath("C:\\a\\b\\");               // "C:\a"
//   ExtractPathWithBackslash("C:\\a\\\\");  // "C:\a"  (every trailing backslash removed)
//   GetDiskFreeMB(3);                       // free megabytes on C:
//
// Who may call it: any code of the installer (the disk-space routines log through WriteLog).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace platform::ui {
class TForm;
}

namespace setup {

// StripTrailingBackslash: the path without one trailing backslash.
std::string StripTrailingBackslash(std::string_view path);
// ExtractPathWithBackslash: the path without every trailing backslash (unchanged without one).
// The installer's own routine of this name; the common library's one means something else.
std::string ExtractPathWithBackslash(std::string_view path);
// ParentPath: the path without its last component and without a trailing backslash
// (C:\a\b\ and C:\a\b give C:\a; C:\a gives C:); a path with no backslash after its first
// character comes back stripped only.
std::string ParentPath(std::string_view path);

// IsPlainFileName: one file name that stays in the folder it is put in: not empty, no "\\", "/",
// ":" or "..", no control character. Names that come from outside (a payload, a server) must be.
bool IsPlainFileName(std::string_view name);

// IsBelowFolder: path, once normalised ("..", "." and "/" resolved as Windows would), lies
// inside folder (not the folder itself). False when either cannot be normalised.
bool IsBelowFolder(std::string_view folder, std::string_view path);

// RemoveAbandonedTempsIn: the writer temporaries a killed earlier run left (none a running
// process holds) in folder and in every folder below it (links not followed), then each of
// these folders, folder included, that this left empty; each removal is logged. Answers whether
// it removed anything.
bool RemoveAbandonedTempsIn(const std::string& folder);
// HoldsAbandonedTemp: folder holds the writer's temporary file name (a name IsTempFileName
// takes) and no running process holds that file: the run that made it is gone.
bool HoldsAbandonedTemp(const std::string& folder, std::string_view name);
// RemoveAbandonedTemps: RemoveAbandonedTempsIn for each folder of parent whose name matches mask.
void RemoveAbandonedTemps(const std::string& parent, std::string_view mask);

// GetFileSizeByName: the size of the first directory entry matching the path (which may hold
// wildcards in its last part), or -1 (also for a path longer than 255 characters).
int64_t GetFileSizeByName(std::string_view path);
// FileExistsNotDir: the path names an existing file that is not a folder.
bool FileExistsNotDir(std::string_view path);
// FileLastWriteTime: the file's last-write time read with no time-zone shift (the file
// system's UTC fields), 0 when missing or a folder.
platform::base::TDateTime FileLastWriteTime(std::string_view path);

inline constexpr int64_t kMaxDiskFreeBytes = 2000000000;
// GetDiskFreeBytes: bytes free on drive number drive (A = 1), at most 2,000,000,000; -1 when
// the drive cannot be read (logged).
int64_t GetDiskFreeBytes(int drive);
// GetDiskFreeMB: megabytes free on the drive, rounded (not capped); 0 when it cannot be read
// (logged).
int64_t GetDiskFreeMB(int drive);

// BackupFolderName: base (its trailing backslash removed) + "\data.bak." + today as yyyymmdd,
// with the first free suffix "A" to "Z", then ".1", ".2", ...; the folder is not created.
std::string BackupFolderName(std::string_view base);

// PlaceAtProgressCorner: moves dialog so that its bottom-right corner meets progress's.
void PlaceAtProgressCorner(platform::ui::TForm& dialog, const platform::ui::TForm& progress);

}  // namespace setup
