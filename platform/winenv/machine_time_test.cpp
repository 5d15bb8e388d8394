#include "platform/winenv/machine_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

using platform::base::EncodeDate;
using platform::base::EncodeTime;
using platform::base::TDateTime;
using ::testing::HasSubstr;

// ScopedTz: the host's TZ for one test, restored after it.
class ScopedTz {
public:
  explicit ScopedTz(const char* value) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (value != nullptr) ::setenv("TZ", value, 1);
    else ::unsetenv("TZ");
  }
  ~ScopedTz() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
  }
  ScopedTz(const ScopedTz&) = delete;
  ScopedTz& operator=(const ScopedTz&) = delete;

private:
  std::optional<std::string> saved_;
};

// A fixed-offset TimeZone value is read as minutes east of UTC; anything else (blank, a zone
// name) is not one.
TEST(MachineTimeTest, ParsesTimeZones) {
  const struct {
    const char* text;
    std::optional<int> minutes;
  } cases[] = {
      {"UTC", 0},          {"utc+2", 120},      {"UTC-6", -360},  {"UTC-03:30", -210}, {"+05:45", 345},
      {"GMT-5", -300},     {"", std::nullopt},  {"  ", std::nullopt}, {"CST", std::nullopt},
      {"UTC+15", std::nullopt}, {"UTC-6:75", std::nullopt}, {"America/Chicago", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTimeZone(c.text), c.minutes) << c.text;
}

// A machine whose zone differs from the host's (here Tokyo, UTC+9 all year) keeps its own
// local file times, daylight saving included: what is stamped as a local time reads back as
// that time and lies at the zone's offset of that day from UTC on disk; a file's moment reads
// as the local time of its own day (winter or summer), and a listing shows the same.
TEST(MachineTimeTest, FileTimesFollowTheMachinesZone) {
  const ScopedTz host("Asia/Tokyo");
  testkit::TempMachine machine;
  machine.WriteFile("C:\\kit\\a.txt", "a");
  const TDateTime winter = EncodeDate(2026, 1, 15) + EncodeTime(10, 0, 0, 250);  // 10:00:00.250 on the machine
  const TDateTime summer = EncodeDate(2026, 7, 1) + EncodeTime(10, 0, 0, 0);
  const struct {
    const char* zone;
    TDateTime local;
    int offsetMinutes;
  } cases[] = {
      {"UTC-6", summer, -360},
      {"UTC+9", summer, 540},
      {"UTC+05:30", summer, 330},
      {"America/Chicago", winter, -360},
      {"America/Chicago", summer, -300},
      {"Europe/Berlin", winter, 60},
      {"Europe/Berlin", summer, 120},
      {"Australia/Adelaide", winter, 630},  // southern summer, half an hour off the hour
      {"Australia/Adelaide", summer, 570},
      {"UTC", summer, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + (c.local == winter ? " winter" : " summer"));
    machine.SetSetting("Machine", "TimeZone", c.zone);
    EXPECT_EQ(MachineProblem(), "");
    ASSERT_EQ(SetFileTimes("C:\\kit\\a.txt", c.local), 0u);
    TDateTime read = 0;
    ASSERT_EQ(GetLastWriteTime("C:\\kit\\a.txt", read), 0u);
    EXPECT_NEAR(read, c.local, 0.5 / 86400000);
    ASSERT_EQ(GetLastWriteTimeUtc("C:\\kit\\a.txt", read), 0u);
    EXPECT_NEAR(read, c.local - c.offsetMinutes / 1440.0, 0.5 / 86400000);
    struct stat st {};
    ASSERT_EQ(::stat(machine.HostPath("C:\\kit\\a.txt").c_str(), &st), 0);
    EXPECT_EQ(static_cast<int64_t>(st.st_mtime), platform::base::DateTimeToUnix(c.local, false) - c.offsetMinutes * 60);
    TDateTime utc = 0;
    ASSERT_EQ(MachineUtcTime(c.local, utc), 0u);
    EXPECT_NEAR(utc, c.local - c.offsetMinutes / 1440.0, 0.5 / 86400000);
    std::vector<FileInfo> entries;
    ASSERT_EQ(ListFolder("C:\\kit", "a.txt", entries), 0u);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(entries[0].lastWrite, c.local, 0.5 / 86400000);
  }
}

// The process's local time is the machine's too: the clock's now and the conversions of
// platform/base read in the machine's zone, not the host's (Tokyo here).
TEST(MachineTimeTest, TheClocksLocalTimeIsTheMachines) {
  const ScopedTz host("Asia/Tokyo");
  testkit::TempMachine machine;
  const int64_t winter = 1768471200;  // 2026-01-15 10:00 UTC
  const int64_t summer = 1782900000;  // 2026-07-01 10:00 UTC
  const struct {
    const char* zone;
    int64_t moment;
    int offsetMinutes;
  } cases[] = {{"America/Chicago", winter, -360}, {"America/Chicago", summer, -300}, {"UTC+05:30", summer, 330}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    machine.SetSetting("Machine", "TimeZone", c.zone);
    const TDateTime local = platform::base::UnixToDateTime(c.moment, true);
    EXPECT_NEAR(local, platform::base::UnixToDateTime(c.moment, false) + c.offsetMinutes / 1440.0, 0.5 / 86400000);
    EXPECT_EQ(platform::base::DateTimeToUnix(local, true), c.moment);
    platform::base::SystemClock clock;
    const TDateTime now = clock.Now();
    const auto utcNow = static_cast<int64_t>(::time(nullptr));
    EXPECT_NEAR(platform::base::LocalToUtc(now), platform::base::UnixToDateTime(utcNow, false), 5.0 / 86400);
  }
}

// Without a zone of its own the machine keeps the host's (TZ, else /etc/localtime), read the
// same way and followed when it changes.
TEST(MachineTimeTest, WithoutAZoneTheHostsIsUsed) {
  testkit::TempMachine machine;
  machine.DeleteSetting("Machine", "TimeZone");
  const int64_t summer = platform::base::DateTimeToUnix(EncodeDate(2026, 7, 1), false);
  const struct {
    const char* tz;
    int offsetMinutes;
  } cases[] = {{"Asia/Tokyo", 540}, {"America/Chicago", -300}, {"", 0}, {"<+0545>-5:45", 345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    const ScopedTz host(c.tz);
    TDateTime local = 0;
    ASSERT_EQ(MachineLocalTime(summer, local), 0u);
    EXPECT_NEAR(local, EncodeDate(2026, 7, 1) + c.offsetMinutes / 1440.0, 0.5 / 86400);
    int64_t back = 0;
    ASSERT_EQ(MachineUnixTime(local, back), 0u);
    EXPECT_EQ(back, summer);
  }
  const ScopedTz unset(nullptr);
  std::string problem;
  ASSERT_NE(MachineTimeZone(&problem), nullptr) << problem;
  std::string hostProblem;
  std::optional<TimeZone> host = LoadHostTimeZone(nullptr, kZoneFolder, kHostLocalTime, hostProblem);
  ASSERT_TRUE(host) << hostProblem;
  EXPECT_EQ(MachineTimeZone()->OffsetAt(summer), host->OffsetAt(summer));
}

// A TimeZone that names no zone is an error naming the key and the value, never UTC: the
// machine reports it, local file times are refused with 13 and nothing is changed; mending the
// value is noticed at once.
TEST(MachineTimeTest, AZoneThatCannotBeReadIsAnError) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\kit\\a.txt", "a");
  const TDateTime before = EncodeDate(2020, 1, 1);
  ASSERT_EQ(SetFileTimesUtc("C:\\kit\\a.txt", before), 0u);
  const struct {
    const char* value;
    const char* reason;
  } cases[] = {
      {"Mars/Olympus", "no such time zone in /usr/share/zoneinfo"},
      {"../../../etc/passwd", "\"..\" part"},
      {"/etc/localtime", "not an absolute path"},
      {"America", "is not a zone file"},
      {"UTC+15", "no such time zone"},
      {"CST6CDT,M3.2.0,M11.1.0", "holds only letters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    machine.SetSetting("Machine", "TimeZone", c.value);
    uint32_t code = 0;
    const std::string problem = MachineProblem(&code);
    EXPECT_THAT(problem, HasSubstr("machine.ini [Machine] TimeZone = \"" + std::string(c.value) + "\": "));
    EXPECT_THAT(problem, HasSubstr(c.reason));
    EXPECT_EQ(code, 13u);
    EXPECT_EQ(MachineTimeZone(), nullptr);
    TDateTime read = 0;
    EXPECT_EQ(GetLastWriteTime("C:\\kit\\a.txt", read), 13u);
    EXPECT_EQ(SetFileTimes("C:\\kit\\a.txt", EncodeDate(2026, 7, 1)), 13u);
    ASSERT_EQ(GetLastWriteTimeUtc("C:\\kit\\a.txt", read), 0u);
    EXPECT_EQ(read, before);
    std::vector<FileInfo> entries;
    EXPECT_EQ(ListFolder("C:\\kit", "*.*", entries), 13u);
    FileInfo info;
    EXPECT_EQ(GetFileInfo("C:\\kit\\a.txt", info), 13u);
    int64_t seconds = 0;
    EXPECT_EQ(MachineUnixTime(EncodeDate(2026, 7, 1), seconds), 13u);
  }
  machine.SetSetting("Machine", "TimeZone", "Europe/Berlin");
  EXPECT_EQ(MachineProblem(), "");
  TDateTime read = 0;
  ASSERT_EQ(GetLastWriteTime("C:\\kit\\a.txt", read), 0u);
  EXPECT_NEAR(read, before + 1.0 / 24, 0.5 / 86400);
}

}  // namespace
}  // namespace platform::winenv
