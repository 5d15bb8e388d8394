// File: platform/winenv/machine_time.h
// The machine's local time: file times (seconds since 1970, UTC) as the machine's local
// date-times and back. The machine's time zone is machine.ini [Machine] TimeZone: a fixed
// offset from UTC ("UTC", "UTC+2", "UTC-6", "UTC-03:30", "GMT-5") or a zone of the system's
// zone database ("America/Chicago", "Europe/Berlin", "Australia/Sydney"), daylight saving
// included; without one (or blank) it is the host's own zone (TZ, else /etc/localtime), read
// the same way. A value that names no zone is an error naming the key and the value, never
// UTC: MachineProblem reports it, and the conversions below answer 13 (invalid data). Every
// local file time of winenv goes through these, and platform/base's local times (the clock's
// now, LocalToUtc) are read in the same zone, so a machine keeps one local time whatever the
// host's. The zone is read once for each value of the key (and of TZ).
//
//   [Machine] TimeZone = America/Chicago
//   MachineLocalTime(1782900000, t);   // t: 2026-07-01 05:00:00 (CDT, UTC-5)
//
// A local time the clocks skip or show twice is taken as time_zone.h says: at the offset in
// force before the change.
//
// Who may call it: winenv's file functions, and code that must stamp or compare a file time
// as the product reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/winenv/time_zone.h"

namespace platform::winenv {

// ParseTimeZone: the minutes east of UTC of a fixed-offset TimeZone value; nullopt when it is
// not one (blank, or a zone name).
std::optional<int> ParseTimeZone(std::string_view text);

// MachineTimeZone: the machine's zone; nullptr, with the reason in problem (naming machine.ini's
// key and value, or the host's TZ or zone file), when it cannot be used.
std::shared_ptr<const TimeZone> MachineTimeZone(std::string* problem = nullptr);
// MachineTimeZoneProblem: why the machine's zone cannot be used, or "".
std::string MachineTimeZoneProblem();
// UsableMachineTimeZone: the machine's zone, or 13 (invalid data) with the reason on standard error.
[[nodiscard]] uint32_t UsableMachineTimeZone(std::shared_ptr<const TimeZone>& zone);

// MachineLocalTime: a moment (Unix seconds) as the machine's local date-time.
[[nodiscard]] uint32_t MachineLocalTime(int64_t unixSeconds, platform::base::TDateTime& local);
// MachineUnixTime: the moment (Unix seconds) of a machine's local date-time (whole seconds).
[[nodiscard]] uint32_t MachineUnixTime(platform::base::TDateTime local, int64_t& unixSeconds);
// MachineUtcTime: the UTC date-time of a machine's local date-time (milliseconds kept).
[[nodiscard]] uint32_t MachineUtcTime(platform::base::TDateTime local, platform::base::TDateTime& utc);

}  // namespace platform::winenv
