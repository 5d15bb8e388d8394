// File: setup/decimal.h
// TryDecimalInt: the installer's reading of a decimal number from its options, scripts and
// settings files: an optional "-" and digits only, whose value fits 32 bits signed
// (-2,147,483,648 to 2,147,483,647); with leadingBlanks, blanks before the number are allowed
// (never after it).
//
//   int disk = 0;
//   if (!TryDecimalInt(" 12", disk, /*leadingBlanks=*/true)) ...   // disk == 12
#pragma once

#include <string_view>

namespace setup {

bool TryDecimalInt(std::string_view text, int& out, bool leadingBlanks = false);

}  // namespace setup
