// File: setup/ui/windows_test_fixture.h
// The windows a test's run owns: RunWindowsOwner makes a run's windows and makes them the ones
// in force for its lifetime (as the program's root does); SetupWindowsTest is SetupTest with
// the windows of its run. A test that puts a run of its own in force gives it its own owner.
// Tests only.
#pragma once

#include <variant>

#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows.h"

namespace setup {

class RunWindowsOwner {
public:
  // The run's log service must be in force already: the windows' debug log shows its lines.
  explicit RunWindowsOwner(RunState& run)
      : windows_(run.options, run.paths, run.kit, TheRunLog().log), use_(windows_) {}
  SetupWindows& Windows() { return windows_; }

private:
  SetupWindows windows_;
  ScopedSetupWindows use_;
};

// TestRun: a run of a test's own, in force for the helper's lifetime with its log service and
// its windows, as the program's root puts its one run in force. held (the run's sources, where
// a test needs them) goes after the run leaves force and before the run itself, as at the root.
template <class Held = std::monostate>
struct TestRun {
  RunState run;
  Held held;
  ScopedSetupRun use{run};
  RunLog log{run.options, run.paths, run.outcome};
  ScopedRunLog useLog{log};
  RunWindowsOwner windows{run};
};

class SetupWindowsTest : public SetupTest {
protected:
  RunWindowsOwner windows_{run_};
};

}  // namespace setup
