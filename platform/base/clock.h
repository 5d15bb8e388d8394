// File: platform/base/clock.h
// The injectable clock: the time of day, a millisecond tick, sleeping and the mouse
// position come from one provider. Production code never calls the real clock or sleep
// directly; tests install a SimulatedClock and move time with AdvanceTime.
//
//   SimulatedClock sim(EncodeDate(2026, 1, 2));
//   ScopedClock use(sim);
//   GetClock().Sleep(5000);   // returns at once; sim.Now() moved 5 s on
#pragma once

#include <cstdint>

#include "platform/base/datetime.h"
#include "platform/base/scoped_slot.h"

namespace platform::base {

struct CursorPoint {
  int x = 0;
  int y = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  virtual TDateTime Now() = 0;              // local date and time
  virtual uint64_t TickCount() = 0;         // milliseconds since an arbitrary start
  virtual void Sleep(uint32_t ms) = 0;
  virtual CursorPoint CursorPos() = 0;      // the mouse position on screen
};

// SystemClock: the host's real clock; the cursor is always (0, 0) (there is no screen).
class SystemClock final : public Clock {
public:
  TDateTime Now() override;
  uint64_t TickCount() override;
  void Sleep(uint32_t ms) override;
  CursorPoint CursorPos() override { return {}; }
};

// SimulatedClock: virtual time; Sleep advances it at once.
class SimulatedClock final : public Clock {
public:
  explicit SimulatedClock(TDateTime start = 46023.5, uint64_t startTick = 1000000);
  TDateTime Now() override { return now_; }
  uint64_t TickCount() override { return tick_; }
  void Sleep(uint32_t ms) override { AdvanceTime(ms); }
  CursorPoint CursorPos() override { return cursor_; }
  void AdvanceTime(uint64_t ms);
  void SetNow(TDateTime now) { now_ = now; }
  void SetCursorPos(CursorPoint p) { cursor_ = p; }

private:
  TDateTime now_;
  uint64_t tick_;
  CursorPoint cursor_;
};

// GetClock: the clock in force (the SystemClock unless a test installed another).
Clock& GetClock();
void SetClock(Clock* clock);  // nullptr restores the SystemClock

class ScopedClock : public ScopedSlot<Clock> {
public:
  explicit ScopedClock(Clock& clock);
};

}  // namespace platform::base
