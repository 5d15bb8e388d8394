// File: setup/core/run_log.h
// The run's log service: the install log (install.log and the debug log's memo), the setup
// report's messages and the fatal-error path's end of the run. WriteLog, AddCallbackMessage,
// ShowFatalError, TerminateSetup and IsTerminating reach the one in force, and nothing else of
// the run: it owns the log's state and the report's messages, and reads the paths (where
// install.log lies), the options (-nofatal) and the outcome (the fatal count, terminating) of
// the run it was made for.
//
// The program's root makes one for its run's records and installs it with ScopedRunLog;
// each test fixture does the same:
//
//   setup::RunState run;
//   setup::ScopedSetupRun use(run);
//   setup::RunLog runLog(run.options, run.paths, run.outcome);
//   setup::ScopedRunLog useLog(runLog);
//   WriteLog("Running setup.exe");
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/scoped_slot.h"
#include "platform/winenv/files.h"
#include "setup/core/run_state.h"
#include "setup/core/window_hooks.h"

namespace setup {

// The install log's own state (install_log.h): what the debug-log memo would need to rebuild
// the file, and where the first write of the run stands.
struct InstallLogState {
  std::string computerUser;        // "PC07:admin", built at the first log call
  bool firstWrite = true;          // cleared once the lines so far reached install.log
  bool pruned = false;             // install.log was moved to a numbered file this run
  bool pruning = false;            // inside PruneInstallLog: lines go to the memo only
  std::vector<std::string> memo;   // every line of the run in the file's form (the debug log)
  // install.log kept open between lines (each line still reaches it with one write), while it
  // is the same file at the same path on an unchanged machine.
  platform::winenv::WinFile file;
  std::string filePath;            // the Windows path it was opened by
  uint64_t fileMachine = 0;        // the MachineVersion it was opened under
  int64_t fileEnd = -1;            // where its handle stands: the end its last line left (-1: unknown)
};

// The setup report's messages (report_messages.h). Created together at the first message.
struct ReportMessages {
  bool created = false;
  TDateTime startTime = 0;         // the time of the first message
  std::vector<std::string> first;  // kind 0 notes (newest first) and kind 1 lines
  std::vector<std::string> second; // kind 2: WriteLogAndReport lines
  std::vector<std::string> third;  // kind 3
  std::string mainAgencyKey;       // HKCU key cobwright writes the agency under (once per run)
  // The identity read back from that key as soon as cobwright has run (the key then goes, so
  // that no kill leaves the agency's identity behind): its text, "" when none was found.
  bool mainAgencyRead = false;
  std::string mainAgencyIdentity;
};

// RunLog: the log service of one run (see above).
class RunLog {
public:
  RunLog(const RunOptions& options, const RunPaths& paths, RunOutcome& outcome);
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  InstallLogState log;
  ReportMessages report;

  // ExitProcess: how the run ends the process at once (EndSetupNow); none: the process exits.
  // Tests put a function here that throws, to see the end without leaving the test.
  std::function<void(int status)> ExitProcess;

  // windowHooks: the windows the log shows its new lines and fatal errors in, set by whoever
  // put the run's windows in force (none: it only logs).
  WindowHooks windowHooks;

  const RunOptions& options;   // -nofatal
  const RunPaths& paths;       // the product root (and a move's old root) that hold install.log
  RunOutcome& outcome;         // the fatal count and terminating
};

// TheRunLog: the log service in force. Raises EAssertionFailed when none is installed.
RunLog& TheRunLog();
// HasRunLog: true when a log service is in force.
bool HasRunLog();

// ScopedRunLog: makes log the one in force for its lifetime.
class ScopedRunLog : public platform::base::ScopedSlot<RunLog> {
public:
  explicit ScopedRunLog(RunLog& log);
};

}  // namespace setup
