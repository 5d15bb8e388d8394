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
  if (int(run.G_fForceNew) + int(run.G_fForceUpgrade) + int(run.G_fForceUpdate) > 1) {
    ShowFatalError("Only one of the -forcenew, -forceupdate, or -forceupgrade switches may be used.");
  }
  if (run.G_fForceRequester && run.G_fForceMicrokernel) {
    ShowFatalError("Only one of the -forcerequester and -forcemicrokernel switches may be used.");
  }
  if (run.G_fForceOverwrite && run.G_fNoOverwrite) {
    ShowFatalError("Only one of the -forceoverwrite and -nooverwrite switches may be used.");
  }
}

void SetSystemFolders() {
  RunState& run = SetupRun();
  if (!run.G_fForceWPath) run.strWindowsPath = common::GetWindowsDir();
  if (!run.G_fForceTPath) {
    run.strTempPath = platform::base::IncludeTrailingBackslash(winenv::TempFolder());
    if (!winenv::DirectoryExists(run.strTempPath)) {
      run.strTempPath = winenv::DirectoryExists(run.strWindowsPath + "\\temp") ? run.strWindowsPath + "\\temp"
                                                                                  : run.strWindowsPath;
    }
  }
  if (run.G_fForceOPath) run.G_fOrlennePathSet = true;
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
  if (!run.ParamStr.empty() && !run.ParamStr[0].empty()) {
    if (std::string build = GetBuildNumber(run.ParamStr[0]); !build.empty()) return build;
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
  if (run.G_fForceNew) {
    run.InstallType = itNew;
    WriteLog("Forced to itNew", true);
  } else if (run.G_fForceUpgrade) {
    run.InstallType = itUpgrade;
    WriteLog("Forced to itUpgrade", true);
  } else if (run.G_fForceUpdate) {
    run.InstallType = itUpdate;
    WriteLog("Forced to itUpdate", true);
    if (!run.G_fForceOPath) {
      const std::string main = found();
      if (main.empty()) {
        ShowFatalError("Cannot locate Orlenne directories, and -forceupdate is being used.");
      } else {
        run.strOrlennePath = RootOfMainProgram(main);
      }
      run.G_fOrlennePathSet = true;
    }
  } else if (run.G_fForceOPath) {
    if (winenv::FileExists(run.strOrlennePath + "\\programs\\norlmain.exe")) {
      run.InstallType = itUpdate;
      WriteLog("Using itUpdate because norlmain was found", true);
    } else {
      run.InstallType = itNew;
      WriteLog("Using itNew because norlmain was not found", true);
    }
  } else if (const std::string main = found(); !main.empty()) {
    run.strOrlennePath = RootOfMainProgram(main);
    run.G_fOrlennePathSet = true;
    run.InstallType = itUpdate;
    WriteLog("Using itUpdate because norlmain.exe was found", true);
  } else {
    run.InstallType = itNew;
    run.strOrlennePath.clear();
    WriteLog("Using itNew because norlmain path was not found", true);
  }
}

void LogBuildNumbers() {
  const RunState& run = SetupRun();
  const std::string& root = run.strOrlennePath;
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
      {r.G_fDebug, " G_fDebug"},
      {r.G_fForceOPath, " G_fForceOPath"},
      {r.G_fForceOverwrite, " G_fForceOverwrite"},
      {r.G_fNoFatal, " G_fNoFatal"},
      {r.G_fNoLockCheck, " G_fNoLockCheck"},
      {r.G_fNoWriteCheck, " G_fNoWriteCheck"},
      {r.G_fNoSpaceCheck, " G_fNoSpaceCheck"},
      {r.G_fNoOverwrite, " G_fNoOverwrite"},
      {r.G_fForceSourcePath, " G_fForceSourcePath"},
      {r.G_fForceTPath, " G_fForceTPath"},
      {r.G_fForceWPath, " G_fForceWPath"},
      {r.G_fSuperLog, " G_fSuperLog"},
      {r.G_fSupport, " G_fSupport"},
      {true, r.G_fRunBackup ? " G_fRunBackup" : " not(G_fRunBackup)"},
      {r.G_fBackupGetAll, " G_fBackupGetAll"},
      {r.G_fBackupCompress, " G_fBackupCompress"},
      {r.G_fBackupGetAttachments, " G_fBackupGetAttachments"},
      {r.G_fBackupAllowFailure, " G_fBackupAllowFailure"},
      {true, r.G_fRunAdduser ? " G_fRunAdduser" : " not(G_fRunAdduser)"},
      {true, r.G_fRunCobwright ? " G_fRunCobwright" : " not(G_fRunCobwright)"},
      {r.G_fNoCleanTempDirs, " G_fNoCleanTempDirs"},
      {r.G_fSetupDSN, " G_fSetupDSN"},
      {r.G_fInternet, " G_fInternet"},
      {r.G_fInternetRespawn, " G_fInternetRespawn"},
      {r.G_fFTP, " G_fFTP"},
      {r.G_fNoStop, " G_fNoStop"},
      {r.G_fNoFixDDF, " G_fNoFixDDF"},
      {r.G_fNoCallback, " G_fNoCallback"},
  };
  std::string line = "Flags:";
  for (const auto& [set, name] : flags) {
    if (set) line += name;
  }
  return line;
}

