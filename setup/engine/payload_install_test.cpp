// File: setup/engine/payload_install_test.cpp
// A one-file distribution: the script and the files restored from the payload appended to the
// program, loaded and installed by the engine.
#include "setup/sources/packed_exe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/script/file_list.h"
#include "setup/script/setup_script.h"
#include "setup/sources/payload_test_fixture.h"
#include "setup/sources/szdd.h"
#include "setup/ui/windows.h"

namespace setup {
namespace {

// LoadSetupScript takes setup.lst from the payload when the script is not on disk.
TEST_F(PackedExeTest, ScriptFromThePayload) {
  run_.paths.source = "D:\\Nothing";
  sources_.payload = LoadPackedFilesFrom(Program(Payload(kEntries)));
  LoadSetupScript(run_.options, run_.paths, run_.kit, run_.outcome, RunScriptSources(sources_, run_.options, run_.paths, run_.kind), RunWindows());
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(run_.paths.scriptFile, run_.paths.restore + "\\setup.lst");
  EXPECT_EQ(run_.kit.scriptLines, (std::vector<std::string>{"*files*", "*endfiles*"}));
}

// A one-file distribution: the files missing at the source are restored from the payload and
// installed, with the script's date.
TEST_F(PackedExeTest, OneFileDistributionInstalls) {
  const std::string program(5000, 'p');
  const std::string script =
      "*pathlist*\r\n\\\r\n\\programs\r\n*endpathlist*\r\n"
      "*files*\r\n"
      "ap.ex_,1,1," + std::to_string(program.size()) + ",20251209120000,,ap.exe\r\n"
      "readme.txt,1,1,10,20251209120000,u,readme.txt\r\n"
      "*endfiles*\r\n";
  sources_.payload = LoadPackedFilesFrom(Program(Payload({{"setup.exe", "\x7F" "ELF"},
                                       {"setup.lst", script},
                                       {"ap.ex_", SzddCompress(program, 'e')},
                                       {"readme.txt", "plain text"}})));
  run_.paths.source = "D:\\Empty";
  UpdateOfOrl();
  LoadSetupScript(run_.options, run_.paths, run_.kit, run_.outcome, RunScriptSources(sources_, run_.options, run_.paths, run_.kind), RunWindows());
  ParseSetupScript({run_.options, run_.paths, run_.kit, run_.kind}, run_.wizard, RunWindows());
  ASSERT_FALSE(IsTerminating());
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig,
                            RunEngineHooks(sources_, run_.options, run_.paths, run_.kit, run_.kind), RunWindows()));
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ap.exe"), program);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\readme.txt"), "plain text");
  EXPECT_TRUE(Logged("Installing D:\\Empty\\ap.ex_ to C:\\Orl\\programs\\ap.exe"));
}

}  // namespace
}  // namespace setup
