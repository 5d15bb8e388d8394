// File: setup/setup_program_test.cpp
// The setup program run as a person (or an unattended run) starts it on a machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/winenv/process.h"
#include "testkit/temp_machine.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

class SetupProgramTest : public ::testing::Test {
protected:
  SetupProgramTest() {
    const char* bin = std::getenv("CORVANE_BUILD_BIN");
    bin_ = bin != nullptr ? bin : "";
    machine_.SetDrive('E', "e");
    machine_.SetSetting("Machine", "UIMode", "automatic");
  }
  // Run: the program with its arguments; its exit status.
  uint32_t Run(const std::string& commandLine) {
    winenv::Process process;
    if (uint32_t err = winenv::StartProcess(commandLine, "C:\\", process); err != 0) return 1000 + err;
    if (process.Wait(120000) != 0) return 998;
    uint32_t code = 0;
    (void)process.GetExitCode(code);
    return code;
  }
  void InstallTree() {
    machine_.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ");
    machine_.WriteFile("D:\\orlenne\\programs\\norlmain.strings", "742=8100\r\n");
  }
  // KitProgram: the program as setup.exe in a kit folder, as a kit carries it (a link to the
  // built program, which it runs as).
  void KitProgram(const std::string& folder) {
    machine_.WriteFile(folder + "\\keep", "");
    std::filesystem::create_symlink(bin_ + "/setup", machine_.HostPath(folder) + "/setup.exe");
  }
  std::string Log() const { return machine_.ReadFile("D:\\orlenne\\install.log"); }

  testkit::TempMachine machine_;
  std::string bin_;
};

// An update of an installed tree from a kit: the start-up is logged in install.log, the
// unattended run leaves through Exit, and the exit status is 0.
TEST_F(SetupProgramTest, StartsOnAnInstalledTree) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  machine_.WriteFile("E:\\Kit\\setup.lst", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n");
  KitProgram("C:\\Tools");
  EXPECT_EQ(Run("C:\\Tools\\setup.exe -source=E:\\Kit -nocallback"), 0u);
  const std::string log = Log();
  for (const char* text : {"------------------------------------------------------------\r\n",
                           " Running setup.exe\r\n", " Entering TfrmMain.SetupInit\r\n",
                           " ParamStr(1)=\"-source=E:\\Kit\"\r\n", " Using itUpdate because norlmain.exe was found\r\n",
                           " Pre-install build numbers: Norlmain 8100, ostwick , brevik1 \r\n",
                           " Leaving program through exit button.\r\n"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
  EXPECT_LT(log.find("Running setup.exe"), log.find("Entering TfrmMain.SetupInit"));
}

// A fatal error (no script) ends the run with exit status 1.
TEST_F(SetupProgramTest, FatalErrorGivesExitStatusOne) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  KitProgram("E:\\Nowhere");
  EXPECT_EQ(Run("E:\\Nowhere\\setup.exe"), 1u);
  EXPECT_NE(Log().find(" Cannot locate the setup.lst file. Setup cannot continue.\r\n"), std::string::npos) << Log();
}

// The program started from a kit folder takes that folder as its source.
TEST_F(SetupProgramTest, ProgramInAKitFolderTakesItsFolder) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  machine_.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n");
  KitProgram("E:\\Kit");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe"), 0u);
  EXPECT_NE(Log().find(" ParamStr(0)=\"E:\\Kit\\setup.exe\"\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(" Script file date is "), std::string::npos);
}

}  // namespace
}  // namespace setup
