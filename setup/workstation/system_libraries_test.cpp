#include "setup/workstation/system_libraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/winenv/com_objects.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/restart.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace ui = platform::ui;
namespace winenv = platform::winenv;
using platform::base::EncodeDate;

const platform::base::TDateTime kInstalled = EncodeDate(2026, 1, 10);

class SystemLibrariesTest : public SetupWindowsTest {
protected:
  SystemLibrariesTest() {
    run_.paths.orlenne = "C:\\orlenne\\";
    run_.paths.windows = "C:\\WINDOWS\\";
    run_.paths.system = "C:\\WINDOWS\\system32\\";
    EXPECT_EQ(winenv::ForceFolders("C:\\WINDOWS\\system32"), 0u);
  }
  void Put(const std::string& path, const std::string& bytes, platform::base::TDateTime time) {
    machine_.WriteFile(path, bytes);
    ASSERT_EQ(winenv::SetFileTimesUtc(path, time), 0u);
  }
  std::string Read(const std::string& path) { return machine_.ReadFile(path); }
  WorkstationRun Target() { return {run_.paths, run_.kind.machine, run_.outcome}; }
  void ExpectWarning(const std::string& text) { script_.ExpectBoxWithCaption("Warning", text, ui::mrOk); }
};

// The destination is the system folder unless only the Windows folder holds the library; the
// product's copy replaces it only when more than 12 hours newer.
TEST_F(SystemLibrariesTest, DestinationAndAgeRules) {
  machine_.WriteFile("C:\\WINDOWS\\both.dll", "w");
  machine_.WriteFile("C:\\WINDOWS\\system32\\both.dll", "s");
  machine_.WriteFile("C:\\WINDOWS\\windows_only.dll", "w");
  EXPECT_EQ(SystemLibraryDestination(run_.paths, "both.dll"), "C:\\WINDOWS\\system32\\both.dll");
  EXPECT_EQ(SystemLibraryDestination(run_.paths, "windows_only.dll"), "C:\\WINDOWS\\windows_only.dll");
  EXPECT_EQ(SystemLibraryDestination(run_.paths, "new.dll"), "C:\\WINDOWS\\system32\\new.dll");

  const struct {
    const char* name;
    double hoursNewer;
    bool copied;
  } cases[] = {{"a11.dll", 11, false}, {"a13.dll", 13, true}, {"older.dll", -48, false}};
  for (const auto& c : cases) {
    Put(std::string("C:\\WINDOWS\\system32\\") + c.name, "installed", kInstalled);
    Put(std::string("C:\\orlenne\\dist\\") + c.name, "product", kInstalled + c.hoursNewer / 24);
    InstallSystemFile(Target(), c.name, std::string("C:\\orlenne\\dist\\") + c.name);
    EXPECT_EQ(Read(std::string("C:\\WINDOWS\\system32\\") + c.name), c.copied ? "product" : "installed") << c.name;
  }
  // A new library (no installed copy: 30 December 1899) is installed.
  Put("C:\\orlenne\\dist\\new.dll", "product", kInstalled);
  InstallSystemFile(Target(), "new.dll", "C:\\orlenne\\dist\\new.dll");
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\new.dll"), "product");
  EXPECT_TRUE(Logged("Installing \"C:\\orlenne\\dist\\a13.dll\" to \"C:\\WINDOWS\\system32\\a13.dll\""));
  EXPECT_FALSE(run_.outcome.mustReboot);
}

// Two missing sources in one run: one box, two log lines. NetWare libraries come from
// "programs\" when "dist\" lacks them.
TEST_F(SystemLibrariesTest, MissingSourcesShowOneBox) {
  script_.ExpectBoxWithCaption("Error",
                               "Error: Cannot find C:\\orlenne\\programs\\nwlocale.dll. Please contact technical support.",
                               ui::mrOk);
  Put("C:\\orlenne\\dist\\nwcalls.dll", "n", kInstalled);
  InstallNetWareLibraries(Target());
  InstallSystemFile(Target(), "x.dll", "C:\\orlenne\\dist\\x.dll");
  EXPECT_TRUE(Logged("Error: Cannot find C:\\orlenne\\programs\\nwlocale.dll. Please contact technical support."));
  EXPECT_TRUE(Logged("Error: Cannot find C:\\orlenne\\dist\\x.dll. Please contact technical support."));
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\nwcalls.dll"), "n");
  // Each missing library is an error of the run, though only the first is shown.
  EXPECT_EQ(run_.outcome.errorCount, 2);
}

