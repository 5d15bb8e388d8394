// File: common/string_functions.cpp
#include "common/string_functions.h"

#include <limits>

#include "platform/base/errors.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"

namespace common {

namespace {

// ListScheme: the separator and escape character of a one-line list.
struct ListScheme {
  char separator;
  char escape;
};

constexpr ListScheme kPipeScheme{'|', '\\'};

// Styles 1 to 3 choose a separator and escape pair; any other style reaches the Assert.
ListScheme SchemeOfStyle(int style) {
  switch (style) {
    case 1: return {'!', '@'};
    case 2: return {'#', '$'};
    case 3: return {'_', '~'};
    default: break;
  }
  platform::base::Assert(false, "Invalid escaped list style " + std::to_string(style));
  return kPipeScheme;  // not reached
}

// Escaping doubles the escape character, then puts it before every separator; unescaping
// undoes the two steps in the opposite order.
std::string EscapeItem(std::string_view s, ListScheme scheme) {
  const std::string esc(1, scheme.escape), sep(1, scheme.separator);
  // Doubling first keeps the escapes added before separators from being doubled; with '|' and '\',
  // a\|b becomes a\\\|b.
  return ReplaceAll(ReplaceAll(s, esc, esc + esc), sep, esc + sep);
}

std::string UnescapeItem(std::string_view s, ListScheme scheme) {
  const std::string esc(1, scheme.escape), sep(1, scheme.separator);
  // In reverse: a\\\|b loses the escape before its separator, giving a\\|b, then the doubled
  // escape, giving a\|b again.
  return ReplaceAll(ReplaceAll(s, esc + sep, sep), esc + esc, esc);
}

// SplitList: a separator counts only after an even run of escape characters; a line ending
// in a separator has a last empty item; an empty line has no items.
void SplitList(std::string_view line, StringList& list, ListScheme scheme) {
  list.clear();
  if (line.empty()) return;
  size_t start = 0;
  size_t escapes = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // escapes is the run of escape characters just before c, updated after the test; in a\|b|c the
    // first '|' follows one escape and is kept, giving items a|b and c.
    if (c == scheme.separator && escapes % 2 == 0) {
      list.push_back(UnescapeItem(line.substr(start, i - start), scheme));
      start = i + 1;
    }
    escapes = c == scheme.escape ? escapes + 1 : 0;
  }
  // The last item is always pushed, so a|b| yields a, b and an empty item.
  list.push_back(UnescapeItem(line.substr(start), scheme));
}

std::string JoinList(const StringList& list, ListScheme scheme) {
  // An empty list and a list holding one empty item both join to an empty line, which SplitList
  // reads back as no items.
  std::string line;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) line += scheme.separator;
    line += EscapeItem(list[i], scheme);
  }
  return line;
}

// InsertCommas: thousands commas in the integer digits of a number text when they number
// from 4 to maxDigits.
std::string InsertCommas(std::string text, size_t maxDigits) {
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = first;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const size_t digits = end - first;
  if (digits < 4 || digits > maxDigits) return text;
  // Commas go in from the right so earlier positions stay valid: -1234567.891 gets one at 5, then
  // at 2, giving -1,234,567.891.
  for (size_t pos = end; pos - first > 3;) {
    pos -= 3;
    text.insert(pos, 1, ',');
  }
  return text;
}

}  // namespace

bool DirExists(std::string_view path) { return platform::winenv::DirectoryExists(path); }

bool MakeDirs(std::string_view path) { return platform::winenv::ForceFolders(path) == 0; }

size_t LastPos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const size_t p = s.rfind(sub);
  // Positions are 1-based, 0 meaning not found or empty sub: LastPos("b", "abcb") is 4.
  return p == std::string_view::npos ? 0 : p + 1;
}

