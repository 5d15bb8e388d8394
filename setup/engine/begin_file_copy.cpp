// File: setup/engine/begin_file_copy.cpp
#include "setup/engine/begin_file_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/hourglass.h"
#include "platform/base/cleanup.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/database/pervasive_setup.h"
#include "setup/engine/copy_steps.h"
#include "setup/engine/kit_check.h"
#include "setup/engine/lock_check.h"
#include "setup/script/file_list.h"
#include "setup/script/kiv_ini.h"
#include "setup/sources/ftp_files.h"
#include "setup/sources/packed_exe.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/insert_form.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/simple_message.h"
#include "setup/ui/windows.h"
#include "setup/ui/yes_no.h"

namespace setup {

namespace winenv = platform::winenv;
namespace ui = platform::ui;
using platform::base::TDateTime;

namespace {

constexpr int kProgressMax = 65000;
constexpr const char* kCorruptHint = ". Possibly the installation file is corrupt.";

void CloseProgress(SetupWindows& windows) { windows.Progress().Hide(); }

void SetBar(TfrmProgress& progress, int64_t done, int64_t total) {
  if (total <= 0) return;
  progress.ProgressBar->SetPosition(
      static_cast<int>(std::llround(static_cast<double>(done) * kProgressMax / static_cast<double>(total))));
}

// Space check (step 1): false when the run cannot go on here.
bool EnoughSpace(const RunOptions& options, const RunPaths& paths, const RunKit& kit, SetupWindows& windows,
                 bool& backToDriveChoice) {
  uint64_t freeToCaller = 0, totalBytes = 0, totalFree = 0;
  if (winenv::GetDiskFreeSpace(paths.orlenne, freeToCaller, totalBytes, totalFree) == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Dest drive free space:%10.5f GB", static_cast<double>(freeToCaller) / 1073741824.0);
    WriteLogAndReport(text);
  }
  const char letter = paths.orlenne.empty() ? 'C' : paths.orlenne[0];
  const int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1;
  const int64_t free = GetDiskFreeBytes(drive);
  const int64_t needed = GetTotalSpaceNeeded(kit);
  WriteLog("iFree=" + std::to_string(free));
  WriteLogAndReport("GetTotalSpaceNeeded()=" + std::to_string(needed));
  if (free >= needed + kSpareInstallBytes) return true;
  if (!paths.orlenneSet) {
    PlaceAtProgressCorner(windows.SimpleMessage(), windows.Progress());
    SMessage(windows.SimpleMessage(),
             "There is not enough space on this drive to install the program. Please select a different drive.",
             smOkError);
    backToDriveChoice = true;
    return false;
  }
  PlaceAtProgressCorner(windows.SimpleMessage(), windows.Progress());
  ShowFatalError(
      "There is not enough space remaining on the drive for this installation. Please contact technical support for "
      "more information.");
  if (options.noFatal) return true;
  TerminateSetup("Not enough space on drive for installation");
  return false;
}

void LogSettings(const RunOptions& options, const RunPaths& paths, const RunKind& kind) {
  WriteLog("Settings at start of BeginFileCopy():");
  WriteLog(kind.install == itNew      ? "InstallType is itNew"
           : kind.install == itUpdate ? "InstallType is itUpdate"
                                      : "InstallType is itUpgrade");
  const std::pair<const char*, const std::string*> named[] = {
      {"strOrlennePath=", &paths.orlenne}, {"strWindowsPath=", &paths.windows},
      {"strTempPath=", &paths.temp},       {"strSourcePath=", &paths.source},
      {"strScriptFile=", &paths.scriptFile}};
  for (const auto& [name, value] : named) WriteLog(std::string(name) + "\"" + *value + "\"");
  const std::pair<const char*, bool> flags[] = {
      {"G_fTestMode", options.testMode},         {"G_fDebug", options.debug},
      {"G_fForceOPath", options.forceOPath},     {"G_fForceBMethod", options.forceBMethod},
      {"G_fForceMicrokernel", options.forceMicrokernel}, {"G_fForceNew", options.forceNew},
      {"G_fForceUpgrade", options.forceUpgrade}, {"G_fForceUpdate", options.forceUpdate},
      {"G_fForceRequester", options.forceRequester}, {"G_fForceOverwrite", options.forceOverwrite},
      {"G_fNoFatal", options.noFatal},           {"G_fNoLockCheck", options.noLockCheck},
      {"G_fNoWriteCheck", options.noWriteCheck}, {"G_fNoSpaceCheck", options.noSpaceCheck},
      {"G_fNoOverwrite", options.noOverwrite},   {"G_fForceSourcePath", options.forceSourcePath},
      {"G_fForceWPath", options.forceWPath},     {"G_fSuperLog", options.superLog},
      {"G_fSupport", options.support},           {"G_fRequester", options.requester},
      {"G_fOrlennePathSet", paths.orlenneSet}, {"G_fReleaseNotes", options.releaseNotes},
      {"G_fShowCustomMessage", options.showCustomMessage}};
  for (const auto& [name, set] : flags)
    if (set) WriteLog(std::string(name) + " is True");
}

// RemoveLeftTempFiles: the temporary files a killed earlier run left in a folder the engine
// writes into (none that a running process still holds).
void RemoveLeftTempFiles(const std::string& folder) {
  for (const std::string& path : winenv::RemoveStaleTempFiles(folder))
    WriteLog("Removed temporary file left by an earlier run: " + path);
}

// One folder of step 3: false when the user cancelled (the run ends).
bool MakeFolder(const RunOptions& options, const RunPaths& paths, RunOutcome& outcome, TPConfigIni& pconfig,
                SetupWindows& windows, const std::string& relative, std::string_view cancelNote) {
  const std::string folder = paths.orlenne + relative;
  RemoveLeftTempFiles(folder);
  if (!winenv::DirectoryExists(folder)) {
    WriteLog("Making directory \"" + folder + "\"");
    const uint32_t err = winenv::CreateFolder(folder);
    if (err != 0 && err != winenv::kErrorAlreadyExists) {
      const int answer = SMessage(windows.SimpleMessage(),
                                  "Unable to make directory \"" + folder +
                                      "\". Press Ok to attempt to continue, or Cancel to exit install.",
                                  smOkCancelError);
      if (answer == ui::mrCancel) {
        WriteLog("User cancel after mkdir failure");
        CloseProgress(windows);
        ShowFatalError("User canceled install after directory make failed.");
        if (!options.noFatal) {
          TerminateSetup(cancelNote);
          return false;
        }
      } else {
        CountError(outcome, "Unable to make directory \"" + folder + "\": " + winenv::Win32ErrorText(err));
      }
    }
  }
  if (options.writePVSWLoc) WritePVSWLoc(paths, pconfig, relative);
  return true;
}

bool MakeFolders(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome,
                 TPConfigIni& pconfig, SetupWindows& windows) {
  RemoveLeftTempFiles(paths.orlenne);
  for (const std::string& path : kit.script.paths)
    if (!MakeFolder(options, paths, outcome, pconfig, windows, path,
                    "User cancelled install after directory make failed."))
      return false;
  if (!MakeFolder(options, paths, outcome, pconfig, windows, "\\orltmp",
                  "User canceled install after directory make failed."))
    return false;
  const std::string archive = paths.orlenne + "\\download\\archive";
  if (!winenv::DirectoryExists(archive)) {
    WriteLog("Making directory \"" + archive + "\"");
    if (uint32_t err = winenv::ForceFolders(archive))
      WriteLog("Exception making " + archive + ": " + std::string("error ") + std::to_string(err));
  }
  if (options.writePVSWLoc) {
    WritePVSWLoc(paths, pconfig, "\\download");
    WritePVSWLoc(paths, pconfig, "\\download\\archive");
  }
  return true;
}

enum class StepResult { kDone, kStop };

// LengthProblem: "" when the distribution file gives the entry's Size when installed; else the
// reason is logged (and kept in cause) and the file problem to show is answered.
std::string LengthProblem(const InstallFile& f, const std::string& source, const std::string& destination,
                          std::string& cause) {
  const std::string why = KitFileProblem(f, source, false);
  if (why.empty()) return {};
  cause = FileProblemCause(f, source, destination, why);
  WriteLog(cause);
  return "Error installing file " + destination + kCorruptHint;
}

// LzFailure: why an expansion answered rc, for the reason an unattended run tells.
std::string LzFailure(int rc) {
  switch (rc) {
    case kLzErrorBadInHandle: return "the distribution file cannot be read";
    case kLzErrorBadOutHandle: return "the destination cannot be made or written";
    case kLzErrorRead: return "its compressed data is damaged";
    default: return "expansion error " + std::to_string(rc);
  }
}

// The install step of one entry (step 8.2).
// machine: the machine as read for this entry; its first attempt's file operations use it, a
// dialog lets it change.
StepResult InstallEntry(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome,
                        const CopyEngineHooks& hooks, SetupWindows& windows, size_t index, int64_t& done,
                        int64_t total, std::optional<winenv::MachineSnapshot>& machine) {
  const InstallFile& f = kit.script.files[index];
  if (f.ExpandedName.empty()) {
    ShowFatalError("ExpandedName not defined.");
    return StepResult::kStop;
  }
  if (f.Path < 0 || static_cast<size_t>(f.Path) > kit.script.paths.size()) {
    ShowFatalError("Path out of range.");
    return StepResult::kStop;
  }
  std::string destination = FileDestination(paths, kit, index);
  if (KitEntryIgnored(outcome, index)) {
    // Passed over with Ignore when the kit was checked (counted there): the old copy stays.
    WriteLog("Not installing " + destination + ": its distribution file was passed over");
    done += f.Size;
    SetBar(windows.Progress(), done, total);
    return StepResult::kDone;
  }
  if (f.fOldExists) ClearReadOnlyBit(destination, "", "iResult");
  if (f.ChunkNumber == 1) destination = ChunkFirstPartName(destination);
  windows.Progress().lblProgFileName->SetCaption(platform::base::AnsiLowerCase(destination));

  // The file takes its date (and read-only bit) before it is renamed into place: a run stopped
  // right after finds it finished, and a later run knows it as this kit's.
  const InstalledAs finished{InstallStamp(f.Date), f.fReadOnly && f.ChunkNumber == 0};
  bool ignored = false;
  for (;;) {
    if (!machine) machine.emplace();
    WriteLog("Installing " + FileSource(options, paths, kit, index) + " to " + destination);
    if (f.fDataFile && winenv::FileExists(destination)) {
      ShowFatalError("Error: Setup attempted to write a data file over an existing copy. Please contact and report "
                     "this error.");
      TerminateSetup("Data file overwrite.");
      return StepResult::kStop;
    }
    std::string source;
    const bool present = EntrySource(options, paths, kit, hooks, index, source);
    if (!present && !options.testMode) {
      StopForMissingSource(source);
      return StepResult::kStop;
    }
    // The bytes a distribution file gives must be the script's before they replace anything
    // (a stored file's length is checked by its copy, before it replaces anything).
    std::string cause;  // the reason, naming the files
    std::string problem = present && !f.fDontCompress ? LengthProblem(f, source, destination, cause) : std::string();
    if (!problem.empty()) {
      // shown below; nothing is written
    } else if (f.fDontCompress) {
      const uint32_t err = CopyDistributionFile(source, destination, finished, present ? f.Size : -1);
      if (err == winenv::kErrorInvalidData) problem = LengthProblem(f, source, destination, cause);
      if (err != 0 && problem.empty()) {
        cause = "Error copying file " + source + " to " + destination + ", GetLastError()=" + std::to_string(err);
        WriteLog(cause);
        problem = "Error installing file " + destination + ".";
      }
    } else {
      const int rc =
          LZExpandFile(source, destination, f.ChunkNumber > 0 ? kOfShareDenyNone : kOfShareExclusive, &finished);
      if (rc != 0) {
        WriteLog("Error expanding file " + source + " to " + destination);
        cause = FileProblemCause(f, source, destination, LzFailure(rc));
        problem = "Error installing file " + destination +
                  (rc == kLzErrorBadInHandle || rc == kLzErrorRead ? kCorruptHint : ".");
      }
    }
    if (problem.empty()) break;
    machine.reset();
    const FileProblemAnswer answer = AskAboutFileProblem(problem, cause, outcome, windows);
    if (answer == FileProblemAnswer::kRetry) continue;
    if (answer == FileProblemAnswer::kCancel) return StepResult::kStop;
    ignored = true;
    break;
  }

  // An ignored file keeps the old copy as it was: neither dated nor made read-only, so the
  // next run with the same kit installs it again.
  done += f.Size;
  SetBar(windows.Progress(), done, total);
  if (!ignored && finished.readOnly && options.superLog) WriteLog("Setting Read-Only bit.");
  return StepResult::kDone;
}

// Step 8.1: asks for disk d; false when the user chose to leave.
bool AskForDisk(const RunOptions& options, SetupWindows& windows, int d, bool& skipped) {
  if (options.testMode) {
    WriteLog("Running in test mode; not asking for disk.");
  } else if (options.internet) {
    // Every disk's files were downloaded into one folder before the first was installed.
    WriteLog("Installing downloaded files; not asking for disk.");
  } else {
    if (!options.noBeeps) ui::SystemBeep();
    const std::unique_ptr<TfrmInsert> window = windows.InsertDisk();
    std::string text = "Please insert disk " + std::to_string(d) + ".";
    if (skipped && d != 2) text += " Disk " + std::to_string(d - 1) + " is not needed.";
    skipped = false;
    window->lblDisk->SetCaption(text);
    WriteLog("Asking for disk.");
    if (window->ShowModal() != ui::mrOk) {
      PlaceAtProgressCorner(windows.YesNo(), windows.Progress());
      if (YesNo(windows.YesNo(), "Question", "Do you want to exit the installer?", ui::mrYes) == ui::mrYes) {
        WriteLog("Leaving program through cancel on request disk.");
        CloseProgress(windows);
        ShowFatalError("User terminated program.");
        TerminateSetup("User terminated program.");
        return false;
      }
    }
  }
  windows.Progress().SetCaption("Installing Disk " + std::to_string(d));
  windows.Progress().ChangeCaption("Installing:");
  return true;
}

}  // namespace

CopyEngineHooks RunEngineHooks(RunSources& sources, const RunOptions& options, RunPaths& paths, const RunKit& kit,
                               const RunKind& kind) {
  CopyEngineHooks hooks;
  hooks.restoreAppended = [&sources, &paths](const std::string& name, TDateTime date) {
    return RestoreAppendedFile(sources.payload.get(), paths, name, date);
  };
  hooks.downloadFiles = [&sources, &options, &paths, &kit, &kind](TfrmProgress& progress, std::string& why) {
    return DownloadDistributionFiles(sources.downloads, options, paths, kit, kind, progress, &why);
  };
  return hooks;
}

bool BeginFileCopy(const RunOptions& options, const RunPaths& paths, const RunKit& kit, const RunKind& kind,
                   RunOutcome& outcome, TPConfigIni& pconfig, const CopyEngineHooks& hooks, SetupWindows& windows) {
  // The check serves this copy only: another one checks the kit again.
  platform::base::Cleanup forgetCheck([&outcome] { outcome.kitCheck = KitCheck(); });
  // The product's folders fill with many new names: each is looked up among its folder's names
  // in memory, not by reading the whole folder again for every file.
  winenv::FolderIndex folderIndex;
  // The distribution (downloaded first over the Internet) is checked before the first write,
  // unless the run checked it already.
  if (!outcome.kitCheck.checked && !CheckKit(options, paths, kit, kind, outcome, hooks, windows)) {
    // A download that failed for good sends the run back; a refused kit has ended it, or under
    // -nofatal stops the copy here.
    return (!options.internet || outcome.kitCheck.fetched) && IsTerminating();
  }
  // 1. Space.
  if (!options.noSpaceCheck) {
    bool backToDriveChoice = false;
    if (!EnoughSpace(options, paths, kit, windows, backToDriveChoice)) return !backToDriveChoice;
  }
  // 2. Settings.
  LogSettings(options, paths, kind);
  // 3. Folders.
  if (!MakeFolders(options, paths, kit, outcome, pconfig, windows)) return true;
  // 4. kiv.ini.
  ApplyKivIniSection(kit.scriptLines, {options, paths, kind.install, outcome, windows});
  if (IsTerminating()) return true;
  // 5. Locks and write access.
  if (!options.noLockCheck && !CheckLockedFiles(options, paths, kit, windows) && !options.noFatal) {
    TerminateSetup("Lock check failed.");
    return true;
  }
  if (!options.noWriteCheck && !CheckWritableFiles(options, paths, kit, windows) && !options.noFatal) {
    TerminateSetup("Can't install, files are not writable.");
    return true;
  }
  // 6. Progress window.
  TfrmProgress& progress = windows.Progress();
  if (kit.script.diskCount <= 1) progress.SetCaption("Installing Files");
  progress.ProgressBar->Max = kProgressMax;
  progress.ProgressBar->SetPosition(0);
  progress.ChangeCaption("Installing:");
  progress.Show();
  if (options.debug) progress.Top /= 3;
  common::ScopedHourglass hourglass;
  int64_t done = 0;
  const int64_t total = GetTotalFileSize(kit);
  WriteLog("iTotFileSize=" + std::to_string(total));

  // 7. Downloads: fetched and checked with the rest of the kit before anything was written.

  // 8. Disks. The files are written without flushing each; the product's file system is
  // flushed once when the engine leaves, however it leaves.
  struct FlushOnExit {
    std::string folder;
    bool done = false;
    void Flush() {
      if (done) return;
      done = true;
      if (uint32_t err = winenv::FlushFileSystem(folder))
        WriteLog("Unable to flush the installed files to the disk, error " + std::to_string(err));
    }
    ~FlushOnExit() { Flush(); }
  } flushOnExit{paths.orlenne};
  const std::vector<InstallFile>& files = kit.script.files;
  bool skipped = false;
  for (int d = 1; d <= kit.script.diskCount; ++d) {
    WriteLog("--- Installing disk " + std::to_string(d));
    const bool needed = std::any_of(files.begin(), files.end(),
                                    [d](const InstallFile& f) { return f.fInstallThis && f.Disk == d; });
    if (!needed) {
      WriteLog("This disk is not required; skipping.");
      skipped = true;
      continue;
    }
    if (d > 1 && !AskForDisk(options, windows, d, skipped)) return true;
    // A disk inserted now is checked whole before its first file is written.
    if (!KitDiskChecked(outcome, d) && !CheckKitDisk(options, paths, kit, outcome, hooks, windows, d)) {
      CloseProgress(windows);
      return true;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      if (!files[i].fInstallThis || files[i].Disk != d) continue;
      // The machine (drives, faults) is read once for the entry's file operations, not at each
      // of them.
      std::optional<winenv::MachineSnapshot> machine(std::in_place);
      ui::ProcessMessages();
      if (InstallEntry(options, paths, kit, outcome, hooks, windows, i, done, total, machine) == StepResult::kStop) {
        CloseProgress(windows);
        return true;
      }
    }
  }
  // 9. Joins, 10. the move list.
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].fInstallThis && files[i].ChunkNumber == 1) {
      DechunkFile(options, paths, kit, i);
      if (IsTerminating()) {
        CloseProgress(windows);
        return true;
      }
    }
  }
  ExecuteMoveFiles(options, paths, kit, outcome);
  // 11. Totals, once every installed file is on the disk.
  flushOnExit.Flush();
  CloseProgress(windows);
  WriteLogAndReport("Installation complete, " + std::to_string(GetInstallFileCount(kit)) + " files, " +
                    std::to_string(GetTotalFileSize(kit)) + " bytes");
  return true;
}

}  // namespace setup
