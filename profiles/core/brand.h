// File: profiles/core/brand.h
// The product's brand texts, held once so that screens show the brand's words without holding
// them themselves. They take this library's values (brand Halvern) when the library is loaded
// and are emptied when it is unloaded. The copyright line and the web address are settings of
// the global settings file, section "Branding", keys "Copyright" and "WebAddress"; without
// them the neutral defaults below apply.
//
//   statusBar->SetText(profiles::BrandCopyright);
//
// Who may call it: the screens (read only); the library's load and unload code.
#pragma once

#include <string>
#include <string_view>

namespace profiles {

inline constexpr std::string_view kDefaultBrandCopyright = "Copyright (c) the makers of Corvane. All rights reserved.";
inline constexpr std::string_view kDefaultBrandWebAddress = "www.example.com";

extern std::string BrandName;
extern std::string BrandProductName;
extern std::string BrandWithArticle;
extern std::string BrandCopyright;
extern std::string BrandWebAddress;
extern std::string BrandName2;
extern std::string BrandTheName;
extern std::string BrandName3;
extern std::string BrandHelpCaption;
extern std::string BrandIconName;

// LoadBrandTexts: gives the ten texts this library's values; the copyright line and web
// address come from the settings file when it names them (a blank or missing value keeps the
// default). An empty settingsFile uses the host's global settings file when the host calls
// are bound, else only the defaults.
void LoadBrandTexts(std::string_view settingsFile = {});
// ClearBrandTexts: empties the ten texts (the library's unloading).
void ClearBrandTexts();

}  // namespace profiles
