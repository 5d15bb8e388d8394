// File: common/string_functions.h
// General routines on the system's 8-bit strings: searching and cutting around a separator,
// quote stripping, digit tests, search-and-replace, lists packed into one line with an escape
// character, splitting text into lines, numbers with thousands commas, and two directory
// functions. Positions are 1-based; 0 means not found. A string list is a
// std::vector<std::string>; every function that fills one clears it first.
// Any code of the system may call these; none keeps state.
//
//   StrBefore("key=value", "=");          // "key"
//   JoinPipeList({"a|b", "c"});           // "a\\|b|c"
//   FormatFloat3Commas(1234567.891);      // "1,234,567.891"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_translate.h"

namespace common {

using StringList = std::vector<std::string>;

// DirExists: true when the folder (a Windows path of the machine) exists; links are followed.
bool DirExists(std::string_view path);
// MakeDirs: creates the folder and every missing parent; true on success or when it existed.
bool MakeDirs(std::string_view path);

// LastPos: position of the last occurrence of sub in s; occurrences may overlap
// (LastPos("aa", "aaa") is 2).
size_t LastPos(std::string_view sub, std::string_view s);
// PosFrom: position of the first occurrence of sub in s starting at or after `from`.
size_t PosFrom(std::string_view sub, std::string_view s, size_t from);
// StrBefore / StrBeforeLast: the text before the first (last) sep; all of s without sep.
std::string StrBefore(std::string_view s, std::string_view sep);
std::string StrBeforeLast(std::string_view s, std::string_view sep);
// StrAfter / StrAfterLast: the text after the first (last) sep; empty without sep.
std::string StrAfter(std::string_view s, std::string_view sep);
std::string StrAfterLast(std::string_view s, std::string_view sep);
// ReplaceAll: every occurrence of oldText replaced; inserted text is never searched again.
std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText);
// StripQuotes: s without surrounding double and single quotes, nested in any order.
std::string StripQuotes(std::string_view s);

// IsDigit: true for '0'..'9' only. IsAllDigits: every character a digit (true for "").
bool IsDigit(char c);
bool IsAllDigits(std::string_view s);
// DigitsOnly: s without its non-digit characters.
std::string DigitsOnly(std::string_view s);
// LeadingDigitsToInt: the value of the digits at the start of a zero-terminated text
// (0 when it starts with none, or for nullptr); past 2147483647 it stays at 2147483647.
int32_t LeadingDigitsToInt(const char* text);

// Pipe lists: items joined by "|", a "\" escaping "|" and itself.
std::string EscapePipes(std::string_view s);
std::string UnescapePipes(std::string_view s);
void SplitPipeList(std::string_view line, StringList& list);
std::string JoinPipeList(const StringList& list);

// Escaped lists: the pipe-list scheme with the separator and escape of a style:
// 1 "!" and "@", 2 "#" and "$", 3 "_" and "~". Another style raises EAssertionFailed.
void SplitEscapedList(std::string_view line, StringList& list, int style);
std::string JoinEscapedList(const StringList& list, int style);

// SplitLines: text into its lines; only CR LF ends a line, and text ending in CR LF has a
// last empty line.
void SplitLines(std::string_view text, StringList& list);

// Choice functions: a when flag is true, else b.
std::string IIFStr(bool flag, std::string_view a, std::string_view b);
int IIFInt(bool flag, int a, int b);
const char* IIFPChar(bool flag, const char* a, const char* b);

// FormatFloat3Commas: x with three decimals and thousands commas ("1,234,567.891"); no commas
// from 1,000,000,000 on. FormatFloat6Commas: six decimals and one comma for 1,000 to
// 999,999 ("12,345.678900"). Commas are placed from the rounded text; the decimal separator is
// the regional one.
std::string FormatFloat3Commas(double x);
std::string FormatFloat6Commas(double x);

}  // namespace common
