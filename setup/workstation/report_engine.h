// File: setup/workstation/report_engine.h
// The report engine's runtime on a workstation: its record-memory limit in crw.ini, the
// libraries of an older runtime removed, the current runtime's folder on the machine's search
// path, and its Windows Installer package run from the product's "Dist" folder. Steps of the
// workstation set-up (paths with trailing backslashes); failures are logged and never stop it;
// the steps answer false for them, and the set-up counts them.
#pragma once

#include <string>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

bool WriteCrwIni(const RunPaths& paths);
void RemoveOldReportLibraries(const RunPaths& paths);
void DeleteOldReportLibrary(const RunPaths& paths, std::string_view name, bool inCrystalFolder);
// ReportEngineFolder: "<program files (x86), else program files>\Business Objects\Common\3.5\bin".
std::string ReportEngineFolder();
// AddReportEngineToPath: the runtime folder in front of the machine's stored Path unless that
// holds it already (a case-sensitive search); the machine's setting decides, not this process's
// environment, which a change made by an earlier run does not reach. False when the Path could
// not be read or written.
bool AddReportEngineToPath();
// SetEnvironmentValue: writes a variable into the machine's (or the user's) environment key,
// sets it in this process and tells the system; false when the key could not be opened or the
// value not written (then nothing else is changed).
// expandable keeps an expandable value's type.
bool SetEnvironmentValue(std::string_view name, std::string_view value, bool forUser, bool expandable = false);
// RunReportEngineInstaller: msiexec on the product's Dist\CrystalInstall.msi, waited for; false
// when it could not be started (its exit code is not used).
bool RunReportEngineInstaller(const RunPaths& paths);

}  // namespace setup
