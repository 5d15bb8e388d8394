/*
 * Converts and classifies text held as Windows-1252 bytes, with plain string helpers built on the
 * same byte rules. Bytes 0x80..0x9F map to Unicode through kHighControls; every other byte has the
 * code point of its own value. DecodeUtf8At and AppendUtf8 handle UTF-8 on the way in and out, and
 * ConvertUtf8 serves both the lenient and the exact conversion. Case folding reads two 256-entry
 * tables built once on first use. ParseInteger backs the three integer readers, and the 1-based
 * Pos and Copy, trimming, padding and splitting work on bytes only.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "platform/base/errors.h"

namespace platform::base {

namespace {

// The Unicode characters of bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined
// map to the C1 control of the same value, as Windows' own conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Each byte starts as its own upper and lower form; pair() then links a capital to its small
// letter. 0xC0..0xDE pair with 0xE0..0xFE, skipping 0xD7 and so 0xF7. 0xDF has no capital in the
// table, so it stays as it is.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int up, int low) {
      upper[low] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);  // the multiplication and division signs are no letters
    pair(0x8A, 0x9A);                  // S caron
    pair(0x8C, 0x9C);                  // OE
    pair(0x8E, 0x9E);                  // Z caron
    pair(0x9F, 0xFF);                  // Y diaeresis
  }
};

// A function-local static: the tables are built on the first call only, and the language runs that
// construction once even when first calls overlap.
const CaseTables& Cases() {
  static const CaseTables tables;
  return tables;
}

// Writes at most three bytes, which covers every value AnsiCharToUnicode returns (all below
// 0x10000). Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// DecodeUtf8At: the code point of the well-formed sequence at s[i] and its length; 0 when the
// bytes there are not one (overlong forms, surrogates and cut sequences included).
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& u) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t len;
  char32_t min;
  // Lead bytes 0xC0, 0xC1 and those above 0xF4 fall to the final branch and are refused outright,
  // along with lone continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, min = 0x80, u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, min = 0x800, u = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, min = 0x10000, u = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before any continuation byte is read past
  // the end.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b(i + k) & 0x3F);
  }
  // The minimum per length catches overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate
  // values and values above 0x10FFFF are refused as well.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return len;
}

// Skips ASCII spaces at both ends and reads an optional sign. A "$" or "0x"/"0X" prefix then
// switches to base 16. A sign or prefix with no digits after it fails, as does any other
// character.
bool ParseInteger(std::string_view s, int64_t& out) {
  size_t i = 0, end = s.size();
  while (i < end && IsAsciiSpace(s[i])) ++i;
  while (end > i && IsAsciiSpace(s[end - 1])) --end;
  bool negative = false;
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < end && s[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < end && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i >= end) return false;
  // Accumulate as a negative number so that the lowest value fits too.
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < end; ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // Digits are subtracted, so value stays at or below zero, and the test checks value*base -
    // digit >= lowest without overflowing. For "9223372036854775808", value is -922337203685477580
    // before the last 8. (lowest+8)/10 equals that value, so the step is allowed and value reaches
    // lowest exactly.
    if (value < (lowest + digit) / base) return false;
    value = value * base - digit;
  }
  if (!negative) {
    // lowest has no positive counterpart, so the unsigned text of it fails here, while
    // "-9223372036854775808" keeps it.
    if (value == lowest) return false;
    value = -value;
  }
  out = value;
  return true;
}

}  // namespace

char32_t AnsiCharToUnicode(unsigned char c) {
  // Outside 0x80..0x9F the byte and its code point are equal, so 0xE9 is U+00E9.
  if (c >= 0x80 && c <= 0x9F) return kHighControls[c - 0x80];
  return c;
}

// A '?' answer is ambiguous with a real question mark; ConvertUtf8 tells them apart by the code
// point. Code points 0x80..0x9F are found only through the table, so only the five of them in it
// map back.
char UnicodeToAnsiChar(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

namespace {

// IsAscii: every byte below 0x80, which UTF-8 and code page 1252 spell alike.
bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ConvertUtf8: UTF-8 to Windows-1252 into ansi. A character with no 1252 form becomes '?',
// or, when exact, ends the conversion: false, with the character in unheld (when given).
bool ConvertUtf8(std::string_view utf8, std::string& ansi, bool exact, std::string* unheld) {
  // ASCII text is copied whole, skipping the per-character decoding.
  if (IsAscii(utf8)) {
    ansi.assign(utf8);
    return true;
  }
  ansi.clear();
  ansi.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t u;
    const size_t len = DecodeUtf8At(utf8, i, u);
    // A byte that starts no well-formed sequence is copied as the 1252 byte of the same value, and
    // decoding resumes at the next byte. For "a\xE9z", 0xE9 leads a 3-byte form but 'z' is no
    // continuation byte.
    if (len == 0) {
      ansi += utf8[i++];
      continue;
    }
    const char c = UnicodeToAnsiChar(u);
    // A decoded U+003F is a real question mark, so only other characters that come back as '?'
    // count as unheld.
    if (exact && c == '?' && u != U'?') {
      if (unheld != nullptr) *unheld = std::string(utf8.substr(i, len));
      // On refusal, ansi holds only the text converted before the character.
      return false;
    }
    ansi += c;
    i += len;
  }
  return true;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string ansi;
  // The result is ignored: ConvertUtf8 can answer false only in exact mode.
  ConvertUtf8(utf8, ansi, false, nullptr);
  return ansi;
}

bool Utf8ToAnsiExact(std::string_view utf8, std::string& ansi, std::string* unheld) {
  return ConvertUtf8(utf8, ansi, true, unheld);
}

std::string UnheldCharacterText(std::string_view unheldUtf8) {
  char32_t u = 0;
  char number[16] = "";
  // The " (U+XXXX)" part appears only when the text starts with a well-formed sequence. %04X
  // widens to five or six digits above U+FFFF, and 16 bytes hold " (U+10FFFF)".
  if (DecodeUtf8At(unheldUtf8, 0, u) != 0) std::snprintf(number, sizeof number, " (U+%04X)", static_cast<unsigned>(u));
  return "\"" + std::string(unheldUtf8) + "\"" + number +
         " is not in the system's 8-bit code page (Windows-1252)";
}

std::string AnsiToUtf8(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(out, AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// Every value AnsiCharToUnicode returns fits one UTF-16 unit, so the output has exactly one unit
// per byte.
std::u16string AnsiToWide(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += static_cast<char16_t>(AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string WideToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t w = wide[i];
    // A high surrogate followed by a low one is one character and takes both units. A lone
    // surrogate goes to UnicodeToAnsiChar, which answers '?'.
    if (w >= 0xD800 && w <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      out += '?';  // a character outside the BMP has no 1252 form
      ++i;
    } else {
      out += UnicodeToAnsiChar(w);
    }
  }
  return out;
}

// The cast to unsigned char keeps bytes above 0x7F from indexing with a negative value.
char AnsiUpperChar(char c) { return static_cast<char>(Cases().upper[static_cast<unsigned char>(c)]); }
char AnsiLowerChar(char c) { return static_cast<char>(Cases().lower[static_cast<unsigned char>(c)]); }

std::string AnsiUpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

std::string AnsiLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AnsiLowerChar(c);
  return out;
}

// Only a..z change; accented bytes such as 0xE9 pass through untouched, unlike AnsiUpperCase.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Bytes are compared after AnsiUpperChar as unsigned values, so accented letters sort above ASCII.
// When one text is a prefix of the other, the shorter sorts first: "abcd" against "ABC" gives 1.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(AnsiUpperChar(a[i]));
    const int cb = static_cast<unsigned char>(AnsiUpperChar(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The size test runs first, so texts of different lengths never reach the byte loop.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Space plus the five controls from tab (0x09) to carriage return (0x0D). ParseInteger skips only
// these, while Trim takes every byte up to 0x20.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

namespace {
// Covers NUL and all other control bytes, not just ASCII whitespace.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

// Both passes copy; right first, then left, with the same result either way.
std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    // Only the quote character itself is doubled; other characters, the other quote kind included,
    // pass unchanged.
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmed(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

bool TryStrToInt(std::string_view s, int64_t& out) { return ParseInteger(s, out); }

int64_t StrToInt(std::string_view s) {
  int64_t v;
  // The message quotes the text as given, untrimmed.
  if (!ParseInteger(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int64_t StrToIntDef(std::string_view s, int64_t fallback) {
  int64_t v;
  return ParseInteger(s, v) ? v : fallback;
}

size_t Pos(std::string_view sub, std::string_view s) {
  // An empty sub answers 0, "not found", not position 1.
  if (sub.empty()) return 0;
  const size_t p = s.find(sub);
  // find is 0-based, so a match at 2 (Pos("c", "abc")) is reported as 3.
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  // An index below 1 clips to 1, so Copy("abcdef", 0, 2) reads from the start.
  if (index < 1) index = 1;
  const auto size = static_cast<int64_t>(s.size());
  if (count <= 0 || index > size) return {};
  // count is clipped to the bytes left: Copy("abcdef", 5, 100) has 6-5+1 = 2 left and gives "ef".
  if (count > size - index + 1) count = size - index + 1;
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

std::string PadRight(std::string_view s, size_t width, char fill) {
  // Cutting first keeps out no longer than width, so width - out.size() cannot wrap below zero.
  std::string out(s.substr(0, width));
  out.append(width - out.size(), fill);
  return out;
}

std::string PadLeft(std::string_view s, size_t width, char fill) {
  // A longer s keeps its first width bytes: PadLeft("abcd", 2) is "ab".
  std::string out(s.substr(0, width));
  out.insert(0, width - out.size(), fill);
  return out;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs to i == size so the last part is always emitted. "a,,b," gives four parts, and
  // an empty s gives one empty part.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
  // Only one backslash is removed: "C:\\a\\\\" keeps one.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace platform::base
