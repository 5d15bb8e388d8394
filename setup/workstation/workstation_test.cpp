#include "setup/workstation/workstation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/shell_link.h"
#include "platform/ui/automatic_driver.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/registry.h"
#include "setup/core/brand.h"
#include "setup/core/run_log.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/windows.h"
#include "setup/workstation/report_engine.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

constexpr const char* kEnvironmentKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

class WorkstationTest : public SetupWindowsTest {
protected:
  WorkstationTest() {
    run_.paths.orlenne = "C:\\orlenne\\";
    run_.paths.windows = "C:\\WINDOWS\\";
    run_.paths.system = "C:\\WINDOWS\\system32\\";
    EXPECT_EQ(winenv::ForceFolders("C:\\orlenne\\programs"), 0u);
    EXPECT_EQ(winenv::ForceFolders("C:\\WINDOWS\\system32"), 0u);
  }
  common::TShellLink Link(const std::string& path) {
    common::TShellLink link;
    EXPECT_TRUE(common::ReadShellLink(machine_.ReadFile(path), link)) << path;
    return link;
  }
  std::string Menu(int csidl) { return winenv::SpecialFolderPath(csidl); }
  void SetMachinePath(const winenv::RegValue& value) {
    winenv::RegKey key;
    ASSERT_EQ(key.Create(winenv::RegRoot::kLocalMachine, kEnvironmentKey), 0u);
    ASSERT_EQ(key.SetValue("Path", value), 0u);
  }
  winenv::RegValue MachinePath() {
    winenv::RegKey key;
    winenv::RegValue value;
    EXPECT_EQ(key.Open(winenv::RegRoot::kLocalMachine, kEnvironmentKey), 0u);
    EXPECT_EQ(key.QueryValue("Path", value), 0u);
    return value;
  }
};

// The batch files: nine CR LF lines, read-only afterwards; an existing read-only one is
// replaced, a missing one is made with one attributes line logged. bmethod.txt is written
// only when missing.
TEST_F(WorkstationTest, BatchFilesAndAccessMethod) {
  machine_.WriteFile("C:\\orlenne\\programs\\orldos.bat", "old");
  ASSERT_EQ(winenv::SetAttributes("C:\\orlenne\\programs\\orldos.bat", winenv::kFileAttributeReadOnly), 0u);
  WriteBatchFiles(run_.paths);
  const std::string head =
      "@echo off\r\nrem Written by adduser from computer TESTPC:tester\r\nrem 12/14/2026 10:00:00 AM\r\n"
      "cd ..\\btrieve\r\nbtrieve\r\ncd ..\\programs\r\nif exist hv_set.bat call hv_set\r\ncls\r\n";
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\orlfrw.bat"), head + "orlform %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\orldos.bat"), head + "%1 %2 %3 %4\r\n");
  for (const char* name : {"orlfrw.bat", "orldos.bat"}) {
    EXPECT_NE(winenv::GetFileAttributesOf(std::string("C:\\orlenne\\programs\\") + name) & winenv::kFileAttributeReadOnly,
              0u);
  }
  EXPECT_TRUE(Logged("Unable to get file attributes for C:\\orlenne\\programs\\orlfrw.bat; IOResult=2"));
  EXPECT_FALSE(Logged("Unable to get file attributes for C:\\orlenne\\programs\\orldos.bat; IOResult=2"));

  WriteDefaultBMethod(run_.paths);
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\bmethod.txt"), "Win95\r\nMicrokernel\r\n");
  machine_.WriteFile("C:\\orlenne\\programs\\bmethod.txt", "Requester");
  WriteDefaultBMethod(run_.paths);
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\bmethod.txt"), "Requester");
}

