// File: setup/core/setup_paths.cpp
#include "setup/core/setup_paths.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {
constexpr size_t kMaxShortPath = 255;

// DriveRoot: "C:\" of drive number n (A = 1).
std::string DriveRoot(int drive) {
  // Drive numbers outside 1 to 26 give an empty root, which FreeBytes turns into the invalid-drive
  // code; drive 3 gives 'A' + 2, so "C:\".
  if (drive < 1 || drive > 26) return {};
  return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\";
}

// FreeBytes: the free bytes of a drive number, or the failure's code.
uint32_t FreeBytes(int drive, uint64_t& free) {
  const std::string root = DriveRoot(drive);
  if (root.empty()) return winenv::kErrorInvalidDrive;
  uint64_t total = 0, totalFree = 0;
  // Only the free count the caller gets is kept; total and totalFree are thrown away, and the
  // call's code, 0 on success, is returned.
  return winenv::GetDiskFreeSpace(root, free, total, totalFree);
}
}  // namespace

std::string StripTrailingBackslash(std::string_view path) {
  // Only one backslash goes, so "C:\a\\" becomes "C:\a\" and "C:\" becomes "C:".
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

std::string ExtractPathWithBackslash(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

std::string ParentPath(std::string_view path) {
  const std::string stripped = StripTrailingBackslash(path);
  const size_t slash = stripped.find_last_of('\\');
  // With no backslash, or only one at position 0, there is no component to drop: "abc" and "\abc"
  // come back as they are, while "C:\a" (slash at 2) gives "C:".
  if (slash == std::string::npos || slash == 0) return stripped;
  // The second strip removes a separator left before the last component: "C:\a\\b" cuts to "C:\a\"
  // and then "C:\a".
  return StripTrailingBackslash(stripped.substr(0, slash));
}

bool IsPlainFileName(std::string_view name) {
  // Any ".." in the name fails, even inside one as in "a..b".
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // The cast to unsigned keeps bytes of 128 and above from reading as negative and being refused
    // as control characters.
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool IsBelowFolder(std::string_view folder, std::string_view path) {
  std::string root;
  std::string full;
  if (winenv::NormalizeWinPath(folder, root) != 0 || winenv::NormalizeWinPath(path, full) != 0) return false;
  // The root gets exactly one trailing backslash, so the prefix must end at a whole component:
  // root "C:\Orl\" does not match "C:\Orlx\f". The strict size test leaves the folder itself out.
  root = platform::base::ExcludeTrailingBackslash(root) + "\\";
  return full.size() > root.size() && platform::base::SameText(std::string_view(full).substr(0, root.size()), root);
}

namespace {

// SubFolders: the folders directly in folder, links left out.
std::vector<std::string> SubFolders(const std::string& folder, std::string_view mask) {
  std::vector<winenv::FileInfo> entries;
  std::vector<std::string> folders;
  // A listing that fails gives no subfolders, so the recursion stops there without a log line.
  if (winenv::ListFolder(folder, mask, entries) != 0) return folders;
  for (const winenv::FileInfo& e : entries) {
    // Reparse points are skipped so that links are not followed into other trees or round in a
    // loop; "." and ".." would recurse into the folder itself or its parent.
    if (e.IsDirectory() && (e.attributes & winenv::kFileAttributeReparsePoint) == 0 && e.name != "." && e.name != "..")
      folders.push_back(folder + "\\" + e.name);
  }
  return folders;
}

}  // namespace

bool RemoveAbandonedTempsIn(const std::string& folder) {
  const std::vector<std::string> removed = winenv::RemoveStaleTempFiles(folder);
  for (const std::string& path : removed) WriteLog("Removed temporary file left by an earlier run: " + path);
  bool any = !removed.empty();
  // The recursive call comes before "|| any" so that it still runs for every subfolder once any is
  // true; the other order would short-circuit.
  for (const std::string& sub : SubFolders(folder, "*")) any = RemoveAbandonedTempsIn(sub) || any;
  // Removal is tried only where something was removed here or below; a failure, such as a folder
  // still holding other files, is silent.
  if (any && winenv::RemoveFolder(folder) == 0) WriteLog("Removed folder left by an earlier run: " + folder);
  return any;
}

bool HoldsAbandonedTemp(const std::string& folder, std::string_view name) {
  const std::string path = folder + "\\" + std::string(name);
  // Matching against the stale list, not against existence, makes a temporary still held by a
  // running process answer false.
  const std::vector<std::string> stale = winenv::StaleTempFiles(folder);
  return std::any_of(stale.begin(), stale.end(),
                     [&](const std::string& s) { return platform::base::SameText(s, path); });
}

void RemoveAbandonedTemps(const std::string& parent, std::string_view mask) {
  // Only the matching subfolders are cleaned, not parent itself; their results are ignored.
  for (const std::string& folder : SubFolders(parent, mask)) (void)RemoveAbandonedTempsIn(folder);
}

int64_t GetFileSizeByName(std::string_view path) {
  if (path.size() > kMaxShortPath) return -1;
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string_view::npos) return -1;
  std::string folder(path.substr(0, slash));
  // A bare "C:" is turned into "C:\" so that a file such as "C:\x.exe" lists the drive's root.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  std::vector<winenv::FileInfo> entries;
  // The last part is passed as the mask, so "C:\Kit\norl*.exe" matches; the first real entry found
  // gives the size.
  if (winenv::ListFolder(folder, path.substr(slash + 1), entries) != 0) return -1;
  for (const winenv::FileInfo& e : entries) {
    if (e.name != "." && e.name != "..") return e.size;
  }
  return -1;
}

bool FileExistsNotDir(std::string_view path) { return winenv::FileExists(path); }

platform::base::TDateTime FileLastWriteTime(std::string_view path) {
  // Missing paths and folders fail this check and give 0 before any time is read.
  if (!winenv::FileExists(path)) return 0;
  platform::base::TDateTime time = 0;
  if (winenv::GetLastWriteTimeUtc(path, time) != 0) return 0;
  return time;
}

int64_t GetDiskFreeBytes(int drive) {
  uint64_t free = 0;
  // The log line names the drive root; drive 17 gives "Q:\".
  if (uint32_t err = FreeBytes(drive, free)) {
    WriteLog("GetDiskFreeSpace(achDrive=" + DriveRoot(drive) + ") returned error, GetLastError()=" +
             std::to_string(err));
    return -1;
  }
  // Capped: 5,000,000,000 free comes back as 2,000,000,000.
  return free > static_cast<uint64_t>(kMaxDiskFreeBytes) ? kMaxDiskFreeBytes : static_cast<int64_t>(free);
}

int64_t GetDiskFreeMB(int drive) {
  uint64_t free = 0;
  if (uint32_t err = FreeBytes(drive, free)) {
    WriteLog("GetDiskFreeSpace() returned error, GetLastError()=" + std::to_string(err));
    return 0;
  }
  // Rounded to the nearest: 1,572,864 / 1,048,576 = 1.5 gives 2.
  return static_cast<int64_t>(std::llround(static_cast<double>(free) / 1024.0 / 1024.0));
}

void PlaceAtProgressCorner(platform::ui::TForm& dialog, const platform::ui::TForm& progress) {
  // With Left 100 and Width 400 for the progress window and a dialog Width of 300, Left becomes
  // 200; nothing is clamped, so it can go negative.
  dialog.Left = progress.Left + progress.Width - dialog.Width;
  dialog.Top = progress.Top + progress.Height - dialog.Height;
}

std::string BackupFolderName(std::string_view base) {
  // The date comes from GetClock, so the fixture's simulated clock makes the name fixed in tests.
  const std::string stem = platform::base::ExcludeTrailingBackslash(base) + "\\data.bak." +
                           platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  // PathExists takes any entry, so a file blocks a name just as a folder does.
  if (!winenv::PathExists(stem)) return stem;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string name = stem + c;
    if (!winenv::PathExists(name)) return name;
  }
  // Unbounded; it ends at the first ".n" that is free.
  for (int n = 1;; ++n) {
    const std::string name = stem + "." + std::to_string(n);
    if (!winenv::PathExists(name)) return name;
  }
}

}  // namespace setup
