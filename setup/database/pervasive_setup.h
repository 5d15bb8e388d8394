// File: setup/database/pervasive_setup.h
// The database engine's side of an installation: the settings file "programs\pconfig.ini"
// (engine computer, data path, data-source names, whether the file utility still has to run),
// the file utility cobwright.exe with its dictionary check (which can start FixDDF), and the
// engine's locator files "~PVSW~.LOC". Every failure is logged and the run goes on; nothing
// here raises to the wizard. Setup thread only.
//
// Each takes the run's paths (the product folder paths.orlenne) and, where it reads or keeps
// pconfig.ini's values, the run's record of it (RunState::pconfig, read from the file once a
// run); what counts into the run or reads its options takes those records too.
//
//   SetupPConfig(run.paths, run.pconfig, run.outcome);  // pconfig.ini exists afterwards, RunCobwright=1
//   WritePVSWLoc(run.paths, run.pconfig, "\\programs");  // programs\~PVSW~.LOC holds "=>..\data\"
//   RunCobwright(run.options, run.paths, run.pconfig, getMainAgency);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

// The name a data source keeps when the settings do not name another.
inline constexpr std::string_view kDefaultDSN = "RIZUZAVA";
// A value read from pconfig.ini holds at most this many characters.
inline constexpr size_t kPConfigValueMax = 1024;

// PConfigIniPath: product folder + "\programs\pconfig.ini".
std::string PConfigIniPath(const RunPaths& paths);

// ReadPConfig: the record filled from the file once a run. A file that lacks a key a first
// set-up writes (DBPath, DBHostName, DBHostIP, DBEngine, RunCobwright) was never written whole
// and counts as not found (the log names the keys it lacks).
void ReadPConfig(const RunPaths& paths, TPConfigIni& pconfig);
// WritePConfig: the record written back: every key set in the file's text, which then replaces
// the file in one save (temporary file and rename), so a stopped or failed write leaves the
// file as it was. A write that failed into an existing programs folder is logged key by key and
// counts one error of the run (outcome.errorCount); before the programs folder exists (a new
// installation's first pass, written again after the copy) one line says so and nothing counts.
void WritePConfig(const RunPaths& paths, const TPConfigIni& pconfig, RunOutcome& outcome);
// SetupPConfig: ReadPConfig, the first set-up's values when the file was not found (data-source
// names it held stay), RunCobwright on, WritePConfig.
void SetupPConfig(const RunPaths& paths, TPConfigIni& pconfig, RunOutcome& outcome);
// SetPConfigIniEntry: one key written; false (logged) when the write failed.
bool SetPConfigIniEntry(const RunPaths& paths, std::string_view group, std::string_view setting,
                        std::string_view value);
std::string GetPConfigIniEntry(const RunPaths& paths, std::string_view group, std::string_view setting);

std::string GetThisComputerName();
std::string DatabaseEngineToName(TDatabaseEngine engine);
TDatabaseEngine NameToDatabaseEngine(std::string_view name);

// InstallRizuzavaDSN: on the engine computer (this computer is DBHostName) creates the
// database DBHostDSN in the product's data\sqltable folder and its data source; on a
// workstation adds the system data source DBLocalDSN for the server's DBHostDSN through the
// ODBC installer. Nothing is done when the data source exists. Through w3dbav78.dll and
// odbccp32.dll; every failure is logged.
void InstallRizuzavaDSN(const RunPaths& paths, TPConfigIni& pconfig);

// WritePVSWLoc: the locator file of one folder below the product folder ("\download").
void WritePVSWLoc(const RunPaths& paths, TPConfigIni& pconfig, std::string_view directory);

// WinExecAndWait32: runs a command line and waits without a limit: 0 after it ended, -1 when it
// did not start. Logs the run for the report ("Executed command [...]"), or the program that
// could not be started ("Unable to execute command [...]").
int WinExecAndWait32(std::string_view fileName, uint16_t showWindow,
                     std::string_view currentDirectory);

// RunCobwright: the file utility's dictionary check (exit code 1 starts FixDDF), the
// main-agency query (getMainAgency: the run's steps pass GetMainAgency, setup_report.h) and
// the user set-up; RunCobwright=0 is written only when the user set-up ran to its end.
void RunCobwright(const RunOptions& options, const RunPaths& paths, TPConfigIni& pconfig,
                  const std::function<void()>& getMainAgency);

// FindFolderOnDrives: the first drive (skipping A:, B:, removable, CD-ROM, RAM and unmapped
// drives) holding folder, as "X:\folder"; "" when none does. FindPVSWFolder: for "PVSW".
std::string FindFolderOnDrives(std::string_view folder);
std::string FindPVSWFolder();

}  // namespace setup
