// File: platform/base/text.h
// The system's text: std::string holding Windows-1252 bytes. Conversion to and from UTF-8
// happens only at the edges (host file names, console, files of another encoding).
// Case folding and classification are byte tables over Windows-1252, never <cctype> or a locale.
//
//   std::string ansi = Utf8ToAnsi("Caf\xC3\xA9");   // "Caf\xE9"
//   SameText("ABC", "abc");                          // true
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::base {

// Utf8ToAnsi: UTF-8 to Windows-1252; a character with no 1252 form becomes '?', and a
// malformed UTF-8 byte is taken as the 1252 character of the same value.
std::string Utf8ToAnsi(std::string_view utf8);
// Utf8ToAnsiExact: as Utf8ToAnsi, but false when a character has no 1252 form (unheld, when
// given, receives the first such character as UTF-8): text from outside is refused rather than
// kept as "?".
bool Utf8ToAnsiExact(std::string_view utf8, std::string& ansi, std::string* unheld = nullptr);
// UnheldCharacterText: the refusal of such a character, for a person: "\"→\" (U+2192) is not in
// the system's 8-bit code page (Windows-1252)".
std::string UnheldCharacterText(std::string_view unheldUtf8);
// AnsiToUtf8: Windows-1252 to UTF-8; the five undefined bytes map to U+0081, U+008D, ... as Windows does.
std::string AnsiToUtf8(std::string_view ansi);
// AnsiCharToUnicode / UnicodeToAnsiChar: one character; the latter answers '?' when unmappable.
char32_t AnsiCharToUnicode(unsigned char c);
char UnicodeToAnsiChar(char32_t u);
// 16-bit text (UTF-16 code units) to and from Windows-1252.
std::u16string AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::u16string_view wide);

// Case and classification over Windows-1252 letters (A-Z and the accented letters).
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// UpperCase / LowerCase: ASCII letters only, as the original's plain versions.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);   // ASCII/1252 case-insensitive equality
int CompareText(std::string_view a, std::string_view b);  // case-insensitive order (<0, 0, >0)
bool IsAsciiDigit(char c);
bool IsAsciiAlpha(char c);
bool IsAsciiSpace(char c);

// Trim family: removes blanks and control characters (bytes up to 0x20) as the original's Trim.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// AnsiQuotedStr: s between two quote characters, each quote inside it doubled
// (AnsiQuotedStr("O'Hara", '\'') is "'O''Hara'"; with '"' a quoted SQL name).
std::string AnsiQuotedStr(std::string_view s, char quote);

// Integer text.
std::string IntToStr(int64_t v);
// StrToInt: decimal (optional sign, surrounding blanks allowed, "$" hex as the original);
// raises EConvertError "'<s>' is not a valid integer value" otherwise.
int64_t StrToInt(std::string_view s);
int64_t StrToIntDef(std::string_view s, int64_t fallback);
bool TryStrToInt(std::string_view s, int64_t& out);

// Pos: 1-based position of sub in s (0 when absent); Copy: the original's 1-based substring.
size_t Pos(std::string_view sub, std::string_view s);
std::string Copy(std::string_view s, int64_t index, int64_t count);

// PadRight / PadLeft: s blank-padded (or cut) to width; PadLeft pads on the left.
std::string PadRight(std::string_view s, size_t width, char fill = ' ');
std::string PadLeft(std::string_view s, size_t width, char fill = ' ');

// Split: s cut at every sep (empty parts kept).
std::vector<std::string> Split(std::string_view s, char sep);

// IncludeTrailingBackslash / ExcludeTrailingBackslash: a Windows path with (without) one final
// backslash; the empty string stays empty.
std::string IncludeTrailingBackslash(std::string_view path);
std::string ExcludeTrailingBackslash(std::string_view path);

}  // namespace platform::base
