// File: platform/winenv/paths.h
// Windows paths to host paths and back, through the machine's drive table; the drives'
// types, labels and UNC names. Only winenv code deals in host paths; everyone else passes
// Windows paths ("C:\Data\ap.dat", "\\server\share\kit").
//
//   std::string host;
//   if (ResolvePath("c:\\DATA\\\\ap.dat", host) == kErrorSuccess) ...   // ".../c/Data/AP.DAT"
//   std::string win;
//   HostToWinPath(host, win);                                            // "C:\Data\AP.DAT"
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winenv/machine.h"

struct stat;  // <sys/stat.h>

namespace platform::winenv {

// NormalizeWinPath: the absolute Windows form of a path: "/" taken as "\", separators
// collapsed, "." dropped, ".." stopping at the root, the drive letter upper case; a relative
// path is taken from the current folder. No disk access. Answers 0, 123 (a NUL, a device name
// such as CON or NUL, or a character Windows refuses) or 3 (no drive or share).
// Results: "C:\" for a root, "C:\Data\ap.dat", "\\server\share\kit".
[[nodiscard]] uint32_t NormalizeWinPath(std::string_view winPath, std::string& normalized);

// ResolvePath: the host path of a Windows path. Each component matches its host entry
// exactly, else the one entry equal to it case-insensitively (the first in name order when
// several are). Every folder on the way must exist; the last component may be missing (its
// host name is then the component as given, for creating). Answers 0, 3 (an unmapped drive or
// share, a missing folder on the way, a file used as a folder), 21 (drive not ready) or 123.
[[nodiscard]] uint32_t ResolvePath(std::string_view winPath, std::string& hostPath);

// ResolvePathWithStatus: ResolvePath, also answering what the host's stat of the host path
// says when the lookup found out on the way (kExists with st filled, kMissing), so that a
// caller need not ask again; kUnknown otherwise (kExistsLink: kExists for a symbolic link, st
// filled with what it points to). normalized, when given, receives the path's NormalizeWinPath
// form from the same reading of it.
enum class HostStatus { kUnknown, kExists, kExistsLink, kMissing };
[[nodiscard]] uint32_t ResolvePathWithStatus(std::string_view winPath, std::string& hostPath, struct ::stat& st,
                                             HostStatus& status, std::string* normalized = nullptr);

// FolderIndex: while one lives, ResolvePath on its thread looks a name that is not spelt as
// stored up in memory instead of reading its whole folder for it, so that a run creating many
// entries in one folder (the tree copier) stays linear. A folder is read at its first such
// look; what winenv's own functions create in it is added, and the folder's status (its
// modification and change time, its identity) at the next look is taken as that creation's;
// a folder whose status has changed otherwise is read again at the next look; a listed name
// counts only while it is present. An entry another process makes in the folder between a
// look and the first look after winenv's next creation there is not seen: the index serves a
// run filling a folder of its own.
class FolderIndex {
public:
  FolderIndex();
  ~FolderIndex();
  FolderIndex(const FolderIndex&) = delete;
  FolderIndex& operator=(const FolderIndex&) = delete;

