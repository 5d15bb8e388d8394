// File: platform/winenv/machine.cpp
#include "platform/winenv/machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_time.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::SameText;
using platform::base::Trim;

namespace {

struct Fault {
  std::string kind;
  std::string subject;     // as written
  std::string argument;
};

struct MachineState {
  std::string folder;
  bool named = false;       // CORVANE_MACHINE names the folder
  bool exists = false;      // the folder is there (a named one is never made)
  bool iniIsText = true;
  uint32_t iniError = 0;    // machine.ini is there but could not be read (its Windows code)
  HostFileVersion iniFile;  // machine.ini as it was read
  IniText ini;
  std::vector<Drive> drives;
  std::vector<Fault> faults;
  uint64_t version = 0;     // MachineVersion
};

std::mutex g_mutex;
std::shared_ptr<const MachineState> g_state;
thread_local std::shared_ptr<const MachineState> t_pinned;  // see MachineSnapshot

// MakeFolders: mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// NamedMachineFolder: the folder CORVANE_MACHINE names, or "" when it names none.
std::string NamedMachineFolder() {
  const char* m = std::getenv("CORVANE_MACHINE");
  return m != nullptr && *m != '\0' ? StripTrailingSlashes(m) : std::string();
}

std::string DefaultMachineFolder() {
  if (std::string named = NamedMachineFolder(); !named.empty()) return named;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return StripTrailingSlashes(x) + "/corvane/machine";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/corvane/machine";
}

std::optional<Drive> FindDriveIn(const std::vector<Drive>& drives, char letter) {
  const char up = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  for (const Drive& d : drives) {
    if (d.letter == up) return d;
  }
  return std::nullopt;
}

DriveType ParseDriveType(std::string_view text, bool& ok) {
  ok = true;
  if (SameText(text, "fixed")) return DriveType::kFixed;
  if (SameText(text, "removable")) return DriveType::kRemovable;
  if (SameText(text, "cdrom")) return DriveType::kCdrom;
  if (SameText(text, "network")) return DriveType::kNetwork;
  if (SameText(text, "ram")) return DriveType::kRam;
  ok = false;
  return DriveType::kFixed;
}

void ParseDrives(MachineState& state) {
  std::vector<std::pair<std::string, std::string>> entries = state.ini.Entries("Drives");
  if (!state.ini.SectionExists("Drives")) entries.emplace_back("C", "c");  // a bare machine has C:
  for (const auto& [key, value] : entries) {
    std::string letterText = Trim(key);
    if (letterText.size() == 2 && letterText[1] == ':') letterText.pop_back();
    if (letterText.size() != 1 || !platform::base::IsAsciiAlpha(letterText[0])) {
      std::fprintf(stderr, "winenv: machine.ini [Drives] %s: not a drive letter; ignored\n", key.c_str());
      continue;
    }
    Drive d;
    d.letter = platform::base::UpperCase(letterText)[0];
    if (FindDriveIn(state.drives, d.letter)) continue;  // the first line for a letter wins
    std::vector<std::string> parts = platform::base::Split(value, ',');
    d.hostFolder = Trim(parts.empty() ? std::string() : parts[0]);
    if (d.hostFolder.empty()) continue;
    if (d.hostFolder[0] != '/') {
      // A folder inside the machine folder belongs to the machine: made when missing (never
      // in a machine folder that is not there, nor for a machine.ini that cannot be read or is
      // not text).
      d.hostFolder = state.folder + "/" + d.hostFolder;
      if (state.exists && state.iniIsText && state.iniError == 0) MakeFolders(StripTrailingSlashes(d.hostFolder));
    }
    d.hostFolder = StripTrailingSlashes(d.hostFolder);
    for (size_t i = 1; i < parts.size(); ++i) {
      std::string item = Trim(parts[i]);
      if (item.empty()) continue;
      if (item.rfind("\\\\", 0) == 0) {
        d.unc = item;
        while (d.unc.size() > 2 && d.unc.back() == '\\') d.unc.pop_back();
      } else if (size_t eq = item.find('='); eq != std::string::npos) {
        std::string name = Trim(item.substr(0, eq));
        std::string v = Trim(item.substr(eq + 1));
        if (SameText(name, "label")) d.label = v;
        else if (SameText(name, "free")) {
          int64_t n = 0;
          if (platform::base::TryStrToInt(v, n) && n >= 0) d.freeBytes = static_cast<uint64_t>(n);
        }
      } else if (SameText(item, "notready")) {
        d.ready = false;
      } else {
        bool ok = false;
        DriveType t = ParseDriveType(item, ok);
        if (ok) d.type = t;
        else std::fprintf(stderr, "winenv: machine.ini [Drives] %s: unknown item \"%s\"\n", key.c_str(), item.c_str());
      }
    }
    state.drives.push_back(d);
  }
  std::sort(state.drives.begin(), state.drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

void ParseFaults(MachineState& state) {
  for (const auto& [kind, value] : state.ini.Entries("Faults")) {
    Fault f;
    f.kind = kind;
    size_t bar = value.find('|');
    f.subject = Trim(value.substr(0, bar));
    if (bar != std::string::npos) f.argument = Trim(value.substr(bar + 1));
    state.faults.push_back(f);
  }
}

// IsText: no NUL and no control bytes but tab, line ends, form feed and the old end-of-file mark.
bool IsText(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
  });
}

// State: the machine as read, read again when CORVANE_MACHINE names another folder or
// machine.ini has changed since. Each shared library linking winenv keeps its own copy of
// this state (libKettrel.so, the host's libraries), and only the program's own copy hears
// ReloadMachine: so every copy checks for itself.
// A MachineSnapshot pins the state for its thread, so that one operation checks once.
std::shared_ptr<const MachineState> State() {
  if (t_pinned) return t_pinned;
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string folder = DefaultMachineFolder();
  const std::string iniPath = folder + "/machine.ini";
  // A machine folder that was missing is looked for again, in case it has been made since.
  if (g_state && g_state->folder == folder && g_state->exists && g_state->iniFile.Unchanged(iniPath)) {
    return g_state;
  }
  auto state = std::make_shared<MachineState>();
  state->folder = folder;
  state->named = !NamedMachineFolder().empty();
  struct stat st {};
  state->exists = state->named ? ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) : MakeFolders(folder);
  std::string bytes;
  if (state->exists) {
    const uint32_t read = state->iniFile.Read(iniPath, bytes);
    if (read == kErrorSuccess) {
      state->iniIsText = IsText(bytes);
      state->ini = IniText(bytes);
    } else if (read != kErrorFileNotFound) {
      state->iniError = read;
    }
  }
  ParseDrives(*state);
  ParseFaults(*state);
  static uint64_t versions = 0;  // under g_mutex
  state->version = ++versions;
  g_state = state;
  return g_state;
}

