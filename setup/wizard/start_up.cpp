// File: setup/wizard/start_up.cpp
#include "setup/wizard/start_up.h"

#include <cmath>
#include <vector>

#include "common/file_utilities.h"
#include "common/machine_info.h"
#include "common/module_strings.h"
#include "common/string_functions.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"
#include "setup/backup/move_tree.h"
#include "setup/core/brand.h"
#include "setup/core/fatal.h"
#include "setup/core/format_text.h"
#include "setup/core/install_log.h"
#include "setup/core/private_folder.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/core/text_file.h"
#include "setup/script/installations.h"
#include "setup/script/kiv_ini.h"
#include "setup/script/options.h"
#include "setup/script/setup_script.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/support_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::LowerCase;
using platform::base::Trim;

namespace {

// Quoted wraps a value in double quotes for the log, so an empty value still shows as "" and
// leading or trailing spaces stay visible.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// RootOfMainProgram: the folder above the one holding a found main program.
std::string RootOfMainProgram(const std::string& found) { return ParentPath(ParentPath(found)); }

// The up time is floored to whole seconds, then split into days and hh:mm:ss; for example, 90061
// seconds gives 90061/86400 = 1 day, (90061/3600)%24 = 1, (90061/60)%60 = 1 and 90061%60 = 1,
// which logs as "1 days 01:01:01".
void LogMachineFacts() {
  const auto seconds = static_cast<int64_t>(std::floor(common::GetSystemUpTime()));
  WriteLogAndReport("System Up Time: " + FormatText("%d days %.2d:%.2d:%.2d", {seconds / 86400, (seconds / 3600) % 24,
                                                                               (seconds / 60) % 60, seconds % 60}));
  WriteLogAndReport("Windows Version: " + common::GetWindowsVersionName());
  WriteLogAndReport("Windows Directory: " + common::GetWindowsDir());
  WriteLogAndReport("CPU: " + common::GetProcessorName());
  WriteLogAndReport("Memory: " + common::GetMemoryStatusText());
}

// The three install-type switches are summed as ints, so any two or all three give a single fatal
// error. The requester and overwrite pairs are checked separately, so two different conflicts can
// each report their own error.
void CheckExclusiveOptions(const RunOptions& options) {
  if (int(options.forceNew) + int(options.forceUpgrade) + int(options.forceUpdate) > 1) {
    ShowFatalError("Only one of the -forcenew, -forceupdate, or -forceupgrade switches may be used.");
  }
  if (options.forceRequester && options.forceMicrokernel) {
    ShowFatalError("Only one of the -forcerequester and -forcemicrokernel switches may be used.");
  }
  if (options.forceOverwrite && options.noOverwrite) {
    ShowFatalError("Only one of the -forceoverwrite and -nooverwrite switches may be used.");
  }
}

// SetSystemFolders runs after ParseCommandLine because a -forceWPath or -forceTPath value from the
// command line is kept as given. The temp fallback reads paths.windows, so the Windows folder must
// be settled first. A missing temp folder falls back to windows\temp, and then to the Windows
// folder itself.
void SetSystemFolders(const RunOptions& options, RunPaths& paths) {
  if (!options.forceWPath) paths.windows = common::GetWindowsDir();
  if (!options.forceTPath) {
    paths.temp = platform::base::IncludeTrailingBackslash(winenv::TempFolder());
    if (!winenv::DirectoryExists(paths.temp)) {
      paths.temp = winenv::DirectoryExists(paths.windows + "\\temp") ? paths.windows + "\\temp" : paths.windows;
    }
  }
  // With -forceOPath the root given on the command line counts as known, so CheckBtrieveMethod may
  // write bmethod.txt under it.
  if (options.forceOPath) paths.orlenneSet = true;
}

}  // namespace

namespace {

// BuildText: string 742, with " revision " and string 743 when that is present and not "1".
std::string BuildText(const std::string& build, const std::string& revision) {
  // For example, "7601" with revision "2" gives "7601 revision 2", while "7600" with revision "1",
  // or with an empty revision, gives just "7600".
  return !revision.empty() && revision != "1" ? build + " revision " + revision : build;
}

}  // namespace

