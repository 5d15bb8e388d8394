// File: setup/ui/windows.h
// The installer's windows that live for the whole run, each made on first use and kept by one
// SetupWindows, so each use finds the same window with its counts. The program's root makes it
// for its run's records and hands it to the steps that show a window; the insert-disk and
// fatal-error windows are made anew for each use by their callers. This file also gives the
// core its ways to the windows (window_hooks.h): the fatal error window and the debug log's
// new lines.
//
//   setup::SetupWindows windows(run.options, run.paths, run.kit, runLog.log);
//   setup::ScopedSetupWindows useWindows(windows);   // what ProgressWindow() and the rest reach
//   windows.Progress().ChangeCaption("Installing disk 2");
//
// Every window is a headless form (platform/ui) shown through the UI driver in force; each
// modal one names its unattended answer (see its header).
#pragma once

#include <memory>
#include <string>

#include "platform/base/scoped_slot.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"

namespace setup {

class TfrmDebugLog;
class TfrmSimpleMessage;
class TfrmYesNoWindow;
class TfrmCriticalHandler;
class TfrmLockedFiles;
class TfrmCantWriteFiles;
class TfrmProgress;
class TfrmReleaseNotes;
class TfrmViewScript;
class TfrmBuildingList;
class TfrmSplash;
class TfrmBetaWarning;
class TfrmSupport;

// SetupWindows: the windows of one run. The records are the run's: the support dialog shows
// and stores the options, paths and kit; the file-problem windows read the options; the debug
// log window starts with the log's lines so far.
class SetupWindows {
public:
  SetupWindows(RunOptions& options, RunPaths& paths, RunKit& kit, const InstallLogState& log);
  ~SetupWindows();
  SetupWindows(const SetupWindows&) = delete;
  SetupWindows& operator=(const SetupWindows&) = delete;

  // DebugLogLineAdded: a new log line for the debug log window, when it exists.
  void DebugLogLineAdded(const std::string& line);

  // The windows, each made on first use.
  TfrmDebugLog& DebugLog();
  TfrmSimpleMessage& SimpleMessage();
  TfrmYesNoWindow& YesNo();
  TfrmCriticalHandler& CriticalHandler();
  TfrmLockedFiles& LockedFiles();
  TfrmCantWriteFiles& CantWriteFiles();
  TfrmProgress& Progress();
  TfrmReleaseNotes& ReleaseNotes();
  TfrmViewScript& ViewScript();
  TfrmBuildingList& BuildingList();
  TfrmSplash& Splash();
  TfrmBetaWarning& BetaWarning();
  TfrmSupport& Support();

  // The windows made so far (null: not made yet).
  std::unique_ptr<TfrmDebugLog> debugLog;
  std::unique_ptr<TfrmSimpleMessage> simpleMessage;
  std::unique_ptr<TfrmYesNoWindow> yesNo;
  std::unique_ptr<TfrmCriticalHandler> criticalHandler;
  std::unique_ptr<TfrmLockedFiles> lockedFiles;
  std::unique_ptr<TfrmCantWriteFiles> cantWriteFiles;
  std::unique_ptr<TfrmProgress> progress;
  std::unique_ptr<TfrmReleaseNotes> releaseNotes;
  std::unique_ptr<TfrmViewScript> viewScript;
  std::unique_ptr<TfrmBuildingList> buildingList;
  std::unique_ptr<TfrmSplash> splash;
  std::unique_ptr<TfrmBetaWarning> betaWarning;
  std::unique_ptr<TfrmSupport> support;

private:
  RunOptions& options_;
  RunPaths& paths_;
  RunKit& kit_;
  const InstallLogState& log_;
};

// ScopedSetupWindows: makes the owner's windows the ones the functions below reach, for its
// lifetime.
class ScopedSetupWindows : public platform::base::ScopedSlot<SetupWindows> {
public:
  explicit ScopedSetupWindows(SetupWindows& windows);
};

// RunWindows: the windows the run's owner installed (ScopedSetupWindows). Raises
// EAssertionFailed when none are installed.
SetupWindows& RunWindows();

// The windows in force, each made on first use. For the program's root, the wizard and this
// layer's own dialogs (SMessage, YesNo, CriticalHandler); the steps below the wizard reach the
// windows through the SetupWindows (or the window) they are handed.
TfrmDebugLog& DebugLogWindow();
TfrmSimpleMessage& SimpleMessageWindow();
TfrmYesNoWindow& YesNoWindow();
TfrmCriticalHandler& CriticalHandlerWindow();
TfrmLockedFiles& LockedFilesWindow();
TfrmCantWriteFiles& CantWriteFilesWindow();
TfrmProgress& ProgressWindow();
TfrmReleaseNotes& ReleaseNotesWindow();
TfrmViewScript& ViewScriptWindow();
TfrmBuildingList& BuildingListWindow();
TfrmSplash& SplashWindow();
TfrmBetaWarning& BetaWarningWindow();
TfrmSupport& SupportWindow();

// ShowDebugLog: shows the debug log window (not modal) with every line of the run so far.
void ShowDebugLog();

}  // namespace setup
