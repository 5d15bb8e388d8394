// File: platform/winenv/files.cpp
#include "platform/winenv/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/busy_wait.h"
#include "platform/base/text.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_time.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::AnsiToUtf8;
using platform::base::CompareText;
using platform::base::Utf8ToAnsi;

namespace {

constexpr const char* kAttributesXattr = "user.corvane.attributes";
constexpr uint32_t kStoredBits = kFileAttributeHidden | kFileAttributeSystem | kFileAttributeArchive;
constexpr size_t kCopyBlock = 64 * 1024;
// The in-kernel copy moves this much per call (less when someone watches the progress).
constexpr size_t kKernelCopyBlock = 16 * 1024 * 1024;

// Fd: closes its descriptor on scope exit.
class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() { int f = fd_; fd_ = -1; return f; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

private:
  int fd_;
};

// UnlinkGuard: removes a temporary file unless dismissed.
class UnlinkGuard {
public:
  explicit UnlinkGuard(std::string path) : path_(std::move(path)) {}
  ~UnlinkGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  UnlinkGuard(const UnlinkGuard&) = delete;
  UnlinkGuard& operator=(const UnlinkGuard&) = delete;
  void Dismiss() { path_.clear(); }

private:
  std::string path_;
};

// A Windows path checked, normalised and resolved, with its host entry's state. The machine
// is read once for as long as a Target lives (the operation it serves).
struct Target {
  MachineSnapshot machine;
  std::string win;   // normalised Windows path
  std::string host;
  bool exists = false;
  std::optional<bool> link;  // the host entry is a symbolic link, when the look-up found out
  struct stat st {};
  bool IsDir() const { return exists && S_ISDIR(st.st_mode); }
  bool IsReadOnly() const { return exists && !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }
};

// The existing file FileExists found last on this thread, as it found it: an open of an
// existing file for reading that follows at once on the same machine takes it instead of
// looking the path up again (the open itself then finds the file gone, if it went). Any other
// look-up forgets it.
struct FoundFile {
  uint64_t machine = 0;
  std::string asGiven;
  std::string win;
  std::string host;
  struct stat st {};
};
thread_local std::optional<FoundFile> t_found;

uint32_t Locate(std::string_view winPath, Target& t, bool takeFound = false) {
  std::optional<FoundFile> found = std::move(t_found);
  t_found.reset();
  if (takeFound && found && found->asGiven == winPath && found->machine == MachineVersion()) {
    t.win = std::move(found->win);
    t.host = std::move(found->host);
    t.st = found->st;
    t.exists = true;
    return kErrorSuccess;
  }
  HostStatus status = HostStatus::kUnknown;
  if (uint32_t err = ResolvePathWithStatus(winPath, t.host, t.st, status, &t.win)) return err;
  t.exists = status == HostStatus::kUnknown ? ::stat(t.host.c_str(), &t.st) == 0 : status != HostStatus::kMissing;
  if (status == HostStatus::kExists || status == HostStatus::kExistsLink) t.link = status == HostStatus::kExistsLink;
  return kErrorSuccess;
}

std::string ParentWin(const std::string& win) {
  size_t slash = win.find_last_of('\\');
  if (slash == std::string::npos) return {};
  if (slash == 2 && win[1] == ':') return win.substr(0, 3);  // "C:\"
  if (win.rfind("\\\\", 0) == 0 && std::count(win.begin(), win.end(), '\\') <= 3) return {};
  return win.substr(0, slash);
}

std::string ParentHost(const std::string& host) {
  size_t slash = host.find_last_of('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// OnPressedDisc: the path lies on a cdrom drive: its disc takes no writes, as a pressed one.
bool OnPressedDisc(const std::string& win) {
  if (win.size() < 2 || win[1] != ':') return false;
  const std::optional<Drive> drive = FindDrive(win[0]);
  return drive && drive->type == DriveType::kCdrom;
}

// Faults of the machine's table for a path (see machine.h); a cdrom drive refuses writing and
// creating everywhere on it.
bool FaultDenyWrite(const std::string& win) {
  if (OnPressedDisc(win)) return true;
  if (!HasMachineFault(kFaultDenyWrite)) return false;
  for (std::string p = win; !p.empty(); p = ParentWin(p)) {
    if (MachineFault(kFaultDenyWrite, p)) return true;
    if (p.size() <= 3 && p.size() >= 2 && p[1] == ':') break;
  }
  return false;
}

bool FaultDenyCreate(const std::string& win) {
  if (OnPressedDisc(win)) return true;
  if (MachineFault(kFaultDenyCreate, win)) return true;
  std::string parent = ParentWin(win);
  return !parent.empty() && MachineFault(kFaultDenyCreate, parent).has_value();
}

bool FaultInUse(const std::string& win) { return MachineFault(kFaultInUse, win).has_value(); }

// FaultLimit: the byte count and code of a copyfail or writefail fault ("4096" or "4096:29").
std::optional<std::pair<int64_t, uint32_t>> FaultLimit(std::string_view kind, const std::string& win) {
  std::optional<std::string> arg = MachineFault(kind, win);
  if (!arg) return std::nullopt;
  std::vector<std::string> parts = platform::base::Split(*arg, ':');
  int64_t bytes = 0, code = kErrorDiskFull;
  if (parts.empty() || !platform::base::TryStrToInt(parts[0], bytes) || bytes < 0) bytes = 0;
  if (parts.size() > 1 && !platform::base::TryStrToInt(parts[1], code)) code = kErrorDiskFull;
  return std::make_pair(bytes, static_cast<uint32_t>(code));
}

// HeldByOther: true when some open handle holds a lock on the host file (so an exclusive
// lock cannot be had). A symbolic link is an entry of its own: a lock on the file it points
// to does not hold it.
bool HeldByOther(const std::string& host) {
  Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (fd.Get() < 0) return false;
  // The lock, had, goes with the descriptor.
  return ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

uint32_t StoredAttributes(const std::string& host, bool& present) {
  char buf[32] = {};
  ssize_t n = ::getxattr(host.c_str(), kAttributesXattr, buf, sizeof buf - 1);
  present = n > 0;
  if (n <= 0) return 0;
  int64_t v = 0;
  if (!platform::base::TryStrToInt(std::string_view(buf, static_cast<size_t>(n)), v)) return 0;
  return static_cast<uint32_t>(v) & kStoredBits;
}

void StoreAttributes(const std::string& host, uint32_t bits) {
  std::string text = std::to_string(bits & kStoredBits);
  if (::setxattr(host.c_str(), kAttributesXattr, text.data(), text.size(), 0) != 0 &&
      (bits & (kFileAttributeHidden | kFileAttributeSystem)) != 0) {
    LogOsError(errno, "setxattr", host);  // hidden/system are lost on this file system
  }
}

uint32_t AttributesOf(const std::string& host, const struct stat& st) {
  bool present = false;
  uint32_t a = StoredAttributes(host, present);
  if (S_ISDIR(st.st_mode)) {
    a = (a & ~kFileAttributeArchive) | kFileAttributeDirectory;
  } else {
    if (!present) a = kFileAttributeArchive;
    if ((st.st_mode & S_IWUSR) == 0) a |= kFileAttributeReadOnly;
    if (a == 0) a = kFileAttributeNormal;
  }
  return a;
}

std::atomic<unsigned> g_tempCounter{0};

// A writer's temporary file lies beside its target as ".~cv-<name>.tmp", locked (flock) by
// the writer from before it has a name until after it is renamed over the target. So a
// temporary file that nobody holds locked is what a killed writer left behind, and the next
// open of the target removes it (RemoveStaleWriterTemp).
std::string TempNameOf(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  return ParentHost(hostPath) + "/.~cv-" + hostPath.substr(slash + 1) + ".tmp";
}

// OwnTempName: a temporary name beside hostPath of this process's own.
std::string OwnTempName(const std::string& hostPath) {
  return ParentHost(hostPath) + "/.~cv" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++) + ".tmp";
}

// LinkTemp: gives the unnamed file fd the name path; false (errno set) when it cannot (EEXIST
// when the name is taken). The descriptor is linked directly where the kernel lets its opener
// do so (Linux 6.10, or CAP_DAC_READ_SEARCH), else through /proc; a refusal of the direct form
// is remembered.
bool LinkTemp(int fd, const std::string& path) {
  static std::atomic<bool> direct{true};
  if (direct.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  direct.store(false, std::memory_order_relaxed);
  return true;
}

// NameTemp: gives the unnamed file fd, locked by this writer, a temporary name beside hostPath:
// the target's own, or when a live writer holds that one, a name of this process's own; false
// (errno set) when it cannot be named.
bool NameTemp(int fd, const std::string& hostPath, std::string& tempPath) {
  const std::string named = TempNameOf(hostPath);
  tempPath = named;
  if (LinkTemp(fd, named)) return true;
  // The name is taken: a killed writer's temporary file goes (a live writer's stays).
  if (errno == EEXIST) RemoveStaleWriterTemp(hostPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (LinkTemp(fd, tempPath)) return true;
    if (errno != EEXIST && errno != ENAMETOOLONG) return false;  // e.g. no /proc
    // A live writer holds the target's name (or it is too long): a name of this process's own.
    tempPath = errno == EEXIST && attempt == 0
                   ? named.substr(0, named.size() - 4) + "." + std::to_string(::getpid()) + ".tmp"
                   : OwnTempName(hostPath);
  }
  return false;
}

// CanNameUnnamedFiles: whether an unnamed file can be given a name here (through /proc).
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// OpenUnnamed: a new unnamed file in folder, open for writing (-1, errno set, where the file
// system has none).
int OpenUnnamed(const std::string& folder) { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }

// CreateTempBeside: a new empty file in the folder of hostPath, opened for writing and locked
// by this writer. The file is made unnamed (O_TMPFILE), locked, then named (NameTemp). Where
// the file system has no unnamed files it is created under a name of this process's own and
// locked at once. The caller keeps fd open until the file is renamed or removed.
uint32_t CreateTempBeside(const std::string& hostPath, std::string& tempPath, Fd& fd) {
  fd.Reset(OpenUnnamed(ParentHost(hostPath)));
  if (fd.Get() >= 0) {
    (void)::flock(fd.Get(), LOCK_EX);
    if (NameTemp(fd.Get(), hostPath, tempPath)) return kErrorSuccess;  // else named files below
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return ErrnoToWinError(errno);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = OwnTempName(hostPath);
    fd.Reset(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() >= 0) {
      (void)::flock(fd.Get(), LOCK_EX);
      return kErrorSuccess;
    }
    if (errno != EEXIST) return ErrnoToWinError(errno);
  }
  return kErrorFileExists;
}

uint32_t WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToWinError(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

// WriteFileAtomic: HostWriteFileAtomic under a crash fault's count (defined beside it).
uint32_t WriteFileAtomic(const std::string& hostPath, std::string_view bytes, Flush flush,
                         std::optional<int64_t> crashAt);

// CrashArgument: the argument of the crash fault on a path, trimmed: one naming it, else the
// first whose subject is a mask ("*", "?") the path matches (a file whose name a run makes up).
std::optional<std::string> CrashArgument(const std::string& win) {
  if (!HasMachineFault(kFaultCrash)) return std::nullopt;
  if (std::optional<std::string> arg = MachineFault(kFaultCrash, win)) return platform::base::Trim(*arg);
  for (const auto& [subject, argument] : MachineFaults(kFaultCrash)) {
    if (subject.find_first_of("*?") != std::string::npos && MatchesMask(win, subject)) {
      return platform::base::Trim(argument);
    }
  }
  return std::nullopt;
}

// CrashLimit: the byte count of a crash fault on the file, or nullopt (also for a crash at
// the file's placement or deletion).
std::optional<int64_t> CrashLimit(const std::string& win) {
  std::optional<std::string> arg = CrashArgument(win);
  if (!arg || platform::base::SameText(*arg, kCrashPlaced) || platform::base::SameText(*arg, kCrashDeleted)) {
    return std::nullopt;
  }
  int64_t bytes = 0;
  if (!platform::base::TryStrToInt(*arg, bytes) || bytes < 0) bytes = 0;
  return bytes;
}

// CrashNow: the crash fault's end: what fd holds reaches the disk, then the process dies as
// if the power had gone.
[[noreturn]] void CrashNow(int fd) {
  ::fsync(fd);
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);  // not reached: SIGKILL cannot be caught
}

// CrashIfAt: the crash fault's end for a crash at a step of win's (moment: kCrashPlaced once
// win, a file or folder, was renamed or moved into place; kCrashDeleted once it was deleted).
void CrashIfAt(std::string_view moment, const std::string& win, const std::string& host) {
  std::optional<std::string> arg = CrashArgument(win);
  if (!arg || !platform::base::SameText(*arg, moment)) return;
  Fd parent(::open(ParentHost(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  CrashNow(parent.Get());
}

// WriteCrashing: writes size bytes to fd, of which written were written before; under a crash
// fault whose count this write reaches, writes up to the count and kills the process.
uint32_t WriteCrashing(int fd, const char* data, size_t size, std::optional<int64_t> crashAt, int64_t written) {
  if (crashAt && written + static_cast<int64_t>(size) >= *crashAt) {
    const size_t part = static_cast<size_t>(std::max<int64_t>(0, *crashAt - written));
    (void)WriteAll(fd, data, part);
    CrashNow(fd);
  }
  return WriteAll(fd, data, size);
}

// ReadToEnd: the bytes from the position of fd to its end (bytes unchanged on failure). A file
// longer than one read is given its whole length at once, so a big one is not copied again at
// each doubling of the string.
uint32_t ReadToEnd(int fd, std::string& bytes) {
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToWinError(errno);  // EISDIR: a folder read as a file answers 5
    }
    if (n == 0) break;
    if (out.empty() && static_cast<size_t>(n) == sizeof buf) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_size > n) out.reserve(static_cast<size_t>(st.st_size));
    }
    out.append(buf, static_cast<size_t>(n));
  }
  bytes = std::move(out);
  return kErrorSuccess;
}

// RenameNoReplace: renames from over nothing: EEXIST when to exists (renameat2, or a hard link
// where the file system has no renameat2 flags).
int RenameNoReplace(const std::string& from, const std::string& to, bool isDir) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (isDir) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

bool SameDisk(const std::string& winA, const std::string& winB) {
  std::optional<Drive> a = DriveOfPath(winA);
  std::optional<Drive> b = DriveOfPath(winB);
  return a && b && a->hostFolder == b->hostFolder;
}

// A new file of this many bytes or more starts being written out as soon as it is complete
// under kNoFlush; smaller ones are left to the caller's one flush, which writes them together.
constexpr int64_t kEarlyWritebackBytes = 1 << 20;

// FlushOrStart: puts a new file of size bytes on the disk (kFlush), or under kNoFlush starts
// writing a large one out without waiting, so that the caller's one flush at the end finds
// most of its bytes done (starting each small file on its own costs more than it saves).
uint32_t FlushOrStart(int fd, Flush flush, const std::string& path, int64_t size) {
  if (flush == Flush::kNoWriteback) return kErrorSuccess;
  if (flush == Flush::kNoFlush) {
    if (size >= kEarlyWritebackBytes) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return kErrorSuccess;
  }
  if (::fsync(fd) != 0) return LogOsError(errno, "fsync", path);
  return kErrorSuccess;
}

// DataMover: moves bytes from one descriptor's position to another's, in the kernel where it
// can: copy_file_range (which may share the blocks or copy them inside the file system), else
// sendfile, else read and write through a buffer. A way the file systems refuse is dropped for
// the rest of the copy; the positions stay in step, so the next way carries on where it stopped.
class DataMover {
public:
  DataMover(int in, int out) : in_(in), out_(out) {}

  // Move: up to want bytes; moved is 0 at the end of the source. Answers 0 or an errno.
  int Move(size_t want, size_t& moved) {
    moved = 0;
    for (;;) {
      ssize_t n = -1;
      if (way_ == Way::kCopyRange) {
        n = ::copy_file_range(in_, nullptr, out_, nullptr, want, 0);
      } else if (way_ == Way::kSendFile) {
        n = ::sendfile(out_, in_, nullptr, want);
      } else {
        if (buffer_.empty()) buffer_.resize(kCopyBlock);
        n = ::read(in_, buffer_.data(), std::min(want, buffer_.size()));
        if (n > 0 && WriteAll(out_, buffer_.data(), static_cast<size_t>(n)) != kErrorSuccess) return errno;
      }
      if (n >= 0) {
        moved = static_cast<size_t>(n);
        return 0;
      }
      if (errno == EINTR) continue;
      if (way_ != Way::kReadWrite && Refused(errno)) {
        way_ = way_ == Way::kCopyRange ? Way::kSendFile : Way::kReadWrite;
        continue;
      }
      return errno;
    }
  }

private:
  enum class Way { kCopyRange, kSendFile, kReadWrite };
  // Refused: the errno of a file system or kernel that does not offer that way.
  static bool Refused(int e) {
    return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EBADF || e == ETXTBSY ||
           e == EPERM || e == EOVERFLOW;
  }

  int in_;
  int out_;
  Way way_ = Way::kCopyRange;
  std::vector<char> buffer_;
};

// CopyCore: the copy of CopyFileTo / CopyFileWithProgress, on located paths.
uint32_t CopyCore(const Target& src, const Target& dst, bool failIfExists, const CopyProgress& progress,
                  Flush flush, Placement placement, int64_t sizeLimit = -1) {
  const bool inPlace = placement == Placement::kInPlace;
  if (inPlace) failIfExists = true;
  if (!src.exists) return kErrorFileNotFound;
  if (!S_ISREG(src.st.st_mode)) return kErrorAccessDenied;  // a folder, device, pipe or socket
  if (dst.exists && dst.st.st_dev == src.st.st_dev && dst.st.st_ino == src.st.st_ino) {
    return kErrorSharingViolation;  // a file copied onto itself is open twice
  }
  if (FaultInUse(src.win) || FaultInUse(dst.win)) return kErrorSharingViolation;
  if (FaultDenyWrite(dst.win)) return kErrorAccessDenied;
  if (dst.exists) {
    if (failIfExists) return kErrorFileExists;
    if (dst.IsDir() || dst.IsReadOnly()) return kErrorAccessDenied;
    if (HeldByOther(dst.host)) return kErrorSharingViolation;
  } else if (FaultDenyCreate(dst.win)) {
    return kErrorAccessDenied;
  }

  // Opened without waiting (a pipe put in the file's place meanwhile) and copied only as the
  // regular file it is now, no further than its size now.
  Fd in(::open(src.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.Get() < 0) return ErrnoToWinError(errno);
  struct stat opened {};
  if (::fstat(in.Get(), &opened) != 0) return ErrnoToWinError(errno);
  if (!S_ISREG(opened.st_mode)) return kErrorAccessDenied;
  if (::flock(in.Get(), LOCK_SH | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? kErrorSharingViolation : ErrnoToWinError(errno);
  }
  std::string tempPath;
  Fd out;
  if (inPlace) {
    // Created new under its own name: an existing target is never touched.
    out.Reset(::open(dst.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.Get() < 0) return errno == EEXIST ? kErrorFileExists : ErrnoToWinError(errno);
    tempPath = dst.host;
  } else if (uint32_t err = CreateTempBeside(dst.host, tempPath, out)) {
    return err;
  }
  UnlinkGuard guard(tempPath);

  std::optional<std::pair<int64_t, uint32_t>> failAt = FaultLimit(kFaultCopyFail, src.win);
  if (!failAt) failAt = FaultLimit(kFaultCopyFail, dst.win);
  if (!failAt) failAt = FaultLimit(kFaultWriteFail, dst.win);
  const std::optional<int64_t> crashAt = CrashLimit(dst.win);
  const int64_t total =
      sizeLimit >= 0 ? std::min<int64_t>(sizeLimit, opened.st_size) : static_cast<int64_t>(opened.st_size);
  int64_t copied = 0;
  if (progress && !progress(0, total)) return kErrorRequestAborted;
  DataMover mover(in.Get(), out.Get());
  const size_t block = progress ? kCopyBlock : kKernelCopyBlock;
  while (copied < total) {
    size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), total - copied));
    if (failAt) {
      if (copied >= failAt->first) break;
      want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), failAt->first - copied));
    }
    if (crashAt) {
      if (copied >= *crashAt) CrashNow(out.Get());
      want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), *crashAt - copied));
    }
    size_t moved = 0;
    if (int e = mover.Move(want, moved)) {
      // A full disk is the caller's to report; anything else is logged here too.
      return e == ENOSPC || e == EDQUOT ? ErrnoToWinError(e) : LogOsError(e, "copy", src.host);
    }
    if (moved == 0) break;
    copied += static_cast<int64_t>(moved);
    if (progress && !progress(copied, total)) return kErrorRequestAborted;
  }
  if (crashAt && copied >= *crashAt) CrashNow(out.Get());
  if (failAt && copied >= failAt->first && failAt->first < total) return failAt->second;

  // The copy keeps the source's times and attributes.
  struct timespec times[2] = {src.st.st_atim, src.st.st_mtim};
  ::futimens(out.Get(), times);
  ::fchmod(out.Get(), src.st.st_mode & 07777);
  bool present = false;
  uint32_t stored = StoredAttributes(src.host, present);
  if (present) StoreAttributes(tempPath, stored);
  if (uint32_t err = FlushOrStart(out.Get(), flush, tempPath, copied)) return err;

  // The temporary file stays open (and locked) until it has been renamed.
  if (inPlace) {
    // Written under its own name already.
  } else if (failIfExists) {
    int e = RenameNoReplace(tempPath, dst.host, false);
    if (e == EEXIST) return kErrorFileExists;
    if (e != 0) return LogOsError(e, "renameat2", dst.host);
  } else if (::rename(tempPath.c_str(), dst.host.c_str()) != 0) {
    return LogOsError(errno, "rename", dst.host);
  }
  guard.Dismiss();
  NoteNewEntry(dst.host);
  CrashIfAt(kCrashPlaced, dst.win, dst.host);
  if (progress && total == 0) progress(0, 0);
  return kErrorSuccess;
}