size_t PosFrom(std::string_view sub, std::string_view s, size_t from) {
  if (sub.empty()) return 0;
  // from is 1-based; 0 and 1 both search from the start.
  const size_t start = from < 1 ? 0 : from - 1;
  if (start > s.size()) return 0;
  const size_t p = s.find(sub, start);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string StrBefore(std::string_view s, std::string_view sep) {
  const size_t p = platform::base::Pos(sep, s);
  return std::string(p == 0 ? s : s.substr(0, p - 1));
}

std::string StrBeforeLast(std::string_view s, std::string_view sep) {
  // StrBeforeLast("a.b.c", ".") has LastPos 4 and gives "a.b"; with no sep the whole of s comes
  // back.
  const size_t p = LastPos(sep, s);
  return std::string(p == 0 ? s : s.substr(0, p - 1));
}

std::string StrAfter(std::string_view s, std::string_view sep) {
  const size_t p = platform::base::Pos(sep, s);
  return p == 0 ? std::string() : std::string(s.substr(p - 1 + sep.size()));
}

std::string StrAfterLast(std::string_view s, std::string_view sep) {
  const size_t p = LastPos(sep, s);
  return p == 0 ? std::string() : std::string(s.substr(p - 1 + sep.size()));
}

std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText) {
  // An empty oldText would match everywhere without advancing, so s is returned as is.
  if (oldText.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t p = s.find(oldText); p != std::string_view::npos; p = s.find(oldText, from)) {
    out.append(s.substr(from, p - from));
    out.append(newText);
    // The search resumes after the replaced text, so matches never overlap: ("aaa", "aa", "b")
    // gives "ba".
    from = p + oldText.size();
  }
  out.append(s.substr(from));
  return out;
}

std::string StripQuotes(std::string_view s) {
  // Each round strips the double quotes, then the single quotes, and goes again while it
  // removed any, so quotes nested in any order all go.
  std::string_view t = s;
  while (t.size() > 1) {
    bool removed = false;
    for (const char quote : {'"', '\''}) {
      while (!t.empty() && t.front() == quote && t.back() == quote) {
        // A lone remaining quote counts as both ends, so three double quotes strip to an empty
        // string.
        t = t.size() == 1 ? std::string_view() : t.substr(1, t.size() - 2);
        removed = true;
      }
    }
    if (!removed) break;
  }
  return std::string(t);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAllDigits(std::string_view s) {
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

std::string DigitsOnly(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (IsDigit(c)) out += c;
  return out;
}

int32_t LeadingDigitsToInt(const char* text) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  if (text == nullptr) return 0;
  int32_t value = 0;
  // Reading stops at the first non-digit: "12ab" gives 12, and a leading sign or empty text gives
  // 0.
  for (const char* p = text; IsDigit(*p); ++p) {
    const int digit = *p - '0';
    // value > (kMax - digit) / 10 means value * 10 + digit would pass INT32_MAX, so "2147483648"
    // saturates at 2147483647 and stays there.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::string EscapePipes(std::string_view s) { return EscapeItem(s, kPipeScheme); }
std::string UnescapePipes(std::string_view s) { return UnescapeItem(s, kPipeScheme); }
void SplitPipeList(std::string_view line, StringList& list) { SplitList(line, list, kPipeScheme); }
std::string JoinPipeList(const StringList& list) { return JoinList(list, kPipeScheme); }

void SplitEscapedList(std::string_view line, StringList& list, int style) {
  const ListScheme scheme = SchemeOfStyle(style);
  SplitList(line, list, scheme);
}

std::string JoinEscapedList(const StringList& list, int style) { return JoinList(list, SchemeOfStyle(style)); }

void SplitLines(std::string_view text, StringList& list) {
  list.clear();
  if (text.empty()) return;
  size_t start = 0;
  // Only CR LF splits; a lone LF stays inside a line, and text ending in CR LF has a last empty
  // line.
  for (size_t p = text.find("\r\n"); p != std::string_view::npos; p = text.find("\r\n", start)) {
    list.emplace_back(text.substr(start, p - start));
    start = p + 2;
  }
  list.emplace_back(text.substr(start));
}

// The caller evaluates both arguments before the choice is made.
std::string IIFStr(bool flag, std::string_view a, std::string_view b) { return std::string(flag ? a : b); }
int IIFInt(bool flag, int a, int b) { return flag ? a : b; }
const char* IIFPChar(bool flag, const char* a, const char* b) { return flag ? a : b; }

std::string FormatFloat3Commas(double x) {
  // Trim drops the width-12 padding so the sign or first digit sits at index 0 for InsertCommas:
  // 1234567.5 gives 1,234,567.500.
  return InsertCommas(platform::base::Trim(platform::base::FormatC("%12.3f", x)), 9);
}

std::string FormatFloat6Commas(double x) {
  // With maxDigits 6, 123456.5 gives 123,456.500000, but 1234567.5 stays 1234567.500000.
  return InsertCommas(platform::base::Trim(platform::base::FormatC("%12.6f", x)), 6);
}

}  // namespace common
