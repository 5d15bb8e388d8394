// File: setup/decimal.h
// TryDecimalInt: the installer's reading of a decimal number from its options, scripts and
// settings files: an optional "-" and digits only, at most nine of them (so the value always
// fits); with leadingBlanks, blanks before the number are allowed (never after it).
//
//   int disk = 0;
//   if (!TryDecimalInt(" 12", disk, /*leadingBlanks=*/true)) ...   // disk == 12
#pragma once

#include <string_view>

namespace setup {

bool TryDecimalInt(std::string_view text, int& out, bool leadingBlanks = false);

}  // namespace setup
