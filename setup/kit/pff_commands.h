// File: setup/kit/pff_commands.h
// setupkit's packed-archive commands. Paths are Windows paths of the current machine
// (CORVANE_MACHINE). Each answers the program's exit code: 0 done, 1 failed (the reason on
// err), 2 wrong arguments.
//
//   setupkit pack C:\Kit\static\Fixer.pff C:\Build\Taverly.exe C:\Build\field.ddf
//   setupkit list C:\Kit\static\Fixer.pff
//   setupkit extract C:\Kit\static\Fixer.pff C:\Out [field.ddf ...]
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace setup::kit {

// PackCommand: args = archive, file...; writes the archive of those files.
int PackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// ListCommand: args = archive; one line per entry: name, size, offset, date-time.
int ListCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// ExtractCommand: args = archive, folder, [name...]; writes every entry (or the named ones)
// into the folder.
int ExtractCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace setup::kit
