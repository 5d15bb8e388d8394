// File: checks/host_table.h
// The host calls of the check-printing library beside the profile library core's
// (profiles/core/host_calls.h, which it binds too): the main program's check callbacks and
// utility's printer calls, bound by name when the library is loaded. A library or export that
// is missing fails the binding, as a missing import fails a load; the exports then refuse
// their work.
//
//   if (!checks::host_calls::BindChecksHostCalls()) LogToStderr(checks::host_calls::ChecksBindError());
//   checks::host_calls::ChecksCalls().fSetChkPrintFlag(bank, number, 'N', 'N');
//
// Callers: the library's data module, print run and exports.
#pragma once

#include <string>

#include "platform/host/exports/norlmain.h"
#include "platform/host/exports/utility.h"

namespace checks::host_calls {

// CHECKS_HOST_CALLS(X): the library's own host calls, as X(library, name).
#define CHECKS_HOST_CALLS(X)              \
  X("norlmain.exe", fPrintCheckRange)     \
  X("norlmain.exe", fSetChkPrintFlag)     \
  X("norlmain.exe", iCheckForCheck)       \
  X("norlmain.exe", vPrintCRTempFile)     \
  X("utility.dll", GetCurrentHostPrinter) \
  X("utility.dll", SetHostPrinter)        \
  X("utility.dll", ShowPrintDialogRoot)

struct ChecksHostCalls {
#define CHECKS_HOST_CALL_FIELD(library, name) decltype(&platform::host::api::name) name = nullptr;
  CHECKS_HOST_CALLS(CHECKS_HOST_CALL_FIELD)
#undef CHECKS_HOST_CALL_FIELD
};

// BindChecksHostCalls: binds the profile library core's host calls and the table above. True
// when all are bound; otherwise ChecksBindError() names the first that is missing.
[[nodiscard]] bool BindChecksHostCalls();
bool ChecksBound();
const std::string& ChecksBindError();
// ChecksCalls: the bound table (null pointers before a successful binding).
const ChecksHostCalls& ChecksCalls();

}  // namespace checks::host_calls
