// File: platform/base/stored_code.h
// The one stored form of a code (a profile number, an item number, a producer or bank code):
// right-justified with blanks to the width of its kind. A code of digits names the same
// record however it is typed or passed: "2", "02", "002", " 2" and "2 " are all "  2" at
// width 3. A code with letters keeps its characters, trimmed ("jd" stays "jd", " JD").
//
//   StoredCode("002", 3);   // "  2"
//   StoredCode("JD ", 3);   // " JD"
//   StoredCode("17", 6);    // "    17"
//
// Who may call it: every place that stores, locates or keys a code (screens, the host
// stand-in, the check library, the utilities, the sample data). Agency codes are the host's
// context value and keep their own two-character form ("01"): StoredAgencyCode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::base {

// Widths of the code kinds: the one table every screen, export, host routine and sample takes
// a code's width from (padding, checking, the number fields' lengths).
inline constexpr size_t kAgencyCodeWidth = 2;
inline constexpr size_t kDepartmentCodeWidth = 2;
inline constexpr size_t kGLCodeWidth = 4;
inline constexpr size_t kProfileCodeWidth = 3;  // producer, bank, class, transaction, vendor, company, ...
inline constexpr size_t kItemCodeWidth = 6;     // client, contact, insured, subclass numbers
inline constexpr size_t kStatusCodeWidth = 3;   // status type numbers, submission status codes
inline constexpr size_t kKeyNumberWidth = 6;    // a profile number within an "ap" key, an audit key
inline constexpr size_t kAlphaCodeWidth = 6;    // an alpha code: the search code made from a name
inline constexpr size_t kUserCodeWidth = 2;     // user codes 1 to 3, territories
inline constexpr size_t kBusinessSourceWidth = 3;  // sources of business
// FieldLength: a width as a number field's MaxLength.
constexpr int FieldLength(size_t width) { return static_cast<int>(width); }

// StoredCode: the code trimmed (blanks and control characters); a code of digits without its
// leading zeros ("000" is "0"); right-justified with blanks to width. A longer code is kept
// whole, never cut; an empty code stays empty.
std::string StoredCode(std::string_view code, size_t width);

// StoredAgencyCode: an agency code as typed, in the two-character form agencies are held in:
// a code of digits names the same agency however it is typed ("1", " 1", "01" are "01");
// another code is trimmed and right-justified with blanks to 2 ("A" is " A", "" is two
// blanks); a longer code is kept whole.
std::string StoredAgencyCode(std::string_view code);

// IsDigitCode: true when the trimmed code is not empty and holds only the digits 0-9.
bool IsDigitCode(std::string_view code);

}  // namespace platform::base
