// File: setup/wizard/run_steps.cpp
// The installation run of TfrmMain step by step (Next on "ReadyToBegin": RunSteps, in the order
// the run takes them), its done texts and Finish.
#include "setup/wizard/run_steps.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "common/exec.h"
#include "common/hourglass.h"
#include "platform/base/cleanup.h"
#include "platform/base/text.h"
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
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/core/script_tables.h"
#include "setup/core/setup_paths.h"
#include "setup/database/pervasive_setup.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/engine/kit_check.h"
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

// The backup step: the progress window around Backup, closed also when it raises. Each attempt
// starts clean: a retry after a failed backup is judged on its own.
void RunBackup(const RunOptions& options, const RunPaths& paths, const RunWizard& wizard, TInstallType install,
               BackupOutcome& outcome) {
  outcome = BackupOutcome();
  const std::string root = StripTrailingBackslash(paths.orlenne);
  if (install == itNew && !platform::winenv::DirectoryExists(root)) {
    WriteLog("No backup: the installation folder " + root + " does not exist yet");
    return;
  }
  TfrmProgress& progress = ProgressWindow();
  progress.SetCaption("Backing Up");
  progress.Show();
  platform::base::Cleanup closeProgress([&progress] { progress.Hide(); });
  BeginProgress(outcome.progress, progress.ProgressBar->Max, true);
  NextProgressPhase(outcome.progress, 0.05);
  progress.ChangeCaption("Backing Up Files");
  if (options.debug) progress.Top /= 3;
  ui::ProcessMessages();
  const std::string backupRoot = paths.backupRoot.empty() ? paths.orlenne : paths.backupRoot;
  const uint32_t bits = (options.backupGetAll ? kBackupGetAll : 0) | (options.backupCompress ? kBackupCompress : 0) |
                        (options.backupGetAttachments ? kBackupGetAttachments : 0);
  const std::string attach = options.backupGetAll || options.backupGetAttachments ? paths.attach : std::string();
  common::ScopedHourglass hourglass;
  // BackupProgress records a failure in the run's backup outcome, the record handed here.
  outcome.note = Backup(root, paths.data, attach, BackupProgress(options, wizard, outcome, progress), bits,
                        BackupFolderName(backupRoot), &outcome.leftOut);
}

// A failed backup ends the run unless failures are allowed. A copy short of any file is removed
// whole, so a file that failed fails the backup as the important data files do.
bool BackupStopsRun(const RunOptions& options, const BackupOutcome& outcome) {
  return outcome.failed && !options.backupAllowFailure;
}

// StopForFailedBackup: the report line and the fatal text; unattended, the file and what
// failed it follow the text.
void StopForFailedBackup(const BackupOutcome& outcome) {
  AddCallbackMessageFmt(kReportLog, "Backup significant failure: %s", {outcome.failReason});
  const std::string text = "Error: Backup failed" + (outcome.failReason.empty() ? "" : ": " + outcome.failReason) +
                           ". Setup cannot continue.";
  ShowFatalError(text, outcome.failDetail.empty() ? std::string() : text + " (" + outcome.failDetail + ")");
}

// The backup step's answer once the backup ran: the run stops on a failed backup unless failures
// are allowed; one that went on without a whole backup, and every file left out for its name,
// is counted.
RunStepAnswer BackupStepAnswer(const RunOptions& options, RunOutcome& outcome) {
  const BackupOutcome& backup = outcome.backup;
  if (BackupStopsRun(options, backup)) {
    StopForFailedBackup(backup);
    return RunStepAnswer::stop;
  }
  if (backup.incomplete) {
    const std::string text = "Error: the backup copy failed; setup goes on without a backup" +
                             (backup.failReason.empty() ? std::string() : " (" + backup.failReason + ")");
    CountError(outcome, text);
    WriteLogAndReport(text);
  }
  for (const std::string& file : backup.leftOut) {
    const std::string text = "Error: the backup does not hold " + file;
    CountError(outcome, text);
    WriteLogAndReport(text);
  }
  return RunStepAnswer::done;
}

