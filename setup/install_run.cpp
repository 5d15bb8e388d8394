// File: setup/install_run.cpp
// TfrmMain's installation run (Next on "ReadyToBegin"), its done texts and Finish.
#include <exception>

#include "common/exec.h"
#include "common/hourglass.h"
#include "platform/base/cleanup.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/winenv/restart.h"
#include "setup/backup.h"
#include "setup/backup_progress.h"
#include "setup/begin_file_copy.h"
#include "setup/building_list_form.h"
#include "setup/fatal.h"
#include "setup/file_list.h"
#include "setup/ftp_files.h"
#include "setup/install_log.h"
#include "setup/kiv_ini.h"
#include "setup/main_form.h"
#include "setup/move_tree.h"
#include "setup/pervasive_setup.h"
#include "setup/progress_form.h"
#include "setup/report_messages.h"
#include "setup/run_state.h"
#include "setup/setup_paths.h"
#include "setup/temp_dirs.h"
#include "setup/windows.h"
#include "setup/workstation.h"
#include "setup/yes_no.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// The backup step: the progress window around Backup, closed also when it raises.
void RunBackup() {
  RunState& run = SetupRun();
  // Each attempt starts clean: a retry after a failed backup is judged on its own.
  run.BackupFailed = false;
  run.BackupFailReason.clear();
  run.BackupStartTime = 0;
  run.BackupNote.clear();
  // A new install whose folder does not exist yet has nothing to back up, so no progress window is
  // shown.
  const std::string root = StripTrailingBackslash(run.strOrlennePath);
  if (run.InstallType == itNew && !platform::winenv::DirectoryExists(root)) {
    WriteLog("No backup: the installation folder " + root + " does not exist yet");
    return;
  }
  TfrmProgress& progress = ProgressWindow();
  progress.SetCaption("Backing Up");
  progress.Show();
  // Hides the progress window on every exit from this function, including when Backup raises.
  platform::base::Cleanup closeProgress([&progress] { progress.Hide(); });
  BeginProgress(progress.ProgressBar->Max, true);
  NextProgressPhase(0.05);
  progress.ChangeCaption("Backing Up Files");
  if (run.G_fDebug) progress.Top /= 3;
  ui::ProcessMessages();
  // An empty strBackupRoot means the backup folder is named from the installation path.
  const std::string backupRoot = run.strBackupRoot.empty() ? run.strOrlennePath : run.strBackupRoot;
  const uint32_t options = (run.G_fBackupGetAll ? kBackupGetAll : 0) | (run.G_fBackupCompress ? kBackupCompress : 0) |
                           (run.G_fBackupGetAttachments ? kBackupGetAttachments : 0);
  // The attachments path is passed only when all data or attachments are requested; otherwise
  // Backup gets an empty string.
  const std::string attach = run.G_fBackupGetAll || run.G_fBackupGetAttachments ? run.strAttachPath : std::string();
  common::ScopedHourglass hourglass;
  // The returned note is kept for SetDoneTexts, which puts it in front of the lblErr2 text.
  run.BackupNote = Backup(root, run.strDataPath, attach, BackupProgress, options, BackupFolderName(backupRoot));
}

}  // namespace

// The steps run in order: move, backup, configuration, file list, copy, system type, configuration
// again, add user, Cobwright, temp-folder cleanup, then the done page. A fatal error returns
// rather than throwing, so each step is followed by an IsTerminating check. ok carries failure
// forward: after a failed move or backup, the copy steps are skipped.
void TfrmMain::RunSteps(bool& ok) {
  RunState& run = SetupRun();
  if (run.G_fMoveTree) {
    // A move that stopped (a folder of the new root could not be made) installs nothing there.
    if (!MoveInstallation()) ok = false;
    BuildingListWindow().Hide();
    if (IsTerminating()) return;
  }
  if (ok && run.G_fRunBackup) {
    RunBackup();
    if (IsTerminating()) return;
    // A failed backup stops the run only when failure is not allowed. Under G_fNoFatal the run
    // goes on, but ok is false, so nothing is copied.
    if (run.BackupFailed && !run.G_fBackupAllowFailure) {
      AddCallbackMessageFmt(kReportLog, "Backup significant failure: %s", {run.BackupFailReason});
      ok = false;
      ShowFatalError("Error: Backup failed" + (run.BackupFailReason.empty() ? "" : ": " + run.BackupFailReason) +
                     ". Setup cannot continue.");
      if (IsTerminating()) return;
    }
  }
  if (ok) {
    SetupPConfig();
    if (IsTerminating()) return;
    PrepareFileList();
    if (IsTerminating()) return;
    ok = BeginFileCopy();
    if (IsTerminating()) return;
  }
  if (!ok) return;
  // Quillet records 1 and Halvern records 0. Any other system type is the fatal check.
  if (run.SystemType == kSystemQuillet) {
    SetKivIni("Settings;G_fDownLoadSystem;1");
  } else if (run.SystemType == kSystemHalvern) {
    SetKivIni("Settings;G_fDownLoadSystem;0");
  } else {
    CheckOrFatal(false, "After install, still haven't selected SystemType");
  }
  if (IsTerminating()) return;
  SetupPConfig();
  if (IsTerminating()) return;
  if (run.G_fRunAdduser) {
    AddUserInSetup();  // a step that cannot write raises: the run's guard reports it
    if (IsTerminating()) return;
  }
  // Cobwright runs only when updating an existing installation, not on a new one.
  if (run.G_fRunCobwright && run.InstallType != itNew) {
    RunCobwright();
    if (IsTerminating()) return;
  }
  if (!run.G_fNoCleanTempDirs) {
    // CleanTempDirs is given the path with exactly one trailing backslash: "C:\Orl" and "C:\Orl\"
    // both become "C:\Orl\". The caller's value is put back afterwards.
    const std::string saved = run.strOrlennePath;
    run.strOrlennePath = StripTrailingBackslash(saved) + "\\";
    CleanTempDirs();
    run.strOrlennePath = saved;
    if (IsTerminating()) return;
  }
  Show();
  if (btnNext->Visible() && btnNext->Enabled()) SetActiveControl(btnNext);
  SetDoneTexts();
  btnBack->SetEnabled(false);
  // A custom message page comes before the done page; otherwise Next becomes Finish on DonePage.
  if (run.G_fShowCustomMessage) {
    GoToPage("CustomMessage");
  } else {
    btnNext->SetCaption("&Finish");
    GoToPage(run.DonePage);
  }
}

