// corvane-host print-checks: the check run started from the command line as the main program
// starts it, a person at a real pseudo-terminal walking the Print Checks dialog and the
// confirmation; then the printed PDF and the register's flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "checks/check_run_test_data.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "testkit/run_program.h"

namespace checks {
namespace {

namespace host = platform::host;

using testing::UnprintedCheck;

class PrintChecksCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    testing::WriteCheckRunData(root_.Root());
    if (HasFatalFailure()) return;
    host::testing::SharedMachine().SetSetting("Machine", "UIMode", "terminal");
  }
  void TearDown() override { host::testing::SharedMachine().DeleteSetting("Machine", "UIMode"); }

  static std::string Printed(const char* number) { return host::FindCheck("  1", number)->printed; }

  host::testing::ScopedHostRoot root_{host::testing::TestRootName()};
};

// A person prints checks 1001 to 1002 of bank 1 and answers the confirmation: Yes keeps them
// printed, No gives the flags back; either way the command says where the PDF is.
TEST_F(PrintChecksCommandTest, PersonPrintsARangeAtTheTerminal) {
  struct Case {
    const char* answer;
    const char* flags;  // printed flags of 1001, 1002, 1003 afterwards
  };
  for (const Case& c : {Case{"y", "YYN"}, Case{"n", "NNN"}}) {
    SCOPED_TRACE(c.answer);
    for (const char* n : {"1001", "1002", "1003"}) host::PutCheck(UnprintedCheck(n, 100));
    const std::string typed = std::string("type edtEndChk 1002\ntype edtStartDate 12/01/2026\nclick RzButton1\n") +
                              c.answer + "\nclick RzButton3\n";
    const testkit::ProgramRun run = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "1001"}, typed);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("== Print Checks =="), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("fPrintChecks returned 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("printed " + root_.Root() + "\\print\\"), std::string::npos) << run.out;
    EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), c.flags);
    EXPECT_FALSE(host::PrintedReports().empty());
  }
}

// "click Button1" typed while the run goes reaches the "Print Status" window: the main program
// stops after the check it was adding, and only that one is printed.
TEST_F(PrintChecksCommandTest, CancelTypedDuringTheRunStopsIt) {
  const std::string typed =
      "type edtEndChk 1003\ntype edtStartDate 12/01/2026\nclick RzButton1\nclick Button1\ny\nclick RzButton3\n";
  const testkit::ProgramRun run = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "1001"}, typed);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("(Print Status)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "YNN") << run.out;
}

// Unattended, the dialog prints the range it shows (the given check, dated today), the
// confirmation takes its unattended Yes, and the command says where the PDF is.
TEST_F(PrintChecksCommandTest, UnattendedPrintsTheRangeShown) {
  host::testing::SharedMachine().SetSetting("Machine", "UIMode", "automatic");
  const std::string today = platform::base::FormatDateTime("mm/dd/yyyy", platform::base::SystemClock().Now());
  for (const char* n : {"1001", "1002", "1003"}) {
    host::StoredCheck c = UnprintedCheck(n, 100);
    c.date = today;
    c.entryDate = today;
    host::PutCheck(c);
  }
  const testkit::ProgramRun run = testkit::RunProgram("corvane-host", {"print-checks", "1", "1002"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("fPrintChecks returned"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("printed " + root_.Root() + "\\print\\"), std::string::npos) << run.out;
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "NYN");
}

// Arguments that do not fit are refused before anything is shown.
TEST_F(PrintChecksCommandTest, BadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"print-checks", "1234", "1001"}, "a bank code holds at most 3 characters"},
      {{"print-checks", "1", "10a1"}, "a check number is at most 9 digits"},
  };
  for (const Case& c : cases) {
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace checks
