// File: setup/script/options.cpp
#include "setup/script/options.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "setup/core/decimal.h"
#include "setup/core/fatal.h"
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
  // Compared with the option after NormalOption and lower-casing; rows are tried in table order.
  const char* text;
  // True: the option need only begin with text, and the rest is the value; false: the whole option
  // must equal text, so "-beta" and "-beta1" stay distinct.
  bool prefix;
  std::function<bool(const OptionTargets& run, const std::string& option, const std::string& value)> apply;
  // When such a row refuses, ProcessOption returns false without its own "Unknown option" line.
  bool logsRefusal = false;  // the row logs its own line when it refuses (the backup letters)
};

// Flag: a row that sets one switch.
OptionRow Flag(const char* text, bool RunOptions::*flag, bool value) {
  return {text, false, [flag, value](const OptionTargets& run, const std::string&, const std::string&) {
            run.options.*flag = value;
            return true;
          }};
}

// Several texts may map to one version: "-beta" and "-beta1" both set beta1.
OptionRow Version(const char* text, InstallVersion version) {
  return {text, false, [version](const OptionTargets& run, const std::string&, const std::string&) {
            run.kind.version = version;
            return true;
          }};
}

// option is the whole normalised text, so index 7 is just past "-backup". runBackup is set before
// any check, so even a refused form turns the backup on.
bool BackupOption(const OptionTargets& run, const std::string& option) {
  run.options.runBackup = true;
  const std::string badLine = "Bad backup option: \"" + option + "\"";
  // "-backup" alone is accepted; "-backup=" with no letters passes the loop and is accepted too.
  if (option.size() <= 7) return true;
  // Worked: "-backupx" has 'x' at index 7, is logged and refused.
  if (option[7] != '=') {
    WriteLog(badLine);
    return false;
  }
  bool ok = true;
  // Worked: "-backup=az" sets backupGetAll for 'a', then logs 'z' and answers false.
  for (char letter : option.substr(8)) {
    switch (letter) {
      case 'a': run.options.backupGetAll = true; break;
      case 'c': run.options.backupCompress = true; break;
      case 'f': run.options.backupAllowFailure = true; break;
      case 't': run.options.backupGetAttachments = true; break;
      default:
        WriteLog(badLine);
        ok = false;  // the remaining letters still count
    }
  }
  return ok;
}

// PathRow: a prefix row that stores its value, stripped of one trailing backslash, with a
// force flag when it has one.
OptionRow PathRow(const char* text, std::string RunPaths::*path, bool RunOptions::*force) {
  return {text, true, [path, force](const OptionTargets& run, const std::string&, const std::string& value) {
            run.paths.*path = StripTrailingBackslash(value);
            if (force != nullptr) run.options.*force = true;
            return true;
          }};
}

template <class Record>
OptionRow TextRow(const char* text, std::string Record::*field) {
  return {text, true, [field](const OptionTargets& run, const std::string&, const std::string& value) {
            if constexpr (std::is_same_v<Record, RunPaths>) {
              run.paths.*field = value;
            } else {
              run.options.*field = value;
            }
            return true;
          }};
}

