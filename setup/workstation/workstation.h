// File: setup/workstation/workstation.h
// The workstation set-up (-runadduser): the Btrieve client settings in the registry and
// bti.ini, the access-method file, the two start-up batch files, the program group and desktop
// shortcuts, the system libraries, the report engine and, on the engine computer, the agency
// data source, in one step of the installation run.
//
// A step that cannot write what the workstation needs (a registry key denied, a batch file or
// bmethod.txt that cannot be written) raises EWorkstationStep: the set-up ends there and the run
// reports it as it reports every failed step. The steps that log their failures and go on
// (bti.ini, crw.ini, the Start menu and desktop shortcuts, the machine's Path, the report
// engine's installer) count each failed step in outcome.errorCount and name it in the log and
// the report, so the run does not end as a success. The product and Windows paths carry a trailing
// backslash for the set-up's duration and are put back on every way out.
#pragma once

#include <stdexcept>
#include <string>

#include "setup/core/run_state.h"

namespace setup {

class SetupWindows;

class EWorkstationStep : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The help web site's host: kiv.ini [Settings] "HelpHost", else this neutral default (the
// profile library reads the same setting).
inline constexpr const char* kDefaultSetupHelpHost = "help.example.com";

// AddUserInSetup: the whole set-up. It finds the system folder and the machine's kind (kept in
// paths and kind), clears MustReboot and shows its progress in the windows' building-list panel.
// pconfig: the run's record of pconfig.ini, which the data source's set-up reads.
void AddUserInSetup(const RunOptions& options, RunPaths& paths, RunKind& kind, RunOutcome& outcome,
                    TPConfigIni& pconfig, SetupWindows& windows);
// DetectWindowsKind: the Windows 95 family, the NT family or neither (logged).
OSKind DetectWindowsKind();
// The steps, with the product and Windows paths ending in a backslash.
void WriteDefaultBMethod(const RunPaths& paths);
void WriteBatchFiles(const RunPaths& paths);
// SetupStartMenu, SetBtiIni: false when something was not written (logged).
bool SetupStartMenu(const RunPaths& paths, OSKind machine);
void SetBtrieveRegistry();
bool SetBtiIni(const RunPaths& paths);

inline constexpr const char* kBtrieveSettingsKey =
    "SOFTWARE\\Btrieve Technologies\\Microkernel Workstation Engine\\Version  6.15\\Microkernel Interface\\Settings";

}  // namespace setup
