// File: setup/script/setup_script.h
// The setup script, setup.lst: LoadSetupScript finds it and loads its lines into the run's kit
// (RunKit::scriptLines, kept for the whole run: the kiv.ini edits walk them again; under -debug
// the windows' script viewer shows them);
// ParseSetupScript reads those lines into the run's tables (RunKit::script, script_tables.h)
// and page settings (the release notes into the windows' release-notes memo), and applies its
// options through ProcessOption.
//
//   LoadSetupScript(run.options, run.paths, run.kit, run.outcome, RunScriptSources(sources, run.options, run.paths, run.kind),
//                   windows);
//   if (!IsTerminating()) ParseSetupScript({run.options, run.paths, run.kit, run.kind}, run.wizard, windows);
//
// Sections run from an opening marker ("*files*") to its closing marker ("*endfiles*"), both
// matched without case after trimming. Names from the script stay inside the product folder:
// a drive, a leading "\\" or a ".." (and, in a file's own names, any "\" or "/"), a path-list
// or move-list entry without its leading "\" (it is joined to the root as it stands), a disk
// below 1 or a negative size stops the parse with the fatal error "Error in setup.lst, line N:
// ...", as does every malformed line. A data file is relative to the root with or without a
// leading "\".
// Who may call it: the start-up, once, after the command line and the index file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "setup/core/run_state.h"
#include "setup/script/options.h"
#include "setup/sources/run_sources.h"
#include "setup/ui/windows.h"

namespace setup {

// kMaxScriptBytes: the most of setup.lst that is read; a longer file is refused as one that
// cannot be found.
inline constexpr int64_t kMaxScriptBytes = 16 << 20;

// ScriptSources: where LoadSetupScript fetches a script that is not on disk: the download
// server under -internet (DownloadSetupScript, ftp_files.h), and the payload appended to the
// program (RestoreAppendedScript, packed_exe.h). Each answers the Windows path where it put
// "setup.lst", or "" when it found none. Tests may hand their own.
struct ScriptSources {
  std::function<std::string()> download;
  std::function<std::string()> appended;
};
// RunScriptSources: the run's own: its downloads and payload (kept by the run's owner, which
// must outlive the answer) for the run's records.
ScriptSources RunScriptSources(RunSources& sources, const RunOptions& options, RunPaths& paths, const RunKind& kind);

void LoadSetupScript(const RunOptions& options, RunPaths& paths, RunKit& kit, const RunOutcome& outcome,
                     const ScriptSources& sources, SetupWindows& windows);
void ParseSetupScript(const OptionTargets& to, RunWizard& wizard, SetupWindows& windows);
// CheckScriptFiles: after the parse, a script that lists no files (no *files* section, or an
// empty one: a mirror's stand-in page, a cut download) is the fatal error "Error downloading
// setup script: ..." under -internet, else "Error in setup.lst: the script lists no files to
// install. ...", so that no run installs nothing and calls it done.
void CheckScriptFiles(const RunOptions& options, const RunKit& kit);

}  // namespace setup
