// File: setup/run_state.h
// The installer's run-wide state: what it installs (install type, brand), where (the product
// root and the other paths), how (the G_f switches of the command line, the support dialog
// and the script's options), and what happened so far (counters, backup results, the
// terminating flag, the install log's state, the report's messages, the windows made on first
// use). Every Part of the installer reads and writes this one object.
//
// The program owns one RunState for the whole run and installs it with ScopedSetupRun; each
// test makes its own. Code of the library reaches the one in force through SetupRun():
//
//   setup::RunState run;
//   setup::ScopedSetupRun use(run);
//   SetupRun().ParamStr = {"E:\\Kit\\setup.exe", "-nostop"};
//   ParseCommandLine();                 // sets SetupRun().G_fNoStop
//   WriteLog("Running setup.exe", false);
//
// Paths are Windows paths without a trailing backslash unless a field says otherwise.
// Later Parts add their own state here (the script's lists, the file tables, the wizard's
// pages), each in a field group of its own, rather than in globals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "setup/installations.h"
#include "setup/script_tables.h"

namespace platform::ui {
class TForm;
}

namespace setup {

using platform::base::TDateTime;

// What the run installs. The field RunState::InstallType holds it.
enum TInstallType { itNew, itUpdate, itUpgrade };

// SystemType values: the brand chosen.
inline constexpr int kSystemNone = 0;
inline constexpr int kSystemHalvern = 2;
inline constexpr int kSystemQuillet = 3;

// The install log's own state (install_log.h): what the debug-log memo would need to rebuild
// the file, and where the first write of the run stands.
struct InstallLogState {
  std::string computerUser;        // "PC07:admin", built at the first log call
  bool firstWrite = true;          // cleared once the lines so far reached install.log
  bool pruned = false;             // install.log was moved to a numbered file this run
  bool pruning = false;            // inside PruneInstallLog: lines go to the memo only
  std::vector<std::string> memo;   // every line of the run in the file's form (the debug log)
};

// The setup report's messages (report_messages.h). Created together at the first message.
struct ReportMessages {
  bool created = false;
  TDateTime startTime = 0;         // the time of the first message
  std::vector<std::string> first;  // kind 0 notes (newest first) and kind 1 lines
  std::vector<std::string> second; // kind 2: WriteLog lines with the report flag
  std::vector<std::string> third;  // kind 3
  std::string mainAgencyKey;       // HKCU key cobwright writes the agency under (once per run)
};

struct SetupWindows;  // the dialogs made on first use (dialogs.h)
class TPackedFileList;  // packed_exe.h
class TFTPFiles;        // ftp_files.h

struct RunState {
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // The command line: ParamStr[0] is the running program's Windows path ("" when it lies
  // outside every mapped drive), ParamStr[1..n] its arguments as typed (8-bit text).
  std::vector<std::string> ParamStr;
  // ParamRefused: per ParamStr index, true for an argument that held a character outside
  // Windows-1252 (ParamStr holds it with "?" in that place); it is refused, never applied.
  std::vector<bool> ParamRefused;

  // What and where.
  TInstallType InstallType = itNew;
  int SystemType = kSystemNone;
  std::string strOrlennePath;      // product root
  bool G_fOrlennePathSet = false;
  std::string strMovePath;         // a move: the old root
  std::string strCompareRoot;      // a move's walks: the tree the script's tables are compared under
  std::string strSourcePath;       // the distribution's folder
  std::string strTempPath;         // temporary folder (as Windows reports it, trailing backslash)
  std::string strWindowsPath;
  std::string strScriptFile;
  std::string strIndexFile;        // -c<value>; empty: "\programs\orlfiles.ndx" under the root
  std::string strBackupRoot;       // -broot=
  std::string strAttachPath;
  std::string strDataPath;
  std::string strKivIniFile;       // -kivini= or the support dialog
  std::string strProxy;
  int iProxyPort = 0;
  int InstallVersion = 0;          // 0 release, 1 daily, 2 patch, 3-5 beta 1-3
  int StartDisk = 0;
  int ScriptInstallType = 0;       // the script's: 0 none or New, 1 Update, 2 Upgrade

  // Wizard.
  std::string WelcomePage;
  std::string DonePage;
  bool SetupStarted = false;       // Next on the ready-to-begin page: the report is sent
  int NextKeyCount = 0;            // Ctrl+D releases on Next; reset by Next and Back

