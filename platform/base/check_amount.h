// File: platform/base/check_amount.h
// The amount of a check, rounded to cents once, and its words. A check states an amount of at
// most 15 significant digits (up to 9,999,999,999,999.99): the figures a double holds
// exactly, and so the most a stored amount can be read back as. Rounding takes the amount as
// written (its 15 significant digits), half a cent up: 2.675 is 2.68 and 0.995 is 1.00.
//
//   std::optional<int64_t> cents = AmountInCents(1205.5);   // 120550
//   AmountInWords(*cents);                                   // "One Thousand Two Hundred Five and 50/100"
//
// Who may call it: the check-printing library (the amount a row stores) and the main
// program's stand-in (the check register, the printed check).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::base {

// kMaxCheckCents: the largest amount a check states, in cents.
inline constexpr int64_t kMaxCheckCents = 999'999'999'999'999;

// AmountInCents: the amount rounded to cents (half a cent away from zero), signed; nullopt
// when it is not a number, infinite, or larger than kMaxCheckCents in size.
std::optional<int64_t> AmountInCents(double amount);

// AmountInWords: "Three Hundred Seventy-Three Thousand Three Hundred Seventy-Three and 73/100";
// "Zero and 45/100" below a dollar; a negative amount as its size.
std::string AmountInWords(int64_t cents);

}  // namespace platform::base
