#include "setup/database/pervasive_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "setup/core/setup_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

class PervasiveSetupTest : public SetupTest {
protected:
  PervasiveSetupTest() {
    run_.paths.orlenne = "C:\\Orl\\";
    EXPECT_EQ(winenv::ForceFolders("C:\\Orl\\programs"), 0u);
  }
  std::string Pconfig() { return machine_.ReadFile("C:\\Orl\\programs\\pconfig.ini"); }
  std::string Value(const char* key) {
    return winenv::IniFile("C:\\Orl\\programs\\pconfig.ini").ReadString("Settings", key, "<none>");
  }
  // A cobwright.exe stub: records its arguments, answers checkExit to /checkcreatetable.
  void MakeCobwright(int checkExit) {
    machine_.WriteFile("C:\\Orl\\programs\\cobwright.exe",
                       "#!/bin/sh\nprintf '%s|' \"$@\" >> cobwright.args\necho >> cobwright.args\n"
                       "[ \"$1\" = /checkcreatetable ] && exit " + std::to_string(checkExit) + "\nexit 0\n");
  }
  std::string CobwrightArgs() { return machine_.ReadFile("C:\\Orl\\programs\\cobwright.args"); }
};

// No pconfig.ini: the first values, no DSN keys, RunCobwright=1.
TEST_F(PervasiveSetupTest, FirstSetUp) {
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(Value("DBPath"), "\\orlenne\\data\\sqltable");
  EXPECT_EQ(Value("DBHostName"), winenv::ComputerName());
  EXPECT_EQ(Value("DBEngine"), "Workgroup");
  EXPECT_EQ(Value("RunCobwright"), "1");
  EXPECT_EQ(Value("DBHostDSN"), "<none>");
  EXPECT_EQ(Value("DBLocalDSN"), "<none>");
  EXPECT_TRUE(Logged("PConfig.ini not found"));
}

// A pconfig.ini that cannot be written is one error of the run for each write (the run goes
// on without it, but does not end as a success).
TEST_F(PervasiveSetupTest, UnwritableFileCountsAnError) {
  machine_.AddFault("writefail", "C:\\Orl\\programs\\pconfig.ini", "0");
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\pconfig.ini"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(run_.outcome.errorCount, 2);
  machine_.ClearFaults();
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(run_.outcome.errorCount, 2);
  EXPECT_EQ(Value("RunCobwright"), "1");
}

// A new installation's first pass, before the copy made the programs folder, writes nothing and
// logs no failure: the pass after the copy writes the file.
TEST_F(PervasiveSetupTest, FirstPassBeforeTheCopyIsNoFailure) {
  run_.paths.orlenne = "C:\\New";
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(run_.outcome.errorCount, 0);
  for (const std::string& line : MemoTexts()) EXPECT_EQ(line.find("Unable to"), std::string::npos) << line;
  EXPECT_TRUE(Logged("pconfig.ini is written after the copy: C:\\New\\programs does not exist yet"));
  EXPECT_EQ(winenv::ForceFolders("C:\\New\\programs"), 0u);
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(winenv::IniFile("C:\\New\\programs\\pconfig.ini").ReadString("Settings", "RunCobwright", ""), "1");
  EXPECT_EQ(run_.outcome.errorCount, 0);
}

// Stored values are taken as they are: engine names in any case, a DSN of another name written
// back, an existing RIZUZAVA key left alone, an empty value written back empty.
TEST_F(PervasiveSetupTest, ExistingFile) {
  struct Case {
    const char* engine;
    const char* written;
  };
  for (const Case& c : {Case{"NTSERVER", "NTServer"}, Case{"SQL", "Invalid"}, Case{"", "Invalid"},
                        Case{"netwareserver", "NetWareServer"}}) {
    run_.pconfig = {};  // the next run
    machine_.WriteFile("C:\\Orl\\programs\\pconfig.ini",
                       std::string("[Settings]\r\nDBPath=\\agency\\sql\r\nDBHostName=\r\nDBHostIP=10.0.0.9\r\nDBEngine=") +
                           c.engine + "\r\nDBHostDSN=agyforms\r\nDBLocalDSN=RIZUZAVA\r\nRunCobwright=0\r\n");
    SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
    EXPECT_EQ(Value("DBEngine"), c.written) << c.engine;
    EXPECT_EQ(Value("DBPath"), "\\agency\\sql");
    EXPECT_EQ(Value("DBHostIP"), "10.0.0.9");
    EXPECT_EQ(Value("DBHostDSN"), "agyforms");
    EXPECT_EQ(Value("DBLocalDSN"), "RIZUZAVA");
    EXPECT_EQ(Value("RunCobwright"), "1");
    EXPECT_EQ(Value("DBHostName"), "") << "an empty value is written back empty";
  }
  EXPECT_EQ(NameToDatabaseEngine("WorkGroup"), TDatabaseEngine::deWorkgroup);
}

