#include "setup/backup/backup_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/tree_copier.h"
#include "setup/backup/backup.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {
namespace {

class BackupProgressTest : public SetupWindowsTest {
protected:
  BackupProgressTest() {
    run_.wizard.mainForm = &main_;
    ProgressWindow().ProgressBar->Max = 1000;
    BeginProgress(run_.outcome.backup.progress, 1000, true);
    NextProgressPhase(run_.outcome.backup.progress, 0.05);
  }
  int Position() { return ProgressWindow().ProgressBar->Position(); }

  platform::ui::TForm main_{nullptr};
  const common::TCopyCallback progress_ = BackupProgress(run_.options, run_.wizard, run_.outcome.backup, ProgressWindow());
};

// Listing moves the bar asymptotically within the listing share; the first copying call opens
// the copy phase; completion fills the bar, logs and reports the totals.
TEST_F(BackupProgressTest, PhasesMoveTheBar) {
  run_.options.superLog = true;
  progress_(common::kCopyListing, 0, 0, 20, 0, "C:\\Orl");
  EXPECT_EQ(Position(), 25);
  EXPECT_TRUE(Logged("Backup: Gathering file list [20] C:\\Orl"));
  progress_(common::kCopyProgress, 1, 2, 0, 400000, "ap");
  // done 200000 of 800000 in the 0.95 share after 0.05.
  EXPECT_EQ(Position(), 50 + 238);
  EXPECT_TRUE(Logged("Backup: Copying files, done 0.000 GB of 0.000 GB: Current file ap"));
  clock_.AdvanceTime(61500);
  progress_(common::kCopyComplete, 2, 2, 400000, 400000, "");
  EXPECT_EQ(Position(), 1000);
  const std::string done = "Backup: Copying complete, copied 0.000 GB, 2 files, took 62 sec";
  EXPECT_TRUE(Logged(done));
  ASSERT_FALSE(runLog_.report.second.empty());
  EXPECT_EQ(runLog_.report.second.back(), done);
  EXPECT_FALSE(run_.outcome.backup.failed);
}

// A file that failed to copy fails the backup whatever it is: the copy short of it is removed,
// so no backup is left. The reason names the first file that failed, and an important data
// file under a "data" destination whenever one fails; the detail says where and why.
TEST_F(BackupProgressTest, FileFailures) {
  progress_(common::kCopyFileFailed, 0, 0, 5, 0,
                 "C:\\Orl\\readme.txt to C:\\Orl\\data.bak.20261214\\readme.txt");
  EXPECT_TRUE(Logged("Backup: Copy Failed: Access is denied. [C:\\Orl\\readme.txt to "
                     "C:\\Orl\\data.bak.20261214\\readme.txt]"));
  EXPECT_TRUE(run_.outcome.backup.failed);
  EXPECT_EQ(run_.outcome.backup.failReason, "Failed to back up file \"readme.txt\"");
  EXPECT_EQ(run_.outcome.backup.failDetail, "C:\\Orl\\readme.txt: Access is denied.");
  progress_(common::kCopyFileFailed, 0, 0, 5, 0, "D:\\Agy\\AP to E:\\Bk\\B\\AP");
  EXPECT_EQ(run_.outcome.backup.failReason, "Failed to back up file \"readme.txt\"") << "no \"data\" in the destination";
  progress_(common::kCopyFileFailed, 0, 0, 32, 0, "C:\\Orl\\data\\AP to C:\\Orl\\data.bak.20261214\\data\\AP");
  EXPECT_TRUE(run_.outcome.backup.failed);
  EXPECT_EQ(run_.outcome.backup.failReason, "Failed to back up file \"ap\"");
  EXPECT_EQ(run_.outcome.backup.failDetail,
            "C:\\Orl\\data\\AP: The process cannot access the file because it is being used by another process.");
}

// Codes 5 to 10: each logs; all but 9 fail the backup, with their reasons.
TEST_F(BackupProgressTest, OtherCodes) {
  struct Case {
    int32_t code;
    int64_t amount;
    int64_t total;
    const char* text;
    const char* log;
    bool fails;
    const char* reason;
  };
  const Case cases[] = {
      {5, 3LL << 30, 1LL << 29, "", "Backup: Insufficient space for backup: Need 3.000000 GB, have 0.500000 GB",
       true, "Insufficient disk space for backup."},
      {6, 21, 0, "", "Backup: Can't determine free space of backup directory: The device is not ready.",
       true, ""},
      {7, 5, 0, "C:\\Bk\\data", "Backup: Create directory failed: Access is denied. [C:\\Bk\\data]", true,
       "Create directory failed: Access is denied."},
      {8, 3, 0, "C:\\Bk", "Backup: Create directory failed: The system cannot find the path specified. [C:\\Bk]",
       true, "Create directory failed: The system cannot find the path specified."},
      {9, 0, 0, "C:\\Bk", "Backup: Backup folder exists already [C:\\Bk]", false, ""},
      {10, 0, 0, "", "Backup: Error, unspecified", true, ""},
  };
  for (const Case& c : cases) {
    run_.outcome.backup.failed = false;
    run_.outcome.backup.failReason.clear();
    progress_(c.code, 0, 0, c.amount, c.total, c.text);
    EXPECT_TRUE(Logged(c.log)) << c.code;
    EXPECT_EQ(run_.outcome.backup.failed, c.fails) << c.code;
    EXPECT_EQ(run_.outcome.backup.failReason, c.reason) << c.code;
  }
}

// A code the copier never sends is a failed assertion.
TEST_F(BackupProgressTest, UnknownCodeAsserts) {
  run_.options.noFatal = true;
  ExpectFatal("Backup: Unknown code 11");
  progress_(11, 0, 0, 0, 0, "");
  EXPECT_EQ(run_.outcome.fatalCount, 1);
}

// A backup on records of its own: the run in force has no main form and no backup outcome of
// note, and serves only as the install log's sink. One backup is made of a product with one
// data file and timed in the outcome handed in; a failed copy of that file fails that outcome.
class BackupRecordsTest : public SetupWindowsTest {
protected:
  BackupRecordsTest() {
    wizard_.mainForm = &main_;
    ProgressWindow().ProgressBar->Max = 1000;
    BeginProgress(outcome_.progress, 1000, true);
    NextProgressPhase(outcome_.progress, 0.05);
    machine_.WriteFile("C:\\Orl\\data\\ap", "agency");
  }
  std::string BackUp() {
    return Backup("C:\\Orl", "", "", BackupProgress(options_, wizard_, outcome_, ProgressWindow()), 0, "C:\\Orl\\data.bak.20261214");
  }

