// File: setup/ui/run_in_force.h
// A run put in force: the run state, its log service and its windows, each installed for the
// holder's lifetime. The program's root holds one for its run; tests, benchmarks and fuzz
// programs that make a run of their own hold one too:
//
//   setup::RunInForce<> inForce;                 // or RunInForce<RunSources> with the sources
//   setup::RunState& run = inForce.run;
#pragma once

#include <variant>

#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/ui/windows.h"

namespace setup {

// RunWindowsOwner: a run's windows, in force for the owner's lifetime, and the ones its log
// shows its new lines and fatal errors in.
class RunWindowsOwner {
public:
  RunWindowsOwner(RunState& run, RunLog& log)
      : windows_(run.options, run.paths, run.kit, log.log), use_(windows_, log) {}

private:
  SetupWindows windows_;
  ScopedSetupWindows use_;
};

// RunInForce: held (the run's sources, where the holder needs them) goes after the run leaves
// force (its end is not logged) and before the run removes its private folders.
template <class Held = std::monostate>
struct RunInForce {
  RunState run;
  Held held;
  ScopedSetupRun use{run};
  RunLog log{run.options, run.paths, run.outcome};
  ScopedRunLog useLog{log};
  RunWindowsOwner windows{run, log};
};

}  // namespace setup
