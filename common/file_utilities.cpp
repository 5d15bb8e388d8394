// File: common/file_utilities.cpp
#include "common/file_utilities.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "common/file_names.h"
#include "common/random_numbers.h"
#include "common/shell_link.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace common {

namespace winenv = platform::winenv;
using platform::base::ExcludeTrailingBackslash;
using platform::base::IncludeTrailingBackslash;
using platform::base::TDateTime;

namespace {

// FILETIME counts 100-ns ticks from 1601 and TDateTime counts days from 1899-12-30; these two
// constants bridge them.
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kDaysFrom1601To1899 = 109205;  // 1601-01-01 to 1899-12-30

// The file name of path with its extension replaced by ext (the extension starts at the last
// "." after the last backslash or colon).
std::string FileNameWithExt(std::string_view path, std::string_view ext) {
  // Both a backslash and a drive colon end the folder part, so "C:app.exe" with ".lnk" gives
  // "app.lnk".
  const size_t start = path.find_last_of("\\:");
  std::string name(start == std::string_view::npos ? path : path.substr(start + 1));
  // Only the last dot goes: "b.tar.gz" gives "b.tar" plus ext. A name without a dot keeps all of
  // it.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + std::string(ext);
}

// The facts of the target that a shortcut's header and volume record carry.
void FillTargetFacts(std::string_view target, TShellLink& link) {
  winenv::FileInfo info;
  if (winenv::GetFileInfo(target, info) == winenv::kErrorSuccess) {
    link.FileAttributes = info.attributes;
    // The cast keeps only the low 32 bits of a larger size.
    link.FileSize = static_cast<uint32_t>(info.size);
    link.WriteTime = DateTimeToFileTime(info.lastWriteUtc);
  }
  // Drive type and volume label are filled only for a drive-letter path; a UNC target skips them.
  if (target.size() >= 3 && target[1] == ':') {
    link.DriveType = winenv::GetDriveTypeOf(target.substr(0, 3));
    link.VolumeLabel = winenv::VolumeLabel(target);
  }
}

std::string SaveShortcut(const std::string& linkFile, const TShellLink& link) {
  // Any non-zero write code becomes an EFCreateError carrying the code's text, and nothing is
  // returned.
  if (uint32_t err = winenv::WriteWholeFile(linkFile, BuildShellLink(link))) {
    throw platform::base::EFCreateError("Can't save shortcut \"" + linkFile + "\": " +
                                        winenv::Win32ErrorText(err));
  }
  return linkFile;
}

}  // namespace

bool FileExistsInEither(std::string_view dir1, std::string_view dir2, std::string_view name) {
  if (winenv::FileExists(std::string(dir1) + std::string(name))) return true;
  return !dir2.empty() && winenv::FileExists(std::string(dir2) + std::string(name));
}

std::string MakeUniqueFileName(std::string_view dir1, std::string_view dir2, std::string_view prefix,
                               std::string_view ext) {
  platform::base::Assert(!dir1.empty(), "MakeUniqueFileName needs a folder");
  const std::string folder1 = IncludeTrailingBackslash(dir1);
  const std::string folder2 = IncludeTrailingBackslash(dir2);
  // Defaults are prefix "T" and extension "tmp". A leading dot on ext is dropped, so ".log" and
  // "log" give the same names.
  const std::string pre = prefix.empty() ? std::string("T") : std::string(prefix);
  std::string extension(ext);
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (extension.empty()) extension = "tmp";

  std::string candidate = pre + "." + extension;
  // The plain name is tried first, e.g. "T.tmp". A name counts as taken when it exists in either
  // folder, yet the answer always lies in dir1.
  if (!FileExistsInEither(folder1, folder2, candidate)) return folder1 + candidate;

  // A mouse left of or above the primary screen makes d negative; the modulo is kept
  // non-negative so N always has its digit count.
  const int64_t d = MousePositionTerm();
  // band divides r by divisor, adds d and reduces into 0..modulus-1: r 1234567, d -7, divisor
  // 200000, modulus 100 gives 6 - 7 = -1, then -1 + 100 = 99, printed "99".
  auto band = [d](int64_t r, int64_t divisor, int64_t modulus) { return ((r / divisor + d) % modulus + modulus) % modulus; };
  // Ten tries with two digits ("T-07.tmp"), ninety with four, then eight digits until a free name
  // turns up.
  for (int k = 0;; ++k) {
    // Both values pass through uint32_t, so r lies in 0..4294967295 and the divisions above start
    // non-negative before d is added.
    const int64_t r = static_cast<uint32_t>(RandomLCG31()) ^ static_cast<uint32_t>(RandomMix31());
    char number[16];
    if (k < 10) {
      std::snprintf(number, sizeof number, "%02" PRId64, band(r, 200000, 100));
    } else if (k < 100) {
      std::snprintf(number, sizeof number, "%04" PRId64, band(r, 2000, 10000));
    } else {
      std::snprintf(number, sizeof number, "%08" PRId64, band(r, 20, 100000000));
    }
    candidate = pre + "-" + number + "." + extension;
    if (!FileExistsInEither(folder1, folder2, candidate)) return folder1 + candidate;
  }
}

