#include "common/file_utilities.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/random_numbers.h"
#include "common/shell_link.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

using platform::base::EncodeDate;
using platform::base::EncodeTime;
using platform::base::TDateTime;
namespace winenv = platform::winenv;

class FileUtilitiesTest : public ::testing::Test {
protected:
  void Write(const std::string& path, const std::string& bytes, TDateTime when) {
    machine_.WriteFile(path, bytes);
    SetFileDateTime(path, when);
  }
  void SetUp() override {
    for (const char* folder : {"C:\\links", "C:\\Menu"}) ASSERT_EQ(winenv::ForceFolders(folder), 0u);
  }
  TShellLink ReadLink(const std::string& path) {
    TShellLink link;
    EXPECT_TRUE(ReadShellLink(machine_.ReadFile(path), link)) << path;
    return link;
  }

  testkit::TempMachine machine_;
  platform::base::SimulatedClock clock_{EncodeDate(2026, 12, 14) + 0.5};
  platform::base::ScopedClock useClock_{clock_};
};

// ---- unique names ----

// The names MakeUniqueFileName tries after its first, for the seeds given and mouse term 0.
std::vector<std::string> PredictedCandidates(uint32_t seed, uint32_t w1, uint32_t w2, int count) {
  SetRandomSeed(seed);
  SetRandomSeed2(w1, w2);
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) {
    const int64_t r = static_cast<uint32_t>(RandomLCG31()) ^ static_cast<uint32_t>(RandomMix31());
    char n[16];
    if (k < 10) {
      std::snprintf(n, sizeof n, "%02" PRId64, (r / 200000) % 100);
    } else if (k < 100) {
      std::snprintf(n, sizeof n, "%04" PRId64, (r / 2000) % 10000);
    } else {
      std::snprintf(n, sizeof n, "%08" PRId64, (r / 20) % 100000000);
    }
    names.push_back(std::string("T-") + n + ".tmp");
  }
  SetRandomSeed(seed);
  SetRandomSeed2(w1, w2);
  return names;
}

TEST_F(FileUtilitiesTest, UniqueNameIsPlainWhenFree) {
  // Prefix "T" and the extension without its dot make the first candidate.
  EXPECT_EQ(MakeUniqueFileName("C:\\temp", "", "", ".log"), "C:\\temp\\T.log");
  EXPECT_EQ(MakeUniqueFileName("C:\\temp\\", "", "S1", "x"), "C:\\temp\\S1.x");
  EXPECT_THROW(MakeUniqueFileName("", "C:\\", "T", "tmp"), platform::base::EAssertionFailed);
}

TEST_F(FileUtilitiesTest, UniqueNameMovesThroughDigitBandsAfterClashes) {
  // After clashes the name takes 2 digits for tries 0-9, 4 for 10-99 and 8 from 100 on; a
  // name that exists only in the second folder is not chosen, and the answer is in the first.
  struct Case {
    int clashes;
    size_t digits;
  };
  for (const Case& c : {Case{1, 2}, Case{11, 4}, Case{101, 8}}) {
    const std::vector<std::string> predicted = PredictedCandidates(7, 11, 13, 120);
    const std::string work = "C:\\work" + std::to_string(c.clashes);
    std::set<std::string> taken{"T.tmp"};
    machine_.WriteFile("D:\\other\\T.tmp", "");  // the first name clashes in the second folder
    for (int k = 0; k + 1 < c.clashes; ++k) {
      if (taken.insert(predicted[static_cast<size_t>(k)]).second) {
        machine_.WriteFile(work + "\\" + predicted[static_cast<size_t>(k)], "");
      }
    }
    std::string expected;
    for (size_t k = static_cast<size_t>(c.clashes - 1); k < predicted.size() && expected.empty(); ++k) {
      if (!taken.count(predicted[k])) expected = predicted[k];
    }
    const std::string answer = MakeUniqueFileName(work, "D:\\other", "", "");
    EXPECT_EQ(answer, work + "\\" + expected) << c.clashes;
    EXPECT_EQ(expected.size(), 2 + c.digits + 4) << expected;
    EXPECT_FALSE(winenv::FileExists(answer));
  }
}