// The Btrieve client settings: two DWORDs under the key with two blanks before "6.15", and
// bti.ini's three values. A denied key ends the set-up with an error.
TEST_F(WorkstationTest, BtrieveSettings) {
  SetBtrieveRegistry();
  SetBtiIni(run_.paths);
  winenv::RegKey key;
  ASSERT_EQ(key.Open(winenv::RegRoot::kLocalMachine, kBtrieveSettingsKey), 0u);
  winenv::RegValue requester, local;
  ASSERT_EQ(key.QueryValue("Requester", requester), 0u);
  ASSERT_EQ(key.QueryValue("Local", local), 0u);
  EXPECT_EQ(requester, winenv::RegValue::DWord(0));
  EXPECT_EQ(local, winenv::RegValue::DWord(1));
  EXPECT_EQ(machine_.ReadFile("C:\\WINDOWS\\bti.ini"), "[Btrieve]\r\nThunk=Yes\r\nRequester=No\r\nLocal=No\r\n");

  machine_.AddFault("regdeny", "HKLM\\SOFTWARE\\Btrieve Technologies");
  EXPECT_THROW(SetBtrieveRegistry(), EWorkstationStep);
}

// The start menu on the NT family: the old brand's group goes with its subfolder, the current
// group stays, the main link is kept, the help link always made anew; the desktop gets both
// and loses the other brand's link.
TEST_F(WorkstationTest, StartMenuOnTheNtFamily) {
  const std::string group = Menu(winenv::kCsidlCommonPrograms) + "\\The Halvern";
  machine_.WriteFile(Menu(winenv::kCsidlCommonPrograms) + "\\The Quillet\\Tools\\x.lnk", "old");
  machine_.WriteFile(Menu(winenv::kCsidlPrograms) + "\\Quillet\\y.lnk", "old");
  machine_.WriteFile(group + "\\Halvern.lnk", "kept");
  machine_.WriteFile(group + "\\Halvern Help.lnk", "replaced");
  machine_.WriteFile(group + "\\File Utility.lnk", "retired");
  machine_.WriteFile(Menu(winenv::kCsidlDesktopDirectory) + "\\Quillet.lnk", "old");
  run_.paths.kivIniFile = "C:\\cfg\\kiv.ini";
  SetupStartMenu(run_.paths, run_.kind.machine);

  EXPECT_FALSE(winenv::DirectoryExists(Menu(winenv::kCsidlCommonPrograms) + "\\The Quillet"));
  EXPECT_FALSE(winenv::DirectoryExists(Menu(winenv::kCsidlPrograms) + "\\Quillet"));
  EXPECT_EQ(machine_.ReadFile(group + "\\Halvern.lnk"), "kept");
  EXPECT_FALSE(winenv::FileExists(group + "\\File Utility.lnk"));
  const common::TShellLink help = Link(group + "\\Halvern Help.lnk");
  EXPECT_EQ(help.Target, "http://help.example.com/wiki/Main_Page");
  EXPECT_EQ(help.IconLocation, "C:\\orlenne\\programs\\norlmain.exe");
  EXPECT_EQ(help.IconIndex, 9);
  const std::string desktop = Menu(winenv::kCsidlCommonDesktopDirectory);
  const common::TShellLink main = Link(desktop + "\\Halvern.lnk");
  EXPECT_EQ(main.Target, "C:\\orlenne\\programs\\norlmain.exe");
  EXPECT_EQ(main.Arguments, "/IC:\\cfg\\kiv.ini");
  EXPECT_TRUE(winenv::FileExists(desktop + "\\Halvern Help.lnk"));
  EXPECT_FALSE(winenv::FileExists(Menu(winenv::kCsidlDesktopDirectory) + "\\Quillet.lnk"));
}

