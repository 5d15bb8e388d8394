#include "platform/winenv/time_zone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/civil_date.h"

namespace platform::winenv {
namespace {

using ::testing::HasSubstr;

constexpr int32_t kHour = 3600;

// Utc: the Unix seconds of UTC calendar fields.
int64_t Utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return platform::base::DaysFromCivil(y, m, d) * 86400 + h * 3600 + mi * 60 + s;
}

std::string ReadZoneFile(const std::string& name) {
  std::ifstream in(std::string(kZoneFolder) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TimeZone Named(const std::string& name) {
  std::string problem;
  std::optional<TimeZone> zone = LoadNamedTimeZone(name, kZoneFolder, problem);
  EXPECT_TRUE(zone) << name << ": " << problem;
  return zone ? *zone : TimeZone::Fixed(0);
}

// The zones of the database answer the offset in force at each moment: both edges of daylight
// saving (north and south), the footer's rule long after the last transition the file lists
// (2037), half-hour and quarter-hour zones, Ireland's negative daylight saving, Greenland's
// rule times before midnight, and local mean time before the first transition.
TEST(TimeZoneTest, OffsetsOfNamedZones) {
  const struct {
    const char* zone;
    int64_t moment;
    int32_t offset;
  } cases[] = {
      {"UTC", Utc(2026, 7, 1), 0},
      {"America/Chicago", Utc(2026, 1, 15, 12), -6 * kHour},
      {"America/Chicago", Utc(2026, 3, 8, 7, 59, 59), -6 * kHour},  // spring forward at 08:00 UTC
      {"America/Chicago", Utc(2026, 3, 8, 8), -5 * kHour},
      {"America/Chicago", Utc(2026, 11, 1, 6, 59, 59), -5 * kHour},  // fall back at 07:00 UTC
      {"America/Chicago", Utc(2026, 11, 1, 7), -6 * kHour},
      {"America/Chicago", Utc(2200, 3, 9, 7, 59, 59), -6 * kHour},  // the footer's rule
      {"America/Chicago", Utc(2200, 3, 9, 8), -5 * kHour},
      {"America/Chicago", Utc(2200, 11, 2, 6, 59, 59), -5 * kHour},
      {"America/Chicago", Utc(2200, 11, 2, 7), -6 * kHour},
      {"America/Chicago", Utc(1800, 1, 1), -21036},  // local mean time, -5:50:36
      {"Europe/Berlin", Utc(2026, 3, 29, 0, 59, 59), 1 * kHour},
      {"Europe/Berlin", Utc(2026, 3, 29, 1), 2 * kHour},
      {"Europe/Berlin", Utc(2026, 10, 25, 0, 59, 59), 2 * kHour},
      {"Europe/Berlin", Utc(2026, 10, 25, 1), 1 * kHour},
      {"Australia/Sydney", Utc(2026, 4, 4, 15, 59, 59), 11 * kHour},  // daylight saving ends in April
      {"Australia/Sydney", Utc(2026, 4, 4, 16), 10 * kHour},
      {"Australia/Sydney", Utc(2026, 10, 3, 15, 59, 59), 10 * kHour},  // and begins in October
      {"Australia/Sydney", Utc(2026, 10, 3, 16), 11 * kHour},
      {"Australia/Sydney", Utc(2200, 1, 1), 11 * kHour},  // summer over the new year, by the footer
      {"Australia/Sydney", Utc(2200, 4, 5, 15, 59, 59), 11 * kHour},
      {"Australia/Sydney", Utc(2200, 4, 5, 16), 10 * kHour},
      {"Australia/Sydney", Utc(2200, 10, 4, 16), 11 * kHour},
      {"Australia/Adelaide", Utc(2200, 4, 5, 16, 29, 59), 10 * kHour + 1800},
      {"Australia/Adelaide", Utc(2200, 4, 5, 16, 30), 9 * kHour + 1800},
      {"Asia/Kolkata", Utc(2026, 7, 1), 5 * kHour + 1800},
      {"Asia/Kathmandu", Utc(2300, 1, 1), 5 * kHour + 2700},
      {"Europe/Dublin", Utc(2200, 3, 30, 0, 59, 59), 0},  // winter is its "daylight saving" (-1 h)
      {"Europe/Dublin", Utc(2200, 3, 30, 1), 1 * kHour},
      {"Europe/Dublin", Utc(2200, 10, 26, 1), 0},
      {"America/Nuuk", Utc(2200, 3, 30, 0, 59, 59), -2 * kHour},  // rule time -1:00 local
      {"America/Nuuk", Utc(2200, 3, 30, 1), -1 * kHour},
      {"America/Nuuk", Utc(2200, 10, 26, 1), -2 * kHour},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Named(c.zone).OffsetAt(c.moment), c.offset) << c.zone << " at " << c.moment;
  }
}

// A local time turns back into its moment; one the clocks show twice is taken at its first
// occurrence, one they skip at the offset before the change (02:30 on the spring-forward
// night is 08:30 UTC in Chicago, shown as 03:30).
TEST(TimeZoneTest, LocalTimesToMoments) {
  const struct {
    const char* zone;
    int64_t local;  // wall time, as Unix seconds of the same calendar fields
    int64_t moment;
  } cases[] = {
      {"America/Chicago", Utc(2026, 1, 15, 12), Utc(2026, 1, 15, 18)},
      {"America/Chicago", Utc(2026, 7, 1, 12), Utc(2026, 7, 1, 17)},
      {"America/Chicago", Utc(2026, 3, 8, 1, 59, 59), Utc(2026, 3, 8, 7, 59, 59)},
      {"America/Chicago", Utc(2026, 3, 8, 2, 30), Utc(2026, 3, 8, 8, 30)},  // skipped
      {"America/Chicago", Utc(2026, 3, 8, 3), Utc(2026, 3, 8, 8)},
      {"America/Chicago", Utc(2026, 11, 1, 1, 30), Utc(2026, 11, 1, 6, 30)},  // twice: CDT first
      {"America/Chicago", Utc(2026, 11, 1, 2), Utc(2026, 11, 1, 8)},
      {"America/Chicago", Utc(2200, 3, 9, 2, 30), Utc(2200, 3, 9, 8, 30)},
      {"America/Chicago", Utc(2200, 11, 2, 1, 30), Utc(2200, 11, 2, 6, 30)},
      {"Australia/Sydney", Utc(2026, 4, 5, 2, 30), Utc(2026, 4, 4, 15, 30)},  // twice: AEDT first
      {"Australia/Sydney", Utc(2026, 10, 4, 2, 30), Utc(2026, 10, 3, 16, 30)},  // skipped
      {"Australia/Sydney", Utc(2026, 12, 25, 12), Utc(2026, 12, 25, 1)},
      {"Asia/Kathmandu", Utc(2026, 7, 1, 12), Utc(2026, 7, 1, 6, 15)},
      {"UTC", Utc(2026, 7, 1, 12), Utc(2026, 7, 1, 12)},
  };
  for (const auto& c : cases) {
    const TimeZone zone = Named(c.zone);
    EXPECT_EQ(zone.LocalToUnix(c.local), c.moment) << c.zone << " at local " << c.local;
    // Each of these moments is the first (or only) reading of its wall time.
    EXPECT_EQ(zone.LocalToUnix(zone.UnixToLocal(c.moment)), c.moment) << c.zone << " at " << c.moment;
  }
}

// POSIX rules by themselves, in every date form: Mm.w.d (week 5 the last), Jn (Feb 29 never
// counted), n (counted from 0, Feb 29 included), rule times negative or past 24 hours, offsets
// with signs, minutes and quoted names, and daylight saving without dates (the United States').
TEST(TimeZoneTest, PosixRules) {
  const struct {
    const char* rule;
    int64_t moment;
    int32_t offset;
  } cases[] = {
      {"UTC0", Utc(2026, 7, 1), 0},
      {"EST+5", Utc(2026, 7, 1), -5 * kHour},
      {"<+0530>-5:30", Utc(2026, 7, 1), 5 * kHour + 1800},
      {"<-0330>3:30", Utc(2026, 7, 1), -3 * kHour - 1800},
      {"XST-3:15:30", Utc(2026, 7, 1), 3 * kHour + 15 * 60 + 30},
      {"CST6CDT,M3.2.0,M11.1.0", Utc(2026, 3, 8, 7, 59, 59), -6 * kHour},
      {"CST6CDT,M3.2.0,M11.1.0", Utc(2026, 3, 8, 8), -5 * kHour},
      {"CST6CDT", Utc(2026, 3, 8, 8), -5 * kHour},  // no dates: March's second Sunday
      {"CST6CDT", Utc(2026, 11, 1, 7), -6 * kHour},
      {"XST3XDT,J60/2,J300/2", Utc(2024, 3, 1, 4, 59, 59), -3 * kHour},  // J60 is March 1, leap or not
      {"XST3XDT,J60/2,J300/2", Utc(2024, 3, 1, 5), -2 * kHour},
      {"XST3XDT,J60/2,J300/2", Utc(2024, 10, 27, 3, 59, 59), -2 * kHour},
      {"XST3XDT,J60/2,J300/2", Utc(2024, 10, 27, 4), -3 * kHour},
      {"XST3XDT,59/2,299/2", Utc(2024, 2, 29, 5), -2 * kHour},  // day 59 is Feb 29 in a leap year
      {"XST3XDT,59/2,299/2", Utc(2024, 10, 26, 4), -3 * kHour},
      {"XST3XDT,59/2,299/2", Utc(2023, 2, 28, 23), -3 * kHour},  // and March 1 otherwise
      {"XST3XDT,59/2,299/2", Utc(2023, 3, 1, 5), -2 * kHour},
      {"XST3XDT2,M2.5.0/0,M10.5.6/0", Utc(2026, 2, 22, 2, 59, 59), -3 * kHour},  // last Sunday of February
      {"XST3XDT2,M2.5.0/0,M10.5.6/0", Utc(2026, 2, 22, 3), -2 * kHour},
      {"XST3XDT2,M2.5.0/0,M10.5.6/0", Utc(2026, 10, 31, 2), -3 * kHour},  // last Saturday of October
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2026, 3, 29, 0, 59, 59), -2 * kHour},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", Utc(2026, 3, 29, 1), -1 * kHour},
      {"EST5EDT,0/0,J365/25", Utc(2026, 1, 1, 0), -4 * kHour},  // daylight saving all year
      {"EST5EDT,0/0,J365/25", Utc(2026, 12, 31, 23), -4 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 1, 1), 11 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 7, 1), 10 * kHour},
  };
  for (const auto& c : cases) {
    std::string problem;
    std::optional<TimeZone> zone = TimeZone::FromPosixRule(c.rule, problem);
    ASSERT_TRUE(zone) << c.rule << ": " << problem;
    EXPECT_EQ(zone->OffsetAt(c.moment), c.offset) << c.rule << " at " << c.moment;
  }
  for (const char* bad : {"", "EST", "5", "ES5", "<AB>5", "<+05", "EST5EDT,M3.2.0", "EST5EDT,M13.1.0,M11.1.0",
                          "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J365", "EST5EDT,366,0",
                          "EST5EDT,M3.2.0/168,M11.1.0", "EST5EDT,M3.2.0,M11.1.0,", "EST5:60", "EST5 "}) {
    std::string problem;
    EXPECT_FALSE(TimeZone::FromPosixRule(bad, problem)) << bad;
    EXPECT_THAT(problem, HasSubstr("the rule \"" + std::string(bad) + "\"")) << bad;
  }
}

