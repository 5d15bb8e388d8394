// File: setup/ui/windows.h
// The installer's windows that live for the whole run, made on first use and kept as a part of
// the run (RunWindows()), so each use finds the same window with its counts. The insert-disk
// and fatal-error windows are made anew for each use by their callers. This file also gives
// the core its ways to the windows (window_hooks.h): the fatal error window and the debug
// log's new lines.
//
//   DebugLogWindow().Show();
//   ProgressWindow().ChangeCaption("Installing disk 2");
//
// Every window is a headless form (platform/ui) shown through the UI driver in force; each
// modal one names its unattended answer (see its header).
#pragma once

#include <memory>
#include <string>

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

struct SetupWindows : RunPart {
  SetupWindows();
  ~SetupWindows() override;
  // DebugLogLineAdded: a new log line for the debug log window, when it exists.
  void DebugLogLineAdded(const std::string& line);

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
};

// RunWindows: the windows of the run in force (the part is made on first use, the windows are
// not).
SetupWindows& RunWindows();

// The windows of the run in force, each made on first use.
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
