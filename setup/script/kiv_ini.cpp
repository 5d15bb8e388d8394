// File: setup/script/kiv_ini.cpp
#include "setup/script/kiv_ini.h"

#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/win_error.h"
#include "setup/core/decimal.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/ui/simple_message.h"

namespace setup {

namespace {

constexpr size_t kReadLimit = 1000;
constexpr std::string_view kOpenMarker = "*kivini*";
constexpr std::string_view kCloseMarker = "*endkivini*";

// ValueFor: the value to write for the run's install type; false when its prefix names another.
bool ValueFor(std::string_view value, TInstallType install, std::string& out) {
  static constexpr struct {
    std::string_view prefix;
    TInstallType type;
  } kPrefixes[] = {{"UPDATE:", itUpdate}, {"UPGRADE:", itUpgrade}, {"NEW:", itNew}};
  for (const auto& p : kPrefixes) {
    if (value.starts_with(p.prefix)) {
      if (install != p.type) return false;
      out = std::string(value.substr(p.prefix.size()));
      return true;
    }
  }
  out = std::string(value);
  return true;
}

}  // namespace

std::string KivIniFileName(const RunPaths& paths) {
  if (!platform::base::Trim(paths.kivIniFile).empty()) return paths.kivIniFile;
  return paths.orlenne + "\\programs\\kiv.ini";
}

bool SetKivIni(std::string_view line, const KivIniRun& run) {
  if (run.options.noKivIni) return true;
  // The section and the key are the names the file holds: blanks around them do not count
  // (else the edit would add a second key that the first one hides).
  const size_t semi1 = line.find(';');
  const std::string section = semi1 == std::string_view::npos ? std::string() : platform::base::Trim(line.substr(0, semi1));
  if (section.empty()) {
    CheckOrFatal(false, "Error in SetKivIni(): 1: No semicolon in KivIni");
    return false;
  }
  const std::string_view rest = line.substr(semi1 + 1, kKivIniEditLimit);
  const size_t semi2 = rest.find(';');
  const std::string key = semi2 == std::string_view::npos ? std::string() : platform::base::Trim(rest.substr(0, semi2));
  if (key.empty()) {
    CheckOrFatal(false, "Error in SetKivIni(): 2: No semicolon in KivIni");
    return false;
  }
  const std::string_view value = rest.substr(semi2 + 1);

  platform::winenv::IniFile ini(KivIniFileName(run.paths));
  uint32_t err = 0;
  if (value == "*delete*") {
    err = ini.DeleteKey(section, key);
  } else {
    std::string written;
    if (!ValueFor(value, run.install, written)) return true;
    err = ini.WriteString(section, key, written);
  }
  if (err == 0) return true;
  WriteLog("Can't set kiv.ini: \"" + std::string(rest) + "\", GetLastError()=" + std::to_string(err));
  if (!run.outcome.kivIniWarned) {
    run.outcome.kivIniWarned = true;
    SMessage(run.windows.SimpleMessage(),
             "Internal error: Unable to modify the configuration file. Please contact technical support and report "
             "this error. Setup is able to continue.",
             smOkWarn);
  }
  CountError(run.outcome, "Can't set kiv.ini: \"" + std::string(rest) + "\": " + platform::winenv::Win32ErrorText(err));
  return false;
}

int ReadKivIniInt(const RunPaths& paths, std::string_view section, std::string_view key) {
  const platform::winenv::IniFile ini(KivIniFileName(paths));
  const std::string value = ini.ReadString(section, key, "").substr(0, kReadLimit);
  int out = 0;
  return TryDecimalInt(value, out) ? out : 0;
}

std::string ReadKivIniString(const RunPaths& paths, std::string_view section, std::string_view key,
                             std::string_view fallback) {
  const platform::winenv::IniFile ini(KivIniFileName(paths));
  const std::string value = platform::base::Trim(ini.ReadString(section, key, "").substr(0, kReadLimit));
  return value.empty() ? std::string(fallback) : value;
}

void ApplyKivIniSection(std::vector<std::string> script, const KivIniRun& run) {
  size_t i = 0;
  while (i < script.size()) {
    if (!platform::base::SameText(platform::base::Trim(script[i]), kOpenMarker)) {
      ++i;
      continue;
    }
    // A closing marker right after the opening one closes an empty section; otherwise the line
    // after the opening marker is always an edit and the section ends at its closing marker.
    ++i;
    if (i < script.size() && platform::base::SameText(platform::base::Trim(script[i]), kCloseMarker)) {
      WriteLog("Warning: Empty section in setup.lst: " + std::string(kOpenMarker));
      ++i;
      continue;
    }
    for (;;) {
      if (i >= script.size()) {
        CheckOrFatal(false, "Cannot find *endkivini* entry in setup.lst");
        return;
      }
      (void)SetKivIni(platform::base::Trim(script[i]), run);  // a failed edit is logged and counted
      if (IsTerminating()) return;
      ++i;
      if (i < script.size() && platform::base::SameText(platform::base::Trim(script[i]), kCloseMarker)) break;
    }
    ++i;
  }
}

}  // namespace setup