// TzifFile: the bytes of a TZif file: version 1 holds its data once with 32-bit times; later
// versions hold an (here empty) 32-bit block, then the 64-bit block and the footer.
struct TzifFile {
  char version = '2';
  std::vector<int64_t> times;
  std::vector<uint8_t> indices;
  std::vector<int32_t> offsets = {0};
  std::string footer = "\n\n";
  uint32_t leapCount = 0;

  static void Put(std::string& out, int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
  }
  void Block(std::string& out, int width, bool empty) const {
    const size_t timecnt = empty ? 0 : times.size();
    out += "TZif";
    out += version;
    out += std::string(15, '\0');
    for (const int64_t n : {int64_t{0}, int64_t{0}, int64_t{empty ? 0 : leapCount}, static_cast<int64_t>(timecnt),
                            static_cast<int64_t>(offsets.size()), int64_t{4}}) {
      Put(out, n, 4);
    }
    for (size_t i = 0; i < timecnt; ++i) Put(out, times[i], width);
    for (size_t i = 0; i < timecnt; ++i) out += static_cast<char>(indices[i]);
    for (const int32_t o : offsets) {
      Put(out, o, 4);
      out += std::string(2, '\0');
    }
    out += std::string("XYZ\0", 4);
    for (uint32_t i = 0; i < (empty ? 0 : leapCount); ++i) {
      Put(out, 0, width);  // when
      Put(out, 1, 4);      // the correction
    }
  }
  std::string Bytes() const {
    std::string out;
    if (version == '\0') {
      Block(out, 4, false);
      return out;
    }
    Block(out, 4, true);
    Block(out, 8, false);
    return out + footer;
  }
};

