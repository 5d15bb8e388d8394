// File: setup/ui/fatal_test.cpp
#include "setup/core/fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/user_input.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace ui = platform::ui;

class FatalTest : public SetupWindowsTest {};

// A fatal error is logged in two lines, shown, counted, reported and ends setup: the report
// note stands first and the message loop is asked to end.
TEST_F(FatalTest, FatalErrorEndsSetup) {
  ExpectFatal("Unable to create orlenne directory.");
  AddCallbackMessage(kReportLine, "Setup running on computer TESTPC");
  ShowFatalError("Unable to create orlenne directory.");
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"Fatal Error:", "Unable to create orlenne directory."}));
  EXPECT_EQ(run_.outcome.fatalCount, 1);
  EXPECT_TRUE(IsTerminating());
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_EQ(runLog_.report.first, (std::vector<std::string>{">>>>>> NOTE: Fatal error: Unable to create orlenne directory.",
                                                         "Setup running on computer TESTPC"}));
  EXPECT_EQ(runLog_.report.second, std::vector<std::string>{"Fatal error: Unable to create orlenne directory."});
}

// Under -nofatal the error is logged, shown, counted and reported as not exiting; setup goes on.
TEST_F(FatalTest, NoFatalGoesOn) {
  run_.options.noFatal = true;
  ExpectFatal("Path out of range.");
  ExpectFatal("Second.");
  ShowFatalError("Path out of range.");
  ShowFatalError("Second.");
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_EQ(run_.outcome.fatalCount, 2);
  EXPECT_FALSE(IsTerminating());
  EXPECT_FALSE(ui::Application().Terminated());
  EXPECT_TRUE(runLog_.report.first.empty());
  EXPECT_EQ(runLog_.report.second, (std::vector<std::string>{"Fatal error [Not Exiting]: Path out of range.",
                                                          "Fatal error [Not Exiting]: Second."}));
}

// CheckOrFatal: nothing for a true condition; else the marker line, then the fatal error's two
// lines, in this order, in the memo and in install.log.
TEST_F(FatalTest, AssertionWritesThreeLinesInOrder) {
  run_.paths.orlenne = "C:\\Orlenne";
  machine_.WriteFile("C:\\Orlenne\\programs\\x", "");
  WriteLog("before");
  CheckOrFatal(true, "never shown");
  ExpectFatal("GetMainAgency() failed");
  CheckOrFatal(false, "GetMainAgency() failed");
  WriteLog("after");
  const std::vector<std::string> want = {"before", "--- Assertion failed ---", "Fatal Error:", "GetMainAgency() failed",
                                         "after"};
  EXPECT_EQ(MemoTexts(), want);
  std::string file;
  for (const std::string& text : want) file += "TESTPC:tester 2026/12/14 10:00:00 " + text + "\r\n";
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.log"), file);
  EXPECT_EQ(run_.outcome.fatalCount, 1);
}

// TerminateSetup: the flag stays set; a note goes first in the report, notes newest first;
// an empty note adds nothing.
TEST_F(FatalTest, TerminateSetupNotes) {
  EXPECT_FALSE(IsTerminating());
  AddCallbackMessage(kReportLine, "line one");
  TerminateSetup("User declined to install beta version");
  AddCallbackMessage(kReportNote, "a later note");
  TerminateSetup();
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(runLog_.report.first,
            (std::vector<std::string>{">>>>>> NOTE: a later note", ">>>>>> NOTE: User declined to install beta version",
                                      "line one"}));
}

// Report messages: the lists are made at the first message, which fixes the start time; kinds
// 2 and 3 go to their own lists; a kind outside 0-3 is a failed assertion and adds nothing.
TEST_F(FatalTest, ReportMessageKinds) {
  EXPECT_FALSE(runLog_.report.created);
  clock_.AdvanceTime(5000);
  AddCallbackMessageFmt(kReportLine, "Command Line [%s]", {"-nostop -debug"});
  clock_.AdvanceTime(5000);
  AddCallbackMessageFmt(kReportLog, "System Up Time: %d days %.2d:%.2d:%.2d", {3, 4, 5, 6});
  AddCallbackMessage(kReportExtra, "Exit time");
  EXPECT_EQ(runLog_.report.startTime, platform::base::EncodeDate(2026, 12, 14) + platform::base::EncodeTime(10, 0, 5, 0));
  EXPECT_EQ(runLog_.report.first, std::vector<std::string>{"Command Line [-nostop -debug]"});
  EXPECT_EQ(runLog_.report.second, std::vector<std::string>{"System Up Time: 3 days 04:05:06"});
  EXPECT_EQ(runLog_.report.third, std::vector<std::string>{"Exit time"});

  ExpectFatal("Bad value in AddCallbackMessage");
  ExpectFatal("Bad value in AddCallbackMessage");
  AddCallbackMessage(4, "lost");
  AddCallbackMessage(-1, "lost");
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_EQ(runLog_.report.third, std::vector<std::string>{"Exit time"});
  EXPECT_EQ(MemoTexts()[0], "--- Assertion failed ---");
  EXPECT_EQ(run_.outcome.fatalCount, 2);
}

// Unattended, the fatal error's text goes where the run's decisions go (standard error), the
// window closes with its Close button's answer and the run ends.
TEST_F(FatalTest, UnattendedFatalWindowCloses) {
  std::vector<std::string> decisions;
  ui::AutomaticDriver automatic([&](const std::string& line) { decisions.push_back(line); });
  ui::ScopedUiDriver use(automatic);
  ShowFatalError("Cannot identify Windows type. Please contact technical support.");
  EXPECT_EQ(decisions, (std::vector<std::string>{
                           "Fatal Error: Cannot identify Windows type. Please contact technical support.",
                           "Closing form \"Fatal Error\" unattended with OK"}));
  EXPECT_TRUE(IsTerminating());
}

}  // namespace
}  // namespace setup
