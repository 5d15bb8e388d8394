// File: platform/winenv/machine_time.h
// The machine's local time: file times (seconds since 1970, UTC) as the machine's local
// date-times and back. The machine's time zone is machine.ini [Machine] TimeZone ("UTC",
// "UTC+2", "UTC-6", "UTC-03:30": a fixed offset from UTC); without one (or with one that
// cannot be read) it is the host's own zone, daylight saving included. Every local file time
// of winenv goes through these two, so a machine keeps one local time whatever the host's.
//
//   [Machine] TimeZone = UTC-6
//   MachineLocalTime(0) == EncodeDate(1969, 12, 31) + 18.0 / 24
//
// Who may call it: winenv's file functions, and code that must stamp or compare a file time
// as the product reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/datetime.h"

namespace platform::winenv {

// ParseTimeZone: the minutes east of UTC of a TimeZone value; nullopt when it is not one.
std::optional<int> ParseTimeZone(std::string_view text);
// MachineLocalTime: a moment (Unix seconds) as the machine's local date-time.
platform::base::TDateTime MachineLocalTime(int64_t unixSeconds);
// MachineUnixTime: the moment (Unix seconds) of a machine's local date-time (whole seconds).
int64_t MachineUnixTime(platform::base::TDateTime local);
// MachineUtcTime: the UTC date-time of a machine's local date-time (milliseconds kept).
platform::base::TDateTime MachineUtcTime(platform::base::TDateTime local);

}  // namespace platform::winenv