// A library in use on the NT family is copied beside it and both moves wait for the restart;
// a ".dll" takes the first free number. After the restart the new libraries stand in place.
TEST_F(SystemLibrariesTest, InUseOnTheNtFamilyWaitsForTheRestart) {
  for (const char* name : {"acbtrv32.ocx", "mfc42.dll"}) {
    Put(std::string("C:\\WINDOWS\\system32\\") + name, "old", kInstalled);
    Put(std::string("C:\\orlenne\\dist\\") + name, "new", kInstalled + 2);
    machine_.AddFault("inuse", std::string("C:\\WINDOWS\\system32\\") + name);
  }
  machine_.WriteFile("C:\\WINDOWS\\system32\\mfc42.1", "someone else's");
  InstallSystemFile(Target(), "acbtrv32.ocx", "C:\\orlenne\\dist\\acbtrv32.ocx");
  InstallSystemFile(Target(), "mfc42.dll", "C:\\orlenne\\dist\\mfc42.dll");

  EXPECT_TRUE(run_.outcome.mustReboot);
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\acbtrv32.ocx.new"), "new");
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\mfc42.2"), "new");
  std::vector<winenv::PendingFileOperation> pending;
  ASSERT_EQ(winenv::PendingFileOperations(pending), 0u);
  EXPECT_EQ(pending, (std::vector<winenv::PendingFileOperation>{
                         {"C:\\WINDOWS\\system32\\acbtrv32.ocx", "", false},
                         {"C:\\WINDOWS\\system32\\acbtrv32.ocx.new", "C:\\WINDOWS\\system32\\acbtrv32.ocx", true},
                         {"C:\\WINDOWS\\system32\\mfc42.dll", "", false},
                         {"C:\\WINDOWS\\system32\\mfc42.2", "C:\\WINDOWS\\system32\\mfc42.dll", true}}));
  machine_.ClearFaults();
  ASSERT_EQ(winenv::ApplyRestart(nullptr), 0u);
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\acbtrv32.ocx"), "new");
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\mfc42.dll"), "new");
}

// On the Windows 95 family the replacements go to wininit.ini's [rename], every pair kept.
TEST_F(SystemLibrariesTest, InUseOnTheWindows95FamilyWritesWininit) {
  run_.kind.machine = OSKind::win95;
  for (const char* name : {"acbtrv32.ocx", "mfc42.dll"}) {
    Put(std::string("C:\\WINDOWS\\system32\\") + name, "old", kInstalled);
    Put(std::string("C:\\orlenne\\dist\\") + name, "new", kInstalled + 2);
    machine_.AddFault("inuse", std::string("C:\\WINDOWS\\system32\\") + name);
  }
  InstallSystemFile(Target(), "acbtrv32.ocx", "C:\\orlenne\\dist\\acbtrv32.ocx");
  InstallSystemFile(Target(), "mfc42.dll", "C:\\orlenne\\dist\\mfc42.dll");
  winenv::IniText wininit;
  ASSERT_EQ(winenv::IniFile("C:\\WINDOWS\\wininit.ini").Load(wininit), 0u);
  EXPECT_EQ(wininit.Entries("rename"),
            (std::vector<std::pair<std::string, std::string>>{
                {"NUL", "C:\\WINDOWS\\system32\\acbtrv32.ocx"},
                {"C:\\WINDOWS\\system32\\acbtrv32.ocx", "C:\\WINDOWS\\system32\\acbtrv32.ocx.new"},
                {"NUL", "C:\\WINDOWS\\system32\\mfc42.dll"},
                {"C:\\WINDOWS\\system32\\mfc42.dll", "C:\\WINDOWS\\system32\\mfc42.1"}}));
  machine_.ClearFaults();
  ASSERT_EQ(winenv::ApplyRestart(nullptr), 0u);
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\mfc42.dll"), "new");
}

