// File: platform/host/host_text.h
// The text routines behind `utility` and `pkm_cb`: padding, quoting, fixed fields, amounts,
// flags and dates. Texts are Windows-1252; nothing here reads the C++ locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

// PadOnLeft / PadOnRight: value padded with fill (blank) to width; a longer value is kept
// whole.
std::string PadOnLeft(std::string_view value, int32_t width, char fill);
std::string PadOnRight(std::string_view value, int32_t width);
// QuotedLiteral: 'value' with every quote doubled.
std::string QuotedLiteral(std::string_view value);
// FixedField: exactly length characters from address: the bytes up to the first zero byte
// (at most length), padded with blanks. A null address gives blanks.
std::string FixedField(const char* address, int32_t length);
// ParseAmount: the number a text holds, with or without "$", ",", "%" and blanks; false for
// anything else (and for an empty text).
bool ParseAmount(std::string_view text, double& amount);
// ParseFlag: "1", "-1", "true", "yes", "y", "on" are true; "0", "false", "no", "n", "off" false.
std::optional<bool> ParseFlag(std::string_view text);
// StoredDate: "mm/dd/yyyy" (or "m/d/yy", by the regional settings) as "yyyymmdd"; empty for
// an empty or invalid date.
std::string StoredDate(std::string_view shown);
// CompressedDate: width 7 gives "cyymmdd" (c: 0 for 19xx, 1 for 20xx), width 8 "yyyymmdd";
// empty for an empty or invalid date.
std::string CompressedDate(std::string_view shown, int32_t width);

}  // namespace platform::host
