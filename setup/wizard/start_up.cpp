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

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// RootOfMainProgram: the folder above the one holding a found main program.
std::string RootOfMainProgram(const std::string& found) { return ParentPath(ParentPath(found)); }

void LogMachineFacts() {
  const auto seconds = static_cast<int64_t>(std::floor(common::GetSystemUpTime()));
  WriteLog("System Up Time: " + FormatText("%d days %.2d:%.2d:%.2d", {seconds / 86400, (seconds / 3600) % 24,
                                                                         (seconds / 60) % 60, seconds % 60}),
           true);
  WriteLog("Windows Version: " + common::GetWindowsVersionName(), true);
  WriteLog("Windows Directory: " + common::GetWindowsDir(), true);
  WriteLog("CPU: " + common::GetProcessorName(), true);
  WriteLog("Memory: " + common::GetMemoryStatusText(), true);
}

void CheckExclusiveOptions() {
  const RunState& run = SetupRun();
  if (int(run.options.forceNew) + int(run.options.forceUpgrade) + int(run.options.forceUpdate) > 1) {
    ShowFatalError("Only one of the -forcenew, -forceupdate, or -forceupgrade switches may be used.");
  }
  if (run.options.forceRequester && run.options.forceMicrokernel) {
    ShowFatalError("Only one of the -forcerequester and -forcemicrokernel switches may be used.");
  }
  if (run.options.forceOverwrite && run.options.noOverwrite) {
    ShowFatalError("Only one of the -forceoverwrite and -nooverwrite switches may be used.");
  }
}

void SetSystemFolders() {
  RunState& run = SetupRun();
  if (!run.options.forceWPath) run.paths.windows = common::GetWindowsDir();
  if (!run.options.forceTPath) {
    run.paths.temp = platform::base::IncludeTrailingBackslash(winenv::TempFolder());
    if (!winenv::DirectoryExists(run.paths.temp)) {
      run.paths.temp = winenv::DirectoryExists(run.paths.windows + "\\temp") ? run.paths.windows + "\\temp"
                                                                                  : run.paths.windows;
    }
  }
  if (run.options.forceOPath) run.paths.orlenneSet = true;
}

}  // namespace

