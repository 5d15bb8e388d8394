// File: setup/script/file_list_test.cpp
#include "setup/script/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
using platform::base::EncodeDate;
using platform::base::EncodeTime;
using platform::base::TDateTime;

// TDateTime counts days, so one hour is 1/24 of a day, and every offset below is a fraction of a
// day.
constexpr TDateTime kHour = 1.0 / 24.0;

// Each row of the decision table; row 12 replaces an old copy unless it is newer than the
// script's Date by six hours or more: four hours newer is replaced, seven hours newer kept.
TEST(InstallRowTest, EveryRowOfTheTable) {
  // This is noon on a fixed day. Each case sets f.Date to it and gives its OldDate relative to it,
  // so only the offset from this moment matters.
  const TDateTime date = EncodeDate(2026, 6, 1) + EncodeTime(12, 0, 0, 0);
  constexpr TDateTime kSecond = 1.0 / 86400.0;
  // The initializers give the fields in this order: the expected row, the two overwrite switches,
  // the four flags, then oldDate, chunk and oldSize. Size is fixed at 100, so an oldSize of 100
  // means identical sizes and 99 means different sizes.
  struct Case {
    int row;
    bool noOverwrite, forceOverwrite, dataFile, ifExists, always, oldExists;
    TDateTime oldDate;
    int chunk;
    int32_t oldSize;
  };
  const std::vector<Case> cases = {
      {1, true, true, true, true, true, true, date, 0, 0},
      {2, true, false, false, true, false, false, 0, 0, 0},
      {3, true, false, true, false, true, false, 0, 0, 0},
      {4, false, true, true, true, true, true, date, 0, 0},
      {5, false, true, true, false, false, false, 0, 0, 0},
      {6, false, true, false, true, true, true, date, 0, 0},
      {7, false, true, false, true, false, false, 0, 0, 0},
      {8, false, true, false, false, false, true, date + 1, 0, 0},
      {9, false, false, true, true, true, true, date - 1, 0, 0},
      {10, false, false, true, false, true, false, 0, 0, 0},
      {11, false, false, false, true, true, true, date + 1, 0, 0},
      {12, false, false, false, true, false, true, date - 2 * kHour, 1, 7},
      {12, false, false, false, false, false, true, date + 4 * kHour, 0, 0},            // four hours newer
      {12, false, false, false, false, false, true, date + 6 * kHour - kSecond, 0, 0},
      {15, false, false, false, false, false, true, date + 6 * kHour, 0, 100},          // a second run's own stamp
      {15, false, false, false, false, false, true, date + 7 * kHour, 0, 100},          // seven hours newer
      {13, false, false, false, false, false, true, date + 7 * kHour, 1, 100},
      {14, false, false, false, false, false, true, date + 7 * kHour, 1, 99},
      {14, false, false, false, false, false, true, date, 1, 99},  // the join of this kit: part 1's date
      {15, false, false, false, true, false, true, date + 7 * kHour, 2, 100},
      {16, false, false, false, true, false, false, 0, 0, 0},
      {17, false, false, false, false, false, false, 0, 1, 0},
  };
  for (const Case& c : cases) {
    InstallFile f;
    f.fDataFile = c.dataFile;
    f.fIfExists = c.ifExists;
    f.fAlwaysInstall = c.always;
    f.fOldExists = c.oldExists;
    f.OldDate = c.oldDate;
    f.Date = date;
    f.ChunkNumber = c.chunk;
    f.Size = 100;
    f.OldSize = c.oldSize;
    EXPECT_EQ(InstallRow(f, c.noOverwrite, c.forceOverwrite), c.row) << "case of row " << c.row;
  }
  // InstallRowDecision must be true for exactly these nine rows and false for the other eight of 1
  // to 17. For example, row 13 (part 1 with identical sizes) installs, and row 14 (different
  // sizes) does not.
  const std::vector<int> installing = {3, 5, 6, 8, 10, 11, 12, 13, 17};
  for (int row = 1; row <= 17; ++row)
    EXPECT_EQ(InstallRowDecision(row), std::find(installing.begin(), installing.end(), row) != installing.end())
        << row;
}

