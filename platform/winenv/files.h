// File: platform/winenv/files.h
// Files and folders by Windows path, with Windows semantics and Windows error codes:
// exists, attributes, sizes, times, create, copy and move (never a silent replace), delete,
// folders, listings, free space, share modes (emulated with flock: "in use" answers 32).
// The machine's fault table (machine.h) can deny writes and creations, mark a file in use, fail
// a copy part-way or fail writes to a file past a byte count. Any module may call these;
// status functions answer 0 or a code.
//
//   if (uint32_t err = CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", /*failIfExists=*/true))
//     Log("copy failed: " + Win32ErrorText(err));          // 80 when the target exists
//
// The read-only attribute is the owner's write bit and is enforced here, even for root:
// writing, truncating or deleting a read-only file answers 5. Hidden, system and archive are
// kept in a "user.corvane.attributes" extended attribute where the file system has them.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"

struct stat;  // <sys/stat.h>

namespace platform::winenv {

using platform::base::TDateTime;

// File attribute bits, as GetFileAttributes answers them.
constexpr uint32_t kFileAttributeReadOnly = 0x01;
constexpr uint32_t kFileAttributeHidden = 0x02;
constexpr uint32_t kFileAttributeSystem = 0x04;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeArchive = 0x20;
// kFileAttributeDevice: neither a file nor a folder (a device, a pipe or a socket), which no
// file function opens, reads or copies (they answer 5, as for a folder where a file was meant).
constexpr uint32_t kFileAttributeDevice = 0x40;
constexpr uint32_t kFileAttributeNormal = 0x80;     // a file with no other attribute
constexpr uint32_t kFileAttributeReparsePoint = 0x400;  // a symbolic link (listings and GetFileInfo)
constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// FileExists: a file (not a folder); DirectoryExists: a folder; PathExists: either.
bool FileExists(std::string_view winPath);
bool DirectoryExists(std::string_view winPath);
bool PathExists(std::string_view winPath);

// GetFileAttributesOf: the attribute bits, or kInvalidFileAttributes when the path names
// nothing. GetAttributes answers the code as well (2, 3, 123).
uint32_t GetFileAttributesOf(std::string_view winPath);
[[nodiscard]] uint32_t GetAttributes(std::string_view winPath, uint32_t& attributes);
// SetAttributes: sets read-only, hidden, system and archive (kFileAttributeNormal clears them).
[[nodiscard]] uint32_t SetAttributes(std::string_view winPath, uint32_t attributes);

// GetFileSize64: the size of a file in bytes (5 for a folder).
[[nodiscard]] uint32_t GetFileSize64(std::string_view winPath, int64_t& size);

// The last-write time of a file or folder, as the machine's local date-time (GetLastWriteTime;
// machine_time.h) or as the UTC calendar fields the file system keeps (GetLastWriteTimeUtc), to
// the millisecond. Local times answer 13 when the machine's time zone cannot be used (as do
// SetFileTimes, GetFileInfo and ListFolder, whose entries carry local times).
[[nodiscard]] uint32_t GetLastWriteTime(std::string_view winPath, TDateTime& time);
[[nodiscard]] uint32_t GetLastWriteTimeUtc(std::string_view winPath, TDateTime& time);
// SetFileTimes / SetFileTimesUtc: sets the last-write and last-access times (to the
// millisecond, as a date-time holds them; the host keeps no creation time). Refused with 5 for a read-only file or a denywrite fault,
// 32 when in use.
[[nodiscard]] uint32_t SetFileTimes(std::string_view winPath, TDateTime localTime);
[[nodiscard]] uint32_t SetFileTimesUtc(std::string_view winPath, TDateTime utcTime);

// One entry of a folder listing.
struct FileInfo {
  std::string name;        // the name only ("." and ".." for the folder itself and its parent)
  uint32_t attributes = 0;
  int64_t size = 0;        // 0 for a folder
  TDateTime lastWrite = 0; // local
  TDateTime lastWriteUtc = 0;
  bool IsDirectory() const { return (attributes & kFileAttributeDirectory) != 0; }
};

// GetFileInfo: the entry of one path (its name as stored on disk). A symbolic link shows the
// facts of what it points to (a link to a folder is a directory) plus kFileAttributeReparsePoint,
// so that a walk can leave it alone.
[[nodiscard]] uint32_t GetFileInfo(std::string_view winPath, FileInfo& info);

// ListFolder: the entries of a folder whose names match mask ("*.*", "*.dat", "ap?.*"):
// "." and ".." first (they match "*" and "*.*"), then the others in case-insensitive name order.
// Links are marked as GetFileInfo marks them; a link to nothing is left out.
// Answers 0 (the list may be empty), 3 (no such folder) or 267 (not a folder).
[[nodiscard]] uint32_t ListFolder(std::string_view winFolder, std::string_view mask,
                                  std::vector<FileInfo>& entries);
// ListUnreachableLinks: the symbolic links of a folder that ListFolder leaves out, as they lead
// nowhere: to nothing (dangling) or round in a loop (loops), in name order. Answers as
// ListFolder.
struct UnreachableLink {
  std::string name;
  bool loops = false;
};
[[nodiscard]] uint32_t ListUnreachableLinks(std::string_view winFolder, std::vector<UnreachableLink>& links);
// FileId: what tells one file or folder from another, whatever names reach it (the volume and
// file index of GetFileInformationByHandle): one folder met through a link or a second drive
// letter has the same FileId.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

// FileIdentity: the FileId of the file or folder a path names, through links (2 when it is
// missing, 3 or 123 for a bad path).
[[nodiscard]] uint32_t FileIdentity(std::string_view winPath, FileId& out);

// MatchesMask: Windows wildcard matching, case-insensitive: "*" any run, "?" one character,
// "*.*" everything (also names with no dot); "name." matches "name".
bool MatchesMask(std::string_view name, std::string_view mask);

// CreateFolder: one level (183 when it exists, 3 when the parent is missing).
[[nodiscard]] uint32_t CreateFolder(std::string_view winPath);
// ForceFolders: the folder with every missing parent (0 when it exists already).
[[nodiscard]] uint32_t ForceFolders(std::string_view winPath);
// RemoveFolder: an empty folder (145 when not empty, 267 for a file).
[[nodiscard]] uint32_t RemoveFolder(std::string_view winPath);
// RemoveTree: a folder with everything beneath it (read-only files included; links are
// removed, never followed), then the folder itself. Answers 0, or the first failure's code.
[[nodiscard]] uint32_t RemoveTree(std::string_view winFolder);
// DeleteFileAt: a file (2 when missing, 5 for a folder or a read-only file, 32 when in use).
[[nodiscard]] uint32_t DeleteFileAt(std::string_view winPath);

// CopyProgress: told the bytes copied so far and the file's size; answering false cancels the
// copy (1235, and the target is left as it was).
using CopyProgress = std::function<bool(int64_t copied, int64_t total)>;

// Flush: whether a copy or a whole-file write puts the new file's bytes on the disk before it
// is renamed into place (kFlush, the default). kNoFlush leaves that to the caller, who writes
// many files and then flushes their file system once (FlushFileSystem); until then a crash of
// the machine may lose the new files, never the old ones already on the disk (a large new file
// starts being written out at once). kNoWriteback neither flushes nor starts writing out: for a copy that is deleted again soon (one on its way
// into an archive), whose bytes need never reach the disk; its caller flushes only what it keeps.
enum class Flush { kFlush, kNoFlush, kNoWriteback };

// Placement: where a copy writes its new file. kRenamed: under a temporary name beside the
// target, renamed into place when complete. kInPlace: the target, which must not exist
// (failIfExists holds), is created and written under its own name; a failed copy removes it.
// Only for a folder made fresh for the copy that its caller removes whole if the run is killed
// (it marks the folder as incomplete while it fills it): a killed copy leaves a part of a file
// under the target's name.
enum class Placement { kRenamed, kInPlace };

// CopyFileTo: copies a file with its last-write time and attributes, through the kernel's
// in-kernel copy where the file systems allow it. The target is written under a temporary name
// in its folder and renamed into place, so a failed copy leaves the target as it was.
// failIfExists: an existing target answers 80 (checked again at the rename: no silent
// replace). Otherwise an existing read-only target answers 5, one in use 32. Only a regular
// file is copied (a device, pipe or socket answers 5, a link is copied as the file it names),
// and no further than the size it had when opened, nor than sizeLimit when that is given (the
// size a caller's list recorded): a file that grows meanwhile is copied as it was.
[[nodiscard]] uint32_t CopyFileTo(std::string_view source, std::string_view target, bool failIfExists,
                                  Flush flush = Flush::kFlush, Placement placement = Placement::kRenamed,
                                  int64_t sizeLimit = -1);
// CopyFileWithProgress: the same, calling progress at the start, after each block and at the end.
[[nodiscard]] uint32_t CopyFileWithProgress(std::string_view source, std::string_view target,
                                            bool failIfExists, const CopyProgress& progress,
                                            Flush flush = Flush::kFlush,
                                            Placement placement = Placement::kRenamed, int64_t sizeLimit = -1);
// FlushFileSystem: puts every written byte of the file system holding a path on the disk.
[[nodiscard]] uint32_t FlushFileSystem(std::string_view winPath);
// FlushEntry: puts one file's bytes on the disk, or a folder's entries (the names created,
// renamed or deleted in it), without touching the rest of its file system.
[[nodiscard]] uint32_t FlushEntry(std::string_view winPath);

// Temporary files: a copy or write here makes its new file under a name starting ".~cv" beside
// the target, held (locked) by the writing process until it is renamed into place; callers
// that build a file beside its target name theirs the same way and hold it open while they
// write (kTempFilePrefix + name + their own ending). StaleTempFiles: the Windows paths of such
// files in a folder that no running process holds, left by a writer that was killed.
// RemoveStaleTempFiles removes them (also read-only ones) and answers the paths removed.
inline constexpr std::string_view kTempFilePrefix = ".~cv-";
// IsTempFileName: a name such a temporary file has (".~cv" + the rest), held or not.
bool IsTempFileName(std::string_view name);
std::vector<std::string> StaleTempFiles(std::string_view winFolder);
std::vector<std::string> RemoveStaleTempFiles(std::string_view winFolder);

// Move flags, as MoveFileEx's.
constexpr uint32_t kMoveReplaceExisting = 0x1;
constexpr uint32_t kMoveCopyAllowed = 0x2;
// MoveFileTo: renames a file or folder (183 when the target exists and kMoveReplaceExisting is
// not given; 17 across disks without kMoveCopyAllowed; with it a file is copied, then the
// source deleted). A folder cannot replace anything.
[[nodiscard]] uint32_t MoveFileTo(std::string_view source, std::string_view target, uint32_t flags = 0);
[[nodiscard]] uint32_t MoveFileWithProgress(std::string_view source, std::string_view target,
                                            uint32_t flags, const CopyProgress& progress);

// GetDiskFreeSpace: the bytes free to the caller, the disk's size and its free bytes, for the
// drive of a path (its configured free= figure when it has one, for all three free values; none
// on a cdrom drive).
[[nodiscard]] uint32_t GetDiskFreeSpace(std::string_view winPath, uint64_t& freeToCaller,
                                        uint64_t& totalBytes, uint64_t& totalFree);

// WhenHeld: what a replacement does when it finds its file held by another handle (a reader
// that opened it, as ReadWholeFile does, or a writer): kRefuse answers 32 at once, as a
// Windows replace does; kWait waits for the holders to let go, with back-off and for as long
// as any writer waits for a store held elsewhere (platform/base/busy_wait.h, on the clock in
// force), and answers 32 only when the file is still held then. An inuse fault answers 32 at
// once either way.
enum class WhenHeld { kRefuse, kWait };

// ReadWholeFile: the bytes of a file (2, 3, 5 for a folder or a device, pipe or socket, 32 when
// held exclusively).
[[nodiscard]] uint32_t ReadWholeFile(std::string_view winPath, std::string& bytes);
// WriteWholeFile: creates or replaces a file with bytes (temporary file + rename; the old
// contents stay on failure). 5 for a read-only file, 32 when in use (see WhenHeld).
[[nodiscard]] uint32_t WriteWholeFile(std::string_view winPath, std::string_view bytes,
                                      Flush flush = Flush::kFlush, WhenHeld whenHeld = WhenHeld::kRefuse);

// FileReplacement: a file written in pieces that creates or replaces winPath only at Commit,
// as WriteWholeFile does in one call (which is one Open, Write and Commit): Open makes the same
// checks (5 for a read-only file, 32 when in use, waiting first as whenHeld says, ...) and a
// temporary file beside the target; the writefail and crash faults count the bytes of all
// pieces; Commit renames the temporary file into place, keeping an existing file's attributes.
// Anything short of a Commit that succeeded leaves the old file as it was and removes the
// temporary file.
//
//   FileReplacement out;
//   if (out.Open("C:\\Orl\\ap.exe") == 0 && out.Write(piece, n) == 0 && out.Commit(Flush::kNoFlush) == 0) ...
class FileReplacement {
public:
  FileReplacement();
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  [[nodiscard]] uint32_t Open(std::string_view winPath, WhenHeld whenHeld = WhenHeld::kRefuse);
  [[nodiscard]] uint32_t Write(const void* data, size_t size);
  // FlushWritten: what was written so far reaches the disk now, so that a
  // Commit(Flush::kNoFlush) after a last small piece renames at once.
  [[nodiscard]] uint32_t FlushWritten();
  // SetLastWriteTimeUtc, SetReadOnly: what the new file takes at Commit, before its rename
  // (otherwise it keeps the time of its writing and an existing file's attributes).
  void SetLastWriteTimeUtc(TDateTime utc);
  void SetReadOnly();
  [[nodiscard]] uint32_t Commit(Flush flush = Flush::kFlush);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// NewFile: a new file that takes a name only whole, and only a name no file has. Open makes
// its temporary file beside winPath (kTempFilePrefix, held by this writer) with the checks of
// a creation there (5 under a denywrite or denycreate fault) and winPath's writefail, closefail
// and crash faults; Place puts the bytes on the disk (kFlush) and renames the file to a name
// in the same folder, never over a file: a name taken answers 80 and the file stays to be
// placed under another. A NewFile ended unplaced removes its temporary file; a killed
// writer's is left unheld, for RemoveStaleTempFiles.
//
//   NewFile out;
//   if (out.Open("C:\\Orl\\print\\Checks.pdf") == 0 && out.Write(bytes.data(), bytes.size()) == 0) {
//     uint32_t e = out.Place("C:\\Orl\\print\\Checks.pdf");
//     if (e == 80) e = out.Place("C:\\Orl\\print\\Checks-2.pdf");
//   }
class NewFile {
public:
  NewFile();
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  [[nodiscard]] uint32_t Open(std::string_view winPath);
  [[nodiscard]] uint32_t Write(const void* data, size_t size);
  // Place: 0 (the file is then done with), 80 when the name is taken, 87 for a name in
  // another folder, or the code of the flush, the close (closefail) or the rename.
  [[nodiscard]] uint32_t Place(std::string_view winPath);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Open files with Windows access and share modes.
constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kShareRead = 0x1;
constexpr uint32_t kShareWrite = 0x2;
constexpr uint32_t kShareDelete = 0x4;
enum class Disposition {
  kCreateNew = 1,         // 80 when it exists
  kCreateAlways = 2,      // create or truncate
  kOpenExisting = 3,      // 2 when missing
  kOpenAlways = 4,        // open or create
  kTruncateExisting = 5,  // 2 when missing
};

// WinFile: an open file. Share modes are emulated with flock: a handle that lets others read
// and write takes a shared lock, as does a reader that lets others read; any other handle takes
// an exclusive lock. A lock that cannot be had answers 32 at open, as does a delete, move or
// replace of a file any handle holds. Only a regular file (or a new one) is opened: a device,
// pipe or socket answers 5, without waiting for a pipe's other end.
class WinFile {
public:
  WinFile() = default;
  ~WinFile();
  WinFile(WinFile&& other) noexcept;
  WinFile& operator=(WinFile&& other) noexcept;
  WinFile(const WinFile&) = delete;
  WinFile& operator=(const WinFile&) = delete;

