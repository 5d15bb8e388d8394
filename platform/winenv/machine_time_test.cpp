#include "platform/winenv/machine_time.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

using platform::base::EncodeDate;
using platform::base::TDateTime;

// A TimeZone value is a fixed offset from UTC; anything else is not one (the host's zone).
TEST(MachineTimeTest, ParsesTimeZones) {
  const struct {
    const char* text;
    std::optional<int> minutes;
  } cases[] = {
      {"UTC", 0},          {"utc+2", 120},      {"UTC-6", -360},  {"UTC-03:30", -210}, {"+05:45", 345},
      {"GMT-5", -300},     {"", std::nullopt},  {"CST", std::nullopt}, {"UTC+15", std::nullopt},
      {"UTC-6:75", std::nullopt}, {"America/Chicago", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTimeZone(c.text), c.minutes) << c.text;
}

// A machine whose zone differs from the host's keeps its own local file times: what is
// stamped as a local time reads back as that time, lies at the zone's offset from UTC on
// disk, and a machine without a zone uses the host's.
TEST(MachineTimeTest, FileTimesFollowTheMachinesZone) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\kit\\a.txt", "a");
  const TDateTime local = EncodeDate(2026, 7, 1) + 10.0 / 24;  // 10:00 on the machine
  for (const char* zone : {"UTC-6", "UTC+9", "UTC+05:30"}) {
    SCOPED_TRACE(zone);
    machine.SetSetting("Machine", "TimeZone", zone);
    const int offset = *ParseTimeZone(zone);
    ASSERT_EQ(SetFileTimes("C:\\kit\\a.txt", local), 0u);
    TDateTime read = 0;
    ASSERT_EQ(GetLastWriteTime("C:\\kit\\a.txt", read), 0u);
    EXPECT_NEAR(read, local, 0.5 / 86400);
    ASSERT_EQ(GetLastWriteTimeUtc("C:\\kit\\a.txt", read), 0u);
    EXPECT_NEAR(read, local - offset / 1440.0, 0.5 / 86400);
    struct stat st {};
    ASSERT_EQ(::stat(machine.HostPath("C:\\kit\\a.txt").c_str(), &st), 0);
    EXPECT_EQ(static_cast<int64_t>(st.st_mtime), platform::base::DateTimeToUnix(local, false) - offset * 60);
    EXPECT_NEAR(MachineUtcTime(local), local - offset / 1440.0, 0.5 / 86400);
  }
  machine.DeleteSetting("Machine", "TimeZone");
  EXPECT_EQ(MachineUnixTime(local), platform::base::DateTimeToUnix(local, true));
}

}  // namespace
}  // namespace platform::winenv