// Built once on first use; since ProcessOption stops at the first matching row, a prefix row such
// as "-c" claims every option that begins with its text.
const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      PathRow("-opath=", &RunPaths::orlenne, &RunOptions::forceOPath),
      PathRow("-broot=", &RunPaths::backupRoot, nullptr),
      TextRow("-c", &RunPaths::indexFile),
      PathRow("-tpath=", &RunPaths::temp, &RunOptions::forceTPath),
      PathRow("-wpath=", &RunPaths::windows, &RunOptions::forceWPath),
      PathRow("-source=", &RunPaths::source, &RunOptions::forceSourcePath),
      TextRow("-script=", &RunPaths::scriptFile),
      {"-halvern", false, [](const OptionTargets& run, const std::string&, const std::string&) {
         run.kit.systemType = kSystemHalvern;
         return true;
       }},
      {"-quillet", false, [](const OptionTargets& run, const std::string&, const std::string&) {
         run.kit.systemType = kSystemQuillet;
         return true;
       }},
      Flag("-debug", &RunOptions::debug, true),
      {"-backup", true,
       [](const OptionTargets& run, const std::string& option, const std::string&) { return BackupOption(run, option); },
       /*logsRefusal=*/true},
      Flag("-nobackup", &RunOptions::runBackup, false),
      Flag("-forcebmethod", &RunOptions::forceBMethod, true),
      Flag("-forcemicro", &RunOptions::forceMicrokernel, true),
      Flag("-forcenew", &RunOptions::forceNew, true),
      Flag("-forceoverwrite", &RunOptions::forceOverwrite, true),
      Flag("-forcerequest", &RunOptions::forceRequester, true),
      Flag("-forceupdate", &RunOptions::forceUpdate, true),
      Flag("-forceupgrade", &RunOptions::forceUpgrade, true),
      Flag("-movekiv", &RunOptions::moveTree, true),
      {"-nobackground", false, [](const OptionTargets&, const std::string&, const std::string&) { return true; }},
      {"-nobg", false, [](const OptionTargets&, const std::string&, const std::string&) { return true; }},
      Flag("-nobeeps", &RunOptions::noBeeps, true),
      Flag("-nocleantempdirs", &RunOptions::noCleanTempDirs, true),
      {"-nofatal", false, [](const OptionTargets& run, const std::string&, const std::string&) {
         // -nofatal also lets the backup fail.
         run.options.noFatal = true;
         run.options.backupAllowFailure = true;
         return true;
       }},
      Flag("-nolockcheck", &RunOptions::noLockCheck, true),
      Flag("-nowritecheck", &RunOptions::noWriteCheck, true),
      Flag("-nooverwrite", &RunOptions::noOverwrite, true),
      Flag("-nospace", &RunOptions::noSpaceCheck, true),
      Flag("-nokivini", &RunOptions::noKivIni, true),
      Flag("-runadduser", &RunOptions::runAdduser, true),
      Flag("-superlog", &RunOptions::superLog, true),
      Flag("-support", &RunOptions::support, true),
      {"-startdisk=", true, [](const OptionTargets& run, const std::string&, const std::string& value) {
         // A value that is not a decimal makes the row refuse, and ProcessOption then reports it
         // as an unknown option.
         return TryDecimalInt(value, run.kit.startDisk);  // else the setting stays
       }},
      Flag("-testmode", &RunOptions::testMode, true),
      {"-internet", false, [](const OptionTargets& run, const std::string&, const std::string&) {
         run.options.internet = true;
         // internetRespawn is what ParseCommandLine checks to keep quiet about unknown options;
         // -internet2 sets internet without it.
         run.options.internetRespawn = true;
         return true;
       }},
      {"-internet2", false, [](const OptionTargets& run, const std::string&, const std::string&) {
         run.options.internet = true;
         run.options.internetRespawn = false;
         return true;
       }},
      Version("-daily", InstallVersion::daily),
      Version("-patch", InstallVersion::patch),
      Version("-beta", InstallVersion::beta1),
      Version("-beta1", InstallVersion::beta1),
      Version("-beta2", InstallVersion::beta2),
      Version("-beta3", InstallVersion::beta3),
      Flag("-ftp", &RunOptions::ftp, true),
      Flag("-http", &RunOptions::ftp, false),
      Flag("-nocobwright", &RunOptions::runCobwright, false),
      Flag("-noadduser", &RunOptions::runAdduser, false),
      Flag("-nostop", &RunOptions::noStop, true),
      Flag("-nofixddf", &RunOptions::noFixDDF, true),
      Flag("-nocallback", &RunOptions::noCallback, true),
      TextRow("-proxy=", &RunOptions::proxy),
      TextRow("-kivini=", &RunPaths::kivIniFile),
      {"-proxyport=", true, [](const OptionTargets& run, const std::string&, const std::string& value) {
         // Refused, like -startdisk=, when the value is not a decimal.
         return TryDecimalInt(value, run.options.proxyPort);
       }},
  };
  return table;
}

// NormalOption: a leading "_", "/" or "\" as "-", and a "-" put in front of an option without one.
std::string NormalOption(std::string_view given) {
  // Worked: "/debug" and "debug" both become "-debug"; an empty option becomes "-", which no row
  // matches.
  std::string option(given);
  if (!option.empty() && (option[0] == '_' || option[0] == '/' || option[0] == '\\')) option[0] = '-';
  if (option.empty() || option[0] != '-') option.insert(option.begin(), '-');
  return option;
}

// PathOption: an option whose value names a file or folder (the rows that store a path).
bool PathOption(std::string_view lowered) {
  // Must list the same path-storing rows as OptionTable; "-c" is a prefix here too, so any option
  // beginning with "-c" counts as a path.
  static constexpr const char* kPathRows[] = {"-opath=", "-broot=", "-c",       "-tpath=",
                                              "-wpath=", "-source=", "-script=", "-kivini="};
  const std::string option = NormalOption(lowered);
  return std::any_of(std::begin(kPathRows), std::end(kPathRows),
                     [&option](const char* row) { return option.starts_with(row); });
}

