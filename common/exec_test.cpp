#include "common/exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "platform/base/clock.h"
#include "platform/winenv/process.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

namespace winenv = platform::winenv;

// A stand-in program: writes each argument in brackets on a line of args.txt in its working
// folder and ends with the exit code its first argument names.
constexpr const char* kEchoArgs =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n"
    "exit \"$1\"\n";

// The logged lines with each "took N sec" read as "took 0 sec": a quick program's start can pass
// half a second on a loaded machine, and the time taken is tested with the time-outs below.
std::vector<std::string> QuickRun(std::vector<std::string> lines) {
  static const std::regex took("took [0-9]+ sec");
  for (auto& line : lines) line = std::regex_replace(line, took, "took 0 sec");
  return lines;
}

class ExecTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLogProc([this](const std::string& text, bool report) {
      lines.push_back(text);
      reported.push_back(report);
    });
    machine.WriteFile("C:\\Tools\\echoargs.exe", kEchoArgs);
    machine.WriteFile("C:\\Tools\\sleeper.exe", "#!/bin/sh\nexec sleep 30\n");
    machine.WriteFile("C:\\Work\\keep.txt", "");
  }
  void TearDown() override { SetLogProc(nullptr); }

  testkit::TempMachine machine;
  platform::base::SimulatedClock clock;
  platform::base::ScopedClock useClock{clock};
  std::vector<std::string> lines;
  std::vector<bool> reported;
};

// A missing program answers 2 (exit code 0) and still logs one line, for the report too.
TEST_F(ExecTest, MissingProgramAnswersTwoAndLogs) {
  EXPECT_EQ(ExecAndWait("C:\\Tools\\nothere.exe /x", kShowNormal, "C:\\Work", 3600000), 2u);
  uint32_t exitCode = 99;
  EXPECT_EQ(ExecAndWaitExitCode("nothere /y", kShowNormal, "C:\\Work", 3600000, exitCode), 2u);
  EXPECT_EQ(exitCode, 0u);
  const std::vector<std::string> expected = {
      "Executed command [C:\\Tools\\nothere.exe /x], took 0 sec",
      "Executed command [nothere /y], took 0 sec, returned 0",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(reported, (std::vector<bool>{true, true}));
}

// The program's exit code passes through; ExecAndWait answers 0 for any started program.
TEST_F(ExecTest, ExitCodesPassThrough) {
  for (uint32_t code : {0u, 3u, 255u}) {
    lines.clear();
    uint32_t exitCode = 12345;
    const std::string command = "C:\\Tools\\echoargs.exe " + std::to_string(code);
    EXPECT_EQ(ExecAndWaitExitCode(command, kShowNormal, "C:\\Work", 3600000, exitCode), 0u);
    EXPECT_EQ(exitCode, code);
    EXPECT_EQ(QuickRun(lines), std::vector<std::string>{"Executed command [" + command + "], took 0 sec, returned " +
                                              std::to_string(code)});
    EXPECT_EQ(ExecAndWait(command, kShowNormal, "C:\\Work", 3600000), 0u);
  }
}

// Arguments holding ";", "$(...)", "&" and quotes reach the program unchanged: no shell.
TEST_F(ExecTest, ArgumentsArriveUnchanged) {
  const std::string command =
      R"(C:\Tools\echoargs.exe 0 "a; rm -rf x" $(id) "x & y" \"quoted\" `uname` "long )" +
      std::string(600, 'z') + "\"";
  EXPECT_EQ(ExecAndWait(command, kShowNormal, "C:\\Work", 3600000), 0u);
  EXPECT_EQ(machine.ReadFile("C:\\Work\\args.txt"),
            "[0]\n[a; rm -rf x]\n[$(id)]\n[x & y]\n[\"quoted\"]\n[`uname`]\n[long " + std::string(600, 'z') +
                "]\n");
  EXPECT_EQ(QuickRun(lines), std::vector<std::string>{"Executed command [" + command + "], took 0 sec"});
}

// A program past the time-out: 0 after the time-out, the time-out logged as the time taken,
// exit code 259; it goes on running and is reaped once it ends.
TEST_F(ExecTest, TimeOutAnswersStillRunningAndChildIsReaped) {
  uint32_t exitCode = 0;
  EXPECT_EQ(ExecAndWaitExitCode("C:\\Tools\\sleeper.exe", kShowNormal, "C:\\Work", 2000, exitCode), 0u);
  EXPECT_EQ(exitCode, 259u);
  EXPECT_EQ(lines, std::vector<std::string>{"Executed command [C:\\Tools\\sleeper.exe], took 2 sec, returned 259"});
  const std::vector<pid_t> live = winenv::LiveChildIds();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(winenv::TerminateChild(live[0]), 0u);
  winenv::ReapEndedChildren();
  EXPECT_TRUE(winenv::LiveChildIds().empty());
}

// The ending run: a program still running at the time-out is ended before the call returns (no
// child is left); one that ends in time is not reported late.
TEST_F(ExecTest, EndingRunEndsALateProgram) {
  bool timedOut = false;
  EXPECT_EQ(ExecAndWaitEnding("C:\\Tools\\sleeper.exe", kShowNormal, "C:\\Work", 2000, timedOut), 0u);
  EXPECT_TRUE(timedOut);
  EXPECT_TRUE(winenv::LiveChildIds().empty());
  EXPECT_EQ(lines, std::vector<std::string>{"Executed command [C:\\Tools\\sleeper.exe], took 2 sec"});
  EXPECT_EQ(ExecAndWaitEnding("C:\\Tools\\echoargs.exe 0", kShowNormal, "C:\\Work", 60000, timedOut), 0u);
  EXPECT_FALSE(timedOut);
}

// Without a log routine nothing is logged, and running still works.
TEST_F(ExecTest, NoLogRoutineLogsNothing) {
  SetLogProc(nullptr);
  EXPECT_EQ(ExecAndWait("C:\\Tools\\echoargs.exe 0", kShowNormal, "C:\\Work", 3600000), 0u);
  EXPECT_TRUE(lines.empty());
}

// The shutdown right is the machine's answer: 0 when the process holds it, else 1300.
TEST_F(ExecTest, ShutdownRightAnswersZeroOrNotAllAssigned) {
  machine.SetSetting("Machine", "ShutdownRight", "1");
  EXPECT_EQ(PrepNTForShutdown(), 0u);
  machine.SetSetting("Machine", "ShutdownRight", "0");
  EXPECT_EQ(PrepNTForShutdown(), 1300u);
}

}  // namespace
}  // namespace common
