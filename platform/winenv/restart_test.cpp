#include "platform/winenv/restart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

class RestartTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

// A library in use is replaced at the restart: the operations are recorded in Windows'
// layout and nothing changes on disk until the restart is applied, which carries them out in
// order and clears them with the restart request.
TEST_F(RestartTest, ReplacementWaitsForTheRestart) {
  machine_.WriteFile("C:\\WINDOWS\\system32\\mfc42.dll", "old");
  machine_.WriteFile("C:\\WINDOWS\\system32\\mfc42.1", "new");
  ASSERT_EQ(ScheduleFileOperation("c:\\windows\\system32\\mfc42.dll", "", true), 0u);
  ASSERT_EQ(ScheduleFileOperation("C:\\WINDOWS\\system32\\mfc42.1",
                                  "C:\\WINDOWS\\system32\\mfc42.dll", true),
            0u);
  ASSERT_EQ(RequestSystemRestart(kExitWindowsReboot), 0u);

  std::vector<PendingFileOperation> operations;
  ASSERT_EQ(PendingFileOperations(operations), 0u);
  const std::vector<PendingFileOperation> expected = {
      {"C:\\windows\\system32\\mfc42.dll", "", false},
      {"C:\\WINDOWS\\system32\\mfc42.1", "C:\\WINDOWS\\system32\\mfc42.dll", true},
  };
  EXPECT_EQ(operations, expected);
  RegKey key;
  ASSERT_EQ(key.Open(RegRoot::kLocalMachine, kSessionManagerKey), 0u);
  RegValue raw;
  ASSERT_EQ(key.QueryValue(kPendingRenamesValue, raw), 0u);
  static const char kRaw[] =
      "\\??\\C:\\windows\\system32\\mfc42.dll\0\0"
      "\\??\\C:\\WINDOWS\\system32\\mfc42.1\0"
      "!\\??\\C:\\WINDOWS\\system32\\mfc42.dll\0";  // the literal adds the final NUL
  EXPECT_EQ(raw.bytes, std::string(kRaw, sizeof kRaw));
  uint32_t flags = 0;
  EXPECT_TRUE(RestartRequested(&flags));
  EXPECT_EQ(flags, kExitWindowsReboot);
  EXPECT_EQ(machine_.ReadFile("C:\\WINDOWS\\system32\\mfc42.dll"), "old");

  std::vector<std::string> failures;
  EXPECT_EQ(ApplyRestart(&failures), 0u);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(machine_.ReadFile("C:\\WINDOWS\\system32\\mfc42.dll"), "new");
  EXPECT_FALSE(FileExists("C:\\WINDOWS\\system32\\mfc42.1"));
  ASSERT_EQ(PendingFileOperations(operations), 0u);
  EXPECT_TRUE(operations.empty());
  EXPECT_FALSE(RestartRequested());
}

// A move onto an existing file without leave to replace it fails at the restart and is
// skipped; the other operations are still carried out and the list is cleared.
TEST_F(RestartTest, FailedOperationIsSkipped) {
  machine_.WriteFile("C:\\a.new", "a");
  machine_.WriteFile("C:\\a.dll", "keep");
  machine_.WriteFile("C:\\b.new", "b");
  ASSERT_EQ(ScheduleFileOperation("C:\\a.new", "C:\\a.dll", false), 0u);
  ASSERT_EQ(ScheduleFileOperation("C:\\b.new", "C:\\b.dll", false), 0u);
  std::vector<std::string> failures;
  EXPECT_EQ(ApplyRestart(&failures), 183u);
  EXPECT_EQ(failures, std::vector<std::string>{"C:\\a.new -> C:\\a.dll: 183"});
  EXPECT_EQ(machine_.ReadFile("C:\\a.dll"), "keep");
  EXPECT_EQ(machine_.ReadFile("C:\\b.dll"), "b");
  std::vector<PendingFileOperation> operations;
  ASSERT_EQ(PendingFileOperations(operations), 0u);
  EXPECT_TRUE(operations.empty());
}

// The Windows 95 way: wininit.ini's [rename] section deletes (NUL=) and moves at the
// restart, and the file is gone afterwards.
TEST_F(RestartTest, WininitRenamesAreApplied) {
  machine_.WriteFile("C:\\WINDOWS\\SYSTEM\\ctl3d32.dll", "old");
  machine_.WriteFile("C:\\WINDOWS\\SYSTEM\\ctl3d32.1", "new");
  machine_.WriteFile("C:\\WINDOWS\\wininit.ini",
                     "[rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\ctl3d32.dll\r\n"
                     "C:\\WINDOWS\\SYSTEM\\ctl3d32.dll=C:\\WINDOWS\\SYSTEM\\ctl3d32.1\r\n");
  EXPECT_EQ(ApplyRestart(), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\WINDOWS\\SYSTEM\\ctl3d32.dll"), "new");
  EXPECT_FALSE(FileExists("C:\\WINDOWS\\SYSTEM\\ctl3d32.1"));
  EXPECT_FALSE(FileExists("C:\\WINDOWS\\wininit.ini"));
}

// Recording fails with the Windows code when the path is bad or the registry key is denied,
// and nothing is recorded then.
TEST_F(RestartTest, RecordingFailures) {
  EXPECT_EQ(ScheduleFileOperation("C:\\x\\CON", "", false), 123u);
  machine_.AddFault("regdeny", "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager");
  EXPECT_EQ(ScheduleFileOperation("C:\\x.dll", "", false), 5u);
  std::vector<PendingFileOperation> operations;
  ASSERT_EQ(PendingFileOperations(operations), 0u);
  EXPECT_TRUE(operations.empty());
}

}  // namespace
}  // namespace platform::winenv
