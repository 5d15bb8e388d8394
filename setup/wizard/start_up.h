// File: setup/wizard/start_up.h
// The installer's start-up checks (TfrmMain.SetupInit runs SetupInit): machine facts and the
// command line, the support dialog, the install-type decision, the brand, the installed
// builds, the record manager's access method (bmethod.txt), the index file and the paths it
// names, and the script. Each step logs as the install log should tell it, and each stops
// once setup is terminating.
//
//   SetupInit(indexFile, sources);  // the whole sequence
//   if (IsTerminating()) ...      // a fatal error ended the run
//
// The steps are separate functions so that the wizard and tests can run them one by one.
// Who may call it: the wizard's first show, once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "setup/core/run_state.h"
#include "setup/script/installations.h"
#include "setup/sources/run_sources.h"

namespace setup {

// SetupInit: the start-up checks, in order, on the run in force; the index file is read with
// the wizard's reader, the script taken from the run's sources when it is not on disk.
void SetupInit(IndexFileState& indexFile, RunSources& sources);

// DecideInstallType: the install type (and the root when found) from the force options or the
// main program found on the drives; each decision logged as a report line too.
void DecideInstallType(const RunOptions& options, RunPaths& paths, RunKind& kind);
// LogBuildNumbers: the installed builds and the notes for old ones.
void LogBuildNumbers(const RunPaths& paths);
// FlagsLine: "Flags:" and the set switches, in their fixed order.
std::string FlagsLine(const RunOptions& options);
// CheckBtrieveMethod: bmethod.txt read, or written for a new root; sets options.requester.
void CheckBtrieveMethod(RunOptions& options, const RunPaths& paths, TInstallType install);
// CheckIndexFile: the index file corrected when named loosely, read, and its paths logged.
void CheckIndexFile(RunPaths& paths, TInstallType install, IndexFileState& indexFile);
// CheckScriptInstallType: the script's install type against the one found.
void CheckScriptInstallType(const RunKit& kit, TInstallType install);
// RespawnFromInternet: the internet re-start: a newer setup program fetched from the download
// server (after the beta warning for a beta), started with this run's parameters ("-internet"
// becoming "-internet2") with the run's download client, and this run ended (respawn.cpp).
void RespawnFromInternet(std::unique_ptr<TFTPFiles>& downloads);

// AdoptRespawnFolder: the instance an internet re-start began (-internet2, running from the
// first instance's private download folder in the temporary folder) takes that folder as its
// own download folder, so that it goes with this run's downloads at Finish or at the end
// (respawn.cpp).
void AdoptRespawnFolder(const RunOptions& options, RunPaths& paths);

// GetBuildNumber: string 742 of a program file, with " revision " and string 743 when that is
// present and not "1"; "" when it has none.
std::string GetBuildNumber(std::string_view file);
// SetupBuildNumber: the running setup program's build: GetBuildNumber of options.paramStr[0], else (the
// program started from outside every drive, or through a link) of the string table beside the
// program file itself.
std::string SetupBuildNumber();

}  // namespace setup
