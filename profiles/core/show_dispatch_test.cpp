// Tests of the dispatch table of the library's own Show* exports.
#include "profiles/core/show_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

using testing::FakeHost;
using testing::HostTest;

struct Export {
  static inline std::string given;
  static inline const char* answer = nullptr;
  static int32_t Number(char* number) {
    given = number;
    if (answer) std::strcpy(number, answer);
    return 7;
  }
  static int32_t Item(const char* parent, char* number) {
    given = std::string(parent) + "|" + number;
    if (answer) std::strcpy(number, answer);
    return 8;
  }
};

class ShowDispatchTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    ClearShowExports();
    Export::given.clear();
    Export::answer = nullptr;
  }
  void TearDown() override {
    ClearShowExports();
    HostTest::TearDown();
  }
};

TEST_F(ShowDispatchTest, MissingScreenAnswersNoScreenAndLogsIt) {
  // Until a screen registers its export the call answers kShowNoScreen, writes "No screen
  // for <export>" to the debug log and leaves the number (cut to six characters).
  std::string number = "1234567";
  EXPECT_EQ(CallShowExport(TShowExport::ShowGLProfile, number), kShowNoScreen);
  EXPECT_EQ(number, "123456");
  EXPECT_EQ(FakeHost::debugLog, std::vector<std::string>{"No screen for ShowGLProfile"});
  EXPECT_EQ(CallShowExport(TShowExport::ShowNISearch, "    17", number), kShowNoScreen);
  EXPECT_EQ(FakeHost::debugLog.back(), "No screen for ShowNISearch");
}

TEST_F(ShowDispatchTest, RegisteredExportsGetTheBufferAndGiveBackSixCharacters) {
  // A registered export gets the number in the exchange buffer and its result is answered;
  // whatever it writes comes back cut to six characters; an export of the wrong shape is
  // refused; removing one brings "no screen" back.
  EXPECT_FALSE(RegisterShowExport(TShowExport::ShowBankProfile, &Export::Item));
  EXPECT_FALSE(RegisterShowExport(TShowExport::ShowSubClassProfile, &Export::Number));
  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowBankProfile, &Export::Number));
  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowSubClassProfile, &Export::Item));
  EXPECT_TRUE(IsShowExportRegistered(TShowExport::ShowBankProfile));

  std::string number = "7";
  Export::answer = "a number far longer than six characters";
  EXPECT_EQ(CallShowExport(TShowExport::ShowBankProfile, number), 7);
  EXPECT_EQ(Export::given, "7");
  EXPECT_EQ(number, "a numb");

  number = "first";
  Export::answer = "";
  EXPECT_EQ(CallShowExport(TShowExport::ShowSubClassProfile, "  3", number), 8);
  EXPECT_EQ(Export::given, "  3|first");
  EXPECT_EQ(number, "");

  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowBankProfile, static_cast<TShowNumberExport>(nullptr)));
  EXPECT_FALSE(IsShowExportRegistered(TShowExport::ShowBankProfile));
  EXPECT_EQ(CallShowExport(TShowExport::ShowBankProfile, number), kShowNoScreen);
  EXPECT_STREQ(ShowExportName(TShowExport::ShowVendorProfile), "ShowVendorProfile");
}

}  // namespace
}  // namespace profiles
