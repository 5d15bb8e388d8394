// File: setup/backup/backup_progress.h
// BackupProgress: the callback the installation run hands to Backup. It moves the progress
// window's bar (the window given) through the listing and copying phases, logs what the copier reports and
// records in the backup's outcome (failed, failReason) a failure that makes the backup
// worthless. Setup thread only; needs the wizard's main form.
//
//   Backup(root, data, attach, BackupProgress(run.options, run.wizard, run.outcome.backup, windows.Progress()),
//          options, BackupFolderName(root));
//   if (run.outcome.backup.failed) ...
#pragma once

#include "common/tree_copier.h"
#include "setup/core/run_state.h"
#include "setup/ui/progress_form.h"

namespace setup {

// BackupProgress: the callback, reporting into outcome; the records must outlive it. Code is
// the tree copier's callback kind; every file counts as 200,000 bytes of work. A code the
// copier never sends is the failed assertion "Backup: Unknown code <n>".
common::TCopyCallback BackupProgress(const RunOptions& options, const RunWizard& wizard, BackupOutcome& outcome,
                                     TfrmProgress& progress);

}  // namespace setup
