/*
 * Implements TDateTime arithmetic on top of the civil-day conversions. A date is the civil day
 * number shifted by 25569 so that day 0 is 1899-12-30, and a time is a fraction of an 86,400,000
 * ms day. DecodeDateTime splits a value into the parts that DateTimeFormatter and the Unix
 * converters read, and every decode checks the supported range first. Unix conversions ask the
 * installed LocalZone before the C library. TryStrToDate reads numbers in the regional short-date
 * order and takes a missing or two-digit year from the current clock's year.
 */
#include "platform/base/datetime.h"

#include <atomic>
#include <cmath>

#include "platform/base/civil_date.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/regional.h"
#include "platform/base/text.h"

namespace platform::base {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime

constexpr const char* kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};

// Whole days and milliseconds of the day; a negative date-time keeps its time as a positive
// fraction, as the original reads it.
void SplitDateTime(TDateTime dt, int64_t& days, int64_t& ms) {
  // The range check comes before the cast to int64_t, which has no defined result for NaN or a
  // value beyond the integer range.
  if (!IsValidDateTime(dt)) throw EConvertError("Invalid date-time value " + std::to_string(dt));
  days = static_cast<int64_t>(std::trunc(dt));
  ms = std::llround(std::fabs(dt - static_cast<double>(days)) * kMsPerDay);
  // Rounding to milliseconds can reach a whole day, e.g. a fraction of 0.9999999999 gives 86400000
  // ms; that becomes 0 ms of the next day, one day further from zero because the fraction was
  // taken as positive.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += dt < 0 ? -1 : 1;
  }
}

