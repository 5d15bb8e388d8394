// File: platform/ui/message_loop.h
// The message loop and timers, on the injectable clock (platform/base/clock.h). Posted
// messages and timer ticks run on the one user-interface thread when the loop runs:
// ProcessMessages runs what is due now; RunFor and RunUntil move through clock time,
// sleeping on the clock between ticks, so under a SimulatedClock seconds of waiting cost
// nothing.
//
//   TTimer poll(owner);
//   poll.SetInterval(1000);
//   poll.OnTimer = [&](TComponent*) { if (Finished()) poll.SetEnabled(false); };
//   RunUntil([&] { return !poll.Enabled(); }, 60000);
//
// A timer ticks at most once per interval (late ticks are not caught up), never while its
// own OnTimer runs, and its next tick is due one interval after the tick ran.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/component.h"

namespace platform::ui {

// PostMessage: runs fn at the next ProcessMessages, after what was posted before it.
// target names who the message is for (may be nullptr); CancelPostedMessages(target) drops
// the ones not yet run (a component being freed).
void PostMessage(const void* target, std::function<void()> fn);
void CancelPostedMessages(const void* target);

// ProcessMessages: runs the posted messages and the timers that are due, then gives the UI
// driver its turn with the forms shown (UiDriver::Turn; not when called from inside a turn),
// then returns.
void ProcessMessages();
// RunFor: runs the loop for ms milliseconds of clock time.
void RunFor(uint64_t ms);
// RunUntil: runs the loop until done() answers true (true) or timeoutMs of clock time have
// passed (false). done() is asked after each round of messages.
bool RunUntil(const std::function<bool()>& done, uint64_t timeoutMs);
// ActiveTimerCount: timers enabled with an interval and an OnTimer (for tests).
int ActiveTimerCount();
// MillisecondsToNextMessage: clock time until the loop has something to run: 0 when a message
// is posted or a timer is due, UINT64_MAX when nothing waits (a driver waiting for a person
// may sleep until a person acts).
uint64_t MillisecondsToNextMessage();

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }

  // Interval in milliseconds (1000 after creation); 0 stops the timer.
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  // Enabled: True after creation. Enabling, or changing the interval, starts a fresh interval.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // OnTimer: the tick; assign it with SetOnTimer to restart the interval, or directly.
  void SetOnTimer(TNotifyEvent handler);
  TNotifyEvent OnTimer;

  // Internal: the loop's view of the timer.
  bool Active() const { return enabled_ && interval_ > 0 && static_cast<bool>(OnTimer); }
  uint64_t DueTick() const { return due_; }
  void Tick();

private:
  void Restart();

  uint32_t interval_ = 1000;
  bool enabled_ = true;
  bool ticking_ = false;
  uint64_t due_ = 0;
};

// TApplication: the program's own object: its title (message-box captions, default
// registry root of settings) and the end of its message loop.
class TApplication {
public:
  std::string Title = "Corvane";
  // Terminate: asks the main loop (Run) to end.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void ResetTerminated() { terminated_ = false; }
  void ProcessMessages() { platform::ui::ProcessMessages(); }
  // Run: the program's main loop: shows the main form modally until it closes or
  // Terminate is called; answers its modal result.
  int Run(class TForm& mainForm);

private:
  bool terminated_ = false;
};

TApplication& Application();

}  // namespace platform::ui