TEST_F(FileUtilitiesTest, UniqueNameDigitsStayNonNegativeLeftOfTheScreen) {
  // A negative mouse term still gives N with its full digit count.
  clock_.SetCursorPos({-50000, -3});
  machine_.WriteFile("C:\\work\\T.tmp", "");
  for (uint32_t seed = 0; seed < 20; ++seed) {
    SetRandomSeed(seed);
    SetRandomSeed2(seed, seed);
    const std::string answer = MakeUniqueFileName("C:\\work", "", "", "");
    ASSERT_EQ(answer.size(), std::string("C:\\work\\T-00.tmp").size()) << answer;
    EXPECT_TRUE(platform::base::IsAsciiDigit(answer[10]) && platform::base::IsAsciiDigit(answer[11])) << answer;
  }
}

// ---- times and sizes ----

TEST(FileTimeTest, ConvertsCalendarFieldsBothWays) {
  // A file time and a date-time with the same calendar fields convert into each other.
  const TFileTime epoch1899 = 109205ULL * 864000000000ULL;
  EXPECT_EQ(FileTimeToDateTime(epoch1899), 0.0);
  EXPECT_EQ(DateTimeToFileTime(0.0), epoch1899);
  const TDateTime when = EncodeDate(2026, 12, 14) + EncodeTime(13, 45, 30, 250);
  EXPECT_NEAR(FileTimeToDateTime(DateTimeToFileTime(when)), when, 1e-9);
  // Before 1899 the time is a positive fraction below the day: 1899-12-29 06:00 is -1.25.
  EXPECT_EQ(FileTimeToDateTime(epoch1899 - 864000000000ULL + 216000000000ULL), -1.25);
  EXPECT_EQ(DateTimeToFileTime(-1.25), epoch1899 - 864000000000ULL + 216000000000ULL);
  EXPECT_EQ(DateTimeToFileTime(EncodeDate(1600, 12, 31)), 0u);
}

TEST_F(FileUtilitiesTest, SizesAndTimesOfMissingAndEmptyFiles) {
  // A missing file has size -1 and time 0; an empty file size 0; a set time reads back.
  EXPECT_EQ(GetFileSize64("C:\\missing.txt"), -1);
  EXPECT_EQ(GetFileDateTime("C:\\missing.txt"), 0.0);
  const TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 0);
  Write("C:\\empty.txt", "", when);
  Write("C:\\five.txt", "12345", when);
  EXPECT_EQ(GetFileSize64("C:\\empty.txt"), 0);
  EXPECT_EQ(GetFileSize64("C:\\five.txt"), 5);
  EXPECT_NEAR(GetFileDateTime("C:\\empty.txt"), when, 1e-9);
}

