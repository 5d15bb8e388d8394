/*
 * Keeps the real and the simulated clocks and the process-wide choice between them: GetClock
 * answers whatever SetClock or a ScopedClock installed, else one SystemClock built on first use.
 */
#include "platform/base/clock.h"

#include <chrono>
#include <thread>

namespace platform::base {

TDateTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // Whole seconds pass through the local-time conversion, which works in seconds; the milliseconds
  // are then added back as a fraction of an 86,400,000 ms day.
  return UnixToDateTime(secs, true) + static_cast<double>(ms) / 86400000.0;
}

uint64_t SystemClock::TickCount() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SimulatedClock::SimulatedClock(TDateTime start, uint64_t startTick) : now_(start), tick_(startTick) {}

void SimulatedClock::AdvanceTime(uint64_t ms) {
  tick_ += ms;
  // Tick and date-time move together: 5000 ms adds 5000 / 86400000 of a day.
  now_ += static_cast<double>(ms) / 86400000.0;
}

namespace {
SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}
Clock* g_clock = nullptr;
}  // namespace

Clock& GetClock() { return g_clock ? *g_clock : TheSystemClock(); }
void SetClock(Clock* clock) { g_clock = clock; }

ScopedClock::ScopedClock(Clock& clock) : ScopedSlot(g_clock, clock) {}

}  // namespace platform::base