// Version 1 files are read from their 32-bit data, later ones from the 64-bit data (moments past
// 2038) and their footer, which rules everything after the last transition, or everything when
// there is none; without a footer rule the last transition's type stays.
TEST(TimeZoneTest, ReadsEachTzifVersion) {
  TzifFile v1;
  v1.version = '\0';
  v1.offsets = {-6 * kHour, -5 * kHour};
  v1.times = {Utc(2000, 4, 2, 8), Utc(2000, 10, 29, 7)};
  v1.indices = {1, 0};
  TzifFile v2 = v1;
  v2.version = '2';
  v2.times = {Utc(2100, 4, 2, 8), Utc(2100, 10, 29, 7)};
  TzifFile v3 = v2;
  v3.version = '3';
  v3.footer = "\n<-06>6<-05>,M3.2.0/-1,M11.1.0/26\n";
  TzifFile rulesOnly;
  rulesOnly.footer = "\nCST6CDT,M3.2.0,M11.1.0\n";
  const struct {
    const char* what;
    std::string bytes;
    int64_t moment;
    int32_t offset;
  } cases[] = {
      {"v1 before", v1.Bytes(), Utc(2000, 1, 1), -6 * kHour},
      {"v1 during", v1.Bytes(), Utc(2000, 7, 1), -5 * kHour},
      {"v1 after", v1.Bytes(), Utc(2001, 7, 1), -6 * kHour},
      {"v2 during, past 2038", v2.Bytes(), Utc(2100, 7, 1), -5 * kHour},
      {"v2 after, no rule", v2.Bytes(), Utc(2101, 7, 1), -6 * kHour},
      {"v3 after, by its rule", v3.Bytes(), Utc(2101, 7, 1), -5 * kHour},
      {"v3 rule at -1:00", v3.Bytes(), Utc(2101, 3, 13, 6), -5 * kHour},  // Sat 23:00 CST = 05:00 UTC
      {"v3 rule at 26:00", v3.Bytes(), Utc(2101, 11, 7, 6, 59, 59), -5 * kHour},  // Mon 01:00 CST
      {"v3 rule at 26:00, after", v3.Bytes(), Utc(2101, 11, 7, 7), -6 * kHour},
      {"rule only, winter", rulesOnly.Bytes(), Utc(1990, 1, 1), -6 * kHour},
      {"rule only, summer", rulesOnly.Bytes(), Utc(1990, 7, 1), -5 * kHour},
  };
  for (const auto& c : cases) {
    std::string problem;
    std::optional<TimeZone> zone = TimeZone::FromTzif(c.bytes, problem);
    ASSERT_TRUE(zone) << c.what << ": " << problem;
    EXPECT_EQ(zone->OffsetAt(c.moment), c.offset) << c.what;
  }
}

