// File: profiles/core/brand.cpp
#include "profiles/core/brand.h"

#include "platform/base/text.h"
#include "platform/winenv/ini_file.h"
#include "profiles/core/host_calls.h"

namespace profiles {

// Each of the ten texts is set by SetBrandDefaults at load and on every LoadBrandTexts call, and
// emptied by ClearBrandTexts; only BrandCopyright and BrandWebAddress can also come from the
// settings file.
std::string BrandName;
std::string BrandProductName;
std::string BrandWithArticle;
std::string BrandCopyright;
std::string BrandWebAddress;
std::string BrandName2;
std::string BrandTheName;
std::string BrandName3;
std::string BrandHelpCaption;
std::string BrandIconName;

namespace {

// SetBrandDefaults: this library's values (brand Halvern) and the neutral defaults.
void SetBrandDefaults() {
  BrandName = "Halvern";
  BrandProductName = "Corvane by Halvern";
  BrandWithArticle = "an Halvern";
  BrandCopyright = kDefaultBrandCopyright;
  BrandWebAddress = kDefaultBrandWebAddress;
  BrandName2 = "Halvern";
  BrandTheName = "The Halvern";
  BrandName3 = "Halvern";
  BrandHelpCaption = "Halvern Help";
  BrandIconName = "CorvaneIcon2016";
}

// The texts take their values when the library is loaded.
[[maybe_unused]] const bool brandTextsLoaded = (SetBrandDefaults(), true);

}  // namespace

void LoadBrandTexts(std::string_view settingsFile) {
  // Resetting first means that a key a later file lacks or leaves blank falls back to the neutral
  // default, instead of keeping a value from an earlier load.
  SetBrandDefaults();

  std::string file(settingsFile);
  // An empty argument uses the host's global settings file only when the host calls are bound;
  // otherwise the name stays empty and the next check returns with the defaults.
  if (file.empty() && host_calls::IsBound()) file = host_calls::GetGlobalININame();
  if (platform::base::Trim(file).empty()) return;
  const platform::winenv::IniFile ini(file);
  // Values are trimmed, so a key set only to blanks counts as missing and keeps its default.
  const std::string copyright = platform::base::Trim(ini.ReadString("Branding", "Copyright", ""));
  const std::string web = platform::base::Trim(ini.ReadString("Branding", "WebAddress", ""));
  if (!copyright.empty()) BrandCopyright = copyright;
  if (!web.empty()) BrandWebAddress = web;
}

void ClearBrandTexts() {
  for (std::string* text : {&BrandName, &BrandProductName, &BrandWithArticle, &BrandCopyright, &BrandWebAddress,
                            &BrandName2, &BrandTheName, &BrandName3, &BrandHelpCaption, &BrandIconName}) {
    text->clear();
  }
}

}  // namespace profiles