// A pconfig.ini without every key a first set-up writes (what a run stopped in the middle of an
// earlier key-by-key write left) is no configuration: it is set up as a first one, a data-source
// name it held stays, and the log says which keys it lacked.
TEST_F(PervasiveSetupTest, FileLackingAKeyIsSetUpAgain) {
  machine_.WriteFile("C:\\Orl\\programs\\pconfig.ini",
                     "[Settings]\r\nDBPath=\\orlenne\\data\\sqltable\r\nDBEngine=Invalid\r\nDBHostDSN=agyforms\r\n");
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_TRUE(Logged("PConfig.ini lacks DBHostName, DBHostIP, RunCobwright; the values of a first set-up are used"));
  EXPECT_EQ(Value("DBHostName"), winenv::ComputerName());
  EXPECT_NE(Value("DBHostIP"), "");
  EXPECT_EQ(Value("DBEngine"), "Workgroup");
  EXPECT_EQ(Value("DBHostDSN"), "agyforms");
  EXPECT_EQ(Value("RunCobwright"), "1");
  EXPECT_EQ(run_.outcome.errorCount, 0);
}

// The file is written in one replace: a write that fails part-way (a full disk after 40 bytes)
// leaves no file, or the earlier file as it was, and counts one error; the next run writes it
// whole.
TEST_F(PervasiveSetupTest, WriteFailsWhole) {
  machine_.AddFault("writefail", "C:\\Orl\\programs\\pconfig.ini", "40");
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\pconfig.ini"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_TRUE(Logged("Unable to set C:\\Orl\\programs\\pconfig.ini: DBHostName=" + winenv::ComputerName() +
                     ", GetLastError()=112"));
  const std::string earlier = "[Settings]\r\nDBPath=x\r\nDBHostName=H\r\nDBHostIP=1.2.3.4\r\nDBEngine=NTServer\r\n"
                              "RunCobwright=0\r\n";
  machine_.ClearFaults();
  machine_.WriteFile("C:\\Orl\\programs\\pconfig.ini", earlier);
  machine_.AddFault("writefail", "C:\\Orl\\programs\\pconfig.ini", "40");
  run_.pconfig = {};  // the next run
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(Pconfig(), earlier);
  EXPECT_EQ(run_.outcome.errorCount, 2);
  machine_.ClearFaults();
  run_.pconfig = {};  // the next run
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  EXPECT_EQ(Pconfig(), "[Settings]\r\nDBPath=x\r\nDBHostName=H\r\nDBHostIP=1.2.3.4\r\nDBEngine=NTServer\r\nRunCobwright=1\r\n");
}

// Locator files: a relative pointer to data\ per folder level, the engine computer's name in
// the data folder itself; read-only afterwards, also over an earlier read-only one.
TEST_F(PervasiveSetupTest, WritePVSWLoc) {
  machine_.WriteFile("C:\\Orl\\programs\\pconfig.ini", "[Settings]\r\nDBHostName=ENGINEPC\r\n");
  ASSERT_EQ(winenv::ForceFolders("C:\\Orl\\data\\sqltable"), 0u);
  WritePVSWLoc(run_.paths, run_.pconfig, "\\data\\sqltable");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\data\\sqltable\\~PVSW~.LOC"), "=>..\\..\\data\\\r\n");
  WritePVSWLoc(run_.paths, run_.pconfig, "programs\\");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\~PVSW~.LOC"), "=>..\\data\\\r\n");
  WritePVSWLoc(run_.paths, run_.pconfig, "DATA");
  WritePVSWLoc(run_.paths, run_.pconfig, "DATA");
  const std::string loc = "C:\\Orl\\data\\~PVSW~.LOC";
  EXPECT_EQ(machine_.ReadFile(loc), "ENGINEPC\r\n");
  EXPECT_NE(winenv::GetFileAttributesOf(loc) & winenv::kFileAttributeReadOnly, 0u);
  WritePVSWLoc(run_.paths, run_.pconfig, "");
  EXPECT_TRUE(Logged("WritePVSWLoc(Directory=\"\")"));
}