// LooksLikePath: a path with a drive, a UNC name, or a path from the current drive's root
// ("\ORLENNE\DATA\AP"): matched by the file it names, however it is written.
bool LooksLikePath(std::string_view s) {
  return (s.size() >= 2 && s[1] == ':') || (!s.empty() && (s[0] == '\\' || s[0] == '/'));
}

// CanonicalPath: the normalised path, a UNC name of a network drive given by its letter; ""
// when the path is malformed.
std::string CanonicalPath(const MachineState& state, std::string_view path) {
  std::string normalized;
  if (NormalizeWinPath(path, normalized) != kErrorSuccess) return {};
  if (normalized.rfind("\\\\", 0) != 0) return normalized;
  for (const Drive& d : state.drives) {
    if (d.unc.empty() || normalized.size() < d.unc.size()) continue;
    if (SameText(normalized.substr(0, d.unc.size()), d.unc) &&
        (normalized.size() == d.unc.size() || normalized[d.unc.size()] == '\\')) {
      std::string rest = normalized.substr(d.unc.size());
      return std::string(1, d.letter) + ":" + (rest.empty() ? "\\" : rest);
    }
  }
  return normalized;
}

bool HasFault(const MachineState& state, std::string_view kind) {
  return std::any_of(state.faults.begin(), state.faults.end(), [&](const Fault& f) { return SameText(f.kind, kind); });
}

}  // namespace

