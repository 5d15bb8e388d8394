// File: setup/core/format_text_test.cpp
#include "setup/core/format_text.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace setup {
namespace {

// The conversions the installer's texts use; outside text is only ever an argument.
TEST(FormatTextTest, Conversions) {
  EXPECT_EQ(FormatText("Setup running on computer %s, user %s.", {"PC07", "admin"}),
            "Setup running on computer PC07, user admin.");
  EXPECT_EQ(FormatText("%d days %.2d:%.2d:%.2d", {3, 4, 5, 6}), "3 days 04:05:06");
  EXPECT_EQ(FormatText("%8.8d", {1234}), "00001234");
  EXPECT_EQ(FormatText("Agency: %s Score: %g", {"AB", 0.75}), "Agency: AB Score: 0.75");
  EXPECT_EQ(FormatText("100%% of %s", {"%d %s"}), "100% of %d %s");
  EXPECT_EQ(FormatText("no arguments", {}), "no arguments");
}

// A conversion that does not fit its argument, or has none, is refused.
TEST(FormatTextTest, IncompatibleArguments) {
  EXPECT_THROW(FormatText("%d", {"text"}), platform::base::EConvertError);
  EXPECT_THROW(FormatText("%s", {12}), platform::base::EConvertError);
  EXPECT_THROW(FormatText("%s %s", {"one"}), platform::base::EConvertError);
  EXPECT_THROW(FormatText("%q", {"one"}), platform::base::EConvertError);
  EXPECT_THROW(FormatText("%", {"one"}), platform::base::EConvertError);
}

}  // namespace
}  // namespace setup
