// File: platform/base/check_amount.cpp
#include "platform/base/check_amount.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::base {
namespace {

constexpr int kDigits = 15;  // significant digits a double holds exactly

// BelowThousand: 1 to 999 in words.
std::string BelowThousand(int n) {
  // Entry 0 is empty so that multiples of ten and hundreds add no ones word.
  static const char* const kOnes[] = {"",        "One",     "Two",       "Three",    "Four",
                                      "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                      "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                      "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
  static const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty",
                                      "Ninety"};
  std::string out;
  if (n >= 100) out = std::string(kOnes[n / 100]) + " Hundred";
  n %= 100;
  if (n == 0) return out;
  if (!out.empty()) out += ' ';
  if (n < 20) return out + kOnes[n];
  out += kTens[n / 10];
  // For example, 73 gives "Seventy" and then "-Three".
  if (n % 10 != 0) out += std::string("-") + kOnes[n % 10];
  return out;
}

}  // namespace

std::optional<int64_t> AmountInCents(double amount) {
  if (!std::isfinite(amount)) return std::nullopt;
  const double size = std::fabs(amount);
  if (size == 0) return 0;
  // The amount as written: 15 significant digits, d.dddddddddddddde±x.
  char text[40];
  // With precision 14, "%e" writes 15 significant digits, which rounds away binary error. For
  // example, 2.675 is written as "2.67500000000000e+00".
  std::snprintf(text, sizeof text, "%.*e", kDigits - 1, size);
  int64_t digits = 0;
  // All 15 digits are read as one integer, skipping the point. For example, 2.675 gives
  // 267500000000000.
  for (const char* p = text; *p != 'e'; ++p) {
    if (*p != '.') digits = digits * 10 + (*p - '0');
  }
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  // digits * 10^(exponent - 14) dollars = digits * 10^(exponent - 12) cents.
  const int shift = exponent - (kDigits - 3);
  if (shift > 0) return std::nullopt;  // 10^13 dollars or more
  int64_t cents = digits;
  if (shift < 0) {
    // digits is below 10^15, so any divisor of 10^16 or more leaves 0. Stopping here also keeps
    // the divisor from overflowing. At exactly 10^15, 0.005 still rounds up to 1.
    if (-shift > kDigits) return 0;  // far below half a cent
    int64_t divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    cents = digits / divisor + (digits % divisor * 2 >= divisor ? 1 : 0);
  }
  if (cents > kMaxCheckCents) return std::nullopt;
  // Rounding is done on the size and the sign is applied afterwards, so halves go away from zero:
  // -5.255 gives -526.
  return amount < 0 ? -cents : cents;
}

std::string AmountInWords(int64_t cents) {
  // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
  const uint64_t size = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  uint64_t whole = size / 100;
  static const char* const kScales[] = {"", " Thousand", " Million", " Billion", " Trillion", " Quadrillion",
                                        " Quintillion"};
  std::string words;
  // Groups of three digits are taken from the lowest up, and zero groups are skipped. For example,
  // 100000100 cents is 1000001 dollars, which gives "One Million One".
  for (int scale = 0; whole > 0; ++scale, whole /= 1000) {
    const int part = static_cast<int>(whole % 1000);
    if (part != 0) words = BelowThousand(part) + kScales[scale] + (words.empty() ? "" : " " + words);
  }
  if (words.empty()) words = "Zero";
  const unsigned rest = static_cast<unsigned>(size % 100);
  // Cents below 10 get a leading zero, so 7 is written "07/100".
  return words + " and " + (rest < 10 ? "0" : "") + std::to_string(rest) + "/100";
}

}  // namespace platform::base
