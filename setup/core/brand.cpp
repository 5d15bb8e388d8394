// File: setup/core/brand.cpp
#include "setup/core/brand.h"

namespace setup {

// The start values equal what SetBrand(false) writes, so SetBrand(false) puts every text back as
// it was at start.
std::string BrandName = "Halvern";
std::string BrandProductName = "Corvane by Halvern";
std::string BrandWithArticle = "an Halvern";
std::string BrandNotice = kBrandNotice;
std::string BrandWebAddress = kFirstBrandWebAddress;
std::string BrandName2 = "Halvern";
std::string BrandTheName = "The Halvern";
std::string BrandName3 = "Halvern";
std::string BrandHelpCaption = "Halvern Help";
std::string BrandIconName = "CorvaneIcon2016";

// Every switched text is built from one name: true gives "Corvane by Quillet", "The Quillet" and
// "Quillet Help", and false the same with Halvern.
void SetBrand(bool secondBrand) {
  const std::string name = secondBrand ? "Quillet" : "Halvern";
  BrandName = name;
  BrandProductName = "Corvane by " + name;
  BrandWithArticle = "an " + name;  // the article is the first brand's, kept for both
  BrandWebAddress = secondBrand ? kSecondBrandWebAddress : kFirstBrandWebAddress;
  BrandName2 = name;
  BrandTheName = "The " + name;
  BrandName3 = name;
  BrandHelpCaption = name + " Help";
}

}  // namespace setup
