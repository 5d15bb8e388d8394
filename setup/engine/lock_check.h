// File: setup/engine/lock_check.h
// The checks before files are replaced on a network installation: no other computer holds a
// file to install open (the lock test: the distribution's "latch95" / "latchnt" program writes
// its report "latch.dat" into the temporary folder), and every existing file to install can be
// written. Also the program runner the lock test uses.
//
//   if (!options.noLockCheck && !CheckLockedFiles(options, paths, kit, windows) && !options.noFatal)
//     TerminateSetup(...);
//
// A lock line is "<full path of the locked file> <anything>: <computer name>".
// Who may call it: the copy engine, on the UI thread, with the run's records it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/core/run_state.h"
#include "setup/ui/windows.h"

namespace setup {

// RunLockTest: runs the lock tester for this Windows family and loads its report into lines
// (each logged); false when no tester runs (a stand-alone Windows 95 station) or the report
// cannot be read.
bool RunLockTest(const RunOptions& options, const RunPaths& paths, std::vector<std::string>& lines);

// CheckLockedFiles: false only when the user cancelled because of locks on files to install
// (the windows' TfrmLockedFiles: Retry runs the tester again).
bool CheckLockedFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, SetupWindows& windows);

// CheckWritableFiles: false only when the user cancelled because existing files to install
// cannot be opened for writing (the windows' TfrmCantWriteFiles). A read-only file keeps its
// attribute.
bool CheckWritableFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, SetupWindows& windows);

// LockLineFileName: the text before the first blank; LockLineComputer: after the first ": ".
std::string LockLineFileName(std::string_view line);
std::string LockLineComputer(std::string_view line);

// LockComputerNames: the distinct computer names of lock lines, in order, compared whole.
std::vector<std::string> LockComputerNames(const std::vector<std::string>& lines);

// ExecCommandAndWait: runs a command line (program and arguments quoted by the Windows rules,
// never cut at any length) with a show state in folder ("" the current one) and waits for its
// end: 0, or -1 when it could not be started (logged).
int ExecCommandAndWait(std::string_view command, int show, std::string_view folder);

}  // namespace setup
