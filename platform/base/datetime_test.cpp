#include "platform/base/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/regional.h"

namespace platform::base {
namespace {

TEST(DateTime, EncodeAndDecode) {
  // Dates count days from 1899-12-30; decoding gives the parts back, time to the millisecond.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2026, 12, 14), 46370.0);
  EXPECT_EQ(EncodeDate(1970, 1, 1), 25569.0);
  const TDateTime dt = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999);
  const DateParts p = DecodeDateTime(dt);
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.msec, 999);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2);  // a Monday
  EXPECT_EQ(DayOfWeek(0), 7);                         // 1899-12-30 was a Saturday
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
}

TEST(DateTime, UnixConversionInUtc) {
  // Unix seconds and date-times convert both ways without the local zone when asked.
  EXPECT_EQ(UnixToDateTime(0, false), 25569.0);
  EXPECT_EQ(UnixToDateTime(-86400, false), 25568.0);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 0), false), 1767323045);
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000, false), false), 1700000000);
}

TEST(DateTime, LocalToUtcKeepsMilliseconds) {
  // Local time moves by the host's zone offset; the milliseconds survive the conversion.
  const char* savedTz = std::getenv("TZ");
  const std::string saved = savedTz ? savedTz : "";
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", LocalToUtc(EncodeDate(2020, 12, 31) + EncodeTime(23, 59, 59, 999))),
            "2021-01-01 04:59:59.999");
  if (savedTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(DateTime, FormatLetters) {
  // The original's format letters, with m after h meaning minutes and am/pm making 12-hour time.
  const TDateTime dt = EncodeDate(2026, 3, 7) + EncodeTime(13, 5, 9, 7);
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"yyyy/mm/dd hh:nn:ss", "2026/03/07 13:05:09"},
      {"d/m/yy", "7/3/26"},
      {"ddd dddd mmm mmmm", "Sat Saturday Mar March"},
      {"h:mm", "13:05"},
      {"hh:mm:ss.zzz", "13:05:09.007"},
      {"h:nn am/pm", "1:05 pm"},
      {"h:nn AM/PM", "1:05 PM"},
      {"h a/p", "1 p"},
      {"h:nn ampm", "1:05 PM"},
      {"\"at\" h 'o''clock'", "at 13 oclock"},
      {"c", "3/7/2026 1:05:09 PM"},
      {"ddddd", "3/7/2026"},
      {"t", "1:05 PM"},
      {"yyyy-mm-dd [xx] hh", "2026-03-07 [xx] 13"},  // other letters are copied, every one
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt), c.expected) << c.format;
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 7)), "3/7/2026");  // no time part, no time text
  EXPECT_EQ(TimeToStr(EncodeTime(9, 0, 0, 0)), "9:00:00 AM");
}

TEST(DateTime, RegionalSeparatorsAndOrder) {
  // "/" and ":" print the regional separators; StrToDate reads in the short-date order.
  RegionalSettings german;
  german.DateSeparator = '.';
  german.TimeSeparator = '-';
  german.ShortDateFormat = "dd.MM.yyyy";
  ScopedRegionalSettings use(german);
  const TDateTime dt = EncodeDate(2026, 3, 7) + EncodeTime(8, 9, 0, 0);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt), "07.03.2026 08-09");
  EXPECT_EQ(DateToStr(dt), "07.03.2026");
  EXPECT_EQ(StrToDate("7.3.2026"), EncodeDate(2026, 3, 7));
  TDateTime out;
  EXPECT_FALSE(TryStrToDate("7/3/2026", out));
}

TEST(DateTime, StrToDate) {
  // Month/day/year by default; two-digit years through the window around the clock's year;
  // day and month alone take the current year.
  SimulatedClock sim(EncodeDate(2026, 6, 1));
  ScopedClock use(sim);
  struct Case {
    const char* text;
    bool ok;
    TDateTime expected;
  };
  const Case cases[] = {
      {"12/14/2026", true, EncodeDate(2026, 12, 14)},
      {" 1/2/26 ", true, EncodeDate(2026, 1, 2)},
      {"1/2/75", true, EncodeDate(2075, 1, 2)},
      {"1/2/76", true, EncodeDate(1976, 1, 2)},
      {"1/2/0026", true, EncodeDate(26, 1, 2)},
      {"3/4", true, EncodeDate(2026, 3, 4)},
      {"2/30/2026", false, 0},
      {"13/1/2026", false, 0},
      {"1/2/2026x", false, 0},
      {"", false, 0},
      {"1//2026", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime out = -1;
    EXPECT_EQ(TryStrToDate(c.text, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.expected);
    }
  }
  try {
    StrToDate("soon");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'soon' is not a valid date");
  }
}

TEST(Clock, SimulatedTimeMovesOnSleep) {
  // Sleeping on the simulated clock costs no real time and moves both the date-time and the tick.
  SimulatedClock sim(EncodeDate(2026, 1, 2), 500);
  ScopedClock use(sim);
  GetClock().Sleep(5000);
  EXPECT_EQ(GetClock().TickCount(), 5500u);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", GetClock().Now()), "00:00:05");
}

TEST(DateTime, DatesOutsideTheSupportedRangeAreRefused) {
  // Rule: only 0001-01-01 to 9999-12-31 reach the calendar arithmetic; anything else (a huge
  // number, the smallest 64-bit integer, not a number) is refused with EConvertError.
  EXPECT_TRUE(IsValidDateTime(kMinDateTime));
  EXPECT_TRUE(IsValidDateTime(kMaxDateTime + 0.999));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", kMinDateTime), "0001-01-01");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", kMaxDateTime), "9999-12-31");
  for (double bad : {1e19, -9223372036854775808.0, kMinDateTime - 1, kMaxDateTime + 1, std::nan("")}) {
    EXPECT_FALSE(IsValidDateTime(bad)) << bad;
    EXPECT_THROW(FormatDateTime("c", bad), EConvertError) << bad;
    EXPECT_THROW(DecodeDateTime(bad), EConvertError) << bad;
    EXPECT_THROW(DayOfWeek(bad), EConvertError) << bad;
  }
}

}  // namespace
}  // namespace platform::base
