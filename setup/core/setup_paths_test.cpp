// File: setup/core/setup_paths_test.cpp
#include "setup/core/setup_paths.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"

namespace setup {
namespace {

// The path routines as a table.
TEST(SetupPathsTest, PathRoutines) {
  // Each row gives one input and what each of the three routines must return for it, so
  // one-backslash and every-backslash stripping can be compared side by side.
  struct Case {
    const char* path;
    const char* strip;
    const char* parent;
    const char* extract;
  } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\b", "C:\\a", "C:\\a\\b"},
      {"C:\\a\\b", "C:\\a\\b", "C:\\a", "C:\\a\\b"},
      {"C:\\a", "C:\\a", "C:", "C:\\a"},
      {"C:\\", "C:", "C:", "C:"},
      {"abc", "abc", "abc", "abc"},
      {"\\abc", "\\abc", "\\abc", "\\abc"},
      {"C:\\a\\\\", "C:\\a\\", "C:\\a", "C:\\a"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Streaming c.path names the failing input in the message.
    EXPECT_EQ(StripTrailingBackslash(c.path), c.strip) << c.path;
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
    EXPECT_EQ(ExtractPathWithBackslash(c.path), c.extract) << c.path;
  }
}

class SetupFilesTest : public SetupTest {};

// Sizes, existence and times of files; free space capped at 2,000,000,000 bytes.
TEST_F(SetupFilesTest, FilesAndFreeSpace) {
  // 1234 bytes are written onto the fixture's temporary machine.
  machine_.WriteFile("C:\\Kit\\norlmain.exe", std::string(1234, 'x'));
  EXPECT_EQ(GetFileSizeByName("C:\\Kit\\norlmain.exe"), 1234);
  EXPECT_EQ(GetFileSizeByName("C:\\Kit\\norl*.exe"), 1234);
  EXPECT_EQ(GetFileSizeByName("C:\\Kit\\none.exe"), -1);
  // "C:\" plus 260 characters is 263, over the 255 limit, so -1 comes back without a listing.
  EXPECT_EQ(GetFileSizeByName("C:\\" + std::string(260, 'a')), -1);
  EXPECT_TRUE(FileExistsNotDir("C:\\Kit\\norlmain.exe"));
  // A folder is not a file here, so it is false.
  EXPECT_FALSE(FileExistsNotDir("C:\\Kit"));
  EXPECT_GT(FileLastWriteTime("C:\\Kit\\norlmain.exe"), 40000.0);
  EXPECT_EQ(FileLastWriteTime("C:\\Kit"), 0.0);
  EXPECT_EQ(FileLastWriteTime("C:\\Kit\\none.exe"), 0.0);

  // D's 5,000,000,000 free is over the cap; E's 1,572,864 is 1.5 times 1,048,576, a rounding case.
  machine_.SetDrive('D', "d, free=5000000000");
  machine_.SetDrive('E', "e, free=1572864");
  EXPECT_EQ(GetDiskFreeBytes(4), 2000000000);
  EXPECT_EQ(GetDiskFreeBytes(5), 1572864);
  EXPECT_EQ(GetDiskFreeMB(4), 4768);  // 5,000,000,000 / 1,048,576 = 4768.37
  EXPECT_EQ(GetDiskFreeMB(5), 2);     // 1.5 rounds up
  // Drive 17 is 'A' + 16, Q, which was never set up, so the error path runs and MemoTexts shows
  // its last line without the prefix.
  EXPECT_EQ(GetDiskFreeBytes(17), -1);
  EXPECT_EQ(MemoTexts().back(), "GetDiskFreeSpace(achDrive=Q:\\) returned error, GetLastError()=3");
  EXPECT_EQ(GetDiskFreeMB(17), 0);
  EXPECT_EQ(MemoTexts().back(), "GetDiskFreeSpace() returned error, GetLastError()=3");
}

// Backup folders are named by today's date; later ones on the same day take A to Z, then .1.
TEST_F(SetupFilesTest, BackupFolderNames) {
  // The trailing backslash of base is removed, so only one separator is left before "data.bak.";
  // the date comes from the simulated clock.
  EXPECT_EQ(BackupFolderName("C:\\Orl\\"), "C:\\Orl\\data.bak.20261214");
  // ForceFolders creates the plain name so that the next call has to take a suffix.
  ASSERT_EQ(platform::winenv::ForceFolders("C:\\Orl\\data.bak.20261214"), 0u);
  EXPECT_EQ(BackupFolderName("C:\\Orl"), "C:\\Orl\\data.bak.20261214A");
  for (char c = 'A'; c <= 'Z'; ++c)
    ASSERT_EQ(platform::winenv::ForceFolders(std::string("C:\\Orl\\data.bak.20261214") + c), 0u);
  // Once all 26 letters are taken, numbering starts at ".1".
  EXPECT_EQ(BackupFolderName("C:\\Orl"), "C:\\Orl\\data.bak.20261214.1");
  // A file with that name also counts as taken, so ".2" follows.
  machine_.WriteFile("C:\\Orl\\data.bak.20261214.1", "a file takes the name too");
  EXPECT_EQ(BackupFolderName("C:\\Orl"), "C:\\Orl\\data.bak.20261214.2");
}

// A dialog placed at the progress window's corner shares its bottom-right corner.
TEST(SetupPathsTest, PlaceAtProgressCorner) {
  platform::ui::TForm progress(nullptr), dialog(nullptr);
  progress.Left = 100;
  progress.Top = 50;
  progress.Width = 400;
  progress.Height = 120;
  dialog.Width = 300;
  dialog.Height = 200;
  PlaceAtProgressCorner(dialog, progress);
  // 100 + 400 - 300 = 200 and 50 + 120 - 200 = -30.
  EXPECT_EQ(dialog.Left, 200);
  EXPECT_EQ(dialog.Top, -30);
}

}  // namespace
}  // namespace setup
