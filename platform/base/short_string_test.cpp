#include "platform/base/short_string.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace platform::base {
namespace {

TEST(ShortString, RoundTripUpTo255AndRefusesLonger) {
  // Texts of 0..255 bytes (any byte values) round-trip; a longer text is refused, never cut.
  for (size_t n : {0u, 1u, 254u, 255u}) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i);
    const ShortString ss = ToShortString(s);
    EXPECT_EQ(ss[0], n);
    EXPECT_EQ(FromShortString(ss.data()), s);
  }
  const std::string tooLong(256, 'x');
  EXPECT_THROW(ToShortString(tooLong), EConvertError);
  unsigned char buffer[256] = {7, 'a'};
  EXPECT_FALSE(TryToShortString(tooLong, buffer));
  EXPECT_EQ(buffer[0], 7);  // untouched
  EXPECT_EQ(FromShortString(nullptr), "");
}

}  // namespace
}  // namespace platform::base