  // Backup results of the latest attempt (written by the backup's progress callback; cleared
  // when an attempt starts). BackupNote: what the done page tells about a backup left
  // uncompressed.
  bool BackupFailed = false;
  std::string BackupFailReason;
  TDateTime BackupStartTime = 0;
  std::string BackupNote;

  // Switches. Defaults: G_fNoLockCheck, G_fRunBackup, G_fRunCobwright, G_fSetupDSN true.
  bool G_fDebug = false;
  bool G_fSupport = false;
  bool G_fSuperLog = false;
  bool G_fNoStop = false;
  bool G_fNoFatal = false;
  bool G_fRunBackup = true;
  bool G_fBackupGetAll = false;
  bool G_fBackupCompress = false;
  bool G_fBackupGetAttachments = false;
  bool G_fBackupAllowFailure = false;
  bool G_fRunAdduser = false;
  bool G_fRunCobwright = true;
  bool G_fNoCleanTempDirs = false;
  bool G_fMoveTree = false;
  bool G_fInternet = false;
  bool G_fInternetRespawn = false;
  bool G_fNoCallback = false;
  bool G_fForceNew = false;
  bool G_fForceUpdate = false;
  bool G_fForceUpgrade = false;
  bool G_fForceOPath = false;
  bool G_fForceTPath = false;
  bool G_fForceWPath = false;
  bool G_fForceSourcePath = false;
  bool G_fForceBMethod = false;
  bool G_fForceMicrokernel = false;
  bool G_fForceRequester = false;
  bool G_fRequester = false;
  bool G_fForceOverwrite = false;
  bool G_fNoOverwrite = false;
  bool G_fNoLockCheck = true;
  bool G_fNoWriteCheck = false;
  bool G_fNoSpaceCheck = false;
  bool G_fNoKivIni = false;
  bool G_fNoBeeps = false;
  bool G_fNoFixDDF = false;
  bool G_fTestMode = false;
  bool G_fFTP = false;
  bool G_fSetupDSN = true;
  bool G_fWritePVSWLoc = false;
  bool G_fReleaseNotes = false;
  bool G_fShowCustomMessage = false;

  // Counters and the end (fatal.h).
  int G_iFatalCount = 0;           // fatal errors shown
  int G_iErrorCount = 0;           // errors that let the run go on (counted by the engine)
  bool terminating = false;        // TerminateSetup was called; never cleared
  bool kivIniWarned = false;       // the failed kiv.ini edit warning was shown (once per run)

  // ExitProcess: how the run ends the process at once (EndSetupNow); none: the process exits.
  // Tests put a function here that throws, to see the end without leaving the test.
  std::function<void(int status)> ExitProcess;
  // Workstation set-up (workstation.h, system_libraries.h).
  int OSKind = 0;                  // 1 the Windows 95 family, 0 the NT family, 2 neither
  std::string strSystemPath;       // the system folder with a trailing backslash
  bool MustReboot = false;         // a library waits for the restart
  bool missingSourceShown = false; // the missing-library box was shown (once per run)
  InstallLogState log;
  ReportMessages report;
  ScriptTables script;             // filled by ParseSetupScript (setup_script.h)
  IndexFileState index;            // the index file's pairs (installations.h)

  // The appended-file payload and the downloads (packed_exe.h, ftp_files.h). The private folders
  // are made at their first use and go with their files at Finish (TFTPFiles::DeleteLoaded, the
  // downloads) or when the run ends.
  std::unique_ptr<TPackedFileList> PackedFiles;
  std::string strRestorePath;
  std::unique_ptr<TFTPFiles> FTPFiles;
  std::string strDownloadPath;

  // MainForm: the wizard's form once it exists (owner of the dialogs); may stay null.
  platform::ui::TForm* MainForm = nullptr;
  // Windows: the dialogs, made on first use and kept to the end of the run (dialogs.h).
  SetupWindows& Windows();

private:
  std::unique_ptr<SetupWindows> windows_;
};

// SetupRun: the run state in force. Raises EAssertionFailed when none is installed.
RunState& SetupRun();
// HasSetupRun: true when a run state is installed.
bool HasSetupRun();

class ScopedSetupRun {
public:
  explicit ScopedSetupRun(RunState& run);
  ~ScopedSetupRun();
  ScopedSetupRun(const ScopedSetupRun&) = delete;
  ScopedSetupRun& operator=(const ScopedSetupRun&) = delete;

private:
  RunState* saved_;
};

}  // namespace setup
