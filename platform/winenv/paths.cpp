// File: platform/winenv/paths.cpp
#include "platform/winenv/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::AnsiToUtf8;
using platform::base::SameText;
using platform::base::Utf8ToAnsi;

namespace {

std::mutex g_currentMutex;

// A Windows path split into its root ("C:\" or "\\server\share") and components.
struct WinPathParts {
  char letter = 0;     // the drive letter, upper case, or 0 for a UNC path
  std::string server;  // UNC server and share
  std::string share;
  std::vector<std::string> components;
};

bool IsRefusedChar(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

std::vector<std::string> SplitComponents(std::string_view s) {
  std::vector<std::string> out;
  for (const std::string& part : platform::base::Split(s, '\\')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// ParseWinPath: the root and the components of a normalised path, ".." applied.
uint32_t ParseWinPath(std::string_view input, WinPathParts& parts, int depth = 0) {
  if (input.empty()) return kErrorPathNotFound;  // no name at all is not the current folder
  if (input.find('\0') != std::string_view::npos) return kErrorInvalidName;
  // Forward slashes are separators too: a path with one is read from a copy that has none.
  std::string copied;
  std::string_view p = input;
  if (input.find('/') != std::string_view::npos) {
    copied.assign(input);
    std::replace(copied.begin(), copied.end(), '/', '\\');
    p = copied;
  }
  if (p.starts_with("\\\\?\\")) p.remove_prefix(4);            // the long-path prefix
  else if (p.starts_with("\\\\.\\")) return kErrorInvalidName;  // device namespace

  std::string owned;  // rest, when it is made of parts
  std::string_view rest;
  if (p.rfind("\\\\", 0) == 0) {
    std::vector<std::string> c = SplitComponents(p);
    if (c.size() < 2) return kErrorPathNotFound;
    // A server named "." or "?" is the device namespace however the separators were written
    // ("\/\\.\x" collapses to "\\.\x").
    if (c[0] == "." || c[0] == "?") return kErrorInvalidName;
    parts.server = c[0];
    parts.share = c[1];
    for (size_t i = 2; i < c.size(); ++i) owned += "\\" + c[i];
    rest = owned;
  } else if (p.size() >= 2 && p[1] == ':' && platform::base::IsAsciiAlpha(p[0])) {
    parts.letter = p[0] >= 'a' ? static_cast<char>(p[0] - 'a' + 'A') : p[0];
    rest = p.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      // "C:name": relative to the current folder when that is on C:, else to C:'s root.
      std::string current = CurrentFolder();
      if (depth == 0 && current.size() >= 2 && SameText(current.substr(0, 1), p.substr(0, 1))) {
        return ParseWinPath(current + "\\" + std::string(rest), parts, depth + 1);
      }
    }
  } else if (depth == 0) {
    std::string current = CurrentFolder();
    if (!p.empty() && p[0] == '\\') {
      // Root-relative: the root of the current folder's drive or share.
      WinPathParts cur;
      if (ParseWinPath(current, cur, depth + 1) != kErrorSuccess) return kErrorPathNotFound;
      std::string root = cur.letter ? std::string(1, cur.letter) + ":" : "\\\\" + cur.server + "\\" + cur.share;
      return ParseWinPath(root + std::string(p), parts, depth + 1);
    }
    return ParseWinPath(current + "\\" + std::string(p), parts, depth + 1);
  } else {
    return kErrorPathNotFound;
  }

  const std::string_view all = rest;
  for (size_t start = 0; start <= all.size();) {
    const size_t end = std::min(all.find('\\', start), all.size());
    std::string_view c = all.substr(start, end - start);
    start = end + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.components.empty()) parts.components.pop_back();  // stops at the root
      continue;
    }
    // Windows drops trailing dots and blanks of a name.
    while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.remove_suffix(1);
    if (c.empty()) continue;
    for (unsigned char ch : c) {
      if (IsRefusedChar(ch)) return kErrorInvalidName;
    }
    if (IsReservedDeviceName(c)) return kErrorInvalidName;
    parts.components.emplace_back(c);
  }
  return kErrorSuccess;
}

std::string JoinWinPath(const WinPathParts& parts) {
  std::string out = parts.letter ? std::string(1, parts.letter) + ":" : "\\\\" + parts.server + "\\" + parts.share;
  for (const std::string& c : parts.components) out += "\\" + c;
  if (parts.letter && parts.components.empty()) out += "\\";
  return out;
}

std::optional<Drive> DriveOfParts(const WinPathParts& parts) {
  if (parts.letter) return FindDrive(parts.letter);
  std::string unc = "\\\\" + parts.server + "\\" + parts.share;
  for (const Drive& d : MachineDrives()) {
    if (!d.unc.empty() && SameText(d.unc, unc)) return d;
  }
  return std::nullopt;
}

bool HostEntryExists(const std::string& hostPath, bool& isDir) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) {
    // A dangling link still names an entry.
    if (::lstat(hostPath.c_str(), &st) != 0) return false;
  }
  isDir = S_ISDIR(st.st_mode);
  return true;
}

