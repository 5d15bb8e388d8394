// File: platform/host/host_logs.h
// What the host was told: the audit trail, the extended policy log, the debug and error logs
// and the journal of every other call that reaches the host (windows, mail, reports). All
// are append-only, one record per call with every argument (host_files.h); reading them is
// for tests, the demo and the corvane-host command. A write waits for a reader or another
// writer that holds the log (AppendRecord). Every write answers false when its record could
// not be written; the log is then exactly as it was (no part of a record stays), and the first
// failure of each log in a process is reported on standard error.
//
//   WriteAuditRecord({2, 129, 1, "     4", "     4", "Name has changed from A to B"});
//   auto trail = ReadAuditTrail();   // every record, oldest first
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_files.h"

namespace platform::host {

struct AuditRecord {
  int action = 0;  // 1 delete, 2 edit, 8 add
  int kind = 0;
  int third = 0;   // 1 or 4
  std::string key;
  std::string key2;
  std::string text;
  std::string time;  // when read back
};

bool WriteAuditRecord(const AuditRecord& record);
// LastLogFailure: why this thread's last write of a log that failed could not be made, naming
// the log ("C:\ORLENNE\data\host\audit.log: The file is in use by norlmain, process 4242,
// which is reading it."); "" before any failure.
const std::string& LastLogFailure();
std::vector<AuditRecord> ReadAuditTrail();

// The extended policy log: the 14 arguments as given (numbers as decimal text).
bool WriteExtendedLog(const Fields& arguments);
// ReadExtendedLog: each entry's arguments (the time stamp left off).
std::vector<Fields> ReadExtendedLog();

// MaskSecrets: social security numbers (ddd-dd-dddd, and nine digits standing alone) become
// "***-**-****"; the debug and error logs pass every line through it.
std::string MaskSecrets(std::string_view line);
bool WriteDebugLine(std::string_view line);
// WriteErrorLine: code 76 for caught errors; FatalError writes "FATAL".
bool WriteErrorLine(std::string_view code, std::string_view message);
// ErrorsOfThisProcess: the error lines this process wrote, in their order ("code: message"),
// so that a session tells its own failures, not those of another session sharing the log.
const std::vector<std::string>& ErrorsOfThisProcess();
// ReadDebugLog / ReadErrorLog: the lines (debug: text; error: "code: message").
std::vector<std::string> ReadDebugLog();
std::vector<std::string> ReadErrorLog();

// Journal: one record per call: the call's name and its arguments.
bool WriteJournal(std::string_view call, const Fields& arguments);
// ReadJournal: each record as name then arguments (the time stamp left off).
std::vector<Fields> ReadJournal();

// ClearLogs: empties every log (tests and the demo's reset).
void ClearLogs();

}  // namespace platform::host