// With the product folder C:\Orl and path 1 set to "\programs", every entry Add makes goes to
// C:\Orl\programs\<name>, which is where Existing writes its old copies.
class PrepareFileListTest : public SetupWindowsTest {
protected:
  PrepareFileListTest() {
    run_.paths.orlenne = "C:\\Orl";
    run_.kit.script.paths = {"", "\\programs"};
  }
  // Returns a reference to the vector's last element, which is valid only until the next
  // push_back. That is why callers set a flag on it in the same statement.
  InstallFile& Add(const std::string& name, int disk = 1, int chunk = 0) {
    InstallFile f;
    f.CompressedName = name;
    f.ExpandedName = name;
    f.Disk = disk;
    f.Path = 1;
    f.ChunkNumber = chunk;
    f.Size = 100;
    f.Date = kDate;
    run_.kit.script.files.push_back(f);
    return run_.kit.script.files.back();
  }
  // Writes an old copy of `size` bytes and stamps its time as UTC. An ASSERT failure here returns
  // only from this helper, not from the test.
  void Existing(const std::string& name, size_t size, TDateTime time) {
    const std::string path = "C:\\Orl\\programs\\" + name;
    machine_.WriteFile(path, std::string(size, 'x'));
    ASSERT_EQ(winenv::SetFileTimesUtc(path, time), 0u);
  }
  bool Installs(size_t i) const { return run_.kit.script.files[i].fInstallThis; }

  static constexpr TDateTime kDate = 46000.5;  // 2025-12-09 12:00
};

TEST_F(PrepareFileListTest, ExclusionsStartDiskAndChunkParts) {
  struct Case {
    TInstallType type;
    const char* text;
  };
  // Each pass uses a fresh list of the same three entries, so each install type excludes exactly
  // the entry whose flag matches it.
  for (const Case& c : {Case{itNew, "new"}, Case{itUpgrade, "upgrade"}, Case{itUpdate, "update"}}) {
    run_.kit.script.files.clear();
    run_.kind.install = c.type;
    Add("w.dat").fExcludeNew = true;
    Add("g.dat").fExcludeUpgrade = true;
    Add("p.dat").fExcludeUpdate = true;
    PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
    for (size_t i = 0; i < 3; ++i) {
      // The expected excluded index is itNew → 0 (w.dat), itUpgrade → 1 (g.dat) and itUpdate → 2
      // (p.dat).
      const bool excluded = static_cast<int>(i) == (c.type == itNew ? 0 : c.type == itUpgrade ? 1 : 2);
      EXPECT_EQ(Installs(i), !excluded) << c.text << " " << i;
      if (excluded) {
        EXPECT_TRUE(Logged("Not installing \"" + run_.kit.script.files[i].ExpandedName +
                           "\" because it is excluded from " + c.text + " installs"));
      }
    }
  }

  run_.kit.script.files.clear();
  run_.kind.install = itUpdate;
  // With startDisk 2, the entry on disk 1 is skipped, while the entries on disks 2 and 3 still go
  // through the later checks.
  run_.kit.startDisk = 2;
  Add("one.dat", 1);
  // This is a file split into three parts. Parts 2 and 3 are expected to follow the decision for
  // part 1, even though part 3 sits on another disk.
  Add("big.001", 2, 1);
  Add("big.002", 2, 2);
  Add("big.003", 3, 3);
  // fIfExists with no copy at the destination means the entry is not installed.
  Add("new.dat", 3).fIfExists = true;
  Existing("big.dat", 10, kDate - 1);  // older than the join of this kit would make it
  run_.kit.script.files[1].ExpandedName = "big.dat";
  // A file already named like part 2 only produces the "Highly unusual" log line. Part 2 still
  // follows part 1.
  Existing("big.002", 10, kDate);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_FALSE(Installs(0));
  EXPECT_TRUE(Logged("C:\\Orl\\programs\\one.dat: fInstallThis=FALSE: StartDisk is set so that this disk will not be "
                     "installed."));
  EXPECT_TRUE(Installs(1));
  EXPECT_TRUE(Installs(2));
  EXPECT_TRUE(Installs(3));
  EXPECT_TRUE(Logged("Highly unusual situation: A chunked filename is already present for "
                     "\"C:\\Orl\\programs\\big.002\"."));
  EXPECT_FALSE(Installs(4));
  EXPECT_EQ(GetInstallFileCount(run_.kit), 3);
  EXPECT_EQ(GetTotalFileSize(run_.kit), 300);
  // Both big.dat and big.002 have 10-byte old copies, so each needs 100 - 10 = 90. big.003 has no
  // copy and needs its full 100.
  EXPECT_EQ(GetTotalSpaceNeeded(run_.kit), 90 + 90 + 100);
}

