#include "platform/ui/message_loop.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/base/cleanup.h"
#include "platform/base/clock.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

namespace {

// The longest single sleep while waiting without a timer due: RunUntil asks its condition
// at least this often.
constexpr uint64_t kIdleStepMs = 100;

struct Posted {
  const void* target;
  std::function<void()> fn;
};

struct LoopState {
  std::deque<Posted> posted;
  std::vector<TTimer*> timers;  // every live timer
};

LoopState& State() {
  static LoopState state;
  return state;
}

uint64_t Now() { return platform::base::GetClock().TickCount(); }

// RunDueTimers: ticks every active timer whose time has come, oldest due first.
void RunDueTimers() {
  const uint64_t now = Now();
  std::vector<TTimer*> due;
  for (TTimer* t : State().timers) {
    if (t->Active() && t->DueTick() <= now) due.push_back(t);
  }
  std::stable_sort(due.begin(), due.end(),
                   [](TTimer* a, TTimer* b) { return a->DueTick() < b->DueTick(); });
  for (TTimer* t : due) {
    // A tick may free other timers; tick only those still alive.
    auto& live = State().timers;
    if (std::find(live.begin(), live.end(), t) != live.end() && t->Active() && t->DueTick() <= now) {
      t->Tick();
    }
  }
}

// NextDue: the tick at which the next active timer is due, or UINT64_MAX.
uint64_t NextDue() {
  uint64_t next = UINT64_MAX;
  for (TTimer* t : State().timers) {
    if (t->Active()) next = std::min(next, t->DueTick());
  }
  return next;
}

// SleepToward: sleeps on the clock until the next timer or the deadline, at most one idle step.
void SleepToward(uint64_t deadline) {
  const uint64_t now = Now();
  if (now >= deadline) return;
  uint64_t until = std::min(deadline, NextDue());
  if (until <= now) return;
  uint64_t ms = std::min(until - now, kIdleStepMs);
  platform::base::GetClock().Sleep(static_cast<uint32_t>(ms));
}

}  // namespace

void PostMessage(const void* target, std::function<void()> fn) {
  State().posted.push_back(Posted{target, std::move(fn)});
}

void CancelPostedMessages(const void* target) {
  auto& q = State().posted;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const Posted& p) { return p.target == target; }),
          q.end());
}

void ProcessMessages() {
  // Only what was posted before this call runs now; what it posts waits for the next call.
  size_t count = State().posted.size();
  while (count-- > 0 && !State().posted.empty()) {
    Posted p = std::move(State().posted.front());
    State().posted.pop_front();
    p.fn();
  }
  RunDueTimers();
  // The driver's turn: what a person does while the program works. A turn that processes
  // messages itself gets no second turn inside it.
  static bool inTurn = false;
  if (inTurn) return;
  inTurn = true;
  platform::base::Cleanup turnEnd([] { inTurn = false; });
  GetUiDriver().Turn(ShowingForms());
}

void RunFor(uint64_t ms) {
  const uint64_t deadline = Now() + ms;
  ProcessMessages();
  while (Now() < deadline) {
    SleepToward(deadline);
    ProcessMessages();
  }
}

bool RunUntil(const std::function<bool()>& done, uint64_t timeoutMs) {
  const uint64_t deadline = Now() + timeoutMs;
  for (;;) {
    ProcessMessages();
    if (done()) return true;
    if (Now() >= deadline) return false;
    SleepToward(deadline);
  }
}

uint64_t MillisecondsToNextMessage() {
  if (!State().posted.empty()) return 0;
  const uint64_t due = NextDue();
  if (due == UINT64_MAX) return UINT64_MAX;
  const uint64_t now = Now();
  return due <= now ? 0 : due - now;
}

int ActiveTimerCount() {
  int n = 0;
  for (TTimer* t : State().timers) n += t->Active() ? 1 : 0;
  return n;
}

// ---- TTimer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  State().timers.push_back(this);
  Restart();
}

TTimer::~TTimer() {
  auto& list = State().timers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  CancelPostedMessages(this);
}

void TTimer::Restart() { due_ = Now() + interval_; }

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Restart();
}

void TTimer::Tick() {
  if (ticking_) return;
  ticking_ = true;
  Restart();
  // The handler may free this timer: nothing of it is touched after the call unless it lives.
  TNotifyEvent handler = OnTimer;
  auto& live = State().timers;
  handler(this);
  if (std::find(live.begin(), live.end(), this) != live.end()) ticking_ = false;
}

int TApplication::Run(TForm& mainForm) { return mainForm.ShowModal(); }

TApplication& Application() {
  static TApplication app;
  return app;
}

}  // namespace platform::ui
