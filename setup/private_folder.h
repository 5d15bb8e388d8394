// File: setup/private_folder.h
// A folder of this run inside the temporary folder, readable by its owner only (mode 0700),
// for the files the installer brings onto the machine: the downloads of an Internet
// installation and the files restored from the payload appended to the program. Its name is
// random, so no other run and no other user can have placed anything there beforehand.
//
//   std::string folder = MakePrivateRunFolder("dl");   // "C:\TEMP\setup-dl-3f9a01c2b7e4d655"
//   ...
//   RemovePrivateRunFolder(folder);                      // its files, then the folder
//
// Who may call it: the download and payload parts of the installer, with a run state installed.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// MakePrivateRunFolder: a new folder "setup-" + kind + "-" + 16 random hex digits in the run's
// temporary folder (strTempPath), made with mode 0700; its Windows path without a trailing
// backslash, or "" when it cannot be made (logged).
std::string MakePrivateRunFolder(std::string_view kind);

// IsPrivateRunFolder: folder (a Windows path) is one MakePrivateRunFolder makes for kind: a
// folder directly in the run's temporary folder named "setup-" + kind + "-" + 16 hex digits.
bool IsPrivateRunFolder(std::string_view folder, std::string_view kind);

// RemovePrivateRunFolder: deletes the files of the folder, except keep (a Windows path, such as
// the running program's own file), and the folder once it is empty. Answers 0 or the first
// Windows error met.
uint32_t RemovePrivateRunFolder(std::string_view folder, std::string_view keep = {});

}  // namespace setup
