// File: platform/winenv/time_zone.h
// A time zone read from the system's zone database (TZif files, versions 1 to 4, as in
// /usr/share/zoneinfo) or from a POSIX TZ rule, converting moments to local wall time and
// back without the C library's process-wide zone (no TZ, no localtime). Local wall time is
// counted as "local seconds": the Unix seconds a UTC clock would show at that wall time.
//
//   std::string problem;
//   std::optional<TimeZone> chicago = LoadNamedTimeZone("America/Chicago", kZoneFolder, problem);
//   chicago->OffsetAt(1782900000);      // -18000 (CDT, July 2026)
//   chicago->LocalToUnix(local);        // the moment of a wall time
//
// A wall time that occurs twice (the hour after the clocks go back) is taken at its first
// occurrence, at the offset in force before the change; one that does not occur (the hour
// the clocks skip going forward) is also taken at the offset before the change, so 02:30 on
// the spring-forward night in Chicago is 08:30 UTC, which the zone shows as 03:30.
//
// Who may call it: machine_time (the machine's zone); tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winenv {

// The system's zone database.
inline constexpr std::string_view kZoneFolder = "/usr/share/zoneinfo";
// The host's own zone when TZ is not set.
inline constexpr std::string_view kHostLocalTime = "/etc/localtime";

class TimeZone {
public:
  // Fixed: a zone that is always offsetSeconds east of UTC.
  static TimeZone Fixed(int32_t offsetSeconds);
  // FromTzif: the zone of a TZif file's bytes; nullopt, with the reason in problem, when they
  // are not a whole, consistent TZif file (or the footer's rule cannot be read).
  static std::optional<TimeZone> FromTzif(std::string_view bytes, std::string& problem);
  // FromPosixRule: the zone of a POSIX TZ rule ("CST6CDT,M3.2.0,M11.1.0", "<+0530>-5:30",
  // "AEST-10AEDT,M10.1.0,M4.1.0/3"); nullopt, with the reason in problem, when it is not one.
  static std::optional<TimeZone> FromPosixRule(std::string_view rule, std::string& problem);

  // OffsetAt: the seconds east of UTC in force at a moment (Unix seconds).
  int32_t OffsetAt(int64_t unixSeconds) const;
  // UnixToLocal / LocalToUnix: a moment as local seconds, and the moment of local seconds
  // (see the banner for wall times that occur twice or not at all).
  int64_t UnixToLocal(int64_t unixSeconds) const { return unixSeconds + OffsetAt(unixSeconds); }
  int64_t LocalToUnix(int64_t localSeconds) const;

  // One rule of the footer: standard offset, and daylight saving between two dates a year.
  struct Rule {
    int32_t stdOffset = 0;             // seconds east of UTC
    std::optional<int32_t> dstOffset;  // none: no daylight saving
    struct Date {
      char kind = 'M';  // 'J': day 1-365 without Feb 29; 'D': day 0-365 with it; 'M': month.week.day
      int day = 0;      // J/D: the day; M: weekday 0 (Sunday) - 6
      int week = 0;     // M: 1-5 (5: the last)
      int month = 0;    // M: 1-12
      int32_t time = 7200;  // seconds of local time after that day's midnight (may be negative or past 24 h)
    };
    Date start, end;  // daylight saving begins at start (standard time), ends at end (daylight time)
  };

private:
  struct Type {
    int32_t offset = 0;
  };
  int32_t RuleOffsetAt(int64_t unixSeconds) const;

  std::vector<int64_t> transitions_;  // ascending moments at which types_[typeIndex_[i]] starts
  std::vector<uint8_t> typeIndex_;
  std::vector<Type> types_;            // types_[0] is in force before the first transition
  std::optional<Rule> rule_;           // after the last transition (or always, with none)
};

// ZoneNameProblem: why a zone name cannot name a file of the zone folder ("" when it can):
// empty, an absolute path, a "." or ".." part, an empty part, or a character no zone name
// holds (zone names are letters, digits and "/_+-.").
std::string ZoneNameProblem(std::string_view name);

// LoadNamedTimeZone: the zone of a name ("America/Chicago", "UTC") from the TZif file of that
// name in zoneFolder; nullopt with the reason in problem when the name is not a zone name,
// names no file there, or the file is not a TZif file.
std::optional<TimeZone> LoadNamedTimeZone(std::string_view name, std::string_view zoneFolder, std::string& problem);

// LoadHostTimeZone: the host's own zone as the C library reads it: TZ when set (empty: UTC;
// ":name" or "name": a zone of zoneFolder, or an absolute TZif path; else a POSIX rule),
// otherwise the TZif file localTime (UTC when there is none). tz is TZ's value (nullptr:
// unset). nullopt with the reason in problem (naming TZ or the file) when it cannot be read.
std::optional<TimeZone> LoadHostTimeZone(const char* tz, std::string_view zoneFolder, std::string_view localTime,
                                         std::string& problem);

}  // namespace platform::winenv