uint32_t MoveCore(std::string_view source, std::string_view target, uint32_t flags, const CopyProgress& progress) {
  Target src, dst;
  if (uint32_t err = Locate(source, src)) return err;
  if (uint32_t err = Locate(target, dst)) return err;
  if (!src.exists) return kErrorFileNotFound;
  if (FaultInUse(src.win) || FaultInUse(dst.win)) return kErrorSharingViolation;
  if (FaultDenyWrite(src.win) || FaultDenyWrite(dst.win)) return kErrorAccessDenied;
  if (!src.IsDir() && HeldByOther(src.host)) return kErrorSharingViolation;

  // The new name as given (a rename that changes only the case names the same host entry).
  std::string dstHost = dst.host;
  const bool sameEntry = dst.exists && dst.st.st_dev == src.st.st_dev && dst.st.st_ino == src.st.st_ino;
  if (sameEntry) {
    size_t slash = dst.win.find_last_of('\\');
    dstHost = ParentHost(dst.host) + "/" + AnsiToUtf8(dst.win.substr(slash + 1));
    if (dstHost == src.host) return kErrorSuccess;
    if (::rename(src.host.c_str(), dstHost.c_str()) != 0) return LogOsError(errno, "rename", dstHost);
    NoteNewEntry(dstHost);
    return kErrorSuccess;
  }
  if (dst.exists) {
    if ((flags & kMoveReplaceExisting) == 0) return kErrorAlreadyExists;
    if (dst.IsDir() || src.IsDir() || dst.IsReadOnly()) return kErrorAccessDenied;
    if (HeldByOther(dst.host)) return kErrorSharingViolation;
  } else if (FaultDenyCreate(dst.win)) {
    return kErrorAccessDenied;
  }

  bool needCopy = !SameDisk(src.win, dst.win);
  if (!needCopy) {
    int e = 0;
    if (flags & kMoveReplaceExisting) e = ::rename(src.host.c_str(), dstHost.c_str()) == 0 ? 0 : errno;
    else e = RenameNoReplace(src.host, dstHost, src.IsDir());
    if (e == 0) {
      NoteNewEntry(dstHost);
      CrashIfAt(kCrashPlaced, dst.win, dstHost);
      return kErrorSuccess;
    }
    if (e == EEXIST) return kErrorAlreadyExists;
    if (e != EXDEV) return LogOsError(e, "rename", dstHost);
    needCopy = true;
  }
  if (src.IsDir() || (flags & kMoveCopyAllowed) == 0) return kErrorNotSameDevice;
  if (src.IsReadOnly()) return kErrorAccessDenied;  // the source could not be deleted after the copy
  if (uint32_t err = CopyCore(src, dst, (flags & kMoveReplaceExisting) == 0, progress, Flush::kFlush,
                              Placement::kRenamed))
    return err;
  if (::unlink(src.host.c_str()) != 0) return LogOsError(errno, "unlink", src.host);
  return kErrorSuccess;
}

