// File: platform/host/host_text.cpp
#include "platform/host/host_text.h"

#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"

namespace platform::host {

using platform::base::Trim;

// Inserts width minus length fill characters at the front, so "42" at width 5 with '0' gives
// "00042". A zero or negative width, or a value already that long, comes back unchanged.
std::string PadOnLeft(std::string_view value, int32_t width, char fill) {
  std::string s(value);
  if (width > 0 && s.size() < static_cast<size_t>(width)) s.insert(0, static_cast<size_t>(width) - s.size(), fill);
  return s;
}

std::string PadOnRight(std::string_view value, int32_t width) {
  std::string s(value);
  if (width > 0 && s.size() < static_cast<size_t>(width)) s.append(static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string QuotedLiteral(std::string_view value) { return platform::base::AnsiQuotedStr(value, '\''); }

std::string FixedField(const char* address, int32_t length) {
  // A zero or negative length gives an empty string, not blanks.
  if (length <= 0) return {};
  std::string s;
  if (address != nullptr) {
    // Copying stops after length bytes even without a zero byte, so the address need not be
    // terminated. For example, "AB" at length 5 gives "AB" plus three blanks.
    for (int32_t i = 0; i < length && address[i] != '\0'; ++i) s += address[i];
  }
  s.append(static_cast<size_t>(length) - s.size(), ' ');
  return s;
}

bool ParseAmount(std::string_view text, double& amount) {
  std::string digits;
  for (char c : text) {
    // Each "$", ",", "%" and blank is dropped wherever it stands, so "$1,234.50" parses as 1234.5.
    // What remains must be a number TryStrToFloat accepts.
    if (c == '$' || c == ',' || c == '%' || c == ' ') continue;
    digits += c;
  }
  // A text made only of those characters leaves nothing to parse and fails.
  if (digits.empty()) return false;
  return platform::base::TryStrToFloat(digits, amount);
}

std::optional<bool> ParseFlag(std::string_view text) {
  // The text is trimmed and lower-cased first, so " YES " is true. Any other text gives no value
  // rather than false.
  std::string t = platform::base::LowerCase(Trim(text));
  if (t == "1" || t == "-1" || t == "true" || t == "yes" || t == "y" || t == "on") return true;
  if (t == "0" || t == "false" || t == "no" || t == "n" || t == "off") return false;
  return std::nullopt;
}

std::string StoredDate(std::string_view shown) {
  std::string t = Trim(shown);
  platform::base::TDateTime date = 0;
  if (t.empty() || !platform::base::TryStrToDate(t, date)) return {};
  return platform::base::FormatDateTime("yyyymmdd", date);
}

std::string CompressedDate(std::string_view shown, int32_t width) {
  std::string stored = StoredDate(shown);
  if (stored.empty()) return {};
  if (width == 7) {
    // The century digit is 0 only when the year starts with "19", and 1 otherwise. The year's
    // first two digits are then dropped: "20261214" gives "1261214" and "19990101" gives
    // "0990101".
    int century = stored[0] == '1' && stored[1] == '9' ? 0 : 1;
    return std::to_string(century) + stored.substr(2);
  }
  return stored;
}


}  // namespace platform::host