std::string GetBuildNumber(std::string_view file) {
  try {
    return BuildText(common::LoadModuleString(file, 742), common::LoadModuleString(file, 743));
  } catch (const std::exception&) {
    return {};
  }
}

std::string SetupBuildNumber() {
  const RunState& run = SetupRun();
  // The path the program was started with is tried first. An empty first parameter, or a file
  // without build strings, falls through to the companion table.
  if (!run.options.paramStr.empty() && !run.options.paramStr[0].empty()) {
    if (std::string build = GetBuildNumber(run.options.paramStr[0]); !build.empty()) return build;
  }
  // Started from outside every drive, or through a link the machine's path does not name: the
  // string table beside the program file itself.
  std::string table;
  // A nonzero result means the companion file could not be read, so no build is reported.
  if (winenv::ReadRunningProgramCompanion(".strings", table) != 0) return {};
  // A missing entry reads as "", so a table without a revision gives the build alone.
  return BuildText(common::SidecarString(table, 742).value_or(""), common::SidecarString(table, 743).value_or(""));
}

// The branches are checked in priority order: a force switch wins over -opath, and the drive
// search runs only where the lambda is called. With -forceupdate plus -opath, the given root is
// kept and no search happens. A main program found at d:\orlenne\programs\norlmain.exe makes the
// root d:\orlenne.
void DecideInstallType(const RunOptions& options, RunPaths& paths, RunKind& kind) {
  auto found = [&] { return FindFileOnDrives("\\orlenne\\programs", "norlmain.exe"); };
  if (options.forceNew) {
    kind.install = itNew;
    WriteLogAndReport("Forced to itNew");
  } else if (options.forceUpgrade) {
    kind.install = itUpgrade;
    WriteLogAndReport("Forced to itUpgrade");
  } else if (options.forceUpdate) {
    kind.install = itUpdate;
    WriteLogAndReport("Forced to itUpdate");
    if (!options.forceOPath) {
      const std::string main = found();
      if (main.empty()) {
        // The run is ended here, but orlenneSet is still set below, with the root left as it was.
        ShowFatalError("Cannot locate Orlenne directories, and -forceupdate is being used.");
      } else {
        paths.orlenne = RootOfMainProgram(main);
      }
      paths.orlenneSet = true;
    }
  } else if (options.forceOPath) {
    // -opath alone: the given root decides the type by whether its main program is present, and
    // the root is kept either way.
    if (winenv::FileExists(paths.orlenne + "\\programs\\norlmain.exe")) {
      kind.install = itUpdate;
      WriteLogAndReport("Using itUpdate because norlmain was found");
    } else {
      kind.install = itNew;
      WriteLogAndReport("Using itNew because norlmain was not found");
    }
  } else if (const std::string main = found(); !main.empty()) {
    paths.orlenne = RootOfMainProgram(main);
    paths.orlenneSet = true;
    kind.install = itUpdate;
    WriteLogAndReport("Using itUpdate because norlmain.exe was found");
  } else {
    kind.install = itNew;
    // The root is cleared so that a new install starts without any earlier value.
    paths.orlenne.clear();
    WriteLogAndReport("Using itNew because norlmain path was not found");
  }
}