// LockFor: the flock kind that emulates an access and share mode (see WinFile).
int LockFor(uint32_t access, uint32_t shareMode) {
  const bool sharesAll = (shareMode & (kShareRead | kShareWrite)) == (kShareRead | kShareWrite);
  const bool readerSharingReads = (access & kGenericWrite) == 0 && (shareMode & kShareRead) != 0;
  return sharesAll || readerSharingReads ? LOCK_SH : LOCK_EX;
}

// Seconds: a file time as a date-time in a zone (nullptr: UTC), with its fraction of a second
// to the millisecond (as far as a date-time and the Windows calendar fields hold it).
TDateTime Seconds(const struct timespec& ts, const TimeZone* zone) {
  const int64_t ms = static_cast<int64_t>(ts.tv_nsec) / 1000000;
  const auto seconds = static_cast<int64_t>(ts.tv_sec);
  return platform::base::UnixToDateTime(zone != nullptr ? zone->UnixToLocal(seconds) : seconds, false) +
         static_cast<double>(ms) / 86400000.0;
}

uint32_t LastWrite(std::string_view winPath, TDateTime& time, bool local) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  std::shared_ptr<const TimeZone> zone;
  if (local) {
    if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  }
  time = Seconds(t.st.st_mtim, zone.get());
  return kErrorSuccess;
}

uint32_t SetTimes(std::string_view winPath, TDateTime time, bool local) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  if (FaultInUse(t.win)) return kErrorSharingViolation;
  if (t.IsReadOnly() || FaultDenyWrite(t.win)) return kErrorAccessDenied;
  if (!t.IsDir() && HeldByOther(t.host)) return kErrorSharingViolation;
  int64_t seconds = platform::base::DateTimeToUnix(time, false);
  if (local) {
    if (uint32_t err = MachineUnixTime(time, seconds)) return err;
  }
  struct timespec times[2] = {};
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = static_cast<long>(platform::base::DecodeDateTime(time).msec) * 1000000L;
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, t.host.c_str(), times, 0) != 0) return LogOsError(errno, "utimensat", t.host);
  return kErrorSuccess;
}

