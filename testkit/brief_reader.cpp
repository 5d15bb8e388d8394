// File: testkit/brief_reader.cpp
#include "testkit/brief_reader.h"

#include <gtest/gtest.h>

#include "platform/winenv/win_error.h"

namespace testkit {

namespace winenv = platform::winenv;

BriefReader::BriefReader(platform::base::Clock& time, std::string_view winPath, uint64_t holdMs)
    : time_(time), winPath_(winPath) {
  Hold(holdMs);
}

void BriefReader::Hold(uint64_t holdMs) {
  if (!file_.IsOpen()) {
    // Opens only when the file is not already held, so a second Hold while it is still open just
    // moves the deadline; a failed open fails the test, but the deadline is still set.
    EXPECT_EQ(file_.Open(winPath_, winenv::kGenericRead, winenv::kShareRead | winenv::kShareWrite,
                         winenv::Disposition::kOpenExisting),
              winenv::kErrorSuccess)
        << winPath_;
  }
  until_ = time_.TickCount() + holdMs;
}

void BriefReader::Sleep(uint32_t ms) {
  if (file_.IsOpen()) waited_ += ms;
  time_.Sleep(ms);
  // The check comes after the inner sleep: with holdMs 2000 and sleeps of 500, the fourth Sleep
  // lets the file go, and waited_ has counted that sleep too.
  if (file_.IsOpen() && time_.TickCount() >= until_) (void)file_.Close();
}

}  // namespace testkit
