// File: setup/ui/windows.h
// The installer's windows that live for the whole run, each made on first use and kept by one
// SetupWindows, so each use finds the same window with its counts. The program's root makes it
// for its run's records and hands it to the steps that show a window; the insert-disk prompt
// is made anew for each use (InsertDisk). Each dialog it makes shows this run's debug log on
// its debug keys. Installed (ScopedSetupWindows), it is also what the run log shows its new
// lines and fatal errors in (window_hooks.h).
//
//   setup::SetupWindows windows(run.options, run.paths, run.kit, runLog.log);
//   setup::ScopedSetupWindows useWindows(windows, runLog);   // RunWindows() for the root and the wizard
//   windows.Progress().ChangeCaption("Installing disk 2");
//   SMessage(windows.SimpleMessage(), "Disk is full", smOkError);
//
// Every window is a headless form (platform/ui) shown through the UI driver in force; each
// modal one names its unattended answer (see its header).
#pragma once

#include <memory>
#include <string>

#include "platform/base/scoped_slot.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/core/window_hooks.h"

namespace setup {

class TfrmDebugLog;
class TfrmSimpleMessage;
class TfrmYesNoWindow;
class TfrmCriticalHandler;
class TfrmInsert;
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
  // ShowDebugLog: shows the debug log window (not modal) with every line of the run so far.
  void ShowDebugLog();
  // LogHooks: what the run log shows in these windows: its new lines in the debug log, a fatal
  // error in a fatal error window made for it.
  WindowHooks LogHooks();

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
  // InsertDisk: the insert-disk prompt, made anew for each prompt.
  std::unique_ptr<TfrmInsert> InsertDisk();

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

// ScopedSetupWindows: for its lifetime, makes the owner's windows the ones RunWindows() reaches
// and the ones the run log shows its new lines and fatal errors in (its hooks before are put
// back at the end).
class ScopedSetupWindows : public platform::base::ScopedSlot<SetupWindows> {
public:
  ScopedSetupWindows(SetupWindows& windows, RunLog& log);
  ~ScopedSetupWindows();

private:
  RunLog& log_;
  WindowHooks earlier_;
};

// RunWindows: the windows the run's owner installed (ScopedSetupWindows), for the program's
// root and the wizard; the steps below the wizard, and this layer's dialogs, use the
// SetupWindows (or the window) they are handed. Raises EAssertionFailed when none are installed.
SetupWindows& RunWindows();

// The windows in force, each made on first use. For the program's root and the wizard.
TfrmDebugLog& DebugLogWindow();
TfrmProgress& ProgressWindow();
TfrmReleaseNotes& ReleaseNotesWindow();
TfrmViewScript& ViewScriptWindow();
TfrmBuildingList& BuildingListWindow();
TfrmSplash& SplashWindow();
TfrmBetaWarning& BetaWarningWindow();
TfrmSupport& SupportWindow();

}  // namespace setup
