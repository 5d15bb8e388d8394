// File: platform/base/regional.h
// RegionalSettings: the user's regional settings that number and date text follow.
// One process-wide object with US defaults; tests replace it with ScopedRegionalSettings.
// Never the C++ global locale.
#pragma once

#include <string>

namespace platform::base {

struct RegionalSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM dd, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  int TwoDigitYearCenturyWindow = 50;  // two-digit years within this many years of now
};

// Regional: the settings in force.
const RegionalSettings& Regional();

// SetRegional: puts a copy of settings in force; nullptr puts the US defaults back (tests that
// reach a loaded library's own copy through it).
void SetRegional(RegionalSettings* settings);

// ScopedRegionalSettings: puts other settings in force for its lifetime (tests).
class ScopedRegionalSettings {
public:
  explicit ScopedRegionalSettings(const RegionalSettings& settings);
  ~ScopedRegionalSettings();
  ScopedRegionalSettings(const ScopedRegionalSettings&) = delete;
  ScopedRegionalSettings& operator=(const ScopedRegionalSettings&) = delete;

private:
  RegionalSettings saved_;
};

}  // namespace platform::base
