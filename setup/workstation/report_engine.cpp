// File: setup/workstation/report_engine.cpp
#include "setup/workstation/report_engine.h"

#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"
#include "setup/database/pervasive_setup.h"
#include "setup/workstation/system_libraries.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {

// Machine-wide environment key under HKLM. AddReportEngineToPath reads Path from it, and
// SetEnvironmentValue writes here when forUser is false.
constexpr const char* kMachineEnvironmentKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Per-user environment key under HKCU, used by SetEnvironmentValue when forUser is true.
constexpr const char* kUserEnvironmentKey = "Environment";
// Passed to WinExecAndWait32 so the installer's process starts without a visible window.
constexpr uint16_t kHideWindow = 0;  // SW_HIDE

// Older-runtime libraries kept in the system location. Each name is resolved through
// SystemLibraryDestination, so it may be deleted from the Windows folder or from the system
// folder.
const char* const kSystemLocationLibraries[] = {
    "crpe32.dll",   "crpaig32.dll", "implode.dll",  "s2dtconv.dll", "sbtrvd32.dll", "p2sodbc.dll",  "p2lodbc.dll",
    "p2lsql.dll",   "p2ssql.dll",   "lfbmp60n.dll", "lfcmp60n.dll", "lfeps60n.dll", "lffax60n.dll", "lfmac60n.dll",
    "lfmsp60n.dll", "lfpct60n.dll", "lfpcx60n.dll", "lfpng60n.dll", "lfpsd60n.dll", "lftga60n.dll", "lftif60n.dll",
    "lfwmf60n.dll", "lfwpg60n.dll", "ltfil60n.dll", "ltkrn60n.dll", "msvcrt20.dll"};
// Older-runtime libraries that live in the Windows folder's "crystal" subfolder and are deleted
// from there by name.
const char* const kCrystalFolderLibraries[] = {
    "crxlat32.dll", "p2ixbse.dll",  "p2bbtrv.dll", "p2ctbtrv.dll", "u2ddisk.dll", "u2dmapi.dll",  "u2dpost.dll",
    "u2fcr.dll",    "u2fdif.dll",   "u2fhtml.dll", "u2fodbc.dll",  "u2frec.dll",  "u2frtf.dll",   "u2fsepv.dll",
    "u2ftext.dll",  "u2fwks.dll",   "u2fwordw.dll", "u2fxls.dll",  "u2ldts.dll",  "u2lsamp1.dll", "p2bact.dll",
    "p2bact3.dll",  "p2bbde.dll",   "u252000.dll", "u2dnotes.dll", "u2dvim.dll",  "u2l2000.dll",  "u2lcom.dll",
    "u25dts.dll",   "u2lexch.dll",  "u2lfinra.dll"};

}  // namespace

bool WriteCrwIni(const RunPaths& paths) {
  winenv::IniFile crw(paths.windows + "crw.ini");
  // A nonzero result from WriteString is treated as failure: it is logged and the step answers
  // false.
  if (crw.WriteString("Crystal Reports", "MaxRecordMemory", "2048") != 0) {
    WriteLog("Error reported on WritePrivateProfileString for Crystal Reports setup");
    return false;
  }
  return true;
}

void RemoveOldReportLibraries(const RunPaths& paths) {
  // The "crystal" folder is the only sign of the older runtime checked here. Without it, neither
  // list is touched, not even the system-location names.
  if (!winenv::DirectoryExists(paths.windows + "crystal")) return;
  for (const char* name : kSystemLocationLibraries) DeleteOldReportLibrary(paths, name, false);
  for (const char* name : kCrystalFolderLibraries) DeleteOldReportLibrary(paths, name, true);
}

void DeleteOldReportLibrary(const RunPaths& paths, std::string_view name, bool inCrystalFolder) {
  // Crystal-folder names are joined directly to the folder path. Other names go through
  // SystemLibraryDestination, so a library found only in the Windows folder is deleted there.
  const std::string path =
      inCrystalFolder ? paths.windows + "crystal\\" + std::string(name) : SystemLibraryDestination(paths, name);
  // Absent files are skipped and a failed delete is ignored, so one locked library does not stop
  // the loops in RemoveOldReportLibraries.
  if (winenv::FileExists(path)) (void)winenv::DeleteFileAt(path);
}

