// File: setup/engine/lock_check_test.cpp
#include "setup/engine/lock_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/file_problem_forms.h"
#include "testkit/run_program.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
namespace ui = platform::ui;

// FieldsAndNames: the file name ends at the first blank and the computer starts after the first ":
// ", so a line without ": " gives an empty computer; names are kept in first-seen order and
// compared whole, so "PC1" does not merge into "PC12".
TEST(LockLineTest, FieldsAndNames) {
  EXPECT_EQ(LockLineFileName("C:\\ORL\\AP.EXE opened by: PC1"), "C:\\ORL\\AP.EXE");
  EXPECT_EQ(LockLineComputer("C:\\ORL\\AP.EXE opened by: PC1"), "PC1");
  EXPECT_EQ(LockLineComputer("no computer"), "");
  EXPECT_EQ(LockComputerNames({"a x: PC12", "b x: PC1", "c x: PC12"}), (std::vector<std::string>{"PC12", "PC1"}));
}

// The distribution's lock tester (latchnt.exe, run as "latchnt"), replaced by a script that
// copies locks.txt beside it to the report path it is given and counts its runs in runs.txt.
class LockCheckTest : public SetupWindowsTest {
protected:
  // The temp folder ends in a backslash, so the report path becomes "C:\TEMP\latch.dat" as the
  // logged command shows; path index 1 is "\programs", so every file here lands under
  // C:\Orl\programs.
  LockCheckTest() {
    run_.paths.orlenne = "C:\\Orl";
    run_.paths.source = "D:\\kit";
    run_.paths.temp = "C:\\TEMP\\";
    run_.kit.script.paths = {"", "\\programs"};
    for (const char* name : {"AP.EXE", "README.", "CL.EXE"}) {
      InstallFile f;
      f.ExpandedName = name;
      f.Path = 1;
      f.fInstallThis = true;
      run_.kit.script.files.push_back(f);
    }
    // CL.EXE is listed but not to be installed, so a lock on it must be ignored (see
    // LocksOnOtherFilesShowNothing).
    run_.kit.script.files[2].fInstallThis = false;
    machine_.WriteFile("C:\\TEMP\\keep", "");
    const std::string winenvProgram = testkit::BuiltProgram("winenv");
    // The script turns its Windows report path into a host path through the built winenv program
    // (exit 3 on failure), appends one "run" line to runs.txt beside itself, then copies locks.txt
    // to the report.
    machine_.WriteFile("D:\\kit\\latchnt.exe", "#!/bin/sh\nout=$('" + winenvProgram +
                                               "' path \"$1\") || exit 3\nd=$(dirname \"$0\")\n"
                                               "echo run >> \"$d/runs.txt\"\ncat \"$d/locks.txt\" > \"$out\"\n");
    ::chmod(machine_.HostPath("D:\\kit\\latchnt.exe").c_str(), 0755);
  }
  // Locks sets the report that the next tester run writes.
  void Locks(const std::string& text) { machine_.WriteFile("D:\\kit\\locks.txt", text); }
  int TesterRuns() const {
    // runs.txt appears only at the first run, so its absence means the tester never ran.
    if (!winenv::FileExists("D:\\kit\\runs.txt")) return 0;
    const std::string runs = machine_.ReadFile("D:\\kit\\runs.txt");
    // Each run adds exactly one newline-terminated line, so the newline count is the run count.
    return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
  }
  // AnswerLocks queues the expected "Files are locked" form before CheckLockedFiles runs: it
  // checks the message and the kept lock lines, then clicks the named button.
  void AnswerLocks(const std::string& message, const std::vector<std::string>& lines, const std::string& button) {
    script_.ExpectForm("Files are locked", [message, lines, button](ui::TForm& form) {
      auto& window = static_cast<TfrmLockedFiles&>(form);
      EXPECT_EQ(window.lblLockMessage->Caption(), message);
      EXPECT_EQ(window.mmoDetails->Lines(), lines);
      ui::UserClick(form, button);
    });
  }
  // Message builds the expected text; names arrives already joined (for example "PC1, PC2, and
  // PC3"), and plural picks the wording for several computers.
  static std::string Message(const std::string& names, bool plural) {
    const std::string start = "Some files which need to be installed are currently locked by another computer. ";
    if (!plural)
      return start + "The files are locked by the computer named " + names +
             ". If this computer is running Halvern, please have it exit. If it is not, please shut down this "
             "computer to clear the locks.";
    return start + "The files are locked by computers named " + names +
           ". If these computers are running Halvern, please have them exit. If they are not, please shut down the "
           "computers to clear the locks.";
  }
};

