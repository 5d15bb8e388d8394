// File: profiles/screens/frame/screen_text.cpp
#include "profiles/screens/frame/screen_text.h"

#include <array>
#include <charconv>

#include "platform/ui/dialogs.h"

namespace profiles {

namespace {

// DeleteAt: deletes the character at a 1-based position when the text has one there.
void DeleteAt(std::string& text, size_t position) {
  // Positions outside 1 to size are ignored, so a short or empty text is never read past and
  // simply keeps what it has.
  if (position >= 1 && position <= text.size()) text.erase(position - 1, 1);
}

}  // namespace

std::string StripPhoneMask(std::string_view text) {
  std::string s(text);
  // Each deletion shifts later characters left, so every position counts in the text left by the
  // one before: "(555) 123-4567" loses "(", then ")" at 4, then the blank now at 4, then "-" now
  // at 7.
  DeleteAt(s, 1);
  DeleteAt(s, 4);
  if (s.size() >= 4 && s[3] == ' ') DeleteAt(s, 4);
  DeleteAt(s, 7);
  return s;
}

std::string StripSSNMask(std::string_view text) {
  std::string s(text);
  // The 7th goes before the 4th so that removing the first dash does not shift the second:
  // "123-45-6789" loses the "-" at 7, then the one at 4.
  DeleteAt(s, 7);
  DeleteAt(s, 4);
  return s;
}

std::string FormatThousands(double value) {
  std::array<char, 400> buffer{};
  // std::to_chars never consults the locale, so the point is always "."; the fixed form of even
  // the largest double with three decimals fits the buffer, and a failure gives "".
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
  if (ec != std::errc()) return {};
  std::string text(buffer.data(), end);
  const size_t first = text[0] == '-' ? 1 : 0;
  const size_t point = text.find('.');
  // The count leaves out the sign and the decimals.
  const size_t digits = (point == std::string::npos ? text.size() : point) - first;
  if (digits >= 4 && digits <= 9) {
    // Commas go in from the right so earlier positions stay valid: "-1234567.891" has first 1 and
    // digits 7, and inserts at 5, then at 2, giving "-1,234,567.891".
    for (size_t at = first + digits; at > first + 3; at -= 3) text.insert(at - 3, 1, ',');
  }
  return text;
}

std::string PadOrCut(std::string_view text, int width) {
  if (width < 0) return {};
  // Width 0 still keeps one character.
  std::string s(text.substr(0, static_cast<size_t>(width) + 1));
  s.resize(static_cast<size_t>(width) + 1, ' ');
  return s;
}

void ShowNotAuthorized(std::string_view text) {
  platform::ui::MessageDlg(text.empty() ? kNotAuthorized : text, platform::ui::mtError, platform::ui::mbCancel,
                           platform::ui::mrCancel);
}

std::string DecimalText(double value) {
  std::array<char, 64> buffer{};
  // The general form with precision 15 drops trailing zeros, so 5 gives "5" and 1.0/3 gives
  // "0.333333333333333".
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace profiles
