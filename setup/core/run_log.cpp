// File: setup/core/run_log.cpp
#include "setup/core/run_log.h"

#include "platform/base/errors.h"

namespace setup {

namespace {
// The RunLog in force, set for its lifetime by ScopedRunLog through ScopedSlot; null when none is
// installed.
RunLog* g_log = nullptr;
}  // namespace

RunLog::RunLog(const RunOptions& options, const RunPaths& paths, RunOutcome& outcome)
    : options(options), paths(paths), outcome(outcome) {}

RunLog& TheRunLog() {
  // Checked before the dereference below.
  platform::base::Assert(g_log != nullptr, "No setup run log is installed");
  return *g_log;
}

bool HasRunLog() { return g_log != nullptr; }

ScopedRunLog::ScopedRunLog(RunLog& log) : ScopedSlot(g_log, log) {}

}  // namespace setup
