// File: utilities/reassign/reassign_options.h
// The program-wide values of the reassignment program read at start-up: the index file and
// the start agency from the command line and the registry, and the diary date the form
// proposes.
//
//   StartOptions options = ReadStartOptions({"/cFILES.NDX", "/a02"}, "C:\\ORLENNE\\programs\\reassign.exe");
//   options.indexFile == "files.ndx"; options.startAgency == "02";
//
// Callers: the program's start-up and its main form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace reassign {

inline constexpr std::string_view kDefaultIndexFile = "orlfiles.ndx";
inline constexpr std::string_view kDefaultAgency = "01";
inline constexpr std::string_view kLoginKey = "Software\\Halvern\\Login\\";
inline constexpr std::string_view kAgencyValue = "AgencyCode";

struct StartOptions {
  std::string indexFile{kDefaultIndexFile};
  std::string startAgency{kDefaultAgency};
  std::string programPath;  // the running program's Windows path
};

// ProgramPathKey: the program path without its last 11 characters, every "\" made "_"
// ("D:\apps\reassign.exe" gives "D:_apps_r"); empty for a path shorter than 11 characters.
std::string ProgramPathKey(std::string_view programPath);

// RegistryAgency: the current user's "AgencyCode" under the login key of the program path;
// "01" when the key or the value is missing or empty.
std::string RegistryAgency(std::string_view programPath);

// ReadStartOptions: the registry's agency, then the arguments, each examined in lower case:
// "/c..." names the index file (the rest in lower case), "/a..." the start agency (the rest
// as typed); others are ignored.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments, std::string_view programPath);

// UnknownSwitches: the arguments that are neither "/c..." nor "/a..." (any case), as given.
std::vector<std::string> UnknownSwitches(const std::vector<std::string>& arguments);

// IndexFilePath: the Windows path the index file of the options names (a name without a
// drive or folder lies in the current folder).
std::string IndexFilePath(const StartOptions& options);

// DiaryDate: the last day of the month two months before the month of today (January gives
// November 30 of the year before; April gives February's real last day).
platform::base::TDateTime DiaryDate(platform::base::TDateTime today);

}  // namespace reassign