// Only pads with leading zeros; a value already wider than width is kept whole.
std::string Digits(int v, size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string TwoDigits(int v) { return Digits(v, 2); }

bool StartsWithText(std::string_view s, size_t i, std::string_view word) {
  return s.size() - i >= word.size() && SameText(s.substr(i, word.size()), word);
}

// Uses12HourClock: whether the format holds an am/pm marker, which turns h and hh to 12 hours.
bool Uses12HourClock(std::string_view f) {
  // Quoted text is skipped, so a literal "am/pm" inside quotes does not switch h to 12 hours.
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (quote) {
      if (f[i] == quote) quote = 0;
    } else if (f[i] == '"' || f[i] == '\'') {
      quote = f[i];
    } else if (StartsWithText(f, i, "am/pm") || StartsWithText(f, i, "a/p") || StartsWithText(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

class DateTimeFormatter {
public:
  explicit DateTimeFormatter(TDateTime dt) : dt_(dt), parts_(DecodeDateTime(dt)) {}

  void Append(std::string_view f, int depth = 0) {
    const bool twelve = Uses12HourClock(f);
    // Only letters update last, so in "h:mm" the ':' does not interrupt and mm prints 05 minutes,
    // not the month.
    char last = 0;  // the last letter token, so that m after h means minutes
    size_t i = 0;
    while (i < f.size()) {
      char c = f[i];
      if (c == '"' || c == '\'') {
        // An unclosed quote copies the rest of the format; a doubled quote closes and reopens, so
        // 'o''clock' prints oclock.
        const size_t close = f.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? f.size() : close;
        out_.append(f.substr(i + 1, end - i - 1));
        i = end == f.size() ? end : end + 1;
        continue;
      }
      // Letters are matched case-insensitively; only the am/pm markers keep the format's own case.
      char token = AnsiUpperChar(c);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && last == 'H') token = 'N';
        last = token;
      }
      const size_t count = RunLength(f, i);
      switch (token) {
        case 'Y':
          // y and yy give the year modulo 100 in two digits; three or more y give four digits,
          // zero-padded.
          out_ += count <= 2 ? TwoDigits(parts_.year % 100) : Digits(parts_.year, 4);
          break;
        case 'M':
          if (count == 1) out_ += std::to_string(parts_.month);
          else if (count == 2) out_ += TwoDigits(parts_.month);
          else if (count == 3) out_ += kShortMonthNames[parts_.month - 1];
          else out_ += kLongMonthNames[parts_.month - 1];
          break;
        case 'D':
          if (count == 1) out_ += std::to_string(parts_.day);
          else if (count == 2) out_ += TwoDigits(parts_.day);
          else if (count == 3) out_ += kShortDayNames[DayOfWeek(dt_) - 1];
          else if (count == 4) out_ += kLongDayNames[DayOfWeek(dt_) - 1];
          else if (depth < 2) Append(count == 5 ? Regional().ShortDateFormat : Regional().LongDateFormat, depth + 1);
          break;
        case 'H': {
          int hour = parts_.hour;
          // In 12-hour mode 0 and 12 both print 12 and 13 prints 1.
          if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
          out_ += count == 1 ? std::to_string(hour) : TwoDigits(hour);
          break;
        }
        case 'N':
          out_ += count == 1 ? std::to_string(parts_.minute) : TwoDigits(parts_.minute);
          break;
        case 'S':
          out_ += count == 1 ? std::to_string(parts_.second) : TwoDigits(parts_.second);
          break;
        case 'Z':
          // z and zz print the milliseconds unpadded, three or more z pad them to three digits.
          out_ += count < 3 ? std::to_string(parts_.msec) : Digits(parts_.msec, 3);
          break;
        case 'T':
          if (depth < 2) Append(count == 1 ? Regional().ShortTimeFormat : Regional().LongTimeFormat, depth + 1);
          break;
        case 'C':
          if (depth < 2) {
            Append(Regional().ShortDateFormat, depth + 1);
            // The time is left out when the time of day is exactly zero, so a bare date prints as
            // 3/7/2026.
            if (TimeOf(dt_) != 0) {
              out_ += ' ';
              Append(Regional().LongTimeFormat, depth + 1);
            }
          }
          break;
        case 'A':
          // AppendAmPm answers how many characters it consumed, so the continue skips the usual
          // advance by count.
          i += AppendAmPm(f, i);
          continue;
        case '/':
          out_ += Regional().DateSeparator;
          break;
        case ':':
          out_ += Regional().TimeSeparator;
          break;
        default:
          // A run of any other letter is copied whole, e.g. [xx] stays [xx].
          out_.append(f.substr(i, count));  // other text, a run of another letter included
          break;
      }
      i += count;
    }
  }

  std::string Take() { return std::move(out_); }

private:
  // RunLength: how many times the letter at i repeats (1 for anything but a format letter).
  static size_t RunLength(std::string_view f, size_t i) {
    const char up = AnsiUpperChar(f[i]);
    // A and every non-letter count as one, since the am/pm markers are matched by text, not by
    // repetition.
    if (up < 'A' || up > 'Z' || up == 'A') return 1;
    size_t n = 1;
    while (i + n < f.size() && AnsiUpperChar(f[i + n]) == up) ++n;
    return n;
  }

  // AppendAmPm: the am/pm marker at i; answers the characters it used.
  size_t AppendAmPm(std::string_view f, size_t i) {
    const bool pm = parts_.hour >= 12;
    if (StartsWithText(f, i, "am/pm")) {
      // The marker text is taken from the format itself at offset 0 or 3, so "AM/PM" yields PM and
      // "am/pm" yields pm.
      out_.append(f.substr(i + (pm ? 3 : 0), 2));
      return 5;
    }
    if (StartsWithText(f, i, "a/p")) {
      out_ += f[i + (pm ? 2 : 0)];
      return 3;
    }
    if (StartsWithText(f, i, "ampm")) {
      out_ += pm ? Regional().TimePMString : Regional().TimeAMString;
      return 4;
    }
    // A lone a that starts no marker is copied as it is.
    out_ += f[i];
    return 1;
  }

  TDateTime dt_;
  DateParts parts_;
  std::string out_;
};

// ScanNumber: up to `maxDigits` digits at s[i]; answers the digit count (0 when none).
size_t ScanNumber(std::string_view s, size_t& i, int& value, size_t maxDigits = 4) {
  size_t n = 0;
  value = 0;
  // At most four digits are read, so "12345" leaves a digit behind and the caller then fails for
  // want of a separator.
  while (i < s.size() && n < maxDigits && IsAsciiDigit(s[i])) {
    value = value * 10 + (s[i] - '0');
    ++i, ++n;
  }
  return n;
}

void SkipBlanks(std::string_view s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// DateOrder: the order of day, month and year in the short-date format: "MDY", "DMY" or "YMD".
std::string DateOrder(std::string_view format) {
  // The first of Y, D or M decides: "dd.MM.yyyy" gives DMY; a format with none of them falls back
  // to MDY.
  for (char c : format) {
    switch (AnsiUpperChar(c)) {
      case 'Y': return "YMD";
      case 'D': return "DMY";
      case 'M': return "MDY";
      default: break;
    }
  }
  return "MDY";
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  // The year bounds match kMinDateTime and kMaxDateTime, so every date that encodes also decodes.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Every comparison with NaN is false, so NaN fails; the upper bound adds one day so the times of
// 9999-12-31 pass.
bool IsValidDateTime(TDateTime dt) { return dt >= kMinDateTime && dt < kMaxDateTime + 1.0; }

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsValidDate(year, month, day)) return false;
  // DaysFromCivil counts from 1970-01-01, so 1970-01-01 encodes as 0 + 25569.
  out = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDays);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime dt;
  if (!TryEncodeDate(year, month, day, dt)) throw EConvertError("Invalid argument to date encode");
  return dt;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  // 12:00:00.000 gives 43200000 / 86400000 = 0.5; the largest sum, 86399999, fits in int.
  return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / kMsPerDay;
}

DateParts DecodeDateTime(TDateTime dt) {
  int64_t days, ms;
  SplitDateTime(dt, days, ms);
  DateParts p;
  // E.g. 3723004 ms splits into 4 ms, then 3723 s gives 3 s, then 62 min gives 2 min and 1 hour:
  // 01:02:03.004.
  CivilFromDays(days - kUnixEpochDays, p.year, p.month, p.day);
  p.msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  p.second = static_cast<int>(ms % 60);
  ms /= 60;
  p.minute = static_cast<int>(ms % 60);
  p.hour = static_cast<int>(ms / 60);
  return p;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
// The fraction is taken as positive, matching SplitDateTime's reading of negative date-times.
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

int DayOfWeek(TDateTime dt) {
  if (!IsValidDateTime(dt)) throw EConvertError("Invalid date-time value " + std::to_string(dt));
  const auto days = static_cast<int64_t>(std::trunc(dt));
  // Day 0, 1899-12-30, gives 6 + 1 = 7, Saturday; the extra + 7 keeps negative days in 0..6, so
  // day -1 gives 6, Friday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

namespace {
// The zone is held by pointer and not copied, so the object must outlive its installation; the
// atomic lets it be swapped while other threads read it.
std::atomic<const LocalZone*> g_localZone{nullptr};
}  // namespace

void SetLocalZone(const LocalZone* zone) { g_localZone.store(zone); }

TDateTime UnixToDateTime(int64_t unixSeconds, bool toLocal) {
  if (toLocal) {
    int64_t localSeconds = 0;
    // A zone that refuses the conversion falls through to localtime_r, and a failing localtime_r
    // falls through to plain UTC below.
    if (const LocalZone* zone = g_localZone.load(); zone != nullptr && zone->toLocalSeconds(unixSeconds, localSeconds)) {
      return UnixToDateTime(localSeconds, false);
    }
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) != nullptr) {
      const int64_t days = DaysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) + kUnixEpochDays;
      return static_cast<double>(days) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
    }
  }
  // Floor division for negative seconds: -1 gives day -1 and 86399 seconds into it, not day 0 and
  // -1.
  const int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
  const int64_t secs = unixSeconds - days * 86400;
  return static_cast<double>(days + kUnixEpochDays) + static_cast<double>(secs) / 86400.0;
}

