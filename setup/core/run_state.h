// File: setup/core/run_state.h
// The installer's run-wide state, in records named for what they hold: the options given
// (RunOptions: command line, support dialog, the script's options), the paths given or found
// (RunPaths), the kit and its file list (RunKit), the install's and the machine's kind
// (RunKind), the counters and outcome so far (RunOutcome), the wizard's own state (RunWizard)
// and pconfig.ini as the run holds it (TPConfigIni).
// The install log, the report's messages and the fatal-error path are the run's log
// service (run_log.h), installed beside it. What the layers above the core keep for
// the run (the windows, the payload, the downloads) the run's owner keeps beside it.
//
// The program owns one RunState for the whole run and installs it with ScopedSetupRun; each
// test makes its own. Only the program's root and the wizard reach the one in force through
// SetupRun(); the core, the engine, the database steps and the script's steps take the records
// they need:
//
//   setup::RunState run;
//   setup::ScopedSetupRun use(run);
//   run.options.paramStr = {"E:\\Kit\\setup.exe", "-nostop"};
//   ParseCommandLine({run.options, run.paths, run.kit, run.kind}, run.outcome, windows);   // sets run.options.noStop
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/scoped_slot.h"
#include "setup/core/script_tables.h"

namespace platform::ui {
class TForm;
}

namespace setup {

using platform::base::TDateTime;

// What the run installs (RunKind::install).
enum TInstallType { itNew, itUpdate, itUpgrade };

// SystemType values: the brand chosen.
inline constexpr int kSystemNone = 0;
inline constexpr int kSystemHalvern = 2;
inline constexpr int kSystemQuillet = 3;

// InstallVersion: which build of the kit the run installs (-daily, -patch, -beta1..3); its
// value indexes the download base paths.
enum class InstallVersion { release = 0, daily = 1, patch = 2, beta1 = 3, beta2 = 4, beta3 = 5 };

// OSKind: the machine's Windows family, as the workstation set-up finds it.
enum class OSKind { nt = 0, win95 = 1, neither = 2 };

// RunOptions: what the run was told: the command line, the support dialog's switches and the
// script's options. Defaults: noLockCheck, runBackup, runCobwright and setupDSN true.
struct RunOptions {
  // The command line: paramStr[0] is the running program's Windows path ("" when it lies
  // outside every mapped drive), paramStr[1..n] its arguments as typed (8-bit text).
  std::vector<std::string> paramStr;
  // paramRefused: per paramStr index, true for an argument that held a character outside
  // Windows-1252 (paramStr holds it with "?" in that place); it is refused, never applied.
  std::vector<bool> paramRefused;

  bool debug = false;
  bool support = false;
  bool superLog = false;
  bool noStop = false;
  bool noFatal = false;
  bool runBackup = true;
  bool backupGetAll = false;
  bool backupCompress = false;
  bool backupGetAttachments = false;
  bool backupAllowFailure = false;
  bool runAdduser = false;
  bool runCobwright = true;
  bool noCleanTempDirs = false;
  bool moveTree = false;
  bool internet = false;
  bool internetRespawn = false;
  bool noCallback = false;
  bool forceNew = false;
  bool forceUpdate = false;
  bool forceUpgrade = false;
  bool forceOPath = false;
  bool forceTPath = false;
  bool forceWPath = false;
  bool forceSourcePath = false;
  bool forceBMethod = false;
  bool forceMicrokernel = false;
  bool forceRequester = false;
  bool requester = false;
  bool forceOverwrite = false;
  bool noOverwrite = false;
  bool noLockCheck = true;
  bool noWriteCheck = false;
  bool noSpaceCheck = false;
  bool noKivIni = false;
  bool noBeeps = false;
  bool noFixDDF = false;
  bool testMode = false;
  bool ftp = false;
  bool setupDSN = true;
  bool writePVSWLoc = false;
  bool releaseNotes = false;
  bool showCustomMessage = false;

