// File: platform/host/open_export.h
// The main program's way into the profile screens and the check run. For a screen it loads "Tellary.dll" (libTellary.so)
// through winenv's library facade and calls a Show* export with the arguments in their
// calling form: texts in caller buffers of seven bytes (a number of six characters and its
// terminator), a status-type kind as one character in a 32-bit slot. The screen runs under
// whatever driver the library's form layer finds (machine.ini [Machine] UIMode).
//
//   OpenOutcome o = OpenExport("ShowBankProfile", {"  1"});
//   if (o.exitCode == 0) ... o.result, o.copiedBack
//
// Each export's arguments are one line of the table in open_export.cpp. PrintChecks starts a
// check run through "checks.dll" the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::host {

// OpenOutcome: what a call gave. exitCode 0: called (result and copiedBack are set);
// 1: the library or the export could not be had; 2: the name or the arguments do not fit.
struct OpenOutcome {
  int exitCode = 0;
  std::string error;  // why not, when exitCode is not 0
  int32_t result = 0;
  // copiedBack: "<argument> = \"<buffer>\"" for each buffer the export may write into.
  std::vector<std::string> copiedBack;
};

// OpenExport: checks the name and the arguments (8-bit texts) against the table, then loads
// the library and calls the export.
OpenOutcome OpenExport(const std::string& exportName, const std::vector<std::string>& args);

// PrintChecks: the check run as the main program starts it: "checks.dll" (libchecks.so)
// loaded through the library facade and its fPrintChecks called with the SQL database name
// (index key "sqlname"), the bank and the check number. copiedBack lists the reports printed
// meanwhile by this session ("printed <path>"). A bank of more than three characters or a check number that
// is not digits is refused (2). A run during which errors were logged (a report that could
// not be saved, a register that could not be written, checks left out) failed: exitCode 1,
// and error lists those lines and the reports printed; lines logged after the last report
// stood are told as following it. Only this session's lines and reports count.
// Before the dialog, a check run that a crash or a kill ended before it settled is settled
// (SettleUnfinishedCheckRuns) and its line handed to say.
OpenOutcome PrintChecks(const std::string& bank, const std::string& checkNumber,
                        const std::function<void(const std::string&)>& say = {});

// OpenExportsHelp: one line per export: its name and the arguments a caller gives, with what
// it copies back.
std::string OpenExportsHelp();

}  // namespace platform::host
