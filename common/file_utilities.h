// File: common/file_utilities.h
// File routines on Windows paths of the machine (platform/winenv): unique file names in one or
// two folders, file times and date-times, a file's time and 64-bit size, the network
// connection behind a mapped drive, shell shortcuts (real .lnk files), and deletion of files
// older than a date, folder by folder. Any caller may use them; the setup wizard names its
// temporary files, keeps file dates, places shortcuts and cleans old files with them.
//
//   MakeUniqueFileName("C:\\temp", "", "", ".log");             // "C:\temp\T.log"
//   CreateShortcut("C:\\prog\\tool.exe", "", "", "C:\\links\\");  // "C:\links\tool.lnk"
//   DeleteFilesOlderThan("C:\\logs", true, nullptr, EncodeDate(2026, 1, 1));
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace common {

// TFileTime: a file time, 100-nanosecond intervals since 1 January 1601.
using TFileTime = uint64_t;

// What DeleteFilesOlderThan tells its callback.
constexpr int kDeleteFileDeleted = 1;   // the file was deleted
constexpr int kDeleteFileKept = 2;      // the file is not older than the limit
constexpr int kDeleteFileDescend = 3;   // about to descend into this folder
constexpr int kDeleteFileFailed = 4;    // deleting the file failed
using TDeleteFilesCallback = std::function<void(int kind, const std::string& path)>;

// FileExistsInEither: dir1 + name is a file, or dir2 is not empty and dir2 + name is one
// (joined without adding a backslash).
bool FileExistsInEither(std::string_view dir1, std::string_view dir2, std::string_view name);
// MakeUniqueFileName: dir1 + "\" + a name in neither folder: prefix "." ext, else prefix "-" N
// "." ext with N of 2, then 4, then 8 random digits (the generators of random_numbers.h and the
// mouse term). An empty prefix is "T", an empty ext "tmp" (one leading "." dropped). Nothing is
// created. An empty dir1 is an assertion failure.
std::string MakeUniqueFileName(std::string_view dir1, std::string_view dir2, std::string_view prefix,
                               std::string_view ext);

// FileTimeToDateTime / DateTimeToFileTime: the same calendar fields, no time-zone conversion
// (to the millisecond). A date-time before 1601 gives the file time 0.
platform::base::TDateTime FileTimeToDateTime(TFileTime fileTime);
TFileTime DateTimeToFileTime(platform::base::TDateTime dateTime);

// SetFileDateTime: sets the file's times to dateTime, taken as UTC fields (the host keeps no
// creation time). A file that cannot be opened for writing without sharing raises EFOpenError
// "Can't open "<name>", File not found" (", Path not found", ", Access denied", ", code N").
void SetFileDateTime(const std::string& fileName, platform::base::TDateTime dateTime);
// GetFileDateTime: the file's last-write time (UTC fields) as a date-time; 0 when missing.
platform::base::TDateTime GetFileDateTime(std::string_view fileName);
// GetFileSize64: the file's size in bytes; -1 when there is no such file.
int64_t GetFileSize64(std::string_view fileName);
// GetUNCName: "\\server\share" of the network drive path lies on; "" for any other path.
std::string GetUNCName(std::string_view path);

// CreateShortcut: writes folder "\" description ".lnk" (or, with no description, the target's
// file name with the extension ".lnk") pointing to target, with the target's folder as working
// folder and the arguments when not empty; answers the link file's name. A failed save raises
// EFCreateError with the reason.
std::string CreateShortcut(std::string_view target, std::string_view arguments, std::string_view description,
                           std::string_view folder);
// CreateShortcutWithIcon: writes folder "\" name ".lnk" pointing to target (a path or a web
// address), described by name, with the icon when iconFile is not empty; answers the link
// file's name. An empty name is an assertion failure; a failed save raises EFCreateError.
std::string CreateShortcutWithIcon(std::string_view target, std::string_view name, std::string_view folder,
                                   std::string_view iconFile, int32_t iconIndex);

// DeleteFilesOlderThan: deletes each file directly in dir whose last-write time (UTC) is
// before limit, and with recurse the same in every subfolder, then removes the subfolders
// left empty; dir itself stays. A symbolic link is treated as a file entry and never
// descended into. callback may be empty.
void DeleteFilesOlderThan(std::string_view dir, bool recurse, const TDeleteFilesCallback& callback,
                          platform::base::TDateTime limit);
// DeleteTree: deletes every file directly in dir (no subfolders, dir stays).
void DeleteTree(std::string_view dir);

}  // namespace common
