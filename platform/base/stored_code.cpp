// File: platform/base/stored_code.cpp
#include "platform/base/stored_code.h"

#include "platform/base/text.h"

namespace platform::base {

// The code is trimmed before the digit test, so " 007 " counts as digits; a code that is empty
// after trimming does not.
bool IsDigitCode(std::string_view code) {
  const std::string t = Trim(code);
  if (t.empty()) return false;
  for (char c : t) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

// Only all-digit codes lose their leading zeros: "0002" becomes "2", padded to "  2" at width 3.
// "000" becomes "0", while "0A" keeps its zero.
std::string StoredCode(std::string_view code, size_t width) {
  std::string t = Trim(code);
  if (t.empty()) return t;
  if (IsDigitCode(t)) {
    const size_t first = t.find_first_not_of('0');
    t = first == std::string::npos ? std::string("0") : t.substr(first);
  }
  if (t.size() >= width) return t;
  return std::string(width - t.size(), ' ') + t;
}

std::string StoredAgencyCode(std::string_view code) {
  const std::string t = Trim(code);
  // Digit codes are zero-padded, not stripped: "1" is "01", and "001" is already longer than 2 and
  // stays whole.
  if (IsDigitCode(t) && t.size() < kAgencyCodeWidth) return std::string(kAgencyCodeWidth - t.size(), '0') + t;
  if (t.size() >= kAgencyCodeWidth) return t;
  return std::string(kAgencyCodeWidth - t.size(), ' ') + t;
}

}  // namespace platform::base
