// File: testkit/temp_machine.cpp
#include "testkit/temp_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace testkit {

namespace winenv = platform::winenv;

namespace {

// Drive values are folders inside the machine folder (the constructor makes c, d and share); F
// adds a network type and the server name it stands for. [Faults] starts empty for AddFault to
// fill.
constexpr const char* kDefaultMachineIni =
    "[Machine]\r\n"
    "ComputerName=TESTPC\r\n"
    "UserName=tester\r\n"
    "\r\n"
    "[Drives]\r\n"
    "C=c\r\n"
    "D=d\r\n"
    "F=share, network, \\\\server\\share\r\n"
    "\r\n"
    "[Faults]\r\n";

}  // namespace

TempMachine::TempMachine() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-machine-XXXXXX";
  // A failure is recorded, but construction goes on, so the test reports it instead of stopping
  // here.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary machine folder under " << pattern;
  }
  folder_ = pattern;
  for (const char* sub : {"c", "d", "share"}) std::filesystem::create_directories(folder_ + "/" + sub);
  if (uint32_t err = winenv::HostWriteFileAtomic(folder_ + "/machine.ini", kDefaultMachineIni)) {
    ADD_FAILURE() << "cannot write machine.ini: " << winenv::Win32ErrorText(err);
  }
  // The earlier value is kept so the destructor can put it back instead of unsetting it.
  if (const char* old = std::getenv("CORVANE_MACHINE")) {
    hadVariable_ = true;
    savedVariable_ = old;
  }
  ::setenv("CORVANE_MACHINE", folder_.c_str(), 1);
  winenv::ReloadMachine();
  EXPECT_EQ(winenv::SetCurrentFolder("C:\\"), winenv::kErrorSuccess);
}

TempMachine::~TempMachine() {
  if (hadVariable_) ::setenv("CORVANE_MACHINE", savedVariable_.c_str(), 1);
  else ::unsetenv("CORVANE_MACHINE");
  // The machine is reloaded before the folder is removed, so it no longer points at files about to
  // vanish.
  winenv::ReloadMachine();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string TempMachine::DriveFolder(char letter) const {
  // The three default letters map straight to their folders without asking the machine, so they
  // answer even after SetDrive or RemoveDrive changed the table; any other letter is looked up in
  // the loaded machine and gives "" when not found.
  switch (letter) {
    case 'C': case 'c': return folder_ + "/c";
    case 'D': case 'd': return folder_ + "/d";
    case 'F': case 'f': return folder_ + "/share";
    default: break;
  }
  std::optional<winenv::Drive> d = winenv::FindDrive(letter);
  return d ? d->hostFolder : std::string();
}

std::string TempMachine::HostPath(std::string_view winPath) const {
  std::string host;
  uint32_t err = winenv::ResolvePath(winPath, host);
  // A failed resolve marks the test failed but still returns whatever ResolvePath left in host.
  EXPECT_EQ(err, winenv::kErrorSuccess) << "resolving " << winPath;
  return host;
}

// Every setting change takes this path: read, change, write atomically, reload. A missing or
// unreadable machine.ini starts from empty text, so the edit builds a new file.
void TempMachine::Edit(const std::function<void(winenv::IniText&)>& edit) {
  const std::string path = folder_ + "/machine.ini";
  std::string bytes;
  if (winenv::HostReadFile(path, bytes) != winenv::kErrorSuccess) bytes.clear();
  winenv::IniText ini(bytes);
  edit(ini);
  EXPECT_EQ(winenv::HostWriteFileAtomic(path, ini.Text()), winenv::kErrorSuccess);
  winenv::ReloadMachine();
}

void TempMachine::SetSetting(std::string_view section, std::string_view key, std::string_view value) {
  Edit([&](winenv::IniText& ini) { ini.WriteString(section, key, value); });
}

void TempMachine::DeleteSetting(std::string_view section, std::string_view key) {
  Edit([&](winenv::IniText& ini) { ini.DeleteKey(section, key); });
}

void TempMachine::SetDrive(char letter, std::string_view spec) {
  SetSetting("Drives", std::string(1, letter), spec);
}

void TempMachine::RemoveDrive(char letter) { DeleteSetting("Drives", std::string(1, letter)); }

void TempMachine::AddFault(std::string_view kind, std::string_view subject, std::string_view argument) {
  std::string value(subject);
  // Example: AddFault("inuse", "C:\\X", "3") stores the value "C:\X | 3"; with no argument the
  // value is only the subject.
  if (!argument.empty()) value += " | " + std::string(argument);
  Edit([&](winenv::IniText& ini) { ini.AddEntry("Faults", kind, value); });
}

void TempMachine::ClearFaults() {
  Edit([&](winenv::IniText& ini) { ini.EraseSection("Faults"); });
}

void TempMachine::WriteFile(std::string_view winPath, std::string_view bytes) const {
  std::string win;
  ASSERT_EQ(winenv::NormalizeWinPath(winPath, win), winenv::kErrorSuccess) << winPath;
  const std::optional<winenv::Drive> drive = winenv::FindDrive(win[0]);
  if (drive && drive->type == winenv::DriveType::kCdrom) {
    // The disc takes no writes through the machine: the file is put on it as it was pressed.
    std::string host;
    // A path that does not resolve yet is built by hand: the resolved drive root (the first three
    // characters, "E:\") plus the rest with forward slashes, e.g. E:\Disc\a.txt becomes root +
    // "/Disc/a.txt".
    if (winenv::ResolvePath(win, host) != winenv::kErrorSuccess) {
      // New folders on the way are pressed as named.
      ASSERT_EQ(winenv::ResolvePath(win.substr(0, 3), host), winenv::kErrorSuccess) << win;
      std::string rest = win.substr(3);
      std::replace(rest.begin(), rest.end(), '\\', '/');
      host += (host.ends_with('/') ? "" : "/") + rest;
    }
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    ASSERT_EQ(winenv::HostWriteFileAtomic(host, bytes), winenv::kErrorSuccess) << win;
    return;
  }
  // A file in the drive root, such as C:\a.txt with its last backslash at index 2, needs no
  // folders; deeper paths force every folder above the file first.
  const size_t slash = win.find_last_of('\\');
  if (slash > 2) {
    ASSERT_EQ(winenv::ForceFolders(win.substr(0, slash)), winenv::kErrorSuccess) << win;
  }
  ASSERT_EQ(winenv::WriteWholeFile(win, bytes), winenv::kErrorSuccess) << win;
}

std::string TempMachine::ReadFile(std::string_view winPath) const {
  std::string bytes;
  // A read failure and an empty file both give "", so callers cannot tell them apart.
  if (winenv::ReadWholeFile(winPath, bytes) != winenv::kErrorSuccess) return {};
  return bytes;
}

// Keys are paths relative to hostFolder, such as sub/b.txt, so two snapshots compare with == and
// an added empty folder shows up as well; recursive_directory_iterator throws when hostFolder does
// not exist.
std::map<std::string, std::string> FolderSnapshot(const std::string& hostFolder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(hostFolder)) {
    const std::string relative = std::filesystem::relative(entry.path(), hostFolder).string();
    if (entry.is_directory()) {
      entries[relative] = "<folder>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entries[relative] = bytes.str();
    }
  }
  return entries;
}

}  // namespace testkit