// What is not a whole, consistent TZif file is refused with the reason, never read as UTC:
// garbage, a file cut short anywhere, a footer that is not a rule, and data that contradicts
// itself.
TEST(TimeZoneTest, RefusesBrokenTzifFiles) {
  const std::string chicago = ReadZoneFile("America/Chicago");
  ASSERT_GT(chicago.size(), 1000u);
  std::string otherVersion = chicago;
  otherVersion[4] = '7';
  TzifFile outOfRangeIndex;
  outOfRangeIndex.times = {0};
  outOfRangeIndex.indices = {1};
  TzifFile unsorted;
  unsorted.offsets = {0, kHour};
  unsorted.times = {100, 50};
  unsorted.indices = {1, 0};
  TzifFile hugeOffset;
  hugeOffset.offsets = {100000};
  TzifFile noTypes;
  noTypes.offsets = {};
  TzifFile leapSeconds;
  leapSeconds.leapCount = 1;
  TzifFile badFooter;
  badFooter.footer = "\nCST6CDT,M3.2.0\n";
  TzifFile unterminatedFooter;
  unterminatedFooter.footer = "\nCST6";
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"short garbage", "TZ", "ends inside its header"},
      {"garbage", std::string(200, 'x'), "not a TZif file"},
      {"header only", chicago.substr(0, 30), "ends inside its header"},
      {"cut in the 32-bit data", chicago.substr(0, 100), "ends inside its data"},
      {"cut in the 64-bit header", chicago.substr(0, chicago.find("TZif", 4) + 20), "ends inside its header"},
      {"cut in the 64-bit data", chicago.substr(0, chicago.size() - 200), "ends inside its data"},
      {"cut in the footer", chicago.substr(0, chicago.size() - 1), "footer is missing or unterminated"},
      {"unknown version", otherVersion, "version is unknown"},
      {"type out of range", outOfRangeIndex.Bytes(), "names a local time type it does not have"},
      {"unsorted", unsorted.Bytes(), "not in ascending order"},
      {"offset out of range", hugeOffset.Bytes(), "type 0 is out of range"},
      {"no types", noTypes.Bytes(), "no local time types"},
      {"leap seconds", leapSeconds.Bytes(), "leap seconds"},
      {"footer not a rule", badFooter.Bytes(), "its footer: the rule \"CST6CDT,M3.2.0\""},
      {"footer unterminated", unterminatedFooter.Bytes(), "footer is missing or unterminated"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(TimeZone::FromTzif(c.bytes, problem)) << c.what;
    EXPECT_THAT(problem, HasSubstr(c.reason)) << c.what;
  }
  std::string problem;
  EXPECT_TRUE(TimeZone::FromTzif(chicago, problem)) << problem;
}