// FolderOf: the folder part of a program path, without its trailing backslash.
std::string FolderOf(const std::string& programPath) {
  // Worked: "C:\\kit\\disk1\\setup.exe" gives "C:\\kit\\disk1"; a path with no backslash gives "".
  const size_t slash = programPath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : StripTrailingBackslash(programPath.substr(0, slash + 1));
}

}  // namespace

std::vector<std::string> ProgramParamStr(int argc, const char* const* argv, std::vector<bool>* refused) {
  // Element 0 is always the mapped program path, "" being mapped when argc is 0.
  std::vector<std::string> params = {platform::winenv::MappedProgramPath(argc > 0 ? argv[0] : "")};
  // refused runs parallel to the returned list; element 0 is never refused.
  if (refused != nullptr) refused->assign(1, false);
  for (int i = 1; i < argc; ++i) {
    std::string ansi;
    // An argument the ANSI code page cannot hold exactly is still stored, in lossy form, and
    // marked refused.
    const bool held = platform::base::Utf8ToAnsiExact(argv[i], ansi);
    params.push_back(held ? ansi : platform::base::Utf8ToAnsi(argv[i]));
    if (refused != nullptr) refused->push_back(!held);
  }
  return params;
}

bool ProcessOption(std::string_view given, const OptionTargets& to) {
  const std::string option = NormalOption(given);
  // A bare "-" skips the table and is logged as unknown.
  if (option != "-") {
    for (const OptionRow& row : OptionTable()) {
      const std::string_view text = row.text;
      const bool matches = row.prefix ? option.starts_with(text) : option == text;
      if (!matches) continue;
      // For exact rows the value is empty.
      if (row.apply(to, option, option.substr(text.size()))) return true;
      if (row.logsRefusal) return false;
      break;  // a refused value is reported as an unknown option is
    }
  }
  WriteLog("Unknown option: \"" + option + "\"");
  return false;
}

void ParseCommandLine(const OptionTargets& run, RunOutcome& outcome, SetupWindows& windows) {
  // An empty paramStr gives an empty program, so source starts empty.
  const std::string program = run.options.paramStr.empty() ? std::string() : run.options.paramStr[0];
  run.paths.source = FolderOf(program);
  WriteLog("ParamStr(0)=\"" + program + "\"");
  for (size_t i = 1; i < run.options.paramStr.size(); ++i) {
    const std::string& param = run.options.paramStr[i];
    WriteLog("ParamStr(" + std::to_string(i) + ")=\"" + param + "\"");
    // An argument the system's code page cannot hold would be applied with "?" in its place.
    const bool refused = i < run.options.paramRefused.size() && run.options.paramRefused[i];
    // A refused argument is never passed to ProcessOption.
    if (refused) WriteLog("Unknown option: \"" + param + "\" (a character outside Windows-1252)");
    if (refused && PathOption(AnsiLowerCase(param))) {
      // Without it the run would work on another folder than the one named: nothing is done.
      ShowFatalError("Command-line option \"" + param +
                     "\" names a path with a character outside Windows-1252; setup cannot use it.");
      // Under -nofatal the run is not terminating, so the argument is skipped and parsing goes on.
      if (IsTerminating()) return;
      continue;
    }
    // internetRespawn is read as each argument is handled, so an unknown option placed before
    // "-internet" is still reported and counted, and one placed after it is not.
    if ((refused || !ProcessOption(AnsiLowerCase(param), run)) && !run.options.internetRespawn) {
      // The run goes on without it, but does not end as a success.
      const std::string note = "Command-line option \"" + param + "\" is not known.";
      TellUnattended(note);
      CountError(outcome, note);
      SMessage(windows.SimpleMessage(), note, smOkNote);
    }
  }
  // Runs after every option, so it also trims a source given by -source=, and -testmode counts
  // wherever it stands.
  constexpr std::string_view kDisk1 = "\\disk1";
  // Worked: with -testmode, "C:\\Kit\\Disk1" becomes "C:\\Kit"; the letter case of the suffix does
  // not matter.
  if (run.options.testMode && run.paths.source.size() >= kDisk1.size() &&
      AnsiLowerCase(run.paths.source.substr(run.paths.source.size() - kDisk1.size())) == kDisk1) {
    run.paths.source.resize(run.paths.source.size() - kDisk1.size());
  }
  // The source moves into its setup subfolder only when setup.lst is missing from the source
  // itself but present in that subfolder.
  if (!run.paths.source.empty() && !platform::winenv::FileExists(run.paths.source + "\\setup.lst") &&
      platform::winenv::FileExists(run.paths.source + "\\setup\\setup.lst")) {
    run.paths.source += "\\setup";
  }
}

}  // namespace setup