// The old copies' times are read as UTC and compared with the script's Date + 0.25 day, with
// no zone conversion: on a machine nine hours ahead of UTC (and of the host) a copy four hours
// newer than the Date is replaced and one seven hours newer kept.
TEST_F(PrepareFileListTest, ExistingCopiesAgainstTheScriptDate) {
  // The zone setting must not change any decision, because old times are read as UTC and compared
  // with the script's Date directly.
  machine_.SetSetting("Machine", "TimeZone", "UTC+9");
  run_.kind.install = itUpdate;
  Add("four.dat");
  // kDate + 4h is earlier than kDate + 0.25 day, so the copy is replaced. kDate + 7h (the next
  // entry) is not earlier, so that copy is kept.
  Existing("four.dat", 50, kDate + 4 * kHour);
  Add("seven.dat");
  Existing("seven.dat", 50, kDate + 7 * kHour);
  // This part 1 has the same size (50) as its old copy and is installed even though the copy is
  // seven hours newer. Part same.002 follows it with no old copy of its own.
  Add("same.dat", 1, 1).Size = 50;
  Existing("same.dat", 50, kDate + 7 * kHour);
  Add("same.002", 1, 2);
  Add("rerun.dat");
  // A copy with exactly the install stamp and the same size, as a second run would find it, is
  // kept.
  Existing("rerun.dat", 100, InstallStamp(kDate));  // as the install step dates it
  Add("data.dat").fDataFile = true;
  // A data file with an existing copy is kept even though the copy is thirty days older.
  Existing("data.dat", 100, kDate - 30);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(Installs(0));
  EXPECT_TRUE(Logged("C:\\Orl\\programs\\four.dat: [Normal True (exists)]"));
  EXPECT_FALSE(Installs(1));
  EXPECT_TRUE(Logged("C:\\Orl\\programs\\seven.dat: [Normal False]"));
  EXPECT_TRUE(Installs(2));
  EXPECT_TRUE(Installs(3));
  EXPECT_TRUE(Logged("C:\\Orl\\programs\\same.dat: fInstallThis=TRUE: fDataFile=False, fOldExists=True, Our date is "
                     "older, Chunk is 1, sizes identical."));
  EXPECT_FALSE(Installs(4));
  EXPECT_FALSE(Installs(5));
  EXPECT_EQ(run_.kit.script.files[0].OldSize, 50);
  // OldDate is read back as the UTC time that was written, to within a millisecond, regardless of
  // the UTC+9 setting.
  EXPECT_NEAR(run_.kit.script.files[0].OldDate, kDate + 4 * kHour, 0.001 / 86400);
  EXPECT_TRUE(run_.kit.script.files[0].fOldExists);
  EXPECT_FALSE(run_.kit.script.files[3].fOldExists);
}

// The stamp: the script's Date + 0.25 day, or 1980-02-29 00:00 when that is earlier.
TEST(InstallStampTest, SixHoursLaterButNotBefore1980) {
  EXPECT_EQ(InstallStamp(EncodeDate(2026, 6, 1)), EncodeDate(2026, 6, 1) + 0.25);
  EXPECT_EQ(InstallStamp(EncodeDate(1970, 1, 1)), EncodeDate(1980, 2, 29));
  // 1980-02-28 18:00 plus six hours is exactly the earliest stamp. At 21:00 (+0.875) the result is
  // 03:00 on the 29th, that is 0.125 day.
  EXPECT_EQ(InstallStamp(EncodeDate(1980, 2, 28) + 0.75), EncodeDate(1980, 2, 29));
  EXPECT_EQ(InstallStamp(EncodeDate(1980, 2, 28) + 0.875), EncodeDate(1980, 2, 29) + 0.125);
}

TEST(ChunkNamesTest, FirstPartName) {
  EXPECT_EQ(ChunkFirstPartName("C:\\Orl\\programs\\big.dat"), "C:\\Orl\\programs\\big.@@@");
  // Only the last "." counts. In the next case the folder's "." is ignored because the file name
  // has none, so ".@@@" is appended.
  EXPECT_EQ(ChunkFirstPartName("C:\\Orl\\programs\\a.b.c"), "C:\\Orl\\programs\\a.b.@@@");
  EXPECT_EQ(ChunkFirstPartName("C:\\Orl.d\\programs\\big"), "C:\\Orl.d\\programs\\big.@@@");
}

}  // namespace
}  // namespace setup
