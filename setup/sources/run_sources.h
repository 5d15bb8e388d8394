// File: setup/sources/run_sources.h
// RunSources: where the run's files come from besides disks: the payload appended to the
// program and the download client of an Internet installation. The run's owner keeps them for
// the whole run and hands them to the steps that take files from them (the script loader, the
// copy engine, the re-start); they go after the run is no longer in force and before its
// private folders are removed.
//
//   setup::RunState run;
//   setup::RunSources sources;                // goes after `use`, before `run`
//   setup::ScopedSetupRun use(run);
//   sources.payload = LoadPackedFiles();
//   RunFTPFiles(sources.downloads, run.options, run.kind).Ping("setup.lst");
#pragma once

#include <memory>

#include "setup/sources/ftp_files.h"
#include "setup/sources/packed_exe.h"

namespace setup {

struct RunSources {
  std::unique_ptr<TPackedFileList> payload;  // null until loaded
  std::unique_ptr<TFTPFiles> downloads;      // null until first used (RunFTPFiles)
};

}  // namespace setup
