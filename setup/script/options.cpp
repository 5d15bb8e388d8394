// File: setup/script/options.cpp
#include "setup/script/options.h"

#include <functional>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "setup/core/decimal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/ui/simple_message.h"

namespace setup {

namespace {

using platform::base::AnsiLowerCase;

// One row of the option table: exact or prefix text and what it does with the value (the
// text after a prefix). apply answers false to refuse the option.
struct OptionRow {
  const char* text;
  bool prefix;
  std::function<bool(RunState& run, const std::string& option, const std::string& value)> apply;
  bool logsRefusal = false;  // the row logs its own line when it refuses (the backup letters)
};

// Flag: a row that sets one switch.
OptionRow Flag(const char* text, bool RunState::*flag, bool value) {
  return {text, false, [flag, value](RunState& run, const std::string&, const std::string&) {
            run.*flag = value;
            return true;
          }};
}

OptionRow Version(const char* text, int version) {
  return {text, false, [version](RunState& run, const std::string&, const std::string&) {
            run.InstallVersion = version;
            return true;
          }};
}

bool BackupOption(RunState& run, const std::string& option) {
  run.G_fRunBackup = true;
  const std::string badLine = "Bad backup option: \"" + option + "\"";
  if (option.size() <= 7) return true;
  if (option[7] != '=') {
    WriteLog(badLine);
    return false;
  }
  bool ok = true;
  for (char letter : option.substr(8)) {
    switch (letter) {
      case 'a': run.G_fBackupGetAll = true; break;
      case 'c': run.G_fBackupCompress = true; break;
      case 'f': run.G_fBackupAllowFailure = true; break;
      case 't': run.G_fBackupGetAttachments = true; break;
      default:
        WriteLog(badLine);
        ok = false;  // the remaining letters still count
    }
  }
  return ok;
}

// PathRow: a prefix row that stores its value, stripped of one trailing backslash, with a
// force flag when it has one.
OptionRow PathRow(const char* text, std::string RunState::*path, bool RunState::*force) {
  return {text, true, [path, force](RunState& run, const std::string&, const std::string& value) {
            run.*path = StripTrailingBackslash(value);
            if (force != nullptr) run.*force = true;
            return true;
          }};
}

OptionRow TextRow(const char* text, std::string RunState::*field) {
  return {text, true, [field](RunState& run, const std::string&, const std::string& value) {
            run.*field = value;
            return true;
          }};
}

const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      PathRow("-opath=", &RunState::strOrlennePath, &RunState::G_fForceOPath),
      PathRow("-broot=", &RunState::strBackupRoot, nullptr),
      TextRow("-c", &RunState::strIndexFile),
      PathRow("-tpath=", &RunState::strTempPath, &RunState::G_fForceTPath),
      PathRow("-wpath=", &RunState::strWindowsPath, &RunState::G_fForceWPath),
      PathRow("-source=", &RunState::strSourcePath, &RunState::G_fForceSourcePath),
      TextRow("-script=", &RunState::strScriptFile),
      {"-halvern", false, [](RunState& run, const std::string&, const std::string&) {
         run.SystemType = kSystemHalvern;
         return true;
       }},
      {"-quillet", false, [](RunState& run, const std::string&, const std::string&) {
         run.SystemType = kSystemQuillet;
         return true;
       }},
      Flag("-debug", &RunState::G_fDebug, true),
      {"-backup", true,
       [](RunState& run, const std::string& option, const std::string&) { return BackupOption(run, option); },
       /*logsRefusal=*/true},
      Flag("-nobackup", &RunState::G_fRunBackup, false),
      Flag("-forcebmethod", &RunState::G_fForceBMethod, true),
      Flag("-forcemicro", &RunState::G_fForceMicrokernel, true),
      Flag("-forcenew", &RunState::G_fForceNew, true),
      Flag("-forceoverwrite", &RunState::G_fForceOverwrite, true),
      Flag("-forcerequest", &RunState::G_fForceRequester, true),
      Flag("-forceupdate", &RunState::G_fForceUpdate, true),
      Flag("-forceupgrade", &RunState::G_fForceUpgrade, true),
      Flag("-movekiv", &RunState::G_fMoveTree, true),
      {"-nobackground", false, [](RunState&, const std::string&, const std::string&) { return true; }},
      {"-nobg", false, [](RunState&, const std::string&, const std::string&) { return true; }},
      Flag("-nobeeps", &RunState::G_fNoBeeps, true),
      Flag("-nocleantempdirs", &RunState::G_fNoCleanTempDirs, true),
      {"-nofatal", false, [](RunState& run, const std::string&, const std::string&) {
         run.G_fNoFatal = true;
         run.G_fBackupAllowFailure = true;
         return true;
       }},
      Flag("-nolockcheck", &RunState::G_fNoLockCheck, true),
      Flag("-nowritecheck", &RunState::G_fNoWriteCheck, true),
      Flag("-nooverwrite", &RunState::G_fNoOverwrite, true),
      Flag("-nospace", &RunState::G_fNoSpaceCheck, true),
      Flag("-nokivini", &RunState::G_fNoKivIni, true),
      Flag("-runadduser", &RunState::G_fRunAdduser, true),
      Flag("-superlog", &RunState::G_fSuperLog, true),
      Flag("-support", &RunState::G_fSupport, true),
      {"-startdisk=", true, [](RunState& run, const std::string&, const std::string& value) {
         return TryDecimalInt(value, run.StartDisk);  // else the setting stays
       }},
      Flag("-testmode", &RunState::G_fTestMode, true),
      {"-internet", false, [](RunState& run, const std::string&, const std::string&) {
         run.G_fInternet = true;
         run.G_fInternetRespawn = true;
         return true;
       }},
      {"-internet2", false, [](RunState& run, const std::string&, const std::string&) {
         run.G_fInternet = true;
         run.G_fInternetRespawn = false;
         return true;
       }},
      Version("-daily", 1),
      Version("-patch", 2),
      Version("-beta", 3),
      Version("-beta1", 3),
      Version("-beta2", 4),
      Version("-beta3", 5),
      Flag("-ftp", &RunState::G_fFTP, true),
      Flag("-http", &RunState::G_fFTP, false),
      Flag("-nocobwright", &RunState::G_fRunCobwright, false),
      Flag("-noadduser", &RunState::G_fRunAdduser, false),
      Flag("-nostop", &RunState::G_fNoStop, true),
      Flag("-nofixddf", &RunState::G_fNoFixDDF, true),
      Flag("-nocallback", &RunState::G_fNoCallback, true),
      TextRow("-proxy=", &RunState::strProxy),
      TextRow("-kivini=", &RunState::strKivIniFile),
      {"-proxyport=", true, [](RunState& run, const std::string&, const std::string& value) {
         return TryDecimalInt(value, run.iProxyPort);
       }},
  };
  return table;
}

