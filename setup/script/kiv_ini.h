// File: setup/script/kiv_ini.h
// Edits of the product's settings file kiv.ini: the script's *kivini* section (applied by the
// copy run just before its lock check), the brand the wizard records after the copy, and the
// integer keys the start-up and the clean-up read.
//
//   const KivIniRun edits{run.options, run.paths, run.kind.install, run.outcome, windows};
//   SetKivIni("Settings;G_fDownLoadSystem;1", edits);           // the second brand
//   SetKivIni("Settings;G_fUseX;UPDATE:1", edits);              // only during an update
//   ReadKivIniInt(run.paths, "Settings", "G_fNoCleanTempDirs"); // 0 when missing or not a number
//
// An edit line is Section;Key;Value (the value may hold further ";"; only the first 500
// characters after the first ";" count). Value forms: "*delete*" removes the key; "UPDATE:",
// "UPGRADE:" and "NEW:" write the rest only for that install type; anything else is written
// as it is. The file is -kivini='s when given, else "\programs\kiv.ini" under the root.
// Who may call it: the start-up, the copy run and the workstation set-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/core/run_state.h"
#include "setup/ui/windows.h"

namespace setup {

inline constexpr size_t kKivIniEditLimit = 500;

// KivIniRun: what an edit reads (the options, the paths, the install type), where a failed
// write is counted (the run's outcome) and the windows its warning is shown in.
struct KivIniRun {
  const RunOptions& options;
  const RunPaths& paths;
  TInstallType install;
  RunOutcome& outcome;
  SetupWindows& windows;
};

// KivIniFileName: the kiv.ini the edits and reads go to.
std::string KivIniFileName(const RunPaths& paths);

// SetKivIni: applies one edit; true when applied, skipped by its prefix or by -nokivini; false
// when it could not be split (a fatal error) or written (logged, counted in outcome.errorCount,
// with one warning per run).
[[nodiscard]] bool SetKivIni(std::string_view line, const KivIniRun& run);

// ReadKivIniInt: the key's value as a decimal integer; 0 when missing, empty or not a number.
// Reads even under -nokivini.
int ReadKivIniInt(const RunPaths& paths, std::string_view section, std::string_view key);

// ReadKivIniString: the key's value (trimmed), or fallback when missing or blank.
std::string ReadKivIniString(const RunPaths& paths, std::string_view section, std::string_view key,
                             std::string_view fallback);

// ApplyKivIniSection: every edit of every *kivini* section of the script's lines, in order (a
// copy: the walk may show dialogs).
void ApplyKivIniSection(std::vector<std::string> script, const KivIniRun& run);

}  // namespace setup
