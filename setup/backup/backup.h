// File: setup/backup/backup.h
// The backup of an installation before an update: its data and program folders are copied
// into a dated folder "data.bak.yyyymmdd[suffix]" inside it (the common library's tree
// copier, filtered by BackupFilter) and, on request, compressed: by RAR when the machine has
// it registered, else into a ZIP file written with libzip. Also the phased progress model the
// wizard drives its bar with. Setup thread only.
//
//   const std::string folder = BackupFolderName("C:\\Orlenne");   // C:\Orlenne\data.bak.20261214
//   Backup("C:\\Orlenne", "", "", BackupProgress, kBackupCompress, folder);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/tree_copier.h"
#include "setup/core/run_state.h"

namespace setup {

// Backup options, a bit set.
inline constexpr uint32_t kBackupCompress = 1;        // -backup=c
inline constexpr uint32_t kBackupGetAttachments = 2;  // -backup=t
inline constexpr uint32_t kBackupGetAll = 4;          // -backup=a

// RAR and the ZIP writer are waited for at most two hours.
inline constexpr uint32_t kCompressTimeoutMs = 7200000;

// Backup: copies source (the product root), dataDir and attachDir (either may be empty) into
// backupFolder, telling progress about listing, copying and every failure, then compresses
// when kBackupCompress is set and the copy is complete. What killed earlier backups left in the
// backup folders beside it is handled first: a partial copy (the copy marks its folder as
// incomplete while it runs) and writer temporaries at any depth go, and so does what a killed
// compression left in its temporary folder (an uncompressed copy it had moved aside goes back
// to its own name when that holds no archive; the next free name is then taken for this
// backup); the whole uncompressed copy a killed compression left (a copy marked as being
// compressed, or one put back) is removed once this backup has ended whole ("" answered), so
// a re-run keeps one backup, not two. A writer's temporary file is never copied, nor a symbolic
// link, device, pipe or socket (each is logged as skipped); a file is copied no further than the
// size it was listed with. A copy that failed on any file or folder into a folder made for it
// is removed whole (its files are still in place; one that cannot be removed whole is renamed
// "<folder>.incomplete" and stays marked for the next run to remove), so no failed backup
// keeps the day's name. A file or folder whose host name the Windows view cannot open (a
// trailing dot or blank, ":", a backslash, a control character, a device's name) is left out with a log
// line naming it, and listed in leftOut ("<path>: <why>"); the backup of the rest stays whole.
// A missing source or given root raises
// platform::base::Exception before anything is copied; compression failures are logged (as a
// report line too) and answered as a note for the person ("" when all went well); a backup
// that was not compressed stays whole and uncompressed in its folder. A copy made to be
// compressed is neither written out nor flushed while it is made (it is archived and
// deleted): the archive reaches the disk before it takes its name, or the copy when it is
// kept uncompressed after all.
std::string Backup(std::string_view source, std::string_view dataDir, std::string_view attachDir,
            const common::TCopyCallback& progress, uint32_t options,
            std::string_view backupFolder, std::vector<std::string>* leftOut = nullptr);

// IsBackupDate: eight digits yyyymmdd of a valid date from 2001 to 2099.
bool IsBackupDate(std::string_view text);

// BackupRoots: the options and roots of one backup (without trailing backslashes; an empty
// root is not copied), which BackupFilter decides by.
struct BackupRoots {
  uint32_t options = 0;
  std::string source;
  std::string dataDir;
  std::string attachDir;
};

// BackupFilter: the tree copier's filter for a backup's roots (which files and folders of the
// product, data and attachments roots are copied).
bool BackupFilter(const BackupRoots& roots, const std::string& folder, const std::string& root,
                  const common::TSearchRec& entry);

// FindRarFolder: the folder of the program registered under HKCR "WinRAR\shell\open\command"
// (quotes and arguments removed), or "".
std::string FindRarFolder();

// CompressFolderToZip: writes zipFile (which must not exist) holding folder under its own
// name, closes it and reads it back (consistency check; every file with its size and CRC).
// The archive is written through winenv under a temporary name and takes its own name only
// when complete. With move, the folder (read-only files too) is removed only after that check
// passed. An empty folder gives the 22-byte empty archive. Answers "" on success, else what
// failed; a failed archive is deleted.
[[nodiscard]] std::string CompressFolderToZip(std::string_view zipFile, std::string_view folder,
                                              bool move);

// WaitUntilFileFree: polls every 200 ms (on the clock in force) until the file opens for
// reading and writing without sharing (true) or timeoutMs passed (false).
bool WaitUntilFileFree(std::string_view fileName, uint32_t timeoutMs);

// FailedFileName: for a tree copier report of a file that failed (kCopyFileFailed, fileText
// "<source> to <destination>"), the lower-case name of the file, else "". FailedDataFile: that
// name when it is an important data file (one under a data folder, IsImportantDataFile), else
// "". IsSignificantCopyFailure: the report makes the backup fail: such a file, or too little
// space, or a folder not made.
std::string FailedFileName(int32_t kind, const std::string& fileText);
std::string FailedDataFile(int32_t kind, const std::string& fileText);
bool IsSignificantCopyFailure(int32_t kind, const std::string& fileText);

// IsImportantDataFile: a file whose loss makes a backup worthless: "*.ddf", "*.mkd", "ap",
// "desc", "jcki", "trans.ndx", "pol" (lower-case name).
bool IsImportantDataFile(std::string_view name);

// The progress model: a bar of Maximum positions split into phases, each a share of the bar
// (the run keeps it with its backup's outcome, BackupOutcome::progress).
void BeginProgress(BackupProgressModel& model, int32_t maximum, bool monotonic);
void NextProgressPhase(BackupProgressModel& model, double share);
int32_t LinearProgressPosition(BackupProgressModel& model, double done, double total);
int32_t AsymptoticProgressPosition(BackupProgressModel& model, double count, double scale);
double CompletedFraction(const BackupProgressModel& model);

}  // namespace setup