  [[nodiscard]] uint32_t Open(std::string_view winPath, uint32_t access, uint32_t shareMode,
                              Disposition disposition);
  bool IsOpen() const { return fd_ >= 0; }
  // Close: closes the file; 0, or the code of a close that failed (what was written may not
  // have reached the disk). Under a closefail fault the fault's code.
  uint32_t Close();
  // Read: up to size bytes at the position (done < size only at the end of the file).
  [[nodiscard]] uint32_t Read(void* buffer, size_t size, size_t& done);
  // Write: all of buffer, or a code. Under a writefail fault for the file, the bytes up to its
  // limit are written and the fault's code answered.
  [[nodiscard]] uint32_t Write(const void* buffer, size_t size);
  [[nodiscard]] uint32_t Seek(int64_t offset);  // from the start
  [[nodiscard]] uint32_t SeekToEnd(int64_t& offset);  // offset: the end, where it now is
  [[nodiscard]] uint32_t Size(int64_t& size) const;
  [[nodiscard]] uint32_t HostMode(uint32_t& mode) const;  // the host file's st_mode
  [[nodiscard]] uint32_t Truncate();            // at the position
  // Flush: what was written through the handle reaches the disk (FlushFileBuffers).
  [[nodiscard]] uint32_t Flush();
  // StillAtItsPath: the path it was opened by still names this file (it was not deleted,
  // renamed away or replaced since); length, when given, receives the file's length. One look
  // at the path (the handle's own identity is read once).
  bool StillAtItsPath(int64_t* length = nullptr) const;
  const std::string& HostPath() const { return hostPath_; }
  // KeepOpenInStartedPrograms: the programs this process starts from now on inherit the open
  // file and its lock, which then lasts until the last holder has ended (a run handing its
  // folder over to the program it starts). 0, or 6 when the file is not open.
  [[nodiscard]] uint32_t KeepOpenInStartedPrograms();
  // AdoptInherited: takes over the handle of winPath that the program which started this one
  // passed on (KeepOpenInStartedPrograms), with its lock; it is not passed on again. 0, 2 when
  // the file is missing, or 6 when this process inherited no handle of it.
  [[nodiscard]] uint32_t AdoptInherited(std::string_view winPath);

private:
  int fd_ = -1;
  std::string hostPath_;
  std::string winPath_;
  bool canWrite_ = false;
  bool plainFile_ = false;  // a regular file: a short read is its end
  std::optional<std::pair<int64_t, uint32_t>> writeLimit_;  // a writefail fault: bytes, code
  int64_t written_ = 0;                                      // bytes written through this handle
  std::optional<int64_t> crashAt_;                           // a crash fault: bytes
  std::optional<uint32_t> closeFault_;                       // a closefail fault: the code Close answers
  mutable std::optional<std::pair<uint64_t, uint64_t>> identity_;  // the open file's device and inode
};

// FileInUse: true when another handle holds the file so that it cannot be opened exclusively
// (or an inuse fault names it).
bool FileInUse(std::string_view winPath);
// FileHolder: who holds a file another handle holds, as the system shows its locks: the
// program and its process, and whether it reads or writes it ("norlmain, process 4242, which
// is reading it"; "process 4242, which is writing it" when the program is not known); "" when
// no holder is found (none, or only an inuse fault).
std::string FileHolder(std::string_view winPath);
// FileErrorText: Win32ErrorText of a file operation's code, naming the holder FileHolder finds
// for 32 ("The file is in use by norlmain, process 4242, which is reading it."), for messages
// that name the file already.
std::string FileErrorText(uint32_t err, std::string_view winPath);
// FirstFileInUse: the first file below a folder, in listing order and at any depth, that
// FileInUse finds in use (links are not followed); the folder itself when it cannot be listed;
// "" when none is.
std::string FirstFileInUse(std::string_view winFolder);

// WriteDeniedByFault: true when a denywrite fault names the path or a folder above it
// (record files and tables honour it as the file functions do).
bool WriteDeniedByFault(std::string_view winPath);

// ---- for winenv's own modules (machine.ini, registry hives): host paths ----
// HostReadFile: the bytes of a regular file (5 for anything else, never waiting on a pipe).
[[nodiscard]] uint32_t HostReadFile(const std::string& hostPath, std::string& bytes);
// HostWriteFileAtomic: writes a temporary file in the same folder and renames it over hostPath.
// A writer's temporary file is ".~cv-<name>.tmp" beside its target, locked while it writes.
[[nodiscard]] uint32_t HostWriteFileAtomic(const std::string& hostPath, std::string_view bytes,
                                           Flush flush = Flush::kFlush);
// RemoveStaleWriterTemp: removes the temporary file a killed writer of hostPath left (one no
// live writer holds); opening a file, writing it and reading a registry hive call it.
void RemoveStaleWriterTemp(const std::string& hostPath);

// HostFileVersion: which file a host path named when it was last read, so that a reader can
// keep what it parsed until the file changes (a save renames a new file over it; an edit in
// place changes its size or last-write time). It keeps the file it read open, so that the
// file's inode number cannot pass to a newer file meanwhile. Not copyable; not thread-safe.
class HostFileVersion {
public:
  HostFileVersion() = default;
  ~HostFileVersion();
  HostFileVersion(const HostFileVersion&) = delete;
  HostFileVersion& operator=(const HostFileVersion&) = delete;

