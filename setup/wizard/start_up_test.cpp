// File: setup/wizard/start_up_test.cpp
#include "setup/wizard/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/library.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/script/installations.h"

namespace setup {
namespace {

namespace ui = platform::ui;

class StartUpTest : public SetupWindowsTest {
protected:
  StartUpTest() {
    machine_.SetDrive('E', "e");
    machine_.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    machine_.WriteFile("C:\\WINDOWS\\temp\\keep", "");
  }
  void Run(std::vector<std::string> args) {
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run_.options.paramStr = args;
    SetupInit(indexFile_, sources_);
  }
  void InstallMain(char drive, const std::string& build = "8100") {
    const std::string root = std::string(1, drive) + ":\\orlenne\\programs\\";
    machine_.WriteFile(root + "norlmain.exe", "MZ");
    if (!build.empty()) machine_.WriteFile(root + "norlmain.strings", "742=" + build + "\r\n");
  }
  IndexFileState indexFile_;
  RunSources sources_;  // the payload and downloads of the fixture's run
};

// The install type: forced by an option, else update when the main program is found on a
// drive (the first one), else new.
TEST_F(StartUpTest, InstallTypeTable) {
  struct Case {
    std::vector<std::string> args;
    std::vector<char> installed;
    TInstallType type;
    std::string root;
    std::string logged;
  } cases[] = {
      {{}, {}, itNew, "", "Using itNew because norlmain path was not found"},
      {{}, {'E', 'D'}, itUpdate, "d:\\orlenne", "Using itUpdate because norlmain.exe was found"},
      {{"-forcenew"}, {'D'}, itNew, "", "Forced to itNew"},
      {{"-forceupgrade"}, {'D'}, itUpgrade, "", "Forced to itUpgrade"},
      {{"-forceupdate"}, {'E'}, itUpdate, "e:\\orlenne", "Forced to itUpdate"},
      {{"-forceupdate", "-opath=C:\\Other"}, {'E'}, itUpdate, "c:\\other", "Forced to itUpdate"},
      {{"-opath=D:\\Orlenne"}, {'D'}, itUpdate, "d:\\orlenne", "Using itUpdate because norlmain was found"},
      {{"-opath=C:\\Fresh"}, {'D'}, itNew, "c:\\fresh", "Using itNew because norlmain was not found"},
  };
  for (const Case& c : cases) {
    testkit::TempMachine machine;
    machine.SetDrive('E', "e");
    machine.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    for (char d : c.installed) machine.WriteFile(std::string(1, d) + ":\\orlenne\\programs\\norlmain.exe", "MZ");
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run.options.paramStr = args;
    SetupInit(indexFile_, sources);
    const std::string what = c.args.empty() ? "no option" : c.args.front();
    EXPECT_EQ(run.kind.install, c.type) << what;
    EXPECT_EQ(platform::base::LowerCase(run.paths.orlenne), c.root) << what;
    EXPECT_TRUE(Logged(c.logged)) << what;
    EXPECT_FALSE(run.outcome.terminating) << what;
  }
  EXPECT_EQ(script_.Problems(), "");
}

// Two or three force options give one fatal error; -forceupdate with nothing installed is fatal.
TEST_F(StartUpTest, ForceOptionFatals) {
  ExpectFatal("Only one of the -forcenew, -forceupdate, or -forceupgrade switches may be used.");
  Run({"-forcenew", "-forceupdate", "-forceupgrade"});
  EXPECT_EQ(run_.outcome.fatalCount, 1);
  EXPECT_EQ(script_.Problems(), "");

  RunInForce<RunSources> runInForce;
  RunState& run = runInForce.run;
  RunSources& sources = runInForce.held;
  ui::Application().ResetTerminated();
  ExpectFatal("Cannot locate Orlenne directories, and -forceupdate is being used.");
  run.options.paramStr = {"E:\\Kit\\setup.exe", "-forceupdate"};
  SetupInit(indexFile_, sources);
  EXPECT_EQ(script_.Problems(), "");
}

// The brand of an installed system comes from kiv.ini; the build numbers are logged with the
// notes for old builds.
TEST_F(StartUpTest, BrandAndBuildNumbers) {
  InstallMain('D', "7600");
  machine_.WriteFile("D:\\orlenne\\programs\\ostwick.strings", "742=7600\r\n743=1\r\n");
  machine_.WriteFile("D:\\orlenne\\programs\\ostwick.dll", "MZ");
  machine_.WriteFile("D:\\orlenne\\programs\\brevik1.strings", "742=7601\r\n743=2\r\n");
  machine_.WriteFile("D:\\orlenne\\programs\\brevik1.dll", "MZ");
  machine_.WriteFile("D:\\orlenne\\programs\\kiv.ini", "[Settings]\r\nG_fDownLoadSystem=1\r\n");
  machine_.WriteFile("D:\\orlenne\\reports\\chkprt4.cst", "");
  Run({});
  EXPECT_EQ(run_.kit.systemType, kSystemQuillet);
  EXPECT_TRUE(Logged("Pre-install build numbers: Norlmain 7600, ostwick 7600, brevik1 7601 revision 2"));
  EXPECT_EQ(runLog_.report.first[0], ">>>>>> NOTE: Upgrading from before build 7906: This customer has a chkprt4.cst "
                                  "file which will need to be corrected.");
  EXPECT_EQ(runLog_.report.first[1], ">>>>>> NOTE: Upgrading from before build 7645: If this customer has PLY, their "
                                  "configuration will need to be changed.");
}

// A main program without build texts reads as build 0: the 7645 note; a plain build none.
TEST_F(StartUpTest, UnreadableBuildGivesTheOldBuildNote) {
  InstallMain('D', "");
  Run({"-halvern"});
  EXPECT_EQ(run_.kit.systemType, kSystemHalvern);
  EXPECT_TRUE(Logged("Pre-install build numbers: Norlmain , ostwick , brevik1 "));
  EXPECT_EQ(runLog_.report.first[0], ">>>>>> NOTE: Upgrading from before build 7645: If this customer has PLY, their "
                                  "configuration will need to be changed.");
}

// The flags line lists the set switches in their fixed order, the three "not(...)" forms included.
TEST_F(StartUpTest, FlagsLine) {
  EXPECT_EQ(FlagsLine(run_.options), "Flags: G_fNoLockCheck G_fRunBackup not(G_fRunAdduser) G_fRunCobwright G_fSetupDSN");
  run_.options.debug = run_.options.noFatal = run_.options.runAdduser = run_.options.noCallback = run_.options.backupCompress = true;
  run_.options.runBackup = run_.options.runCobwright = run_.options.noLockCheck = false;
  EXPECT_EQ(FlagsLine(run_.options), "Flags: G_fDebug G_fNoFatal not(G_fRunBackup) G_fBackupCompress G_fRunAdduser "
                         "not(G_fRunCobwright) G_fSetupDSN G_fNoCallback");
}

// bmethod.txt: read from an installed tree, forced by the options, written for a new root.
TEST_F(StartUpTest, BtrieveMethod) {
  run_.paths.orlenne = "D:\\orlenne";
  run_.paths.orlenneSet = true;
  run_.kind.install = itUpdate;
  machine_.WriteFile("D:\\orlenne\\programs\\bmethod.txt", "Win95\r\nREQUESTER\r\n");
  CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
  EXPECT_TRUE(run_.options.requester);
  machine_.WriteFile("D:\\orlenne\\programs\\bmethod.txt", "Win95\r\nMicrokernel\r\n");
  CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
  EXPECT_FALSE(run_.options.requester);
  run_.options.forceRequester = true;
  CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
  EXPECT_TRUE(run_.options.requester);
  EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\programs\\bmethod.txt"), "Win95\r\nMicrokernel\r\n");

  // A short file reads its missing lines as empty (the microkernel), logged; not fatal.
  run_.options.forceRequester = false;
  for (const char* text : {"Win95\r\n", ""}) {
    run_.options.requester = true;
    machine_.WriteFile("D:\\orlenne\\programs\\bmethod.txt", text);
    CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
    EXPECT_FALSE(run_.options.requester) << text;
    EXPECT_FALSE(run_.outcome.terminating);
  }
  EXPECT_TRUE(Logged("bmethod.txt has 1 of its 2 lines; line 2 read as empty"));
  EXPECT_TRUE(Logged("bmethod.txt has 0 of its 2 lines; line 2 read as empty"));
  // Only a file that cannot be read is fatal.
  machine_.AddFault("inuse", "D:\\orlenne\\programs\\bmethod.txt");
  ExpectFatal("Reset failed trying to open bmethod.txt using the path D:\\orlenne. Setup cannot continue.");
  CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
  machine_.ClearFaults();

  // A new root: the folders are made and the file written.
  run_.paths.orlenne = "C:\\New";
  run_.kind.install = itNew;
  run_.options.forceMicrokernel = true;
  CheckBtrieveMethod(run_.options, run_.paths, run_.kind.install);
  EXPECT_EQ(machine_.ReadFile("C:\\New\\programs\\bmethod.txt"), "Win95\r\nMicrokernel\r\n");
  EXPECT_EQ(script_.Problems(), "");
}

// A loosely named index file is corrected and logged; a missing one is fatal.
TEST_F(StartUpTest, IndexFileAutoFix) {
  struct Case {
    std::string given;
    std::string present;
    std::string fixed;
  } cases[] = {
      {"custom", "D:\\orlenne\\programs\\custom.ndx", "D:\\orlenne\\programs\\custom.ndx"},
      {"C:\\Idx\\custom", "C:\\Idx\\custom.ndx", "C:\\Idx\\custom.ndx"},
      {"custom", "D:\\orlenne\\programs\\custom", "D:\\orlenne\\programs\\custom"},
      {"custom.ndx", "D:\\orlenne\\programs\\custom.ndx", "D:\\orlenne\\programs\\custom.ndx"},
  };
  for (const Case& c : cases) {
    testkit::TempMachine machine;
    machine.WriteFile(c.present, "");
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    run.paths.orlenne = "D:\\orlenne";
    run.kind.install = itNew;
    run.paths.indexFile = c.given;
    IndexFileState indexFile;
    CheckIndexFile(run.paths, run.kind.install, indexFile);
    EXPECT_EQ(run.paths.indexFile, c.fixed) << c.given;
    EXPECT_TRUE(Logged("Autofixed orlfiles to \"" + c.fixed + "\"")) << c.given;
  }
  run_.paths.orlenne = "D:\\orlenne";
  run_.paths.indexFile = "C:\\nowhere\\x.ndx";
  ExpectFatal("Specified orlfiles file \"C:\\nowhere\\x.ndx\" not found.");
  CheckIndexFile(run_.paths, run_.kind.install, indexFile_);
  EXPECT_EQ(script_.Problems(), "");
}

// The index file's paths are logged; the attachments and data folders follow their rules.
TEST_F(StartUpTest, IndexFilePaths) {
  platform::winenv::Library lib;
  ASSERT_EQ(lib.Load("Kettrel.dll"), 0u);
  const std::string index = "D:\\orlenne\\programs\\orlfiles.ndx";
  machine_.WriteFile(index + ".keep", "");
  machine_.WriteFile("E:\\Data\\sqltable\\keep", "");
  machine_.WriteFile("E:\\Attach\\keep", "");
  ASSERT_EQ(lib.Entry<decltype(::btrCreateFile)>("btrCreateFile")(index.c_str(), kIndexRecordLength, "4+8"), 0);
  const int32_t h = lib.Entry<decltype(::KettrelOapi)>("KettrelOapi")();
  ASSERT_EQ(lib.Entry<decltype(::btrOpen)>("btrOpen")(h, "", index.c_str(), 1, 1, 0), 0);
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"RiskDB", "E:\\Data\\SQLTable\\"},
                                   {"attchdir", "E:\\Attach"}, {"sqlname", "AGENCY"}}) {
    char record[kIndexRecordLength];
    std::memset(record, ' ', sizeof record);
    std::memcpy(record + 4, key.data(), key.size());
    std::memcpy(record + 12, value.data(), value.size());
    int32_t length = kIndexRecordLength;
    ASSERT_EQ(lib.Entry<decltype(::btrInsert)>("btrInsert")(h, record, &length, 0), 0);
  }
  lib.Entry<decltype(::btrClose)>("btrClose")(h);
  lib.Entry<decltype(::btrDestroy)>("btrDestroy")(h);

  run_.paths.orlenne = "D:\\orlenne";
  run_.kind.install = itUpdate;
  CheckIndexFile(run_.paths, run_.kind.install, indexFile_);
  EXPECT_TRUE(Logged("Orlfiles: AttchDir=\"e:\\attach\""));
  EXPECT_TRUE(Logged("Orlfiles: RiskDB=\"e:\\data\\sqltable\\\""));
  EXPECT_TRUE(Logged("Orlfiles: SQLName=\"agency\""));
  EXPECT_TRUE(Logged("Pervasive Linux Server version 1.0"));
  EXPECT_EQ(run_.paths.attach, "e:\\attach");
  EXPECT_EQ(run_.paths.data, "e:\\data");

  // The data folder that is the root's own "\data" leaves strDataPath empty.
  run_.paths.orlenne = "E:";
  run_.paths.indexFile = index;
  CheckIndexFile(run_.paths, run_.kind.install, indexFile_);
  EXPECT_EQ(run_.paths.data, "");
}

