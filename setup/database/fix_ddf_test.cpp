/*
 * Tests FixDDF on the fixture's simulated machine. The fixture writes ten dictionary files holding
 * "old <name>" under the product's data\sqltable. MakeFixer packs Fixer.pff with a shell-script
 * tool and fresh files. Each test then checks the installed files, the backup folder,
 * FixSummary.txt and the log. The tool's only visible effect is on field.ddf in its working
 * folder: kGrowingTool appends to it, which FixDDF takes as success, and kIdleTool leaves it
 * alone. kBackup and the summary times assume the single moment the fixture's clock reports.
 */
#include "setup/database/fix_ddf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/database/pff_file.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

// Appends to field.ddf in the working folder FixDDF gives it (fixed), so the fresh field.ddf grows
// and the size check passes.
constexpr const char* kGrowingTool = "#!/bin/sh\nprintf 'moved definitions' >> field.ddf\n";
// Leaves field.ddf at its size, so FixDDF answers "Fixer failed".
constexpr const char* kIdleTool = "#!/bin/sh\nexit 0\n";

class FixDDFTest : public SetupTest {
protected:
  // Each file holds "old <name>", so later content shows whether it was replaced.
  FixDDFTest() {
    run_.paths.orlenne = "C:\\Orl";
    run_.options.paramStr = {"C:\\Kit\\setup.exe", "-nostop"};
    for (std::string_view name : kDDFFiles)
      machine_.WriteFile("C:\\Orl\\data\\sqltable\\" + std::string(name), "old " + std::string(name));
  }

  // MakeFixer: Fixer.pff with the tool and the ten fresh files (extra adds more entries).
  void MakeFixer(const char* tool, int fresh = 10, int extra = 0) {
    std::vector<PffSource> sources = {{"Taverly.exe", tool, 46000}};
    // A fresh count below ten or an extra count above zero moves the entry count off the required
    // eleven.
    for (int i = 0; i < fresh; ++i)
      sources.push_back({std::string(kDDFFiles[static_cast<size_t>(i)]), "fresh " + std::string(kDDFFiles[static_cast<size_t>(i)]), 46000});
    for (int i = 0; i < extra; ++i) sources.push_back({"extra" + std::to_string(i) + ".ddf", "x", 46000});
    machine_.WriteFile("C:\\Orl\\static\\Fixer.pff", PackArchive(sources, 777, 46000));
  }

  std::string Ddf(std::string_view name) {
    return machine_.ReadFile("C:\\Orl\\data\\sqltable\\" + std::string(name));
  }
  // Checks contents and also that no .fixnew file is left, so a failed repair must leave no staged
  // copies.
  void ExpectDictionaryUnchanged() {
    for (std::string_view name : kDDFFiles) {
      EXPECT_EQ(Ddf(name), "old " + std::string(name)) << name;
      EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data\\sqltable\\" + std::string(name) + ".fixnew"));
    }
  }

  static constexpr const char* kBackup = "C:\\Orl\\data.bak.20261214";
};

// The repair backs up, runs the tool, puts the repaired files in place and writes the summary.
TEST_F(FixDDFTest, HappyPath) {
  MakeFixer(kGrowingTool);
  std::string reason = "sentinel";
  // Starts non-empty to show that success clears reason.
  ASSERT_TRUE(FixDDF(run_.options, run_.paths, reason)) << reason;
  EXPECT_EQ(reason, "");
  // Fresh content plus the tool's append: the installation now holds the repaired file, not the
  // old one.
  EXPECT_EQ(Ddf("field.ddf"), "fresh field.ddfmoved definitions");
  EXPECT_EQ(Ddf("view.ddf"), "fresh view.ddf");
  for (std::string_view name : kDDFFiles) {
    const std::string copy = std::string(kBackup) + "\\" + std::string(name);
    EXPECT_EQ(machine_.ReadFile(copy), "old " + std::string(name));
    EXPECT_NE(winenv::GetFileAttributesOf(copy) & winenv::kFileAttributeReadOnly, 0u) << name;
    EXPECT_EQ(machine_.ReadFile(std::string(kBackup) + "\\fixed\\source\\" + std::string(name)),
              "old " + std::string(name));
  }
  EXPECT_FALSE(winenv::PathExists(std::string(kBackup) + "\\fixed\\Taverly.exe"));
  const std::string summary = machine_.ReadFile(std::string(kBackup) + "\\FixSummary.txt");
  // rfind at position 0 checks that the summary begins with these lines. The build part is empty
  // here.
  EXPECT_EQ(summary.rfind("DDF Fixer, build \r\nRunning in Setup\r\n\r\nStart time: 2026/12/14 10:00:00\r\n\r\n"
                          "Parameter[0]: C:\\Kit\\setup.exe\r\nParameter[1]: -nostop\r\n", 0),
            0u) << summary;
  // With no index file configured, the summary names the default Orlfiles.ndx.
  EXPECT_NE(summary.find("OrlennePath=\"C:\\Orl\"\r\nDDFPath=\"C:\\Orl\\data\\sqltable\"\r\nBackupPath=\""
                         "C:\\Orl\\data.bak.20261214\"\r\nOrlfiles.ndx=\"Orlfiles.ndx\"\r\n"),
            std::string::npos) << summary;
  EXPECT_NE(summary.find("\r\nFixDDF succeeded.\r\n\r\nDirectory C:\\Orl\\data.bak.20261214 contains copies of the old DDF files.\r\n"),
            std::string::npos);
  EXPECT_NE(summary.find("End time: 2026/12/14 10:00:00\r\n"), std::string::npos);
  EXPECT_TRUE(Logged("FixDDF succeeded."));
  EXPECT_TRUE(Logged("FixDDF: Running \"C:\\Orl\\data.bak.20261214\\fixed\\Taverly.exe\" *"));
}