void CheckBtrieveMethod() {
  RunState& run = SetupRun();
  const std::string root = run.strOrlennePath;
  const std::string bmethod = root + "\\programs\\bmethod.txt";
  if (!run.G_fForceBMethod && winenv::FileExists(bmethod)) {
    if (run.G_fForceRequester) {
      run.G_fRequester = true;
    } else if (run.G_fForceMicrokernel) {
      run.G_fRequester = false;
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
      run.G_fRequester = LowerCase(line2.substr(0, 512)) == "requester";
    }
    return;
  }
  run.G_fRequester = run.G_fForceRequester || !run.G_fForceMicrokernel;
  if (!run.G_fOrlennePathSet) return;
  if (run.InstallType == itNew) {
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
  const std::string text = std::string("Win95\r\n") + (run.G_fRequester ? "Requester" : "Microkernel") + "\r\n";
  if (const uint32_t err = winenv::WriteWholeFile(bmethod, text); err != 0) {
    WriteLog("Rewrite: IOResult=" + std::to_string(err));
  }
}

void CheckIndexFile() {
  RunState& run = SetupRun();
  const std::string root = run.strOrlennePath;
  std::string& name = run.strIndexFile;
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
  if (!winenv::FileExists(index) || run.InstallType == itNew) return;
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
  if (!attach.empty() && winenv::DirectoryExists(attach)) run.strAttachPath = attach;
  if (!risk.empty() && winenv::DirectoryExists(risk)) {
    std::string data = ExtractPathWithBackslash(risk);
    const size_t slash = data.find_last_of('\\');
    if (platform::base::SameText(slash == std::string::npos ? data : data.substr(slash + 1), "sqltable")) {
      data = ParentPath(data);
    }
    run.strDataPath = winenv::DirectoryExists(data) && !platform::base::SameText(data, root + "\\data") ? data : "";
  }
  if (!OrlfilesEngineVersion().empty()) WriteLog(OrlfilesEngineVersion(), true);
}

void CheckScriptInstallType() {
  const RunState& run = SetupRun();
  if (run.ScriptInstallType == 2 && run.InstallType == itNew) {
    ShowFatalError("This disc was designed to upgrade an Orlenne system to " + BrandName +
                   ". However, the installer cannot find an existing Orlenne system on this computer network.");
  } else if (run.ScriptInstallType == 1 && (run.InstallType == itNew || run.InstallType == itUpgrade)) {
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
  for (size_t i = 0; i < run.ParamStr.size(); ++i) commandLine += (i ? " " : "") + run.ParamStr[i];
  AddCallbackMessageFmt(kReportLine, "Command Line [%s]", {commandLine});
  WriteLog("Entering TfrmMain.SetupInit");
  ParseCommandLine();
  if (run.G_fSupport && !run.G_fInternetRespawn) {
    WriteLog("Showing support mode window...");
    if (RunWindows().splash) SplashWindow().Hide();
    SupportWindow().ShowModal();
    WriteLog("...Back from support mode window.");
    platform::ui::ProcessMessages();
  }
  if (run.G_fDebug) {
    WriteLog("* Debug mode is activated!");
    ShowDebugLog();
  }
  CheckExclusiveOptions();
  if (IsTerminating()) return;
  SetSystemFolders();
  AdoptRespawnFolder();
  RemoveAbandonedRunFolders();
  DecideInstallType();
  WriteLog("strOrlennePath=" + Quoted(run.strOrlennePath), true);
  if (const std::string unc = common::GetUNCName(run.strOrlennePath); !unc.empty()) {
    WriteLog("strOrlennePath UNC root=" + Quoted(unc), true);
  }
  if (IsTerminating()) return;
  if (run.SystemType == kSystemNone && run.InstallType != itNew) {
    run.SystemType = ReadKivIniInt("Settings", "G_fDownLoadSystem") != 0 ? kSystemQuillet : kSystemHalvern;
  }
  if (run.InstallType != itNew) LogBuildNumbers();
  WriteLog(FlagsLine(), true);
  CheckBtrieveMethod();
  if (IsTerminating()) return;
  if (run.G_fMoveTree) {
    if (run.InstallType != itUpdate) {
      ShowFatalError("Setup has been told to move " + BrandName + " from one location to another, but cannot find " +
                     BrandWithArticle + " installation on this system.");
    }
    run.strMovePath = run.strOrlennePath;
    run.strOrlennePath.clear();
    run.G_fOrlennePathSet = false;
  }
  if (run.InstallType == itNew && run.G_fInternet) ShowFatalError("Can't do new installs with the -internet flag.");
  if (run.InstallVersion != 0 && !run.G_fInternet) {
    ShowFatalError("Beta/daily/patch installs are only possible over the internet.");
  }
  CheckIndexFile();
  if (IsTerminating()) return;
  const int fatals = run.G_iFatalCount;
  LoadSetupScript();
  if (IsTerminating()) return;
  ParseSetupScript();
  if (run.G_iFatalCount == fatals) CheckScriptFiles();  // a script that failed to load or parse said so
  CheckScriptInstallType();
  if (run.G_fInternet && run.G_fInternetRespawn && !IsTerminating()) RespawnFromInternet();
}

}  // namespace setup