// LogBuildNumbers reads all three builds from the root's programs folder. Only the main program's
// build decides the notes.
void LogBuildNumbers(const RunPaths& paths) {
  const std::string& root = paths.orlenne;
  const std::string main = GetBuildNumber(root + "\\programs\\norlmain.exe");
  WriteLogAndReport(FormatText(
      "Pre-install build numbers: Norlmain %s, ostwick %s, brevik1 %s",
      {main, GetBuildNumber(root + "\\programs\\ostwick.dll"), GetBuildNumber(root + "\\programs\\brevik1.dll")}));
  // Only the leading digits count, so "7601 revision 2" compares as 7601. A main program with no
  // build text reads as build 0 and gets the 7645 note.
  const int build = common::LeadingDigitsToInt(main.c_str());
  // Both thresholds include the build named, so build 7645 itself still gets the note.
  if (build <= 7645) {
    AddCallbackMessage(kReportNote, "Upgrading from before build 7645: If this customer has PLY, their configuration "
                                    "will need to be changed.");
  }
  if (build <= 7906) {
    // Each of the two report files gets its own note, and only when it is present under the root's
    // reports folder.
    for (const char* name : {"chkprt3.cst", "chkprt4.cst"}) {
      if (winenv::FileExists(root + "\\reports\\" + name)) {
        AddCallbackMessage(kReportNote, std::string("Upgrading from before build 7906: This customer has a ") + name +
                                            " file which will need to be corrected.");
      }
    }
  }
}

// The array order is the output order. Entries whose first member is true always print, as either
// the name or its not(...) form; the rest print only when set.
std::string FlagsLine(const RunOptions& options) {
  const std::pair<bool, const char*> flags[] = {
      {options.debug, " G_fDebug"},
      {options.forceOPath, " G_fForceOPath"},
      {options.forceOverwrite, " G_fForceOverwrite"},
      {options.noFatal, " G_fNoFatal"},
      {options.noLockCheck, " G_fNoLockCheck"},
      {options.noWriteCheck, " G_fNoWriteCheck"},
      {options.noSpaceCheck, " G_fNoSpaceCheck"},
      {options.noOverwrite, " G_fNoOverwrite"},
      {options.forceSourcePath, " G_fForceSourcePath"},
      {options.forceTPath, " G_fForceTPath"},
      {options.forceWPath, " G_fForceWPath"},
      {options.superLog, " G_fSuperLog"},
      {options.support, " G_fSupport"},
      {true, options.runBackup ? " G_fRunBackup" : " not(G_fRunBackup)"},
      {options.backupGetAll, " G_fBackupGetAll"},
      {options.backupCompress, " G_fBackupCompress"},
      {options.backupGetAttachments, " G_fBackupGetAttachments"},
      {options.backupAllowFailure, " G_fBackupAllowFailure"},
      {true, options.runAdduser ? " G_fRunAdduser" : " not(G_fRunAdduser)"},
      {true, options.runCobwright ? " G_fRunCobwright" : " not(G_fRunCobwright)"},
      {options.noCleanTempDirs, " G_fNoCleanTempDirs"},
      {options.setupDSN, " G_fSetupDSN"},
      {options.internet, " G_fInternet"},
      {options.internetRespawn, " G_fInternetRespawn"},
      {options.ftp, " G_fFTP"},
      {options.noStop, " G_fNoStop"},
      {options.noFixDDF, " G_fNoFixDDF"},
      {options.noCallback, " G_fNoCallback"},
  };
  std::string line = "Flags:";
  for (const auto& [set, name] : flags) {
    if (set) line += name;
  }
  return line;
}

