// File: utilities/reassign/reassign_options.cpp
#include "utilities/reassign/reassign_options.h"

#include "platform/base/text.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/registry.h"

namespace reassign {

using platform::base::LowerCase;

// Builds start options from the program path and arguments. The registry agency for the program is
// the default, /c and /a override the index file and agency, and other arguments are collected as
// unknown. IndexFilePath resolves the index name against the current folder, and DiaryDate derives
// a date from today.
std::string ProgramPathKey(std::string_view programPath) {
  // Cuts the last 11 characters and turns backslashes into underscores so the result can serve as
  // a subkey name; a path shorter than 11 characters gives an empty key.
  if (programPath.size() < 11) return "";
  std::string key(programPath.substr(0, programPath.size() - 11));
  for (char& c : key) {
    if (c == '\\') c = '_';
  }
  return key;
}

std::string RegistryAgency(std::string_view programPath) {
  platform::winenv::RegKey key;
  std::string subKey = std::string(kLoginKey) + ProgramPathKey(programPath);
  if (key.Open(platform::winenv::RegRoot::kCurrentUser, subKey) != 0) return std::string(kDefaultAgency);
  platform::winenv::RegValue value;
  if (key.QueryValue(kAgencyValue, value) != 0 || value.text.empty()) return std::string(kDefaultAgency);
  return value.text;
}

StartOptions ReadStartOptions(const std::vector<std::string>& arguments, std::string_view programPath) {
  StartOptions options;
  options.programPath = programPath;
  options.startAgency = RegistryAgency(programPath);
  for (const std::string& argument : arguments) {
    std::string lower = LowerCase(argument);
    if (lower.rfind("/c", 0) == 0) {
      // The /c value is lowercased while /a keeps its case; a later switch of either kind
      // overrides an earlier one.
      options.indexFile = lower.substr(2);
    } else if (lower.rfind("/a", 0) == 0) {
      options.startAgency = argument.substr(2);
    }
  }
  return options;
}

std::vector<std::string> UnknownSwitches(const std::vector<std::string>& arguments) {
  std::vector<std::string> unknown;
  for (const std::string& argument : arguments) {
    const std::string lower = LowerCase(argument);
    if (lower.rfind("/c", 0) != 0 && lower.rfind("/a", 0) != 0) unknown.push_back(argument);
  }
  return unknown;
}

std::string IndexFilePath(const StartOptions& options) {
  const std::string& name = options.indexFile;
  // A name with a colon or a leading backslash is taken as given; any other name, even an empty
  // one, is joined to the current folder.
  if (name.find(':') != std::string::npos || (!name.empty() && name[0] == '\\')) return name;
  std::string folder = platform::winenv::CurrentFolder();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder + name;
}

platform::base::TDateTime DiaryDate(platform::base::TDateTime today) {
  platform::base::DateParts parts = platform::base::DecodeDateTime(today);
  int year = parts.year;
  // Two months back: 15 Jan 2026 gives month -1, which wraps to November 2025, and the result is
  // that month's last day, 30 Nov 2025.
  int month = parts.month - 2;
  if (month < 1) {
    month += 12;
    --year;
  }
  return platform::base::EncodeDate(year, month, platform::base::DaysInMonth(year, month));
}

}  // namespace reassign
