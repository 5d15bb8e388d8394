// File: setup/core/run_state.cpp
#include "setup/core/run_state.h"

#include "platform/base/errors.h"
#include "setup/core/private_folder.h"

namespace setup {

namespace {
RunState* g_run = nullptr;
}  // namespace

RunState::RunState() = default;

// The restored payload files go with the run, and so do the downloads of a run that did not
// reach Finish (a re-start hands its folder to the new instance and forgets it).
RunState::~RunState() {
  (void)RemovePrivateRunFolder(paths.restore);
  (void)RemovePrivateRunFolder(paths.download);
}

RunState& SetupRun() {
  platform::base::Assert(g_run != nullptr, "No setup run state is installed");
  return *g_run;
}

ScopedSetupRun::ScopedSetupRun(RunState& run) : ScopedSlot(g_run, run) {}

}  // namespace setup