bool MatchHere(std::string_view name, std::string_view mask) {
  while (!mask.empty()) {
    if (mask[0] == '*') {
      mask.remove_prefix(1);
      for (size_t i = 0; i <= name.size(); ++i) {
        if (MatchHere(name.substr(i), mask)) return true;
      }
      return false;
    }
    if (name.empty()) return false;
    if (mask[0] != '?' && platform::base::AnsiUpperChar(mask[0]) != platform::base::AnsiUpperChar(name[0])) {
      return false;
    }
    mask.remove_prefix(1);
    name.remove_prefix(1);
  }
  return name.empty();
}

// InfoOf: the entry of a host file from its stat (links followed); isLink marks a symbolic link.
// zone is the machine's, for the local last-write time.
FileInfo InfoOf(std::string name, const std::string& host, const struct stat& st, const TimeZone& zone,
                bool isLink = false) {
  FileInfo info;
  info.name = std::move(name);
  info.attributes = AttributesOf(host, st) | (isLink ? kFileAttributeReparsePoint : 0) |
                    (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode) ? 0 : kFileAttributeDevice);
  info.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  info.lastWrite = Seconds(st.st_mtim, &zone);
  info.lastWriteUtc = Seconds(st.st_mtim, nullptr);
  return info;
}

}  // namespace

bool FileExists(std::string_view winPath) {
  Target t;
  if (Locate(winPath, t) != kErrorSuccess || !t.exists || t.IsDir()) return false;
  t_found = FoundFile{MachineVersion(), std::string(winPath), t.win, t.host, t.st};
  return true;
}

bool DirectoryExists(std::string_view winPath) {
  Target t;
  return Locate(winPath, t) == kErrorSuccess && t.IsDir();
}

bool PathExists(std::string_view winPath) {
  Target t;
  return Locate(winPath, t) == kErrorSuccess && t.exists;
}

uint32_t GetAttributes(std::string_view winPath, uint32_t& attributes) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  attributes = AttributesOf(t.host, t.st);
  return kErrorSuccess;
}

uint32_t GetFileAttributesOf(std::string_view winPath) {
  uint32_t a = kInvalidFileAttributes;
  return GetAttributes(winPath, a) == kErrorSuccess ? a : kInvalidFileAttributes;
}

namespace {

// SetAttributesAt, DeleteAt: SetAttributes and DeleteFileAt on a located path.
uint32_t SetAttributesAt(const Target& t, uint32_t attributes) {
  if (!t.exists) return kErrorFileNotFound;
  if (FaultDenyWrite(t.win)) return kErrorAccessDenied;
  if (!t.IsDir()) {
    mode_t mode = t.st.st_mode & 07777;
    mode = (attributes & kFileAttributeReadOnly) ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH))
                                                 : (mode | S_IWUSR);
    if (::chmod(t.host.c_str(), mode) != 0) return LogOsError(errno, "chmod", t.host);
  }
  StoreAttributes(t.host, attributes);
  return kErrorSuccess;
}

uint32_t DeleteAt(const Target& t) {
  if (!t.exists) return kErrorFileNotFound;
  if (t.IsDir()) return kErrorAccessDenied;
  if (FaultInUse(t.win)) return kErrorSharingViolation;
  if (t.IsReadOnly() || FaultDenyWrite(t.win)) return kErrorAccessDenied;
  if (HeldByOther(t.host)) return kErrorSharingViolation;
  if (::unlink(t.host.c_str()) != 0) return LogOsError(errno, "unlink", t.host);
  CrashIfAt(kCrashDeleted, t.win, t.host);
  return kErrorSuccess;
}

}  // namespace

uint32_t SetAttributes(std::string_view winPath, uint32_t attributes) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  return SetAttributesAt(t, attributes);
}

uint32_t GetFileSize64(std::string_view winPath, int64_t& size) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  if (t.IsDir()) return kErrorAccessDenied;
  size = static_cast<int64_t>(t.st.st_size);
  return kErrorSuccess;
}

uint32_t GetLastWriteTime(std::string_view winPath, TDateTime& time) { return LastWrite(winPath, time, true); }
uint32_t GetLastWriteTimeUtc(std::string_view winPath, TDateTime& time) { return LastWrite(winPath, time, false); }

uint32_t GetRunningProgramWriteTime(TDateTime& time) {
  const std::string host = RunningProgramFile();
  struct stat st {};
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return kErrorFileNotFound;
  std::shared_ptr<const TimeZone> zone;
  if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  time = Seconds(st.st_mtim, zone.get());
  return kErrorSuccess;
}

uint32_t SetFileTimes(std::string_view winPath, TDateTime localTime) { return SetTimes(winPath, localTime, true); }
uint32_t SetFileTimesUtc(std::string_view winPath, TDateTime utcTime) { return SetTimes(winPath, utcTime, false); }

uint32_t GetFileInfo(std::string_view winPath, FileInfo& info) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  struct stat own {};
  const bool isLink = t.link ? *t.link : ::lstat(t.host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  std::shared_ptr<const TimeZone> zone;
  if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  info = InfoOf(Utf8ToAnsi(t.host.substr(t.host.find_last_of('/') + 1)), t.host, t.st, *zone, isLink);
  return kErrorSuccess;
}

uint32_t FileIdentity(std::string_view winPath, FileId& out) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  out = FileId{static_cast<uint64_t>(t.st.st_dev), static_cast<uint64_t>(t.st.st_ino)};
  return kErrorSuccess;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  std::string m(mask);
  if (!m.empty() && m.back() == '.') m.pop_back();  // "name." matches a name with no extension
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0 && name.find('.') == std::string_view::npos) {
    m.resize(m.size() - 2);  // "ap.*" matches "ap"
  }
  return MatchHere(name, m);
}

uint32_t ListFolder(std::string_view winFolder, std::string_view mask, std::vector<FileInfo>& entries) {
  entries.clear();
  Target t;
  if (uint32_t err = Locate(winFolder, t)) return err;
  if (!t.exists) return kErrorPathNotFound;
  if (!t.IsDir()) return kErrorDirectory;
  std::shared_ptr<const TimeZone> zone;
  if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  DIR* dir = ::opendir(t.host.c_str());
  if (!dir) return LogOsError(errno, "opendir", t.host);
  std::vector<FileInfo> found;
  while (dirent* e = ::readdir(dir)) {
    std::string hostName = e->d_name;
    if (hostName == "." || hostName == "..") continue;
    std::string name = Utf8ToAnsi(hostName);
    if (!MatchesMask(name, mask)) continue;
    std::string host = t.host + "/" + hostName;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) continue;  // gone meanwhile, or a dangling link
    bool isLink = e->d_type == DT_LNK;
    if (e->d_type == DT_UNKNOWN) {  // file systems that leave the type out of readdir
      struct stat own {};
      isLink = ::lstat(host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    }
    found.push_back(InfoOf(name, host, st, *zone, isLink));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const FileInfo& a, const FileInfo& b) { return CompareText(a.name, b.name) < 0; });
  // A drive's root has no "." and "..", as on Windows.
  const bool isRoot = t.win.size() == 3 && t.win[1] == ':';
  if (!isRoot && MatchesMask(".", mask)) {
    entries.push_back(InfoOf(".", t.host, t.st, *zone));
    struct stat parent {};
    if (::stat(ParentHost(t.host).c_str(), &parent) != 0) parent = t.st;
    if (MatchesMask("..", mask)) entries.push_back(InfoOf("..", ParentHost(t.host), parent, *zone));
  }
  entries.insert(entries.end(), found.begin(), found.end());
  return kErrorSuccess;
}

uint32_t ListUnreachableLinks(std::string_view winFolder, std::vector<UnreachableLink>& links) {
  links.clear();
  Target t;
  if (uint32_t err = Locate(winFolder, t)) return err;
  if (!t.exists) return kErrorPathNotFound;
  if (!t.IsDir()) return kErrorDirectory;
  DIR* dir = ::opendir(t.host.c_str());
  if (!dir) return LogOsError(errno, "opendir", t.host);
  while (dirent* e = ::readdir(dir)) {
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    const std::string host = t.host + "/" + e->d_name;
    struct stat own {};
    if (::lstat(host.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) continue;
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0) continue;
    links.push_back({Utf8ToAnsi(e->d_name), errno == ELOOP});
  }
  ::closedir(dir);
  std::sort(links.begin(), links.end(),
            [](const UnreachableLink& a, const UnreachableLink& b) { return CompareText(a.name, b.name) < 0; });
  return kErrorSuccess;
}

uint32_t CreateFolder(std::string_view winPath) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (t.exists) return kErrorAlreadyExists;
  if (FaultDenyCreate(t.win) || FaultDenyWrite(t.win)) return kErrorAccessDenied;
  if (::mkdir(t.host.c_str(), 0777) != 0) {
    return errno == EEXIST ? kErrorAlreadyExists : LogOsError(errno, "mkdir", t.host);
  }
  NoteNewEntry(t.host);
  return kErrorSuccess;
}

