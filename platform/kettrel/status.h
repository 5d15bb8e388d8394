// File: platform/kettrel/status.h
// The record manager's status codes, in the standard record-manager numbering. Every call of
// the C interface answers one of them; detail (the SQLite error, the path) goes to the trace.
// Callers: everything in platform/kettrel; other folders see the numbers through kettrel_api.h.
#pragma once

#include <cstdint>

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
constexpr Status kBadDataLength = 22;    // a record of another length, or a missing buffer
constexpr Status kInvalidKeyPosition = 27;  // a key specification that cannot hold (file creation)
constexpr Status kInvalidRecordLength = 28; // a record length outside 0..65536 (file creation)
constexpr Status kNotRecordFile = 30;    // the file is not a record file
constexpr Status kAccessDenied = 46;     // a write on a file opened read-only
constexpr Status kFileExists = 59;       // the file to create exists already

// The longest record a file may hold (files created with record length 0 hold any length up to it).
constexpr int32_t kMaxRecordLength = 65536;

}  // namespace platform::kettrel
