// File: common/hourglass.cpp
#include "common/hourglass.h"

namespace common {

namespace {

struct HourglassState {
  int count = 0;
  TCursor saved = crDefault;
};

// A function-local static, so the count starts at zero on first use.
HourglassState& State() {
  static HourglassState state;
  return state;
}

MemoryScreenCursor& BuiltInCursor() {
  static MemoryScreenCursor cursor;
  return cursor;
}

ScreenCursor* g_cursor = nullptr;

}  // namespace

ScreenCursor& GetScreenCursor() { return g_cursor ? *g_cursor : BuiltInCursor(); }
void SetScreenCursor(ScreenCursor* cursor) { g_cursor = cursor; }

void HourglassOn() {
  HourglassState& s = State();
  if (s.count == 0) {
    // The cursor is saved only on the step from 0 to 1.
    s.saved = GetScreenCursor().Cursor();
    GetScreenCursor().SetCursor(crHourGlass);
  }
  ++s.count;
}

void HourglassOff() {
  HourglassState& s = State();
  // Only the Off that takes the count from 1 to 0 restores the cursor; at any other count it just
  // counts down.
  if (s.count == 1) GetScreenCursor().SetCursor(s.saved);
  --s.count;
}

int HourglassCount() { return State().count; }

}  // namespace common
