// File: setup/ui/windows_test_fixture.h
// SetupWindowsTest: SetupTest with the windows of its run in force (run_in_force.h). A test
// that puts a run of its own in force holds a RunInForce.
// Tests only.
#pragma once

#include "setup/core/setup_test_fixture.h"
#include "setup/ui/run_in_force.h"

namespace setup {

class SetupWindowsTest : public SetupTest {
protected:
  RunWindowsOwner windows_{run_, runLog_};
};

}  // namespace setup
