// The library's version export, called through dlopen as the main program calls it: never a
// byte past the size it is given; and the screens' exports when the agency database cannot be
// found.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/host/host.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "profiles/screens/frame/tellary_test_library.h"

namespace profiles {
namespace {

TEST(GetWPToolsVersion, CutToTheBufferWithGuardBytes) {
  auto fn = testing::TellaryEntry<void (*)(char*, int32_t)>("GetWPToolsVersion");
  ASSERT_NE(fn, nullptr) << testing::Tellary().error;
  struct Case {
    int32_t size;
    const char* text;  // nullptr: nothing written
  } cases[] = {{0, nullptr}, {-1, nullptr}, {1, ""}, {4, "8.1"}, {7, "8.10.1"}, {100, "8.10.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string buffer(120, '#');
    fn(buffer.data() + 8, c.size);
    EXPECT_EQ(buffer.substr(0, 8), std::string(8, '#'));
    if (c.text == nullptr) {
      EXPECT_EQ(buffer, std::string(120, '#'));
      continue;
    }
    const size_t n = std::string(c.text).size();
    EXPECT_EQ(buffer.substr(8, n), c.text);
    EXPECT_EQ(buffer[8 + n], '\0');
    EXPECT_EQ(buffer.substr(9 + n), std::string(120 - 9 - n, '#'));
  }
  fn(nullptr, 10);  // no buffer: nothing happens
}

// The agency database cannot be found: no data module is made, so the export tells the person
// "Unable to create data module", logs the cause with 76 and answers 2 without showing its
// screen or writing anything (the client screen once went on to use the missing module).
class ExportWithoutDatabase : public testing::ScreenTest {};

TEST_F(ExportWithoutDatabase, TellsTheFailureAndShowsNoScreen) {
  namespace host = platform::host;
  ASSERT_EQ(host::SetIndexEntry("riskdb", "NOWHERE"), 0);
  const std::string apBefore = ApRecord(host::ApKey("003", "01", "1"));
  const char* exports[] = {"ShowBankProfile", "ShowAgentProfile"};
  for (const char* name : exports) {
    SCOPED_TRACE(name);
    script_.ExpectBox("Unable to create data module", platform::ui::mrOk);
    EXPECT_EQ(Show(name, "1"), platform::ui::mrCancel);
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ApRecord(host::ApKey("003", "01", "1")), apBefore);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), std::size(exports));
  for (const auto& line : errors) {
    EXPECT_EQ(line.rfind("76: Unable to create data module: ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace profiles
