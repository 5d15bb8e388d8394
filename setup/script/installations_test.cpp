// File: setup/script/installations_test.cpp
#include "setup/script/installations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/kit/sample_machine.h"

namespace setup {
namespace {

namespace ui = platform::ui;

constexpr const char* kIndex = "C:\\Orlenne\\programs\\orlfiles.ndx";

class InstallationsTest : public SetupWindowsTest {
protected:
  // WriteIndex: an index file holding the pairs, written through the record manager.
  void WriteIndex(const std::string& path, const std::vector<std::pair<std::string, std::string>>& pairs) {
    machine_.WriteFile(path + ".keep", "");
    ASSERT_EQ(kit::WriteIndexFile(path, pairs), "");
  }
  IndexFileState index_;  // the reader the wizard would hand to the start-up
};

// Lookups: keys match after lower-casing; paths come back lower-cased and trimmed; the
// engine's version text is read once.
TEST_F(InstallationsTest, IndexLookups) {
  WriteIndex(kIndex, {{"RiskDB", "C:\\ORLENNE\\DATA\\SQLTABLE"}, {"attchdir", "D:\\Attach"}, {"ap", "C:\\Orlenne\\Data\\ap"}});
  SetOrlfilesName(index_, kIndex);
  EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "c:\\orlenne\\data\\sqltable");
  EXPECT_EQ(GetOrlfilesEntry(index_, "RISKDB"), "c:\\orlenne\\data\\sqltable");
  EXPECT_EQ(GetOrlfilesEntry(index_, "AttchDir"), "d:\\attach");
  EXPECT_EQ(GetOrlfilesEntry(index_, "risk"), "");
  EXPECT_EQ(index_.engineVersion, "Pervasive Linux Server version 1.0");

  // Naming another index file makes the next lookup read it.
  WriteIndex("D:\\Other\\orlfiles.ndx", {{"riskdb", "D:\\Data"}});
  SetOrlfilesName(index_, "D:\\Other\\orlfiles.ndx");
  EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "d:\\data");
  EXPECT_EQ(GetOrlfilesEntry(index_, "ap"), "");
  EXPECT_EQ(script_.Problems(), "");
}

// Every record is read, also past the 91 older readers held, and the count is logged.
TEST_F(InstallationsTest, MoreThan91Records) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int n = 0; n < 100; ++n) pairs.emplace_back("key" + std::to_string(n), "C:\\P" + std::to_string(n));
  WriteIndex(kIndex, pairs);
  SetOrlfilesName(index_, kIndex);
  EXPECT_EQ(GetOrlfilesEntry(index_, "key99"), "c:\\p99");
  EXPECT_EQ(index_.pairs.size(), 100u);
  EXPECT_EQ(MemoTexts().back(), std::string("Orlfiles: 100 entries read from ") + kIndex);
}

// A move's rewrite of the index file: a path in the old root (any letter case, the root itself
// or below it) takes the new root and keeps the rest; a path elsewhere, or one that only begins
// with the root's letters, stays; a new path past the field's 63 characters stays as it was and
// makes the rewrite fail (-1), the other records moved all the same.
TEST_F(InstallationsTest, MoveOrlfilesPaths) {
  WriteIndex(kIndex, {{"riskdb", "C:\\ORLENNE\\DATA\\SQLTABLE"},
                      {"rpttmp", "c:\\orlenne"},
                      {"attchdir", "D:\\Attach"},
                      {"tempdir", "C:\\Orlenne2\\tmp"}});
  SetOrlfilesName(index_, kIndex);
  EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "c:\\orlenne\\data\\sqltable");
  EXPECT_EQ(MoveOrlfilesPaths(index_, kIndex, "C:\\Orlenne", "E:\\orlenne"), 2);
  EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "e:\\orlenne\\data\\sqltable");  // read again
  EXPECT_EQ(GetOrlfilesEntry(index_, "rpttmp"), "e:\\orlenne");
  EXPECT_EQ(GetOrlfilesEntry(index_, "attchdir"), "d:\\attach");
  EXPECT_EQ(GetOrlfilesEntry(index_, "tempdir"), "c:\\orlenne2\\tmp");
  EXPECT_TRUE(Logged("Orlfiles: riskdb now E:\\orlenne\\DATA\\SQLTABLE"));

  const std::string deep = "E:\\" + std::string(50, 'x');
  EXPECT_EQ(MoveOrlfilesPaths(index_, kIndex, "E:\\orlenne", deep), -1);
  EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "e:\\orlenne\\data\\sqltable");
  EXPECT_EQ(GetOrlfilesEntry(index_, "rpttmp"), platform::base::LowerCase(deep));
  EXPECT_EQ(MoveOrlfilesPaths(index_, "C:\\Orlenne\\programs\\none.ndx", "C:\\Orlenne", "E:\\orlenne"), -1);
  EXPECT_EQ(script_.Problems(), "");
}