// On the Windows 95 family the user's menu and desktop are used; -kivini= of blanks gives no
// arguments; the help host is kiv.ini's setting.
TEST_F(WorkstationTest, StartMenuOnTheWindows95Family) {
  run_.kind.machine = OSKind::win95;
  run_.paths.kivIniFile = "   ";
  machine_.WriteFile("C:\\orlenne\\programs\\kiv.ini", "[Settings]\r\nHelpHost=help.agency.test\r\n");
  SetupStartMenu(run_.paths, run_.kind.machine);
  const std::string group = Menu(winenv::kCsidlPrograms) + "\\The Halvern";
  EXPECT_EQ(Link(group + "\\Halvern.lnk").Arguments, "");
  EXPECT_EQ(Link(group + "\\Halvern Help.lnk").Target, "http://help.agency.test/wiki/Main_Page");
  EXPECT_TRUE(winenv::FileExists(Menu(winenv::kCsidlDesktopDirectory) + "\\Halvern.lnk"));
  EXPECT_FALSE(winenv::DirectoryExists(Menu(winenv::kCsidlCommonPrograms) + "\\The Halvern"));

  // A desktop link that cannot be written is logged; the menu's links are made anyway.
  const std::string desktop = Menu(winenv::kCsidlDesktopDirectory);
  (void)winenv::DeleteFileAt(desktop + "\\Halvern.lnk");
  machine_.AddFault("denycreate", desktop);
  SetupStartMenu(run_.paths, run_.kind.machine);
  const std::vector<std::string> texts = MemoTexts();
  const std::string failed = "Unable to create shortcut " + desktop + "\\Halvern.lnk: ";
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [&](const std::string& line) { return line.rfind(failed, 0) == 0; }));
  EXPECT_TRUE(winenv::FileExists(group + "\\Halvern Help.lnk"));
}

// The report engine: old libraries go only when the crystal folder exists (s2dtconv.dll too);
// the runtime folder is put in front of the machine's Path, keeping its type, unless the
// machine's Path holds it already (case counts); an unreadable Path is left alone.
TEST_F(WorkstationTest, ReportEngine) {
  machine_.WriteFile("C:\\WINDOWS\\system32\\s2dtconv.dll", "x");
  machine_.WriteFile("C:\\WINDOWS\\crpe32.dll", "x");
  RemoveOldReportLibraries(run_.paths);
  EXPECT_TRUE(winenv::FileExists("C:\\WINDOWS\\system32\\s2dtconv.dll"));
  machine_.WriteFile("C:\\WINDOWS\\crystal\\u2fcr.dll", "x");
  RemoveOldReportLibraries(run_.paths);
  for (const char* path : {"C:\\WINDOWS\\system32\\s2dtconv.dll", "C:\\WINDOWS\\crpe32.dll", "C:\\WINDOWS\\crystal\\u2fcr.dll"}) {
    EXPECT_FALSE(winenv::FileExists(path)) << path;
  }

  machine_.SetSetting("Environment", "PROGRAMFILES", "C:\\Program Files");
  machine_.SetSetting("Environment", "PROGRAMFILES(x86)", "C:\\Program Files (x86)");
  const std::string folder = "C:\\Program Files (x86)\\Business Objects\\Common\\3.5\\bin";
  EXPECT_EQ(ReportEngineFolder(), folder);
  // The machine's stored Path decides, not the process's: here the process's holds the folder
  // and the machine's does not; a later run's process that never saw the change (its Path set
  // back) finds it in the machine's and adds it no second time. Another letter case counts as
  // another folder.
  machine_.SetSetting("Environment", "Path", "C:\\WINDOWS;" + folder);
  SetMachinePath(winenv::RegValue::ExpandString("%SystemRoot%\\system32"));
  EXPECT_TRUE(AddReportEngineToPath());
  EXPECT_EQ(MachinePath(), winenv::RegValue::ExpandString(folder + ";%SystemRoot%\\system32"));
  EXPECT_EQ(winenv::GetEnvVar("Path"), folder + ";%SystemRoot%\\system32");
  winenv::SetProcessEnvVar("Path", "C:\\WINDOWS");
  EXPECT_TRUE(AddReportEngineToPath());
  EXPECT_EQ(MachinePath(), winenv::RegValue::ExpandString(folder + ";%SystemRoot%\\system32"));
  SetMachinePath(winenv::RegValue::String("C:\\PROGRAM FILES (X86)\\BUSINESS OBJECTS\\COMMON\\3.5\\BIN"));
  EXPECT_TRUE(AddReportEngineToPath());
  EXPECT_EQ(MachinePath(), winenv::RegValue::String(folder + ";C:\\PROGRAM FILES (X86)\\BUSINESS OBJECTS\\COMMON\\3.5\\BIN"));

  SetMachinePath(winenv::RegValue::DWord(7));
  EXPECT_FALSE(AddReportEngineToPath());
  EXPECT_EQ(MachinePath(), winenv::RegValue::DWord(7));
  EXPECT_TRUE(Logged("Unable to read the machine's Path; it is left as it is"));

  // A machine with no stored Path: the folder becomes its Path.
  winenv::RegKey environment;
  ASSERT_EQ(environment.Open(winenv::RegRoot::kLocalMachine, kEnvironmentKey), 0u);
  ASSERT_EQ(environment.DeleteValue("Path"), 0u);
  AddReportEngineToPath();
  EXPECT_EQ(MachinePath(), winenv::RegValue::String(folder));

  machine_.AddFault("regdeny", "HKCU\\Environment");
  EXPECT_FALSE(SetEnvironmentValue("X", "1", true));
  EXPECT_TRUE(Logged("Opening registry HKCU [X] failed"));
}

