// File: platform/base/number_text.h
// Number text as the original writes it, with the regional decimal separator.
//
//   FloatToStr(0.1);            // "0.1"
//   FloatToStr(1e20);           // "1E20"
//   FloatToStr(1.5e-5);         // "1.5E-5"
//   FormatC("%12.3f", 1234.5);  // "    1234.500"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::base {

// FloatToStr: the general format with at most 15 significant digits: plain notation when
// the exponent lies in -4..14, else scientific "d.dddE+-x" with no leading zeros in the
// exponent and "+" dropped ("1E20", "1.5E-5").
std::string FloatToStr(double value);
// FormatC: the original's Format for one number: "%[-][width][.prec](d|f|e|g|n|x)" plus
// literal text around it; the decimal separator is the regional one; "n" adds thousands
// separators.
std::string FormatC(std::string_view format, double value);
// FormatFloat: the original's picture format ("0.00", "#,##0.000", "0.###").
std::string FormatFloat(std::string_view picture, double value);
// FormatCount: a count with its thousands grouped by the regional separator ("316,648").
std::string FormatCount(int64_t n);
// StrToFloat: parses with the regional decimal separator; EConvertError otherwise.
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& out);

}  // namespace platform::base
