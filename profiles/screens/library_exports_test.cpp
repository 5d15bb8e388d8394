// The library's version export, called through dlopen as the main program calls it: never a
// byte past the size it is given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

}  // namespace
}  // namespace profiles