uint32_t ForceFolders(std::string_view winPath) {
  MachineSnapshot machine;
  std::string win;
  if (uint32_t err = NormalizeWinPath(winPath, win)) return err;
  std::vector<std::string> chain;
  for (std::string p = win; !p.empty(); p = ParentWin(p)) {
    chain.push_back(p);
    if (p.size() == 3 && p[1] == ':') break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (DirectoryExists(*it)) continue;
    uint32_t err = CreateFolder(*it);
    if (err != kErrorSuccess && err != kErrorAlreadyExists) return err;
  }
  return DirectoryExists(win) ? kErrorSuccess : kErrorAlreadyExists;
}

namespace {

uint32_t RemoveFolderAt(const Target& t) {
  if (!t.exists) return kErrorFileNotFound;
  if (!t.IsDir()) return kErrorDirectory;
  if (FaultInUse(t.win)) return kErrorSharingViolation;
  if (FaultDenyWrite(t.win)) return kErrorAccessDenied;
  if (::rmdir(t.host.c_str()) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return kErrorDirNotEmpty;
    return LogOsError(errno, "rmdir", t.host);
  }
  return kErrorSuccess;
}

}  // namespace

uint32_t RemoveFolder(std::string_view winPath) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  return RemoveFolderAt(t);
}

uint32_t DeleteFileAt(std::string_view winPath) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  return DeleteAt(t);
}

uint32_t CopyFileTo(std::string_view source, std::string_view target, bool failIfExists, Flush flush,
                    Placement placement, int64_t sizeLimit) {
  return CopyFileWithProgress(source, target, failIfExists, nullptr, flush, placement, sizeLimit);
}

uint32_t CopyFileWithProgress(std::string_view source, std::string_view target, bool failIfExists,
                              const CopyProgress& progress, Flush flush, Placement placement, int64_t sizeLimit) {
  Target src, dst;
  if (uint32_t err = Locate(source, src)) return err;
  if (uint32_t err = Locate(target, dst)) return err;
  return CopyCore(src, dst, failIfExists, progress, flush, placement, sizeLimit);
}

uint32_t FlushFileSystem(std::string_view winPath) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  std::string host = t.host;
  if (!t.exists) host = ParentHost(host);
  Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return ErrnoToWinError(errno);
  if (::syncfs(fd.Get()) != 0) return LogOsError(errno, "syncfs", host);
  return kErrorSuccess;
}

uint32_t FlushEntry(std::string_view winPath) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  Fd fd(::open(t.host.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return ErrnoToWinError(errno);
  if (::fsync(fd.Get()) != 0) return LogOsError(errno, "fsync", t.host);
  return kErrorSuccess;
}

uint32_t MoveFileTo(std::string_view source, std::string_view target, uint32_t flags) {
  return MoveCore(source, target, flags, nullptr);
}

uint32_t MoveFileWithProgress(std::string_view source, std::string_view target, uint32_t flags,
                              const CopyProgress& progress) {
  return MoveCore(source, target, flags, progress);
}

uint32_t GetDiskFreeSpace(std::string_view winPath, uint64_t& freeToCaller, uint64_t& totalBytes,
                          uint64_t& totalFree) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.IsDir()) return t.exists ? kErrorDirectory : kErrorPathNotFound;
  struct statvfs vfs {};
  if (::statvfs(t.host.c_str(), &vfs) != 0) return LogOsError(errno, "statvfs", t.host);
  freeToCaller = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  totalFree = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
  totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  std::optional<Drive> d = DriveOfPath(t.win);
  if (d && d->type == DriveType::kCdrom) {
    freeToCaller = totalFree = 0;  // a pressed disc has no room for anything
  } else if (d && d->freeBytes) {
    freeToCaller = totalFree = *d->freeBytes;
    totalBytes = std::max(totalBytes, *d->freeBytes);
  }
  return kErrorSuccess;
}

uint32_t ReadWholeFile(std::string_view winPath, std::string& bytes) {
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (!t.exists) return kErrorFileNotFound;
  if (t.IsDir()) return kErrorAccessDenied;
  if (FaultInUse(t.win)) return kErrorSharingViolation;
  WinFile f;
  if (uint32_t err = f.Open(t.win, kGenericRead, kShareRead | kShareWrite, Disposition::kOpenExisting)) return err;
  return HostReadFile(t.host, bytes);
}

uint32_t WriteWholeFile(std::string_view winPath, std::string_view bytes, Flush flush, WhenHeld whenHeld) {
  FileReplacement out;
  if (uint32_t err = out.Open(winPath, whenHeld)) return err;
  if (uint32_t err = out.Write(bytes.data(), bytes.size())) return err;
  return out.Commit(flush);
}

// ---- FileReplacement ----

struct FileReplacement::State {
  Target target;
  bool present = false;   // the target's stored attributes
  uint32_t stored = 0;
  std::string tempPath;   // removed unless committed; empty while the new file has no name
  Fd fd;
  std::optional<std::pair<int64_t, uint32_t>> writeLimit;
  std::optional<int64_t> crashAt;
  int64_t written = 0;
  uint32_t failed = kErrorSuccess;  // a write that failed: the replacement cannot be committed
  std::optional<TDateTime> stamp;   // the last-write time the new file takes (UTC)
  bool readOnly = false;            // the new file is made read-only
};

FileReplacement::FileReplacement() = default;

FileReplacement::~FileReplacement() {
  if (state_ && !state_->tempPath.empty()) ::unlink(state_->tempPath.c_str());
}

uint32_t FileReplacement::Open(std::string_view winPath, WhenHeld whenHeld) {
  if (state_ && !state_->tempPath.empty()) ::unlink(state_->tempPath.c_str());
  state_.reset();
  std::unique_ptr<State> s;
  // A file another handle holds is looked at afresh after each pause: it may have been
  // replaced, removed or made read-only meanwhile.
  platform::base::BusyWait wait;
  for (;;) {
    s = std::make_unique<State>();
    Target& t = s->target;
    if (uint32_t err = Locate(winPath, t)) return err;
    if (FaultInUse(t.win)) return kErrorSharingViolation;
    if (FaultDenyWrite(t.win)) return kErrorAccessDenied;
    if (!t.exists) {
      if (FaultDenyCreate(t.win)) return kErrorAccessDenied;
      break;
    }
    if (t.IsDir() || t.IsReadOnly()) return kErrorAccessDenied;
    if (!HeldByOther(t.host)) break;
    if (whenHeld == WhenHeld::kRefuse || !wait.Pause()) return kErrorSharingViolation;
  }
  Target& t = s->target;
  s->writeLimit = FaultLimit(kFaultWriteFail, t.win);
  s->crashAt = CrashLimit(t.win);
  // The attributes survive the replace; only the contents change.
  s->stored = t.exists ? StoredAttributes(t.host, s->present) : 0;
  // A new file is written unnamed and given its name whole at the commit; a replacement is
  // written under a temporary name and renamed over the file.
  if (!t.exists && CanNameUnnamedFiles()) s->fd.Reset(OpenUnnamed(ParentHost(t.host)));
  if (s->fd.Get() < 0) {
    std::string tempPath;
    if (uint32_t err = CreateTempBeside(t.host, tempPath, s->fd)) return err;
    s->tempPath = std::move(tempPath);
  }
  state_ = std::move(s);
  return kErrorSuccess;
}

uint32_t FileReplacement::Write(const void* data, size_t size) {
  if (!state_) return kErrorInvalidHandle;
  State& s = *state_;
  if (s.failed != kErrorSuccess) return s.failed;
  if (s.writeLimit && s.written + static_cast<int64_t>(size) > s.writeLimit->first) {
    return s.failed = s.writeLimit->second;  // the old contents stay, as after any failed replace
  }
  if (uint32_t err = WriteCrashing(s.fd.Get(), static_cast<const char*>(data), size, s.crashAt, s.written)) {
    return s.failed = err;
  }
  s.written += static_cast<int64_t>(size);
  return kErrorSuccess;
}

uint32_t FileReplacement::FlushWritten() {
  if (!state_) return kErrorInvalidHandle;
  State& s = *state_;
  if (s.failed != kErrorSuccess) return s.failed;
  if (::fsync(s.fd.Get()) != 0) {
    return s.failed = LogOsError(errno, "fsync", s.tempPath.empty() ? s.target.host : s.tempPath);
  }
  return kErrorSuccess;
}

void FileReplacement::SetLastWriteTimeUtc(TDateTime utc) {
  if (state_) state_->stamp = utc;
}

void FileReplacement::SetReadOnly() {
  if (state_) state_->readOnly = true;
}

