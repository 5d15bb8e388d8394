// File: setup/decimal.cpp
#include "setup/decimal.h"

namespace setup {

bool TryDecimalInt(std::string_view text, int& out, bool leadingBlanks) {
  if (leadingBlanks) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace setup
