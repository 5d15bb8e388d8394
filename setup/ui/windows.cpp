// File: setup/ui/windows.cpp
#include "setup/ui/windows.h"

#include "setup/core/run_state.h"
#include "setup/core/window_hooks.h"
#include "setup/ui/beta_warning_form.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/fatal_window.h"
#include "setup/ui/file_problem_forms.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/release_notes_form.h"
#include "setup/ui/simple_message.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/support_form.h"
#include "setup/ui/view_script_form.h"
#include "setup/ui/yes_no.h"

namespace setup {

SetupWindows::SetupWindows() = default;
SetupWindows::~SetupWindows() = default;

void SetupWindows::DebugLogLineAdded(const std::string& line) {
  if (debugLog) debugLog->AddLine(line);
}

SetupWindows& RunWindows() { return SetupRun().Part<SetupWindows>(); }

namespace {

// The core's ways to the windows, set when this file is part of the program (every program
// that shows a window of the installer has it).
void ShowFatalErrorWindow(std::string_view text) {
  auto window = std::make_unique<TfrmFatalError>(nullptr);
  window->lblMessage->SetCaption(text);
  window->ShowModal();
}

void TellDebugLogWindow(const std::string& line) {
  if (SetupWindows* windows = SetupRun().FindPart<SetupWindows>()) windows->DebugLogLineAdded(line);
}

[[maybe_unused]] const bool kHooksSet = [] {
  TheWindowHooks() = WindowHooks{&ShowFatalErrorWindow, &TellDebugLogWindow};
  return true;
}();

template <class T>
T& MadeOnFirstUse(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<T>(nullptr);  // held here, so owned by no form
  return *slot;
}

}  // namespace

TfrmDebugLog& DebugLogWindow() {
  SetupWindows& w = RunWindows();
  if (!w.debugLog) {
    w.debugLog = std::make_unique<TfrmDebugLog>(nullptr);
    w.debugLog->SetLines(SetupRun().log.memo);
  }
  return *w.debugLog;
}

TfrmSimpleMessage& SimpleMessageWindow() { return MadeOnFirstUse(RunWindows().simpleMessage); }
TfrmYesNoWindow& YesNoWindow() { return MadeOnFirstUse(RunWindows().yesNo); }
TfrmCriticalHandler& CriticalHandlerWindow() { return MadeOnFirstUse(RunWindows().criticalHandler); }
TfrmLockedFiles& LockedFilesWindow() { return MadeOnFirstUse(RunWindows().lockedFiles); }
TfrmCantWriteFiles& CantWriteFilesWindow() { return MadeOnFirstUse(RunWindows().cantWriteFiles); }
TfrmProgress& ProgressWindow() { return MadeOnFirstUse(RunWindows().progress); }
TfrmReleaseNotes& ReleaseNotesWindow() { return MadeOnFirstUse(RunWindows().releaseNotes); }
TfrmViewScript& ViewScriptWindow() { return MadeOnFirstUse(RunWindows().viewScript); }
TfrmBuildingList& BuildingListWindow() { return MadeOnFirstUse(RunWindows().buildingList); }
TfrmSplash& SplashWindow() { return MadeOnFirstUse(RunWindows().splash); }
TfrmBetaWarning& BetaWarningWindow() { return MadeOnFirstUse(RunWindows().betaWarning); }

// The support dialog has no owner.
TfrmSupport& SupportWindow() {
  SetupWindows& w = RunWindows();
  if (!w.support) w.support = std::make_unique<TfrmSupport>(nullptr);
  return *w.support;
}

void ShowDebugLog() {
  TfrmDebugLog& window = DebugLogWindow();
  if (!window.Visible()) window.Show();
}

}  // namespace setup