void CheckBtrieveMethod(RunOptions& options, const RunPaths& paths, TInstallType install) {
  const std::string root = paths.orlenne;
  const std::string bmethod = root + "\\programs\\bmethod.txt";
  // An existing bmethod.txt decides unless -forceBMethod is given. A force switch then overrides
  // the file's contents without rewriting the file.
  if (!options.forceBMethod && winenv::FileExists(bmethod)) {
    if (options.forceRequester) {
      options.requester = true;
    } else if (options.forceMicrokernel) {
      options.requester = false;
    } else {
      std::string bytes;
      // A read failure is the only fatal case here; the return keeps the defaults below from
      // running after the error.
      if (winenv::ReadWholeFile(bmethod, bytes) != 0) {
        ShowFatalError("Reset failed trying to open bmethod.txt using the path " + root + ". Setup cannot continue.");
        return;
      }
      // A line read at the end of the file is empty (ReadLn there reads nothing and does not
      // fail): a short file gives the microkernel, logged; only opening or reading it is fatal.
      const std::vector<std::string> lines = TextFileLines(bytes);
      if (lines.size() < 2) {
        WriteLog("bmethod.txt has " + std::to_string(lines.size()) + " of its 2 lines; line 2 read as empty");
      }
      const std::string line2 = lines.size() >= 2 ? lines[1] : std::string();
      options.requester = LowerCase(line2.substr(0, 512)) == "requester";
    }
    return;
  }
  // With no file, or under -forceBMethod, the requester is the default unless -forcemicrokernel is
  // given. The file is then written only when the root is known.
  options.requester = options.forceRequester || !options.forceMicrokernel;
  if (!paths.orlenneSet) return;
  // A new install must first create the root and its programs folder. A folder that already exists
  // counts as success; any other error is logged with its code and is fatal.
  if (install == itNew) {
    const std::pair<std::string, const char*> folders[] = {
        {root, "Unable to create orlenne directory. Please contact technical support."},
        {root + "\\programs", "Unable to create orlenne\\programs directory. Please contact technical support."}};
    for (const auto& [folder, fatal] : folders) {
      const uint32_t err = winenv::CreateFolder(folder);
      if (err != 0 && err != winenv::kErrorAlreadyExists) {
        WriteLog("Unable to make directory " + Quoted(folder) + " IOResult=" + std::to_string(err));
        ShowFatalError(fatal);
        return;
      }
    }
  }
  const std::string text = std::string("Win95\r\n") + (options.requester ? "Requester" : "Microkernel") + "\r\n";
  if (const uint32_t err = winenv::WriteWholeFile(bmethod, text); err != 0) {
    WriteLog("Rewrite: IOResult=" + std::to_string(err));
  }
}

void CheckIndexFile(RunPaths& paths, TInstallType install, IndexFileState& indexFile) {
  const std::string root = paths.orlenne;
  std::string& name = paths.indexFile;
  // A named index file that is missing is retried. A name without a dot tries name.ndx, then
  // root\programs\name (only when the name has no backslash), then root\programs\name.ndx. A
  // dotted bare name tries only root\programs\name. For example, "custom" under D:\orlenne ends as
  // D:\orlenne\programs\custom.ndx when only that file exists.
  if (!name.empty() && !winenv::FileExists(name)) {
    std::vector<std::string> tries;
    if (name.find('.') == std::string::npos) {
      tries.push_back(name + ".ndx");
      if (name.find('\\') == std::string::npos) tries.push_back(root + "\\programs\\" + name);
      tries.push_back(root + "\\programs\\" + name + ".ndx");
    } else if (name.find('\\') == std::string::npos) {
      tries.push_back(root + "\\programs\\" + name);
    }
    for (const std::string& candidate : tries) {
      if (winenv::FileExists(candidate)) {
        name = candidate;
        WriteLog("Autofixed orlfiles to " + Quoted(name));
        break;
      }
    }
    // When no candidate exists, the name is left as given and reported as fatal.
    if (!winenv::FileExists(name)) {
      ShowFatalError(FormatText("Specified orlfiles file \"%s\" not found.", {name}));
      return;
    }
  }
  // With no name, the default is programs\orlfiles.ndx. A missing index or a new install stops
  // here without reading anything.
  const std::string index = name.empty() ? root + "\\programs\\orlfiles.ndx" : name;
  if (!winenv::FileExists(index) || install == itNew) return;
  SetOrlfilesName(indexFile, index);
  static constexpr std::pair<const char*, const char*> kKeys[] = {
      {"attchdir", "Orlfiles: AttchDir="}, {"dserver", "Orlfiles: DServer="}, {"emailtmp", "Orlfiles: EmailTmp="},
      {"riskdb", "Orlfiles: RiskDB="},     {"rpttmp", "Orlfiles: RptTmp="},   {"sqlname", "Orlfiles: SQLName="},
      {"tempdir", "Orlfiles: TempDir="}};
  std::string attach, risk;
  // Each key is logged only when its trimmed value is non-empty. The attachment and risk values
  // are kept for the folder rules below.
  for (const auto& [key, label] : kKeys) {
    const std::string value = Trim(GetOrlfilesEntry(indexFile, key));
    if (!value.empty()) WriteLogAndReport(label + Quoted(value));
    if (std::string_view(key) == "attchdir") attach = value;
    if (std::string_view(key) == "riskdb") risk = value;
  }
  // The attachments folder is adopted only when the folder exists.
  if (!attach.empty() && winenv::DirectoryExists(attach)) paths.attach = attach;
  // The data folder is taken from the risk path, with a final "sqltable" folder dropped; for
  // example, "E:\Data\SQLTable\" gives e:\data.
  if (!risk.empty() && winenv::DirectoryExists(risk)) {
    std::string data = ExtractPathWithBackslash(risk);
    const size_t slash = data.find_last_of('\\');
    if (platform::base::SameText(slash == std::string::npos ? data : data.substr(slash + 1), "sqltable")) {
      data = ParentPath(data);
    }
    // The data path is left empty when that folder is missing or when it equals the root's own
    // "\data" (compared case-insensitively).
    paths.data = winenv::DirectoryExists(data) && !platform::base::SameText(data, root + "\\data") ? data : "";
  }
  if (!indexFile.engineVersion.empty()) WriteLogAndReport(indexFile.engineVersion);
}

