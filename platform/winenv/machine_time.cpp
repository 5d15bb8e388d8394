/*
 * Converts between Unix seconds and the machine's local date-times in the zone named by
 * machine.ini [Machine] TimeZone, else the host's zone. MachineTimeZone reads the key and TZ on
 * every call, but reads the zone again, under a mutex, only when either differs from the cached
 * read. Callers share the resulting immutable zone through shared_ptr. At static initialisation it
 * installs ToMachineLocal and FromMachineLocal as platform/base's local zone, so base's local
 * times use the same cache.
 */
#include "platform/winenv/machine_time.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/text.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::TDateTime;

namespace {

// What the zone was read from, and what was read: the key's value and TZ decide the zone.
struct ZoneCache {
  // The inputs the cached zone was read for; each call compares them with the current ones.
  std::string setting;
  // Stays nullopt whenever setting is non-empty, so a change of TZ forces a reread only while the
  // host's zone is in use.
  std::optional<std::string> tz;
  std::shared_ptr<const TimeZone> zone;
  std::string problem;
  // False until the first read, so a blank key with no TZ, which matches the default cache, still
  // triggers one read.
  bool filled = false;
};

std::mutex g_zoneMutex;
ZoneCache g_zone;

void ReadZone(const std::string& setting, const char* tz, ZoneCache& cache) {
  // Cleared first so that a failed reread leaves a null zone and a fresh problem, never the
  // previous zone.
  cache.zone.reset();
  cache.problem.clear();
  std::string why;
  std::optional<TimeZone> zone;
  if (setting.empty()) {
    zone = LoadHostTimeZone(tz, kZoneFolder, kHostLocalTime, why);
    if (!zone) cache.problem = "the host's time zone (machine.ini [Machine] TimeZone is not set): " + why;
  } else if (const std::optional<int> minutes = ParseTimeZone(setting)) {
    zone = TimeZone::Fixed(*minutes * 60);
  } else {
    zone = LoadNamedTimeZone(setting, kZoneFolder, why);
    if (!zone) cache.problem = "machine.ini [Machine] TimeZone = \"" + setting + "\": " + why;
  }
  if (zone) cache.zone = std::make_shared<const TimeZone>(std::move(*zone));
}

}  // namespace

std::optional<int> ParseTimeZone(std::string_view text) {
  // Trace: " gmt+5:30 " becomes "GMT+5:30", then "+5:30", so hours 5 and minutes 30 give 330;
  // "UTC" alone gives 0.
  std::string t = platform::base::UpperCase(platform::base::Trim(text));
  if (t.rfind("UTC", 0) == 0 || t.rfind("GMT", 0) == 0) t = t.substr(3);
  if (t.empty()) return platform::base::Trim(text).empty() ? std::nullopt : std::optional<int>(0);
  if (t[0] != '+' && t[0] != '-') return std::nullopt;
  const int sign = t[0] == '-' ? -1 : 1;
  const std::string rest = t.substr(1);
  const size_t colon = rest.find(':');
  int64_t hours = 0;
  int64_t minutes = 0;
  // The empty check refuses "+" and "+:30", which have no hours.
  if (!platform::base::TryStrToInt(rest.substr(0, colon), hours) || rest.substr(0, colon).empty()) return std::nullopt;
  if (colon != std::string::npos && !platform::base::TryStrToInt(rest.substr(colon + 1), minutes)) return std::nullopt;
  if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return std::nullopt;
  // The sign covers the minutes too: "-3:30" gives -(180+30) = -210.
  return sign * static_cast<int>(hours * 60 + minutes);
}

std::shared_ptr<const TimeZone> MachineTimeZone(std::string* problem) {
  const std::string setting = platform::base::Trim(MachineSetting("Machine", "TimeZone"));
  const char* tz = std::getenv("TZ");
  std::lock_guard<std::mutex> lock(g_zoneMutex);
  // TZ matters only to the host's zone, used when the key is blank.
  const std::optional<std::string> tzKey = setting.empty() && tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
  if (!g_zone.filled || g_zone.setting != setting || g_zone.tz != tzKey) {
    ReadZone(setting, tz, g_zone);
    g_zone.setting = setting;
    g_zone.tz = tzKey;
    g_zone.filled = true;
  }
  // Copied while the lock is held, so the problem always matches the zone returned.
  if (problem != nullptr) *problem = g_zone.problem;
  return g_zone.zone;
}

std::string MachineTimeZoneProblem() {
  std::string problem;
  (void)MachineTimeZone(&problem);
  return problem;
}

namespace {

// Every local time of the process (the clock's now, LocalToUtc, ...) is read in the machine's
// zone: platform/base asks through these. A zone that cannot be used, or a conversion asked
// for while the zone is being read, leaves the answer to the host's C library.
thread_local bool t_readingZone = false;

bool MachineSeconds(bool toLocal, int64_t in, int64_t& out) {
  // The flag is per thread and is cleared before the zone is used, so a null zone also leaves it
  // false for the next call.
  if (t_readingZone) return false;
  t_readingZone = true;
  const std::shared_ptr<const TimeZone> zone = MachineTimeZone();
  t_readingZone = false;
  if (!zone) return false;
  out = toLocal ? zone->UnixToLocal(in) : zone->LocalToUnix(in);
  return true;
}

bool ToMachineLocal(int64_t unixSeconds, int64_t& localSeconds) { return MachineSeconds(true, unixSeconds, localSeconds); }
bool FromMachineLocal(int64_t localSeconds, int64_t& unixSeconds) { return MachineSeconds(false, localSeconds, unixSeconds); }

constexpr platform::base::LocalZone kMachineZone{&ToMachineLocal, &FromMachineLocal};
// The comma expression runs SetLocalZone during static initialisation, so the hooks are installed
// with no explicit call.
[[maybe_unused]] const bool g_machineZoneInstalled = (platform::base::SetLocalZone(&kMachineZone), true);

}  // namespace

uint32_t UsableMachineTimeZone(std::shared_ptr<const TimeZone>& zone) {
  std::string problem;
  zone = MachineTimeZone(&problem);
  if (zone) return kErrorSuccess;
  std::fprintf(stderr, "winenv: %s\n", problem.c_str());
  return kErrorInvalidData;
}

uint32_t MachineLocalTime(int64_t unixSeconds, TDateTime& local) {
  std::shared_ptr<const TimeZone> zone;
  if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  local = platform::base::UnixToDateTime(zone->UnixToLocal(unixSeconds), false);
  return kErrorSuccess;
}

uint32_t MachineUnixTime(TDateTime local, int64_t& unixSeconds) {
  std::shared_ptr<const TimeZone> zone;
  if (uint32_t err = UsableMachineTimeZone(zone)) return err;
  unixSeconds = zone->LocalToUnix(platform::base::DateTimeToUnix(local, false));
  return kErrorSuccess;
}

uint32_t MachineUtcTime(TDateTime local, TDateTime& utc) {
  int64_t seconds = 0;
  if (uint32_t err = MachineUnixTime(local, seconds)) return err;
  const int msec = platform::base::DecodeDateTime(local).msec;
  // MachineUnixTime keeps whole seconds only, so the milliseconds are added back as a fraction of
  // a day: 500 ms adds 500/86400000.
  utc = platform::base::UnixToDateTime(seconds, false) + static_cast<double>(msec) / 86400000.0;
  return kErrorSuccess;
}

}  // namespace platform::winenv
