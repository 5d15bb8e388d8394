#include "platform/ui/launcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "platform/winenv/shell_open.h"
#include "testkit/temp_machine.h"

namespace platform::ui {
namespace {

namespace winenv = platform::winenv;
namespace ui = platform::ui;

class LauncherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs until C:\Work\go exists, then ends with the exit code of its first argument.
    machine.WriteFile("C:\\Tools\\waiter.exe",
                      "#!/bin/sh\n"
                      "while [ ! -e go ]; do sleep 0.01; done\n"
                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n"
                      "exit \"$1\"\n");
    machine.WriteFile("C:\\Tools\\sleeper.exe", "#!/bin/sh\nexec sleep 30\n");
    machine.WriteFile("C:\\Work\\notes.txt", "release notes\n");
    launcher.StartDir = u"C:\\Work";
    launcher.OnFinished = [this](ui::TComponent* sender) {
      EXPECT_EQ(sender, &launcher);
      ++finished;
    };
  }
  void TearDown() override {
    for (pid_t id : winenv::LiveChildIds()) (void)winenv::TerminateChild(id);
    winenv::ReapEndedChildren();
    EXPECT_TRUE(winenv::LiveChildIds().empty());
  }

  // RunUntilFinished: runs the loop on virtual time, a timer interval at a time, while the
  // child (on real time) comes to its end; false when it never does.
  bool RunUntilFinished() {
    for (int i = 0; i < 500 && finished == 0; ++i) {
      ui::RunFor(1000);
      if (finished == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finished > 0;
  }

  testkit::TempMachine machine;
  platform::base::SimulatedClock clock;
  platform::base::ScopedClock useClock{clock};
  TLauncher launcher{nullptr};
  int finished = 0;
};

// The messages of the shell's codes; a code without an entry has none.
TEST(LaunchErrorMessageTest, MessageTable) {
  const struct {
    int32_t code;
    const char* text;
  } cases[] = {
      {0, "Out of memory or executable file is corrupt"},
      {2, "File was not found"},
      {5, "Sharing violation or netword error"},
      {16, "Cannot load a second instance of an executable file containing multiple, non-read-only data segments"},
      {31, "No association for specified file type"},
      {1, ""},
      {32, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LaunchErrorMessage(c.code), c.text) << c.code;
  EXPECT_EQ(ShowCode(TShowMode::smNormal), 1);
  EXPECT_EQ(ShowCode(TShowMode::smMaximized), 3);
  EXPECT_EQ(ShowCode(TShowMode::smMinimized), 2);
}

// A refused start raises ELaunchError with the shell's code and message; the launcher stays idle.
TEST_F(LauncherTest, RefusedStartsRaise) {
  const struct {
    const char* program;
    const char* startDir;
    int32_t code;
  } cases[] = {
      {"C:\\Tools\\nothere.exe", "C:\\Work", 2},
      {"", "C:\\Work", 2},
      {"C:\\Nowhere\\x.exe", "C:\\Work", 3},
      {"C:\\Tools\\waiter.exe", "C:\\NoFolder", 3},
      {"C:\\Work\\notes.txt", "C:\\Work", 31},
  };
  machine.SetSetting("Shell", "Opener", "none");
  const int timersBefore = ui::ActiveTimerCount();
  for (const auto& c : cases) {
    launcher.ProgramName = platform::base::AnsiToWide(c.program);
    launcher.StartDir = platform::base::AnsiToWide(c.startDir);
    try {
      launcher.Launch();
      ADD_FAILURE() << c.program << " started";
    } catch (const ELaunchError& e) {
      EXPECT_EQ(e.ErrorCode, c.code) << c.program;
      EXPECT_EQ(e.Message(), LaunchErrorMessage(c.code)) << c.program;
    }
    EXPECT_EQ(launcher.HInstance(), 0) << c.program;
    EXPECT_EQ(ui::ActiveTimerCount(), timersBefore) << c.program;
  }
}

// A running program keeps the launcher busy; its end fires OnFinished exactly once, and the
// wide parameters reach it unchanged (as UTF-8 arguments) in its start folder.
TEST_F(LauncherTest, EndFiresOnFinishedOnce) {
  launcher.ProgramName = u"C:\\Tools\\waiter.exe";
  launcher.Parameters = uR"(0 "a; b" $(id) "x & y" \"q\" )" u"caf\u00e9";
  launcher.Launch();
  EXPECT_NE(launcher.HInstance(), 0);
  ui::RunFor(3000);
  EXPECT_EQ(finished, 0);
  EXPECT_NE(launcher.HInstance(), 0);
  machine.WriteFile("C:\\Work\\go", "");
  ASSERT_TRUE(RunUntilFinished());
  ui::RunFor(5000);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(launcher.HInstance(), 0);
  EXPECT_EQ(machine.ReadFile("C:\\Work\\args.txt"), "[0]\n[a; b]\n[$(id)]\n[x & y]\n[\"q\"]\n[caf\xC3\xA9]\n");
  EXPECT_TRUE(winenv::LiveChildIds().empty());
}

// The end is seen through the process, whatever its exit code. (A Linux program cannot end
// with 259, the code Windows reports for "still running": exit codes are 0 to 255, and
// "exit 259" ends with 3; the launcher never compares an exit code with 259 at all.)
TEST_F(LauncherTest, EndIsSeenWhateverTheExitCode) {
  machine.WriteFile("C:\\Work\\go", "");
  launcher.ProgramName = u"C:\\Tools\\waiter.exe";
  for (const char16_t* code : {u"259", u"255", u"1"}) {
    finished = 0;
    launcher.Parameters = code;
    launcher.Launch();
    EXPECT_TRUE(RunUntilFinished()) << platform::base::WideToAnsi(code);
    EXPECT_EQ(finished, 1);
  }
}

// A document or a web address opens through the machine's opener, which gets the document's
// host path (or the address) as its one argument; its end fires OnFinished. With no opener
// the launcher raises "no association" and the request is recorded in the machine.
TEST_F(LauncherTest, DocumentsOpenThroughTheOpener) {
  const std::string opened = machine.Folder() + "/opened.txt";
  const std::string opener = machine.Folder() + "/opener";
  ASSERT_EQ(platform::winenv::HostWriteFileAtomic(
                opener, "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + opened + "'\n"), 0u);
  ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  machine.SetSetting("Shell", "Opener", opener);
  for (const char16_t* target : {u"notes.txt", u"https://help.example.com/notes?v=1&w=2"}) {
    finished = 0;
    launcher.ProgramName = target;
    launcher.Launch();
    EXPECT_NE(launcher.HInstance(), 0);
    EXPECT_TRUE(RunUntilFinished()) << platform::base::WideToAnsi(target);
    EXPECT_EQ(launcher.HInstance(), 0);
  }
  std::string text;
  ASSERT_EQ(platform::winenv::HostReadFile(opened, text), 0u);
  EXPECT_EQ(text, "[" + machine.HostPath("C:\\Work\\notes.txt") + "]\n[https://help.example.com/notes?v=1&w=2]\n");

  machine.SetSetting("Shell", "Opener", "none");
  launcher.ProgramName = u"notes.txt";
  try {
    launcher.Launch();
    ADD_FAILURE() << "opened with no opener";
  } catch (const ELaunchError& e) {
    EXPECT_EQ(e.ErrorCode, 31);
    EXPECT_EQ(e.Message(), "No association for specified file type");
  }
  const std::vector<winenv::ShellRequest> recorded = {{"notes.txt", "", "C:\\Work"}};
  EXPECT_EQ(winenv::RecordedShellRequests(), recorded);
}

// A program named without its extension starts as "name.exe".
TEST_F(LauncherTest, ProgramWithoutExtension) {
  machine.WriteFile("C:\\Work\\go", "");
  launcher.ProgramName = u"C:\\Tools\\waiter";
  launcher.Parameters = u"0";
  launcher.Launch();
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_EQ(machine.ReadFile("C:\\Work\\args.txt"), "[0]\n");
}

// A second Launch watches only the newest program; the first is no longer watched and is
// reaped once it ends.
TEST_F(LauncherTest, SecondLaunchWatchesOnlyTheNewest) {
  launcher.ProgramName = u"C:\\Tools\\sleeper.exe";
  launcher.Launch();
  const std::vector<pid_t> first = winenv::LiveChildIds();
  ASSERT_EQ(first.size(), 1u);
  machine.WriteFile("C:\\Work\\go", "");
  launcher.ProgramName = u"C:\\Tools\\waiter.exe";
  launcher.Parameters = u"0";
  launcher.Launch();
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(winenv::LiveChildIds(), first);  // the sleeper runs on, unwatched
  EXPECT_EQ(winenv::TerminateChild(first[0]), 0u);
  winenv::ReapEndedChildren();
  EXPECT_TRUE(winenv::LiveChildIds().empty());
  ui::RunFor(5000);
  EXPECT_EQ(finished, 1);
}

// Freeing the launcher while its program runs stops the polling: OnFinished never fires.
TEST_F(LauncherTest, DestroyWhileRunningStopsPolling) {
  auto owned = std::make_unique<TLauncher>(nullptr);
  int fired = 0;
  owned->OnFinished = [&fired](ui::TComponent*) { ++fired; };
  owned->ProgramName = u"C:\\Tools\\waiter.exe";
  owned->StartDir = u"C:\\Work";
  owned->Parameters = u"0";
  const int timersBefore = ui::ActiveTimerCount();
  owned->Launch();
  EXPECT_EQ(ui::ActiveTimerCount(), timersBefore + 1);
  owned.reset();
  EXPECT_EQ(ui::ActiveTimerCount(), timersBefore);
  machine.WriteFile("C:\\Work\\go", "");
  for (int i = 0; i < 20; ++i) {
    ui::RunFor(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace platform::ui
