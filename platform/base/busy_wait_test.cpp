#include "platform/base/busy_wait.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/clock.h"

namespace platform::base {
namespace {

// A simulated clock that also keeps the length of every sleep.
class SleepLog final : public Clock {
public:
  TDateTime Now() override { return sim_.Now(); }
  uint64_t TickCount() override { return sim_.TickCount(); }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    sim_.Sleep(ms);
  }
  CursorPoint CursorPos() override { return {}; }
  std::vector<uint32_t> sleeps;

private:
  SimulatedClock sim_;
};

TEST(BusyWait, BacksOffThenRefusesAtTheBound) {
  // The pauses double from 1 ms to the longest pause, the last one ends at the bound exactly,
  // and a Pause at the bound answers false without sleeping.
  SleepLog clock;
  ScopedClock use(clock);
  BusyWait wait;
  EXPECT_EQ(wait.Waited(), 0u);
  int pauses = 0;
  while (wait.Pause()) ++pauses;
  ASSERT_GE(clock.sleeps.size(), 8u);
  const std::vector<uint32_t> first(clock.sleeps.begin(), clock.sleeps.begin() + 8);
  EXPECT_EQ(first, (std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 100}));
  uint64_t total = 0;
  for (const uint32_t ms : clock.sleeps) {
    EXPECT_LE(ms, kLongestBusyPauseMs);
    total += ms;
  }
  EXPECT_EQ(total, kBusyWaitMs);
  EXPECT_EQ(wait.Waited(), kBusyWaitMs);
  EXPECT_EQ(static_cast<size_t>(pauses), clock.sleeps.size());
  EXPECT_FALSE(wait.Pause());
  EXPECT_EQ(static_cast<size_t>(pauses), clock.sleeps.size());
}

TEST(BusyWait, TheBoundCountsFromTheFirstPause) {
  // Time that passed before the first Pause (the first try) is no part of the wait; time that
  // passes between pauses (the tries) is.
  SimulatedClock clock;
  ScopedClock use(clock);
  BusyWait wait;
  clock.AdvanceTime(60000);
  ASSERT_TRUE(wait.Pause());
  clock.AdvanceTime(kBusyWaitMs);
  EXPECT_FALSE(wait.Pause());
}

}  // namespace
}  // namespace platform::base