TDateTime FileTimeToDateTime(TFileTime fileTime) {
  // Ticks of 100 ns become milliseconds; sub-millisecond ticks are dropped.
  const auto ms = static_cast<int64_t>(fileTime / 10000);
  // E.g. noon on 1899-12-31 is 109206 days and 43200000 ms past 1601, giving days 1 and time 0.5,
  // so 1.5. 06:00 on 1899-12-29 gives -1 and 0.25, so -1.25.
  const int64_t days = ms / kMsPerDay - kDaysFrom1601To1899;
  const double time = static_cast<double>(ms % kMsPerDay) / static_cast<double>(kMsPerDay);
  // A date before 1899-12-30 carries its time of day as a positive fraction below the day.
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

TFileTime DateTimeToFileTime(TDateTime dateTime) {
  const platform::base::DateParts p = platform::base::DecodeDateTime(dateTime);
  // The constant shifts the encoded day to a count from 1601, the inverse of FileTimeToDateTime. A
  // date before 1601 answers 0.
  const auto days = static_cast<int64_t>(platform::base::EncodeDate(p.year, p.month, p.day)) + kDaysFrom1601To1899;
  if (days < 0) return 0;
  const int64_t ms = days * kMsPerDay + ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 + p.msec;
  return static_cast<TFileTime>(ms) * 10000;
}

void SetFileDateTime(const std::string& fileName, TDateTime dateTime) {
  winenv::WinFile file;
  // Opened only to learn whether the file exists and is writable, so that a failure is reported
  // with a reason text. The handle is closed before the times are set by name.
  uint32_t err = file.Open(fileName, winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting);
  if (err != winenv::kErrorSuccess) {
    std::string reason;
    switch (err) {
      case winenv::kErrorFileNotFound: reason = ", File not found"; break;
      case winenv::kErrorPathNotFound: reason = ", Path not found"; break;
      case winenv::kErrorAccessDenied: reason = ", Access denied"; break;
      default: reason = ", code " + std::to_string(err); break;
    }
    throw platform::base::EFOpenError("Can't open \"" + fileName + "\"" + reason);
  }
  file.Close();
  // The host keeps no creation time: last-write and last-access are set.
  err = winenv::SetFileTimesUtc(fileName, dateTime);
  if (err != winenv::kErrorSuccess) {
    throw platform::base::EFOpenError("Can't set the time of \"" + fileName + "\", code " + std::to_string(err));
  }
}

TDateTime GetFileDateTime(std::string_view fileName) {
  TDateTime time = 0;
  // A failed read answers 0, the same value as a file dated 1899-12-30 00:00.
  if (winenv::GetLastWriteTimeUtc(fileName, time) != winenv::kErrorSuccess) return 0;
  return time;
}

int64_t GetFileSize64(std::string_view fileName) {
  int64_t size = 0;
  // -1 marks failure, so an empty file's 0 stays distinct.
  if (winenv::GetFileSize64(fileName, size) != winenv::kErrorSuccess) return -1;
  return size;
}

std::string GetUNCName(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return {};  // only a drive letter can be redirected
  const std::optional<winenv::Drive> drive = winenv::FindDrive(path[0]);
  // A local, missing or unknown drive answers "". A network drive answers its UNC name as
  // FindDrive stores it, without the rest of path.
  if (!drive || drive->type != winenv::DriveType::kNetwork) return {};
  return drive->unc;
}

std::string CreateShortcut(std::string_view target, std::string_view arguments, std::string_view description,
                           std::string_view folder) {
  TShellLink link;
  link.Target = std::string(target);
  // The working folder is the target's folder with its backslash, or "" for a target without one.
  link.WorkingDirectory = ExtractPathWithBackslash(target);
  link.Arguments = std::string(arguments);
  link.Description = std::string(description);
  const std::string linkFile = ExcludeTrailingBackslash(folder) + "\\" +
                               (description.empty() ? FileNameWithExt(target, ".lnk") : link.Description + ".lnk");
  link.RelativePath = RelativeLinkPath(linkFile, target);
  FillTargetFacts(target, link);
  return SaveShortcut(linkFile, link);
}

std::string CreateShortcutWithIcon(std::string_view target, std::string_view name, std::string_view folder,
                                   std::string_view iconFile, int32_t iconIndex) {
  platform::base::Assert(!name.empty(), "CreateShortcutWithIcon needs a name");
  TShellLink link;
  link.Target = std::string(target);
  link.Description = std::string(name);
  // Without an icon file the index is ignored and the link keeps its default icon fields.
  if (!iconFile.empty()) {
    link.IconLocation = std::string(iconFile);
    link.IconIndex = iconIndex;
  }
  const std::string linkFile = ExcludeTrailingBackslash(folder) + "\\" + link.Description + ".lnk";
  link.RelativePath = RelativeLinkPath(linkFile, target);
  FillTargetFacts(target, link);
  return SaveShortcut(linkFile, link);
}

void DeleteFilesOlderThan(std::string_view dir, bool recurse, const TDeleteFilesCallback& callback,
                          TDateTime limit) {
  platform::base::Assert(!dir.empty(), "DeleteFilesOlderThan needs a folder");
  const std::string folder = ExcludeTrailingBackslash(dir);
  auto tell = [&callback](int kind, const std::string& path) {
    if (callback) callback(kind, path);
  };
  std::vector<winenv::FileInfo> entries;
  // A folder that cannot be listed is skipped silently, with no callback.
  if (winenv::ListFolder(folder + "\\", "*.*", entries) != winenv::kErrorSuccess) return;

  std::vector<std::string> subfolders;
  for (const winenv::FileInfo& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = folder + "\\" + entry.name;
    // A link to a folder is a file entry here, so deletion never leaves the tree it was given.
    const bool isLink = (entry.attributes & winenv::kFileAttributeReparsePoint) != 0;
    // Subfolders are gathered and handled after this folder's files, so the callback reports a
    // folder's files before its subfolders.
    if (entry.IsDirectory() && !isLink) {
      if (recurse) subfolders.push_back(path);
    } else if (entry.lastWriteUtc >= limit) {
      tell(kDeleteFileKept, path);
    } else {
      tell(winenv::DeleteFileAt(path) == winenv::kErrorSuccess ? kDeleteFileDeleted : kDeleteFileFailed, path);
    }
  }
  for (const std::string& sub : subfolders) {
    tell(kDeleteFileDescend, sub);
    // Nested levels always recurse, whatever recurse was at the top.
    DeleteFilesOlderThan(sub, true, callback, limit);
  }
  // Removal comes after all recursion and runs in reverse order, once each folder's own contents
  // have had their chance to go.
  for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
    (void)winenv::RemoveFolder(*it);  // a folder that is not empty stays
  }
}

void DeleteTree(std::string_view dir) {
  const TDateTime today = platform::base::DateOf(platform::base::GetClock().Now());
  // A limit ten thousand days past today makes every file with a present-day write time old
  // enough. With recurse false only the files directly in dir go, and its subfolders stay.
  DeleteFilesOlderThan(dir, false, nullptr, today + 10000);
}

}  // namespace common
