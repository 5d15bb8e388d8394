// File: platform/winenv/win_error.cpp
#include "platform/winenv/win_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/winenv/registry.h"  // the registry's own codes, 1009 and 1018

namespace platform::winenv {

namespace {

// One row of kErrnoTable: a host errno value and the Windows error code that ErrnoToWinError
// answers for it.
struct ErrnoEntry {
  int err;
  uint32_t code;
};

// One table, errno -> Windows code; the first entry for an errno wins.
constexpr ErrnoEntry kErrnoTable[] = {
    {0, kErrorSuccess},
    {EPERM, kErrorAccessDenied},
    {ENOENT, kErrorFileNotFound},
    {EIO, kErrorGenFailure},
    {ENXIO, kErrorNotReady},
    {E2BIG, kErrorInvalidParameter},
    {ENOEXEC, kErrorBadExeFormat},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EACCES, kErrorAccessDenied},
    {EBUSY, kErrorBusy},
    {EEXIST, kErrorFileExists},       // a create; MoveFile and CreateDirectory answer 183 at the call site
    {EXDEV, kErrorNotSameDevice},
    {ENODEV, kErrorInvalidDrive},
    {ENOTDIR, kErrorPathNotFound},
    {EISDIR, kErrorAccessDenied},
    {EINVAL, kErrorInvalidParameter},
    {ENFILE, kErrorTooManyOpenFiles},
    {EMFILE, kErrorTooManyOpenFiles},
    {ETXTBSY, kErrorSharingViolation},
    {EFBIG, kErrorDiskFull},
    {ENOSPC, kErrorDiskFull},
    {ESPIPE, kErrorInvalidParameter},
    {EROFS, kErrorWriteProtect},
    {EMLINK, kErrorAccessDenied},
    {EPIPE, kErrorBrokenPipe},
    {EDQUOT, kErrorDiskFull},
    {ENAMETOOLONG, kErrorFilenameExcedRange},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ELOOP, kErrorInvalidName},
    {EWOULDBLOCK, kErrorSharingViolation},  // flock refused: another holder
    {ENOSYS, kErrorCallNotImplemented},
    {ENOTSUP, kErrorNotSupported},
    {ECANCELED, kErrorCancelled},
    {EHOSTUNREACH, kErrorBadNetPath},
    {ENOTCONN, kErrorBadNetPath},
};

struct TextEntry {
  uint32_t code;
  const char* text;
};

// Message texts keyed by Windows code and searched from the top by Win32ErrorText. The
// kErrorBadExeFormat text holds a "%1" placeholder, which the two-argument overload fills with its
// insert.
constexpr TextEntry kTextTable[] = {
    {kErrorSuccess, "The operation completed successfully."},
    {kErrorInvalidFunction, "Incorrect function."},
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, "The system cannot open the file."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough storage is available to process this command."},
    {kErrorInvalidData, "The data is invalid."},
    {kErrorInvalidDrive, "The system cannot find the drive specified."},
    {kErrorCurrentDirectory, "The directory cannot be removed."},
    {kErrorNotSameDevice, "The system cannot move the file to a different disk drive."},
    {kErrorNoMoreFiles, "There are no more files."},
    {kErrorWriteProtect, "The media is write protected."},
    {kErrorNotReady, "The device is not ready."},
    {kErrorWriteFault, "The system cannot write to the specified device."},
    {kErrorReadFault, "The system cannot read from the specified device."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process."},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the file."},
    {kErrorHandleEof, "Reached the end of the file."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorBadNetPath, "The network path was not found."},
    {kErrorBadNetName, "The network name cannot be found."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorBrokenPipe, "The pipe has been ended."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorCallNotImplemented, "This function is not supported on this system."},
    {kErrorInsufficientBuffer, "The data area passed to a system call is too small."},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {kErrorModNotFound, "The specified module could not be found."},
    {kErrorProcNotFound, "The specified procedure could not be found."},
    {kErrorDirNotEmpty, "The directory is not empty."},
    {kErrorBadPathname, "The specified path is invalid."},
    {kErrorBusy, "The requested resource is in use."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorBadExeFormat, "%1 is not a valid Win32 application."},
    {kErrorFilenameExcedRange, "The filename or extension is too long."},
    {kErrorMoreData, "More data is available."},
    {kErrorNoMoreItems, "No more data is available."},
    {kErrorDirectory, "The directory name is invalid."},
    {kErrorElevationRequired, "The requested operation requires elevation."},
    {kErrorRegistryCorrupt, "The configuration registry database is corrupt."},
    {kErrorKeyDeleted, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {kErrorCancelled, "The operation was canceled by the user."},
    {kErrorRequestAborted, "The request was aborted."},
    {kErrorNoSuchUser, "The specified user does not exist."},
    {kErrorFileCorrupt, "The file or directory is corrupted and unreadable."},
    {kErrorBadConfiguration, "The configuration data for this product is corrupt."},
};

}  // namespace

// A linear scan of kErrnoTable, so an errno listed twice maps to its earlier row. For example,
// EACCES gives kErrorAccessDenied and 0 gives kErrorSuccess. Only errnos with no row reach the
// code below.
uint32_t ErrnoToWinError(int err) {
  for (const ErrnoEntry& e : kErrnoTable) {
    if (e.err == err) return e.code;
  }
  // Function-local statics are built once and kept for the life of the process. The set remembers
  // which unmapped errnos have already been reported, and the mutex keeps concurrent callers from
  // touching the set at the same time.
  static std::mutex mutex;
  static std::set<int> warned;
  std::lock_guard<std::mutex> lock(mutex);
  // insert(...).second is true only on the first sighting of this errno, so each unmapped errno is
  // printed to stderr at most once per process.
  if (warned.insert(err).second) {
    std::fprintf(stderr, "winenv: errno %d (%s) has no Windows code; answering %u\n", err,
                 std::strerror(err), static_cast<unsigned>(kErrorGenFailure));
  }
  // Every errno without a row answers kErrorGenFailure, whether or not a warning was just printed.
  return kErrorGenFailure;
}

// Returns the table text as it stands, so the kErrorBadExeFormat text keeps its literal "%1". A
// code with no row, such as 12345, gives "Unknown error 12345.".
std::string Win32ErrorText(uint32_t code) {
  for (const TextEntry& e : kTextTable) {
    if (e.code == code) return e.text;
  }
  return "Unknown error " + std::to_string(code) + ".";
}

std::string Win32ErrorText(uint32_t code, std::string_view insert) {
  std::string text = Win32ErrorText(code);
  // Only the first "%1" is replaced. Texts without one, including every "Unknown error" text, come
  // back unchanged. For example, the insert "a.exe" with kErrorBadExeFormat gives "a.exe is not a
  // valid Win32 application.".
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, insert);
  return text;
}

// Maps err through ErrnoToWinError, so an unmapped errno may also print its one-time warning
// first. It then writes one stderr line naming the failed call, the host path, the strerror text,
// the errno and the chosen code, and returns that code for the caller to hand on.
uint32_t LogOsError(int err, std::string_view call, std::string_view hostPath) {
  uint32_t code = ErrnoToWinError(err);
  // %.*s prints exactly size() bytes of each string_view, so call and hostPath need not be
  // null-terminated. The casts to int and unsigned match the types that printf expects for the
  // precision and for %u.
  std::fprintf(stderr, "winenv: %.*s failed on %.*s: %s (errno %d -> %u)\n",
               static_cast<int>(call.size()), call.data(), static_cast<int>(hostPath.size()),
               hostPath.data(), std::strerror(err), err, static_cast<unsigned>(code));
  return code;
}

}  // namespace platform::winenv