// A zone name stays inside the zone folder: no absolute path, no "." or ".." part, no
// character a zone name does not hold; an unknown name, a folder of zones or a file that is not
// a zone file is an error that says which.
TEST(TimeZoneTest, NamesStayInTheZoneFolder) {
  char folderTemplate[] = "/tmp/zonesXXXXXX";
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  ASSERT_EQ(::mkdir((folder + "/Bad").c_str(), 0777), 0);
  std::ofstream(folder + "/Bad/Zone") << "not a zone";
  std::ofstream(folder + "/Good", std::ios::binary) << ReadZoneFile("Asia/Kolkata");
  const struct {
    const char* name;
    const char* reason;  // "" for a zone
  } cases[] = {
      {"Good", ""},
      {"", "no zone name"},
      {"/etc/localtime", "not an absolute path"},
      {"../zones/Good", "\"..\" part"},
      {"Bad/../Good", "\"..\" part"},
      {"./Good", "\".\" or"},
      {"Bad//Zone", "empty"},
      {"Good/", "empty"},
      {"Bad\\Zone", "holds only letters"},
      {"Go od", "holds only letters"},
      {"Mars/Olympus", "no such time zone in /tmp/zones"},
      {"Bad", "is not a zone file"},
      {"Bad/Zone", "Bad/Zone is not a usable zone file: it is not a TZif file"},
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::optional<TimeZone> zone = LoadNamedTimeZone(c.name, folder, problem);
    EXPECT_EQ(zone.has_value(), *c.reason == '\0') << c.name << ": " << problem;
    if (*c.reason != '\0') {
      EXPECT_THAT(problem, HasSubstr(c.reason)) << c.name;
    }
  }
  std::string problem;
  EXPECT_EQ(LoadNamedTimeZone("Good", folder, problem)->OffsetAt(0), 5 * kHour + 1800);
  std::remove((folder + "/Bad/Zone").c_str());
  std::remove((folder + "/Good").c_str());
  ::rmdir((folder + "/Bad").c_str());
  ::rmdir(folder.c_str());
}