// ScanFolder: the host names in folder equal to component case-insensitively, or (with an
// empty component) all of them.
std::vector<std::string> ScanFolder(const std::string& folder, const std::string& component) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (component.empty() || SameText(Utf8ToAnsi(name), component)) names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

// FolderStamp: what changes in a folder's status when an entry is added, removed or renamed.
struct FolderStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool operator==(const FolderStamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

bool StampOf(const std::string& folder, FolderStamp& stamp) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

}  // namespace

// The folders read, each with its names by their case-insensitive key (AnsiUpperCase of the
// 1252 name) and the stamp it had when read.
struct FolderIndex::Folders {
  struct Folder {
    FolderStamp stamp;
    // This process has added a name since the stamp: the folder's next stamp (same folder, new
    // times) is taken as that change's, without reading the folder again.
    bool ownChange = false;
    std::unordered_map<std::string, std::vector<std::string>> names;
    void Add(std::string name) {
      std::vector<std::string>& same = names[platform::base::AnsiUpperCase(Utf8ToAnsi(name))];
      if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(std::move(name));
    }
  };
  std::unordered_map<std::string, Folder> byHost;
};

namespace {

thread_local FolderIndex* t_folderIndex = nullptr;

// MatchInFolder: the host name in folder equal to component case-insensitively (the first in
// name order), or "" when none.
std::string MatchInFolder(const std::string& folder, const std::string& component,
                          const struct ::stat* folderStat = nullptr) {
  std::vector<std::string> matches = t_folderIndex != nullptr ? t_folderIndex->Matches(folder, component, folderStat)
                                                              : ScanFolder(folder, component);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

// LexicalHostPath: an absolute host path with "//", "." and ".." folded (no disk access).
std::string LexicalHostPath(std::string_view hostPath) {
  std::vector<std::string> out;
  for (const std::string& c : platform::base::Split(hostPath, '/')) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  std::string s;
  for (const std::string& c : out) s += "/" + c;
  return s.empty() ? "/" : s;
}

}  // namespace

FolderIndex::FolderIndex() : folders_(std::make_unique<Folders>()), outer_(t_folderIndex) { t_folderIndex = this; }

FolderIndex::~FolderIndex() { t_folderIndex = outer_; }

std::vector<std::string> FolderIndex::Matches(const std::string& hostFolder, const std::string& component,
                                              const struct ::stat* folderStat) {
  FolderStamp now;
  if (folderStat != nullptr && S_ISDIR(folderStat->st_mode)) {
    now = {folderStat->st_dev, folderStat->st_ino, folderStat->st_mtim, folderStat->st_ctim};
  } else if (!StampOf(hostFolder, now)) {
    return ScanFolder(hostFolder, component);
  }
  auto it = folders_->byHost.find(hostFolder);
  if (it != folders_->byHost.end() && it->second.ownChange) {
    Folders::Folder& known = it->second;
    known.ownChange = false;
    if (known.stamp.dev == now.dev && known.stamp.ino == now.ino) known.stamp = now;
  }
  if (it == folders_->byHost.end() || !(it->second.stamp == now)) {
    // Read (again) after the stamp, so that a change while reading shows at the next look.
    Folders::Folder folder;
    folder.stamp = now;
    for (std::string& name : ScanFolder(hostFolder, "")) folder.Add(std::move(name));
    it = folders_->byHost.insert_or_assign(hostFolder, std::move(folder)).first;
  }
  const auto same = it->second.names.find(platform::base::AnsiUpperCase(component));
  if (same == it->second.names.end()) return {};
  // A name this process removed or renamed since may be listed still: only names present count.
  std::vector<std::string> present;
  for (const std::string& name : same->second) {
    struct stat st {};
    if (::lstat((hostFolder + "/" + name).c_str(), &st) == 0) present.push_back(name);
  }
  return present;
}

void FolderIndex::Added(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
  auto it = folders_->byHost.find(folder);
  if (it == folders_->byHost.end()) return;
  it->second.Add(hostPath.substr(slash + 1));
  it->second.ownChange = true;
}

void NoteNewEntry(const std::string& hostPath) {
  if (t_folderIndex != nullptr) t_folderIndex->Added(hostPath);
}

std::string ListedNameProblem(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return {};
  for (unsigned char c : name) {
    if (c == '\n') return "it holds a line feed (LF)";
    if (c == '\r') return "it holds a carriage return (CR)";
    if (c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
      return std::string("it holds the control character ") + code;
    }
    if (c == '\\' || c == '/' || IsRefusedChar(c)) return "it holds \"" + std::string(1, static_cast<char>(c)) + "\"";
  }
  if (name.back() == '.') return "it ends with a dot";
  if (name.back() == ' ') return "it ends with a blank";
  if (IsReservedDeviceName(name)) {
    std::string device(name.substr(0, name.find('.')));
    while (!device.empty() && device.back() == ' ') device.pop_back();
    return "it names the device " + platform::base::UpperCase(device);
  }
  return {};
}

bool IsReservedDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() < 3 || base.size() > 7) return false;  // no device name is shorter or longer
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* n : kNames) {
    if (SameText(base, n)) return true;
  }
  if (base.size() == 4 && (SameText(base.substr(0, 3), "COM") || SameText(base.substr(0, 3), "LPT")) &&
      base[3] >= '1' && base[3] <= '9') {
    return true;
  }
  return false;
}

