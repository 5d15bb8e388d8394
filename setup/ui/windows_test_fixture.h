// File: setup/ui/windows_test_fixture.h
// The windows a test's run owns: RunWindowsOwner makes a run's windows and makes them the ones
// in force for its lifetime (as the program's root does); SetupWindowsTest is SetupTest with
// the windows of its run. A test that puts a run of its own in force gives it its own owner.
// Tests only.
#pragma once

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

class SetupWindowsTest : public SetupTest {
protected:
  RunWindowsOwner windows_{run_};
};

}  // namespace setup
