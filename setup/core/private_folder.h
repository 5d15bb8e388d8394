// File: setup/core/private_folder.h
// A folder of this run inside the temporary folder, readable by its owner only (mode 0700),
// for the files the installer brings onto the machine: the downloads of an Internet
// installation and the files restored from the payload appended to the program. Its name is
// random, so no other run and no other user can have placed anything there beforehand. The
// run holds a lock file in it (".~cv-run.lock") for as long as it lives, so the folder of a run
// that was killed is told from one in use, and the next run removes it.
//
//   std::string folder = MakePrivateRunFolder("dl");   // "C:\TEMP\setup-dl-3f9a01c2b7e4d655"
//   ...
//   RemovePrivateRunFolder(folder);                      // its files, then the folder
//
// Who may call it: the download and payload parts of the installer, with a run state installed.
#pragma once

#include <string>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

// MakePrivateRunFolder: a new folder "setup-" + kind + "-" + 16 random hex digits in the run's
// temporary folder (paths.temp), made with mode 0700; its Windows path without a trailing
// backslash, or "" when it cannot be made (logged).
std::string MakePrivateRunFolder(const RunPaths& paths, std::string_view kind);

// IsPrivateRunFolder: folder (a Windows path) is one MakePrivateRunFolder makes for kind: a
// folder directly in the run's temporary folder named "setup-" + kind + "-" + 16 hex digits.
bool IsPrivateRunFolder(const RunPaths& paths, std::string_view folder, std::string_view kind);

// RemovePrivateRunFolder: deletes the files of the folder, except keep (a Windows path, such as
// the running program's own file), and the folder once it is empty; this run's lock in it is
// let go. Answers 0 or the first Windows error met.
uint32_t RemovePrivateRunFolder(std::string_view folder, std::string_view keep = {});

// AdoptPrivateRunFolder: this run takes over the folder of the run that started it: the lock
// that run handed over (HandOverPrivateRunFolder), else a lock of its own.
void AdoptPrivateRunFolder(std::string_view folder);

// HandOverPrivateRunFolder: the program this run starts next inherits its lock on the folder,
// which so stays in use until that program ends too (the re-start from a newer setup program,
// which runs from the folder and takes it over).
void HandOverPrivateRunFolder(std::string_view folder);

// RemoveAbandonedRunFolders: the folders of the run's temporary folder that MakePrivateRunFolder
// made for runs no longer alive (their lock file held by no process), with their files; each
// removal is logged. Folders without a lock file are left alone.
void RemoveAbandonedRunFolders(const RunPaths& paths);

}  // namespace setup
