// File: platform/winenv/machine_facts.h
// What a program can ask about the Windows machine it runs on: names, folders, the Windows
// version, memory, processor, up-time, environment variables, the shell's special folders and
// the local IPv4 address. Each fact comes from machine.ini ([Machine], [Environment],
// [SpecialFolders]; see machine.h), else from the host where it has one, else a Windows default.
// Any module may call these.
//
//   ComputerName();            // "TESTPC"
//   SpecialFolderPath(2);      // "C:\Users\tester\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winenv {

// ComputerName: [Machine] ComputerName, else the host name upper-cased, cut at its first "."
// and to 15 characters (a NetBIOS name).
std::string ComputerName();
// UserName: [Machine] UserName, else the host's login name.
std::string UserName();
// WindowsFolder / TempFolder: without a trailing backslash ("C:\WINDOWS", "C:\TEMP"); the
// temporary folder is made when missing.
std::string WindowsFolder();
std::string SystemFolder();  // WindowsFolder + "\system32"
std::string TempFolder();

// The version record of GetVersionEx.
struct OsVersion {
  uint32_t platformId = 2;   // 0 Win32s, 1 Windows 9x, 2 NT
  uint32_t major = 10;
  uint32_t minor = 0;
  uint32_t build = 19045;
  uint32_t productType = 1;  // 1 workstation, 2 domain controller, 3 server
  std::string servicePack;   // "Service Pack 3" or empty
  std::string name;          // product text ("Microsoft Windows 10 Pro")
};
// GetOsVersion: [Machine] OSKind (NT, 9x or Win32s), OSVersion ("major.minor.build"),
// OSProductType, OSServicePack, OSName; Windows 10 Pro, build 19045, by default.
OsVersion GetOsVersion();

// The figures of GlobalMemoryStatusEx, in bytes.
struct MemoryState {
  uint64_t totalPhys = 0;
  uint64_t availPhys = 0;
  uint64_t totalPageFile = 0;  // commit limit: physical memory plus swap
  uint64_t availPageFile = 0;
  uint32_t memoryLoad = 0;     // percent of physical memory in use
};
// GetMemoryState: [Machine] MemoryTotal, MemoryAvailable, PageFileTotal, PageFileAvailable,
// else the host's /proc/meminfo.
MemoryState GetMemoryState();

// ProcessorName: [Machine] Processor, else the host's first "model name".
std::string ProcessorName();

// UpTimeMs: [Machine] UpTimeMs, else the clock's tick count (GetTickCount).
uint64_t UpTimeMs();

// ProcessMayShutDown: true when this process holds the right to shut the machine down
// (SeShutdownPrivilege): [Machine] ShutdownRight (1 or 0), else the host's reboot capability
// (CAP_SYS_BOOT) in the process's effective set. Nothing is ever shut down.
bool ProcessMayShutDown();
// HasRebootCapability: true when the hexadecimal effective capability set of a process (the
// "CapEff" line of /proc/<pid>/status, "000001ffffffffff") holds CAP_SYS_BOOT; false for text
// that is no such set.
bool HasRebootCapability(std::string_view capEff);

// GetEnvVar: an environment variable as the machine's programs see it: [Environment], else
// the Windows variables made from the machine's facts (COMPUTERNAME, USERNAME, WINDIR,
// SYSTEMROOT, TEMP, TMP, OS, PATH, PROGRAMFILES, USERPROFILE), else the host's; nullopt when unset.
std::optional<std::string> GetEnvVar(std::string_view name);
// SetProcessEnvVar: sets a variable for this process only (SetEnvironmentVariable); GetEnvVar
// answers it before anything else from then on.
void SetProcessEnvVar(std::string_view name, std::string_view value);
// BroadcastSettingChange: WM_SETTINGCHANGE to every top-level window for area ("Environment");
// no other program's windows exist here, so it does nothing.
void BroadcastSettingChange(std::string_view area);
// ExpandEnvironmentStrings: "%NAME%" replaced by the variable's value; an unknown name stays.
std::string ExpandEnvironmentStrings(std::string_view text);

// The shell special-folder numbers (CSIDL) with defaults.
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlPersonal = 5;
constexpr int kCsidlStartup = 7;
constexpr int kCsidlStartMenu = 11;
constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlCommonStartMenu = 22;
constexpr int kCsidlCommonPrograms = 23;
constexpr int kCsidlCommonStartup = 24;
constexpr int kCsidlCommonDesktopDirectory = 25;
constexpr int kCsidlAppData = 26;
constexpr int kCsidlCommonAppData = 35;
constexpr int kCsidlWindows = 36;
constexpr int kCsidlSystem = 37;
constexpr int kCsidlProgramFiles = 38;
// SpecialFolderPath: the folder of a CSIDL number without a trailing backslash ([SpecialFolders]
// first, then the Windows defaults under C:\Users\<user>, C:\ProgramData and C:\Program Files),
// made when missing; "" for a number with no folder.
std::string SpecialFolderPath(int csidl);

// One IPv4 interface of the host.
struct InterfaceAddress {
  std::string address;  // dotted decimal
  bool up = false;
  bool loopback = false;
};
// ChooseLocalIPv4: the first non-loopback interface that is up, else the last non-loopback
// one, else "".
std::string ChooseLocalIPv4(const std::vector<InterfaceAddress>& interfaces);
// LocalIPv4Address: [Machine] IPv4, else ChooseLocalIPv4 of the host's interfaces.
std::string LocalIPv4Address();

// IsLoopbackHost: a host as libcurl's URL parser gives it (curl_url, CURLUPART_HOST: IPv4
// numbers normalised to dotted decimal, IPv6 in brackets) that names this computer: an IPv4
// address of 127.0.0.0/8, [::1] or "localhost" (any case). A name that merely starts with
// "127." is not one.
bool IsLoopbackHost(std::string_view host);
// UrlSchemeAndHost: the scheme (lower case) and the host of an address as libcurl's URL parser
// reads them, so the host is the one a transfer of that address connects to (never a name in
// its user part); false when libcurl cannot parse the address, or cannot be loaded (Curl).
bool UrlSchemeAndHost(std::string_view url, std::string& scheme, std::string& host);

}  // namespace platform::winenv