// Each check fails with its reason, in order, before any backup folder exists.
TEST_F(FixDDFTest, ChecksInOrder) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string reason;
  };
  // Cases share one fixture and faults pile up, so each must fail at an earlier check than the one
  // before. The missing file.ddf is reported as read-only because its attributes cannot be read.
  const std::vector<Case> cases = {
      {"no Fixer.pff", [] {}, "Cannot locate fixer files"},
      {"index.ddf in use",
       [this] { machine_.AddFault("inuse", "C:\\Orl\\data\\sqltable\\index.ddf"); },
       "Cannot write to DDF files: Pervasive is probably still running"},
      {"field.ddf read-only",
       [] { (void)winenv::SetAttributes("C:\\Orl\\data\\sqltable\\field.ddf", winenv::kFileAttributeReadOnly); },
       "The DDF files are flagged read-only"},
      {"file.ddf missing", [] { (void)winenv::DeleteFileAt("C:\\Orl\\data\\sqltable\\file.ddf"); },
       "The DDF files are flagged read-only"},
      {"no DDF folder", [this] {
         // The earlier faults and the read-only flag are cleared first, so the files and folder
         // can be deleted.
         machine_.ClearFaults();
         for (std::string_view n : kDDFFiles) {
           (void)winenv::SetAttributes("C:\\Orl\\data\\sqltable\\" + std::string(n), 0);
           (void)winenv::DeleteFileAt("C:\\Orl\\data\\sqltable\\" + std::string(n));
         }
         (void)winenv::RemoveFolder("C:\\Orl\\data\\sqltable");
       }, "DDF Path, \"C:\\Orl\\data\\sqltable\", does not exist"},
  };
  for (const Case& c : cases) {  // each case adds its fault to those before it
    c.arrange();
    std::string reason;
    EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason)) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
    // No case gets past the checks, so no backup folder or summary appears.
    EXPECT_FALSE(winenv::PathExists(kBackup)) << c.name << ": no backup folder, no summary";
    EXPECT_TRUE(Logged("FixDDF failed: " + c.reason)) << c.name;
  }
}

// An archive of ten or twelve entries is refused after the backups were made read-only.
TEST_F(FixDDFTest, WrongEntryCount) {
  // Nine fresh files make ten entries and one extra makes twelve. The second run expects suffix A
  // because the first already created the plain folder.
  for (const auto& [fresh, extra, folder] :
       {std::tuple{9, 0, std::string(kBackup)}, std::tuple{10, 1, std::string(kBackup) + "A"}}) {
    MakeFixer(kGrowingTool, fresh, extra);
    std::string reason;
    EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason));
    EXPECT_EQ(reason, "Cannot open fixer files");
    // The backups are made read-only before the archive count is checked, so the flag is there
    // despite the failure.
    EXPECT_NE(winenv::GetFileAttributesOf(folder + "\\field.ddf") & winenv::kFileAttributeReadOnly, 0u);
    const std::string summary = machine_.ReadFile(folder + "\\FixSummary.txt");
    EXPECT_NE(summary.find("\r\nFixDDF Failed: Cannot open fixer files\r\n"), std::string::npos) << summary;
    ExpectDictionaryUnchanged();
  }
  EXPECT_TRUE(Logged("FixDDF error: Fixer.pff file count is 10"));
  EXPECT_TRUE(Logged("FixDDF error: Fixer.pff file count is 12"));
}

// A damaged archive is "Cannot open fixer files" too.
TEST_F(FixDDFTest, DamagedArchive) {
  // Text that does not load as an archive makes Load throw, which is reported as "Cannot open
  // fixer files".
  machine_.WriteFile("C:\\Orl\\static\\Fixer.pff", "PFF\r\nno end\r\n");
  std::string reason;
  EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason));
  EXPECT_EQ(reason, "Cannot open fixer files");
  ExpectDictionaryUnchanged();
}

