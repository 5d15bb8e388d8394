// File: setup/engine/copy_steps.h
// Three steps of the installation proper and the open-with-retries they share:
//   LZExpandFile     expands one distribution file (SZDD, setup/sources/szdd.h) to its destination; a
//                    file without the SZDD signature is refused.
//   InstalledLength  the length a distribution file gives when installed, checked against the
//                    script's Size before anything is written.
//   DechunkFile      after the last disk, joins the parts of a split file into its destination.
//   ExecuteMoveFiles carries out the script's move list inside the product folder.
//   FileOpenRetry    opens a file, waiting two seconds between attempts.
//
// None of them ever writes onto an installed file in place: the new bytes go to a temporary
// file in the destination's folder that is renamed over the destination only when complete,
// so a failure leaves the old file as it was.
//
//   if (int rc = LZExpandFile("E:\\disk1\\ap.ex_", "C:\\Orl\\programs\\ap.exe", 0); rc != 0)
//     ...;   // -1 source, -2 destination, -3 corrupt or truncated stream (already logged)
//
// Who may call it: the copy engine, with the run's records it holds (setup/core/run_state.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winenv/files.h"
#include "setup/core/run_state.h"
#include "setup/ui/windows.h"

namespace setup {

// LZ error codes as the expansion service answers them.
inline constexpr int kLzErrorBadInHandle = -1;
inline constexpr int kLzErrorBadOutHandle = -2;
inline constexpr int kLzErrorRead = -3;
inline constexpr int kLzErrorGlobalAlloc = -5;
inline constexpr int kLzErrorGlobalLock = -6;

// Share modes the install step passes (OF_SHARE_*).
inline constexpr uint32_t kOfShareExclusive = 0;
inline constexpr uint32_t kOfShareDenyNone = 64;

// LZExpandFile: 0, or -1 (source cannot be read), -2 (destination cannot be made or written),
// -3 (no SZDD signature, a truncated or corrupt stream, or an expanded length other than the
// header's; the destination is left as it was). Each
// failure is logged with the expansion service's texts. shareMode is the destination's while
// it is written (kOfShareDenyNone or kOfShareExclusive).
// finished: when given, the date (UTC) and read-only bit the new file takes before it is
// renamed into place, so that it is never found there undated.
struct InstalledAs {
  platform::base::TDateTime stampUtc = 0;
  bool readOnly = false;
};
int LZExpandFile(std::string_view source, std::string_view destination, uint32_t shareMode,
                 const InstalledAs* finished = nullptr);

// CopyDistributionFile: a stored (uncompressed) distribution file copied over destination,
// dated and made read-only as finished says before it is renamed into place. 0 or the Windows
// error code (a failed copy leaves the destination as it was). With a length given, a source of
// another length (or one that changes while it is copied) answers kErrorInvalidData and
// replaces nothing.
uint32_t CopyDistributionFile(std::string_view source, std::string_view destination, const InstalledAs& finished,
                              int64_t length = -1);

// InstalledLength: the length a distribution file gives when installed: a stored file's own
// size (as the file system gives it, without opening it), or the length a compressed file's
// SZDD header announces (LZExpandFile gives exactly that or fails). -1, with the reason in why,
// when the file is not there or cannot be read, or a compressed one has no SZDD signature.
int64_t InstalledLength(std::string_view source, bool stored, std::string& why);

enum class FileOpenMode {
  kRead,   // read, others may read
  kWrite,  // read and write, no one else
};

// FileOpenRetry: opens an existing file, up to attempts times, two seconds apart (the clock's
// Sleep); each failure logs "FileOpen failed, GetLastError()=<code>". The file is open on
// success; otherwise lastError holds the last code.
platform::winenv::WinFile FileOpenRetry(std::string_view path, FileOpenMode mode, int attempts,
                                        uint32_t& lastError);

// ClearReadOnlyBit: clears the read-only bit of an existing file; failures are logged as
// prefix + "Unable to get file attributes for <path>; IOResult=<code>" and prefix + "Unable to
// clear R/O bit for <path>; <codeName>=<code>". False when the bit may still be set.
bool ClearReadOnlyBit(const std::string& path, std::string_view prefix, std::string_view codeName);
// SetReadOnlyBit: sets it, superlogging prefix + "Setting Read-Only bit." (or "... is already
// set. iResult=<attributes>"); a failed read logs getPrefix + "Unable to get file attributes
// for ...", a failed change prefix + "Unable to set R/O bit for ...; iResult=<code>".
void SetReadOnlyBit(const RunOptions& options, const std::string& path, std::string_view prefix,
                    std::string_view getPrefix);

// CheckChunkParts: true when no later part of a split file to install is installed at its
// joined file's place or at part 1's ".@@@" place (it would be written over the installed
// file, and deleted after the join), and no part's place holds a file that is not a part of
// this kit (one of another Size or date than this kit's install step gives it: a data file,
// say, unless it holds the kit part's own bytes); otherwise logs the part, shows a fatal error
// naming it and answers false. The kit check asks before anything is written.
[[nodiscard]] bool CheckChunkParts(const RunOptions& options, const RunPaths& paths, const RunKit& kit);

// DechunkFile: joins the split file whose part 1 is script.files[index] into its destination:
// part 1 (at its ".@@@" name) and each later part, each checked against its Size, are written
// to a temporary file that then replaces the destination, dated to part 1's Date (to the two
// seconds of a DOS date) and read-only when part 1 has the flag r. The part files are deleted
// only after that. Failures are fatal errors "Error [0]" .. "Error [4] dechunking file"; the
// destination is left as it was.
void DechunkFile(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index);

// ExecuteMoveFiles: the move list (script.moves), each entry by its flags; a copy goes through
// a temporary file and the source is deleted only once the copy is in place. An entry whose
// source and destination are one file (by identity: case, "." and "..", links) is passed over
// with a log line. Problems are only logged.
void ExecuteMoveFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome);

// StopForMissingSource: a distribution file that is not on the disc ends the run (logged,
// shown as the fatal error, the run terminated).
void StopForMissingSource(const std::string& source);

// AskAboutFileProblem: the Retry/Ignore/Cancel box for a file of the kit that cannot be
// installed, at the progress window's corner. Ignore counts one error; Cancel hides the
// progress window and ends the run ("User canceled install following file copy error.";
// unattended, standard error tells cause: the reason, naming the files).
enum class FileProblemAnswer { kRetry, kIgnore, kCancel };
FileProblemAnswer AskAboutFileProblem(const std::string& problem, const std::string& cause, RunOutcome& outcome,
                                      SetupWindows& windows);

}  // namespace setup
