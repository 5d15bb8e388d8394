// File: setup/run_state.cpp
#include "setup/run_state.h"

#include "platform/base/errors.h"
#include "setup/ftp_files.h"
#include "setup/packed_exe.h"
#include "setup/private_folder.h"
#include "setup/windows.h"

namespace setup {

namespace {
RunState* g_run = nullptr;
}  // namespace

RunState::RunState() = default;

// The windows go first: their destructors may still log through this run.
// The restored payload files go with the run, and so do the downloads of a run that did not
// reach Finish (a re-start hands its folder to the new instance and forgets it).
RunState::~RunState() {
  windows_.reset();
  FTPFiles.reset();
  PackedFiles.reset();
  (void)RemovePrivateRunFolder(strRestorePath);
  (void)RemovePrivateRunFolder(strDownloadPath);
}

SetupWindows& RunState::Windows() {
  if (!windows_) windows_ = std::make_unique<SetupWindows>();
  return *windows_;
}

RunState& SetupRun() {
  platform::base::Assert(g_run != nullptr, "No setup run state is installed");
  return *g_run;
}

bool HasSetupRun() { return g_run != nullptr; }

ScopedSetupRun::ScopedSetupRun(RunState& run) : saved_(g_run) { g_run = &run; }

ScopedSetupRun::~ScopedSetupRun() { g_run = saved_; }

}  // namespace setup
