// File: setup/decimal.cpp
#include "setup/decimal.h"

#include <cstdint>
#include <limits>

namespace setup {

bool TryDecimalInt(std::string_view text, int& out, bool leadingBlanks) {
  if (leadingBlanks) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // An empty text, a lone "-" or only blanks answers false; out is written only on success.
  if (text.empty()) return false;
  // The magnitude may reach 2,147,483,648 for a negative number only.
  const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long digit run stops before the 64-bit value can overflow:
    // "2147483648" fails, "-2147483648" passes.
    if (value > limit) return false;
  }
  out = static_cast<int>(negative ? -value : value);
  return true;
}

}  // namespace setup
