// File: setup/core/brand.h
// The installer's brand texts: ten texts that the pages, dialogs and messages use for the
// product's brand. They hold the first brand's words at start; SetBrand switches them.
//
//   SetBrand(run.kit.systemType == kSystemQuillet);
//   SMessage("... cannot find " + BrandWithArticle + " installation ...", smOkError);
//
// Who may call it: anything of the installer reads them; only the start-up (the brand
// decision) calls SetBrand. Tests that switch the brand switch it back with SetBrand(false).
#pragma once

#include <string>

namespace setup {

extern std::string BrandName;         // "Halvern"
extern std::string BrandProductName;  // "Corvane by Halvern"
extern std::string BrandWithArticle;  // "an Halvern"
extern std::string BrandNotice;       // the maker's notice line (never switched)
extern std::string BrandWebAddress;   // the brand's web address
extern std::string BrandName2;        // "Halvern" (second copy)
extern std::string BrandTheName;      // "The Halvern" (the program-menu folder's name)
extern std::string BrandName3;        // "Halvern" (third copy)
extern std::string BrandHelpCaption;  // "Halvern Help"
extern std::string BrandIconName;     // "CorvaneIcon2016" (never switched)

inline constexpr const char* kBrandNotice = "Copyright (c) the makers of Corvane. All rights reserved.";
inline constexpr const char* kFirstBrandWebAddress = "www.halvern.example";
inline constexpr const char* kSecondBrandWebAddress = "www.quillet.example";

// SetBrand: the texts of the second brand (Quillet) when secondBrand is true, else of the
// first (Halvern); the notice line and the icon name stay as they are.
void SetBrand(bool secondBrand);

}  // namespace setup
