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
#include "platform/host/agency/sample_agency.h"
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

// Printed means printed, unattended too: with the print folder unwritable the main program's
// box says why, nothing is asked, the checks keep their flags, and the command exits 1 naming
// what failed in its log.
TEST_F(PrintChecksCommandTest, UnattendedRunThatCannotPrintExitsNonZero) {
  host::testing::SharedMachine().SetSetting("Machine", "UIMode", "automatic");
  const std::string today = platform::base::FormatDateTime("mm/dd/yyyy", platform::base::SystemClock().Now());
  for (const char* n : {"1001", "1002"}) {
    host::StoredCheck c = UnprintedCheck(n, 100);
    c.date = today;
    c.entryDate = today;
    host::PutCheck(c);
  }
  const struct {
    const char* kind;
    std::string subject;
    const char* argument;
  } faults[] = {{"denywrite", root_.Root() + "\\print", ""},
                {"writefail", root_.Root() + "\\print\\chkprt1.pdf", "1000"}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.kind);
    host::testing::SharedMachine().AddFault(f.kind, f.subject, f.argument);
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", {"print-checks", "1", "1002"});
    host::testing::SharedMachine().ClearFaults();
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("76: vPrintCRTempFile: The checks were not printed: the report cannot be saved in " +
                           root_.Root() + "\\print"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
    EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "NNN");
    EXPECT_TRUE(host::PrintedReports().empty());
  }
}

// On a machine made by the sample seed, the bank typed as "1", "  1" or "001" is bank 1: its
// checks 1001 and 1002 are printed on two pages, each with its payee, amount and amount in
// words, and marked printed; answering No gives the flags back.
TEST(PrintChecksOnSeededMachine, TheSampleChecksPrintForEveryFormOfTheBank) {
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  host::testing::ScopedHostRoot root{host::testing::TestRootName()};
  host::testing::SharedMachine().SetSetting("Machine", "UIMode", "terminal");
  struct Case {
    const char* bank;
    const char* answer;
    const char* flags;  // printed flags of 1001, 1002, 1003 afterwards
  };
  for (const Case& c : {Case{"1", "y", "YYY"}, Case{"  1", "y", "YYY"}, Case{"001", "y", "YYY"},
                        Case{"001", "n", "NNY"}}) {
    SCOPED_TRACE(std::string("[") + c.bank + "] " + c.answer);
    ASSERT_EQ(platform::host::agency::SeedSampleData(), "");
    for (const char* n : {"1001", "1002"}) ASSERT_TRUE(host::SetCheckFlags("1", n, "N", "N"));
    host::ClearLogs();
    const std::string typed = std::string("type edtEndChk 1002\ntype edtStartDate 11/01/2026\n") +
                              "type edtEndDate 12/31/2026\nclick RzButton1\n" + c.answer + "\nclick RzButton3\n";
    const testkit::ProgramRun run = testkit::RunAtTerminal("corvane-host", {"print-checks", c.bank, "1001"}, typed);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Bank must be valid"), std::string::npos) << run.out;
    std::vector<std::string> printed;
    for (const host::Fields& call : host::ReadJournal()) {
      if (call.size() < 8 || call[0] != "vPrintCRTempFile") continue;
      EXPECT_EQ(call[6], "2");  // two checks, a page each
      printed.assign(call.begin() + 8, call.end());
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"1001 Office Supply Co 125.50", "1002 Acme Insurance Company 1,200.00"}));
    EXPECT_EQ(host::FindCheck("  1", "1001")->printed + host::FindCheck("1", "1002")->printed +
                  host::FindCheck("001", "1003")->printed,
              c.flags);
    EXPECT_EQ(host::FindCheck("1", "1001")->issued, std::string(c.flags).substr(0, 1));
  }
  host::testing::SharedMachine().DeleteSetting("Machine", "UIMode");
}

// A range that selects no check prints nothing: the dialog says so, asks nothing, writes no
// PDF and leaves the register as it was.
TEST_F(PrintChecksCommandTest, AnEmptyRangePrintsNothingAndSaysSo) {
  const std::string typed =
      "type edtStartChk 5001\ntype edtEndChk 5002\ntype edtStartDate 12/01/2026\nclick RzButton1\n\nclick RzButton3\n";
  const testkit::ProgramRun run = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "5001"}, typed);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("No checks were found to print."), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
  EXPECT_TRUE(host::PrintedReports().empty());
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "NNN");
}

