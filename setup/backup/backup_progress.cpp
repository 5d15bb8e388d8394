// File: setup/backup/backup_progress.cpp
#include "setup/backup/backup_progress.h"

#include <cmath>

#include "common/string_functions.h"
#include "common/tree_copier.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/win_error.h"
#include "setup/backup/backup.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_state.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace {

// Each file counts as this many bytes of work, so copying many small files still moves the bar;
// one of two files done with no bytes gives 200000 of 800000 when the two hold 400000 bytes.
constexpr int64_t kFileWeight = 200000;
constexpr double kGigabyte = 1073741824.0;

std::string Gb3(int64_t bytes) { return common::FormatFloat3Commas(static_cast<double>(bytes) / kGigabyte); }
std::string Gb6(int64_t bytes) { return common::FormatFloat6Commas(static_cast<double>(bytes) / kGigabyte); }

std::string ErrorText(int64_t code) {
  return platform::winenv::Win32ErrorText(static_cast<uint32_t>(code));
}


// An empty reason leaves any earlier failReason in place, so the first named cause is kept.
void Fail(BackupOutcome& outcome, const std::string& reason) {
  outcome.failed = outcome.incomplete = true;
  if (!reason.empty()) outcome.failReason = reason;
}

void FolderFailed(BackupOutcome& outcome, int64_t code, const std::string& folder) {
  WriteLog("Backup: Create directory failed: " + ErrorText(code) + " [" + folder + "]");
  Fail(outcome, "Create directory failed: " + ErrorText(code));
}

void ReportBackupProgress(const RunOptions& options, const RunWizard& wizard, BackupOutcome& outcome,
                          TfrmProgress& progress, int32_t code, int32_t filesDone, int32_t filesTotal,
                          int64_t bytesDone, int64_t bytesTotal, const std::string& fileText) {
  const auto setPosition = [&progress](int32_t position) { progress.ProgressBar->SetPosition(position); };
  // Every report needs the wizard's main form; without it the run takes the fatal path before the
  // bar moves.
  CheckOrFatal(wizard.mainForm != nullptr, "No Main Window");
  platform::base::Clock& clock = platform::base::GetClock();
  // The first report of any kind starts the clock, so the time reported at completion includes
  // listing.
  if (outcome.startTime == 0) outcome.startTime = clock.Now();
  const int64_t done = kFileWeight * filesDone + bytesDone;
  const int64_t total = kFileWeight * filesTotal + bytesTotal;
  switch (code) {
    case common::kCopyListing:
      // Listing has no known total, so the bar approaches the end of the listing share without
      // reaching it; in the tests 20 entries at scale 20 put it at 25, half of the 50-position
      // share.
      setPosition(AsymptoticProgressPosition(outcome.progress, static_cast<double>(bytesDone), 20));
      if (options.superLog)
        WriteLog("Backup: Gathering file list [" + std::to_string(bytesDone) + "] " + fileText);
      break;
    case common::kCopyProgress:
      // While no phase is completed, only the listing share is open; the first copying report
      // opens the 0.95 share, and later reports find a nonzero fraction and stay in it.
      if (CompletedFraction(outcome.progress) == 0) NextProgressPhase(outcome.progress, 0.95);
      // Worked through: done 200000 of total 800000 is 0.25 of the 950-position share, 238
      // rounded, placed after the listing's 50, giving 288.
      setPosition(LinearProgressPosition(outcome.progress, static_cast<double>(done), static_cast<double>(total)));
      if (options.superLog)
        WriteLog("Backup: Copying files, done " + Gb3(bytesDone) + " GB of " + Gb3(bytesTotal) +
                 " GB: Current file " + fileText);
      break;
    case common::kCopyComplete: {
      // Completion fills the bar to the window's own Max, whatever the model's position was.
      setPosition(progress.ProgressBar->Max);
      // Now counts in days, so the difference times 86400 is seconds; 61.5 s reports as 62.
      const double seconds = (clock.Now() - outcome.startTime) * 86400.0;
      const std::string text = "Backup: Copying complete, copied " + Gb3(bytesDone) + " GB, " +
                               std::to_string(filesTotal) + " files, took " +
                               std::to_string(std::lround(seconds)) + " sec";
      WriteLog(text);
      AddCallbackMessage(kReportLog, text);
      break;
    }
    case common::kCopyFileFailed: {
      WriteLog("Backup: Copy Failed: " + ErrorText(bytesDone) + " [" + fileText + "]");
      // A copy short of any file is removed whole: no backup is left, so every file's failure
      // fails the backup. An important data file names the reason whenever it fails; another
      // file only when nothing named it before.
      const std::string dataFile = FailedDataFile(code, fileText);
      // An important data file always overwrites the reason; any other file names it only when no
      // reason was set before.
      if (!dataFile.empty() || outcome.failReason.empty()) {
        const std::string name = dataFile.empty() ? FailedFileName(code, fileText) : dataFile;
        Fail(outcome, "Failed to back up file \"" + name + "\"");
        // The detail keeps only the source path before " to ", followed by the error text.
        outcome.failDetail = fileText.substr(0, fileText.find(" to ")) + ": " + ErrorText(bytesDone);
      }
      // Set even when the reason was kept, so every file failure fails the backup.
      outcome.failed = outcome.incomplete = true;
      break;
    }
    case common::kCopyNoSpace:
      WriteLog("Backup: Insufficient space for backup: Need " + Gb6(bytesDone) + " GB, have " +
               Gb6(bytesTotal) + " GB");
      Fail(outcome, "Insufficient disk space for backup.");
      break;
    case common::kCopyNoFreeSpace:
      WriteLog("Backup: Can't determine free space of backup directory: " + ErrorText(bytesDone));
      // The log names the error, but the outcome gets no reason of its own.
      Fail(outcome, "");
      break;
    case common::kCopyFolderFailed:
    case common::kCopyDestFailed:  // the backup folder itself: as any folder not created
      FolderFailed(outcome, bytesDone, fileText);
      break;
    case common::kCopyDestExists:  // information only: the copy goes on into it
      WriteLog("Backup: Backup folder exists already [" + fileText + "]");
      break;
    // Logs and fails the backup without a reason.
    case 10:
      WriteLog("Backup: Error, unspecified");
      Fail(outcome, "");
      break;
    default:
      CheckOrFatal(false, "Backup: Unknown code " + std::to_string(code));
      break;
  }
  // Runs pending window messages after each report, so the bar repaints while the copy runs on the
  // setup thread.
  platform::ui::ProcessMessages();
}

}  // namespace

// The lambda holds references to all four records, so they must outlive every call the copier
// makes.
common::TCopyCallback BackupProgress(const RunOptions& options, const RunWizard& wizard, BackupOutcome& outcome,
                                     TfrmProgress& progress) {
  return [&options, &wizard, &outcome, &progress](int32_t code, int32_t filesDone, int32_t filesTotal,
                                                  int64_t bytesDone, int64_t bytesTotal, const std::string& fileText) {
    ReportBackupProgress(options, wizard, outcome, progress, code, filesDone, filesTotal, bytesDone, bytesTotal,
                         fileText);
  };
}

}  // namespace setup