// A move needs an installation; new installs and beta versions need -internet the right way.
TEST_F(StartUpTest, MoveAndInternetFatals) {
  ExpectFatal("Setup has been told to move Halvern from one location to another, but cannot find an Halvern "
              "installation on this system.");
  Run({"-movekiv", "-nofatal"});
  EXPECT_EQ(run_.paths.move, "");
  ExpectFatal("Beta/daily/patch installs are only possible over the internet.");
  {
    RunInForce<RunSources> second;
    second.run.options.paramStr = {"E:\\Kit\\setup.exe", "-beta", "-nofatal"};
    SetupInit(indexFile_, second.held);
  }
  // Under -nofatal the run goes on to the download of the script, which fails (nothing listens
  // at the base path) with its own fatal error and loads nothing.
  machine_.SetSetting("Download", "Release", "http://127.0.0.1:9/kit/");
  ExpectFatal("Can't do new installs with the -internet flag.");
  ExpectFatal("Unable to download setup.lst: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  {
    RunInForce<RunSources> third;
    third.run.options.paramStr = {"E:\\Kit\\setup.exe", "-internet2", "-nofatal"};
    SetupInit(indexFile_, third.held);
    EXPECT_EQ(third.run.outcome.fatalCount, 2);
  }
  EXPECT_EQ(script_.Problems(), "");
}

