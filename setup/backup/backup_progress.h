// File: setup/backup/backup_progress.h
// BackupProgress: the callback the installation run hands to Backup. It moves the progress
// window's bar through the listing and copying phases, logs what the copier reports and
// records in the run state (BackupFailed, BackupFailReason) a failure that makes the backup
// worthless. Setup thread only; needs the wizard's main form.
//
//   Backup(root, data, attach, BackupProgress, options, BackupFolderName(root));
//   if (SetupRun().outcome.backup.failed) ...
#pragma once

#include <cstdint>
#include <string>

namespace setup {

// Code is the tree copier's callback kind; every file counts as 200,000 bytes of work. A code
// the copier never sends is the failed assertion "Backup: Unknown code <n>".
void BackupProgress(int32_t code, int32_t filesDone, int32_t filesTotal, int64_t bytesDone,
                    int64_t bytesTotal, const std::string& fileText);

}  // namespace setup
