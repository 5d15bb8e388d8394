// File: platform/kettrel/record_tool.h
// The commands of the kettrel support tool, for support staff and test fixtures:
//
//   kettrel create <file> <record length> <key spec>   an empty record file ("0+16;4+2,16+6 dup")
//   kettrel list <file> [key number]                  every record in key order, as hex and text
//   kettrel load <file> <lines file>                  one record per line; all lines or none
//   kettrel --help                                    the syntax, explained
//
// <file> is a Windows path on the machine (CORVANE_MACHINE); the lines file is a host file
// whose lines are the records' bytes (a file of fixed-length records takes only lines of
// exactly its length; "-" reads standard input; the lines are read one at a time).
// Arguments arrive as UTF-8 and are taken to the system's 8-bit text; one the code page
// cannot hold is refused. Messages give the status with its text ("status 12, File not found").
//
// Callers: kettrel_main.cpp; tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace platform::kettrel {

// RunKettrelTool: runs one command (args without the program name); answers the exit
// code: 0 done (also --help, on out), 1 the command failed (message on err; also a machine
// that cannot be used), 2 a usage error.
int RunKettrelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace platform::kettrel
