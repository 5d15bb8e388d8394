#include "platform/winenv/process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/clock.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/win_error.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// A stand-in program: writes each argument in brackets on a line of args.txt in its working
// folder, then the machine it was given, and ends with exit code 7.
constexpr const char* kEchoArgs =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n"
    "printf '%s\\n' \"$CORVANE_MACHINE\" >> args.txt\n"
    "exit 7\n";

constexpr const char* kSleeper = "#!/bin/sh\nexec sleep 30\n";

bool IsLive(pid_t pid) {
  const auto ids = LiveChildIds();
  return std::find(ids.begin(), ids.end(), pid) != ids.end();
}

// A reaped child is gone from the host's process table (no zombie left).
bool Reaped(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD && ::kill(pid, 0) != 0;
}

class ProcessTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

// Arguments reach a script stand-in exactly as the Windows rules split them, with no shell
// in between: ";", "$(...)", back quotes and quotes arrive unchanged; the working folder is
// the mapped folder and the child learns the machine.
TEST_F(ProcessTest, ScriptGetsArgumentsUnchanged) {
  machine_.WriteFile("C:\\Tools\\echoargs.exe", kEchoArgs);
  machine_.WriteFile("C:\\Work\\keep.txt", "");
  Process p;
  ASSERT_EQ(StartProcess(R"cmd(C:\tools\ECHOARGS.EXE a;b "$(touch pwned)" `id` "say \"hi\"" "" 'x y' \\srv\s)cmd",
                         "C:\\work", p),
            0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  uint32_t code = 0;
  ASSERT_EQ(p.GetExitCode(code), 0u);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\args.txt"),
            "[a;b]\n[$(touch pwned)]\n[`id`]\n[say \"hi\"]\n[]\n['x]\n[y']\n[\\\\srv\\s]\n" +
                MachineFolder() + "\n");
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\pwned"), "");
  EXPECT_TRUE(Reaped(p.HostId()));
}

// A program that outlives the time-out: Wait answers 258 and the exit code is 259 while it
// runs; ending it reaps it. The wait costs no real time on a simulated clock.
TEST_F(ProcessTest, TimeOutAnswersStillActiveAndChildIsReaped) {
  platform::base::SimulatedClock clock;
  platform::base::ScopedClock use(clock);
  machine_.WriteFile("C:\\Tools\\sleeper.exe", kSleeper);
  Process p;
  ASSERT_EQ(StartProcess("C:\\Tools\\sleeper.exe", "", p), 0u);
  const uint64_t start = clock.TickCount();
  EXPECT_EQ(p.Wait(3600000), kWaitTimeout);
  EXPECT_EQ(clock.TickCount() - start, 3600000u);
  uint32_t code = 0;
  ASSERT_EQ(p.GetExitCode(code), 0u);
  EXPECT_EQ(code, kStillActive);
  const pid_t pid = p.HostId();
  EXPECT_TRUE(IsLive(pid));

  ASSERT_EQ(p.Terminate(1), 0u);
  ASSERT_EQ(p.GetExitCode(code), 0u);
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(IsLive(pid));
  EXPECT_TRUE(Reaped(pid));
}