uint32_t NormalizeWinPath(std::string_view winPath, std::string& normalized) {
  WinPathParts parts;
  if (uint32_t err = ParseWinPath(winPath, parts)) return err;
  normalized = JoinWinPath(parts);
  return kErrorSuccess;
}

uint32_t ResolvePath(std::string_view winPath, std::string& hostPath) {
  struct stat st {};
  HostStatus status = HostStatus::kUnknown;
  return ResolvePathWithStatus(winPath, hostPath, st, status);
}

uint32_t ResolvePathWithStatus(std::string_view winPath, std::string& hostPath, struct ::stat& st,
                               HostStatus& status, std::string* normalized) {
  status = HostStatus::kUnknown;
  WinPathParts parts;
  if (uint32_t err = ParseWinPath(winPath, parts)) return err;
  if (normalized != nullptr) *normalized = JoinWinPath(parts);
  std::optional<Drive> drive = DriveOfParts(parts);
  if (!drive) return kErrorPathNotFound;
  if (!drive->ready) return kErrorNotReady;
  std::string host = std::move(drive->hostFolder);
  bool isDir = false;
  // Most paths name an entry whose every component is spelt as stored: one look at the whole
  // path finds what the walk below would (an exact match comes first at every level).
  if (!parts.components.empty()) {
    std::string exact;
    exact.reserve(host.size() + winPath.size() + 8);
    exact += host;
    for (const std::string& component : parts.components) {
      exact += '/';
      exact += AnsiToUtf8(component);
    }
    // lstat first: for all but a link it is the stat, and a missing entry needs no second look.
    struct stat own {};
    const bool named = ::lstat(exact.c_str(), &own) == 0;  // a dangling link still names an entry
    if (named && !S_ISLNK(own.st_mode)) st = own;
    if (named && (!S_ISLNK(own.st_mode) || ::stat(exact.c_str(), &st) == 0)) {
      hostPath = std::move(exact);
      status = S_ISLNK(own.st_mode) ? HostStatus::kExistsLink : HostStatus::kExists;
      return kErrorSuccess;
    }
    // A new entry's folder is usually spelt as stored too: then only the last component is to
    // be looked for (a folder every component of which exists exactly is what the walk finds).
    const size_t slash = exact.find_last_of('/');
    struct stat folder {};
    if (parts.components.size() > 1 && ::stat(exact.substr(0, slash).c_str(), &folder) == 0 &&
        S_ISDIR(folder.st_mode)) {
      host = exact.substr(0, slash);
      const std::string& last = parts.components.back();
      if (named) {
        hostPath = std::move(exact);
        status = HostStatus::kMissing;  // as stat sees it
        return kErrorSuccess;
      }
      const std::string match = MatchInFolder(host, last, &folder);
      if (match.empty()) status = HostStatus::kMissing;
      hostPath = match.empty() ? std::move(exact) : host + "/" + match;
      return kErrorSuccess;
    }
  }
  if (!HostEntryExists(host, isDir) || !isDir) return kErrorPathNotFound;
  for (size_t i = 0; i < parts.components.size(); ++i) {
    const bool last = i + 1 == parts.components.size();
    std::string name = AnsiToUtf8(parts.components[i]);
    std::string candidate = host + "/" + name;
    if (!HostEntryExists(candidate, isDir)) {
      std::string match = MatchInFolder(host, parts.components[i]);
      if (match.empty()) {
        if (!last) return kErrorPathNotFound;
        hostPath = candidate;  // the last component may be missing: it is to be created
        return kErrorSuccess;
      }
      candidate = host + "/" + match;
      HostEntryExists(candidate, isDir);
    }
    if (!last && !isDir) return kErrorPathNotFound;
    host = candidate;
  }
  hostPath = host;
  return kErrorSuccess;
}

