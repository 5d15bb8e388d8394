// File: profiles/screens/frame/screen_text.h
// The small text routines the profile screens share: turning masked phone and social
// security texts into their digits, showing amounts with thousands separators, laying a text
// into a fixed-width field, and the one refusal box for a missing right.
//
//   StripPhoneMask("(555) 123-4567") == "5551234567"
//   FormatThousands(-1234567.891) == "-1,234,567.891"
//   PadOrCut("ABC", 5) == "ABC   "                 // width + 1 characters
//   ShowNotAuthorized("You are not allowed to edit banks.");
//
// Texts are 8-bit (Windows-1252). Callers: the profile screens, on the user-interface thread
// (ShowNotAuthorized goes through the UI driver in force).
#pragma once

#include <string>
#include <string_view>

namespace profiles {

// The text ShowNotAuthorized shows when it is given none.
inline constexpr std::string_view kNotAuthorized = "You are not authorized to perform this function.";

// StripPhoneMask: deletes the 1st character, then the 4th, then the 4th again when it is a
// blank, then the 7th: "(AAA)PPP-NNNN" and "(AAA) PPP-NNNN" give "AAAPPPNNNN". A deletion
// past the end of a short text does nothing.
std::string StripPhoneMask(std::string_view text);
// StripSSNMask: deletes the 7th character, then the 4th: "NNN-NN-NNNN" gives "NNNNNNNNN". A
// deletion past the end of a short text does nothing.
std::string StripSSNMask(std::string_view text);
// FormatThousands: the value with three decimals and "." as the decimal point, whatever the
// regional settings; the digits before the point are grouped by three with "," when there
// are four to nine of them (a value that rounds up to ten digits or more is not grouped):
// 1234.5 -> "1,234.500", 9999.9996 -> "10,000.000", 1e9 -> "1000000000.000".
std::string FormatThousands(double value);
// DecimalText: the value in its shortest form of up to 15 significant digits with "." as the
// decimal point, whatever the regional settings: 7.5 -> "7.5", 5 -> "5", 0.1 -> "0.1".
std::string DecimalText(double value);
// PadOrCut: exactly width + 1 characters: the text's first width + 1 characters, blank-padded
// on the right ("" for a negative width).
std::string PadOrCut(std::string_view text, int width);
// ShowNotAuthorized: an error box with a single Cancel button showing text (kNotAuthorized
// when text is empty); returns when it has been answered.
void ShowNotAuthorized(std::string_view text = {});

}  // namespace profiles