// The whole set-up with a recording msiexec: steps in order, paths put back, the installer
// run with its package quoted in the product's dist folder.
TEST_F(WorkstationTest, AddUserInSetupRunsEveryStep) {
  run_.paths.orlenne = "C:\\orlenne";
  run_.paths.windows = "C:\\WINDOWS";
  run_.options.setupDSN = false;
  machine_.WriteFile("C:\\WINDOWS\\system32\\msiexec.exe",
                     "#!/bin/sh\nprintf '%s|' \"$@\" > msiexec.args\necho >> msiexec.args\npwd >> msiexec.args\n");
  EXPECT_EQ(winenv::ForceFolders("C:\\orlenne\\dist"), 0u);
  script_.ExpectBoxContaining("Error: Cannot find", platform::ui::mrOk);
  for (int i = 0; i < 3; ++i) script_.ExpectBoxContaining("Unable to register file", platform::ui::mrOk);
  AddUserInSetup(run_.options, run_.paths, run_.kind, run_.outcome, run_.pconfig, RunWindows());

  EXPECT_EQ(run_.paths.orlenne, "C:\\orlenne");
  EXPECT_EQ(run_.paths.windows, "C:\\WINDOWS");
  const std::vector<std::string> texts = MemoTexts();
  const std::vector<std::string> order = {"Running adduser-in-setup", "This is a Windows NT station",
                                          "Setting BMethod to Microkernel from adduser-in-setup",
                                          "modifying start menu from adduser-in-setup",
                                          "Setting registry from adduser-in-setup",
                                          "Setting thunk status from adduser-in-setup",
                                          "Copying netware dlls from adduser-in-setup",
                                          "Copying btrieve dlls from adduser-in-setup",
                                          "Copying Smithware dlls from adduser-in-setup",
                                          "Copying LEAD Tools dlls from adduser-in-setup",
                                          "Copying 3D dlls from adduser-in-setup",
                                          "Creating CR initialization from adduser-in-setup",
                                          "Copying Crystal Reports dlls from adduser-in-setup",
                                          "Copying fonts from adduser-in-setup", "Finishing adduser-in-setup"};
  size_t at = 0;
  for (const std::string& line : texts) {
    if (at < order.size() && line == order[at]) ++at;
  }
  EXPECT_EQ(at, order.size()) << "missing or out of order: " << (at < order.size() ? order[at] : "");
  const std::string args = machine_.ReadFile("C:\\orlenne\\dist\\msiexec.args");
  EXPECT_EQ(args.substr(0, args.find('\n')), "/package|C:\\orlenne\\Dist\\CrystalInstall.msi|/passive|");
  EXPECT_NE(args.find("/orlenne/dist"), std::string::npos);
  EXPECT_EQ(winenv::IniFile("C:\\WINDOWS\\crw.ini").ReadString("Crystal Reports", "MaxRecordMemory", ""), "2048");
  // The libraries it could not find and the three it could not register are errors of the run.
  EXPECT_GE(run_.outcome.errorCount, 4);
}