  platform::ui::TForm main_{nullptr};
  RunOptions options_;
  RunWizard wizard_;
  BackupOutcome outcome_;
};

TEST_F(BackupRecordsTest, OneBackupMade) {
  EXPECT_EQ(BackUp(), "");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\data.bak.20261214\\data\\ap"), "agency");
  EXPECT_TRUE(Logged("Backup: Copying complete, copied 0.000 GB, 1 files, took 0 sec"));
  EXPECT_FALSE(outcome_.failed);
  EXPECT_EQ(outcome_.startTime, clock_.Now());
  EXPECT_EQ(run_.outcome.backup.startTime, 0);
}

TEST_F(BackupRecordsTest, FailedCopyOfADataFileFailsTheOutcomeHandedIn) {
  machine_.AddFault("copyfail", "C:\\Orl\\data\\ap", "0");
  BackUp();
  machine_.ClearFaults();
  EXPECT_TRUE(outcome_.failed);
  EXPECT_EQ(outcome_.failReason, "Failed to back up file \"ap\"");
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& text) {
                            return text.starts_with("Backup: Copy Failed: ") &&
                                   text.ends_with(" [C:\\Orl\\data\\ap to C:\\Orl\\data.bak.20261214\\data\\ap]");
                          }),
            1);
  EXPECT_FALSE(run_.outcome.backup.failed);
}

}  // namespace
}  // namespace setup
