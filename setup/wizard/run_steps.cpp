// File: setup/wizard/run_steps.cpp
// The installation run of TfrmMain step by step (Next on "ReadyToBegin": RunSteps, in the order
// the run takes them), its done texts and Finish.
#include <exception>

#include "common/exec.h"
#include "common/hourglass.h"
#include "platform/base/cleanup.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/winenv/restart.h"
#include "setup/backup/backup.h"
#include "setup/backup/backup_progress.h"
#include "setup/backup/move_tree.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_state.h"
#include "setup/core/script_tables.h"
#include "setup/core/setup_paths.h"
#include "setup/database/pervasive_setup.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/engine/temp_dirs.h"
#include "setup/script/file_list.h"
#include "setup/script/kiv_ini.h"
#include "setup/sources/ftp_files.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"
#include "setup/ui/yes_no.h"
#include "setup/wizard/main_form.h"
#include "setup/wizard/setup_report.h"
#include "setup/workstation/workstation.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// The backup step: the progress window around Backup, closed also when it raises.
void RunBackup() {
  RunState& run = SetupRun();
  // Each attempt starts clean: a retry after a failed backup is judged on its own.
  run.outcome.backup.failed = false;
  run.outcome.backup.failReason.clear();
  run.outcome.backup.startTime = 0;
  run.outcome.backup.note.clear();
  const std::string root = StripTrailingBackslash(run.paths.orlenne);
  if (run.kind.install == itNew && !platform::winenv::DirectoryExists(root)) {
    WriteLog("No backup: the installation folder " + root + " does not exist yet");
    return;
  }
  TfrmProgress& progress = ProgressWindow();
  progress.SetCaption("Backing Up");
  progress.Show();
  platform::base::Cleanup closeProgress([&progress] { progress.Hide(); });
  BeginProgress(progress.ProgressBar->Max, true);
  NextProgressPhase(0.05);
  progress.ChangeCaption("Backing Up Files");
  if (run.options.debug) progress.Top /= 3;
  ui::ProcessMessages();
  const std::string backupRoot = run.paths.backupRoot.empty() ? run.paths.orlenne : run.paths.backupRoot;
  const uint32_t options = (run.options.backupGetAll ? kBackupGetAll : 0) | (run.options.backupCompress ? kBackupCompress : 0) |
                           (run.options.backupGetAttachments ? kBackupGetAttachments : 0);
  const std::string attach = run.options.backupGetAll || run.options.backupGetAttachments ? run.paths.attach : std::string();
  common::ScopedHourglass hourglass;
  run.outcome.backup.note = Backup(root, run.paths.data, attach, BackupProgress, options, BackupFolderName(backupRoot));
}

}  // namespace

void TfrmMain::RunSteps(bool& ok) {
  RunState& run = SetupRun();
  if (run.options.moveTree) {
    // A move that stopped (a folder of the new root could not be made) installs nothing there.
    if (!MoveInstallation()) ok = false;
    BuildingListWindow().Hide();
    if (IsTerminating()) return;
  }
  if (ok && run.options.runBackup) {
    RunBackup();
    if (IsTerminating()) return;
    if (run.outcome.backup.failed && !run.options.backupAllowFailure) {
      AddCallbackMessageFmt(kReportLog, "Backup significant failure: %s", {run.outcome.backup.failReason});
      ok = false;
      ShowFatalError("Error: Backup failed" + (run.outcome.backup.failReason.empty() ? "" : ": " + run.outcome.backup.failReason) +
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
  if (run.kit.systemType == kSystemQuillet) {
    SetKivIni("Settings;G_fDownLoadSystem;1");
  } else if (run.kit.systemType == kSystemHalvern) {
    SetKivIni("Settings;G_fDownLoadSystem;0");
  } else {
    CheckOrFatal(false, "After install, still haven't selected SystemType");
  }
  if (IsTerminating()) return;
  SetupPConfig();
  if (IsTerminating()) return;
  if (run.options.runAdduser) {
    AddUserInSetup();  // a step that cannot write raises: the run's guard reports it
    if (IsTerminating()) return;
  }
  if (run.options.runCobwright && run.kind.install != itNew) {
    RunCobwright(GetMainAgency);
    if (IsTerminating()) return;
  }
  if (!run.options.noCleanTempDirs) {
    CleanTempDirs(StripTrailingBackslash(run.paths.orlenne) + "\\");
    if (IsTerminating()) return;
  }
  Show();
  if (btnNext->Visible() && btnNext->Enabled()) SetActiveControl(btnNext);
  SetDoneTexts();
  btnBack->SetEnabled(false);
  if (run.options.showCustomMessage) {
    GoToPage(kPageCustomMessage);
  } else {
    btnNext->SetCaption("&Finish");
    GoToPage(run.wizard.donePage);
  }
}

void TfrmMain::RunInstallation() {
  RunState& run = SetupRun();
  run.wizard.setupStarted = true;
  if (run.paths.orlenne.empty()) run.paths.orlenne = grdDrives->Cell(0, 1) + "\\orlenne";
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
  if (IsTerminating()) {
    Hide();
    return;
  }
  if (!ok || !Visible()) Show();
}

void TfrmMain::SetDoneTexts() {
  const RunState& run = SetupRun();
  if (run.outcome.fatalCount >= 1) {
    WriteLog("Done install, G_iFatalCount=" + std::to_string(run.outcome.fatalCount) +
                 ", G_iErrorCount=" + std::to_string(run.outcome.errorCount),
             true);
    SetLabel("lblErr2",
             "Fatal errors occurred during this installation. Most likely the install was not completely "
             "successful. Please contact technical support.");
  } else if (run.outcome.errorCount >= 1) {
    WriteLog("Done install, G_iErrorCount=" + std::to_string(run.outcome.errorCount));
    SetLabel("lblErr2", run.outcome.errorCount == 1
                            ? "An error occurred during this installation. Possibly the install was not completely "
                              "successful. Please contact technical support."
                            : "Some errors occurred during this installation. Most likely the install was not "
                              "completely successful. Please contact technical support.");
  }
  if (!run.outcome.backup.note.empty()) {
    if (auto* label = Find<ui::TLabel>("lblErr2")) label->SetCaption(run.outcome.backup.note + " " + label->Caption());
  }
}

void TfrmMain::Finish() {
  AddCallbackMessage(kReportLog, "Exiting program through finish button");
  WriteLog("Leaving program through finish button.");
  if (RunDownloads()) RunDownloads()->DeleteLoaded();
  if (SetupRun().outcome.mustReboot &&
      YesNo("Confirm",
            "You must reboot this computer before this update can take effect. Do you want to reboot now?",
            ui::mrNo) == ui::mrYes) {
    WriteLog("Restarting Windows.");
    if (SetupRun().kind.machine == OSKind::nt) {
      if (uint32_t result = common::PrepNTForShutdown(); result != 0) {
        WriteLog("PrepNTForShutdown() failed, returned " + std::to_string(result));
      }
    }
    // Nothing reboots here: the request is recorded in the machine, and setup ends.
    if (uint32_t err = platform::winenv::RequestSystemRestart(platform::winenv::kExitWindowsReboot); err != 0) {
      WriteLog("ExitWindowsEx() failed, GetLastError()=" + std::to_string(err));
    }
  }
  TerminateSetup();
}

}  // namespace setup
