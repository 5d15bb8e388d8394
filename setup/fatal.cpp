// File: setup/fatal.cpp
#include "setup/fatal.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <memory>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"
#include "setup/install_log.h"
#include "setup/report_messages.h"
#include "setup/run_state.h"

namespace setup {

namespace ui = platform::ui;

// Builds a fixed-border, stay-on-top window centred on screen, holding a word-wrapping message
// label and one Close button that ends the modal loop with mrOk; UnattendedResult is set to that
// same mrOk.
TfrmFatalError::TfrmFatalError(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmFatalError");
  SetCaption("Fatal Error");
  BorderStyle = ui::TFormBorderStyle::bsSingle;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  BitBtn1 = AddButton(this, "BitBtn1", "&Close", ui::mrOk);
  keys_.Watch(*BitBtn1, /*resetAfterOpening=*/true);
  UnattendedResult = ui::mrOk;
}

// Logs the text, shows it in the modal window, then reports it and either keeps the run going or
// asks setup to terminate. TerminateSetup returns to this function rather than exiting, so callers
// must check IsTerminating after each call.
void ShowFatalError(std::string_view text) {
  RunState& run = SetupRun();
  WriteLog("Fatal Error:", false);
  WriteLog(text, false);
  // Unattended, nobody reads the window: the error's text goes where the run's decisions go
  // (standard error).
  if (auto* automatic = dynamic_cast<ui::AutomaticDriver*>(&ui::GetUiDriver())) {
    automatic->Log("Fatal Error: " + std::string(text));
  }
  // If the window cannot be built or shown, the error is still reported, terminated on and counted
  // below.
  try {
    auto window = std::make_unique<TfrmFatalError>(nullptr);
    window->lblMessage->SetCaption(text);
    window->ShowModal();
  } catch (const std::exception& e) {
    // The error stands whether or not its window could be shown.
    WriteLog(std::string("Fatal error window not shown: ") + e.what(), false);
  }
  // With G_fNoFatal the error is reported with "[Not Exiting]" and the run continues.
  if (run.G_fNoFatal) {
    AddCallbackMessageFmt(kReportLog, "Fatal error [Not Exiting]: %s", {text});
  } else {
    AddCallbackMessageFmt(kReportLog, "Fatal error: %s", {text});
    TerminateSetup("Fatal error: " + std::string(text));
  }
  // Counted in both branches, since TerminateSetup returns; SetDoneTexts reads this count to
  // choose its wording.
  ++run.G_iFatalCount;
}

void CheckOrFatal(bool condition, std::string_view text) {
  if (condition) return;
  WriteLog("--- Assertion failed ---", false);
  ShowFatalError(text);
}

// Clearing G_fNoFatal first makes ShowFatalError always request termination. The process then
// exits with kImmediateExitStatus: through the run's ExitProcess hook when one is set, and through
// std::_Exit if that hook returns. std::_Exit skips atexit handlers and static destructors.
void EndSetupNow(std::string_view text) {
  RunState& run = SetupRun();
  run.G_fNoFatal = false;
  ShowFatalError(text);
  WriteLog("Setup ended at once (exit status " + std::to_string(kImmediateExitStatus) + ").", false);
  if (run.ExitProcess) run.ExitProcess(kImmediateExitStatus);
  std::_Exit(kImmediateExitStatus);
}

void TerminateSetup(std::string_view note) {
  // The flag is set before the application is told to terminate, so IsTerminating answers true
  // right away. An empty note adds no report message.
  SetupRun().terminating = true;
  if (!note.empty()) AddCallbackMessage(kReportNote, note);
  ui::Application().Terminate();
}

bool IsTerminating() { return SetupRun().terminating; }

}  // namespace setup