// A tool that leaves field.ddf at its size: "Fixer failed", the dictionary unchanged, the tool
// deleted.
TEST_F(FixDDFTest, FixerFailed) {
  MakeFixer(kIdleTool);
  std::string reason;
  EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason));
  EXPECT_EQ(reason, "Fixer failed");
  ExpectDictionaryUnchanged();
  EXPECT_FALSE(winenv::PathExists(std::string(kBackup) + "\\fixed\\Taverly.exe"));
  EXPECT_TRUE(Logged("FixDDF error: Field.ddf size did not change, Taverly evidently failed"));
}

// A tool that wrote half of field.ddf and is still running at the hour's end is ended: the
// repair fails with "Fixer timed out" and the half-written file is never installed.
TEST_F(FixDDFTest, FixerTimedOut) {
  // Writes part of field.ddf, then waits before its second write. The test expects FixDDF to end
  // it, and the partial growth must not count as success.
  MakeFixer("#!/bin/sh\nprintf 'half' >> field.ddf\nsleep 30\nprintf ' rest' >> field.ddf\n");
  std::string reason;
  EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason));
  EXPECT_EQ(reason, "Fixer timed out");
  ExpectDictionaryUnchanged();
  EXPECT_TRUE(Logged("FixDDF failed: Fixer timed out"));
  EXPECT_FALSE(Logged("FixDDF succeeded."));
  EXPECT_FALSE(winenv::PathExists(std::string(kBackup) + "\\fixed\\Taverly.exe"));
  const std::string summary = machine_.ReadFile(std::string(kBackup) + "\\FixSummary.txt");
  EXPECT_NE(summary.find("\r\nFixDDF Failed: Fixer timed out\r\n"), std::string::npos) << summary;
}

// The sixth file cannot be replaced: the five replaced before it are put back, so all ten are
// as before.
TEST_F(FixDDFTest, CopyBackFailureRestores) {
  MakeFixer(kGrowingTool);
  // proc.ddf is sixth in kDDFFiles, so its rename fails after five succeeded, and those five are
  // copied back.
  machine_.AddFault("denywrite", "C:\\Orl\\data\\sqltable\\proc.ddf");
  std::string reason;
  EXPECT_FALSE(FixDDF(run_.options, run_.paths, reason));
  EXPECT_EQ(reason, "Unable to copy fixed DDF files: Copy failed");
  ExpectDictionaryUnchanged();
  EXPECT_TRUE(Logged("FixDDF: the installation's DDF files were put back as before"));
  const std::string summary = machine_.ReadFile(std::string(kBackup) + "\\FixSummary.txt");
  EXPECT_NE(summary.find("The DDF files were put back as before."), std::string::npos);
}

// A backup folder of today already there: the repair takes the next suffix; -broot= moves it.
TEST_F(FixDDFTest, BackupFolderSuffixAndRoot) {
  MakeFixer(kGrowingTool);
  // A folder already under the plain name makes the repair take the A suffix.
  ASSERT_EQ(winenv::ForceFolders(kBackup), 0u);
  std::string reason;
  ASSERT_TRUE(FixDDF(run_.options, run_.paths, reason)) << reason;
  EXPECT_TRUE(winenv::FileExists(std::string(kBackup) + "A\\FixSummary.txt"));
  // With a backup root the folder goes under it, where the plain name is still free.
  run_.paths.backupRoot = "D:\\Bk";
  ASSERT_EQ(winenv::ForceFolders("D:\\Bk"), 0u);
  ASSERT_TRUE(FixDDF(run_.options, run_.paths, reason)) << reason;
  EXPECT_EQ(machine_.ReadFile("D:\\Bk\\data.bak.20261214\\field.ddf"),
            "fresh field.ddfmoved definitions");
}

TEST_F(FixDDFTest, SameFileSizeAndWriteable) {
  machine_.WriteFile("C:\\B\\field.ddf", "old field.ddf");
  // Both files hold "old field.ddf", so the sizes match. One extra character breaks the match, and
  // file.ddf, absent from C:\B, fails the size read.
  EXPECT_TRUE(SameFileSize("C:\\Orl\\data\\sqltable", "C:\\B", "field.ddf"));
  machine_.WriteFile("C:\\B\\field.ddf", "old field.ddf+");
  EXPECT_FALSE(SameFileSize("C:\\Orl\\data\\sqltable", "C:\\B", "field.ddf"));
  EXPECT_FALSE(SameFileSize("C:\\Orl\\data\\sqltable", "C:\\B", "file.ddf"));
  EXPECT_TRUE(IsFileWriteable("C:\\Orl\\data\\sqltable\\file.ddf"));
  // A missing file fails the open-existing and so is not writable.
  EXPECT_FALSE(IsFileWriteable("C:\\Orl\\data\\sqltable\\none.ddf"));
}

}  // namespace
}  // namespace setup