// KivIniFolderUsable: the folder of the settings file named by -kivini= exists, or is one
// the copy makes (the product root or one of the script's folders under it).
bool KivIniFolderUsable(const RunPaths& paths, const RunKit& kit) {
  const std::string file = platform::base::Trim(paths.kivIniFile);
  const size_t slash = file.find_last_of('\\');
  if (slash == std::string::npos) return true;  // beside the running program
  const std::string folder = file.substr(0, slash);
  if (folder.empty() || platform::winenv::DirectoryExists(folder + "\\")) return true;
  const std::string root = StripTrailingBackslash(paths.orlenne);
  if (platform::base::SameText(folder, root)) return true;
  return std::any_of(kit.script.paths.begin(), kit.script.paths.end(),
                     [&](const std::string& path) { return platform::base::SameText(folder, root + path); });
}

}  // namespace

RunStepAnswer RecordBrandInKivIni(const RunKit& kit, const KivIniRun& edits) {
  if (kit.systemType != kSystemQuillet && kit.systemType != kSystemHalvern) {
    CheckOrFatal(false, "After install, still haven't selected SystemType");
    return RunStepAnswer::notDone;
  }
  const std::string edit = std::string("Settings;G_fDownLoadSystem;") + (kit.systemType == kSystemQuillet ? "1" : "0");
  return SetKivIni(edit, edits) ? RunStepAnswer::done : RunStepAnswer::notDone;
}

bool RunStepTable(const std::vector<RunStep>& steps, RunState& run) {
  for (const RunStep& step : steps) {
    if (step.runsWhen && !step.runsWhen(run)) continue;
    const RunStepAnswer answer = step.run(run);
    if (IsTerminating()) return false;
    if (answer == RunStepAnswer::stop) return false;
    if (answer == RunStepAnswer::notDone) WriteLog(std::string(step.name) + " did not succeed; setup goes on");
  }
  return true;
}