int64_t DateTimeToUnix(TDateTime dt, bool fromLocal) {
  const DateParts p = DecodeDateTime(dt);
  if (fromLocal) {
    int64_t unixSeconds = 0;
    if (const LocalZone* zone = g_localZone.load();
        zone != nullptr && zone->toUnixSeconds(DateTimeToUnix(dt, false), unixSeconds)) {
      return unixSeconds;
    }
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    // -1 lets mktime decide for itself whether daylight saving applies at that time.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
  }
  // Whole seconds only; the milliseconds are dropped.
  return DaysFromCivil(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

TDateTime LocalToUtc(TDateTime local) {
  // The Unix round trip keeps whole seconds; the milliseconds are carried over.
  const int msec = DecodeDateTime(local).msec;
  return UnixToDateTime(DateTimeToUnix(local, true), false) + static_cast<double>(msec) / kMsPerDay;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) {
  DateTimeFormatter formatter(dt);
  // An empty format means "c", the short date plus the long time when the time is not zero.
  formatter.Append(format.empty() ? std::string_view("c") : format);
  return formatter.Take();
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(Regional().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(Regional().LongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

bool TryStrToDate(std::string_view s, TDateTime& out) {
  const RegionalSettings& regional = Regional();
  const std::string order = DateOrder(regional.ShortDateFormat);
  int values[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t i = 0;
  int count = 0;
  SkipBlanks(s, i);
  // Up to three numbers, each after the regional separator with blanks allowed; a separator
  // followed by no digits, as in "1//2026", fails at once.
  for (; count < 3; ++count) {
    if (count > 0) {
      if (i >= s.size() || s[i] != regional.DateSeparator) break;
      ++i;
      SkipBlanks(s, i);
    }
    digits[count] = ScanNumber(s, i, values[count]);
    if (digits[count] == 0) return false;
  }
  SkipBlanks(s, i);
  // Trailing text fails ("1/2/2026x"), and so does a single number.
  if (i != s.size() || count < 2) return false;

  // The current year comes from the clock in force, so a SimulatedClock fixes it.
  const int currentYear = DecodeDateTime(GetClock().Now()).year;
  int year, month, day;
  // Four by default, so a year taken from the clock is never windowed.
  size_t yearDigits = 4;
  if (count == 2) {  // day and month only: the current year
    year = currentYear;
    if (order == "DMY") day = values[0], month = values[1];
    else month = values[0], day = values[1];
  } else if (order == "YMD") {
    year = values[0], month = values[1], day = values[2], yearDigits = digits[0];
  } else if (order == "DMY") {
    day = values[0], month = values[1], year = values[2], yearDigits = digits[2];
  } else {
    month = values[0], day = values[1], year = values[2], yearDigits = digits[2];
  }
  // A four-digit "0026" is not windowed and stays year 26.
  if (yearDigits <= 2) {
    // A two-digit year falls in the window of years around now.
    const int window = regional.TwoDigitYearCenturyWindow;
    const int pivot = currentYear - window;
    year += pivot / 100 * 100;
    // E.g. with a window of 50 and a current year of 2026 the pivot is 1976: 75 becomes 1975,
    // below the pivot, so 2075, while 76 stays 1976. A window of 0 puts the year in the pivot's
    // century.
    if (window > 0 && year < pivot) year += 100;
  }
  // Validation happens here, so "2/30/2026" and "13/1/2026" fail only after parsing.
  return TryEncodeDate(year, month, day, out);
}

TDateTime StrToDate(std::string_view s) {
  TDateTime dt;
  if (!TryStrToDate(s, dt)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return dt;
}

}  // namespace platform::base