  // Read: the file's bytes, remembering the file read: 0, 2 for a missing file (remembered as
  // missing, bytes empty) or the code of the failure (nothing remembered).
  [[nodiscard]] uint32_t Read(const std::string& hostPath, std::string& bytes);
  // Unchanged: true when hostPath still names the file Read last read (or is still missing).
  bool Unchanged(const std::string& hostPath) const;
  // Remember: takes the file hostPath names now as the one read (after writing it oneself, or
  // before reading it another way); a missing file is remembered as missing.
  void Remember(const std::string& hostPath);

private:
  struct Stamp {
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const struct ::stat& st);
  void Forget();

  std::string path_;
  bool known_ = false;
  int fd_ = -1;  // the file read, or -1 when it was missing
  Stamp stamp_;
};

// The crash fault (machine.ini [Faults] "crash = C:\Orl\ap.exe | 4096"): the process kills
// itself with SIGKILL once that many bytes were written to the file, through one open handle
// (WinFile), one copy onto it or one WriteWholeFile; what was written stays where it was
// written, as after a power cut (a replacement not yet renamed into place leaves nothing). For
// tests of what survives.
inline constexpr std::string_view kFaultCrash = "crash";
// A crash fault whose argument is "placed" ("crash = C:\Orl\ap.exe | placed") kills the process
// right after the file or folder was renamed, moved or copied into place under that name. A
// crash fault's subject may be a mask ("C:\Orl\tmp\T*\S*.x") for a file whose name a run
// makes up.
inline constexpr std::string_view kCrashPlaced = "placed";
// A crash fault whose argument is "deleted" kills the process right after DeleteFileAt
// removed the file.
inline constexpr std::string_view kCrashDeleted = "deleted";

// RestrictToOwner: makes a file or folder reachable by its owner alone (a file readable and
// writable, a folder also searchable), for files that hold what others must not read.
// Answers 0, 2 or 3 when it is missing, or the code of the failure.
[[nodiscard]] uint32_t RestrictToOwner(std::string_view winPath);

}  // namespace platform::winenv
