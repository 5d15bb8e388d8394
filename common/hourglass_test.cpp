// File: common/hourglass_test.cpp
#include "common/hourglass.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// A screen cursor that records every change, installed for one test.
class RecordingCursor final : public ScreenCursor {
public:
  explicit RecordingCursor(TCursor start) : cursor_(start) { SetScreenCursor(this); }
  ~RecordingCursor() override { SetScreenCursor(nullptr); }
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor) override {
    cursor_ = cursor;
    ++changes;
  }
  int changes = 0;

private:
  TCursor cursor_;
};

constexpr TCursor kIBeam = -4;

TEST(Hourglass, NestedCallsRestoreTheFirstCursor) {
  // Nested On calls show the hourglass once; only the last matching Off puts back the cursor
  // that showed before the first On.
  RecordingCursor screen(kIBeam);
  HourglassOn();
  EXPECT_EQ(screen.Cursor(), crHourGlass);
  HourglassOn();
  EXPECT_EQ(HourglassCount(), 2);
  HourglassOff();
  EXPECT_EQ(screen.Cursor(), crHourGlass);  // still showing
  HourglassOff();
  EXPECT_EQ(screen.Cursor(), kIBeam);
  EXPECT_EQ(HourglassCount(), 0);
  EXPECT_EQ(screen.changes, 2);
}

TEST(Hourglass, UnmatchedOffGoesNegative) {
  // The count is not held at zero: after an unmatched Off the next On only counts.
  RecordingCursor screen(kIBeam);
  HourglassOff();
  EXPECT_EQ(HourglassCount(), -1);
  EXPECT_EQ(screen.Cursor(), kIBeam);
  HourglassOn();
  EXPECT_EQ(HourglassCount(), 0);
  EXPECT_EQ(screen.Cursor(), kIBeam);  // no hourglass shown
  EXPECT_EQ(screen.changes, 0);
  HourglassOn();  // balanced again: shows the hourglass
  EXPECT_EQ(screen.Cursor(), crHourGlass);
  HourglassOff();
  EXPECT_EQ(screen.Cursor(), kIBeam);
  EXPECT_EQ(HourglassCount(), 0);
}

}  // namespace
}  // namespace common