namespace {

// BuildText: string 742, with " revision " and string 743 when that is present and not "1".
std::string BuildText(const std::string& build, const std::string& revision) {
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
  if (!run.options.paramStr.empty() && !run.options.paramStr[0].empty()) {
    if (std::string build = GetBuildNumber(run.options.paramStr[0]); !build.empty()) return build;
  }
  // Started from outside every drive, or through a link the machine's path does not name: the
  // string table beside the program file itself.
  std::string table;
  if (winenv::ReadRunningProgramCompanion(".strings", table) != 0) return {};
  return BuildText(common::SidecarString(table, 742).value_or(""), common::SidecarString(table, 743).value_or(""));
}

void DecideInstallType() {
  RunState& run = SetupRun();
  auto found = [&] { return FindFileOnDrives("\\orlenne\\programs", "norlmain.exe"); };
  if (run.options.forceNew) {
    run.kind.install = itNew;
    WriteLog("Forced to itNew", true);
  } else if (run.options.forceUpgrade) {
    run.kind.install = itUpgrade;
    WriteLog("Forced to itUpgrade", true);
  } else if (run.options.forceUpdate) {
    run.kind.install = itUpdate;
    WriteLog("Forced to itUpdate", true);
    if (!run.options.forceOPath) {
      const std::string main = found();
      if (main.empty()) {
        ShowFatalError("Cannot locate Orlenne directories, and -forceupdate is being used.");
      } else {
        run.paths.orlenne = RootOfMainProgram(main);
      }
      run.paths.orlenneSet = true;
    }
  } else if (run.options.forceOPath) {
    if (winenv::FileExists(run.paths.orlenne + "\\programs\\norlmain.exe")) {
      run.kind.install = itUpdate;
      WriteLog("Using itUpdate because norlmain was found", true);
    } else {
      run.kind.install = itNew;
      WriteLog("Using itNew because norlmain was not found", true);
    }
  } else if (const std::string main = found(); !main.empty()) {
    run.paths.orlenne = RootOfMainProgram(main);
    run.paths.orlenneSet = true;
    run.kind.install = itUpdate;
    WriteLog("Using itUpdate because norlmain.exe was found", true);
  } else {
    run.kind.install = itNew;
    run.paths.orlenne.clear();
    WriteLog("Using itNew because norlmain path was not found", true);
  }
}

void LogBuildNumbers() {
  const RunState& run = SetupRun();
  const std::string& root = run.paths.orlenne;
  const std::string main = GetBuildNumber(root + "\\programs\\norlmain.exe");
  WriteLog(FormatText("Pre-install build numbers: Norlmain %s, ostwick %s, brevik1 %s",
                      {main, GetBuildNumber(root + "\\programs\\ostwick.dll"),
                       GetBuildNumber(root + "\\programs\\brevik1.dll")}),
           true);
  const int build = common::LeadingDigitsToInt(main.c_str());
  if (build <= 7645) {
    AddCallbackMessage(kReportNote, "Upgrading from before build 7645: If this customer has PLY, their configuration "
                                    "will need to be changed.");
  }
  if (build <= 7906) {
    for (const char* name : {"chkprt3.cst", "chkprt4.cst"}) {
      if (winenv::FileExists(root + "\\reports\\" + name)) {
        AddCallbackMessage(kReportNote, std::string("Upgrading from before build 7906: This customer has a ") + name +
                                            " file which will need to be corrected.");
      }
    }
  }
}

std::string FlagsLine() {
  const RunState& r = SetupRun();
  const std::pair<bool, const char*> flags[] = {
      {r.options.debug, " G_fDebug"},
      {r.options.forceOPath, " G_fForceOPath"},
      {r.options.forceOverwrite, " G_fForceOverwrite"},
      {r.options.noFatal, " G_fNoFatal"},
      {r.options.noLockCheck, " G_fNoLockCheck"},
      {r.options.noWriteCheck, " G_fNoWriteCheck"},
      {r.options.noSpaceCheck, " G_fNoSpaceCheck"},
      {r.options.noOverwrite, " G_fNoOverwrite"},
      {r.options.forceSourcePath, " G_fForceSourcePath"},
      {r.options.forceTPath, " G_fForceTPath"},
      {r.options.forceWPath, " G_fForceWPath"},
      {r.options.superLog, " G_fSuperLog"},
      {r.options.support, " G_fSupport"},
      {true, r.options.runBackup ? " G_fRunBackup" : " not(G_fRunBackup)"},
      {r.options.backupGetAll, " G_fBackupGetAll"},
      {r.options.backupCompress, " G_fBackupCompress"},
      {r.options.backupGetAttachments, " G_fBackupGetAttachments"},
      {r.options.backupAllowFailure, " G_fBackupAllowFailure"},
      {true, r.options.runAdduser ? " G_fRunAdduser" : " not(G_fRunAdduser)"},
      {true, r.options.runCobwright ? " G_fRunCobwright" : " not(G_fRunCobwright)"},
      {r.options.noCleanTempDirs, " G_fNoCleanTempDirs"},
      {r.options.setupDSN, " G_fSetupDSN"},
      {r.options.internet, " G_fInternet"},
      {r.options.internetRespawn, " G_fInternetRespawn"},
      {r.options.ftp, " G_fFTP"},
      {r.options.noStop, " G_fNoStop"},
      {r.options.noFixDDF, " G_fNoFixDDF"},
      {r.options.noCallback, " G_fNoCallback"},
  };
  std::string line = "Flags:";
  for (const auto& [set, name] : flags) {
    if (set) line += name;
  }
  return line;
}

void CheckBtrieveMethod() {
  RunState& run = SetupRun();
  const std::string root = run.paths.orlenne;
  const std::string bmethod = root + "\\programs\\bmethod.txt";
  if (!run.options.forceBMethod && winenv::FileExists(bmethod)) {
    if (run.options.forceRequester) {
      run.options.requester = true;
    } else if (run.options.forceMicrokernel) {
      run.options.requester = false;
    } else {
      std::string bytes;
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
      run.options.requester = LowerCase(line2.substr(0, 512)) == "requester";
    }
    return;
  }
  run.options.requester = run.options.forceRequester || !run.options.forceMicrokernel;
  if (!run.paths.orlenneSet) return;
  if (run.kind.install == itNew) {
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
  const std::string text = std::string("Win95\r\n") + (run.options.requester ? "Requester" : "Microkernel") + "\r\n";
  if (const uint32_t err = winenv::WriteWholeFile(bmethod, text); err != 0) {
    WriteLog("Rewrite: IOResult=" + std::to_string(err));
  }
}

void CheckIndexFile() {
  RunState& run = SetupRun();
  const std::string root = run.paths.orlenne;
  std::string& name = run.paths.indexFile;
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
    if (!winenv::FileExists(name)) {
      ShowFatalError(FormatText("Specified orlfiles file \"%s\" not found.", {name}));
      return;
    }
  }
  const std::string index = name.empty() ? root + "\\programs\\orlfiles.ndx" : name;
  if (!winenv::FileExists(index) || run.kind.install == itNew) return;
  SetOrlfilesName(index);
  static constexpr std::pair<const char*, const char*> kKeys[] = {
      {"attchdir", "Orlfiles: AttchDir="}, {"dserver", "Orlfiles: DServer="}, {"emailtmp", "Orlfiles: EmailTmp="},
      {"riskdb", "Orlfiles: RiskDB="},     {"rpttmp", "Orlfiles: RptTmp="},   {"sqlname", "Orlfiles: SQLName="},
      {"tempdir", "Orlfiles: TempDir="}};
  std::string attach, risk;
  for (const auto& [key, label] : kKeys) {
    const std::string value = Trim(GetOrlfilesEntry(key));
    if (!value.empty()) WriteLog(label + Quoted(value), true);
    if (std::string_view(key) == "attchdir") attach = value;
    if (std::string_view(key) == "riskdb") risk = value;
  }
  if (!attach.empty() && winenv::DirectoryExists(attach)) run.paths.attach = attach;
  if (!risk.empty() && winenv::DirectoryExists(risk)) {
    std::string data = ExtractPathWithBackslash(risk);
    const size_t slash = data.find_last_of('\\');
    if (platform::base::SameText(slash == std::string::npos ? data : data.substr(slash + 1), "sqltable")) {
      data = ParentPath(data);
    }
    run.paths.data = winenv::DirectoryExists(data) && !platform::base::SameText(data, root + "\\data") ? data : "";
  }
  if (!OrlfilesEngineVersion().empty()) WriteLog(OrlfilesEngineVersion(), true);
}

void CheckScriptInstallType() {
  const RunState& run = SetupRun();
  if (run.kit.scriptInstallType == 2 && run.kind.install == itNew) {
    ShowFatalError("This disc was designed to upgrade an Orlenne system to " + BrandName +
                   ". However, the installer cannot find an existing Orlenne system on this computer network.");
  } else if (run.kit.scriptInstallType == 1 && (run.kind.install == itNew || run.kind.install == itUpgrade)) {
    ShowFatalError("This disc was designed to update an existing " + BrandName +
                   " installation. However, the installer cannot find such a system on this computer network.");
  }
}

void SetupInit() {
  RunState& run = SetupRun();
  if (IsTerminating()) return;
  AddCallbackMessageFmt(kReportLine, "Setup running on computer %s, user %s, date %s.",
                        {common::GetComputerNameStr(), common::GetUserNameStr(),
                         platform::base::FormatDateTime("yyyy/mm/dd hh:nn:ss", platform::base::GetClock().Now())});
  LogMachineFacts();
  std::string commandLine;
  for (size_t i = 0; i < run.options.paramStr.size(); ++i) commandLine += (i ? " " : "") + run.options.paramStr[i];
  AddCallbackMessageFmt(kReportLine, "Command Line [%s]", {commandLine});
  WriteLog("Entering TfrmMain.SetupInit");
  ParseCommandLine();
  if (run.options.support && !run.options.internetRespawn) {
    WriteLog("Showing support mode window...");
    if (RunWindows().splash) SplashWindow().Hide();
    SupportWindow().ShowModal();
    WriteLog("...Back from support mode window.");
    platform::ui::ProcessMessages();
  }
  if (run.options.debug) {
    WriteLog("* Debug mode is activated!");
    ShowDebugLog();
  }
  CheckExclusiveOptions();
  if (IsTerminating()) return;
  SetSystemFolders();
  AdoptRespawnFolder();
  RemoveAbandonedRunFolders();
  DecideInstallType();
  WriteLog("strOrlennePath=" + Quoted(run.paths.orlenne), true);
  if (const std::string unc = common::GetUNCName(run.paths.orlenne); !unc.empty()) {
    WriteLog("strOrlennePath UNC root=" + Quoted(unc), true);
  }
  if (IsTerminating()) return;
  if (run.kit.systemType == kSystemNone && run.kind.install != itNew) {
    run.kit.systemType = ReadKivIniInt(run.paths, "Settings", "G_fDownLoadSystem") != 0 ? kSystemQuillet : kSystemHalvern;
  }
  if (run.kind.install != itNew) LogBuildNumbers();
  WriteLog(FlagsLine(), true);
  CheckBtrieveMethod();
  if (IsTerminating()) return;
  if (run.options.moveTree) {
    if (run.kind.install != itUpdate) {
      ShowFatalError("Setup has been told to move " + BrandName + " from one location to another, but cannot find " +
                     BrandWithArticle + " installation on this system.");
    }
    run.paths.move = run.paths.orlenne;
    run.paths.orlenne.clear();
    run.paths.orlenneSet = false;
  }
  if (run.kind.install == itNew && run.options.internet) ShowFatalError("Can't do new installs with the -internet flag.");
  if (run.kind.version != InstallVersion::release && !run.options.internet) {
    ShowFatalError("Beta/daily/patch installs are only possible over the internet.");
  }
  CheckIndexFile();
  if (IsTerminating()) return;
  const int fatals = run.outcome.fatalCount;
  LoadSetupScript();
  if (IsTerminating()) return;
  ParseSetupScript();
  if (run.outcome.fatalCount == fatals) CheckScriptFiles();  // a script that failed to load or parse said so
  CheckScriptInstallType();
  if (run.options.internet && run.options.internetRespawn && !IsTerminating()) RespawnFromInternet();
}

}  // namespace setup
