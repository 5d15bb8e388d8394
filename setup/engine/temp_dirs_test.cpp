// File: setup/engine/temp_dirs_test.cpp
#include "setup/engine/temp_dirs.h"

#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace base = platform::base;
namespace winenv = platform::winenv;

class TempDirsTest : public SetupWindowsTest {
protected:
  TempDirsTest() { run_.paths.orlenne = "C:\\orlenne\\"; }
  // Aged: a file last written that many days before the clock's now.
  void Aged(const std::string& path, double days) {
    machine_.WriteFile(path, "x");
    ASSERT_EQ(winenv::SetFileTimes(path, clock_.Now() - days), 0u);
  }
};

// Six days stays, eight goes, in both folders; subfolders and their files are not touched.
TEST_F(TempDirsTest, SevenDaysDecide) {
  for (const char* folder : {"C:\\orlenne\\orltmp\\", "C:\\orlenne\\temp\\"}) {
    Aged(std::string(folder) + "six.tmp", 6);
    Aged(std::string(folder) + "eight.tmp", 8);
    Aged(std::string(folder) + "sub\\old.tmp", 30);
  }
  ASSERT_EQ(winenv::SetFileTimes("C:\\orlenne\\orltmp\\sub", clock_.Now() - 30), 0u);
  CleanTempDirs(run_.paths, "C:\\orlenne\\");
  for (const std::string folder : {"C:\\orlenne\\orltmp\\", "C:\\orlenne\\temp\\"}) {
    EXPECT_TRUE(winenv::FileExists(folder + "six.tmp")) << folder;
    EXPECT_FALSE(winenv::FileExists(folder + "eight.tmp")) << folder;
    EXPECT_TRUE(winenv::FileExists(folder + "sub\\old.tmp")) << folder;
  }
}

// kiv.ini's G_fNoCleanTempDirs=1 leaves the folders alone even without the option.
TEST_F(TempDirsTest, KivIniKeyCleansNothing) {
  machine_.WriteFile("C:\\orlenne\\programs\\kiv.ini", "[Settings]\r\nG_fNoCleanTempDirs=1\r\n");
  Aged("C:\\orlenne\\orltmp\\eight.tmp", 8);
  CleanTempDirs(run_.paths, "C:\\orlenne\\");
  EXPECT_TRUE(winenv::FileExists("C:\\orlenne\\orltmp\\eight.tmp"));
  machine_.WriteFile("C:\\orlenne\\programs\\kiv.ini", "[Settings]\r\nG_fNoCleanTempDirs=0\r\n");
  CleanTempDirs(run_.paths, "C:\\orlenne\\");
  EXPECT_FALSE(winenv::FileExists("C:\\orlenne\\orltmp\\eight.tmp"));
}

// A mask limits what goes; a missing folder is no error.
TEST_F(TempDirsTest, DeleteOldFilesWithMask) {
  Aged("C:\\t\\a.log", 3);
  Aged("C:\\t\\b.tmp", 3);
  DeleteOldFiles("C:\\t", "*.log", 86400);
  EXPECT_FALSE(winenv::FileExists("C:\\t\\a.log"));
  EXPECT_TRUE(winenv::FileExists("C:\\t\\b.tmp"));
  DeleteOldFiles("C:\\none", "", 0);
}

// The DOS date-time's fields, and parts that form no date.
TEST(FileTimeToPartsTest, Fields) {
  struct Case {
    uint32_t dos;
    DosTimeParts parts;
  } cases[] = {
      // 2026-12-14 10:30:58
      {(46u << 25) | (12u << 21) | (14u << 16) | (10u << 11) | (30u << 5) | 29u, {58, 30, 10, 14, 12, 2026}},
      {0, {0, 0, 0, 0, 0, 1980}},                                  // month and day 0: no date
      {(0u << 25) | (2u << 21) | (30u << 16), {0, 0, 0, 30, 2, 1980}},  // 30 February
      {(1u << 16) | (1u << 21) | (31u << 11), {0, 0, 31, 1, 1, 1980}},   // hour 31
      {0xFFFFFFFFu, {62, 63, 31, 31, 15, 2107}},
  };
  for (const Case& c : cases) {
    const DosTimeParts p = FileTimeToParts(c.dos);
    EXPECT_EQ(p.seconds, c.parts.seconds);
    EXPECT_EQ(p.minutes, c.parts.minutes);
    EXPECT_EQ(p.hours, c.parts.hours);
    EXPECT_EQ(p.day, c.parts.day);
    EXPECT_EQ(p.month, c.parts.month);
    EXPECT_EQ(p.year, c.parts.year);
  }
  EXPECT_EQ(DateTimeToDosTime(base::EncodeDate(2026, 12, 14) + base::EncodeTime(10, 30, 59, 0)), cases[0].dos);
  EXPECT_EQ(DateTimeToDosTime(base::EncodeDate(1979, 12, 31)), 0u);
}

// A file whose time cannot be a DOS date (before 1980) is skipped, never deleted.
TEST_F(TempDirsTest, FileBefore1980IsSkipped) {
  machine_.WriteFile("C:\\t\\ancient.tmp", "x");
  ASSERT_EQ(winenv::SetFileTimes("C:\\t\\ancient.tmp", base::EncodeDate(1975, 1, 1)), 0u);
  DeleteOldFiles("C:\\t", "", 0);
  EXPECT_TRUE(winenv::FileExists("C:\\t\\ancient.tmp"));
}

}  // namespace
}  // namespace setup
