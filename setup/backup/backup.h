// File: setup/backup/backup.h
// The backup of an installation before an update: its data and program folders are copied
// into a dated folder "data.bak.yyyymmdd[suffix]" inside it (the common library's tree
// copier, filtered by BackupFilter) and, on request, compressed: by RAR when the machine has
// it registered, else into a ZIP file written with libzip. Also the phased progress model the
// wizard drives its bar with. Setup thread only (the filter's roots and the progress model
// are process-wide, as the copier's filter is a plain function of one entry).
//
//   const std::string folder = BackupFolderName("C:\\Orlenne");   // C:\Orlenne\data.bak.20261214
//   Backup("C:\\Orlenne", "", "", BackupProgress, kBackupCompress, folder);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/tree_copier.h"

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
// backup folders beside it is removed first: a partial copy (the copy marks its folder as
// incomplete while it runs), writer temporaries at any depth, and an uncompressed copy moved
// aside whose archive is in place. A writer's temporary file is never copied. A missing source or given
// root raises platform::base::Exception before anything is copied; compression failures are
// logged (as a report line too) and answered as a note for the person ("" when all went
// well); a backup that was not compressed stays whole and uncompressed in its folder. A copy
// made to be compressed is neither written out nor flushed while it is made (it is archived
// and deleted): the archive reaches the disk before it takes its name, or the copy when it is
// kept uncompressed after all.
std::string Backup(std::string_view source, std::string_view dataDir, std::string_view attachDir,
            const common::TCopyCallback& progress, uint32_t options,
            std::string_view backupFolder);

// IsBackupDate: eight digits yyyymmdd of a valid date from 2001 to 2099.
bool IsBackupDate(std::string_view text);

// BackupFilter: the tree copier's filter for the roots of the running backup (which files and
// folders of the product, data and attachments roots are copied).
bool BackupFilter(const std::string& folder, const std::string& root,
                  const common::TSearchRec& entry);
// SetBackupRoots: the options and roots BackupFilter works with (Backup sets them).
void SetBackupRoots(uint32_t options, std::string_view source, std::string_view dataDir,
                    std::string_view attachDir);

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

// IsImportantDataFile: a file whose loss makes a backup worthless: "*.ddf", "*.mkd", "ap",
// "desc", "jcki", "trans.ndx", "pol" (lower-case name).
bool IsImportantDataFile(std::string_view name);

// The progress model: a bar of Maximum positions split into phases, each a share of the bar.
void BeginProgress(int32_t maximum, bool monotonic);
void NextProgressPhase(double share);
int32_t LinearProgressPosition(double done, double total);
int32_t AsymptoticProgressPosition(double count, double scale);
double CompletedFraction();

}  // namespace setup
