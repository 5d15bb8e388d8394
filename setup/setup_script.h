// File: setup/setup_script.h
// The setup script, setup.lst: LoadSetupScript finds it and loads its lines into the script
// holder (TfrmViewScript::Script, kept for the whole run: the kiv.ini edits walk it again);
// ParseSetupScript reads those lines into the run's tables (RunState::script, script_tables.h)
// and page settings, and applies its options through ProcessOption.
//
//   LoadSetupScript();
//   if (!IsTerminating()) ParseSetupScript();
//
// Sections run from an opening marker ("*files*") to its closing marker ("*endfiles*"), both
// matched without case after trimming. Names from the script stay inside the product folder:
// a drive, a leading "\\" or a ".." (and, in a file's own names, any "\" or "/") stops the
// parse with the fatal error "Error in setup.lst, line N: ...", as does every malformed line.
// Who may call it: the start-up, once, after the command line and the index file.
#pragma once

#include <functional>
#include <string>

namespace setup {

// ScriptSources: where LoadSetupScript fetches a script that is not on disk: the download
// server under -internet (DownloadSetupScript, ftp_files.h), and the payload appended to the
// program (RestoreAppendedScript, packed_exe.h). Each answers the Windows path where it put
// "setup.lst", or "" when it found none. Tests may replace them.
struct ScriptSources {
  std::function<std::string()> download;
  std::function<std::string()> appended;
};
ScriptSources& ScriptSourceHooks();

void LoadSetupScript();
void ParseSetupScript();

}  // namespace setup