// A step of the set-up that fails is an error of the run, named in the log; the set-up goes on
// to its end. One fault at a time, against a set-up that met none of them: exactly one more
// error, and the step's naming line. A missing msiexec is never logged as executed.
TEST_F(WorkstationTest, FailedStepsAreCounted) {
  run_.paths.orlenne = "C:\\orlenne";
  run_.paths.windows = "C:\\WINDOWS";
  run_.options.setupDSN = false;
  const std::string msiexec = "C:\\WINDOWS\\system32\\msiexec.exe";
  const std::string commonPrograms = Menu(winenv::kCsidlCommonPrograms);
  const std::string commonDesktop = Menu(winenv::kCsidlCommonDesktopDirectory);
  // SetUp: the machine as a first set-up finds it, but for the Windows files kept.
  const auto setUp = [&] {
    machine_.ClearFaults();
    machine_.WriteFile(msiexec, "#!/bin/sh\nexit 0\n");
    (void)winenv::RemoveTree(commonPrograms + "\\The Halvern");
    for (const char* link : {"\\Halvern.lnk", "\\Halvern Help.lnk"}) (void)winenv::DeleteFileAt(commonDesktop + link);
    SetMachinePath(winenv::RegValue::String("C:\\WINDOWS"));
    machine_.WriteFile("C:\\WINDOWS\\bti.ini", "");
    machine_.WriteFile("C:\\WINDOWS\\crw.ini", "");
    TheRunLog().log.memo.clear();
    run_.outcome.errorCount = 0;
  };
  // The system libraries' boxes (the machine has none of them) are answered as unattended.
  platform::ui::AutomaticDriver automatic([](const std::string&) {});
  platform::ui::ScopedUiDriver useAutomatic{automatic};
  const auto addUser = [&] {
    AddUserInSetup(run_.options, run_.paths, run_.kind, run_.outcome, run_.pconfig, RunWindows());
    EXPECT_TRUE(Logged("Finishing adduser-in-setup"));
  };
  EXPECT_EQ(winenv::ForceFolders("C:\\orlenne\\dist"), 0u);
  setUp();
  addUser();
  const int baseline = run_.outcome.errorCount;
  EXPECT_TRUE(winenv::FileExists(commonPrograms + "\\The Halvern\\Halvern.lnk"));

  struct Case {
    std::string name;
    std::function<void()> fault;
    std::string named;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"bti.ini", [&] { machine_.AddFault("denywrite", "C:\\WINDOWS\\bti.ini"); }, "write bti.ini",
       "Error reported on WritePrivateProfileString for thunk=yes"},
      {"crw.ini", [&] { machine_.AddFault("denywrite", "C:\\WINDOWS\\crw.ini"); }, "write crw.ini",
       "Error reported on WritePrivateProfileString for Crystal Reports setup"},
      {"menu", [&] { machine_.AddFault("denycreate", commonPrograms); },
       "make the Start menu group and desktop shortcuts", "Unable to create directory \"" + commonPrograms + "\\The Halvern\""},
      {"desktop", [&] { machine_.AddFault("denycreate", commonDesktop); },
       "make the Start menu group and desktop shortcuts", ""},
      {"environment", [&] { machine_.AddFault("regdeny", std::string("HKLM\\") + kEnvironmentKey); },
       "set up the report engine", ""},
      {"msiexec", [&] { ASSERT_EQ(winenv::DeleteFileAt(msiexec), 0u); }, "set up the report engine",
       "Exit WinExecAndWait32()"},
  };
  for (const Case& c : cases) {
    setUp();
    c.fault();
    addUser();
    EXPECT_EQ(run_.outcome.errorCount, baseline + 1) << c.name;
    EXPECT_TRUE(Logged("Error: the workstation set-up could not " + c.named)) << c.name;
    if (!c.logged.empty()) {
      EXPECT_TRUE(Logged(c.logged)) << c.name;
    }
    const std::vector<std::string> texts = MemoTexts();
    const bool executed = std::any_of(texts.begin(), texts.end(), [](const std::string& line) {
      return line.rfind("Executed command [msiexec", 0) == 0;
    });
    EXPECT_EQ(executed, c.name != "msiexec") << c.name;
  }
}

}  // namespace
}  // namespace setup
