// File: platform/base/busy_wait.h
// The wait of a writer for a store another process holds for a moment: another workstation's
// write lock, a reader's lock on a file about to be replaced or appended to. The writer tries
// again after a pause that doubles from 1 ms up to kLongestBusyPauseMs, for kBusyWaitMs in all,
// on the clock in force (clock.h, so tests wait on virtual time), and only then refuses. Every
// such wait uses this one bound: a save's locks, a host file's replacement and a log append
// give up alike.
//
//   BusyWait wait;
//   while (!TryIt()) {
//     if (!wait.Pause()) return Refused();   // held for kBusyWaitMs
//   }
//
// Any module may use it; one object serves one wait, on one thread.
#pragma once

#include <cstdint>

namespace platform::base {

// kBusyWaitMs: how long a writer waits for a store held elsewhere before it refuses.
inline constexpr uint64_t kBusyWaitMs = 10000;
// kLongestBusyPauseMs: the longest pause between two tries.
inline constexpr uint32_t kLongestBusyPauseMs = 100;

class BusyWait {
public:
  // The wait starts at the first Pause.
  BusyWait() = default;

  // Pause: sleeps for the next pause (never past the bound) and answers true; false, without
  // sleeping, once kBusyWaitMs have passed since the first Pause.
  [[nodiscard]] bool Pause();
  // Waited: the milliseconds since the first Pause (0 before it).
  uint64_t Waited() const;

private:
  bool started_ = false;
  uint64_t start_ = 0;
  uint32_t pause_ = 1;
};

}  // namespace platform::base
