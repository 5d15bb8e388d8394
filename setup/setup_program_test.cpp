// File: setup/setup_program_test.cpp
// The setup program run as a person (or an unattended run) starts it on a machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "testkit/loopback_server.h"
#include "testkit/run_program.h"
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

// The installer and the winenv command it starts map neither libcurl nor libzip at their start
// (each is loaded at its first use: a download, report post or address check; a backup's
// archive): the host's loader, asked for everything it would load for each, libTelvo2.so's
// dependencies included, names neither, nor libcrypto, which libzip would bring.
TEST(SetupProgramStartTest, StartsWithoutLibcurlOrLibzip) {
  struct Case {
    const char* program;
    const char* alsoLoaded;  // shows that the listing is the loader's
  };
  for (const Case& c : {Case{"setup", "libTelvo2.so"}, Case{"winenv", "libc.so"}}) {
    SCOPED_TRACE(c.program);
    testkit::ProgramOptions options;
    options.environment["LD_TRACE_LOADED_OBJECTS"] = "1";
    const testkit::ProgramRun run = testkit::RunProgram(c.program, {}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find(c.alsoLoaded), std::string::npos) << run.out;
    for (const char* absent : {"libcurl.so", "libzip.so", "libcrypto.so"}) {
      EXPECT_EQ(run.out.find(absent), std::string::npos) << absent << "\n" << run.out;
    }
  }
}

// An update of an installed tree from a kit: the start-up is logged in install.log, the
// unattended run leaves through Exit, and the exit status is 0.
TEST_F(SetupProgramTest, StartsOnAnInstalledTree) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  machine_.WriteFile("E:\\Kit\\setup.lst", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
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
  machine_.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  KitProgram("E:\\Kit");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe"), 0u);
  EXPECT_NE(Log().find(" ParamStr(0)=\"E:\\Kit\\setup.exe\"\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(" Script file date is "), std::string::npos);
}

// Downloads and restores go to C:\TEMP; a stalled transfer fails after one second.
void UseDownloads(testkit::TempMachine& machine) {
  machine.SetSetting("Machine", "TempFolder", "C:\\TEMP");
  machine.SetSetting("Download", "StallSeconds", "1");
  machine.WriteFile("C:\\TEMP\\keep", "");
}
// TempSetupFolders: the private setup-* folders left in C:\TEMP.
int TempSetupFolders(const testkit::TempMachine& machine) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(machine.HostPath("C:\\TEMP"))) {
    if (e.path().filename().string().rfind("setup-", 0) == 0) ++n;
  }
  return n;
}
bool LoggedLine(const std::string& log, const std::string& text) {
  return log.find(" " + text + "\r\n") != std::string::npos;
}

// A one-file distribution: the program with setup.lst appended finds its script in itself
// (nothing on disk), and the files it restored are gone when it ends.
TEST_F(SetupProgramTest, OneFileDistributionReadsItsOwnScript) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  UseDownloads(machine_);
  machine_.WriteFile("C:\\Src\\setup.lst", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  machine_.WriteFile("E:\\Kit\\keep", "");
  const testkit::ProgramRun made = testkit::RunProgram(
      "setupkit", {"append", bin_ + "/setup", machine_.HostPath("E:\\Kit") + "/setup.exe", machine_.HostPath("C:\\Src\\setup.lst")});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -nocallback"), 0u) << Log();
  EXPECT_TRUE(LoggedLine(Log(), "Using itUpdate because norlmain.exe was found"));
  EXPECT_NE(Log().find(" Script file date is "), std::string::npos) << Log();
  EXPECT_FALSE(LoggedLine(Log(), "Cannot locate the setup.lst file. Setup cannot continue."));
  EXPECT_EQ(TempSetupFolders(machine_), 0);
}

// -internet2: the script comes from the mirror; an HTML page in its place is the fatal error
// and exit status 1. Nothing is left in the temporary folder either way.
TEST_F(SetupProgramTest, ScriptFromTheMirror) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  UseDownloads(machine_);
  testkit::LoopbackServer server;
  server.AddFile("/kit/SETUP.LST", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  server.AddFile("/html/SETUP.LST", "<!DOCTYPE html>\r\n<html></html>\r\n", "text/html");
  ASSERT_TRUE(server.Start());
  machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  KitProgram("E:\\Kit");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet2 -nocallback"), 0u) << Log();
  EXPECT_NE(Log().find(" Downloading \"SETUP.LST\" to C:\\TEMP\\setup-dl-"), std::string::npos) << Log();
  EXPECT_EQ(TempSetupFolders(machine_), 0);

  machine_.SetSetting("Download", "Release", server.Url("/html/"));
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet2 -nocallback"), 1u);
  EXPECT_TRUE(LoggedLine(Log(), "Error downloading setup script: Setup cannot continue. Retry the update later, or contact "
                     "technical support for more information."))
      << Log();
  EXPECT_EQ(TempSetupFolders(machine_), 0);
}

// -internet: after the script, the newer setup program is fetched and started with
// -internet2 and the other parameters whole; this instance ends with status 0.
TEST_F(SetupProgramTest, RespawnsFromTheMirror) {
  ASSERT_FALSE(bin_.empty()) << "run the tests through ctest";
  InstallTree();
  UseDownloads(machine_);
  const std::string record = machine_.Folder() + "/respawn-args.txt";
  testkit::LoopbackServer server;
  server.AddFile("/kit/SETUP.LST", "*welcomescreen*\r\nUpdateWelcome\r\n*endwelcomescreen*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  server.AddFile("/kit/setup.exe", testkit::ArgsRecorderScript(record));
  ASSERT_TRUE(server.Start());
  machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  KitProgram("E:\\Kit");
  EXPECT_EQ(Run("E:\\Kit\\setup.exe -internet \"-broot=C:\\Back Up\" -nocallback"), 0u) << Log();
  EXPECT_EQ(testkit::AwaitRecordedArgs(record), "-internet2\n-broot=C:\\Back Up\n-nocallback\n");
  EXPECT_NE(Log().find(" Respawning setup \"C:\\TEMP\\setup-dl-"), std::string::npos) << Log();
}

}  // namespace
}  // namespace setup
