// File: setup/windows.cpp
#include "setup/windows.h"

#include "setup/beta_warning_form.h"
#include "setup/building_list_form.h"
#include "setup/critical_handler.h"
#include "setup/debug_log_form.h"
#include "setup/file_problem_forms.h"
#include "setup/progress_form.h"
#include "setup/release_notes_form.h"
#include "setup/run_state.h"
#include "setup/simple_message.h"
#include "setup/splash_form.h"
#include "setup/support_form.h"
#include "setup/view_script_form.h"
#include "setup/yes_no.h"

namespace setup {

// Here SetupWindows holds only the slots; every accessor below reaches it through
// SetupRun().Windows().
SetupWindows::SetupWindows() = default;
SetupWindows::~SetupWindows() = default;

void SetupWindows::DebugLogLineAdded(const std::string& line) {
  if (debugLog) debugLog->AddLine(line);
}

namespace {

// Windows are made with a null owner, so the slot's unique_ptr alone decides when the window is
// destroyed.
template <class T>
T& MadeOnFirstUse(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<T>(nullptr);  // held here, so owned by no form
  return *slot;
}

}  // namespace

// The window takes the run log's memo lines once, at creation; later lines arrive through
// DebugLogLineAdded.
TfrmDebugLog& DebugLogWindow() {
  SetupWindows& w = SetupRun().Windows();
  if (!w.debugLog) {
    w.debugLog = std::make_unique<TfrmDebugLog>(nullptr);
    w.debugLog->SetLines(SetupRun().log.memo);
  }
  return *w.debugLog;
}

TfrmSimpleMessage& SimpleMessageWindow() { return MadeOnFirstUse(SetupRun().Windows().simpleMessage); }
TfrmYesNoWindow& YesNoWindow() { return MadeOnFirstUse(SetupRun().Windows().yesNo); }
TfrmCriticalHandler& CriticalHandlerWindow() { return MadeOnFirstUse(SetupRun().Windows().criticalHandler); }
TfrmLockedFiles& LockedFilesWindow() { return MadeOnFirstUse(SetupRun().Windows().lockedFiles); }
TfrmCantWriteFiles& CantWriteFilesWindow() { return MadeOnFirstUse(SetupRun().Windows().cantWriteFiles); }
TfrmProgress& ProgressWindow() { return MadeOnFirstUse(SetupRun().Windows().progress); }
TfrmReleaseNotes& ReleaseNotesWindow() { return MadeOnFirstUse(SetupRun().Windows().releaseNotes); }
TfrmViewScript& ViewScriptWindow() { return MadeOnFirstUse(SetupRun().Windows().viewScript); }
TfrmBuildingList& BuildingListWindow() { return MadeOnFirstUse(SetupRun().Windows().buildingList); }
TfrmSplash& SplashWindow() { return MadeOnFirstUse(SetupRun().Windows().splash); }
TfrmBetaWarning& BetaWarningWindow() { return MadeOnFirstUse(SetupRun().Windows().betaWarning); }

// The support dialog has no owner.
TfrmSupport& SupportWindow() {
  SetupWindows& w = SetupRun().Windows();
  if (!w.support) w.support = std::make_unique<TfrmSupport>(nullptr);
  return *w.support;
}

// The debug log is shown non-modally, and a second call while it is visible has no effect.
void ShowDebugLog() {
  TfrmDebugLog& window = DebugLogWindow();
  if (!window.Visible()) window.Show();
}

}  // namespace setup