std::string MachineFolder() { return State()->folder; }

std::string MachineFolderPath() { return t_pinned ? t_pinned->folder : DefaultMachineFolder(); }

std::string MachineProblem(uint32_t* code) {
  const std::shared_ptr<const MachineState> state = State();
  if (code != nullptr) *code = state->exists ? kErrorInvalidData : kErrorPathNotFound;
  if (!state->exists) {
    struct stat st {};
    const bool isFile = ::stat(state->folder.c_str(), &st) == 0;
    return "machine folder " + state->folder + " does not exist" + (isFile ? ": it is a file" : "") +
           (state->named ? " (CORVANE_MACHINE)" : "");
  }
  if (state->iniError != 0) {
    if (code != nullptr) *code = state->iniError;
    return state->folder + "/machine.ini cannot be read: " + Win32ErrorText(state->iniError);
  }
  if (!state->iniIsText) return state->folder + "/machine.ini is not a text file";
  return MachineTimeZoneProblem();
}

bool RefuseUnusableMachine(std::string_view program) {
  const std::string problem = MachineProblem();
  if (problem.empty()) return false;
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), problem.c_str());
  return true;
}

std::string MachineIniPath() { return State()->folder + "/machine.ini"; }

uint64_t MachineVersion() { return State()->version; }

MachineSnapshot::MachineSnapshot() : outermost_(t_pinned == nullptr) {
  if (outermost_) t_pinned = State();
}

MachineSnapshot::~MachineSnapshot() {
  if (outermost_) t_pinned.reset();
}

void ReloadMachine() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_state.reset();
}

std::string MachineSetting(std::string_view section, std::string_view key, std::string_view fallback) {
  return State()->ini.ReadString(section, key, fallback);
}

std::vector<std::pair<std::string, std::string>> MachineSection(std::string_view section) {
  return State()->ini.Entries(section);
}

std::vector<Drive> MachineDrives() { return State()->drives; }

std::optional<Drive> FindDrive(char letter) { return FindDriveIn(State()->drives, letter); }

bool HasMachineFault(std::string_view kind) { return HasFault(*State(), kind); }

std::optional<std::string> MachineFault(std::string_view kind, std::string_view subject) {
  std::shared_ptr<const MachineState> state = State();  // one look at machine.ini for the whole check
  if (!HasFault(*state, kind)) return std::nullopt;
  const bool isPath = LooksLikePath(subject);
  const std::string canonical = isPath ? CanonicalPath(*state, subject) : std::string();
  std::string host;
  const bool haveHost = !canonical.empty() && ResolvePath(canonical, host) == kErrorSuccess;
  for (const Fault& f : state->faults) {
    if (!SameText(f.kind, kind)) continue;
    if (SameText(f.subject, subject)) return f.argument;
    if (canonical.empty() || !LooksLikePath(f.subject)) continue;
    const std::string fCanonical = CanonicalPath(*state, f.subject);
    if (fCanonical.empty()) continue;
    if (SameText(fCanonical, canonical)) return f.argument;
    // Two letters on one folder name one file.
    std::string fHost;
    if (haveHost && ResolvePath(fCanonical, fHost) == kErrorSuccess && fHost == host) return f.argument;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> MachineFaults(std::string_view kind) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Fault& f : State()->faults) {
    if (SameText(f.kind, kind)) out.emplace_back(f.subject, f.argument);
  }
  return out;
}

std::optional<int> FaultOperationCode(std::string_view argument, std::string_view op, int fallback) {
  if (Trim(argument).empty()) return fallback;
  for (const std::string& item : platform::base::Split(argument, ',')) {
    const size_t colon = item.find(':');
    if (!SameText(Trim(item.substr(0, colon)), op)) continue;
    int64_t code = fallback;
    if (colon != std::string::npos && !platform::base::TryStrToInt(Trim(item.substr(colon + 1)), code)) code = fallback;
    return static_cast<int>(code);
  }
  return std::nullopt;
}

}  // namespace platform::winenv