// An index file that cannot be opened shows the box at each lookup; a missing library gives
// empty paths and no box.
TEST_F(InstallationsTest, UnopenableFileAndMissingLibrary) {
  SetOrlfilesName(index_, "C:\\Orlenne\\programs\\none.ndx");
  for (int i = 0; i < 2; ++i) {
    script_.ExpectBoxWithCaption("Fatal Error", "Unable to open C:\\Orlenne\\programs\\none.ndx. Status is 12", ui::mrOk);
    EXPECT_EQ(GetOrlfilesEntry(index_, "riskdb"), "");
  }
  EXPECT_EQ(script_.Problems(), "");

  IndexFileState fresh;  // the next run's reader
  machine_.AddFault("missinglib", "Kettrel.dll");
  SetOrlfilesName(fresh, "C:\\Orlenne\\programs\\none.ndx");
  EXPECT_FALSE(LoadKettrel(fresh));
  EXPECT_EQ(GetOrlfilesEntry(fresh, "riskdb"), "");
  EXPECT_EQ(script_.Problems(), "");
}

// The engine names of the version records.
TEST(EngineVersionTextTest, Letters) {
  struct Case {
    unsigned char record[5];
    const char* text;
  } cases[] = {
      {{9, 0, 5, 0, 'W'}, "Pervasive Windows MicroKernel version 9.5"},
      {{8, 0, 70, 0, 'N'}, "Pervasive Client Requester version 8.70"},
      {{10, 0, 1, 0, '9'}, "Pervasive Workgroup Database Engine version 10.1"},
      {{0, 1, 0, 0, 'T'}, "Pervasive Windows Server Engine version 256.0"},
      {{9, 0, 5, 0, 'X'}, ""},
      {{0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineVersionText(c.record), c.text);
}

// FindFileOnDrives skips A and B and answers the first drive holding the file, lower-case.
TEST_F(InstallationsTest, FindFileOnDrives) {
  machine_.SetDrive('A', "a");
  machine_.SetDrive('E', "e");
  machine_.WriteFile("A:\\orlenne\\programs\\norlmain.exe", "");
  machine_.WriteFile("E:\\orlenne\\programs\\norlmain.exe", "");
  EXPECT_EQ(FindFileOnDrives("\\orlenne\\programs", "norlmain.exe"), "e:\\orlenne\\programs\\norlmain.exe");
  machine_.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "");
  EXPECT_EQ(FindFileOnDrives("\\orlenne\\programs", "norlmain.exe"), "d:\\orlenne\\programs\\norlmain.exe");
  machine_.WriteFile("C:\\orlenne\\programs\\norlmain.exe\\x", "");  // a folder of that name does not count
  EXPECT_EQ(FindFileOnDrives("\\orlenne\\programs", "norlmain.exe"), "d:\\orlenne\\programs\\norlmain.exe");
  EXPECT_EQ(FindFileOnDrives("\\orlenne\\programs", "none.exe"), "");
}

// The drive grid: the move source, a CD-ROM without a disc, a CD-ROM with its disc (a pressed
// disc has no free space), a RAM disk and a full drive are left out; a removable drive is
// listed; the first drive is proposed.
TEST_F(InstallationsTest, DriveGrid) {
  machine_.SetDrive('C', "c, free=5000000000");
  machine_.SetDrive('D', "d, cdrom, notready");
  machine_.SetDrive('I', "i, cdrom, label=KIT 8200, free=734003200");
  machine_.SetDrive('E', "e, label=DATA, free=2097152");
  machine_.SetDrive('F', "f, ram, free=1048576000");
  machine_.SetDrive('G', "g, free=0");
  machine_.SetDrive('H', "h, removable, label=USB, free=10485760");
  run_.options.moveTree = true;
  run_.paths.move = "c:\\orlenne";
  std::vector<DriveRow> rows;
  FillDriveGrid(run_.options, run_.paths, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].drive, "E:");
  EXPECT_EQ(rows[0].label, "DATA");
  EXPECT_EQ(rows[0].freeSpace, "2 MB");
  EXPECT_EQ(rows[1].drive, "H:");
  EXPECT_EQ(run_.paths.orlenne, "E:\\orlenne");
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Drive F:\\ is a ram disk."), texts.end());

  // Rows already filled stay as they are.
  run_.paths.orlenne.clear();
  FillDriveGrid(run_.options, run_.paths, rows);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(run_.paths.orlenne, "");

  // The wizard's grid gets the same rows under its header, once.
  platform::ui::TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetCell(0, 0, "Drive");
  FillDriveGrid(run_.options, run_.paths, grid);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 0), "Drive");
  EXPECT_EQ(grid.Cell(0, 1), "E:");
  EXPECT_EQ(grid.Cell(1, 2), "USB");
  EXPECT_EQ(grid.Cell(2, 1), "2 MB");
  EXPECT_EQ(grid.Row(), 1);

  // No usable drive is fatal.
  machine_.SetDrive('E', "e, free=0");
  machine_.SetDrive('H', "h, free=0");
  script_.ExpectForm("Fatal Error", [](ui::TForm& form) {
    EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), "Error: No potential installation drives were located.");
    form.SetModalResult(ui::mrOk);
  });
  std::vector<DriveRow> none;
  FillDriveGrid(run_.options, run_.paths, none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
