#include "platform/ui/message_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/clock.h"

namespace platform::ui {
namespace {

class MessageLoopTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock use_{clock_};
};

// A timer ticks once per interval of clock time, and an hour of waiting costs no real time.
TEST_F(MessageLoopTest, TimerTicksOncePerInterval) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(250);
  timer.OnTimer = [&](TComponent*) { ++ticks; };
  RunFor(999);
  EXPECT_EQ(ticks, 3);
  RunFor(1);
  EXPECT_EQ(ticks, 4);
  RunFor(3600 * 1000);
  EXPECT_EQ(ticks, 4 + 3600 * 4);
}

// Disabled timers, timers with interval 0 and timers without a handler never tick;
// enabling starts a fresh interval.
TEST_F(MessageLoopTest, EnabledAndIntervalGovernTicks) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetEnabled(false);
  timer.OnTimer = [&](TComponent*) { ++ticks; };
  RunFor(5000);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(ActiveTimerCount(), 0);
  clock_.AdvanceTime(700);
  timer.SetEnabled(true);  // due 1000 ms from now, not from creation
  RunFor(999);
  EXPECT_EQ(ticks, 0);
  RunFor(1);
  EXPECT_EQ(ticks, 1);
  timer.SetInterval(0);
  RunFor(5000);
  EXPECT_EQ(ticks, 1);
}

// A late loop runs one tick, not one per missed interval, and the next is due one interval on.
TEST_F(MessageLoopTest, LateTicksAreNotCaughtUp) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TComponent*) { ++ticks; };
  clock_.AdvanceTime(10000);
  ProcessMessages();
  EXPECT_EQ(ticks, 1);
  ProcessMessages();
  EXPECT_EQ(ticks, 1);
  RunFor(1000);
  EXPECT_EQ(ticks, 2);
}

// A timer may stop or free itself in its own handler; a loop that waits for that ends.
TEST_F(MessageLoopTest, HandlerMayStopOrFreeItsTimer) {
  auto timer = std::make_unique<TTimer>(nullptr);
  int ticks = 0;
  timer->OnTimer = [&](TComponent*) {
    if (++ticks == 3) timer.reset();
  };
  EXPECT_TRUE(RunUntil([&] { return timer == nullptr; }, 60000));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock_.TickCount(), 1000000u + 3000u);
}

// RunUntil answers false once its time is up, having moved the clock by exactly that time.
TEST_F(MessageLoopTest, RunUntilTimesOut) {
  const uint64_t start = clock_.TickCount();
  EXPECT_FALSE(RunUntil([] { return false; }, 2500));
  EXPECT_EQ(clock_.TickCount() - start, 2500u);
}

// Posted messages run in order at the next ProcessMessages; what they post waits a round;
// cancelled ones never run.
TEST_F(MessageLoopTest, PostedMessagesRunInOrder) {
  std::vector<int> order;
  int target = 0;
  PostMessage(nullptr, [&] {
    order.push_back(1);
    PostMessage(nullptr, [&] { order.push_back(3); });
  });
  PostMessage(&target, [&] { order.push_back(99); });
  PostMessage(nullptr, [&] { order.push_back(2); });
  CancelPostedMessages(&target);
  ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace platform::ui
