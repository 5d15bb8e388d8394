// Tests of the brand texts.
#include "profiles/core/brand.h"

#include <gtest/gtest.h>

#include "profiles/core/data_files.h"

#include "profiles/core/data_files_fixture.h"

namespace profiles {
namespace {

using testing::FakeHost;
using testing::DataTest;
using testing::HostTest;

TEST_F(HostTest, BrandTextsTakeTheLibrarysValuesAndTheirSettings) {
  // Loaded, the texts hold the Halvern values with the neutral copyright line and web
  // address; the settings file replaces those two; unloading empties all ten.
  LoadBrandTexts();
  EXPECT_EQ(BrandName, "Halvern");
  EXPECT_EQ(BrandProductName, "Corvane by Halvern");
  EXPECT_EQ(BrandWithArticle, "an Halvern");
  EXPECT_EQ(BrandTheName, "The Halvern");
  EXPECT_EQ(BrandHelpCaption, "Halvern Help");
  EXPECT_EQ(BrandIconName, "CorvaneIcon2016");
  EXPECT_EQ(BrandCopyright, kDefaultBrandCopyright);
  EXPECT_EQ(BrandWebAddress, kDefaultBrandWebAddress);

  machine_.WriteFile("C:\\Corvane\\global.ini",
                     "[Branding]\nCopyright = Copyright (c) 2026 Test Agency Software\nWebAddress = www.agency.test\n");
  FakeHost::globalIni = "C:\\Corvane\\global.ini";
  LoadBrandTexts();
  EXPECT_EQ(BrandCopyright, "Copyright (c) 2026 Test Agency Software");
  EXPECT_EQ(BrandWebAddress, "www.agency.test");

  ClearBrandTexts();
  for (const std::string* text : {&BrandName, &BrandProductName, &BrandWithArticle, &BrandCopyright,
                                  &BrandWebAddress, &BrandName2, &BrandTheName, &BrandName3, &BrandHelpCaption,
                                  &BrandIconName}) {
    EXPECT_EQ(*text, "");
  }
  LoadBrandTexts();
}

TEST_F(DataTest, CreatingTheDataModuleReadsTheBrandSettings) {
  // The first screen or export that acquires the data module gives the brand texts the
  // copyright line and web address of the global settings file.
  machine_.WriteFile("C:\\Corvane\\global.ini", "[Branding]\nWebAddress = www.agency.test\n");
  FakeHost::globalIni = "C:\\Corvane\\global.ini";
  ASSERT_TRUE(InitDataFiles(nullptr));
  EXPECT_EQ(BrandWebAddress, "www.agency.test");
  EXPECT_EQ(BrandCopyright, kDefaultBrandCopyright);
  FakeHost::globalIni.clear();
  LoadBrandTexts();
}

}  // namespace
}  // namespace profiles