std::string ReportEngineFolder() {
  // An unset or empty 32-bit program folder variable falls back to PROGRAMFILES. If both are
  // missing, the result is the rooted path "\Business Objects\Common\3.5\bin".
  std::string programFiles = winenv::GetEnvVar("PROGRAMFILES(x86)").value_or("");
  if (programFiles.empty()) programFiles = winenv::GetEnvVar("PROGRAMFILES").value_or("");
  return programFiles + "\\Business Objects\\Common\\3.5\\bin";
}

bool AddReportEngineToPath() {
  const std::string folder = ReportEngineFolder();
  // The stored value is written back behind the folder only when it could be read, with its
  // own type: writing a guess would lose the machine's search path.
  // A machine with no stored Path at all gets one holding the folder.
  winenv::RegKey key;
  winenv::RegValue stored;
  // A failed Open leaves rc nonzero, so QueryValue is skipped and the open error is examined
  // below. The key is closed before any write so SetEnvironmentValue can reopen it.
  uint32_t rc = key.Open(winenv::RegRoot::kLocalMachine, kMachineEnvironmentKey);
  if (rc == 0) rc = key.QueryValue("Path", stored);
  key.Close();
  // File-not-found comes either from a missing key or from a missing Path value. Both cases write
  // the folder alone as a plain string value.
  if (rc == winenv::kErrorFileNotFound) {
    WriteLog("Adding [" + folder + "] to path");
    return SetEnvironmentValue("Path", folder, false);
  }
  // Any other error, or a Path stored in a non-string type, answers false and writes nothing.
  if (rc != 0 || (stored.type != winenv::RegType::kString && stored.type != winenv::RegType::kExpandString)) {
    WriteLog("Unable to read the machine's Path; it is left as it is");
    return false;
  }
  // This is a substring search, so a longer entry that contains the folder text also counts as
  // present, and the step then answers true without writing.
  if (stored.text.find(folder) != std::string::npos) return true;
  WriteLog("Adding [" + folder + "] to path");
  // The folder goes first, so it is searched before the existing entries. An expandable Path keeps
  // its type, so entries that use variables still expand.
  return SetEnvironmentValue("Path", folder + ";" + stored.text, false, stored.type == winenv::RegType::kExpandString);
}

bool SetEnvironmentValue(std::string_view name, std::string_view value, bool forUser, bool expandable) {
  winenv::RegKey key;
  const winenv::RegRoot root = forUser ? winenv::RegRoot::kCurrentUser : winenv::RegRoot::kLocalMachine;
  if (key.Create(root, forUser ? kUserEnvironmentKey : kMachineEnvironmentKey) != 0) {
    WriteLog("Opening registry " + std::string(forUser ? "HKCU" : "HKLM") + " [" + std::string(name) + "] failed");
    return false;
  }
  // expandable chooses between an expandable string value and a plain string value. The text
  // itself is stored unchanged either way.
  const winenv::RegValue stored = expandable ? winenv::RegValue::ExpandString(value) : winenv::RegValue::String(value);
  if (key.SetValue(name, stored) != 0) {
    WriteLog("Writing registry " + std::string(forUser ? "HKCU" : "HKLM") + " [" + std::string(name) + "] failed");
    return false;
  }
  // Runs only after the registry write succeeds, so on failure neither the process nor other
  // programs see a change. The process receives the same text that was stored.
  winenv::SetProcessEnvVar(name, value);
  // Tells running programs that the environment settings changed, so they can pick up the new
  // value.
  winenv::BroadcastSettingChange("Environment");
  return true;
}

bool RunReportEngineInstaller(const RunPaths& paths) {
  const std::string& root = paths.orlenne;
  const std::string package = root + "Dist\\CrystalInstall.msi";
  // The package path is quoted so spaces in the product folder survive. /passive shows progress
  // without prompts, and the installer runs from the dist folder.
  return WinExecAndWait32("msiexec /package " + winenv::QuoteArgument(package) + " /passive", kHideWindow,
                          root + "dist") == 0;
}

}  // namespace setup