// Drives of the wrong kind are skipped.
TEST_F(PervasiveSetupTest, FindFolderOnDrives) {
  machine_.SetDrive('D', "d2, cdrom");
  machine_.SetDrive('E', "e2, removable");
  machine_.SetDrive('G', "g2");
  for (const char* path : {"D:\\PVSW\\x", "E:\\PVSW\\x", "G:\\PVSW\\x"}) machine_.WriteFile(path, "");
  EXPECT_EQ(FindPVSWFolder(), "G:\\PVSW");
  EXPECT_EQ(FindFolderOnDrives("nowhere\\"), "");
  machine_.WriteFile("C:\\PVSW\\x", "");
  EXPECT_EQ(FindFolderOnDrives("PVSW\\"), "C:\\PVSW");
}

// The check's exit code 1 starts the repair; other codes do not. The user set-up runs with the
// same quoted arguments and resets the flag.
TEST_F(PervasiveSetupTest, RunCobwrightArguments) {
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  run_.paths.indexFile = "C:\\Orl\\programs\\orl files.ndx";
  run_.options.noCleanTempDirs = true;
  MakeCobwright(1);
  int asked = 0;
  RunCobwright(run_.options, run_.paths, run_.pconfig, [&] { ++asked; });
  EXPECT_EQ(CobwrightArgs(),
            "/checkcreatetable|/nocleantempdirs|/cC:\\Orl\\programs\\orl files.ndx|\n"
            "/adduser|/nocleantempdirs|/cC:\\Orl\\programs\\orl files.ndx|\n");
  EXPECT_TRUE(Logged("Create Table problem detected in DDF files, attempting to correct"));
  EXPECT_TRUE(Logged("Fix DDF failed: DDF Path, \"C:\\Orl\\data\\sqltable\", does not exist"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Value("RunCobwright"), "0");
}

TEST_F(PervasiveSetupTest, RunCobwrightOtherExitAndNoFixDDF) {
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  MakeCobwright(2);
  // The main agency is asked for between the check and the user set-up.
  std::string ranBeforeAsking;
  RunCobwright(run_.options, run_.paths, run_.pconfig, [&] { ranBeforeAsking = CobwrightArgs(); });
  EXPECT_TRUE(Logged("DDF fixer does not need to be run"));
  EXPECT_EQ(ranBeforeAsking, "/checkcreatetable|\n");
  EXPECT_FALSE(Logged("Create Table problem detected in DDF files, attempting to correct"));
  EXPECT_EQ(CobwrightArgs(), "/checkcreatetable|\n/adduser|\n");

  run_.pconfig = {};  // the next run
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  (void)winenv::DeleteFileAt("C:\\Orl\\programs\\cobwright.args");
  run_.options.noFixDDF = true;
  RunCobwright(run_.options, run_.paths, run_.pconfig, {});
  EXPECT_EQ(CobwrightArgs(), "/adduser|\n");
}

// A user set-up that does not start leaves RunCobwright=1; with the flag off nothing runs.
TEST_F(PervasiveSetupTest, RunCobwrightNotStarted) {
  SetupPConfig(run_.paths, run_.pconfig, run_.outcome);
  RunCobwright(run_.options, run_.paths, run_.pconfig, {});
  EXPECT_EQ(Value("RunCobwright"), "1");
  EXPECT_TRUE(Logged("RunCobwright: the user set-up did not run; RunCobwright stays 1"));
  run_.pconfig.RunCobwright = false;
  MakeCobwright(0);
  RunCobwright(run_.options, run_.paths, run_.pconfig, {});
  EXPECT_EQ(CobwrightArgs(), "");
}

}  // namespace
}  // namespace setup
