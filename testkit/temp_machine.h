// File: testkit/temp_machine.h
// TempMachine: a temporary Windows machine for one test. It makes a folder with machine.ini and
// three drives (C: and D: fixed, F: a network drive for \\server\share), points
// CORVANE_MACHINE at it, reloads the machine and sets the current folder to C:\; on
// destruction it restores the variable, reloads and removes the folder. Tests only.
//
//   testkit::TempMachine machine;
//   machine.WriteFile("C:\\Data\\ap.dat", "abc");
//   machine.AddFault("inuse", "C:\\Data\\ap.dat");
//   EXPECT_EQ(platform::winenv::DeleteFileAt("C:\\Data\\ap.dat"), 32u);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/winenv/ini_file.h"

namespace testkit {

// FolderSnapshot: every entry under a host folder (relative path) with the bytes of its
// files ("<folder>" for a folder), to check that a refused command changed nothing.
std::map<std::string, std::string> FolderSnapshot(const std::string& hostFolder);

class TempMachine {
public:
  TempMachine();
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  // Folder: the host path of the machine folder.
  const std::string& Folder() const { return folder_; }
  // DriveFolder: the host folder of a drive of the default table ('C', 'D' or 'F').
  std::string DriveFolder(char letter) const;
  // HostPath: the host path a Windows path resolves to (fails the test when it does not).
  std::string HostPath(std::string_view winPath) const;

  // SetSetting: writes one machine.ini value (replacing the key's first line) and reloads.
  void SetSetting(std::string_view section, std::string_view key, std::string_view value);
  // DeleteSetting: removes one machine.ini key and reloads.
  void DeleteSetting(std::string_view section, std::string_view key);
  // SetDrive: sets a [Drives] line ("d2, cdrom, label=KIT"); a relative folder lies in the
  // machine folder and is made. RemoveDrive drops a letter.
  void SetDrive(char letter, std::string_view spec);
  void RemoveDrive(char letter);
  // AddFault / ClearFaults: the machine's fault table ("kind = subject | argument").
  void AddFault(std::string_view kind, std::string_view subject, std::string_view argument = {});
  void ClearFaults();

  // WriteFile: creates a file by Windows path with its folders (fails the test on error); on a
  // cdrom drive, which refuses writes, it is put there as if pressed on the disc.
  void WriteFile(std::string_view winPath, std::string_view bytes) const;
  // ReadFile: a file's bytes by Windows path ("" when it cannot be read).
  std::string ReadFile(std::string_view winPath) const;

private:
  void Edit(const std::function<void(platform::winenv::IniText&)>& edit);

  std::string folder_;
  bool hadVariable_ = false;
  std::string savedVariable_;
};

}  // namespace testkit
