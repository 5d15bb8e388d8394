// File: setup/sources/payload_test_fixture.h
// The payload tests' fixture: Payload builds a program file with files appended, and
// PackedExeTest writes it to C:\Kit\setup.exe for a run with its temporary folder C:\TEMP.
// Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/sources/packed_exe.h"
#include "setup/sources/run_sources.h"

namespace setup {

inline std::string LittleEndian(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// Payload: a program file whose first entry is the program itself, then the files, the
// directory and the trailer. directory overrides the directory text when given.
inline std::string Payload(const std::vector<std::pair<std::string, std::string>>& entries,
                           std::string directory = {}, uint32_t magic = kPackedExeMagic) {
  std::string bytes, dir;
  for (const auto& [name, data] : entries) {
    bytes += data;
    dir += name + ":" + std::to_string(data.size()) + ":";
  }
  if (directory.empty()) directory = dir;
  return bytes + directory + LittleEndian(magic) + LittleEndian(static_cast<uint32_t>(directory.size()));
}

class PackedExeTest : public SetupWindowsTest {
protected:
  PackedExeTest() { run_.paths.temp = "C:\\TEMP\\"; machine_.WriteFile("C:\\TEMP\\keep", ""); }
  // Program: writes the program file and answers its host path.
  std::string Program(const std::string& bytes) {
    machine_.WriteFile("C:\\Kit\\setup.exe", bytes);
    return machine_.HostPath("C:\\Kit\\setup.exe");
  }
  const std::vector<std::pair<std::string, std::string>> kEntries{
      {"setup.exe", "\x7F" "ELF program"}, {"setup.lst", "*files*\r\n*endfiles*\r\n"}, {"NORLMAIN.EX_", "compressed"}};
  RunSources sources_;  // the payload and downloads of the fixture's run
};

}  // namespace setup
