// File: setup/ui/windows.cpp
#include "setup/ui/windows.h"

#include "platform/base/errors.h"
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

namespace {

// The owner's windows while its ScopedSetupWindows lives.
SetupWindows* g_windows = nullptr;

template <class T, class... Records>
T& MadeOnFirstUse(std::unique_ptr<T>& slot, Records&... records) {
  if (!slot) slot = std::make_unique<T>(nullptr, records...);  // held here, so owned by no form
  return *slot;
}

}  // namespace

SetupWindows::SetupWindows(RunOptions& options, RunPaths& paths, RunKit& kit, const InstallLogState& log)
    : options_(options), paths_(paths), kit_(kit), log_(log) {}
SetupWindows::~SetupWindows() = default;

void SetupWindows::DebugLogLineAdded(const std::string& line) {
  if (debugLog) debugLog->AddLine(line);
}

TfrmDebugLog& SetupWindows::DebugLog() {
  if (!debugLog) {
    debugLog = std::make_unique<TfrmDebugLog>(nullptr);
    debugLog->SetLines(log_.memo);
  }
  return *debugLog;
}

TfrmSimpleMessage& SetupWindows::SimpleMessage() { return MadeOnFirstUse(simpleMessage); }
TfrmYesNoWindow& SetupWindows::YesNo() { return MadeOnFirstUse(yesNo); }
TfrmCriticalHandler& SetupWindows::CriticalHandler() { return MadeOnFirstUse(criticalHandler); }
TfrmLockedFiles& SetupWindows::LockedFiles() { return MadeOnFirstUse(lockedFiles, options_); }
TfrmCantWriteFiles& SetupWindows::CantWriteFiles() { return MadeOnFirstUse(cantWriteFiles, options_); }
TfrmProgress& SetupWindows::Progress() { return MadeOnFirstUse(progress); }
TfrmReleaseNotes& SetupWindows::ReleaseNotes() { return MadeOnFirstUse(releaseNotes); }
TfrmViewScript& SetupWindows::ViewScript() { return MadeOnFirstUse(viewScript); }
TfrmBuildingList& SetupWindows::BuildingList() { return MadeOnFirstUse(buildingList); }
TfrmSplash& SetupWindows::Splash() { return MadeOnFirstUse(splash); }
TfrmBetaWarning& SetupWindows::BetaWarning() { return MadeOnFirstUse(betaWarning); }
// The support dialog has no owner.
TfrmSupport& SetupWindows::Support() { return MadeOnFirstUse(support, options_, paths_, kit_); }

ScopedSetupWindows::ScopedSetupWindows(SetupWindows& windows) : ScopedSlot(g_windows, windows) {}

SetupWindows& RunWindows() {
  platform::base::Assert(g_windows != nullptr, "No setup windows are installed");
  return *g_windows;
}

namespace {

// The core's ways to the windows, set when this file is part of the program (every program
// that shows a window of the installer has it).
void ShowFatalErrorWindow(std::string_view text) {
  auto window = std::make_unique<TfrmFatalError>(nullptr);
  window->lblMessage->SetCaption(text);
  window->ShowModal();
}

void TellDebugLogWindow(const std::string& line) {
  if (g_windows != nullptr) g_windows->DebugLogLineAdded(line);
}

[[maybe_unused]] const bool kHooksSet = [] {
  TheWindowHooks() = WindowHooks{&ShowFatalErrorWindow, &TellDebugLogWindow};
  return true;
}();

}  // namespace

TfrmDebugLog& DebugLogWindow() { return RunWindows().DebugLog(); }
TfrmSimpleMessage& SimpleMessageWindow() { return RunWindows().SimpleMessage(); }
TfrmYesNoWindow& YesNoWindow() { return RunWindows().YesNo(); }
TfrmCriticalHandler& CriticalHandlerWindow() { return RunWindows().CriticalHandler(); }
TfrmLockedFiles& LockedFilesWindow() { return RunWindows().LockedFiles(); }
TfrmCantWriteFiles& CantWriteFilesWindow() { return RunWindows().CantWriteFiles(); }
TfrmProgress& ProgressWindow() { return RunWindows().Progress(); }
TfrmReleaseNotes& ReleaseNotesWindow() { return RunWindows().ReleaseNotes(); }
TfrmViewScript& ViewScriptWindow() { return RunWindows().ViewScript(); }
TfrmBuildingList& BuildingListWindow() { return RunWindows().BuildingList(); }
TfrmSplash& SplashWindow() { return RunWindows().Splash(); }
TfrmBetaWarning& BetaWarningWindow() { return RunWindows().BetaWarning(); }
TfrmSupport& SupportWindow() { return RunWindows().Support(); }

void ShowDebugLog() {
  TfrmDebugLog& window = DebugLogWindow();
  if (!window.Visible()) window.Show();
}

}  // namespace setup
