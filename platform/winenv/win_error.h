// File: platform/winenv/win_error.h
// The Windows error codes that winenv answers, one errno -> code table, and the message
// text of a code as FormatMessage gives it. Any code may be used by any caller.
//
//   uint32_t code = ErrnoToWinError(ENOENT);   // kErrorFileNotFound (2)
//   Win32ErrorText(code);                      // "The system cannot find the file specified."
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::winenv {

constexpr uint32_t kErrorSuccess = 0;                // the operation completed successfully
constexpr uint32_t kErrorInvalidFunction = 1;        // the operation is not supported here
constexpr uint32_t kErrorFileNotFound = 2;           // no such file
constexpr uint32_t kErrorPathNotFound = 3;           // no such folder, or an unmapped drive
constexpr uint32_t kErrorTooManyOpenFiles = 4;       // out of file handles
constexpr uint32_t kErrorAccessDenied = 5;           // denied, read-only, or a folder where a file was meant
constexpr uint32_t kErrorInvalidHandle = 6;          // no such handle
constexpr uint32_t kErrorNotEnoughMemory = 8;        // out of memory
constexpr uint32_t kErrorInvalidData = 13;           // the data is invalid (a file not in its format)
constexpr uint32_t kErrorInvalidDrive = 15;          // no such drive letter
constexpr uint32_t kErrorCurrentDirectory = 16;      // the folder cannot be removed (in use)
constexpr uint32_t kErrorNotSameDevice = 17;         // a move across disks that needs a copy
constexpr uint32_t kErrorNoMoreFiles = 18;           // a listing is exhausted
constexpr uint32_t kErrorWriteProtect = 19;          // the medium is write-protected
constexpr uint32_t kErrorNotReady = 21;              // the drive is not ready
constexpr uint32_t kErrorWriteFault = 29;            // a write failed
constexpr uint32_t kErrorReadFault = 30;             // a read failed
constexpr uint32_t kErrorGenFailure = 31;            // a device failed (I/O error)
constexpr uint32_t kErrorSharingViolation = 32;      // the file is in use by another process
constexpr uint32_t kErrorLockViolation = 33;         // a region of the file is locked
constexpr uint32_t kErrorHandleEof = 38;             // end of file reached
constexpr uint32_t kErrorNotSupported = 50;          // the request is not supported
constexpr uint32_t kErrorBadNetPath = 53;            // the network path was not found
constexpr uint32_t kErrorBadNetName = 67;            // the network name cannot be found
constexpr uint32_t kErrorFileExists = 80;            // the file exists (create without overwrite)
constexpr uint32_t kErrorInvalidParameter = 87;      // a bad argument
constexpr uint32_t kErrorBrokenPipe = 109;           // the pipe has been ended
constexpr uint32_t kErrorDiskFull = 112;             // not enough space on the disk
constexpr uint32_t kErrorCallNotImplemented = 120;   // the function is not available here
constexpr uint32_t kErrorInsufficientBuffer = 122;   // the data area passed is too small
constexpr uint32_t kErrorInvalidName = 123;          // bad file name syntax, or a device name
constexpr uint32_t kErrorModNotFound = 126;          // the library was not found
constexpr uint32_t kErrorProcNotFound = 127;         // the entry point was not found
constexpr uint32_t kErrorDirNotEmpty = 145;          // the folder is not empty
constexpr uint32_t kErrorBadPathname = 161;          // the path is malformed
constexpr uint32_t kErrorBusy = 170;                 // the resource is in use
constexpr uint32_t kErrorAlreadyExists = 183;        // the file or folder already exists (move, mkdir)
constexpr uint32_t kErrorBadExeFormat = 193;         // not a runnable program
constexpr uint32_t kErrorFilenameExcedRange = 206;   // the name or extension is too long
constexpr uint32_t kErrorMoreData = 234;             // more data is available
constexpr uint32_t kErrorNoMoreItems = 259;          // no more items (also STILL_ACTIVE)
constexpr uint32_t kErrorDirectory = 267;            // the folder name is invalid
constexpr uint32_t kErrorElevationRequired = 740;    // the operation needs elevation
constexpr uint32_t kErrorCancelled = 1223;           // the user cancelled the operation
constexpr uint32_t kErrorFileCorrupt = 1392;         // the file or folder is corrupt
constexpr uint32_t kErrorRequestAborted = 1235;      // the request was aborted (copy cancelled)
constexpr uint32_t kErrorNoSuchUser = 1317;          // no such user
constexpr uint32_t kErrorBadConfiguration = 1610;    // the machine's configuration is malformed

// ErrnoToWinError: the Windows code for a POSIX errno (one table). An errno with no entry
// logs a warning to stderr once and answers kErrorGenFailure (31). 0 answers 0.
uint32_t ErrnoToWinError(int err);

// Win32ErrorText: the system message for a code, as FormatMessage writes it
// ("The system cannot find the file specified."); an unknown code gives
// "Unknown error <code>." (never empty).
std::string Win32ErrorText(uint32_t code);
// Win32ErrorText with an insert: the same text with its "%1" filled with insert (the file or
// program the failed call named), as FormatMessage fills it from its arguments:
//   Win32ErrorText(kErrorBadExeFormat, "C:\\TEMP\\setup.exe")   // "C:\TEMP\setup.exe is not a valid Win32 application."
std::string Win32ErrorText(uint32_t code, std::string_view insert);

// LogOsError: writes "winenv: <call> failed on <path>: <strerror> (errno n -> code m)" to
// stderr and answers the Windows code of err; a failing OS call returns it in one statement:
//   return LogOsError(errno, "renameat2", hostPath);
uint32_t LogOsError(int err, std::string_view call, std::string_view hostPath);

}  // namespace platform::winenv