// A report an earlier run left (with locks) is removed before the tester runs: a tester that
// writes none means no locks, and nothing is shown.
TEST_F(LockCheckTest, StaleReportIsNotRead) {
  // The stale report locks AP.EXE, a file to install, so reading it would show a form and make
  // Problems non-empty.
  machine_.WriteFile("C:\\TEMP\\latch.dat", "header\r\nC:\\Orl\\programs\\AP.EXE opened by: PC9\r\n");
  machine_.WriteFile("D:\\kit\\latchnt.exe", "#!/bin/sh\nexit 0\n");
  ::chmod(machine_.HostPath("D:\\kit\\latchnt.exe").c_str(), 0755);
  EXPECT_TRUE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  // The report is gone afterwards, which shows it was deleted before the silent tester ran.
  EXPECT_FALSE(winenv::FileExists("C:\\TEMP\\latch.dat"));
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(LockCheckTest, LocksOnOtherFilesShowNothing) {
  // Neither line names a file to install: CL.EXE is excluded and other.dat is not in the list, so
  // no form appears.
  Locks("header\nC:\\Orl\\programs\\CL.EXE x: PC1\nC:\\Orl\\other.dat x: PC2\n");
  EXPECT_TRUE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_EQ(TesterRuns(), 1);
  // Without an OSKind setting the station counts as Windows NT, and the command is the tester path
  // without its extension followed by the report path.
  EXPECT_TRUE(Logged("This is a Windows NT station"));
  EXPECT_TRUE(Logged("Executing command [D:\\kit\\latchnt C:\\TEMP\\latch.dat]"));
  EXPECT_EQ(script_.Problems(), "");
}

// Matching ignores case (the uppercase and lowercase paths both match C:\Orl) and "readme" matches
// README. without its dot; two names join with "and", three with commas and ", and".
TEST_F(LockCheckTest, NamesInTheMessage) {
  struct Case {
    std::string report;
    std::string names;
    bool plural;
    std::vector<std::string> kept;
  };
  const std::string ap = "C:\\ORL\\PROGRAMS\\AP.EXE open: ";
  const std::string readme = "c:\\orl\\programs\\readme open: ";  // without the dot of README.
  const std::vector<Case> cases = {
      {"h\n" + ap + "PC1\n", "PC1", false, {ap + "PC1"}},
      {"h\n" + ap + "PC1\n" + readme + "PC1\n" + ap + "PC2\n", "PC1 and PC2", true,
       {ap + "PC1", readme + "PC1", ap + "PC2"}},
      {"h\n" + ap + "PC1\n" + ap + "PC2\n" + readme + "PC3\n", "PC1, PC2, and PC3", true,
       {ap + "PC1", ap + "PC2", readme + "PC3"}},
      {"h\n" + ap + "PC12\n" + readme + "PC1\n", "PC12 and PC1", true, {ap + "PC12", readme + "PC1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    Locks(c.report);
    AnswerLocks(Message(c.names, c.plural), c.kept, "btnRetry");
    script_.ExpectForm("Files are locked", [this](ui::TForm& form) {
      // The tester runs three times per case: the first report shows the first form, Retry reruns
      // on the unchanged report and shows this form, and here the report is emptied so the third
      // run finds no locks.
      Locks("h\n");  // the other computers let go; Retry runs the tester again
      ui::UserClick(form, "btnRetry");
    });
    // runs.txt accumulates across cases, so only the difference counts.
    const int before = TesterRuns();
    EXPECT_TRUE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
    EXPECT_EQ(TesterRuns() - before, 3);
  }
  EXPECT_EQ(script_.Problems(), "");
}

// Cancel on the lock form ends with the fatal message, a false result and exactly one fatal
// recorded.
TEST_F(LockCheckTest, CancelIsFatal) {
  Locks("h\nC:\\Orl\\programs\\AP.EXE x: PC1\n");
  AnswerLocks(Message("PC1", false), {"C:\\Orl\\programs\\AP.EXE x: PC1"}, "btnCancel");
  ExpectFatal("User terminated program following locked files.");
  EXPECT_FALSE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_EQ(run_.outcome.fatalCount, 1);
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(LockCheckTest, StandAloneWindows95RunsNoTester) {
  // This setting makes the check treat the machine as a stand-alone Windows 95 station, so the
  // locks written below are never read and the check still passes.
  machine_.SetSetting("Machine", "OSKind", "9x");
  Locks("h\nC:\\Orl\\programs\\AP.EXE x: PC1\n");
  EXPECT_TRUE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_EQ(TesterRuns(), 0);
  EXPECT_TRUE(Logged("Skipping locks test, standalone Windows 95 station"));
}

TEST_F(LockCheckTest, MissingTesterCountsAsNoLocks) {
  // With the tester gone the command cannot start; that failure is logged and counts as no locks,
  // so the check passes.
  ASSERT_EQ(winenv::DeleteFileAt("D:\\kit\\latchnt.exe"), 0u);
  EXPECT_TRUE(CheckLockedFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_TRUE(Logged("WinExecAndWait32 was unable to run lock program."));
}

class WriteCheckTest : public LockCheckTest {
protected:
  // Every listed file is marked as already existing, and README is made read-only to show that
  // write testing leaves the attribute in place.
  WriteCheckTest() {
    for (InstallFile& f : run_.kit.script.files) f.fOldExists = true;
    machine_.WriteFile("C:\\Orl\\programs\\AP.EXE", "ap");
    machine_.WriteFile("C:\\Orl\\programs\\README", "readme");
    EXPECT_EQ(winenv::SetAttributes("C:\\Orl\\programs\\README", winenv::kFileAttributeReadOnly), 0u);
  }
};

TEST_F(WriteCheckTest, WritableFilesPassAndKeepReadOnly) {
  EXPECT_TRUE(CheckWritableFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_NE(winenv::GetFileAttributesOf("C:\\Orl\\programs\\README") & winenv::kFileAttributeReadOnly, 0u);
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(WriteCheckTest, HeldFileThenRetryAndCancel) {
  // The "inuse" fault makes opening AP.EXE for write fail with error 32; the form clears the fault
  // before Retry, so the second pass succeeds.
  machine_.AddFault("inuse", "C:\\Orl\\programs\\AP.EXE");
  const std::string details = "Can't write to \"C:\\Orl\\programs\\AP.EXE\", GetLastError=32. ";
  script_.ExpectForm("Unable to write files", [this, details](ui::TForm& form) {
    EXPECT_EQ(static_cast<TfrmCantWriteFiles&>(form).mmoDetails->Text(), details);
    machine_.ClearFaults();
    ui::UserClick(form, "btnRetry");
  });
  EXPECT_TRUE(CheckWritableFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_TRUE(Logged("Unable to open for write: C:\\Orl\\programs\\AP.EXE; GetLastError()=32"));

  // The same fault again, now answered with Cancel, ends fatally with a false result.
  machine_.AddFault("inuse", "C:\\Orl\\programs\\AP.EXE");
  script_.ExpectForm("Unable to write files", [](ui::TForm& form) { ui::UserClick(form, "btnCancel"); });
  ExpectFatal("User terminated program following can't-write files.");
  EXPECT_FALSE(CheckWritableFiles(run_.options, run_.paths, run_.kit, RunWindows()));
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
