// File: platform/pvdb/errors.h
// The database exception of the table and query components. Like the original components,
// operations raise it and callers catch it where they handle the failure; it never crosses an export.
//
//   try { table.Post(); } catch (const EPvDatabaseError& e) { if (e.Code() == kPvDuplicateKey) ... }
#pragma once

#include <string>

#include "platform/base/errors.h"

namespace platform::pvdb {

// Error codes carried by EPvDatabaseError (one line per code).
enum PvErrorCode : int {
  kPvIoError = 2,            // the engine could not read or write the database file
  kPvNotOpen = 3,            // the table or query is not open
  kPvDuplicateKey = 5,       // a unique index already holds the key; nothing was stored
  kPvNoCurrentRecord = 8,    // no current row (empty table, or past its end)
  kPvTableNotFound = 12,     // the database has no table of that name
  kPvSyntaxError = 20,       // a filter or SQL text outside the accepted grammar
  kPvFieldNotFound = 21,     // no field or column of that name
  kPvRequiredField = 22,     // a required field has no value
  kPvNotEditing = 23,        // a field was set while the table is not in insert or edit state
  kPvIndexNotFound = 24,     // no index of that name on the table
  kPvDatabaseNotFound = 25,  // the database name is neither in the name table nor a folder
  kPvBusy = 26,              // another process held the database longer than the wait allows
  kPvConvertError = 27,      // a value that does not convert to the field's type
  kPvAlreadyExists = 28,     // CREATE of a table or index that exists
  kPvActive = 29,            // a property that cannot change while the table or query is open
  kPvRecordChanged = 80,     // the row being posted was changed or deleted by another user since Edit
};

class EPvDatabaseError : public platform::base::Exception {
public:
  EPvDatabaseError(int code, const std::string& message) : Exception(message), code_(code) {}
  int Code() const { return code_; }

private:
  int code_;
};

}  // namespace platform::pvdb
