// Tests of the help and map routines.
#include "profiles/core/help_map.h"

#include <gtest/gtest.h>

#include "platform/winenv/shell_open.h"
#include "profiles/core/data_files_fixture.h"

namespace profiles {
namespace {

using testing::FakeHost;
using testing::HostTest;

class HelpMapTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    machine_.SetSetting("Shell", "Opener", "none");  // record what the shell is asked to open
  }
  void UseSettings(const std::string& text) {
    machine_.WriteFile("C:\\Corvane\\global.ini", text);
    FakeHost::globalIni = "C:\\Corvane\\global.ini";
  }
};

TEST_F(HelpMapTest, HelpArticlesByTopicAndTheHomePageOutsideTheTable) {
  // A topic of 0 to 43 gives its article on the help host; any other topic the site's home page.
  UseSettings("[Settings]\nHelpHost = help.agency.test\n");
  struct Case {
    int topic;
    const char* url;
  } cases[] = {
      {0, "http://help.agency.test/wiki/KB24276361"},   {kHelpTopicBank, "http://help.agency.test/wiki/KB91545223"},
      {16, "http://help.agency.test/wiki/KB03881762"},  {kHelpTopicVendor, "http://help.agency.test/wiki/KB39462910"},
      {43, "http://help.agency.test/wiki/KB84151781"},  {44, "http://help.agency.test"},
      {-1, "http://help.agency.test"},
  };
  for (const Case& c : cases) {
    std::string url;
    GetWikiHelpURL(c.topic, url);
    EXPECT_EQ(url, c.url) << c.topic;
  }
}

TEST_F(HelpMapTest, HostsFallBackToTheirDefaults) {
  // Without the settings (or with blank ones) the default hosts apply.
  UseSettings("[Settings]\nMapHost =   \n");
  EXPECT_EQ(HelpHost(), kDefaultHelpHost);
  EXPECT_EQ(MapHost(), kDefaultMapHost);
  FakeHost::globalIni.clear();
  EXPECT_EQ(HelpHost(), kDefaultHelpHost);
}

TEST_F(HelpMapTest, HelpAndMapPagesOpenThroughTheShell) {
  // ShowWikiHelp, ShowWikiArticle and ShowMapPlace hand their address to the shell's open, nothing else.
  UseSettings("[Settings]\nHelpHost = help.agency.test\nMapHost = maps.agency.test\n");
  ShowWikiHelp(kHelpTopicClass);
  ShowMapPlace("1 Main St", "", "Springfield", "IL", "62701");
  ShowWikiArticle("/wiki/KB53059779");
  const auto requests = platform::winenv::RecordedShellRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "http://help.agency.test/wiki/KB68020994");
  EXPECT_EQ(requests[1].target, "https://maps.agency.test/maps/place/1+Main+St+Springfield+IL+62701");
  EXPECT_EQ(requests[1].parameters, "");
  EXPECT_EQ(requests[2].target, "http://help.agency.test/wiki/KB53059779");
}

TEST_F(HelpMapTest, InternalWikiPagesByTitle) {
  // The base address is a setting (a missing "/" is added); the title is one encoded path part,
  // so nothing typed can reach another page or add a query.
  UseSettings("[Settings]\nInternalWikiBase = https://desk.agency.test/wiki\n");
  std::string url;
  BuildInternalWikiURL("index.php/Client:_", "17", url);
  EXPECT_EQ(url, "https://desk.agency.test/wiki/index.php/Client:_17");
  BuildInternalWikiURL("index.php/Client:_", "A B/../?x=1", url);
  EXPECT_EQ(url, "https://desk.agency.test/wiki/index.php/Client:_A%20B%2F..%2F%3Fx%3D1");
  ShowInternalWikiPage("index.php/Client:_", "18");
  const auto requests = platform::winenv::RecordedShellRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "https://desk.agency.test/wiki/index.php/Client:_18");
  FakeHost::globalIni.clear();
  EXPECT_EQ(InternalWikiBase(), kDefaultInternalWikiBase);
}