uint32_t FileReplacement::Commit(Flush flush) {
  if (!state_) return kErrorInvalidHandle;
  State& s = *state_;
  if (s.failed != kErrorSuccess) return s.failed;
  const Target& t = s.target;
  // The file's path for messages: its temporary name, or the target's while it has none.
  const std::string& path = s.tempPath.empty() ? t.host : s.tempPath;
  // The new file takes its date and attributes before it takes the target's name, so whoever
  // finds it there (a run killed right after the rename included) finds it whole.
  if (s.stamp) {
    struct timespec times[2] = {};
    times[0].tv_sec = static_cast<time_t>(platform::base::DateTimeToUnix(*s.stamp, false));
    times[0].tv_nsec = static_cast<long>(platform::base::DecodeDateTime(*s.stamp).msec) * 1000000L;
    times[1] = times[0];
    if (::futimens(s.fd.Get(), times) != 0) return s.failed = LogOsError(errno, "futimens", path);
  }
  // The replaced file's mode carries over; a new file keeps the mode it was created with.
  if (t.exists || s.readOnly) {
    struct stat now = {};
    if (!t.exists && ::fstat(s.fd.Get(), &now) != 0) return s.failed = LogOsError(errno, "fstat", path);
    mode_t mode = (t.exists ? t.st.st_mode : now.st_mode) & 07777;
    if (s.readOnly) mode &= ~static_cast<mode_t>(0222);
    if (::fchmod(s.fd.Get(), mode) != 0) return s.failed = LogOsError(errno, "fchmod", path);
  }
  if (s.present) StoreAttributes(s.tempPath, s.stored);  // a replaced file's, so its temporary is named
  if (uint32_t err = FlushOrStart(s.fd.Get(), flush, path, s.written)) return s.failed = err;
  // A new file takes the target's name at once, unless someone made that name since the open:
  // then it is given a temporary name and replaces that file, as any file is replaced.
  if (s.tempPath.empty() && !LinkTemp(s.fd.Get(), t.host)) {
    if (errno != EEXIST) return s.failed = LogOsError(errno, "linkat", t.host);
    (void)::flock(s.fd.Get(), LOCK_EX);
    if (!NameTemp(s.fd.Get(), t.host, s.tempPath)) {
      const int error = errno;
      s.tempPath.clear();  // the name last tried is not this writer's
      return s.failed = LogOsError(error, "linkat", t.host);
    }
  }
  if (!s.tempPath.empty()) {
    // The temporary file stays open (and locked) until it has been renamed.
    if (::rename(s.tempPath.c_str(), t.host.c_str()) != 0) return s.failed = LogOsError(errno, "rename", t.host);
    s.tempPath.clear();
  }
  NoteNewEntry(t.host);
  CrashIfAt(kCrashPlaced, t.win, t.host);
  state_.reset();
  return kErrorSuccess;
}

// ---- NewFile ----

struct NewFile::State {
  std::string folder;    // the host folder of the file and of every name it may take
  std::string tempPath;  // removed unless placed
  Fd fd;                 // open and locked until the file is placed or removed
  std::optional<std::pair<int64_t, uint32_t>> writeLimit;
  std::optional<uint32_t> closeFault;
  std::optional<int64_t> crashAt;
  int64_t written = 0;
  bool flushed = false;
  uint32_t failed = kErrorSuccess;  // a write that failed: the file cannot be placed
};

NewFile::NewFile() = default;

NewFile::~NewFile() {
  if (state_ && !state_->tempPath.empty()) ::unlink(state_->tempPath.c_str());
}

uint32_t NewFile::Open(std::string_view winPath) {
  if (state_ && !state_->tempPath.empty()) ::unlink(state_->tempPath.c_str());
  state_.reset();
  auto s = std::make_unique<State>();
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (FaultDenyWrite(t.win) || FaultDenyCreate(t.win)) return kErrorAccessDenied;
  s->folder = ParentHost(t.host);
  s->writeLimit = FaultLimit(kFaultWriteFail, t.win);
  if (const auto close = FaultLimit(kFaultCloseFail, t.win)) s->closeFault = close->second;
  s->crashAt = CrashLimit(t.win);
  if (uint32_t err = CreateTempBeside(t.host, s->tempPath, s->fd)) return err;
  state_ = std::move(s);
  return kErrorSuccess;
}

uint32_t NewFile::Write(const void* data, size_t size) {
  if (!state_) return kErrorInvalidHandle;
  State& s = *state_;
  if (s.failed != kErrorSuccess) return s.failed;
  if (s.writeLimit && s.written + static_cast<int64_t>(size) > s.writeLimit->first) return s.failed = s.writeLimit->second;
  if (uint32_t err = WriteCrashing(s.fd.Get(), static_cast<const char*>(data), size, s.crashAt, s.written)) {
    return s.failed = err;
  }
  s.written += static_cast<int64_t>(size);
  return kErrorSuccess;
}

uint32_t NewFile::Place(std::string_view winPath) {
  if (!state_) return kErrorInvalidHandle;
  State& s = *state_;
  if (s.failed != kErrorSuccess) return s.failed;
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  if (ParentHost(t.host) != s.folder) return kErrorInvalidParameter;
  if (t.exists) return kErrorFileExists;
  if (!s.flushed) {
    if (uint32_t err = FlushOrStart(s.fd.Get(), Flush::kFlush, s.tempPath, s.written)) return s.failed = err;
    // A close that fails may have lost what was written: the file takes no name.
    if (s.closeFault) return s.failed = *s.closeFault;
    s.flushed = true;
  }
  // The temporary file stays open (and locked) until it has been renamed.
  if (const int e = RenameNoReplace(s.tempPath, t.host, false); e != 0) {
    return e == EEXIST ? kErrorFileExists : (s.failed = LogOsError(e, "renameat2", t.host));
  }
  s.tempPath.clear();
  NoteNewEntry(t.host);
  CrashIfAt(kCrashPlaced, t.win, t.host);
  state_.reset();
  return kErrorSuccess;
}

namespace {

// LockHolder: a process holding a lock on a file, as /proc/locks shows it.
struct LockHolder {
  long pid = 0;
  bool shared = false;  // a shared lock: a reader's
};

// FirstLockHolder: the first process /proc/locks shows holding a lock (flock) on the host
// entry (not followed through a link, as HeldByOther does not); a waiter for a lock is none.
std::optional<LockHolder> FirstLockHolder(const std::string& host) {
  struct stat st {};
  std::string table;
  if (::lstat(host.c_str(), &st) != 0 || HostReadFile("/proc/locks", table) != kErrorSuccess) return std::nullopt;
  // A line: "1: FLOCK  ADVISORY  READ 4242 fe:00:10953442 0 EOF".
  std::optional<LockHolder> sameInode;  // on a file system that shows its entries under another device
  for (const std::string& line : platform::base::Split(table, '\n')) {
    std::vector<std::string> words;
    for (const std::string& w : platform::base::Split(line, ' ')) {
      if (!w.empty()) words.push_back(w);
    }
    if (words.size() < 6 || words[1] != "FLOCK") continue;
    const std::vector<std::string> id = platform::base::Split(words[5], ':');
    int64_t pid = 0, inode = 0;
    if (id.size() != 3 || !platform::base::TryStrToInt(words[4], pid) || !platform::base::TryStrToInt(id[2], inode) ||
        static_cast<uint64_t>(inode) != static_cast<uint64_t>(st.st_ino)) {
      continue;
    }
    const LockHolder holder{static_cast<long>(pid), words[3] == "READ"};
    const unsigned long major = std::strtoul(id[0].c_str(), nullptr, 16);
    const unsigned long minor = std::strtoul(id[1].c_str(), nullptr, 16);
    if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev)) return holder;
    if (!sameInode) sameInode = holder;
  }
  return sameInode;
}

}  // namespace

std::string FileHolder(std::string_view winPath) {
  Target t;
  if (Locate(winPath, t) != kErrorSuccess || !t.exists) return {};
  const std::optional<LockHolder> holder = FirstLockHolder(t.host);
  if (!holder) return {};
  std::string program;
  if (holder->pid > 0 && HostReadFile("/proc/" + std::to_string(holder->pid) + "/comm", program) == kErrorSuccess) {
    while (!program.empty() && (program.back() == '\n' || program.back() == '\r')) program.pop_back();
  }
  std::string text;
  if (!program.empty()) text = program + ", ";
  text += holder->pid > 0 ? "process " + std::to_string(holder->pid) : std::string("another program");
  return text + (holder->shared ? ", which is reading it" : ", which is writing it");
}

std::string FileErrorText(uint32_t err, std::string_view winPath) {
  if (err == kErrorSharingViolation) {
    if (const std::string holder = FileHolder(winPath); !holder.empty()) return "The file is in use by " + holder + ".";
  }
  return Win32ErrorText(err);
}

bool FileInUse(std::string_view winPath) {
  Target t;
  if (Locate(winPath, t) != kErrorSuccess || !t.exists) return false;
  return FaultInUse(t.win) || (!t.IsDir() && HeldByOther(t.host));
}

bool WriteDeniedByFault(std::string_view winPath) {
  if (!HasMachineFault(kFaultDenyWrite)) return false;
  std::string normalized;
  return NormalizeWinPath(winPath, normalized) == kErrorSuccess && FaultDenyWrite(normalized);
}

// ---- WinFile ----

WinFile::~WinFile() { Close(); }

