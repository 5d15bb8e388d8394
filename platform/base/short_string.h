// File: platform/base/short_string.h
// Length-prefixed 8-bit strings ("short strings") as the host's `utility` calls pass them:
// byte 0 holds the length (0..255), the text follows. One helper marshals them both ways.
// A text longer than 255 bytes is never cut silently: ToShortString refuses it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::base {

using ShortString = std::array<unsigned char, 256>;

// ToShortString: s as a short string; raises EConvertError when s is longer than 255 bytes.
ShortString ToShortString(std::string_view s);
// TryToShortString: the same without raising; false (and out untouched) when too long.
bool TryToShortString(std::string_view s, unsigned char* out256);
// FromShortString: the text of a short string (nullptr gives the empty string).
std::string FromShortString(const unsigned char* p);

}  // namespace platform::base
