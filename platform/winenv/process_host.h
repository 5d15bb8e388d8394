// File: platform/winenv/process_host.h
// Host-side helpers of the process and library modules: where the running program lives and
// finding a file in a host folder the way Windows finds names. Only winenv code calls these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/winenv/process.h"

namespace platform::winenv {

// RunningProgramFile: the host path of the running program's file; empty when it cannot be read.
std::string RunningProgramFile();

// RunningProgramFolder: the host folder of the running program (where the build puts our
// programs and shared libraries); empty when it cannot be read.
std::string RunningProgramFolder();

// HasExtension: true when the last name of a Windows path carries an extension ("a.exe", not
// "C:\\a.b\\prog").
bool HasExtension(std::string_view name);

// FindHostFileAnyCase: folder/name when it is a regular file, else the regular file of that
// folder whose name equals name regardless of case (the first in name order). found is the
// host path.
bool FindHostFileAnyCase(const std::string& folder, const std::string& name, std::string& found);

// StartHostProgram: starts a host program (an absolute host path) with its argument vector
// (UTF-8, the first being the program's name) in hostDir (empty: ours), as StartProcess
// starts programs: no shell, standard input from /dev/null, a process group of its own,
// CORVANE_MACHINE set; programWin (when not empty) is the Windows path of the program file
// the child learns as its own (RunningProgramPath). Answers 0 or the code of the failed start.
[[nodiscard]] uint32_t StartHostProgram(const std::string& program,
                                        const std::vector<std::string>& argv,
                                        const std::string& hostDir, Process& process,
                                        const std::string& programWin = {});

}  // namespace platform::winenv