// FolderOf: the folder part of a program path, without its trailing backslash.
std::string FolderOf(const std::string& programPath) {
  const size_t slash = programPath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : StripTrailingBackslash(programPath.substr(0, slash + 1));
}

}  // namespace

std::vector<std::string> ProgramParamStr(int argc, const char* const* argv, std::vector<bool>* refused) {
  std::vector<std::string> params = {platform::winenv::MappedProgramPath(argc > 0 ? argv[0] : "")};
  if (refused != nullptr) refused->assign(1, false);
  for (int i = 1; i < argc; ++i) {
    std::string ansi;
    const bool held = platform::base::Utf8ToAnsiExact(argv[i], ansi);
    params.push_back(held ? ansi : platform::base::Utf8ToAnsi(argv[i]));
    if (refused != nullptr) refused->push_back(!held);
  }
  return params;
}

bool ProcessOption(std::string_view given) {
  std::string option(given);
  if (!option.empty() && (option[0] == '_' || option[0] == '/' || option[0] == '\\')) option[0] = '-';
  if (option.empty() || option[0] != '-') option.insert(option.begin(), '-');
  if (option != "-") {
    for (const OptionRow& row : OptionTable()) {
      const std::string_view text = row.text;
      const bool matches = row.prefix ? option.starts_with(text) : option == text;
      if (!matches) continue;
      if (row.apply(SetupRun(), option, option.substr(text.size()))) return true;
      if (row.logsRefusal) return false;
      break;  // a refused value is reported as an unknown option is
    }
  }
  WriteLog("Unknown option: \"" + option + "\"");
  return false;
}

void ParseCommandLine() {
  RunState& run = SetupRun();
  const std::string program = run.ParamStr.empty() ? std::string() : run.ParamStr[0];
  run.strSourcePath = FolderOf(program);
  WriteLog("ParamStr(0)=\"" + program + "\"");
  for (size_t i = 1; i < run.ParamStr.size(); ++i) {
    const std::string& param = run.ParamStr[i];
    WriteLog("ParamStr(" + std::to_string(i) + ")=\"" + param + "\"");
    // An argument the system's code page cannot hold would be applied with "?" in its place.
    const bool refused = i < run.ParamRefused.size() && run.ParamRefused[i];
    if (refused) WriteLog("Unknown option: \"" + param + "\" (a character outside Windows-1252)");
    if ((refused || !ProcessOption(AnsiLowerCase(param))) && !run.G_fInternetRespawn) {
      SMessage("Command-line option \"" + param + "\" is not known.", smOkNote);
    }
  }
  constexpr std::string_view kDisk1 = "\\disk1";
  if (run.G_fTestMode && run.strSourcePath.size() >= kDisk1.size() &&
      AnsiLowerCase(run.strSourcePath.substr(run.strSourcePath.size() - kDisk1.size())) == kDisk1) {
    run.strSourcePath.resize(run.strSourcePath.size() - kDisk1.size());
  }
  if (!run.strSourcePath.empty() && !platform::winenv::FileExists(run.strSourcePath + "\\setup.lst") &&
      platform::winenv::FileExists(run.strSourcePath + "\\setup\\setup.lst")) {
    run.strSourcePath += "\\setup";
  }
}

}  // namespace setup
