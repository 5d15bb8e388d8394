// File: platform/winenv/machine_facts.cpp
#include "platform/winenv/machine_facts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/winenv/curl_library.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"

namespace platform::winenv {

using platform::base::SameText;
using platform::base::Trim;

namespace {

// Fact: a [Machine] value, or "" when missing or blank.
std::string Fact(std::string_view key) { return Trim(MachineSetting("Machine", key)); }

// Blank text, text that does not parse, and negative numbers all give nullopt, so the caller falls
// back to the host's figure. For example, "MemoryTotal = -5" reads as missing.
std::optional<uint64_t> NumberFact(std::string_view key) {
  int64_t n = 0;
  std::string text = Fact(key);
  if (text.empty() || !platform::base::TryStrToInt(text, n) || n < 0) return std::nullopt;
  return static_cast<uint64_t>(n);
}

// The loop stops at three characters, so a drive root keeps its backslash. "C:\WINDOWS\" becomes
// "C:\WINDOWS", while "C:\" stays as it is.
std::string WithoutTrailingBackslash(std::string s) {
  while (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

// HostProcField: the value after "key" and ":" on the first line of a /proc file that has it.
std::string HostProcField(const std::string& file, std::string_view key) {
  std::string text;
  // An unreadable file gives "", the same answer as a key that is not there.
  if (HostReadFile(file, text) != 0) return {};
  for (const std::string& line : platform::base::Split(text, '\n')) {
    size_t colon = line.find(':');
    // The key must match exactly after trimming, and the first line wins. /proc/cpuinfo repeats
    // "model name" for each CPU, so the first CPU's name is used.
    if (colon != std::string::npos && Trim(std::string_view(line).substr(0, colon)) == key) {
      return Trim(std::string_view(line).substr(colon + 1));
    }
  }
  return {};
}

uint64_t MeminfoBytes(std::string_view key) {
  int64_t kb = 0;
  std::string v = HostProcField("/proc/meminfo", key);
  // /proc/meminfo gives kB. "16384 kB" becomes 16384 * 1024 = 16777216 bytes. A missing, zero or
  // unparsable figure gives 0.
  if (v.size() > 3 && v.compare(v.size() - 3, 3, " kB") == 0) v.resize(v.size() - 3);
  return platform::base::TryStrToInt(v, kb) && kb > 0 ? static_cast<uint64_t>(kb) * 1024 : 0;
}

std::string HostComputerName() {
  char buf[256] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so the name is always
  // terminated.
  if (::gethostname(buf, sizeof buf - 1) != 0) return "LOCALHOST";
  std::string name = buf;
  // The domain part is dropped and the name is cut to 15 characters before it is uppercased. For
  // example, "workstation-alpha.lan" gives "WORKSTATION-ALP".
  name = name.substr(0, name.find('.')).substr(0, 15);
  return platform::base::AnsiUpperCase(platform::base::Utf8ToAnsi(name));
}

std::string HostUserName() {
  // The order is USER first, then the password database entry for the real uid, then "user".
  if (const char* u = std::getenv("USER"); u && *u) return platform::base::Utf8ToAnsi(u);
  if (const passwd* pw = ::getpwuid(::getuid())) return platform::base::Utf8ToAnsi(pw->pw_name);
  return "user";
}

// EnsureFolder: makes a Windows folder when missing (a fact the system expects to exist);
// failures are left to the caller's later use.
std::string EnsureFolder(const std::string& win) {
  // The result of ForceFolders is ignored. A folder that could not be made shows up when the
  // caller uses it.
  if (!win.empty() && !DirectoryExists(win)) (void)ForceFolders(win);
  return win;
}

}  // namespace

std::string ComputerName() {
  std::string v = Fact("ComputerName");
  return v.empty() ? HostComputerName() : v;
}

std::string UserName() {
  std::string v = Fact("UserName");
  return v.empty() ? HostUserName() : v;
}

std::string WindowsFolder() {
  std::string v = Fact("WindowsFolder");
  return WithoutTrailingBackslash(v.empty() ? "C:\\WINDOWS" : v);
}

// The system folder is derived from WindowsFolder, so a configured WindowsFolder moves it too.
std::string SystemFolder() { return WindowsFolder() + "\\system32"; }

std::string TempFolder() {
  std::string v = Fact("TempFolder");
  // The folder is checked, and made when missing, on every call.
  return EnsureFolder(WithoutTrailingBackslash(v.empty() ? "C:\\TEMP" : v));
}

OsVersion GetOsVersion() {
  OsVersion v;
  v.name = "Microsoft Windows 10 Pro";
  std::string kind = Fact("OSKind");
  if (SameText(kind, "9x")) v.platformId = 1;
  else if (SameText(kind, "Win32s")) v.platformId = 0;
  std::string version = Fact("OSVersion");
  // When OSVersion is given, build is reset to 0 and the default name is cleared, since both
  // describe the default version. "5.1" gives 5.1.0 with no name unless OSName supplies one. A
  // part that does not parse keeps the default field.
  if (!version.empty()) {
    std::vector<std::string> parts = platform::base::Split(version, '.');
    uint32_t* fields[] = {&v.major, &v.minor, &v.build};
    v.build = 0;
    // Only the first three parts count: "10.0.19045.7" ignores the 7.
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
      int64_t n = 0;
      if (platform::base::TryStrToInt(parts[i], n) && n >= 0) *fields[i] = static_cast<uint32_t>(n);
    }
    v.name.clear();
  }
  if (std::optional<uint64_t> t = NumberFact("OSProductType")) v.productType = static_cast<uint32_t>(*t);
  v.servicePack = Fact("OSServicePack");
  if (std::string name = Fact("OSName"); !name.empty()) v.name = name;
  return v;
}

MemoryState GetMemoryState() {
  MemoryState m;
  const uint64_t swapTotal = MeminfoBytes("SwapTotal");
  const uint64_t swapFree = MeminfoBytes("SwapFree");
  m.totalPhys = NumberFact("MemoryTotal").value_or(MeminfoBytes("MemTotal"));
  m.availPhys = NumberFact("MemoryAvailable").value_or(MeminfoBytes("MemAvailable"));
  // Clamping keeps totalPhys - availPhys from wrapping below zero in the load figure.
  if (m.availPhys > m.totalPhys) m.availPhys = m.totalPhys;
  // With no facts, the page file is physical memory plus swap, in both total and available.
  m.totalPageFile = NumberFact("PageFileTotal").value_or(m.totalPhys + swapTotal);
  m.availPageFile = NumberFact("PageFileAvailable").value_or(m.availPhys + swapFree);
  // With no total (no meminfo, no fact), memoryLoad keeps its default, which avoids a division by
  // zero. Total 1000 and available 250 give a load of 75.
  if (m.totalPhys > 0) {
    m.memoryLoad = static_cast<uint32_t>((m.totalPhys - m.availPhys) * 100 / m.totalPhys);
  }
  return m;
}

std::string ProcessorName() {
  std::string v = Fact("Processor");
  if (!v.empty()) return v;
  return platform::base::Utf8ToAnsi(HostProcField("/proc/cpuinfo", "model name"));
}

uint64_t UpTimeMs() {
  if (std::optional<uint64_t> v = NumberFact("UpTimeMs")) return *v;
  return platform::base::GetClock().TickCount();
}

bool HasRebootCapability(std::string_view capEff) {
  constexpr int kCapSysBoot = 22;
  if (capEff.empty()) return false;
  uint64_t caps = 0;
  const char* end = capEff.data() + capEff.size();
  // CapEff is a hexadecimal mask, and the whole string must parse. Bit 22 is CAP_SYS_BOOT, so
  // "0000000000400000" (0x400000 = 2^22) answers true.
  auto [at, ec] = std::from_chars(capEff.data(), end, caps, 16);
  return ec == std::errc() && at == end && ((caps >> kCapSysBoot) & 1) != 0;
}

bool ProcessMayShutDown() {
  // A ShutdownRight fact overrides the host's capabilities; any non-zero value grants the right.
  if (std::optional<uint64_t> v = NumberFact("ShutdownRight")) return *v != 0;
  return HasRebootCapability(HostProcField("/proc/self/status", "CapEff"));
}

namespace {
std::mutex& ProcessEnvLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, std::string>& ProcessEnv() {
  // The map is allocated once and never destroyed, so it stays usable even during static
  // destruction.
  static auto* variables = new std::map<std::string, std::string>();
  return *variables;
}
}  // namespace

void SetProcessEnvVar(std::string_view name, std::string_view value) {
  std::lock_guard<std::mutex> hold(ProcessEnvLock());
  // Names are stored uppercased, so later lookups ignore case.
  ProcessEnv()[platform::base::UpperCase(name)] = std::string(value);
}

void BroadcastSettingChange(std::string_view) {}

// Lookup order is: variables set in this process, then the first [Environment] entry matching in
// any case, then the Windows defaults below, then the host environment.
std::optional<std::string> GetEnvVar(std::string_view name) {
  {
    std::lock_guard<std::mutex> hold(ProcessEnvLock());
    if (auto found = ProcessEnv().find(platform::base::UpperCase(name)); found != ProcessEnv().end()) return found->second;
  }
  for (const auto& [key, value] : MachineSection("Environment")) {
    if (SameText(key, name)) return value;
  }
  const std::string user = UserName();
  const struct {
    const char* name;
    std::string value;
  } windows[] = {
      {"COMPUTERNAME", ComputerName()},
      {"USERNAME", user},
      {"WINDIR", WindowsFolder()},
      {"SYSTEMROOT", WindowsFolder()},
      {"TEMP", Fact("TempFolder").empty() ? "C:\\TEMP" : WithoutTrailingBackslash(Fact("TempFolder"))},
      {"TMP", Fact("TempFolder").empty() ? "C:\\TEMP" : WithoutTrailingBackslash(Fact("TempFolder"))},
      {"OS", GetOsVersion().platformId == 2 ? "Windows_NT" : ""},
      {"PATH", SystemFolder() + ";" + WindowsFolder()},
      {"PROGRAMFILES", "C:\\Program Files"},
      {"USERPROFILE", "C:\\Users\\" + user},
  };
  for (const auto& w : windows) {
    if (SameText(w.name, name)) {
      // An empty default ends the search with nullopt, so a host variable of that name is never
      // consulted. OS is empty on a non-NT machine, for example.
      if (w.value.empty()) return std::nullopt;
      return w.value;
    }
  }
  // The host lookup uses the name as given, so the host's case-sensitive environment decides.
  if (const char* host = std::getenv(std::string(name).c_str())) return platform::base::Utf8ToAnsi(host);
  return std::nullopt;
}

std::string ExpandEnvironmentStrings(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    // A lone "%" with no partner ends the loop, and the rest is copied as written: "100%" stays
    // "100%".
    size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string_view name = text.substr(open + 1, close - open - 1);
    // An empty name ("%%") is never looked up and stays as written.
    std::optional<std::string> value = name.empty() ? std::nullopt : GetEnvVar(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // An unknown name stays as written; its closing "%" may open the next name.
      out.append(text.substr(open, close - open));
      // Resuming at the closing "%" lets "%X%%TEMP%", with X unknown, keep "%X%" and still expand
      // TEMP.
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

std::string SpecialFolderPath(int csidl) {
  for (const auto& [key, value] : MachineSection("SpecialFolders")) {
    int64_t n = 0;
    // A [SpecialFolders] entry wins when its key parses to the same number. Its path loses any
    // trailing backslash and is made when missing.
    if (platform::base::TryStrToInt(key, n) && n == csidl) return EnsureFolder(WithoutTrailingBackslash(value));
  }
  const std::string profile = "C:\\Users\\" + UserName();
  const std::string roaming = profile + "\\AppData\\Roaming";
  const std::string startMenu = roaming + "\\Microsoft\\Windows\\Start Menu";
  const std::string commonStartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
  std::string path;
  switch (csidl) {
    case kCsidlPrograms: path = startMenu + "\\Programs"; break;
    case kCsidlPersonal: path = profile + "\\Documents"; break;
    case kCsidlStartup: path = startMenu + "\\Programs\\Startup"; break;
    case kCsidlStartMenu: path = startMenu; break;
    case kCsidlDesktopDirectory: path = profile + "\\Desktop"; break;
    case kCsidlCommonStartMenu: path = commonStartMenu; break;
    case kCsidlCommonPrograms: path = commonStartMenu + "\\Programs"; break;
    case kCsidlCommonStartup: path = commonStartMenu + "\\Programs\\Startup"; break;
    case kCsidlCommonDesktopDirectory: path = "C:\\Users\\Public\\Desktop"; break;
    case kCsidlAppData: path = roaming; break;
    case kCsidlCommonAppData: path = "C:\\ProgramData"; break;
    case kCsidlWindows: path = WindowsFolder(); break;
    case kCsidlSystem: path = SystemFolder(); break;
    case kCsidlProgramFiles: path = "C:\\Program Files"; break;
    // An unknown folder number gives "" and makes nothing.
    default: return {};
  }
  // Default folders are made when missing, just as configured ones are.
  return EnsureFolder(path);
}

bool UrlSchemeAndHost(std::string_view url, std::string& scheme, std::string& host) {
  const CurlLibrary* curl = Curl();
  // Without the curl library, or without a URL handle, the answer is false and scheme and host are
  // left untouched.
  if (curl == nullptr) return false;
  CURLU* parsed = curl->url();
  if (parsed == nullptr) return false;
  bool ok = false;
  char* s = nullptr;
  char* h = nullptr;
  if (curl->url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
      curl->url_get(parsed, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
      curl->url_get(parsed, CURLUPART_HOST, &h, 0) == CURLUE_OK) {
    // The scheme is lowercased, and host is assigned as curl returns it. Both outputs are written
    // only when all three curl steps succeed.
    scheme = platform::base::AnsiLowerCase(s);
    host = h;
    ok = true;
  }
  // The curl strings and the handle are released on every path after the copies are made.
  curl->free(s);
  curl->free(h);
  curl->url_cleanup(parsed);
  return ok;
}

bool IsLoopbackHost(std::string_view host) {
  if (platform::base::SameText(host, "localhost")) return true;
  std::string text(host);
  // Only the bracketed IPv6 form is checked. "[::1]" is loopback, but a bare "::1" goes to the
  // IPv4 parse below and answers false.
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
    in6_addr v6{};
    return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6) == 1 &&
           IN6_IS_ADDR_LOOPBACK(&v6);
  }
  in_addr v4{};  // inet_pton takes only the four dotted decimal numbers
  return inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::string ChooseLocalIPv4(const std::vector<InterfaceAddress>& interfaces) {
  std::string address;
  for (const InterfaceAddress& i : interfaces) {
    if (i.loopback) continue;
    address = i.address;
    if (i.up) break;
  }
  return address;
}

std::string LocalIPv4Address() {
  // An IPv4 fact wins, and the host interfaces are never listed.
  std::string v = Fact("IPv4");
  if (!v.empty()) return v;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::vector<InterfaceAddress> interfaces;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Only IPv4 entries that carry an address are kept. The flags are copied so that
    // ChooseLocalIPv4 can decide.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    interfaces.push_back({text, (a->ifa_flags & IFF_UP) != 0, (a->ifa_flags & IFF_LOOPBACK) != 0});
  }
  ::freeifaddrs(list);
  return ChooseLocalIPv4(interfaces);
}

}  // namespace platform::winenv