void CheckScriptInstallType(const RunKit& kit, TInstallType install) {
  // Script type 2 needs an existing system, so only a new install fails. Type 1 needs an update,
  // so new and upgrade both fail. Any other value, such as 0, is not checked.
  if (kit.scriptInstallType == 2 && install == itNew) {
    ShowFatalError("This disc was designed to upgrade an Orlenne system to " + BrandName +
                   ". However, the installer cannot find an existing Orlenne system on this computer network.");
  } else if (kit.scriptInstallType == 1 && (install == itNew || install == itUpgrade)) {
    ShowFatalError("This disc was designed to update an existing " + BrandName +
                   " installation. However, the installer cannot find such a system on this computer network.");
  }
}

void SetupInit(IndexFileState& indexFile, RunSources& sources) {
  RunState& run = SetupRun();
  // Every IsTerminating return stops the sequence once a fatal error has ended the run. The order
  // matters: the command line is parsed before the switch and folder checks, the install type is
  // decided before the root and builds are logged, and move handling happens before the index file
  // is read.
  if (IsTerminating()) return;
  AddCallbackMessageFmt(kReportLine, "Setup running on computer %s, user %s, date %s.",
                        {common::GetComputerNameStr(), common::GetUserNameStr(),
                         platform::base::FormatDateTime("yyyy/mm/dd hh:nn:ss", platform::base::GetClock().Now())});
  LogMachineFacts();
  std::string commandLine;
  // The command line is the program path followed by each parameter, separated by single spaces.
  for (size_t i = 0; i < run.options.paramStr.size(); ++i) commandLine += (i ? " " : "") + run.options.paramStr[i];
  AddCallbackMessageFmt(kReportLine, "Command Line [%s]", {commandLine});
  WriteLog("Entering TfrmMain.SetupInit");
  // The same targets are handed to both the command-line parser and the script parser.
  const OptionTargets given{run.options, run.paths, run.kit, run.kind};
  ParseCommandLine(given, run.outcome, RunWindows());
  // The support window is skipped in an instance begun by an internet re-start. The splash is
  // hidden first so the modal window is not covered.
  if (run.options.support && !run.options.internetRespawn) {
    WriteLog("Showing support mode window...");
    if (RunWindows().splash) SplashWindow().Hide();
    SupportWindow().ShowModal();
    WriteLog("...Back from support mode window.");
    platform::ui::ProcessMessages();
  }
  if (run.options.debug) {
    WriteLog("* Debug mode is activated!");
    RunWindows().ShowDebugLog();
  }
  CheckExclusiveOptions(run.options);
  if (IsTerminating()) return;
  SetSystemFolders(run.options, run.paths);
  AdoptRespawnFolder(run.options, run.paths);
  RemoveAbandonedRunFolders(run.paths);
  DecideInstallType(run.options, run.paths, run.kind);
  WriteLogAndReport("strOrlennePath=" + Quoted(run.paths.orlenne));
  if (const std::string unc = common::GetUNCName(run.paths.orlenne); !unc.empty()) {
    WriteLogAndReport("strOrlennePath UNC root=" + Quoted(unc));
  }
  if (IsTerminating()) return;
  // The system type comes from kiv.ini only when the command line left it unset and a system is
  // installed: a nonzero G_fDownLoadSystem gives Quillet, anything else Halvern.
  if (run.kit.systemType == kSystemNone && run.kind.install != itNew) {
    run.kit.systemType = ReadKivIniInt(run.paths, "Settings", "G_fDownLoadSystem") != 0 ? kSystemQuillet : kSystemHalvern;
  }
  if (run.kind.install != itNew) LogBuildNumbers(run.paths);
  WriteLogAndReport(FlagsLine(run.options));
  CheckBtrieveMethod(run.options, run.paths, run.kind.install);
  if (IsTerminating()) return;
  if (run.options.moveTree) {
    if (run.kind.install != itUpdate) {
      ShowFatalError("Setup has been told to move " + BrandName + " from one location to another, but cannot find " +
                     BrandWithArticle + " installation on this system.");
    }
    MoveMarker marker;
    // The marker counts only for an update whose marker reads and does not name this same tree, so
    // a marker naming the root itself is ignored.
    const bool marked = run.kind.install == itUpdate && ReadMoveMarker(run.paths.orlenne, marker) &&
                        !marker.MovedFrom(run.paths.orlenne);
    if (marked && marker.moved) {
      // The installation found is the new tree of a move that is done; the run that moved it
      // stopped before its update had run. This run is that update, not another move.
      const std::string text = "The move from " + marker.from + " to " + run.paths.orlenne +
                               " is done; setup goes on with the update of " + run.paths.orlenne + ".";
      WriteLogAndReport(text);
      TellUnattended(text);
      run.options.moveTree = false;
    } else if (marked && marker.erasing) {
      // The installation found is the new tree of a move whose erase of the old tree stopped
      // once the old main program was gone: this run finishes that move.
      WriteLog("Finishing the move from " + marker.from + " to " + run.paths.orlenne + " that an earlier run began");
      run.paths.move = marker.from;
    } else {
      // The default move case: the found root becomes the move's source, and the root is cleared
      // and unset.
      run.paths.move = run.paths.orlenne;
      run.paths.orlenne.clear();
      run.paths.orlenneSet = false;
    }
  }
  // A new install cannot use -internet, and a non-release version requires it. Either conflict is
  // fatal.
  if (run.kind.install == itNew && run.options.internet) ShowFatalError("Can't do new installs with the -internet flag.");
  if (run.kind.version != InstallVersion::release && !run.options.internet) {
    ShowFatalError("Beta/daily/patch installs are only possible over the internet.");
  }
  CheckIndexFile(run.paths, run.kind.install, indexFile);
  if (IsTerminating()) return;
  // fatalCount is captured before loading, so CheckScriptFiles runs only when loading and parsing
  // the script added no fatal error.
  const int fatals = run.outcome.fatalCount;
  LoadSetupScript(run.options, run.paths, run.kit, run.outcome, RunScriptSources(sources, run.options, run.paths, run.kind),
                  RunWindows());
  if (IsTerminating()) return;
  ParseSetupScript(given, run.wizard, RunWindows());
  if (run.outcome.fatalCount == fatals) CheckScriptFiles(run.options, run.kit);  // a script that failed to load or parse said so
  CheckScriptInstallType(run.kit, run.kind.install);
  // The re-start runs only when both internet switches are set and no fatal error ended the run.
  if (run.options.internet && run.options.internetRespawn && !IsTerminating()) RespawnFromInternet(sources.downloads);
}

}  // namespace setup
