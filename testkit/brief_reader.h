// File: testkit/brief_reader.h
// BriefReader: a reader that holds a file for a while, for tests of writers that wait for
// readers. It opens the file to read as ReadWholeFile does (a shared lock; in this process,
// yet another handle meets it as it would another process's), and it is a clock: virtual time
// over the clock given, which lets the file go once holdMs have passed on it (Hold
// starts the time again). Tests only.
//
//   platform::base::SimulatedClock time;
//   testkit::BriefReader reader(time, "C:\\ORLENNE\\data\\host\\dbdefn2.txt", 2000);
//   platform::base::ScopedClock use(reader);
//   EXPECT_TRUE(PutExtraField(...));        // waits the 2 s on virtual time, then stores
//   EXPECT_FALSE(reader.Holding());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "platform/winenv/files.h"

namespace testkit {

class BriefReader final : public platform::base::Clock {
public:
  // The file is held from now (the test fails when it cannot be opened).
  BriefReader(platform::base::Clock& time, std::string_view winPath, uint64_t holdMs);

  platform::base::TDateTime Now() override { return time_.Now(); }
  uint64_t TickCount() override { return time_.TickCount(); }
  platform::base::CursorPoint CursorPos() override { return time_.CursorPos(); }
  // Sleep: the time moves on; the file is let go once holdMs have passed since it was taken.
  void Sleep(uint32_t ms) override;

  // Hold: takes the file again (when let go) for holdMs from now.
  void Hold(uint64_t holdMs);
  bool Holding() const { return file_.IsOpen(); }
  // Waited: the milliseconds slept while the file was held.
  uint64_t Waited() const { return waited_; }

private:
  platform::base::Clock& time_;
  std::string winPath_;
  platform::winenv::WinFile file_;
  uint64_t until_ = 0;
  uint64_t waited_ = 0;
};

}  // namespace testkit
