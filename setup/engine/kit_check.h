// File: setup/engine/kit_check.h
// The check of the distribution before the run writes anything: an Internet installation's
// files are downloaded first, and every file to install that was downloaded or lies on the
// disk at hand must give the script's bytes (a stored file of the entry's Size; a compressed
// one with the SZDD header, announcing Size, and a stream that decodes to exactly that). Where
// the files go is checked too: no destination or path-list folder named like a device (CON,
// AUX.TXT, COM1-9, LPT1-9, ...), no two lines installing one file, no folder that leads out of
// the machine (a link to a host folder elsewhere), no split file's part placed over a file that
// is not this kit's; each is refused with a fatal error naming the file. A kit that fails is
// refused before the backup, the engine settings, kiv.ini or any installed file is touched. The files of a later disk are checked when it is inserted, before its first write.
//
//   PrepareFileList(run.options, run.paths, run.kit, run.kind);
//   if (!CheckKit(run.options, run.paths, run.kit, run.kind, run.outcome, hooks)) ...;   // refused
//   ...
//   if (!KitDiskChecked(run.outcome, d) && !CheckKitDisk(..., d)) ...;   // disk d inserted
//
// A file that fails is shown as the install step shows it ("Error installing file ...",
// CriticalHandler): Retry checks it again, Cancel ends the run ("User canceled install following
// file copy error."), Ignore counts an error and the file is passed over when installing. A
// missing file (not in test mode) is the install step's fatal error "Error: A required file is
// not present on the installation disk.".
// Who may call it: the wizard's run and the copy engine, on the UI thread, with the run's records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "setup/core/run_state.h"
#include "setup/engine/begin_file_copy.h"

namespace setup {

// KitFileProblem: "" when the distribution file at source gives the entry's bytes when
// installed; else why, for the log ("it expands to 3200 bytes, the script says 7000"). With
// wholeStream a compressed file's stream is decoded to its end (nothing is written), else only
// its header is read. storedSize: the file's size when already looked up (-1: looked up here).
std::string KitFileProblem(const InstallFile& f, const std::string& source, bool wholeStream, int64_t storedSize = -1);

// FileProblemCause: the log line of a distribution file that cannot be installed, why naming
// the reason: "Error copying file <source> to <destination>: <why>" ("expanding" for a
// compressed one); also what an unattended run stopped by it tells.
std::string FileProblemCause(const InstallFile& f, const std::string& source, const std::string& destination,
                             std::string_view why);

// EntrySource: the distribution file of entry index (FileSource), or when that is not there
// the file restored for it from the program's appended payload (hooks.restoreAppended), in
// source; true when the file is there. With size, also the file's size, from the same look.
bool EntrySource(const RunOptions& options, const RunPaths& paths, const RunKit& kit, const CopyEngineHooks& hooks,
                 size_t index, std::string& source, int64_t* size = nullptr);

// CheckKit: fetches an Internet installation's files (hooks.downloadFiles) and checks every
// entry to install that was fetched, or that lies on the disk at hand (disk 1, in the drive
// when the run starts; every disk in test mode, whose disks are folders side by side); records what
// it did in outcome.kitCheck. False when a download failed for good (the fatal error
// "Exception during download. Setup cannot continue.") or the run is ending.
[[nodiscard]] bool CheckKit(const RunOptions& options, const RunPaths& paths, const RunKit& kit,
                            const RunKind& kind, RunOutcome& outcome, const CopyEngineHooks& hooks,
                            SetupWindows& windows);

// CheckKitDisk: checks the entries to install on disk d (just inserted); false when the run is
// ending.
[[nodiscard]] bool CheckKitDisk(const RunOptions& options, const RunPaths& paths, const RunKit& kit,
                                RunOutcome& outcome, const CopyEngineHooks& hooks, SetupWindows& windows, int disk);

// KitDiskChecked: the files of disk d passed the check in this run.
bool KitDiskChecked(const RunOutcome& outcome, int disk);
// KitEntryIgnored: the user passed over the entry's file with Ignore at the check.
bool KitEntryIgnored(const RunOutcome& outcome, size_t index);

}  // namespace setup