void TfrmMain::RunInstallation() {
  RunState& run = SetupRun();
  run.SetupStarted = true;
  // With no path chosen, the default is the first drive-grid cell (0, 1) plus "\orlenne".
  if (run.strOrlennePath.empty()) run.strOrlennePath = grdDrives->Cell(0, 1) + "\\orlenne";
  Hide();
  bool ok = true;
  // Every step runs inside this guard: whatever raises is a fatal error, and the wizard never
  // stays hidden behind it.
  try {
    RunSteps(ok);
  } catch (const std::exception& e) {
    ok = false;
    WriteLog(std::string("Exception in the installation run: ") + e.what(), true);
    ShowFatalError(std::string("Setup could not complete the installation: ") + e.what());
  }
  // A terminating run leaves the wizard hidden. Otherwise it is shown again after a failure, or if
  // the run left it hidden.
  if (IsTerminating()) {
    Hide();
    return;
  }
  if (!ok || !Visible()) Show();
}

void TfrmMain::SetDoneTexts() {
  const RunState& run = SetupRun();
  // Fatal errors take precedence over ordinary ones. One error gets the singular text, and two or
  // more get the plural.
  if (run.G_iFatalCount >= 1) {
    WriteLog("Done install, G_iFatalCount=" + std::to_string(run.G_iFatalCount) +
                 ", G_iErrorCount=" + std::to_string(run.G_iErrorCount),
             true);
    SetLabel("lblErr2",
             "Fatal errors occurred during this installation. Most likely the install was not completely "
             "successful. Please contact technical support.");
  } else if (run.G_iErrorCount >= 1) {
    WriteLog("Done install, G_iErrorCount=" + std::to_string(run.G_iErrorCount));
    SetLabel("lblErr2", run.G_iErrorCount == 1
                            ? "An error occurred during this installation. Possibly the install was not completely "
                              "successful. Please contact technical support."
                            : "Some errors occurred during this installation. Most likely the install was not "
                              "completely successful. Please contact technical support.");
  }
  // The backup note is prepended to lblErr2's current caption, whether or not any error text was
  // set above.
  if (!run.BackupNote.empty()) {
    if (auto* label = Find<ui::TLabel>("lblErr2")) label->SetCaption(run.BackupNote + " " + label->Caption());
  }
}

void TfrmMain::Finish() {
  AddCallbackMessage(kReportLog, "Exiting program through finish button");
  WriteLog("Leaving program through finish button.");
  // Downloaded files and their folder are removed before any reboot question.
  if (SetupRun().FTPFiles) SetupRun().FTPFiles->DeleteLoaded();
  // The reboot question defaults to No, so declining it only ends setup.
  if (SetupRun().MustReboot &&
      YesNo("Confirm",
            "You must reboot this computer before this update can take effect. Do you want to reboot now?",
            ui::mrNo) == ui::mrYes) {
    WriteLog("Restarting Windows.");
    if (SetupRun().OSKind == 0) {
      // A failed shutdown preparation is logged, and the restart is still requested.
      if (uint32_t result = common::PrepNTForShutdown(); result != 0) {
        WriteLog("PrepNTForShutdown() failed, returned " + std::to_string(result));
      }
    }
    // Nothing reboots here: the request is recorded in the machine, and setup ends.
    if (uint32_t err = platform::winenv::RequestSystemRestart(platform::winenv::kExitWindowsReboot); err != 0) {
      WriteLog("ExitWindowsEx() failed, GetLastError()=" + std::to_string(err));
    }
  }
  // Setup ends in every case, whether or not a reboot was requested.
  TerminateSetup();
}

}  // namespace setup