// A check is marked printed only once its print was accepted, across a crash too: a check run
// killed (SIGKILL) while "Checks Print ok?" waits has marked its checks, as the main program
// marks them before printing; the next start of print-checks gives them their flags back and
// says so in one line naming them, before its dialog.
TEST_F(PrintChecksCommandTest, ARunKilledBeforeItSettledIsUndoneByTheNextStart) {
  {
    testkit::TerminalSession killed("corvane-host", {"print-checks", "1", "1001"});
    killed.Type("type edtEndChk 1002\ntype edtStartDate 12/01/2026\nclick RzButton1\n");
    ASSERT_TRUE(killed.WaitFor("Checks Print ok?")) << killed.Out();
    EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "YYN");
    killed.Kill();
  }
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "YYN");
  const testkit::ProgramRun next = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "1001"}, "click RzButton3\n");
  EXPECT_EQ(next.exitCode, 0) << next.out;
  const size_t said = next.out.find(
      "A check run that did not finish left checks marked printed; they have their flags back: checks "
      "1001\u20131002 of bank 1, 2.");
  EXPECT_NE(said, std::string::npos) << next.out;
  EXPECT_LT(said, next.out.find("== Print Checks ==")) << next.out;
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "NNN");
  // Settled once: a later start says nothing of it.
  const testkit::ProgramRun later = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "1001"}, "click RzButton3\n");
  EXPECT_EQ(later.out.find("did not finish"), std::string::npos) << later.out;
}

// A check belongs to one run at a time, across real sessions of two operators: while ADM's
// run of 3001 to 3010 waits at "Checks Print ok?", JD's Reprint of 3005 to 3015 leaves 3005 to
// 3010 out, saying they are being printed at another workstation, and prints 3011 to 3015.
// Whichever answers first, and when ADM's session is killed at its box (the next start settles
// it), the checks on JD's accepted PDF stay marked and ADM's No gives back only its own.
TEST_F(PrintChecksCommandTest, TwoOperatorsPrintOverlappingRanges) {
  enum class End { kJdYesThenAdmNo, kAdmNoThenJdYes, kJdYesThenAdmKilled };
  const struct {
    const char* what;
    End end;
  } cases[] = {{"JD Yes, then ADM No", End::kJdYesThenAdmNo},
               {"ADM No, then JD Yes", End::kAdmNoThenJdYes},
               {"JD Yes, then ADM killed at its box", End::kJdYesThenAdmKilled}};
  auto flags = [] {
    std::string out;
    for (int n = 3001; n <= 3015; ++n) out += host::FindCheck("1", std::to_string(n))->printed;
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 3001; n <= 3015; ++n) host::PutCheck(UnprintedCheck(std::to_string(n), 100));
    testkit::TerminalSession adm("corvane-host", {"print-checks", "1", "3001"});
    adm.Type("type edtEndChk 3010\ntype edtStartDate 12/01/2026\nclick RzButton1\n");
    ASSERT_TRUE(adm.WaitFor("Checks Print ok?")) << adm.Out();
    host::SetContext(host::kChainOpr, "JD");
    testkit::TerminalSession jd("corvane-host", {"print-checks", "1", "3005"});
    jd.Type("type edtEndChk 3015\ntype edtStartDate 12/01/2026\nclick chkReprintChk\nclick RzButton1\n");
    const bool jdTold = jd.WaitFor("3005\u20133010 are being printed at another workstation");
    jd.Type("click btnOK\n");
    const bool jdAsked = jdTold && jd.WaitFor("Checks Print ok?");
    host::SetContext(host::kChainOpr, "ADM");
    ASSERT_TRUE(jdTold) << jd.Out();
    ASSERT_TRUE(jdAsked) << jd.Out();
    EXPECT_EQ(flags(), "YYYYYYYYYYYYYYY");
    testkit::ProgramRun jdRun, admRun;
    if (c.end == End::kAdmNoThenJdYes) {
      adm.Type("n\nclick RzButton3\n");
      admRun = adm.Finish();
      EXPECT_EQ(flags(), "NNNNNNNNNNYYYYY");
      jd.Type("y\nclick RzButton3\n");
      jdRun = jd.Finish();
    } else {
      jd.Type("y\nclick RzButton3\n");
      jdRun = jd.Finish();
      if (c.end == End::kJdYesThenAdmNo) {
        adm.Type("n\nclick RzButton3\n");
        admRun = adm.Finish();
      } else {
        adm.Kill();
        EXPECT_EQ(flags(), "YYYYYYYYYYYYYYY");
        admRun = testkit::RunAtTerminal("corvane-host", {"print-checks", "1", "3001"}, "click RzButton3\n");
        EXPECT_NE(admRun.out.find("they have their flags back: checks 3001\u20133010 of bank 1, 10."), std::string::npos)
            << admRun.out;
      }
    }
    EXPECT_EQ(admRun.exitCode, 0) << admRun.out;
    // JD's run left checks out, which its command names as its run's error.
    EXPECT_EQ(jdRun.exitCode, 1) << jdRun.out;
    EXPECT_NE(jdRun.out.find("being printed at another workstation"), std::string::npos) << jdRun.out;
    EXPECT_EQ(flags(), "NNNNNNNNNNYYYYY");
  }
}

