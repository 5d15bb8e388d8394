// File: common/machine_info.h
// What the setup wizard asks about the machine and the logged-on user: names, the Windows
// folder and version, memory, processor, up-time, environment variables; GUID texts and the
// time stamps of its web requests. The facts come from the machine (platform/winenv); each
// routine answers the empty string (or 0) when the machine cannot tell. Any caller may use them.
//
//   GetWindowsVersionName();   // "Win XP build 2600 Service Pack 3"
//   GetMemoryStatusText();     // "Physical 0.5 Gb avail of 1.0, page 1.0 avail of 2.0, load 50%"
//   NewGUIDString();           // "0c8f2a4e-5a1b-4c1e-9e2d-3f4a5b6c7d8e"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace common {

// GetComputerNameStr / GetUserNameStr: the computer's NetBIOS name; the logged-on user's name
// (up to 256 characters).
std::string GetComputerNameStr();
std::string GetUserNameStr();
// GetWindowsDir: the Windows folder without a trailing backslash ("C:\WINDOWS").
std::string GetWindowsDir();
// GetSystemUpTime: seconds since the machine started; 0 when it cannot be read.
double GetSystemUpTime();
// GetWindowsVersionName: the readable Windows version (WindowsVersionName of the machine's).
std::string GetWindowsVersionName();
// GetMemoryStatusText: one line on memory (MemoryStatusText of the machine's).
std::string GetMemoryStatusText();
// WMIQuery: the property of the first object of a management class, as text. The machine
// answers Win32_Processor's Name; empty when the property has no value. Any other class or
// property raises platform::base::Exception, as the management service rejects the query.
std::string WMIQuery(std::string_view className, std::string_view propertyName);
// GetProcessorName: WMIQuery("Win32_Processor", "Name"); empty on any error.
std::string GetProcessorName();
// GetEnvVar: an environment variable as the machine's programs see it, cut to 4096
// characters; empty when it is not set.
std::string GetEnvVar(std::string_view name);

// NewGUIDString: a new random GUID, 36 lower-case characters in groups 8-4-4-4-12, no braces.
std::string NewGUIDString();

// GetRequestTimestamps: the clock's time in UTC and local time, each as
// "yyyy-mm-dd-hh-nn-ss-zzz" ("2021-02-03-09-05-00-007").
void GetRequestTimestamps(std::string& utcStamp, std::string& localStamp);

// --- Pure seams of the routines above, for tests and for callers holding their own facts ---

// The extended version record of Windows.
struct WindowsVersion {
  uint32_t platformId = 2;    // 0 Win32s, 1 Windows 9x family, 2 NT family
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t productType = 1;   // 1 workstation, 2 domain controller, 3 server
  std::string servicePack;    // "Service Pack 3", or empty
};
inline constexpr uint32_t kPlatformWin32s = 0;
inline constexpr uint32_t kPlatformWindows = 1;
inline constexpr uint32_t kPlatformNT = 2;
inline constexpr uint32_t kProductWorkstation = 1;

// WindowsVersionName: the name from the table of Windows versions, then " build N" when the
// build is not 0 and " " and the service-pack text when there is one; "GetVersionEx failed"
// when the record could not be read (nullopt).
std::string WindowsVersionName(const std::optional<WindowsVersion>& version);

// The memory figures of the system's memory query.
struct MemoryStatus {
  bool extended = true;        // false: the older query (figures in whole megabytes)
  uint64_t availPhys = 0;
  uint64_t totalPhys = 0;
  uint64_t availPageFile = 0;
  uint64_t totalPageFile = 0;
  uint32_t memoryLoad = 0;     // percent
};

// MemoryStatusText: "Physical %s Gb avail of %s, page %s avail of %s, load %d%%" with
// GigabyteText figures, or the "Mb" form in whole megabytes for the older query.
std::string MemoryStatusText(const MemoryStatus& status);
// GigabyteText: bytes as gigabytes with one decimal, rounded half up on a 1,073,741,820
// divisor: 8 GiB gives "8.0", 1.05 GB "1.1".
std::string GigabyteText(uint64_t bytes);

// RequestTimestamp: "%4.4d-%2.2d-%2.2d-%2.2d-%2.2d-%2.2d-%3.3d" of the parts.
std::string RequestTimestamp(const platform::base::DateParts& parts);

}  // namespace common
