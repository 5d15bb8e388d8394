// File: setup/download_program_test.cpp
// The setup program started from a one-file distribution and over the Internet from a loopback
// mirror of the download server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "testkit/loopback_server.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

class DownloadProgramTest : public ::testing::Test {
protected:
  DownloadProgramTest() {
    const char* bin = std::getenv("CORVANE_BUILD_BIN");
    bin_ = bin != nullptr ? bin : "";
    machine_.SetDrive('E', "e");
    machine_.SetSetting("Machine", "UIMode", "automatic");
    machine_.SetSetting("Machine", "TempFolder", "C:\\TEMP");
    machine_.SetSetting("Download", "StallSeconds", "1");
    machine_.WriteFile("C:\\TEMP\\keep", "");
    machine_.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ");
  }
  uint32_t Run(const std::string& commandLine) {
    winenv::Process process;
    if (uint32_t err = winenv::StartProcess(commandLine, "C:\\", process); err != 0) return 1000 + err;
    if (process.Wait(120000) != 0) return 998;
    uint32_t code = 0;
    (void)process.GetExitCode(code);
    return code;
  }
  std::string Log() const { return machine_.ReadFile("D:\\orlenne\\install.log"); }
  bool Logged(const std::string& text) const { return Log().find(" " + text + "\r\n") != std::string::npos; }
  // TempFolders: the setup-* folders left in the temporary folder.
  int TempFolders() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(machine_.HostPath("C:\\TEMP"))) {
      if (e.path().filename().string().rfind("setup-", 0) == 0) ++n;
    }
    return n;
  }

  testkit::TempMachine machine_;
  std::string bin_;
};

// A one-file distribution: the program with setup.lst appended finds its script in itself
// (nothing on disk), and the files it restored are gone when it ends.
TEST_F(DownloadProgramTest, OneFileDistributionReadsItsOwnScript) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  machine_.WriteFile("C:\\Src\\setup.lst", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n");
  machine_.WriteFile("E:\\Kit\\keep", "");
  const testkit::ProgramRun made = testkit::RunProgram(
      "setupkit", {"append", bin_ + "/setup", machine_.HostPath("E:\\Kit") + "/setup.exe", machine_.HostPath("C:\\Src\\setup.lst")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -nocallback"), 0u) << Log();
  EXPECT_TRUE(Logged("Using itUpdate because norlmain.exe was found"));
  EXPECT_NE(Log().find(" Script file date is "), std::string::npos) << Log();
  EXPECT_FALSE(Logged("Cannot locate the setup.lst file. Setup cannot continue."));
  EXPECT_EQ(TempFolders(), 0);
}

// -internet2: the script comes from the mirror; an HTML page in its place is the fatal error
// and exit status 1. Nothing is left in the temporary folder either way.
TEST_F(DownloadProgramTest, ScriptFromTheMirror) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  testkit::LoopbackServer server;
  server.AddFile("/kit/SETUP.LST", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n");
  server.AddFile("/html/SETUP.LST", "<!DOCTYPE html>\r\n<html></html>\r\n", "text/html");
  ASSERT_TRUE(server.Start());
  machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  machine_.WriteFile("E:\\Kit\\keep", "");
  std::filesystem::create_symlink(bin_ + "/setup", machine_.HostPath("E:\\Kit") + "/setup.exe");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet2 -nocallback"), 0u) << Log();
  EXPECT_NE(Log().find(" Downloading \"SETUP.LST\" to C:\\TEMP\\setup-dl-"), std::string::npos) << Log();
  EXPECT_EQ(TempFolders(), 0);

  machine_.SetSetting("Download", "Release", server.Url("/html/"));
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet2 -nocallback"), 1u);
  EXPECT_TRUE(Logged("Error downloading setup script: Setup cannot continue. Retry the update later, or contact "
                     "technical support for more information."))
      << Log();
  EXPECT_EQ(TempFolders(), 0);
}

// -internet: after the script, the newer setup program is fetched and started with
// -internet2 and the other parameters whole; this instance ends with status 0.
TEST_F(DownloadProgramTest, RespawnsFromTheMirror) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  const std::string record = machine_.Folder() + "/respawn-args.txt";
  testkit::LoopbackServer server;
  server.AddFile("/kit/SETUP.LST", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n");
  server.AddFile("/kit/setup.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
  ASSERT_TRUE(server.Start());
  machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  machine_.WriteFile("E:\\Kit\\keep", "");
  std::filesystem::create_symlink(bin_ + "/setup", machine_.HostPath("E:\\Kit") + "/setup.exe");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet \"-broot=C:\\Back Up\" -nocallback"), 0u) << Log();
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string args;
  (void)winenv::HostReadFile(record, args);
  EXPECT_EQ(args, "-internet2\n-broot=C:\\Back Up\n-nocallback\n");
  EXPECT_NE(Log().find(" Respawning setup \"C:\\TEMP\\setup-dl-"), std::string::npos) << Log();
}

}  // namespace
}  // namespace setup
