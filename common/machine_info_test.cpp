/*
 * Tests the pure seams with fixed inputs: the version table, gigabyte rounding, both memory-line
 * forms and GUID shape. GetRequestTimestamps runs against a simulated clock under a fixed TZ. The
 * machine-reading routines run against a testkit::TempMachine, whose settings stand in for the
 * computer until it goes out of scope. The timestamp test changes the process-wide TZ and must
 * restore it, so later tests see the original zone.
 */
#include "common/machine_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

// The version name follows the table of platforms and versions, then the build and service pack.
TEST(WindowsVersionNameTest, FollowsTheVersionTable) {
  // Build 0 drops the " build" part, and the service-pack text is appended after one space as
  // given, so " A " yields two spaces. An unknown platform id (3) gives an empty name even with a
  // build and service pack.
  const struct {
    WindowsVersion v;
    const char* name;
  } cases[] = {
      {{kPlatformWin32s, 3, 11, 0, 1, ""}, "Win32S"},
      {{kPlatformWindows, 4, 0, 950, 1, ""}, "Win 95 build 950"},
      {{kPlatformWindows, 4, 10, 0, 1, " A "}, "Win 98  A "},
      {{kPlatformWindows, 4, 90, 0, 1, ""}, "Win ME"},
      {{kPlatformWindows, 4, 20, 0, 1, ""}, "Win 9x 20"},
      {{kPlatformWindows, 5, 1, 0, 1, ""}, "Win 9x 5.1"},
      {{kPlatformNT, 5, 0, 2195, 1, ""}, "Win 2000 build 2195"},
      {{kPlatformNT, 5, 1, 2600, 1, "Service Pack 3"}, "Win XP build 2600 Service Pack 3"},
      {{kPlatformNT, 5, 2, 0, 3, ""}, "Win 2003"},
      {{kPlatformNT, 5, 3, 0, 1, ""}, "Win NT 5.3"},
      {{kPlatformNT, 6, 0, 0, 1, ""}, "Win Vista"},
      {{kPlatformNT, 6, 0, 0, 3, ""}, "Win Server 2008"},
      {{kPlatformNT, 6, 1, 7601, 1, "Service Pack 1"}, "Win 7 build 7601 Service Pack 1"},
      {{kPlatformNT, 6, 1, 0, 2, ""}, "Win Server 2008 R2"},
      {{kPlatformNT, 6, 2, 0, 1, ""}, "Win 8"},
      {{kPlatformNT, 6, 2, 0, 3, ""}, "Win Server 2012"},
      {{kPlatformNT, 6, 3, 0, 1, ""}, "Win 8.1"},
      {{kPlatformNT, 6, 3, 0, 3, ""}, "Win Server 2012 R2"},
      {{kPlatformNT, 6, 4, 0, 1, ""}, "Win NT 6.4"},
      {{kPlatformNT, 10, 0, 19041, 1, ""}, "Win 10 build 19041"},
      {{kPlatformNT, 10, 0, 0, 3, ""}, "Win Server 2016 Tech Preview"},
      {{kPlatformNT, 10, 2, 0, 1, ""}, "Win 10.2"},
      {{kPlatformNT, 4, 0, 1381, 1, "Service Pack 6"}, "Win NT 4.0 build 1381 Service Pack 6"},
      {{3, 10, 0, 19041, 1, "SP"}, ""},
  };
  for (const auto& c : cases) {
    // The streamed platform and version identify which row failed.
    EXPECT_EQ(WindowsVersionName(c.v), c.name) << c.v.platformId << " " << c.v.major << "." << c.v.minor;
  }
  EXPECT_EQ(WindowsVersionName(std::nullopt), "GetVersionEx failed");
}

