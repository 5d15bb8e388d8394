// File: setup/engine/begin_file_copy.h
// BeginFileCopy: the installation proper, after PrepareFileList (file_list.h) and the kit
// check (kit_check.h: the downloads of an Internet installation and the check of every file
// before the first write): the space check, the folders, the kiv.ini edits, the lock and
// write checks, the files disk by disk (expanded or copied, never written onto the
// installed file in place), the joins of split files, the move list and the totals line,
// behind the progress window.
//
//   PrepareFileList(options, paths, kit, kind);
//   if (!BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig,
//                      RunEngineHooks(sources, run.options, run.paths, run.kit, run.kind), windows))
//     ...;                              // back to the drive choice, or a download failed
//   if (IsTerminating()) return;        // a fatal error or the user ended the run
//
// The appended-file payload (packed_exe.h) and the downloads (ftp_files.h) are reached through
// the CopyEngineHooks the caller hands in (tests hand their own), the windows through the run's
// SetupWindows it hands in.
// Who may call it: the wizard, on the UI thread, with the run's records.
#pragma once

#include <functional>
#include <string>

#include "platform/base/datetime.h"
#include "setup/core/run_state.h"
#include "setup/sources/run_sources.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {

// Spare bytes the space check asks for beyond the files' own needs (512 MiB).
inline constexpr int64_t kSpareInstallBytes = 536870912;

struct CopyEngineHooks {
  // restoreAppended: restores the payload entry name with date as its file time; its Windows
  // path, or "" when the payload does not hold it.
  std::function<std::string(const std::string& name, platform::base::TDateTime date)> restoreAppended;
  // downloadFiles: fetches every entry to install into the temporary folder (the kit check),
  // showing each in the progress window given; false when a download failed for good, why then
  // saying which file and what made it fail.
  std::function<bool(TfrmProgress& progress, std::string& why)> downloadFiles;
};

// RunEngineHooks: the run's own hooks: files restored from its payload and its downloads (both
// kept by the run's owner, which must outlive the hooks), for the run's records.
CopyEngineHooks RunEngineHooks(RunSources& sources, const RunOptions& options, RunPaths& paths, const RunKit& kit,
                               const RunKind& kind);

// BeginFileCopy: false when the space check sends the user back to choose another drive, a
// download failed for good, or the kit check refused the kit under -nofatal; true otherwise
// (also when the run is ending: IsTerminating, as after the kit check refused the kit). The kit check (kit_check.h) runs here first unless the
// run ran it (outcome.kitCheck); each later disk is checked when inserted, before its first
// write.
// Errors the run goes on after are counted in outcome.errorCount. pconfig: the run's record of
// pconfig.ini, which the locator files (-writepvswloc) read.
bool BeginFileCopy(const RunOptions& options, const RunPaths& paths, const RunKit& kit, const RunKind& kind,
                   RunOutcome& outcome, TPConfigIni& pconfig, const CopyEngineHooks& hooks, SetupWindows& windows);

}  // namespace setup