  std::string proxy;               // -proxy=
  int proxyPort = 0;               // -proxyport=
};

// RunPaths: the folders and files of the run, given or found. Windows paths without a
// trailing backslash unless a field says otherwise.
struct RunPaths {
  std::string orlenne;             // product root
  bool orlenneSet = false;         // the root was chosen (given, found or picked on its page)
  // The root is only the drive page's proposal until the run starts: nothing of this run is
  // written there before (the install log keeps its lines in memory), so the page judges the
  // folder as it was.
  bool orlenneProposed = false;
  std::string move;                // a move: the old root
  std::string source;              // the distribution's folder
  std::string temp;                // temporary folder (as Windows reports it, trailing backslash)
  std::string windows;
  std::string system;              // the system folder with a trailing backslash
  std::string scriptFile;
  std::string indexFile;           // -c<value>; empty: "\programs\orlfiles.ndx" under the root
  std::string backupRoot;          // -broot=
  std::string attach;
  std::string data;
  std::string kivIniFile;          // -kivini= or the support dialog
  // The private folders of the appended-file payload and of the downloads (private_folder.h):
  // made at their first use, they go with their files at Finish (the downloads) or when the
  // run ends.
  std::string restore;
  std::string download;
};

// RunKit: the kit the run installs: its brand, the disk it starts from, the install type its
// script names, and the script's lists (filled by ParseSetupScript, setup_script.h).
struct RunKit {
  int systemType = kSystemNone;
  int startDisk = 0;
  int scriptInstallType = 0;       // the script's: 0 none or New, 1 Update, 2 Upgrade
  std::vector<std::string> scriptLines;  // setup.lst's lines as loaded, walked again by the kiv.ini edits
  ScriptTables script;
};

// RunKind: what kind of install this is, of which build, on what kind of machine.
struct RunKind {
  TInstallType install = itNew;
  InstallVersion version = InstallVersion::release;
  OSKind machine = OSKind::nt;
};

// BackupProgressModel: the backup bar's phased progress (setup/backup/backup.h): the bar's
// maximum, whether positions only grow, the fraction closed by finished phases, the current
// phase's share and the last position given.
struct BackupProgressModel {
  int32_t maximum = 0;
  bool monotonic = false;
  double closed = 0;
  double share = 0;
  int32_t last = 0;
};

// BackupOutcome: the results of the latest backup attempt (written by the backup's progress
// callback; cleared when an attempt starts). note: what the done page tells about a backup
// left uncompressed.
struct BackupOutcome {
  bool failed = false;
  bool incomplete = false;  // some file or folder was not copied (the copy is then no backup)
  std::string failReason;
  std::string failDetail;   // the file the reason names and what failed it, for standard error
  // Files left out because the Windows view cannot open their names (host names it cannot
  // spell or that name a device), each as "<path>: <why>".
  std::vector<std::string> leftOut;
  TDateTime startTime = 0;
  std::string note;
  BackupProgressModel progress;
};

// KitCheck: what the check of the distribution (setup/engine/kit_check.h) found before the run
// wrote anything: whether it ran, the download it made, the disks whose files passed and the
// entries the user passed over with Ignore (by their index in the file table).
struct KitCheck {
  bool checked = false;
  bool fetched = false;
  std::vector<int> disks;
  std::vector<size_t> ignored;
};

// RunOutcome: the counters and the end of the run so far (fatal.h).
struct RunOutcome {
  int fatalCount = 0;              // fatal errors shown
  int errorCount = 0;              // errors that let the run go on (CountError, fatal.h)
  std::string firstError;          // what the first of them was, for the run's last word
  bool terminating = false;        // TerminateSetup was called; never cleared
  bool kivIniWarned = false;       // the failed kiv.ini edit warning was shown (once per run)
  bool mustReboot = false;         // a library waits for the restart
  bool missingSourceShown = false; // the missing-library box was shown (once per run)
  BackupOutcome backup;
  // A move's sources whose copy to the new root failed (lower-cased): the erase of the old
  // tree keeps them, as they are the only copies.
  std::set<std::string> moveNotCopied;
  KitCheck kitCheck;
};

// RunWizard: the wizard's own state.
struct RunWizard {
  std::string welcomePage;
  std::string donePage;
  bool setupStarted = false;       // Next on the ready-to-begin page: the report is sent
  int nextKeyCount = 0;            // Ctrl+D releases on Next; reset by Next and Back
  // mainForm: the wizard's form once it exists (owner of the dialogs); may stay null.
  platform::ui::TForm* mainForm = nullptr;
};

// The database engine's kind, as pconfig.ini names it (setup/database/pervasive_setup.h).
enum class TDatabaseEngine { deWorkgroup, deNTServer, deNetWareServer, deInvalid };

// TPConfigIni: pconfig.ini held in memory for the run (setup/database/pervasive_setup.h).
struct TPConfigIni {
  bool Read = false;   // the file was looked for in this run
  bool Found = false;  // and existed then, holding every key a first set-up writes
  std::string DBPath;
  std::string DBHostName;
  std::string DBHostIP;
  std::string DBHostDSN;
  std::string DBLocalDSN;
  TDatabaseEngine DBEngine = TDatabaseEngine::deWorkgroup;
  bool RunCobwright = false;
};

struct RunState {
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  RunOptions options;
  RunPaths paths;
  RunKit kit;
  RunKind kind;
  RunOutcome outcome;
  RunWizard wizard;
  TPConfigIni pconfig;
};

// SetupRun: the run state in force. Raises EAssertionFailed when none is installed.
RunState& SetupRun();

class ScopedSetupRun : public platform::base::ScopedSlot<RunState> {
public:
  explicit ScopedSetupRun(RunState& run);
};

}  // namespace setup