WinFile::WinFile(WinFile&& other) noexcept
    : fd_(other.fd_), hostPath_(std::move(other.hostPath_)), winPath_(std::move(other.winPath_)),
      canWrite_(other.canWrite_), plainFile_(other.plainFile_), writeLimit_(other.writeLimit_), written_(other.written_),
      crashAt_(other.crashAt_), closeFault_(other.closeFault_), identity_(other.identity_) {
  other.fd_ = -1;
}

WinFile& WinFile::operator=(WinFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    hostPath_ = std::move(other.hostPath_);
    winPath_ = std::move(other.winPath_);
    canWrite_ = other.canWrite_;
    plainFile_ = other.plainFile_;
    writeLimit_ = other.writeLimit_;
    written_ = other.written_;
    crashAt_ = other.crashAt_;
    closeFault_ = other.closeFault_;
    identity_ = other.identity_;
    other.fd_ = -1;
  }
  return *this;
}

uint32_t WinFile::Close() {
  if (fd_ < 0) return kErrorSuccess;
  uint32_t err = ::close(fd_) == 0 ? kErrorSuccess : ErrnoToWinError(errno);  // closing drops the flock
  fd_ = -1;
  identity_.reset();
  if (err == kErrorSuccess && closeFault_) err = *closeFault_;
  return err;
}

uint32_t WinFile::Flush() {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (::fsync(fd_) != 0) return LogOsError(errno, "fsync", hostPath_);
  return kErrorSuccess;
}

bool WinFile::StillAtItsPath(int64_t* length) const {
  if (fd_ < 0) return false;
  if (!identity_) {
    struct stat open {};
    if (::fstat(fd_, &open) != 0) return false;
    identity_.emplace(open.st_dev, open.st_ino);
  }
  struct stat named {};
  if (::stat(hostPath_.c_str(), &named) != 0 || named.st_dev != identity_->first || named.st_ino != identity_->second)
    return false;
  if (length != nullptr) *length = static_cast<int64_t>(named.st_size);
  return true;
}

uint32_t WinFile::KeepOpenInStartedPrograms() {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (::fcntl(fd_, F_SETFD, 0) != 0) return LogOsError(errno, "fcntl", hostPath_);
  return kErrorSuccess;
}

uint32_t WinFile::AdoptInherited(std::string_view winPath) {
  Close();
  Target t;
  if (uint32_t err = Locate(winPath, t)) return err;
  struct stat file {};
  if (!t.exists || ::stat(t.host.c_str(), &file) != 0) return kErrorFileNotFound;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return kErrorInvalidHandle;
  int found = -1;
  while (const dirent* entry = ::readdir(dir)) {
    int64_t fd = -1;
    if (!platform::base::TryStrToInt(entry->d_name, fd) || fd < 0 || fd == ::dirfd(dir)) continue;
    struct stat held {};
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    // Only a handle passed on by a parent: this process's own handles are closed on exec.
    if (flags < 0 || (flags & FD_CLOEXEC) != 0 || ::fstat(static_cast<int>(fd), &held) != 0) continue;
    if (held.st_dev == file.st_dev && held.st_ino == file.st_ino && S_ISREG(held.st_mode)) {
      found = static_cast<int>(fd);
      break;
    }
  }
  ::closedir(dir);
  if (found < 0) return kErrorInvalidHandle;
  (void)::fcntl(found, F_SETFD, FD_CLOEXEC);
  fd_ = found;
  hostPath_ = t.host;
  winPath_ = t.win;
  canWrite_ = false;
  plainFile_ = true;
  return kErrorSuccess;
}

uint32_t WinFile::Open(std::string_view winPath, uint32_t access, uint32_t shareMode, Disposition disposition) {
  Close();
  Target t;
  const bool write = (access & kGenericWrite) != 0;
  if (uint32_t err = Locate(winPath, t, /*takeFound=*/!write && disposition == Disposition::kOpenExisting)) return err;
  const bool truncates = disposition == Disposition::kCreateAlways || disposition == Disposition::kTruncateExisting;
  if (t.IsDir()) return kErrorAccessDenied;
  if (t.exists && disposition == Disposition::kCreateNew) return kErrorFileExists;
  if (!t.exists && (disposition == Disposition::kOpenExisting || disposition == Disposition::kTruncateExisting)) {
    return kErrorFileNotFound;
  }
  if (FaultInUse(t.win)) return kErrorSharingViolation;
  if ((write || truncates) && (t.IsReadOnly() || FaultDenyWrite(t.win))) return kErrorAccessDenied;
  if (!t.exists && FaultDenyCreate(t.win)) return kErrorAccessDenied;

  // A pressed disc holds no writer's leftovers, and takes no removal.
  if (!OnPressedDisc(t.win)) RemoveStaleWriterTemp(t.host);
  if (t.exists && !S_ISREG(t.st.st_mode)) return kErrorAccessDenied;  // a device, pipe or socket
  // Without waiting for a pipe's other end: what is opened is checked to be a regular file.
  int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  if (!t.exists) flags |= O_CREAT | (disposition == Disposition::kCreateNew ? O_EXCL : 0);
  Fd fd(::open(t.host.c_str(), flags, 0666));
  if (fd.Get() < 0) {
    if (errno == EEXIST) return kErrorFileExists;
    return ErrnoToWinError(errno);
  }
  if (struct stat opened {}; ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return kErrorAccessDenied;
  if (::flock(fd.Get(), LockFor(access, shareMode) | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? kErrorSharingViolation : ErrnoToWinError(errno);
  }
  if (t.exists && truncates && ::ftruncate(fd.Get(), 0) != 0) return LogOsError(errno, "ftruncate", t.host);
  if (!t.exists) NoteNewEntry(t.host);
  fd_ = fd.Release();
  hostPath_ = t.host;
  winPath_ = t.win;
  canWrite_ = write;
  plainFile_ = !t.exists || S_ISREG(t.st.st_mode);
  writeLimit_ = write ? FaultLimit(kFaultWriteFail, t.win) : std::nullopt;
  crashAt_ = write ? CrashLimit(t.win) : std::nullopt;
  closeFault_.reset();
  if (const auto limit = write ? FaultLimit(kFaultCloseFail, t.win) : std::nullopt) closeFault_ = limit->second;
  written_ = 0;
  return kErrorSuccess;
}

uint32_t WinFile::Read(void* buffer, size_t size, size_t& done) {
  done = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  char* p = static_cast<char*>(buffer);
  // Linux's most for one read call.
  constexpr size_t kLongestRead = 0x7ffff000;
  while (done < size) {
    const size_t asked = size - done;
    ssize_t n = ::read(fd_, p + done, asked);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LogOsError(errno, "read", hostPath_);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
    // A regular file reads short only at its end: no second call is needed to find that out.
    if (plainFile_ && static_cast<size_t>(n) < std::min(asked, kLongestRead)) break;
  }
  return kErrorSuccess;
}

uint32_t WinFile::Write(const void* buffer, size_t size) {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (!canWrite_) return kErrorAccessDenied;
  if (writeLimit_ && written_ + static_cast<int64_t>(size) > writeLimit_->first) {
    // A writefail fault: the bytes up to the limit reach the file, then the write fails.
    const size_t part = static_cast<size_t>(std::max<int64_t>(0, writeLimit_->first - written_));
    if (uint32_t err = WriteCrashing(fd_, static_cast<const char*>(buffer), part, crashAt_, written_)) return err;
    written_ += static_cast<int64_t>(part);
    return writeLimit_->second;
  }
  if (uint32_t err = WriteCrashing(fd_, static_cast<const char*>(buffer), size, crashAt_, written_)) return err;
  written_ += static_cast<int64_t>(size);
  return kErrorSuccess;
}

uint32_t WinFile::Seek(int64_t offset) {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (offset < 0) return kErrorInvalidParameter;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ErrnoToWinError(errno);
  return kErrorSuccess;
}

namespace {

// HandleStat: the host entry of an open descriptor (fd < 0: no handle).
uint32_t HandleStat(int fd, struct stat& st) {
  if (fd < 0) return kErrorInvalidHandle;
  if (::fstat(fd, &st) != 0) return ErrnoToWinError(errno);
  return kErrorSuccess;
}

}  // namespace

uint32_t WinFile::SeekToEnd(int64_t& offset) {
  if (fd_ < 0) return kErrorInvalidHandle;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return ErrnoToWinError(errno);
  offset = static_cast<int64_t>(end);
  return kErrorSuccess;
}

uint32_t WinFile::Size(int64_t& size) const {
  struct stat st {};
  if (uint32_t err = HandleStat(fd_, st)) return err;
  size = static_cast<int64_t>(st.st_size);
  return kErrorSuccess;
}

uint32_t WinFile::HostMode(uint32_t& mode) const {
  struct stat st {};
  if (uint32_t err = HandleStat(fd_, st)) return err;
  mode = static_cast<uint32_t>(st.st_mode);
  return kErrorSuccess;
}

uint32_t WinFile::Truncate() {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (!canWrite_) return kErrorAccessDenied;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fd_, at) != 0) return ErrnoToWinError(errno);
  return kErrorSuccess;
}