// The host's zone as the C library finds it: TZ when set (empty: UTC; a name, with or without
// ':'; an absolute file; a POSIX rule), else the local-time file (UTC when there is none). A TZ
// that is none of these is an error naming TZ.
TEST(TimeZoneTest, HostZone) {
  const std::string chicagoFile = std::string(kZoneFolder) + "/America/Chicago";
  const int64_t summer = Utc(2026, 7, 1, 12);
  const struct {
    const char* tz;  // nullptr: unset
    std::string localTime;
    int32_t offset;
  } cases[] = {
      {nullptr, chicagoFile, -5 * kHour},
      {nullptr, "/nonexistent/localtime", 0},
      {"", chicagoFile, 0},
      {"Asia/Tokyo", chicagoFile, 9 * kHour},
      {":Asia/Tokyo", chicagoFile, 9 * kHour},
      {":/usr/share/zoneinfo/Asia/Tokyo", chicagoFile, 9 * kHour},
      {"/usr/share/zoneinfo/Asia/Tokyo", chicagoFile, 9 * kHour},
      {"<+0545>-5:45", chicagoFile, 5 * kHour + 2700},
      {"CST6CDT,M3.2.0,M11.1.0", chicagoFile, -5 * kHour},
  };
  for (const auto& c : cases) {
    std::string problem;
    std::optional<TimeZone> zone = LoadHostTimeZone(c.tz, kZoneFolder, c.localTime, problem);
    ASSERT_TRUE(zone) << (c.tz ? c.tz : "(unset)") << ": " << problem;
    EXPECT_EQ(zone->OffsetAt(summer), c.offset) << (c.tz ? c.tz : "(unset)");
  }
  for (const char* bad : {"Mars/Olympus", ":Mars/Olympus", "/nonexistent/zone", "garbage"}) {
    std::string problem;
    EXPECT_FALSE(LoadHostTimeZone(bad, kZoneFolder, chicagoFile, problem)) << bad;
    EXPECT_THAT(problem, HasSubstr("TZ = \"" + std::string(bad) + "\"")) << bad;
  }
  char garbage[] = "/tmp/localtimeXXXXXX";
  const int fd = ::mkstemp(garbage);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "garbage", 7), 7);
  ::close(fd);
  std::string problem;
  EXPECT_FALSE(LoadHostTimeZone(nullptr, kZoneFolder, garbage, problem));
  EXPECT_THAT(problem, HasSubstr(std::string(garbage) + " is not a usable zone file: it is not a TZif file"));
  ::unlink(garbage);
}

}  // namespace
}  // namespace platform::winenv
