// File: setup/sources/packed_exe_test.cpp
#include "setup/sources/packed_exe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/sources/payload_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
using platform::base::TDateTime;

// A program file without the magic number in its last eight bytes loads as an empty list.
TEST_F(PackedExeTest, NoMagicGivesAnEmptyList) {
  for (const std::string& bytes : {std::string("MZ plain program"), std::string("1234567"),
                                   Payload(kEntries, {}, 0x1F3D5B78u)}) {
    TPackedFileList list;
    EXPECT_EQ(list.LoadFile(Program(bytes)), "");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Ping("setup.lst"));
  }
  TPackedFileList missing;
  EXPECT_EQ(missing.LoadFile("/nonexistent/setup"), "");
  EXPECT_EQ(missing.Count(), 0);
}

// Entries are found without regard to case, with offsets from the start of the file.
TEST_F(PackedExeTest, LoadsTheDirectory) {
  TPackedFileList list;
  ASSERT_EQ(list.LoadFile(Program(Payload(kEntries))), "");
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.Ping("SETUP.LST"));
  EXPECT_EQ(list.Find("norlmain.ex_"), &list.GetPackedFile(2));
  EXPECT_EQ(list.GetPackedFile(1).Offset(), 12);
  EXPECT_EQ(list.GetPackedFile(2).Length(), 10);
  EXPECT_EQ(list.Find("other"), nullptr);
  EXPECT_THROW(list.GetPackedFile(3), platform::base::EListError);

  // The last ":" may be left out.
  const std::string dir = "setup.exe:12:setup.lst:21:NORLMAIN.EX_:10";
  TPackedFileList shortDir;
  ASSERT_EQ(shortDir.LoadFile(Program(Payload(kEntries, dir))), "");
  EXPECT_EQ(shortDir.GetCount(), 3);
}

// A payload that is not sound is not used: the list stays empty and one line says why.
TEST_F(PackedExeTest, UnusablePayloads) {
  struct Case {
    const char* rule;
    std::string bytes;
    std::string reason;
  };
  const std::string good = Payload(kEntries);
  std::string badD = good;
  badD.replace(badD.size() - 4, 4, LittleEndian(0));
  std::string hugeD = good;
  hugeD.replace(hugeD.size() - 4, 4, LittleEndian(kPackedExeMaxDirectory + 1));
  const Case cases[] = {
      {"lengths that do not add up", Payload(kEntries, "setup.exe:12:setup.lst:21:NORLMAIN.EX_:11:"),
       "lengths add up to"},
      {"D of 0", badD, "directory length 0 out of range"},
      {"D above 131073", hugeD, "directory length 131074 out of range"},
      {"a name with ..", Payload({{"setup.exe", "abc"}, {"..\\evil.dll", "x"}}), "is not a plain file name"},
      {"a name with a separator", Payload({{"setup.exe", "abc"}, {"sub/evil.dll", "x"}}), "is not a plain file name"},
      {"a length that is not a number", Payload(kEntries, "setup.exe:12:setup.lst:2x:NORLMAIN.EX_:10:"),
       "has no valid length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    runLog_.log.memo.clear();
    sources_.payload = LoadPackedFilesFrom(Program(c.bytes));
    ASSERT_TRUE(sources_.payload);
    EXPECT_EQ(sources_.payload->GetCount(), 0);
    const std::vector<std::string> lines = MemoTexts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Appended files not usable: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}

// Restore writes folder + "\" + name whatever trailing backslash the folder has, replaces an
// existing file, sets the file's times when asked, and the list deletes what it restored.
TEST_F(PackedExeTest, RestoreAndDeleteRestored) {
  machine_.WriteFile("C:\\Out\\setup.lst", "an older, longer script that must go entirely");
  TPackedFileList list;
  ASSERT_EQ(list.LoadFile(Program(Payload(kEntries))), "");
  list.Find("setup.lst")->Restore("C:\\Out\\");
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\setup.lst"), "*files*\r\n*endfiles*\r\n");
  EXPECT_EQ(list.Find("setup.lst")->Restored(), "C:\\Out\\setup.lst");

  const TDateTime when = platform::base::EncodeDate(2024, 2, 29) + platform::base::EncodeTime(13, 30, 0, 0);
  list.Find("norlmain.ex_")->Restore("C:\\Out", when);
  TDateTime stamped = 0;
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\Out\\NORLMAIN.EX_", stamped), 0u);
  EXPECT_NEAR(stamped, when, 0.5 / 86400);

  list.DeleteRestored();
  EXPECT_FALSE(winenv::FileExists("C:\\Out\\setup.lst"));
  EXPECT_FALSE(winenv::FileExists("C:\\Out\\NORLMAIN.EX_"));
  EXPECT_EQ(list.Find("setup.lst")->Restored(), "");
}

// A program file cut short since it was loaded: the restore fails and leaves no partial file.
TEST_F(PackedExeTest, RestoreFromAShortenedProgramFails) {
  const std::string host = Program(Payload(kEntries));
  TPackedFileList list;
  ASSERT_EQ(list.LoadFile(host), "");
  machine_.WriteFile("C:\\Kit\\setup.exe", "\x7F" "ELF program*fil");
  EXPECT_THROW(list.Find("norlmain.ex_")->Restore("C:\\Out"), EPackedFileError);
  EXPECT_FALSE(winenv::FileExists("C:\\Out\\NORLMAIN.EX_"));
}

// The run's restores go into a private folder in the temporary folder, which goes with its
// files when the run ends.
TEST_F(PackedExeTest, RestoredFilesGoWithTheRun) {
  std::string folder, restored;
  {
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    run.paths.temp = "C:\\TEMP\\";
    sources.payload = LoadPackedFilesFrom(Program(Payload(kEntries)));
    restored = RestoreAppendedFile(sources.payload.get(), run.paths, "norlmain.ex_", 46000.5);
    folder = run.paths.restore;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind("C:\\TEMP\\setup-pf-", 0), 0u) << folder;
    EXPECT_EQ(restored, folder + "\\NORLMAIN.EX_");
    EXPECT_EQ(machine_.ReadFile(restored), "compressed");
    EXPECT_EQ(RestoreAppendedFile(sources.payload.get(), run.paths, "absent.dll", 46000.5), "");
  }
  EXPECT_FALSE(winenv::FileExists(restored));
  EXPECT_FALSE(winenv::DirectoryExists(folder));
  EXPECT_TRUE(winenv::FileExists("C:\\TEMP\\keep"));
}

}  // namespace
}  // namespace setup