  // For winenv's path functions: the host names in hostFolder equal to component
  // case-insensitively; Added: an entry winenv has just made.
  // folderStat: the folder's stat when the caller has just taken it (else it is taken here).
  std::vector<std::string> Matches(const std::string& hostFolder, const std::string& component,
                                   const struct ::stat* folderStat = nullptr);
  void Added(const std::string& hostPath);

private:
  struct Folders;
  std::unique_ptr<Folders> folders_;
  FolderIndex* outer_;
};

// NoteNewEntry: tells the FolderIndex in force on this thread (if any) of an entry winenv's
// functions have just created or renamed into place.
void NoteNewEntry(const std::string& hostPath);

// PathErrorText: the text of a ResolvePath failure, for a person: a drive or share the
// machine does not map says so ("drive Q: is not mapped on this machine (machine.ini
// [Drives])"); any other code gives Win32ErrorText.
std::string PathErrorText(std::string_view winPath, uint32_t code);
// UnmappedDriveText: "drive Q: is not mapped on this machine (machine.ini [Drives])" when the
// path lies on a drive or share the machine does not map; "" otherwise.
std::string UnmappedDriveText(std::string_view winPath);

// HostToWinPath: the Windows path of a host path lying in a mapped drive's folder (the
// deepest drive folder containing it, then the lowest letter). False when none holds it.
bool HostToWinPath(std::string_view hostPath, std::string& winPath);

// CurrentFolder / SetCurrentFolder: the process's current Windows folder, that relative
// paths start from ("C:\" until set). SetCurrentFolder answers 0, 3 or 267 (not a folder).
// The folder is kept in the environment variable kCurrentFolderVariable (UTF-8), so that
// every shared library of the process sees the same one and a started program begins in
// its working folder (or, given none, in this one).
inline constexpr const char* kCurrentFolderVariable = "CORVANE_CURRENT_FOLDER";
std::string CurrentFolder();
[[nodiscard]] uint32_t SetCurrentFolder(std::string_view winPath);

// The drive type numbers of GetDriveType.
constexpr uint32_t kDriveUnknown = 0;
constexpr uint32_t kDriveNoRootDir = 1;
constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kDriveRemote = 4;
constexpr uint32_t kDriveCdrom = 5;
constexpr uint32_t kDriveRamdisk = 6;

// GetDriveTypeOf: the GetDriveType number of a root ("C:\", "C:", "c", "\\server\share\"):
// kDriveNoRootDir for a letter or share that is not mapped. A not-ready drive keeps its
// configured type.
uint32_t GetDriveTypeOf(std::string_view root);

// LogicalDrives: the GetLogicalDrives bit mask (bit 0 = A:).
uint32_t LogicalDrives();

// DriveReady: true when the drive of a path is mapped and not marked notready.
bool DriveReady(std::string_view winPath);

// VolumeLabel: the label of the drive of a path ("" when it has none or is not mapped).
std::string VolumeLabel(std::string_view winPath);

// GetVolumeInformation: the label and serial number of the drive of a root ("C:\", "c"):
// 0, 3 (not mapped) or 21 (not ready). The serial number is stable for the drive's folder.
[[nodiscard]] uint32_t GetVolumeInformation(std::string_view root, std::string& label, uint32_t& serial);

// ExpandUncFileName: a path on a network drive in its UNC form ("F:\kit" ->
// "\\server\share\kit"); any other path normalised but otherwise unchanged. Answers 0 or the
// code of NormalizeWinPath.
[[nodiscard]] uint32_t ExpandUncFileName(std::string_view winPath, std::string& result);

// DriveOfPath: the drive a Windows path lies on (through its letter or its UNC share).
// GetShortPathName: the short (8.3) form of an existing path. The machine's file system keeps
// no short names, so the path itself is answered; 2 or 3 when it does not exist.
[[nodiscard]] uint32_t GetShortPathName(std::string_view winPath, std::string& shortPath);

std::optional<Drive> DriveOfPath(std::string_view winPath);

// LeadsOutOfMachine: the path, followed through the links on its way (as far as it exists),
// ends outside every drive folder of the machine: a folder inside the machine that is a link to
// a host folder elsewhere. False for a path that cannot be read or is not on a mapped drive
// (their own checks refuse those).
bool LeadsOutOfMachine(std::string_view winPath);

// IsReservedDeviceName: true for CON, PRN, AUX, NUL, COM1-9, LPT1-9 and CONIN$/CONOUT$,
// with or without an extension ("nul.txt"), any case.
bool IsReservedDeviceName(std::string_view component);

// ListedNameProblem: why a name a folder listing gives (its host name in Windows-1252) cannot
// be opened through a Windows path: "" when it can; else "it ends with a dot", "it ends with a
// blank", "it holds \":\"" (any character Windows refuses, a backslash too; a character with no
// Windows-1252 form is listed as "?"), "it holds a line feed (LF)", "it holds a carriage
// return (CR)", "it holds the control character 0x01", "it names the device CON". A path
// built of such a name reaches another file, or none.
std::string ListedNameProblem(std::string_view name);

}  // namespace platform::winenv
