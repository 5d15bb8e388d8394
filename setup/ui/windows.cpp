// File: setup/ui/windows.cpp
#include "setup/ui/windows.h"

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/base/errors.h"
#include "setup/core/run_state.h"
#include "setup/ui/beta_warning_form.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/fatal_window.h"
#include "setup/ui/file_problem_forms.h"
#include "setup/ui/form_parts.h"
#include "setup/ui/insert_form.h"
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

// OpensThisDebugLog: the window's debug keys show these windows' debug log.
void OpensThisDebugLog(TDebugKeyCount& keys, SetupWindows& windows) {
  // The lambda holds the SetupWindows by reference, so that object must outlive every window whose
  // keys were wired here.
  keys.OpensDebugLogWith([&windows] { windows.ShowDebugLog(); });
}

// MadeAnew: a window for one use, its debug keys showing these windows' debug log.
template <class T>
std::unique_ptr<T> MadeAnew(SetupWindows& windows) {
  // Made with no owner, the window is owned only by the returned unique_ptr and is destroyed when
  // the caller drops it.
  auto window = std::make_unique<T>(nullptr);
  OpensThisDebugLog(window->DebugKeys(), windows);
  return window;
}

// The records reach the constructor only on the first call; later calls return the same window and
// ignore them.
template <class T, class... Records>
T& MadeOnFirstUse(SetupWindows& windows, std::unique_ptr<T>& slot, Records&... records) {
  if (!slot) {
    slot = std::make_unique<T>(nullptr, records...);  // held here, so owned by no form
    // Only dialogs derived from TDebugKeyDialog have DebugKeys, so plain forms such as the script
    // viewer get no debug-log keys.
    if constexpr (std::is_base_of_v<TDebugKeyDialog, T>) OpensThisDebugLog(slot->DebugKeys(), windows);
  }
  return *slot;
}

}  // namespace

SetupWindows::SetupWindows(RunOptions& options, RunPaths& paths, RunKit& kit, const InstallLogState& log)
    : options_(options), paths_(paths), kit_(kit), log_(log) {}
SetupWindows::~SetupWindows() = default;

// Before the debug log window exists, new lines are dropped here. DebugLog() later seeds the
// window from log_.memo, so the earlier lines still appear.
void SetupWindows::DebugLogLineAdded(const std::string& line) {
  if (debugLog) debugLog->AddLine(line);
}

// The window is shown non-modally, and a window that is already visible is left alone, so pressing
// the debug keys again does nothing.
void SetupWindows::ShowDebugLog() {
  TfrmDebugLog& window = DebugLog();
  if (!window.Visible()) window.Show();
}

WindowHooks SetupWindows::LogHooks() {
  WindowHooks hooks;
  // A fresh fatal-error window is made for each error and destroyed when the lambda returns. The
  // lambda captures this, so the hooks must be removed before the SetupWindows goes away.
  hooks.showFatalError = [this](std::string_view text) {
    const std::unique_ptr<TfrmFatalError> window = MadeAnew<TfrmFatalError>(*this);
    window->lblMessage->SetCaption(text);
    window->ShowModal();
  };
  // New lines go through DebugLogLineAdded, so they reach the window only once it has been made.
  hooks.logLineAdded = [this](const std::string& line) { DebugLogLineAdded(line); };
  return hooks;
}

TfrmDebugLog& SetupWindows::DebugLog() {
  if (!debugLog) {
    debugLog = std::make_unique<TfrmDebugLog>(nullptr);
    // The window starts with the memo's lines only when it is created; after that it grows through
    // DebugLogLineAdded.
    debugLog->SetLines(log_.memo);
  }
  return *debugLog;
}

TfrmSimpleMessage& SetupWindows::SimpleMessage() { return MadeOnFirstUse(*this, simpleMessage); }
TfrmYesNoWindow& SetupWindows::YesNo() { return MadeOnFirstUse(*this, yesNo); }
TfrmCriticalHandler& SetupWindows::CriticalHandler() { return MadeOnFirstUse(*this, criticalHandler); }
// The file-problem windows are the only ones here given the run's options.
TfrmLockedFiles& SetupWindows::LockedFiles() { return MadeOnFirstUse(*this, lockedFiles, options_); }
TfrmCantWriteFiles& SetupWindows::CantWriteFiles() { return MadeOnFirstUse(*this, cantWriteFiles, options_); }
TfrmProgress& SetupWindows::Progress() { return MadeOnFirstUse(*this, progress); }
TfrmReleaseNotes& SetupWindows::ReleaseNotes() { return MadeOnFirstUse(*this, releaseNotes); }
TfrmViewScript& SetupWindows::ViewScript() { return MadeOnFirstUse(*this, viewScript); }
TfrmBuildingList& SetupWindows::BuildingList() { return MadeOnFirstUse(*this, buildingList); }
TfrmSplash& SetupWindows::Splash() { return MadeOnFirstUse(*this, splash); }
TfrmBetaWarning& SetupWindows::BetaWarning() { return MadeOnFirstUse(*this, betaWarning); }
// The support dialog has no owner.
TfrmSupport& SetupWindows::Support() { return MadeOnFirstUse(*this, support, options_, paths_, kit_); }

// Each call makes a new prompt that belongs to the caller, so no count or state carries over from
// one prompt to the next.
std::unique_ptr<TfrmInsert> SetupWindows::InsertDisk() { return MadeAnew<TfrmInsert>(*this); }

// std::exchange installs this run's hooks and keeps the previous ones in earlier_ in a single
// step. log_ is declared before earlier_, so it is bound first.
ScopedSetupWindows::ScopedSetupWindows(SetupWindows& windows, RunLog& log)
    : ScopedSlot(g_windows, windows), log_(log), earlier_(std::exchange(log.windowHooks, windows.LogHooks())) {}

// Putting the earlier hooks back means the run log stops calling lambdas that point at this
// SetupWindows.
ScopedSetupWindows::~ScopedSetupWindows() { log_.windowHooks = std::move(earlier_); }

SetupWindows& RunWindows() {
  // This catches any call made outside the lifetime of a ScopedSetupWindows, when g_windows is
  // still null.
  platform::base::Assert(g_windows != nullptr, "No setup windows are installed");
  return *g_windows;
}

// Each of these forwards to the installed windows, so the first call through either path makes the
// window and both paths share it.
TfrmDebugLog& DebugLogWindow() { return RunWindows().DebugLog(); }
TfrmProgress& ProgressWindow() { return RunWindows().Progress(); }
TfrmReleaseNotes& ReleaseNotesWindow() { return RunWindows().ReleaseNotes(); }
TfrmViewScript& ViewScriptWindow() { return RunWindows().ViewScript(); }
TfrmBuildingList& BuildingListWindow() { return RunWindows().BuildingList(); }
TfrmSplash& SplashWindow() { return RunWindows().Splash(); }
TfrmBetaWarning& BetaWarningWindow() { return RunWindows().BetaWarning(); }
TfrmSupport& SupportWindow() { return RunWindows().Support(); }

}  // namespace setup