std::string PathErrorText(std::string_view winPath, uint32_t code) {
  if (code == kErrorPathNotFound) {
    WinPathParts parts;
    if (ParseWinPath(winPath, parts) == kErrorSuccess && !DriveOfParts(parts)) {
      const std::string root = parts.letter ? "drive " + std::string(1, parts.letter) + ":"
                                            : "\\\\" + parts.server + "\\" + parts.share;
      return root + " is not mapped on this machine (machine.ini [Drives])";
    }
  }
  return Win32ErrorText(code);
}

std::string UnmappedDriveText(std::string_view winPath) {
  WinPathParts parts;
  if (ParseWinPath(winPath, parts) != kErrorSuccess || DriveOfParts(parts)) return {};
  return PathErrorText(winPath, kErrorPathNotFound);
}

bool HostToWinPath(std::string_view hostPath, std::string& winPath) {
  if (hostPath.empty() || hostPath[0] != '/') return false;
  std::string host = LexicalHostPath(hostPath);
  const Drive* best = nullptr;
  std::vector<Drive> drives = MachineDrives();
  for (const Drive& d : drives) {
    std::string folder = LexicalHostPath(d.hostFolder);
    bool inside = host == folder || (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
                                     (folder == "/" || host[folder.size()] == '/'));
    if (!inside) continue;
    if (!best || LexicalHostPath(best->hostFolder).size() < folder.size()) best = &d;
  }
  if (!best) return false;
  std::string rest = host.substr(std::min(host.size(), LexicalHostPath(best->hostFolder).size()));
  WinPathParts parts;
  parts.letter = best->letter;
  for (const std::string& c : platform::base::Split(rest, '/')) {
    if (!c.empty()) parts.components.push_back(Utf8ToAnsi(c));
  }
  winPath = JoinWinPath(parts);
  return true;
}

// The current folder lives in the process's environment, not in a variable of this module:
// each shared library linking winenv (libKettrel.so, the host's libraries) has its own copy
// of the module, yet a process has one current folder, as on Windows.
std::string CurrentFolder() {
  std::lock_guard<std::mutex> lock(g_currentMutex);
  const char* value = std::getenv(kCurrentFolderVariable);
  return value != nullptr && *value != '\0' ? Utf8ToAnsi(value) : std::string("C:\\");
}

uint32_t SetCurrentFolder(std::string_view winPath) {
  std::string normalized, host;
  if (uint32_t err = NormalizeWinPath(winPath, normalized)) return err;
  if (uint32_t err = ResolvePath(normalized, host)) return err;
  bool isDir = false;
  if (!HostEntryExists(host, isDir)) return kErrorFileNotFound;
  if (!isDir) return kErrorDirectory;
  std::lock_guard<std::mutex> lock(g_currentMutex);
  ::setenv(kCurrentFolderVariable, AnsiToUtf8(normalized).c_str(), 1);
  return kErrorSuccess;
}