TEST_F(FileUtilitiesTest, SetFileDateTimeNamesTheReasonItCannotOpen) {
  // A file that cannot be opened for writing raises "Can't open "<name>"" and the reason.
  machine_.WriteFile("C:\\ro.txt", "x");
  ASSERT_EQ(winenv::SetAttributes("C:\\ro.txt", winenv::kFileAttributeReadOnly), 0u);
  machine_.WriteFile("C:\\busy.txt", "x");
  machine_.AddFault("inuse", "C:\\busy.txt");
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\missing.txt", "Can't open \"C:\\missing.txt\", File not found"},
      {"C:\\nofolder\\x.txt", "Can't open \"C:\\nofolder\\x.txt\", Path not found"},
      {"C:\\ro.txt", "Can't open \"C:\\ro.txt\", Access denied"},
      {"C:\\busy.txt", "Can't open \"C:\\busy.txt\", code 32"},
  };
  for (const auto& [path, message] : cases) {
    try {
      SetFileDateTime(path, EncodeDate(2020, 1, 1));
      ADD_FAILURE() << path;
    } catch (const platform::base::EFOpenError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_FALSE(winenv::FileExists("C:\\missing.txt"));
}

TEST_F(FileUtilitiesTest, UncNameOnlyForNetworkDrives) {
  // A path on a redirected drive answers its connection; any other path nothing.
  EXPECT_EQ(GetUNCName("F:\\kit\\setup.exe"), "\\\\server\\share");
  EXPECT_EQ(GetUNCName("f:\\"), "\\\\server\\share");
  EXPECT_EQ(GetUNCName("C:\\kit"), "");
  EXPECT_EQ(GetUNCName("\\\\server\\share\\kit"), "");
  EXPECT_EQ(GetUNCName("Q:\\x"), "");
}

TEST_F(FileUtilitiesTest, FileExistsInEitherJoinsWithoutBackslash) {
  // The folder and name are joined as given; the second folder counts only when not empty.
  machine_.WriteFile("D:\\b\\n.txt", "");
  EXPECT_TRUE(FileExistsInEither("C:\\a\\", "D:\\b\\", "n.txt"));
  EXPECT_FALSE(FileExistsInEither("C:\\a\\", "D:\\b", "n.txt"));
  machine_.WriteFile("C:\\n.txt", "");  // "n.txt" alone names this file from the current folder
  EXPECT_FALSE(FileExistsInEither("C:\\a\\", "", "n.txt"));
}

// ---- shortcuts ----

TEST_F(FileUtilitiesTest, ShortcutNamedAfterTargetWithWorkingFolder) {
  // Without a description the link is the target's name with ".lnk"; the working folder is
  // the target's folder with its backslash.
  machine_.WriteFile("C:\\prog\\tool.exe", "MZ1234");
  const std::string link = CreateShortcut("C:\\prog\\tool.exe", "", "", "C:\\links\\");
  EXPECT_EQ(link, "C:\\links\\tool.lnk");
  const TShellLink read = ReadLink(link);
  EXPECT_EQ(read.Target, "C:\\prog\\tool.exe");
  EXPECT_EQ(read.WorkingDirectory, "C:\\prog\\");
  EXPECT_EQ(read.RelativePath, "..\\prog\\tool.exe");
  EXPECT_EQ(read.Description, "");
  EXPECT_EQ(read.Arguments, "");
  EXPECT_EQ(read.FileSize, 6u);
  EXPECT_EQ(read.DriveType, 3u);
}

TEST_F(FileUtilitiesTest, ShortcutWithDescriptionAndArguments) {
  // A description names the link file and is stored with the arguments.
  const std::string link =
      CreateShortcut("C:\\Program Files\\norlmain.exe", "/I C:\\kiv.ini", "Halvern", "C:\\Menu");
  EXPECT_EQ(link, "C:\\Menu\\Halvern.lnk");
  const TShellLink read = ReadLink(link);
  EXPECT_EQ(read.Description, "Halvern");
  EXPECT_EQ(read.Arguments, "/I C:\\kiv.ini");
  EXPECT_EQ(read.Target, "C:\\Program Files\\norlmain.exe");
}

TEST_F(FileUtilitiesTest, ShortcutWithIconToWebAddress) {
  // A named link keeps its icon and may point to a web address; it has no working folder.
  const std::string link = CreateShortcutWithIcon("https://help.example.com/wiki/Main_Page", "Halvern Help",
                                                  "C:\\Menu\\", "C:\\prog\\norlmain.exe", 9);
  EXPECT_EQ(link, "C:\\Menu\\Halvern Help.lnk");
  const TShellLink read = ReadLink(link);
  EXPECT_EQ(read.Target, "https://help.example.com/wiki/Main_Page");
  EXPECT_EQ(read.Description, "Halvern Help");
  EXPECT_EQ(read.IconLocation, "C:\\prog\\norlmain.exe");
  EXPECT_EQ(read.IconIndex, 9);
  EXPECT_EQ(read.WorkingDirectory, "");
  // Without an icon file no icon is stored.
  EXPECT_EQ(ReadLink(CreateShortcutWithIcon("C:\\x.exe", "X", "C:\\Menu", "", 4)).IconLocation, "");
}

TEST_F(FileUtilitiesTest, ShortcutFailuresAreReported) {
  // An empty name is an assertion failure; a link that cannot be saved raises, leaving no file.
  EXPECT_THROW(CreateShortcutWithIcon("C:\\x.exe", "", "C:\\Menu", "", 0), platform::base::EAssertionFailed);
  EXPECT_THROW(CreateShortcut("C:\\x.exe", "", "", "C:\\no such folder"), platform::base::EFCreateError);
  EXPECT_FALSE(winenv::FileExists("C:\\no such folder\\x.lnk"));
  machine_.WriteFile("C:\\Menu\\Locked.lnk", "old");
  machine_.AddFault("denywrite", "C:\\Menu\\Locked.lnk");
  EXPECT_THROW(CreateShortcutWithIcon("C:\\x.exe", "Locked", "C:\\Menu", "", 0), platform::base::EFCreateError);
  EXPECT_EQ(machine_.ReadFile("C:\\Menu\\Locked.lnk"), "old");
}

// ---- deleting old files ----

class DeleteFilesTest : public FileUtilitiesTest {
protected:
  const TDateTime old_ = EncodeDate(2020, 1, 1);
  const TDateTime limit_ = EncodeDate(2025, 1, 1);
  const TDateTime new_ = EncodeDate(2026, 6, 1);

  void MakeTree() {
    Write("C:\\tree\\old.txt", "o", old_);
    Write("C:\\tree\\new.txt", "n", new_);
    Write("C:\\tree\\edge.txt", "e", limit_);
    Write("C:\\tree\\sub\\old2.txt", "o", old_);
    Write("C:\\tree\\sub\\new2.txt", "n", new_);
    Write("C:\\tree\\sub\\deeper\\old3.txt", "o", old_);
    Write("C:\\tree\\gone\\old4.txt", "o", old_);
  }

  std::vector<std::pair<int, std::string>> Run(bool recurse) {
    std::vector<std::pair<int, std::string>> calls;
    DeleteFilesOlderThan("C:\\tree\\", recurse, [&calls](int kind, const std::string& path) {
      calls.emplace_back(kind, path);
    }, limit_);
    return calls;
  }
};

TEST_F(DeleteFilesTest, RecursesDeletesOldFilesAndEmptiedFolders) {
  // Old files go everywhere; a file dated at the limit stays; emptied subfolders are
  // removed, others stay, and the folder itself stays.
  MakeTree();
  auto calls = Run(true);
  const std::vector<std::pair<int, std::string>> want = {
      {kDeleteFileKept, "C:\\tree\\edge.txt"},
      {kDeleteFileKept, "C:\\tree\\new.txt"},
      {kDeleteFileDeleted, "C:\\tree\\old.txt"},
      {kDeleteFileDescend, "C:\\tree\\gone"},
      {kDeleteFileDeleted, "C:\\tree\\gone\\old4.txt"},
      {kDeleteFileDescend, "C:\\tree\\sub"},
      {kDeleteFileKept, "C:\\tree\\sub\\new2.txt"},
      {kDeleteFileDeleted, "C:\\tree\\sub\\old2.txt"},
      {kDeleteFileDescend, "C:\\tree\\sub\\deeper"},
      {kDeleteFileDeleted, "C:\\tree\\sub\\deeper\\old3.txt"},
  };
  EXPECT_EQ(calls, want);
  EXPECT_TRUE(winenv::DirectoryExists("C:\\tree"));
  EXPECT_FALSE(winenv::DirectoryExists("C:\\tree\\gone"));
  EXPECT_FALSE(winenv::DirectoryExists("C:\\tree\\sub\\deeper"));
  EXPECT_TRUE(winenv::FileExists("C:\\tree\\sub\\new2.txt"));
  EXPECT_TRUE(winenv::FileExists("C:\\tree\\edge.txt"));
}

TEST_F(DeleteFilesTest, WithoutRecursionOnlyTopFilesAndNoFolderCalls) {
  // Recurse False touches only the top files and tells nothing of subfolders.
  MakeTree();
  auto calls = Run(false);
  EXPECT_EQ(calls.size(), 3u);
  for (const auto& call : calls) EXPECT_NE(call.first, kDeleteFileDescend);
  EXPECT_FALSE(winenv::FileExists("C:\\tree\\old.txt"));
  EXPECT_TRUE(winenv::FileExists("C:\\tree\\sub\\old2.txt"));
  EXPECT_TRUE(winenv::FileExists("C:\\tree\\gone\\old4.txt"));
}

TEST_F(DeleteFilesTest, FailedDeleteIsReportedAndNoCallbackIsFine) {
  // A file that cannot be deleted is told with kind 4 and stays; an empty callback is allowed.
  Write("C:\\tree\\locked.txt", "x", old_);
  machine_.AddFault("inuse", "C:\\tree\\locked.txt");
  EXPECT_EQ(Run(true), (std::vector<std::pair<int, std::string>>{{kDeleteFileFailed, "C:\\tree\\locked.txt"}}));
  machine_.ClearFaults();
  DeleteFilesOlderThan("C:\\tree", true, nullptr, limit_);
  EXPECT_FALSE(winenv::FileExists("C:\\tree\\locked.txt"));
}

TEST_F(DeleteFilesTest, SymbolicLinksAreNeverFollowedOutOfTheTree) {
  // A link to a folder outside the tree is a file entry: nothing behind it is deleted. A
  // link to a file is removed as a link, leaving its target.
  Write("C:\\outside\\keep.txt", "k", old_);
  Write("C:\\outside\\target.txt", "t", old_);
  Write("C:\\tree\\old.txt", "o", old_);
  namespace fs = std::filesystem;
  fs::create_directory_symlink(machine_.HostPath("C:\\outside"), machine_.HostPath("C:\\tree") + "/dirlink");
  fs::create_symlink(machine_.HostPath("C:\\outside\\target.txt"), machine_.HostPath("C:\\tree") + "/filelink");
  auto calls = Run(true);
  for (const auto& call : calls) EXPECT_NE(call.first, kDeleteFileDescend) << call.second;
  EXPECT_TRUE(winenv::FileExists("C:\\outside\\keep.txt"));
  EXPECT_TRUE(winenv::FileExists("C:\\outside\\target.txt"));
  EXPECT_FALSE(winenv::FileExists("C:\\tree\\old.txt"));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(machine_.HostPath("C:\\tree") + "/filelink")));
  DeleteTree("C:\\tree");
  EXPECT_TRUE(winenv::FileExists("C:\\outside\\keep.txt"));
}

TEST_F(DeleteFilesTest, DeleteTreeEmptiesOnlyTheTopFolder) {
  // DeleteTree deletes every file directly in the folder, even new ones; subfolders and
  // the folder stay.
  MakeTree();
  DeleteTree("C:\\tree");
  EXPECT_FALSE(winenv::FileExists("C:\\tree\\new.txt"));
  EXPECT_FALSE(winenv::FileExists("C:\\tree\\old.txt"));
  EXPECT_TRUE(winenv::FileExists("C:\\tree\\sub\\new2.txt"));
  EXPECT_TRUE(winenv::DirectoryExists("C:\\tree\\gone"));
  EXPECT_TRUE(winenv::DirectoryExists("C:\\tree"));
}

}  // namespace
}  // namespace common
