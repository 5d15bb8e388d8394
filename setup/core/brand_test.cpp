// File: setup/core/brand_test.cpp
#include "setup/core/brand.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

// The ten brand texts at start and after SetBrand with either brand.
TEST(SetupBrandTest, SetBrandSwitchesTheTexts) {
  for (bool second : {true, false}) {
    SetBrand(second);
    const std::string name = second ? "Quillet" : "Halvern";
    EXPECT_EQ(BrandName, name);
    EXPECT_EQ(BrandProductName, "Corvane by " + name);
    EXPECT_EQ(BrandWithArticle, "an " + name);
    EXPECT_EQ(BrandNotice, kBrandNotice);
    EXPECT_EQ(BrandWebAddress, second ? kSecondBrandWebAddress : kFirstBrandWebAddress);
    EXPECT_EQ(BrandName2, name);
    EXPECT_EQ(BrandTheName, "The " + name);
    EXPECT_EQ(BrandName3, name);
    EXPECT_EQ(BrandHelpCaption, name + " Help");
    EXPECT_EQ(BrandIconName, "CorvaneIcon2016");
  }
}

}  // namespace
}  // namespace setup
