// File: platform/winenv/machine_facts_test.cpp
#include "platform/winenv/machine_facts.h"

#include <gtest/gtest.h>

#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// The reboot capability is bit 22 of the hexadecimal effective set; anything else is refused.
TEST(MachineFactsTest, RebootCapabilityFromTheEffectiveSet) {
  struct Case {
    const char* capEff;
    bool allowed;
  } cases[] = {
      {"000001ffffffffff", true},   // root in a full container
      {"0000000000400000", true},   // the reboot capability alone
      {"00000000a80425fb", false},  // a usual container's set, without it
      {"0000000000000000", false},
      {"", false},
      {"zz", false},
      {"0000000000400000 ", false},  // not the whole text
  };
  for (const Case& c : cases) EXPECT_EQ(HasRebootCapability(c.capEff), c.allowed) << c.capEff;
}

// The machine's ShutdownRight fact decides before the host is asked, either way.
TEST(MachineFactsTest, ShutdownRightFromTheMachine) {
  testkit::TempMachine machine;
  machine.SetSetting("Machine", "ShutdownRight", "1");
  EXPECT_TRUE(ProcessMayShutDown());
  machine.SetSetting("Machine", "ShutdownRight", "0");
  EXPECT_FALSE(ProcessMayShutDown());
}

}  // namespace
}  // namespace platform::winenv
