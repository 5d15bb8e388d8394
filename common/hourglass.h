// File: common/hourglass.h
// The nested hourglass: HourglassOn and HourglassOff may nest; the first On remembers the
// screen cursor and shows the hourglass, the matching last Off puts the remembered cursor
// back. The count is not held at zero: an unmatched Off makes it negative, and the next On
// then only counts. One count per process.
//
// The screen cursor sits behind the small ScreenCursor interface; by default a cursor kept in
// memory stands in, as there is no screen.
//
//   HourglassOn();
//   ... long work, which may itself call HourglassOn/HourglassOff ...
//   HourglassOff();
#pragma once

namespace common {

// Cursor numbers as the screen knows them.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// ScreenCursor: the cursor shown on screen.
class ScreenCursor {
public:
  virtual ~ScreenCursor() = default;
  virtual TCursor Cursor() const = 0;
  virtual void SetCursor(TCursor cursor) = 0;
};

// MemoryScreenCursor: a screen cursor that only remembers what was set (no screen).
class MemoryScreenCursor final : public ScreenCursor {
public:
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor) override { cursor_ = cursor; }

private:
  TCursor cursor_ = crDefault;
};

// GetScreenCursor / SetScreenCursor: the screen cursor in force; nullptr restores the
// built-in MemoryScreenCursor. The caller keeps the object alive while it is in force.
ScreenCursor& GetScreenCursor();
void SetScreenCursor(ScreenCursor* cursor);

void HourglassOn();
void HourglassOff();
// HourglassCount: the nesting count (0 when no hourglass is showing).
int HourglassCount();

// ScopedHourglass: HourglassOn for its lifetime, so every way out of a long step turns it off.
class ScopedHourglass {
public:
  ScopedHourglass() { HourglassOn(); }
  ~ScopedHourglass() { HourglassOff(); }
  ScopedHourglass(const ScopedHourglass&) = delete;
  ScopedHourglass& operator=(const ScopedHourglass&) = delete;
};

}  // namespace common
