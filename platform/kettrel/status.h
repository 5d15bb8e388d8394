// File: platform/kettrel/status.h
// The record manager's status codes, in the standard record-manager numbering. Every call of
// the C interface answers one of them; detail (the SQLite error, the path) goes to the trace.
// Callers: everything in platform/kettrel; other folders see the numbers through kettrel_api.h.
#pragma once

#include <cstdint>
#include <string>

namespace platform::kettrel {

using Status = int16_t;

constexpr Status kSuccess = 0;           // the operation completed
constexpr Status kIoError = 2;           // the file could not be read or written
constexpr Status kFileNotOpen = 3;       // unknown handle, or no file open on it
constexpr Status kKeyNotFound = 4;       // no record has this key (get-equal)
constexpr Status kDuplicateKey = 5;      // a unique key would repeat; nothing written
constexpr Status kInvalidKeyNumber = 6;  // no key of this number
constexpr Status kNoCurrentRecord = 8;   // update or delete without a current record, next without a position
constexpr Status kEndOfFile = 9;         // no record in that direction
constexpr Status kFileNotFound = 12;     // the file to open does not exist
constexpr Status kDiskFull = 18;         // the disk has no room for what is written
constexpr Status kBadDataLength = 22;    // a record of another length, or a missing buffer
constexpr Status kInvalidKeyPosition = 27;  // a key specification that cannot hold (file creation)
constexpr Status kInvalidRecordLength = 28; // a record length outside 0..65536 (file creation)
constexpr Status kTransactionActive = 37;   // a transaction is open on the file already
constexpr Status kTransactionError = 39;    // end or abort of a transaction that was not begun
constexpr Status kNotRecordFile = 30;    // the file is not a record file
constexpr Status kAccessDenied = 46;     // a write on a file opened read-only
constexpr Status kFileExists = 59;       // the file to create exists already
constexpr Status kRecordConflict = 80;   // update or delete of a record another handle changed or deleted since it was read
constexpr Status kFileLocked = 85;       // another process held the file's write lock longer than the wait allows

// StatusName: the readable text of a status ("Key value not found"; "Unknown status" for a
// number without one).
inline std::string StatusName(int32_t status) {
  const char* text = "Unknown status";
  switch (status) {
    case 0: text = "Success"; break;
    case 1: text = "Invalid operation"; break;
    case 2: text = "I/O error"; break;
    case 3: text = "File not open"; break;
    case 4: text = "Key value not found"; break;
    case 5: text = "Duplicate key value"; break;
    case 6: text = "Invalid key number"; break;
    case 7: text = "Different key number"; break;
    case 8: text = "Invalid positioning"; break;
    case 9: text = "End of file"; break;
    case 11: text = "Invalid file name"; break;
    case 12: text = "File not found"; break;
    case 18: text = "Disk full"; break;
    case 20: text = "Record manager inactive"; break;
    case 22: text = "Data buffer length too short"; break;
    case 27: text = "Invalid key position"; break;
    case 28: text = "Invalid record length"; break;
    case 30: text = "Not a record file"; break;
    case 37: text = "Transaction is active"; break;
    case 39: text = "End/abort transaction error"; break;
    case 46: text = "Access to file denied"; break;
    case 59: text = "File already exists"; break;
    case 80: text = "Record conflict"; break;
    case 84: text = "Record or page locked"; break;
    case 85: text = "File locked"; break;
    default: break;
  }
  return text;
}

// StatusText: the text with its number ("Key value not found (4)"), as the main program's
// InterpretStatus gives it.
inline std::string StatusText(int32_t status) { return StatusName(status) + " (" + std::to_string(status) + ")"; }

// The longest record a file may hold (files created with record length 0 hold any length up to it).
constexpr int32_t kMaxRecordLength = 65536;

}  // namespace platform::kettrel
