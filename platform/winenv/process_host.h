// File: platform/winenv/process_host.h
// Host-side helpers of the process and library modules: where the running program lives and
// finding a file in a host folder the way Windows finds names. Only winenv code calls these.
#pragma once

#include <string>

namespace platform::winenv {

// RunningProgramFolder: the host folder of the running program (where the build puts our
// programs and shared libraries); empty when it cannot be read.
std::string RunningProgramFolder();

// FindHostFileAnyCase: folder/name when it is a regular file, else the regular file of that
// folder whose name equals name regardless of case (the first in name order). found is the
// host path.
bool FindHostFileAnyCase(const std::string& folder, const std::string& name, std::string& found);

}  // namespace platform::winenv
