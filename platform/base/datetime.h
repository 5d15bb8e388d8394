// File: platform/base/datetime.h
// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day.
// Date text follows the RegionalSettings in force (US defaults).
//
//   TDateTime d = EncodeDate(2026, 12, 14);    // 46370.0
//   FormatDateTime("yyyy/mm/dd hh:nn:ss", d);  // "2026/12/14 00:00:00"
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform::base {

using TDateTime = double;

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

// The range the date routines support: 0001-01-01 to 9999-12-31 (the time of that day
// included). A date-time outside it (or not a number) is refused with EConvertError by
// DecodeDateTime, the formatters and DayOfWeek; readers of outside text check it first.
inline constexpr TDateTime kMinDateTime = -693593.0;   // 0001-01-01
inline constexpr TDateTime kMaxDateTime = 2958465.0;   // 9999-12-31
bool IsValidDateTime(TDateTime dt);

bool IsValidDate(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// EncodeDate / EncodeTime: raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
DateParts DecodeDateTime(TDateTime dt);
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// DayOfWeek: 1 = Sunday .. 7 = Saturday, as the original.
int DayOfWeek(TDateTime dt);

// Conversions between local wall time and Unix seconds. Local time is the installed local
// zone's (SetLocalZone; winenv installs the machine's), else the host's C library's.
TDateTime UnixToDateTime(int64_t unixSeconds, bool toLocal = true);
int64_t DateTimeToUnix(TDateTime dt, bool fromLocal = true);
// LocalToUtc: the UTC date-time of a local one, milliseconds kept.
TDateTime LocalToUtc(TDateTime local);

// LocalZone: local wall-clock seconds (seconds since 1970 as read on the local clock) from
// Unix seconds and back; each answers false when it cannot convert, and the host's C library
// answers instead.
struct LocalZone {
  bool (*toLocalSeconds)(int64_t unixSeconds, int64_t& localSeconds);
  bool (*toUnixSeconds)(int64_t localSeconds, int64_t& unixSeconds);
};
// SetLocalZone: the zone local times are read in from now on (nullptr: the host's).
void SetLocalZone(const LocalZone* zone);

// FormatDateTime: the original's format letters: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz am/pm, "/" (date separator), ":" (time separator), quoted literals.
std::string FormatDateTime(std::string_view format, TDateTime dt);
// DateToStr / TimeToStr / DateTimeToStr: in the regional short-date and long-time formats.
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
// StrToDate: parses a date in the regional short-date order (two-digit years through the
// regional window); raises EConvertError "'<s>' is not a valid date" otherwise.
TDateTime StrToDate(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);

}  // namespace platform::base