std::optional<Drive> DriveOfPath(std::string_view winPath) {
  WinPathParts parts;
  if (ParseWinPath(winPath, parts) != kErrorSuccess) return std::nullopt;
  return DriveOfParts(parts);
}

namespace {

// RealHostPath: the host path with every link on the way followed, or "" when it cannot be had.
std::string RealHostPath(const std::string& host) {
  char* real = ::realpath(host.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

}  // namespace

bool LeadsOutOfMachine(std::string_view winPath) {
  std::string probe;
  if (NormalizeWinPath(winPath, probe) != kErrorSuccess || !DriveOfPath(probe)) return false;
  // The deepest part of the path that is there, links followed.
  std::string real;
  for (;;) {
    std::string host;
    if (ResolvePath(probe, host) == kErrorSuccess && !(real = RealHostPath(host)).empty()) break;
    const size_t slash = probe.find_last_of('\\');
    if (slash == std::string::npos || slash + 1 >= probe.size()) return false;  // at the root
    probe.erase(slash == 2 && probe[1] == ':' ? slash + 1 : slash);
  }
  for (const Drive& drive : MachineDrives()) {
    const std::string root = RealHostPath(drive.hostFolder);
    if (!root.empty() && (real == root || real.starts_with(root == "/" ? root : root + "/"))) return false;
  }
  return true;
}

uint32_t GetDriveTypeOf(std::string_view root) {
  std::string r(root);
  if (r.size() == 1) r += ":";
  std::optional<Drive> d = DriveOfPath(r);
  if (!d) return kDriveNoRootDir;
  switch (d->type) {
    case DriveType::kFixed: return kDriveFixed;
    case DriveType::kRemovable: return kDriveRemovable;
    case DriveType::kCdrom: return kDriveCdrom;
    case DriveType::kNetwork: return kDriveRemote;
    case DriveType::kRam: return kDriveRamdisk;
  }
  return kDriveUnknown;
}

uint32_t LogicalDrives() {
  uint32_t mask = 0;
  for (const Drive& d : MachineDrives()) mask |= 1u << (d.letter - 'A');
  return mask;
}

bool DriveReady(std::string_view winPath) {
  std::optional<Drive> d = DriveOfPath(winPath);
  return d && d->ready;
}

std::string VolumeLabel(std::string_view winPath) {
  std::optional<Drive> d = DriveOfPath(winPath);
  return d ? d->label : std::string();
}

uint32_t GetVolumeInformation(std::string_view root, std::string& label, uint32_t& serial) {
  std::string r(root);
  if (r.size() == 1) r += ":";
  std::optional<Drive> d = DriveOfPath(r);
  if (!d) return kErrorPathNotFound;
  if (!d->ready) return kErrorNotReady;
  label = d->label;
  // A stable serial number per drive folder, as a volume keeps its own.
  serial = 2166136261u;
  for (unsigned char c : d->hostFolder) serial = (serial ^ c) * 16777619u;
  return kErrorSuccess;
}

uint32_t ExpandUncFileName(std::string_view winPath, std::string& result) {
  std::string normalized;
  if (uint32_t err = NormalizeWinPath(winPath, normalized)) return err;
  result = normalized;
  if (normalized.size() >= 2 && normalized[1] == ':') {
    std::optional<Drive> d = FindDrive(normalized[0]);
    if (d && d->type == DriveType::kNetwork && !d->unc.empty()) result = d->unc + normalized.substr(2);
  }
  return kErrorSuccess;
}

uint32_t GetShortPathName(std::string_view winPath, std::string& shortPath) {
  shortPath.clear();
  std::string hostPath;
  if (const uint32_t code = ResolvePath(winPath, hostPath); code != kErrorSuccess) return code;
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) return errno == ENOENT ? kErrorFileNotFound : kErrorPathNotFound;
  shortPath = std::string(winPath);
  return kErrorSuccess;
}

}  // namespace platform::winenv
