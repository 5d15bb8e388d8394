#include "platform/winenv/machine_time.h"

#include "platform/base/text.h"
#include "platform/winenv/machine.h"

namespace platform::winenv {

namespace {

// MachineOffset: the machine's fixed offset in minutes, nullopt for the host's zone.
std::optional<int> MachineOffset() { return ParseTimeZone(MachineSetting("Machine", "TimeZone")); }

}  // namespace

std::optional<int> ParseTimeZone(std::string_view text) {
  std::string t = platform::base::UpperCase(platform::base::Trim(text));
  if (t.rfind("UTC", 0) == 0 || t.rfind("GMT", 0) == 0) t = t.substr(3);
  if (t.empty()) return text.empty() ? std::nullopt : std::optional<int>(0);
  if (t[0] != '+' && t[0] != '-') return std::nullopt;
  const int sign = t[0] == '-' ? -1 : 1;
  const std::string rest = t.substr(1);
  const size_t colon = rest.find(':');
  int64_t hours = 0;
  int64_t minutes = 0;
  if (!platform::base::TryStrToInt(rest.substr(0, colon), hours) || rest.substr(0, colon).empty()) return std::nullopt;
  if (colon != std::string::npos && !platform::base::TryStrToInt(rest.substr(colon + 1), minutes)) return std::nullopt;
  if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return std::nullopt;
  return sign * static_cast<int>(hours * 60 + minutes);
}

platform::base::TDateTime MachineLocalTime(int64_t unixSeconds) {
  const std::optional<int> offset = MachineOffset();
  if (!offset) return platform::base::UnixToDateTime(unixSeconds, true);
  return platform::base::UnixToDateTime(unixSeconds + int64_t{*offset} * 60, false);
}

int64_t MachineUnixTime(platform::base::TDateTime local) {
  const std::optional<int> offset = MachineOffset();
  if (!offset) return platform::base::DateTimeToUnix(local, true);
  return platform::base::DateTimeToUnix(local, false) - int64_t{*offset} * 60;
}

platform::base::TDateTime MachineUtcTime(platform::base::TDateTime local) {
  const int msec = platform::base::DecodeDateTime(local).msec;
  return platform::base::UnixToDateTime(MachineUnixTime(local), false) + static_cast<double>(msec) / 86400000.0;
}

}  // namespace platform::winenv