// Each session speaks for itself: while session A waits at "Checks Print ok?", session B of
// the same operator is refused the table and exits 1, and session C of another operator
// prints its own PDF; A, answered Yes, exits 0 listing only its own PDF.
TEST_F(PrintChecksCommandTest, EachSessionTellsItsOwnRun) {
  testkit::TerminalSession a("corvane-host", {"print-checks", "1", "1001"});
  a.Type("type edtStartDate 12/01/2026\nclick RzButton1\n");
  ASSERT_TRUE(a.WaitFor("Checks Print ok?")) << a.Out();
  const std::vector<std::string> pdfsOfA = host::PrintedReports();
  ASSERT_EQ(pdfsOfA.size(), 1u);

  const testkit::ProgramRun b = testkit::RunAtTerminal(
      "corvane-host", {"print-checks", "1", "1002"}, "type edtStartDate 12/01/2026\nclick RzButton1\n\nclick RzButton3\n");
  EXPECT_EQ(b.exitCode, 1) << b.out;
  EXPECT_NE(b.out.find("in use"), std::string::npos) << b.out;

  host::SetContext(host::kChainOpr, "JD");
  const testkit::ProgramRun c = testkit::RunAtTerminal(
      "corvane-host", {"print-checks", "1", "1003"}, "type edtStartDate 12/01/2026\nclick RzButton1\ny\nclick RzButton3\n");
  host::SetContext(host::kChainOpr, "ADM");
  EXPECT_EQ(c.exitCode, 0) << c.out;
  ASSERT_EQ(host::PrintedReports().size(), 2u);

  a.Type("y\nclick RzButton3\n");
  const testkit::ProgramRun run = a.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("printed " + pdfsOfA[0]), std::string::npos) << run.out;
  for (const std::string& pdf : host::PrintedReports()) {
    if (pdf == pdfsOfA[0]) continue;
    EXPECT_EQ(run.out.find("printed " + pdf), std::string::npos) << run.out;
  }
  EXPECT_EQ(run.out.find("in use"), std::string::npos) << run.out;
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "YNY");
}

// A failure after the report stood is told as what it is: the check table that cannot be
// emptied when the dialog closes follows the printed report in the command's word, which
// does not say the check run failed; the checks stay printed.
TEST_F(PrintChecksCommandTest, AFailureAfterThePrintIsToldAfterIt) {
  testkit::TerminalSession a("corvane-host", {"print-checks", "1", "1001"});
  a.Type("type edtStartDate 12/01/2026\nclick RzButton1\n");
  ASSERT_TRUE(a.WaitFor("Checks Print ok?")) << a.Out();
  ASSERT_EQ(host::PrintedReports().size(), 1u);
  host::testing::SharedMachine().AddFault("tablefail", "CHECKSDB\\_ADMCHKPRT2", "statement");
  a.Type("y\nclick RzButton3\n");
  const testkit::ProgramRun run = a.Finish();
  host::testing::SharedMachine().ClearFaults();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("the checks were printed to " + host::PrintedReports()[0] + ", and afterwards:"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Cleaning temp file _ADMCHKPRT2"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("the check run failed"), std::string::npos) << run.out;
  EXPECT_EQ(Printed("1001"), "Y");
}

// A check number that is not one is refused in the dialog, before anything is asked of the
// main program; the register stays as it was.
TEST_F(PrintChecksCommandTest, ACheckNumberThatIsNotOneIsRefused) {
  const testkit::ProgramRun run = testkit::RunAtTerminal(
      "corvane-host", {"print-checks", "1", "1001"},
      "type edtStartChk abc\ntype edtStartDate 12/01/2026\nclick RzButton1\n\nclick RzButton3\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Starting Check must be a number: \"abc\" is not one"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Checks Print ok?"), std::string::npos) << run.out;
  EXPECT_TRUE(host::PrintedReports().empty());
  EXPECT_EQ(Printed("1001") + Printed("1002") + Printed("1003"), "NNN");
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
