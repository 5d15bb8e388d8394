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
// server under -internet, and the payload appended to the program. Each answers true when it
// put "setup.lst" into strTempPath. Until the download and payload parts set them, each logs
// that it is not available and finds nothing.
struct ScriptSources {
  std::function<bool()> download;
  std::function<bool()> appended;
};
ScriptSources& ScriptSourceHooks();

void LoadSetupScript();
void ParseSetupScript();

}  // namespace setup