// One library installed from its own records, not the run's: the Windows folder, the machine's
// kind and the outcome given decide where the restart's rename goes and what it marks.
TEST_F(SystemLibrariesTest, InstallsFromTheRecordsGiven) {
  EXPECT_EQ(winenv::ForceFolders("D:\\WIN95\\system"), 0u);
  RunPaths paths;
  paths.orlenne = "D:\\orl\\";
  paths.windows = "D:\\WIN95\\";
  paths.system = "D:\\WIN95\\system\\";
  RunOutcome outcome;
  const WorkstationRun target{paths, OSKind::win95, outcome};
  Put("D:\\WIN95\\system\\acbtrv32.ocx", "old", kInstalled);
  Put("D:\\orl\\dist\\acbtrv32.ocx", "new", kInstalled + 2);
  machine_.AddFault("inuse", "D:\\WIN95\\system\\acbtrv32.ocx");
  InstallSystemFile(target, "acbtrv32.ocx", "D:\\orl\\dist\\acbtrv32.ocx");

  EXPECT_TRUE(outcome.mustReboot);
  EXPECT_FALSE(run_.outcome.mustReboot);
  winenv::IniText wininit;
  ASSERT_EQ(winenv::IniFile("D:\\WIN95\\wininit.ini").Load(wininit), 0u);
  EXPECT_EQ(wininit.Entries("rename"),
            (std::vector<std::pair<std::string, std::string>>{
                {"NUL", "D:\\WIN95\\system\\acbtrv32.ocx"},
                {"D:\\WIN95\\system\\acbtrv32.ocx", "D:\\WIN95\\system\\acbtrv32.ocx.new"}}));
  EXPECT_FALSE(winenv::FileExists("C:\\WINDOWS\\wininit.ini"));

  // A missing library's box is shown once for the outcome given.
  script_.ExpectBoxWithCaption("Error", "Error: Cannot find D:\\orl\\dist\\x.dll. Please contact technical support.",
                               ui::mrOk);
  InstallSystemFile(target, "x.dll", "D:\\orl\\dist\\x.dll");
  InstallSystemFile(target, "y.dll", "D:\\orl\\dist\\y.dll");
  EXPECT_TRUE(outcome.missingSourceShown);
  EXPECT_FALSE(run_.outcome.missingSourceShown);
}

// A failure other than in-use gives the Warning box and no restart.
TEST_F(SystemLibrariesTest, OtherCopyFailureWarns) {
  Put("C:\\WINDOWS\\system32\\x.dll", "old", kInstalled);
  Put("C:\\orlenne\\dist\\x.dll", "new", kInstalled + 2);
  machine_.AddFault("denywrite", "C:\\WINDOWS\\system32\\x.dll");
  ExpectWarning("Warning: Cannot copy file C:\\orlenne\\dist\\x.dll to local directory C:\\WINDOWS\\system32\\x.dll. "
                "Please exit all other programs and run this install again.");
  InstallSystemFile(Target(), "x.dll", "C:\\orlenne\\dist\\x.dll");
  EXPECT_FALSE(run_.outcome.mustReboot);
  EXPECT_TRUE(Logged("Can't copy C:\\orlenne\\dist\\x.dll to C:\\WINDOWS\\system32\\x.dll, GetLastError()=5"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
}

// Registration: recorded in the machine; each failure is logged, and shown unless the
// station runs the first Windows 95 release (build 950).
TEST_F(SystemLibrariesTest, RegistrationOutcomes) {
  machine_.WriteFile("C:\\WINDOWS\\system32\\good.ocx", "x");
  machine_.WriteFile("C:\\WINDOWS\\system32\\noentry.ocx", "x");
  machine_.WriteFile("C:\\WINDOWS\\system32\\negative.ocx", "x");
  machine_.AddFault("comregister", "noentry.ocx", "noentry");
  machine_.AddFault("comregister", "negative.ocx", "-2147467259");
  RegisterLibrary(Target(), "good.ocx");
  EXPECT_EQ(run_.outcome.errorCount, 0);
  winenv::RegKey key;
  ASSERT_EQ(key.Open(winenv::RegRoot::kLocalMachine, winenv::kRegisteredServersKey), 0u);
  winenv::RegValue value;
  ASSERT_EQ(key.QueryValue("good.ocx", value), 0u);
  EXPECT_EQ(value.text, "C:\\WINDOWS\\system32\\good.ocx");

  const std::string box = "Warning: Unable to register file %s with Windows. Please contact technical support.";
  for (const char* name : {"missing.ocx", "noentry.ocx", "negative.ocx"}) {
    std::string text = box;
    text.replace(text.find("%s"), 2, name);
    ExpectWarning(text);
    RegisterLibrary(Target(), name);
  }
  EXPECT_TRUE(Logged("Unable to register missing.ocx, GetLastError()=126"));
  EXPECT_TRUE(Logged("Can't find DLLRegisterServer in noentry.ocx"));
  EXPECT_TRUE(Logged("DllRegisterServer() returned error code -2147467259"));
  EXPECT_EQ(run_.outcome.errorCount, 3);  // each failed registration is an error of the run

  machine_.SetSetting("Machine", "OSKind", "9x");
  machine_.SetSetting("Machine", "OSVersion", "4.0.950");
  RegisterLibrary(Target(), "missing.ocx");  // logged only, and still counted
  EXPECT_EQ(run_.outcome.errorCount, 4);
}

}  // namespace
}  // namespace setup
