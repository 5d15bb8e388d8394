// File: platform/base/busy_wait.cpp
#include "platform/base/busy_wait.h"

#include <algorithm>

#include "platform/base/clock.h"

namespace platform::base {

// The start is taken at the first Pause, so time spent before it, during the first try, is not
// part of the wait.
bool BusyWait::Pause() {
  Clock& clock = GetClock();
  if (!started_) {
    started_ = true;
    start_ = clock.TickCount();
  }
  const uint64_t waited = clock.TickCount() - start_;
  if (waited >= kBusyWaitMs) return false;
  // The sleep is clipped to what is left. For example, 1 through 64 sum to 127 ms, the later
  // sleeps are 100 ms each, and the last sleep ends exactly at kBusyWaitMs.
  clock.Sleep(static_cast<uint32_t>(std::min<uint64_t>(pause_, kBusyWaitMs - waited)));
  pause_ = std::min(pause_ * 2, kLongestBusyPauseMs);
  return true;
}

uint64_t BusyWait::Waited() const { return started_ ? GetClock().TickCount() - start_ : 0; }

}  // namespace platform::base