// A program that ends within a long time-out is seen as ended on a simulated clock, also one
// that takes real seconds (a slow start on a loaded machine): the simulated clock keeps in
// step with real time for the first seconds of the wait.
TEST_F(ProcessTest, ProgramsEndWithinALongTimeOutOnASimulatedClock) {
  struct Case {
    const char* script;
    uint32_t code;
  } cases[] = {{"#!/bin/sh\nexit 3\n", 3}, {"#!/bin/sh\nsleep 1.5\nexit 4\n", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    platform::base::SimulatedClock clock;
    platform::base::ScopedClock use(clock);
    machine_.WriteFile("C:\\Tools\\quick.exe", c.script);
    Process p;
    ASSERT_EQ(StartProcess("C:\\Tools\\quick.exe", "", p), 0u);
    EXPECT_EQ(p.Wait(3600000), 0u);
    uint32_t code = 0;
    ASSERT_EQ(p.GetExitCode(code), 0u);
    EXPECT_EQ(code, c.code);
  }
}

// A program whose Process object is gone stays listed until it ends; a test can end it by
// its id, which reaps it.
TEST_F(ProcessTest, AbandonedChildCanBeEndedById) {
  machine_.WriteFile("C:\\Tools\\sleeper.exe", kSleeper);
  pid_t pid = 0;
  {
    Process p;
    ASSERT_EQ(StartProcess("C:\\Tools\\sleeper.exe", "", p), 0u);
    pid = p.HostId();
  }
  EXPECT_TRUE(IsLive(pid));
  EXPECT_EQ(TerminateChild(pid), 0u);
  EXPECT_FALSE(IsLive(pid));
  EXPECT_TRUE(Reaped(pid));
  // Only our own children can be ended this way.
  EXPECT_EQ(TerminateChild(::getpid()), 87u);
}

// Starting fails with the Windows code of the cause, and nothing is left running.
TEST_F(ProcessTest, FailedStartsAnswerWindowsCodes) {
  machine_.WriteFile("C:\\Tools\\readme.txt", "just text\n");
  machine_.WriteFile("C:\\Tools\\badinterp.exe", "#!sh\n");
  const size_t before = LiveChildIds().size();
  const struct {
    const char* commandLine;
    const char* folder;
    uint32_t code;
  } cases[] = {
      {"C:\\Tools\\missing.exe", "", 2},
      {"nosuchprogram /x", "", 2},
      {"C:\\NoFolder\\prog.exe", "", 3},
      {"Q:\\prog.exe", "", 3},
      {"", "", 87},
      {"   ", "", 87},
      {"C:\\Tools\\readme.txt", "", 193},
      {"C:\\Tools\\badinterp.exe", "", 193},
      {"C:\\Tools\\readme.txt", "C:\\NoFolder", 267},
  };
  for (const auto& c : cases) {
    Process p;
    EXPECT_EQ(StartProcess(c.commandLine, c.folder, p), c.code) << c.commandLine;
    EXPECT_FALSE(p.IsStarted()) << c.commandLine;
  }
  EXPECT_EQ(LiveChildIds().size(), before);
}

// A started program's current Windows folder is its working folder, or, given none, the
// starting program's current folder (the environment carries it, as it does the machine).
TEST_F(ProcessTest, ChildStartsInItsWorkingFolder) {
  machine_.WriteFile("C:\\Tools\\where.exe",
                     "#!/bin/sh\nprintf '%s\\n' \"$CORVANE_CURRENT_FOLDER\" > \"$1\"\n");
  machine_.WriteFile("C:\\Work\\Sub\\keep.txt", "");
  const std::string out1 = machine_.HostPath("C:\\Work\\one.txt");
  const std::string out2 = machine_.HostPath("C:\\Work\\two.txt");
  ASSERT_EQ(SetCurrentFolder("C:\\Work"), 0u);
  Process p;
  ASSERT_EQ(StartProcess("C:\\Tools\\where.exe " + out1, "c:\\work\\SUB", p), 0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\one.txt"), "C:\\Work\\Sub\n");
  ASSERT_EQ(StartProcess("C:\\Tools\\where.exe " + out2, "", p), 0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\two.txt"), "C:\\Work\n");
  EXPECT_EQ(CurrentFolder(), "C:\\Work");
}

// Bare names are found in the current folder, the system folder and the Windows folder
// (".exe" added), never on the host's PATH; an unquoted program path with blanks is found
// by trying longer prefixes.
TEST_F(ProcessTest, ProgramResolution) {
  machine_.WriteFile("C:\\WINDOWS\\system32\\systool.exe", "#!/bin/sh\n");
  machine_.WriteFile("C:\\WINDOWS\\wintool.exe", "#!/bin/sh\n");
  machine_.WriteFile("C:\\Work\\here.exe", "#!/bin/sh\n");
  machine_.WriteFile("C:\\Program Files\\Sub Dir\\app.exe", kEchoArgs);
  ASSERT_EQ(SetCurrentFolder("C:\\Work"), 0u);

  const struct {
    const char* name;
    const char* winPath;  // nullptr: not found (2)
  } cases[] = {
      {"systool", "C:\\WINDOWS\\system32\\systool.exe"},
      {"SYSTOOL.EXE", "C:\\WINDOWS\\system32\\systool.exe"},
      {"wintool", "C:\\WINDOWS\\wintool.exe"},
      {"here", "C:\\Work\\here.exe"},
      {"sh", nullptr},  // on the host's PATH only
  };
  for (const auto& c : cases) {
    std::string host;
    if (c.winPath == nullptr) {
      EXPECT_EQ(ResolveProgram(c.name, host), 2u) << c.name;
    } else {
      ASSERT_EQ(ResolveProgram(c.name, host), 0u) << c.name;
      EXPECT_EQ(host, machine_.HostPath(c.winPath)) << c.name;
    }
  }

  Process p;
  ASSERT_EQ(StartProcess("C:\\Program Files\\Sub Dir\\app.exe one  \"two three\"", "C:\\Work", p),
            0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\args.txt"),
            "[one]\n[two three]\n" + MachineFolder() + "\n");
}

// The running program's own Windows path: this test program lies outside every drive, so it
// is its name in the current folder, with ".exe"; once a drive maps its folder, it is the path
// on that drive; a path given by the starting program counts only while it names this file
// (here through a link on C:, as a kit holding the program would).
class RunningProgramPathTest : public ProcessTest {
protected:
  void SetUp() override {
    if (const char* v = std::getenv(kProgramPathVariable)) saved_ = v;
    ::unsetenv(kProgramPathVariable);
    const std::string file = RunningProgramFile();
    name_ = file.substr(file.rfind('/') + 1);
  }
  void TearDown() override {
    if (saved_) ::setenv(kProgramPathVariable, saved_->c_str(), 1);
    else ::unsetenv(kProgramPathVariable);
  }
  std::optional<std::string> saved_;
  std::string name_;
};

TEST_F(RunningProgramPathTest, OutsideEveryDriveIsInTheCurrentFolder) {
  EXPECT_EQ(RunningProgramPath(), "C:\\" + name_ + ".exe");
  machine_.WriteFile("C:\\Agency\\keep.txt", "");
  ASSERT_EQ(SetCurrentFolder("C:\\Agency"), 0u);
  EXPECT_EQ(RunningProgramPath(), "C:\\Agency\\" + name_ + ".exe");
}

TEST_F(RunningProgramPathTest, ThroughTheDriveTable) {
  machine_.SetDrive('E', RunningProgramFolder());
  EXPECT_EQ(RunningProgramPath(), "E:\\" + name_ + ".exe");
}

TEST_F(RunningProgramPathTest, GivenPathCountsOnlyForThisFile) {
  machine_.WriteFile("C:\\Kit\\other.exe", "");
  ASSERT_EQ(::symlink(RunningProgramFile().c_str(),
                      (machine_.DriveFolder('C') + "/Kit/setup.exe").c_str()), 0);
  ::setenv(kProgramPathVariable, "c:\\kit\\setup.exe", 1);
  EXPECT_EQ(RunningProgramPath(), "C:\\kit\\setup.exe");
  ::setenv(kProgramPathVariable, "C:\\Kit\\other.exe", 1);
  EXPECT_EQ(RunningProgramPath(), "C:\\" + name_ + ".exe");
  ::setenv(kProgramPathVariable, "Q:\\setup.exe", 1);
  EXPECT_EQ(RunningProgramPath(), "C:\\" + name_ + ".exe");
}

// Started through a link on a drive (argv[0] naming the link), the program's path is the
// link's; an argv[0] naming another file, or none on a drive, changes nothing.
TEST_F(RunningProgramPathTest, StartedThroughALink) {
  machine_.WriteFile("C:\\Kit\\other.exe", "");
  const std::string link = machine_.DriveFolder('C') + "/Kit/setup.exe";
  ASSERT_EQ(::symlink(RunningProgramFile().c_str(), link.c_str()), 0);
  EXPECT_EQ(MappedProgramPath(link), "C:\\Kit\\setup.exe");
  EXPECT_EQ(MappedProgramPath(machine_.DriveFolder('C') + "/Kit/other.exe"), "");
  EXPECT_EQ(MappedProgramPath(RunningProgramFile()), "");
  EXPECT_EQ(MappedProgramPath(), "");
}

// A handle kept open in started programs holds its lock while such a program runs, after this
// process closed its own; once that program has ended the file is free.
TEST_F(ProcessTest, HandleKeptOpenInAStartedProgram) {
  machine_.WriteFile("C:\\Run\\lock", "");
  machine_.WriteFile("C:\\Run\\wait.exe", "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.05; done\n");
  WinFile lock;
  ASSERT_EQ(lock.Open("C:\\Run\\lock", kGenericRead, kShareRead, Disposition::kOpenExisting), 0u);
  ASSERT_EQ(lock.KeepOpenInStartedPrograms(), 0u);
  Process p;
  ASSERT_EQ(StartProcess("C:\\Run\\wait.exe", "C:\\Run", p), 0u);
  ASSERT_EQ(lock.Close(), 0u);
  EXPECT_TRUE(FileInUse("C:\\Run\\lock"));
  machine_.WriteFile("C:\\Run\\go", "");
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_FALSE(FileInUse("C:\\Run\\lock"));
  WinFile closed;
  EXPECT_EQ(closed.KeepOpenInStartedPrograms(), kErrorInvalidHandle);
}

// StartProcess tells the child the Windows path of the file it runs, whatever name the
// command line used, and replaces a value this process had itself.
TEST_F(RunningProgramPathTest, StartedProgramLearnsItsPath) {
  machine_.WriteFile("C:\\Tools\\Where.exe", "#!/bin/sh\nprintf '%s' \"$CORVANE_PROGRAM\" > where.txt\n");
  machine_.WriteFile("C:\\Work\\keep.txt", "");
  ::setenv(kProgramPathVariable, "C:\\parent.exe", 1);
  ASSERT_EQ(SetCurrentFolder("C:\\Tools"), 0u);
  Process p;
  ASSERT_EQ(StartProcess("where", "C:\\Work", p), 0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\where.txt"), "C:\\Tools\\Where.exe");
}

}  // namespace
}  // namespace platform::winenv