// The run's steps in order. A step that answers stop leaves the wizard on "ReadyToBegin"; the
// run stops as well when setup is terminating after any step.
bool TfrmMain::RunSteps() {
  using Answer = RunStepAnswer;
  const std::vector<RunStep> steps = {
      {"Checking the settings file's folder",
       [](const RunState& run) { return !run.options.noKivIni && !platform::base::Trim(run.paths.kivIniFile).empty(); },
       [](RunState& run) {
         // Its edits come after the copy: a folder that cannot take the file is refused first.
         if (KivIniFolderUsable(run.paths, run.kit)) return Answer::done;
         ShowFatalError("The settings file \"" + platform::base::Trim(run.paths.kivIniFile) +
                        "\" named by -kivini= cannot be written: its folder does not exist. Nothing was installed.");
         return Answer::stop;
       }},
      {"Moving the installation", [](const RunState& run) { return run.options.moveTree; },
       [](RunState& run) {
         // A move that stopped (a folder of the new root could not be made) installs nothing there.
         const bool moved = MoveInstallation(run.paths, run.kit, run.outcome, BuildingListWindow());
         BuildingListWindow().Hide();
         return moved ? Answer::done : Answer::stop;
       }},
      {"Checking the distribution", nullptr,
       [this](RunState& run) {
         // Every file to install is decided, downloaded and checked before the run writes
         // anything: a refused kit leaves no backup, settings or installed file behind.
         PrepareFileList(run.options, run.paths, run.kit, run.kind, RunWindows());
         const CopyEngineHooks hooks = RunEngineHooks(sources_, run.options, run.paths, run.kit, run.kind);
         const bool checked = CheckKit(run.options, run.paths, run.kit, run.kind, run.outcome, hooks, RunWindows());
         return checked ? Answer::done : Answer::stop;
       }},
      {"Backing up", [](const RunState& run) { return run.options.runBackup; },
       [](RunState& run) {
         RunBackup(run.options, run.paths, run.wizard, run.kind.install, run.outcome.backup);
         if (IsTerminating()) return Answer::done;
         return BackupStepAnswer(run.options, run.outcome);
       }},
      {"Setting up the database engine", nullptr,
       [](RunState& run) {
         SetupPConfig(run.paths, run.pconfig, run.outcome);
         return Answer::done;
       }},
      {"Copying the files", nullptr,
       [this](RunState& run) {
         const CopyEngineHooks hooks = RunEngineHooks(sources_, run.options, run.paths, run.kit, run.kind);
         const bool copied =
             BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig, hooks, RunWindows());
         return copied ? Answer::done : Answer::stop;
       }},
      {"Recording the brand in kiv.ini", nullptr, [](RunState& run) {
         return RecordBrandInKivIni(run.kit, {run.options, run.paths, run.kind.install, run.outcome, RunWindows()});
       }},
      {"Setting up the database engine after the copy", nullptr,
       [](RunState& run) {
         SetupPConfig(run.paths, run.pconfig, run.outcome);
         return Answer::done;
       }},
      {"Setting up the workstation", [](const RunState& run) { return run.options.runAdduser; },
       [](RunState& run) {
         // A step that cannot write raises: the run's guard reports it.
         AddUserInSetup(run.options, run.paths, run.kind, run.outcome, run.pconfig, RunWindows());
         return Answer::done;
       }},
      {"Running cobwright",
       [](const RunState& run) { return run.options.runCobwright && run.kind.install != itNew; },
       [](RunState& run) {
         RunCobwright(run.options, run.paths, run.pconfig, [&run] { GetMainAgency(run.options, run.paths); });
         return Answer::done;
       }},
      {"Cleaning the temporary folders", [](const RunState& run) { return !run.options.noCleanTempDirs; },
       [](RunState& run) {
         CleanTempDirs(run.paths, StripTrailingBackslash(run.paths.orlenne) + "\\");
         return Answer::done;
       }},
  };
  RunState& run = SetupRun();
  if (!RunStepTable(steps, run)) return false;
  // The update of a moved tree has run: a finished move's marker goes.
  EndFinishedMove(run.paths.orlenne);
  ShowDonePage(run.options, run.wizard);
  return true;
}

void TfrmMain::ShowDonePage(const RunOptions& options, const RunWizard& wizard) {
  Show();
  if (btnNext->Visible() && btnNext->Enabled()) SetActiveControl(btnNext);
  SetDoneTexts();
  btnBack->SetEnabled(false);
  if (options.showCustomMessage) {
    GoToPage(kPageCustomMessage);
  } else {
    btnNext->SetCaption("&Finish");
    GoToPage(wizard.donePage);
  }
}

void TfrmMain::RunInstallation() {
  RunState& run = SetupRun();
  run.wizard.setupStarted = true;
  if (run.paths.orlenne.empty()) run.paths.orlenne = grdDrives->Cell(0, 1) + "\\orlenne";
  run.paths.orlenneProposed = false;  // the run writes there from now on
  Hide();
  bool ok = true;
  // Every step runs inside this guard: whatever raises is a fatal error, and the wizard never
  // stays hidden behind it.
  try {
    ok = RunSteps();
  } catch (const std::exception& e) {
    ok = false;
    WriteLogAndReport(std::string("Exception in the installation run: ") + e.what());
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
    WriteLogAndReport("Done install, G_iFatalCount=" + std::to_string(run.outcome.fatalCount) +
                      ", G_iErrorCount=" + std::to_string(run.outcome.errorCount));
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
  if (sources_.downloads) sources_.downloads->DeleteLoaded(SetupRun().paths);
  if (SetupRun().outcome.mustReboot &&
      YesNo(RunWindows().YesNo(), "Confirm",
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
