// File: setup/core/fatal.cpp
#include "setup/core/fatal.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/core/window_hooks.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// ShowFatal: logs, shows and counts a fatal error; endsRun: the run is ended (TerminateSetup)
// rather than going on with what it has.
void ShowFatal(RunLog& run, std::string_view text, bool endsRun, std::string_view whatHappened = {}) {
  WriteLog("Fatal Error:");
  WriteLog(text);
  // Unattended, the error is told by what happened when the caller knows more than the
  // window's text says.
  TellUnattended("Fatal Error: " + std::string(whatHappened.empty() ? text : whatHappened));
  try {
    // A copy: the hooks may be changed while the window is shown.
    if (const auto show = run.windowHooks.showFatalError) show(text);
  } catch (const std::exception& e) {
    // The error stands whether or not its window could be shown.
    WriteLog(std::string("Fatal error window not shown: ") + e.what());
  }
  if (!endsRun) {
    AddCallbackMessageFmt(kReportLog, "Fatal error [Not Exiting]: %s", {text});
  } else {
    AddCallbackMessageFmt(kReportLog, "Fatal error: %s", {text});
    TerminateSetup("Fatal error: " + std::string(text));
  }
  ++run.outcome.fatalCount;
}

}  // namespace

void TellUnattended(std::string_view text) {
  // Unattended, nobody reads the window: the text goes where the run's decisions go (standard
  // error).
  if (auto* automatic = dynamic_cast<ui::AutomaticDriver*>(&ui::GetUiDriver())) automatic->Log(std::string(text));
}

void ShowFatalError(std::string_view text, std::string_view whatHappened) {
  RunLog& run = TheRunLog();
  ShowFatal(run, text, !run.options.noFatal, whatHappened);
}

void CheckOrFatal(bool condition, std::string_view text) {
  if (condition) return;
  WriteLog("--- Assertion failed ---");
  ShowFatalError(text);
}

void EndSetupNow(std::string_view text) {
  RunLog& run = TheRunLog();
  ShowFatal(run, text, /*endsRun=*/true);
  WriteLog("Setup ended at once (exit status " + std::to_string(kImmediateExitStatus) + ").");
  if (run.ExitProcess) run.ExitProcess(kImmediateExitStatus);
  std::_Exit(kImmediateExitStatus);
}

void TerminateSetup(std::string_view note) {
  TheRunLog().outcome.terminating = true;
  if (!note.empty()) AddCallbackMessage(kReportNote, note);
  ui::Application().Terminate();
}

bool IsTerminating() { return TheRunLog().outcome.terminating; }

void CountError(RunOutcome& outcome, std::string_view what) {
  if (outcome.errorCount++ == 0) outcome.firstError = OneLogLine(what);
}

std::string CountedErrorsLine(const RunOutcome& outcome) {
  if (outcome.fatalCount != 0 || outcome.errorCount == 0) return {};
  return "Errors: " + std::to_string(outcome.errorCount) + " counted; the first: " +
         (outcome.firstError.empty() ? std::string("(not told)") : outcome.firstError);
}

}  // namespace setup
