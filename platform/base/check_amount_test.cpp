// The amount of a check: rounded to cents once, as written; its figures and its words.
#include "platform/base/check_amount.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform::base {
namespace {

TEST(CheckAmount, RoundedToCentsAsWritten) {
  // Half a cent goes up (away from zero) on the amount as written, not on its binary value.
  const struct {
    double amount;
    int64_t cents;
  } cases[] = {
      {2.675, 268},       {0.995, 100},           {1.005, 101},      {125.5, 12550},         {-5.255, -526},
      {0.004, 0},         {0.005, 1},             {373373.73, 37337373}, {9999999.99, 999999999},
      {9999999999999.99, kMaxCheckCents},          {1e-300, 0},       {0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(AmountInCents(c.amount).has_value()) << c.amount;
    EXPECT_EQ(*AmountInCents(c.amount), c.cents) << c.amount;
  }
  // No number, or more than a check states: no amount.
  for (double amount : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e13, 9999999999999.999, -2e15, 1e300}) {
    EXPECT_FALSE(AmountInCents(amount).has_value()) << amount;
  }
}

TEST(CheckAmount, Words) {
  const struct {
    int64_t cents;
    const char* words;
  } cases[] = {
      {0, "Zero and 00/100"},
      {7, "Zero and 07/100"},
      {45, "Zero and 45/100"},
      {1500, "Fifteen and 00/100"},
      {100, "One and 00/100"},
      {268, "Two and 68/100"},
      {-525, "Five and 25/100"},
      {120550, "One Thousand Two Hundred Five and 50/100"},
      {37337373, "Three Hundred Seventy-Three Thousand Three Hundred Seventy-Three and 73/100"},
      {999999999,
       "Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99/100"},
      {100000100, "One Million One and 00/100"},
      {201401731, "Two Million Fourteen Thousand Seventeen and 31/100"},
      {100000000000, "One Billion and 00/100"},
      {kMaxCheckCents,
       "Nine Trillion Nine Hundred Ninety-Nine Billion Nine Hundred Ninety-Nine Million Nine Hundred Ninety-Nine "
       "Thousand Nine Hundred Ninety-Nine and 99/100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountInWords(c.cents), c.words) << c.cents;
  }
}

}  // namespace
}  // namespace platform::base
