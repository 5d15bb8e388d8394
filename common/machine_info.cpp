/*
 * Turns machine facts from platform/winenv into text and values. The formatters
 * WindowsVersionName, MemoryStatusText and RequestTimestamp take plain structs, and the Get
 * functions fill those structs from winenv and pass them on. The rest hand winenv's answers
 * through, cutting user names and environment values to fixed lengths. WMIQuery answers only the
 * processor name, and NewGUIDString makes a random UUID with libuuid.
 */
#include "common/machine_info.h"

#include <uuid/uuid.h>

#include <cstdio>

#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/machine_facts.h"

namespace common {

using platform::base::DateParts;
namespace winenv = platform::winenv;

namespace {
// GetEnvVar's buffer holds 4096 characters.
constexpr size_t kEnvVarMax = 4096;
// GetUserNameStr's buffer holds 256 characters.
constexpr size_t kUserNameMax = 256;
}  // namespace

// Example: platform NT, version 6.1, build 7601 and service pack "Service Pack 1" give "Win 7
// build 7601 Service Pack 1" on a workstation and "Win Server 2008 R2 build 7601 Service Pack 1"
// otherwise. An unknown platform answers "" with nothing appended.
std::string WindowsVersionName(const std::optional<WindowsVersion>& version) {
  if (!version) return "GetVersionEx failed";
  const WindowsVersion& v = *version;
  const std::string major = std::to_string(v.major);
  const std::string minor = std::to_string(v.minor);
  const bool workstation = v.productType == kProductWorkstation;
  auto pick = [workstation](const char* desk, const char* server) {
    return std::string(workstation ? desk : server);
  };
  std::string name;
  switch (v.platformId) {
    case kPlatformWin32s:
      name = "Win32S";
      break;
    case kPlatformWindows:
      // Major 4 with an unlisted minor, such as 4.3, gives "Win 9x 3" without the major; any other
      // major gives both, as in "Win 9x 5.0".
      if (v.major != 4) name = "Win 9x " + major + "." + minor;
      else if (v.minor == 0) name = "Win 95";
      else if (v.minor == 10) name = "Win 98";
      else if (v.minor == 90) name = "Win ME";
      else name = "Win 9x " + minor;
      break;
    case kPlatformNT:
      if (v.major == 5) {
        if (v.minor == 0) name = "Win 2000";
        else if (v.minor == 1) name = "Win XP";
        else if (v.minor == 2) name = "Win 2003";
        else name = "Win NT 5." + minor;
      } else if (v.major == 6) {
        if (v.minor == 0) name = pick("Win Vista", "Win Server 2008");
        else if (v.minor == 1) name = pick("Win 7", "Win Server 2008 R2");
        else if (v.minor == 2) name = pick("Win 8", "Win Server 2012");
        else if (v.minor == 3) name = pick("Win 8.1", "Win Server 2012 R2");
        else name = "Win NT 6." + minor;
      } else if (v.major == 10) {
        if (v.minor == 0) name = pick("Win 10", "Win Server 2016 Tech Preview");
        else name = "Win 10." + minor;
      } else {
        name = "Win NT " + major + "." + minor;
      }
      break;
    default:
      return {};
  }
  if (v.build != 0) name += " build " + std::to_string(v.build);
  if (!v.servicePack.empty()) name += " " + v.servicePack;
  return name;
}

// Example: 1610612736 bytes make n = 1664299827, so n / 1073741820 = 1 and n / 107374182 = 15,
// whose last digit 5 gives "1.5".
std::string GigabyteText(uint64_t bytes) {
  const uint64_t n = bytes + 53687091;
  return std::to_string(n / 1073741820) + "." + std::to_string(n / 107374182 % 10);
}

std::string MemoryStatusText(const MemoryStatus& s) {
  // Without extended the figures are whole megabytes, cut down by the shift: 1572864000 bytes read
  // 1500. GetMemoryStatusText always passes extended.
  const char* unit = s.extended ? " Gb" : " Mb";
  auto figure = [&s](uint64_t bytes) {
    return s.extended ? GigabyteText(bytes) : std::to_string(bytes >> 20);
  };
  return "Physical " + figure(s.availPhys) + unit + " avail of " + figure(s.totalPhys) + ", page " +
         figure(s.availPageFile) + " avail of " + figure(s.totalPageFile) + ", load " +
         std::to_string(s.memoryLoad) + "%";
}

std::string RequestTimestamp(const DateParts& p) {
  char text[64];
  // Each field is zero-padded to its width, so 14 December 2026 13:45:30.250 becomes
  // "2026-12-14-13-45-30-250".
  std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d-%2.2d-%2.2d-%2.2d-%3.3d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.msec);
  return text;
}

void GetRequestTimestamps(std::string& utcStamp, std::string& localStamp) {
  using namespace platform::base;
  // One clock reading feeds both stamps, so they name the same instant.
  const TDateTime local = GetClock().Now();
  utcStamp = RequestTimestamp(DecodeDateTime(LocalToUtc(local)));
  localStamp = RequestTimestamp(DecodeDateTime(local));
}

std::string GetComputerNameStr() { return winenv::ComputerName(); }
std::string GetUserNameStr() {
  std::string name = winenv::UserName();
  if (name.size() > kUserNameMax) name.resize(kUserNameMax);
  return name;
}
std::string GetWindowsDir() { return winenv::WindowsFolder(); }

// Milliseconds to seconds: 90500 gives 90.5.
double GetSystemUpTime() { return static_cast<double>(winenv::UpTimeMs()) / 1000.0; }

std::string GetWindowsVersionName() {
  const winenv::OsVersion os = winenv::GetOsVersion();
  return WindowsVersionName(WindowsVersion{os.platformId, os.major, os.minor, os.build, os.productType,
                                           os.servicePack});
}

std::string GetMemoryStatusText() {
  const winenv::MemoryState m = winenv::GetMemoryState();
  return MemoryStatusText(
      MemoryStatus{true, m.availPhys, m.totalPhys, m.availPageFile, m.totalPageFile, m.memoryLoad});
}

std::string WMIQuery(std::string_view className, std::string_view propertyName) {
  using platform::base::SameText;
  // Class and property are compared ignoring case; any other pair throws with the text of the
  // rejected class or query.
  if (!SameText(className, "Win32_Processor")) {
    throw platform::base::Exception("Invalid class \"" + std::string(className) + "\"");
  }
  if (!SameText(propertyName, "Name")) {
    throw platform::base::Exception("Invalid query \"SELECT " + std::string(propertyName) + " FROM " +
                                    std::string(className) + "\"");
  }
  return winenv::ProcessorName();
}

std::string GetProcessorName() {
  // Any std::exception from the query becomes an empty name.
  try {
    return WMIQuery("Win32_Processor", "Name");
  } catch (const std::exception&) {
    return {};
  }
}

std::string GetEnvVar(std::string_view name) {
  // A variable that is not set reads as "", just like an empty one; longer values are cut to
  // kEnvVarMax characters.
  std::string value = winenv::GetEnvVar(name).value_or("");
  if (value.size() > kEnvVarMax) value.resize(kEnvVarMax);
  return value;
}

std::string NewGUIDString() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace common