// An installed tree moves: the root becomes the move's source. A marker of a move that was
// copying does not change that, nor one naming the tree itself.
TEST_F(StartUpTest, MoveOfAnInstalledTree) {
  InstallMain('D');
  const RunPaths paths = run_.paths;
  const RunKind kind = run_.kind;
  for (const char* marker : {"", "C:\\orlenne\r\n", "d:\\orlenne\\\r\nerasing\r\n"}) {
    SCOPED_TRACE(marker);
    if (*marker != '\0') machine_.WriteFile("D:\\orlenne\\move.unfinished", marker);
    run_.paths = paths;
    run_.kind = kind;
    Run({"-movekiv"});
    EXPECT_EQ(run_.paths.move, "d:\\orlenne");
    EXPECT_EQ(run_.paths.orlenne, "");
    EXPECT_FALSE(run_.paths.orlenneSet);
    EXPECT_FALSE(run_.outcome.terminating);
  }
}

// The installation found is the new tree of a move whose erase had begun (its marker says so)
// and took the old main program: a -movekiv run finishes that move into the tree found.
TEST_F(StartUpTest, MoveWhoseEraseBeganIsFinished) {
  InstallMain('D');
  machine_.WriteFile("D:\\orlenne\\move.unfinished", "c:\\orlenne\r\nerasing\r\n");
  Run({"-movekiv"});
  EXPECT_EQ(run_.paths.move, "c:\\orlenne");
  EXPECT_EQ(run_.paths.orlenne, "d:\\orlenne");
  EXPECT_TRUE(run_.paths.orlenneSet);
  EXPECT_FALSE(run_.outcome.terminating);
  EXPECT_TRUE(Logged("Finishing the move from c:\\orlenne to d:\\orlenne that an earlier run began"));
}

// The script's install type against the one found.
TEST_F(StartUpTest, ScriptInstallTypeFatals) {
  struct Case {
    int script;
    TInstallType found;
    const char* fatal;
  } cases[] = {
      {2, itNew, "This disc was designed to upgrade an Orlenne system to Halvern. However, the installer cannot find "
                 "an existing Orlenne system on this computer network."},
      {1, itNew, "This disc was designed to update an existing Halvern installation. However, the installer cannot "
                 "find such a system on this computer network."},
      {1, itUpgrade, "This disc was designed to update an existing Halvern installation. However, the installer "
                     "cannot find such a system on this computer network."},
      {2, itUpdate, nullptr},
      {1, itUpdate, nullptr},
      {0, itNew, nullptr},
  };
  run_.options.noFatal = true;
  for (const Case& c : cases) {
    run_.kit.scriptInstallType = c.script;
    run_.kind.install = c.found;
    if (c.fatal) ExpectFatal(c.fatal);
    CheckScriptInstallType(run_.kit, run_.kind.install);
  }
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
