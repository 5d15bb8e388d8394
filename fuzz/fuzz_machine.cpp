// File: fuzz/fuzz_machine.cpp
#include "fuzz/fuzz_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fuzz/fuzz_target.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"

namespace fuzz {

namespace {

// The machine folder's host path; it stays empty until UseFuzzMachine makes the folder, so it also
// marks whether the machine exists.
std::string& Folder() {
  static std::string folder;
  return folder;
}

// One run state for the whole process, as the installer keeps one for its run.
setup::RunInForce<>& RunInForce() {
  static setup::RunInForce<> runInForce;
  return runInForce;
}

// Runs at process exit; errors go into error_code and are ignored rather than thrown.
void RemoveMachine() {
  std::error_code error;
  std::filesystem::remove_all(Folder(), error);
}

}  // namespace

void UseFuzzMachine() {
  if (!Folder().empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's real path.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/corvane-fuzz-XXXXXX";
  Check(::mkdtemp(pattern.data()) != nullptr, "a temporary machine folder can be made");
  Folder() = pattern;
  // Registered only once the folder exists, so exit removes exactly this folder.
  std::atexit(RemoveMachine);
  // The "c" folder is the one machine.ini maps to drive C, so C:\Orl\programs exists from the
  // start.
  std::filesystem::create_directories(pattern + "/c/Orl/programs");
  Check(platform::winenv::HostWriteFileAtomic(pattern + "/machine.ini",
                                              "[Machine]\r\nComputerName=FUZZPC\r\nUserName=fuzzer\r\nUIMode=automatic\r\n"
                                              "\r\n[Drives]\r\nC=c\r\n") == 0,
        "machine.ini can be written");
  ::setenv("CORVANE_MACHINE", pattern.c_str(), 1);
  // CORVANE_MACHINE must point at the folder before the machine is read again.
  platform::winenv::ReloadMachine();
  setup::RunState& run = RunInForce().run;
  // Path index 0 is the product folder itself and index 1 is "\programs", which the targets' files
  // use.
  run.paths.orlenne = "C:\\Orl";
  run.kit.script.paths = {"", "\\programs"};
}

setup::RunState& FuzzRun() {
  UseFuzzMachine();
  return RunInForce().run;
}

void AddMachineSettings(std::string_view iniText) {
  UseFuzzMachine();
  const std::string ini = Folder() + "/machine.ini";
  std::string text;
  Check(platform::winenv::HostReadFile(ini, text) == 0, "machine.ini can be read");
  // The CR LF keeps the appended section off the last line already in the file.
  Check(platform::winenv::HostWriteFileAtomic(ini, text + "\r\n" + std::string(iniText)) == 0,
        "machine.ini can be written");
  platform::winenv::ReloadMachine();
}

void WriteMachineFile(std::string_view winPath, std::string_view bytes) {
  Check(platform::winenv::WriteWholeFile(winPath, bytes) == 0, "a machine file can be written");
}

std::string ReadMachineFile(std::string_view winPath) {
  std::string bytes;
  // A file that cannot be read comes back empty, just like an empty file.
  if (platform::winenv::ReadWholeFile(winPath, bytes) != 0) bytes.clear();
  return bytes;
}

}  // namespace fuzz
