// File: setup/script/options.h
// The installer's options: on the command line and, written the same way, as lines of the
// script's options section. Each sets what the run was given (OptionTargets) that the wizard
// and the engine read later.
//
//   run.options.paramStr = {"E:\\Kit\\Disk1\\setup.exe", "-testmode", "/NOSTOP"};
//   const OptionTargets to{run.options, run.paths, run.kit, run.kind};
//   ParseCommandLine(to, run.outcome, windows);   // paths.source "E:\Kit", options.testMode, options.noStop
//   ProcessOption("-backup=ac", to)   // the script loader: one trimmed, lower-cased line
//
// An option is lower-cased by its caller; a leading "_", "/" or "\" stands for "-", and one
// without a leading "-" gets one. The table (options.cpp) is matched top to bottom, the first
// row wins; a prefix row takes every option that begins with its text.
// Who may call it: the start-up (ParseCommandLine, once) and the script loader (ProcessOption).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/core/run_state.h"
#include "setup/ui/windows.h"

namespace setup {

// OptionTargets: what an option may set: the switches and the command line (options), the
// paths, the kit's brand and start disk, and the build installed (kind).
struct OptionTargets {
  RunOptions& options;
  RunPaths& paths;
  RunKit& kit;
  RunKind& kind;
};

// ProgramParamStr: the program's ParamStr for RunOptions::paramStr: [0] the running program's
// Windows path through the machine's drive table, the path of the link it was started through
// when that lies on a drive (a kit's setup.exe), else "" when it lies outside every mapped
// drive (so that only -source= gives a source folder), then argv[1..] as 8-bit text. refused, when
// given, receives RunOptions::paramRefused: true where an argument held a character that
// Windows-1252 cannot (that argument is kept with "?" for the log only).
std::vector<std::string> ProgramParamStr(int argc, const char* const* argv, std::vector<bool>* refused = nullptr);

// ParseCommandLine: the source folder from the program's path (options.paramStr[0]), then
// every argument through ProcessOption; an argument not known, or refused
// (options.paramRefused), gets the note "Command-line option \"<as typed>\" is not known."
// (not while options.internetRespawn is set), told on standard error when unattended and
// counted in outcome.errorCount: the run goes on without it and ends with exit status 1. A
// path option refused for its characters is a fatal error instead (the run would otherwise
// work on another folder). Then the test-layout and "setup" subfolder rules of the source folder.
// The note is shown in the run's windows.
void ParseCommandLine(const OptionTargets& to, RunOutcome& outcome, SetupWindows& windows);

// ProcessOption: applies one option; false for one that matches no row (logged "Unknown
// option: \"<option>\""), a bad backup letter, a "-startdisk=" or "-proxyport=" value that is
// not a decimal integer (the setting stays) and an empty option.
bool ProcessOption(std::string_view option, const OptionTargets& to);

}  // namespace setup