TEST_F(HelpMapTest, MapAddressesJoinEncodedPartsWithPlus) {
  // Blanks become "+", the parts are joined by "+", an empty second line is left out, a
  // nine-digit ZIP is written ZIP+4 (a "0000" extension dropped), a Canadian or UK postal code
  // is kept as typed, and characters such as '#', '&', '/' and '+' are percent-encoded so that
  // they stay part of the address.
  UseSettings("[Settings]\nMapHost = maps.agency.test\n");
  const std::string base = "https://maps.agency.test/maps/place/";
  struct Case {
    const char* a1;
    const char* a2;
    const char* city;
    const char* state;
    const char* zip;
    const char* tail;
  } cases[] = {
      {"12 Main St", "", "Springfield", "IL", "62701-1234", "12+Main+St+Springfield+IL+62701-1234"},
      {"12 Main St", "  ", "Springfield", "IL", "627010000", "12+Main+St+Springfield+IL+62701"},
      {"12 Main St", "Suite #4", "New Orleans", "LA", " 70112 ", "12+Main+St+Suite+%234+New+Orleans+LA+70112"},
      {"A & B Ltd/Unit 2", "", "Toronto", "ON", "M5V 2T6", "A+%26+B+Ltd%2FUnit+2+Toronto+ON+M5V+2T6"},
      {"1+2 High St", "", "Leeds", "UK", "LS1 4AP", "1%2B2+High+St+Leeds+UK+LS1+4AP"},
      {"Caf\xE9 Row", "", "Qu\xE9" "bec", "qc", "G1R 4P5", "Caf%C3%A9+Row+Qu%C3%A9bec+qc+G1R+4P5"},
      {"5 Elm", "", "Austin", "TX", "", "5+Elm+Austin+TX+"},
  };
  for (const Case& c : cases) {
    std::string url;
    BuildMapURL(c.a1, c.a2, c.city, c.state, c.zip, url);
    EXPECT_EQ(url, base + c.tail) << c.a1;
  }
}

TEST(FillTemplate, FillsThePlacesFromTheLeft) {
  // Value characters fill the '_' places; the result ends after the last one placed, or at
  // the template's end; a blank value gives "".
  struct Case {
    const char* templ;
    const char* value;
    const char* result;
  } cases[] = {
      {"_____-____", "123456789", "12345-6789"}, {"_____-____", "123456", "12345-6"},
      {"_____-____", "12345", "12345"},          {"_____-____", "1234567890123", "12345-6789"},
      {"(___) ___", "12", "(12"},                {"_____-____", "   ", ""},
  };
  for (const Case& c : cases) {
    std::string result = "sentinel";
    FillTemplate(c.templ, c.value, result);
    EXPECT_EQ(result, c.result) << c.value;
  }
}

TEST(FormatZipPlus4, WritesZipPlusFour) {
  // Nine digits give ZIP-+4, "0000" as +4 is dropped, five digits stay, blank gives "".
  struct Case {
    const char* zip;
    const char* result;
  } cases[] = {{"123456789", "12345-6789"}, {"123450000", "12345"}, {"12345", "12345"}, {"  ", ""}};
  for (const Case& c : cases) {
    std::string result;
    FormatZipPlus4(c.zip, result);
    EXPECT_EQ(result, c.result) << c.zip;
  }
}

TEST(IsCanadianProvince, KnowsTheTwelveCodesInAnyCase) {
  // The twelve codes, in any case; anything else is not a province.
  for (const char* code : {"AB", "BC", "MB", "NB", "NF", "NS", "NT", "ON", "PE", "QC", "SK", "yt"}) {
    EXPECT_TRUE(IsCanadianProvince(code)) << code;
  }
  for (const char* code : {"NL", "NU", "UK", "IL", "", "ONT"}) EXPECT_FALSE(IsCanadianProvince(code)) << code;
}

TEST(BlanksToPlus, TurnsEveryBlankIntoPlus) {
  // Every blank becomes "+", nothing else changes.
  std::string result;
  BlanksToPlus(" a  b&c ", result);
  EXPECT_EQ(result, "+a++b&c+");
}

}  // namespace
}  // namespace profiles
