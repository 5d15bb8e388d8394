// File: setup/kit/sample_machine.h
// Sample installations and kits built in code on the current machine (Windows paths), for the
// installer's end-to-end tests and the demo machine:
//   MakeInstalledTree   an installed product of an older build: programs with their build
//                       strings, kiv.ini, orlfiles.ndx (written through libKettrel.so), data
//                       folders with record files and dictionaries, an old install.log and
//                       temporary files of several ages, and a cobwright.exe stub;
//   MakeDiskKit         a distribution in test-mode layout (disk1, disk2 under the source):
//                       every script section, SZDD files made like setupkit makes them, files
//                       of each flag, a three-part file split over two disks, a move list and
//                       static\Fixer.pff; for an update or a new installation;
//   MakeStubProgram     a "#!" program that records its arguments (one line per run).
// Each answers "" or what failed. The kit's expansion lists what the installed tree holds
// after a complete run, so a test compares it byte for byte.
//
//   KitExpansion expansion;
//   if (std::string why = MakeInstalledTree({}); !why.empty()) ...;
//   if (std::string why = MakeDiskKit({}, expansion); !why.empty()) ...;
//   // setup -source=D:\ -testmode -nostop  ...  then every expansion.files entry is in C:\orlenne
//
// Who may call it: setupkit's demo command and the installer's tests, on a machine that is
// theirs to change.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace setup::kit {

struct SampleTreeOptions {
  std::string root = "C:\\orlenne";
  std::string build = "8100";
  // Host path of the winenv command, which the cobwright.exe stub uses to answer the main
  // agency query in the registry; empty: the stub answers "Fail".
  std::string winenvProgram;
};

struct SampleKitOptions {
  std::string source = "D:";          // the kit's folder; disks are source\disk1, source\disk2
  std::string build = "8200";
  bool newInstall = false;            // *InstallType* New and the new-install welcome page
  std::string winenvProgram;          // as above, for the kit's own cobwright.exe
  int extraFiles = 0;                 // more small files in the programs folder (1 KiB each, uncompressed)
};

// What a complete run leaves below the root: files (relative paths, e.g. "programs\ap.exe")
// with their bytes, and the files that must be gone.
struct KitExpansion {
  std::map<std::string, std::string> files;
  std::vector<std::string> gone;
};

std::string MakeInstalledTree(const SampleTreeOptions& options);
std::string MakeDiskKit(const SampleKitOptions& options, KitExpansion& expansion);
// MakeStubProgram: writes a program at winPath that appends its arguments ('|'-separated) to
// the file argsName in its working folder, runs extra shell lines, and exits with 0.
std::string MakeStubProgram(const std::string& winPath, const std::string& argsName, const std::string& extra = {});
// WriteIndexFile: an index file (orlfiles.ndx) holding the key and path pairs, through
// libKettrel.so.
std::string WriteIndexFile(const std::string& winPath, const std::vector<std::pair<std::string, std::string>>& pairs);
// SampleIdentity: the agency identity the cobwright stub reports (tag-list text form).
std::string SampleIdentity();

}  // namespace setup::kit