// ---- host paths ----

namespace {

// UnheldTemp: opens a temporary file and takes its lock when no process holds it (its writer
// is gone); the descriptor, or -1 when it is held, missing or not a plain file.
int UnheldTemp(const std::string& temp) {
  Fd fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return -1;
  struct stat held {}, named {};
  // Only while the name still holds this very file.
  if (::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode) || ::lstat(temp.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino)
    return -1;
  return fd.Release();
}

// TempFilesIn: the host paths of the temporary files in a folder (names starting ".~cv").
std::vector<std::string> TempFilesIn(const std::string& hostFolder) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(hostFolder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (IsTempFileName(name)) found.push_back(hostFolder + "/" + std::string(name));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> StaleTemps(std::string_view winFolder, bool remove) {
  std::vector<std::string> stale;
  Target t;
  if (Locate(winFolder, t) != kErrorSuccess || !t.exists || !t.IsDir()) return stale;
  std::string folder = platform::base::ExcludeTrailingBackslash(t.win);
  for (const std::string& host : TempFilesIn(t.host)) {
    Fd held(UnheldTemp(host));
    if (held.Get() < 0) continue;
    if (remove && ::unlink(host.c_str()) != 0) continue;
    stale.push_back(folder + "\\" + Utf8ToAnsi(host.substr(host.find_last_of('/') + 1)));
  }
  return stale;
}

}  // namespace

bool IsTempFileName(std::string_view name) { return name.starts_with(".~cv"); }

std::vector<std::string> StaleTempFiles(std::string_view winFolder) { return StaleTemps(winFolder, false); }
std::vector<std::string> RemoveStaleTempFiles(std::string_view winFolder) { return StaleTemps(winFolder, true); }

void RemoveStaleWriterTemp(const std::string& hostPath) {
  const std::string temp = TempNameOf(hostPath);
  Fd fd(UnheldTemp(temp));  // none, or its writer lives
  if (fd.Get() >= 0) ::unlink(temp.c_str());
}

uint32_t HostReadFile(const std::string& hostPath, std::string& bytes) {
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return ErrnoToWinError(errno);
  if (struct stat st {}; ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrorAccessDenied;
  return ReadToEnd(fd.Get(), bytes);
}

uint32_t HostWriteFileAtomic(const std::string& hostPath, std::string_view bytes, Flush flush) {
  return WriteFileAtomic(hostPath, bytes, flush, std::nullopt);
}

namespace {
uint32_t WriteFileAtomic(const std::string& hostPath, std::string_view bytes, Flush flush,
                         std::optional<int64_t> crashAt) {
  std::string tempPath;
  Fd fd;
  if (uint32_t err = CreateTempBeside(hostPath, tempPath, fd)) return err;
  UnlinkGuard guard(tempPath);
  if (uint32_t err = WriteCrashing(fd.Get(), bytes.data(), bytes.size(), crashAt, 0)) return err;
  if (uint32_t err = FlushOrStart(fd.Get(), flush, tempPath, static_cast<int64_t>(bytes.size()))) return err;
  // The temporary file stays open (and locked) until it has been renamed.
  if (::rename(tempPath.c_str(), hostPath.c_str()) != 0) return LogOsError(errno, "rename", hostPath);
  guard.Dismiss();
  NoteNewEntry(hostPath);
  return kErrorSuccess;
}
}  // namespace

// ---- HostFileVersion ----

HostFileVersion::Stamp HostFileVersion::StampOf(const struct ::stat& st) {
  Stamp s;
  s.dev = static_cast<uint64_t>(st.st_dev);
  s.ino = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  s.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return s;
}

HostFileVersion::~HostFileVersion() { Forget(); }

void HostFileVersion::Forget() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  known_ = false;
  path_.clear();
}

uint32_t HostFileVersion::Read(const std::string& hostPath, std::string& bytes) {
  Forget();
  bytes.clear();
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const uint32_t err = ErrnoToWinError(errno);
    if (err == kErrorFileNotFound) {
      path_ = hostPath;
      known_ = true;
    }
    return err;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return ErrnoToWinError(errno);
  if (uint32_t err = ReadToEnd(fd.Get(), bytes)) return err;
  stamp_ = StampOf(st);
  fd_ = fd.Release();
  path_ = hostPath;
  known_ = true;
  return kErrorSuccess;
}

bool HostFileVersion::Unchanged(const std::string& hostPath) const {
  if (!known_ || hostPath != path_) return false;
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return fd_ < 0 && errno == ENOENT;
  return fd_ >= 0 && StampOf(st) == stamp_;
}

void HostFileVersion::Remember(const std::string& hostPath) {
  Forget();
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0 && errno == ENOENT) {
    path_ = hostPath;
    known_ = true;
    return;
  }
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) return;
  stamp_ = StampOf(st);
  fd_ = fd.Release();
  path_ = hostPath;
  known_ = true;
}

namespace {

// A folder's entries for a walk below it: each located by the host name its listing gives, not
// looked up again by Windows path, in the order of a listing (case-insensitive names); an
// entry gone meanwhile, or a dangling link, is left out as a listing leaves it out.
struct WalkEntry {
  std::string win;
  std::string host;
  struct stat st {};
  bool link = false;
  // Into: the entry as a located path (the machine stays the one its walk pinned).
  void Into(Target& t) const {
    t.win = win;
    t.host = host;
    t.exists = true;
    t.st = st;
  }
};

uint32_t WalkEntries(const Target& folder, std::vector<WalkEntry>& entries) {
  DIR* dir = ::opendir(folder.host.c_str());
  if (dir == nullptr) return LogOsError(errno, "opendir", folder.host);
  const std::string prefix = folder.win.ends_with('\\') ? folder.win : folder.win + "\\";
  while (const dirent* e = ::readdir(dir)) {
    const std::string hostName = e->d_name;
    if (hostName == "." || hostName == "..") continue;
    WalkEntry entry;
    entry.win = prefix + Utf8ToAnsi(hostName);
    entry.host = folder.host + "/" + hostName;
    if (::stat(entry.host.c_str(), &entry.st) != 0) continue;
    entry.link = e->d_type == DT_LNK;
    if (e->d_type == DT_UNKNOWN) {
      struct stat own {};
      entry.link = ::lstat(entry.host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const WalkEntry& a, const WalkEntry& b) { return CompareText(a.win, b.win) < 0; });
  return kErrorSuccess;
}

// RemoveTreeAt: RemoveTree of a located folder; each entry is removed as DeleteFileAt and
// RemoveFolder would remove it (faults, the read-only bit, files in use).
uint32_t RemoveTreeAt(const Target& folder) {
  std::vector<WalkEntry> entries;
  if (const uint32_t code = WalkEntries(folder, entries); code != kErrorSuccess) return code;
  uint32_t first = kErrorSuccess;
  const auto note = [&first](uint32_t code) {
    if (first == kErrorSuccess) first = code;
  };
  for (const WalkEntry& entry : entries) {
    Target t;
    entry.Into(t);
    if (t.IsDir() && !entry.link) {
      note(RemoveTreeAt(t));
      continue;
    }
    if (t.IsReadOnly()) {
      note(SetAttributesAt(t, kFileAttributeNormal));
      t.exists = ::stat(t.host.c_str(), &t.st) == 0;
    }
    note(DeleteAt(t));
  }
  note(RemoveFolderAt(folder));
  return first;
}

// FirstInUseAt: FirstFileInUse of a located folder.
std::string FirstInUseAt(const Target& folder) {
  std::vector<WalkEntry> entries;
  if (WalkEntries(folder, entries) != kErrorSuccess) return folder.win;
  for (const WalkEntry& entry : entries) {
    Target t;
    entry.Into(t);
    if (t.IsDir() && !entry.link) {
      if (std::string busy = FirstInUseAt(t); !busy.empty()) return busy;
    } else if (FaultInUse(t.win) || (!t.IsDir() && HeldByOther(t.host))) {
      return t.win;
    }
  }
  return {};
}

}  // namespace

std::string FirstFileInUse(std::string_view winFolder) {
  Target t;  // one walk reads the machine once
  if (Locate(winFolder, t) != kErrorSuccess || !t.IsDir()) return std::string(winFolder);
  return FirstInUseAt(t);
}

uint32_t RemoveTree(std::string_view winFolder) {
  Target t;  // one removal reads the machine once, not at every entry
  if (const uint32_t code = Locate(winFolder, t); code != kErrorSuccess) return code;
  if (!t.exists) return kErrorPathNotFound;
  if (!t.IsDir()) return kErrorDirectory;
  return RemoveTreeAt(t);
}

uint32_t RestrictToOwner(std::string_view winPath) {
  std::string host;
  if (uint32_t err = ResolvePath(winPath, host); err != 0) return err;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return ErrnoToWinError(errno);
  const mode_t mode = S_ISDIR(st.st_mode) ? 0700 : 0600;
  if (::chmod(host.c_str(), mode) != 0) return ErrnoToWinError(errno);
  return 0;
}

}  // namespace platform::winenv