// Gigabytes carry one decimal, rounded half up on the 1,073,741,820 divisor.
TEST(MemoryStatusTextTest, GigabyteFiguresRoundHalfUp) {
  // The divisor is 1,073,741,820, so 1.05 of it is exactly 1,127,428,911, the smallest count shown
  // as "1.1". One byte less gives "1.0", and 2^40 bytes still rounds to "1024.0".
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.0"},
      {8ull << 30, "8.0"},
      {1127428915, "1.1"},   // 1.05 GB rounds up
      {1127428911, "1.1"},   // the least that rounds up
      {1127428910, "1.0"},
      {1ull << 30, "1.0"},
      {(1ull << 40), "1024.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GigabyteText(c.bytes), c.text) << c.bytes;
}

// The extended query gives the "Gb" line; the older one whole megabytes in the "Mb" line.
TEST(MemoryStatusTextTest, ExtendedAndOlderForms) {
  // Extended figures are bytes: 6, 8, 10 and 12 GiB print as whole gigabytes with ".0".
  MemoryStatus s{true, 6ull << 30, 8ull << 30, 10ull << 30, 12ull << 30, 25};
  EXPECT_EQ(MemoryStatusText(s), "Physical 6.0 Gb avail of 8.0, page 10.0 avail of 12.0, load 25%");
  // In the older form, 1024.5 MiB shows as 1024 and 3 bytes as 0, so partial megabytes are
  // dropped.
  s = {false, 512ull << 20, (1ull << 30) + (1 << 19), 3, 2ull << 30, 50};
  EXPECT_EQ(MemoryStatusText(s), "Physical 512 Mb avail of 1024, page 0 avail of 2048, load 50%");
}

// Request stamps are zero-padded year-month-day-hour-minute-second-millisecond, local and UTC.
TEST(RequestTimestampsTest, FormatsLocalAndUtcFromTheClock) {
  // The original TZ is copied before setenv, because the pointer from getenv may not survive the
  // change.
  const char* savedTz = std::getenv("TZ");
  const std::string saved = savedTz ? savedTz : "";
  // EST5 is five hours behind UTC with no daylight rule, so every UTC stamp is local plus five
  // hours. tzset makes the C library reread TZ.
  setenv("TZ", "EST5", 1);
  tzset();
  platform::base::SimulatedClock clock(platform::base::EncodeDate(2021, 2, 3) +
                                       platform::base::EncodeTime(9, 5, 0, 7));
  // While `use` lives, the routine reads `clock`, so the expected stamps are exact, milliseconds
  // included.
  platform::base::ScopedClock use(clock);
  std::string utc, local;
  GetRequestTimestamps(utc, local);
  EXPECT_EQ(local, "2021-02-03-09-05-00-007");
  EXPECT_EQ(utc, "2021-02-03-14-05-00-007");
  // The second instant tests the carry: 23:59:59.999 on 31 Dec local becomes 04:59:59.999 on 1 Jan
  // of the next year in UTC.
  clock.SetNow(platform::base::EncodeDate(2020, 12, 31) + platform::base::EncodeTime(23, 59, 59, 999));
  GetRequestTimestamps(utc, local);
  EXPECT_EQ(local, "2020-12-31-23-59-59-999");
  EXPECT_EQ(utc, "2021-01-01-04-59-59-999");
  // Restores the earlier TZ, or removes it if there was none, then rereads it.
  if (savedTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// Every GUID text is new: 36 lower-case hex digits in groups 8-4-4-4-12.
TEST(NewGUIDStringTest, DistinctLowerCaseGroups) {
  // Each of 100 texts must be new to the set; insert's second member is false on a repeat.
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string g = NewGUIDString();
    ASSERT_EQ(g.size(), 36u);
    for (size_t k = 0; k < g.size(); ++k) {
      // Positions 8, 13, 18 and 23 are the dashes of the 8-4-4-4-12 grouping.
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(g[k], '-') << g;
      } else {
        EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
      }
    }
    EXPECT_TRUE(seen.insert(g).second) << g;
  }
}

// The machine's facts reach the routines: names, folder, version, memory, processor, up-time.
TEST(MachineFactsTest, RoutinesReadTheMachine) {
  // No memory-load setting is given. The expected 25% matches 2 of 8 GiB in use.
  testkit::TempMachine machine;
  machine.SetSetting("Machine", "WindowsFolder", "C:\\WINNT\\");
  machine.SetSetting("Machine", "OSKind", "NT");
  machine.SetSetting("Machine", "OSVersion", "5.1.2600");
  machine.SetSetting("Machine", "OSServicePack", "Service Pack 3");
  machine.SetSetting("Machine", "MemoryTotal", std::to_string(8ull << 30));
  machine.SetSetting("Machine", "MemoryAvailable", std::to_string(6ull << 30));
  machine.SetSetting("Machine", "PageFileTotal", std::to_string(12ull << 30));
  machine.SetSetting("Machine", "PageFileAvailable", std::to_string(10ull << 30));
  machine.SetSetting("Machine", "Processor", "Intel(R) Pentium(R) 4 CPU 3.00GHz");
  machine.SetSetting("Machine", "UpTimeMs", "3600500");
  // The computer and user names come from TempMachine itself, since no setting here names them.
  EXPECT_EQ(GetComputerNameStr(), "TESTPC");
  EXPECT_EQ(GetUserNameStr(), "tester");
  // The stored folder ends in a backslash, and the routine drops it.
  EXPECT_EQ(GetWindowsDir(), "C:\\WINNT");
  EXPECT_EQ(GetWindowsVersionName(), "Win XP build 2600 Service Pack 3");
  EXPECT_EQ(GetMemoryStatusText(), "Physical 6.0 Gb avail of 8.0, page 10.0 avail of 12.0, load 25%");
  EXPECT_EQ(GetProcessorName(), "Intel(R) Pentium(R) 4 CPU 3.00GHz");
  // Class and property names match without regard to case.
  EXPECT_EQ(WMIQuery("win32_processor", "NAME"), "Intel(R) Pentium(R) 4 CPU 3.00GHz");
  EXPECT_THROW(WMIQuery("Win32_Fan", "Name"), platform::base::Exception);
  EXPECT_THROW(WMIQuery("Win32_Processor", "Speed"), platform::base::Exception);
  // The machine gives 3,600,500 ms, which is read as 3600.5 seconds.
  EXPECT_DOUBLE_EQ(GetSystemUpTime(), 3600.5);
}

// Environment variables come from the machine, cut to 4096 characters; unset ones are empty.
TEST(MachineFactsTest, EnvironmentVariables) {
  testkit::TempMachine machine;
  machine.SetSetting("Environment", "SHORTVAR", "C:\\Kit");
  machine.SetSetting("Environment", "LONGVAR", std::string(5000, 'v'));
  // The lookup ignores case, and the 5000-character value comes back cut to 4096.
  EXPECT_EQ(GetEnvVar("shortvar"), "C:\\Kit");
  EXPECT_EQ(GetEnvVar("LONGVAR"), std::string(4096, 'v'));
  EXPECT_EQ(GetEnvVar("CORVANE_SURELY_UNSET_VARIABLE"), "");
}

}  // namespace
}  // namespace common
