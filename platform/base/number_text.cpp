#include "platform/base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/regional.h"
#include "platform/base/text.h"

namespace platform::base {

namespace {

// Decimal: a finite value as decimal digits without trailing zeros ("15" for 1.5e-5) and the
// power of ten of the first digit (-5). Zero is "0" with exponent 0.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

bool IsZero(const Decimal& d) { return d.digits.size() == 1 && d.digits[0] == '0'; }

void SetZero(Decimal& d) {
  d.digits.assign(1, '0');
  d.negative = false;
  d.exponent = 0;
}

void StripTrailingZeros(Decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (IsZero(d)) SetZero(d);
}

// ExactDecimal: the exact decimal expansion of a finite double. Printing with as many
// decimals as the binary fraction has makes the text exact, so that rounding below is done
// once, half away from zero, as the original rounds.
Decimal ExactDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  const double a = std::fabs(value);
  if (a == 0) {
    SetZero(d);
    return d;
  }
  const int binaryExponent = std::ilogb(a) - 52;
  const int decimals = binaryExponent < 0 ? -binaryExponent : 0;
  // At most 309 integer digits and 1074 decimals.
  std::string text(1400, '\0');
  const int size = std::snprintf(text.data(), text.size(), "%.*f", decimals, a);
  text.resize(static_cast<size_t>(size));
  const size_t dot = text.find('.');
  const size_t intLen = dot == std::string::npos ? text.size() : dot;
  std::string all = text.substr(0, intLen) + (dot == std::string::npos ? "" : text.substr(dot + 1));
  const size_t first = all.find_first_not_of('0');
  d.digits = all.substr(first);
  d.exponent = static_cast<int>(intLen) - 1 - static_cast<int>(first);
  StripTrailingZeros(d);
  return d;
}

// RoundDigits: d cut to `keep` digits, rounding half away from zero; keep may be 0 or less
// (a value below the last kept place rounds to zero or to one unit of that place).
void RoundDigits(Decimal& d, int keep) {
  if (IsZero(d) || keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    SetZero(d);
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(0, 1, '1');
      ++d.exponent;
    }
  }
  if (d.digits.empty()) d.digits.assign(1, '0');
  StripTrailingZeros(d);
}

Decimal ToDecimal(double value, int significant) {
  Decimal d = ExactDecimal(value);
  RoundDigits(d, significant);
  return d;
}

std::string ExponentText(int exponent, bool plus, size_t minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  if (exponent < 0) return "-" + digits;
  return plus ? "+" + digits : digits;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// GeneralText: the general format with `precision` significant digits: plain notation unless the
// value needs more than `precision` integer digits or is below 0.0001; then "d.dddE-x" with
// at least `expDigits` exponent digits and no "+".
std::string GeneralText(double value, int precision, size_t expDigits) {
  if (!std::isfinite(value)) return SpecialText(value);
  const Decimal d = ToDecimal(value, precision);
  const char sep = Regional().DecimalSeparator;
  std::string out = d.negative ? "-" : "";
  if (d.exponent >= precision || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += sep + d.digits.substr(1);
    out += 'E' + ExponentText(d.exponent, false, expDigits);
  } else if (d.exponent >= 0) {
    const size_t intDigits = static_cast<size_t>(d.exponent) + 1;
    std::string digits = d.digits;
    if (digits.size() < intDigits) digits.append(intDigits - digits.size(), '0');
    out += digits.substr(0, intDigits);
    if (digits.size() > intDigits) out += sep + digits.substr(intDigits);
  } else {
    out += '0';
    out += sep;
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out += d.digits;
  }
  return out;
}

// FixedDigits: |value| with `decimals` decimals as integer digits and decimal digits, rounded
// half away from zero.
void FixedDigits(double value, int decimals, std::string& intPart, std::string& decPart) {
  Decimal d = ExactDecimal(value);
  RoundDigits(d, d.exponent + 1 + decimals);
  // Lay the digits out on a field of integer and decimal places.
  const int intPlaces = d.exponent >= 0 ? d.exponent + 1 : 1;
  std::string field(static_cast<size_t>(intPlaces + decimals), '0');
  if (!IsZero(d)) {
    const int start = intPlaces - 1 - d.exponent;  // index of the first digit in the field
    for (size_t k = 0; k < d.digits.size(); ++k) field[static_cast<size_t>(start) + k] = d.digits[k];
  }
  intPart = field.substr(0, static_cast<size_t>(intPlaces));
  decPart = field.substr(static_cast<size_t>(intPlaces));
}

bool AllZero(std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; }

std::string GroupThousands(const std::string& digits, char separator) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Fixed notation with the regional separators; "-" only when a non-zero digit shows.
std::string FixedText(double value, int decimals, bool thousands) {
  if (!std::isfinite(value)) return SpecialText(value);
  std::string intPart, decPart;
  FixedDigits(value, decimals, intPart, decPart);
  std::string out = std::signbit(value) && !(AllZero(intPart) && AllZero(decPart)) ? "-" : "";
  out += thousands ? GroupThousands(intPart, Regional().ThousandSeparator) : intPart;
  if (!decPart.empty()) out += Regional().DecimalSeparator + decPart;
  return out;
}

// "-d.ddddE+ddd" with `precision` significant digits, as the original's %e.
std::string ScientificText(double value, int precision) {
  if (!std::isfinite(value)) return SpecialText(value);
  Decimal d = ToDecimal(value, precision);
  d.digits.append(static_cast<size_t>(precision) - d.digits.size(), '0');
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) out += Regional().DecimalSeparator + d.digits.substr(1);
  return out + 'E' + ExponentText(d.exponent, true, 3);
}

// ----- FormatFloat pictures -----

struct Picture {
  std::string_view text;
  int intPlaceholders = 0;
  int firstIntZero = -1;     // index among the integer placeholders of the first '0'
  int minDecimals = 0;       // decimals always shown (up to the last '0' after the point)
  int maxDecimals = 0;       // decimal placeholders in all
  bool thousands = false;
  bool scientific = false;
  bool anyPlaceholder = false;
};

// SplitSections: the picture cut at ';' outside quotes (positive; negative; zero).
std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

bool IsExponentMark(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

Picture ScanPicture(std::string_view text) {
  Picture p;
  p.text = text;
  bool afterPoint = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      p.anyPlaceholder = true;
      if (afterPoint) {
        ++p.maxDecimals;
        if (c == '0') p.minDecimals = p.maxDecimals;
      } else {
        if (c == '0' && p.firstIntZero < 0) p.firstIntZero = p.intPlaceholders;
        ++p.intPlaceholders;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      p.thousands = true;
    } else if (IsExponentMark(text, i)) {
      p.scientific = true;
      break;  // what follows is the exponent and literal text
    }
  }
  return p;
}

class PictureWriter {
public:
  PictureWriter(const Picture& p, double absValue) : p_(p) {
    if (p.scientific) {
      const int intCount = p.intPlaceholders > 0 ? p.intPlaceholders : 1;
      const Decimal d = ToDecimal(absValue, intCount + p.maxDecimals);
      std::string digits = d.digits;
      digits.append(static_cast<size_t>(intCount + p.maxDecimals) - digits.size(), '0');
      int_ = digits.substr(0, static_cast<size_t>(intCount));
      dec_ = digits.substr(static_cast<size_t>(intCount));
      exponent_ = IsZero(d) ? 0 : d.exponent - (intCount - 1);
    } else {
      FixedDigits(absValue, p.maxDecimals, int_, dec_);
      if (int_ == "0") int_.clear();  // leading zeros come from the placeholders
    }
    while (static_cast<int>(dec_.size()) > p.minDecimals && dec_.back() == '0') dec_.pop_back();
    const int minInt = p.firstIntZero < 0 ? 0 : p.intPlaceholders - p.firstIntZero;
    if (static_cast<int>(int_.size()) < minInt) int_.insert(0, static_cast<size_t>(minInt) - int_.size(), '0');
  }

  bool ShowsOnlyZeros() const { return AllZero(int_) && AllZero(dec_); }

  std::string Write() {
    const std::string_view t = p_.text;
    const int offset = static_cast<int>(int_.size()) - p_.intPlaceholders;
    int intIndex = 0, decIndex = 0;
    bool afterPoint = false, afterExponent = false;
    for (size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '"' || c == '\'') {
        const size_t close = t.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? t.size() : close;
        out_.append(t.substr(i + 1, end - i - 1));
        i = end;
      } else if (afterExponent) {
        // What follows the exponent is literal text, as the scanner reads it.
        out_ += c;
      } else if ((c == '0' || c == '#') && !afterPoint) {
        const int j = intIndex++ + offset;
        for (int k = intIndex == 1 ? 0 : j; k <= j; ++k) PutIntDigit(k);
      } else if ((c == '0' || c == '#') && afterPoint) {
        if (decIndex < static_cast<int>(dec_.size())) out_ += dec_[static_cast<size_t>(decIndex)];
        ++decIndex;
      } else if (c == '.' && !afterPoint) {
        afterPoint = true;
        if (p_.intPlaceholders == 0) PutAllIntDigits();
        if (!dec_.empty()) out_ += Regional().DecimalSeparator;
      } else if (c == ',') {
        // the thousands flag, not text
      } else if (p_.scientific && IsExponentMark(t, i)) {
        if (p_.intPlaceholders == 0 && !afterPoint) PutAllIntDigits();
        i = PutExponent(t, i);
        afterExponent = true;
      } else {
        out_ += c;
      }
    }
    return out_;
  }

private:
  void PutIntDigit(int k) {
    if (k < 0) return;
    // The scanner and the writer read the same placeholders, so k is always a digit of int_;
    // a picture they disagree on is refused rather than read past the digits.
    if (static_cast<size_t>(k) >= int_.size()) throw EConvertError("Invalid number picture '" + std::string(p_.text) + "'");
    out_ += int_[static_cast<size_t>(k)];
    const size_t after = int_.size() - 1 - static_cast<size_t>(k);
    if (p_.thousands && !p_.scientific && after > 0 && after % 3 == 0) out_ += Regional().ThousandSeparator;
  }

  void PutAllIntDigits() {
    for (int k = 0; k < static_cast<int>(int_.size()); ++k) PutIntDigit(k);
  }

  // PutExponent: "E+00" at i; answers the index of its last character.
  size_t PutExponent(std::string_view t, size_t i) {
    out_ += t[i];
    const bool plus = t[i + 1] == '+';
    size_t zeros = 0, j = i + 2;
    while (j < t.size() && t[j] == '0' && zeros < 4) ++zeros, ++j;
    out_ += ExponentText(exponent_, plus, zeros);
    return j - 1;
  }

  const Picture& p_;
  std::string int_, dec_;
  int exponent_ = 0;
  std::string out_;
};

// ----- FormatC -----

struct Spec {
  bool leftAlign = false;
  size_t width = 0;
  int precision = -1;
  char type = 0;
};

// TruncToInt64: the integer part of value, held to the 64-bit range.
int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(value));
}

std::string FormatOne(const Spec& spec, double value) {
  std::string text;
  switch (spec.type) {
    case 'd': {
      const int64_t v = TruncToInt64(value);
      std::string digits = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<uint64_t>(v));
      if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision))
        digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
      text = (v < 0 ? "-" : "") + digits;
      break;
    }
    case 'x': {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(TruncToInt64(value)));
      text = buf;
      if (spec.precision > 0 && text.size() < static_cast<size_t>(spec.precision))
        text.insert(0, static_cast<size_t>(spec.precision) - text.size(), '0');
      break;
    }
    case 'f': text = FixedText(value, spec.precision < 0 ? 2 : spec.precision, false); break;
    case 'n': text = FixedText(value, spec.precision < 0 ? 2 : spec.precision, true); break;
    case 'e': text = ScientificText(value, spec.precision < 1 ? 15 : spec.precision > 18 ? 18 : spec.precision); break;
    case 'g': text = GeneralText(value, spec.precision < 1 || spec.precision > 15 ? 15 : spec.precision, 3); break;
    default: break;
  }
  if (text.size() < spec.width) {
    const size_t pad = spec.width - text.size();
    if (spec.leftAlign) text.append(pad, ' ');
    else text.insert(0, pad, ' ');
  }
  return text;
}

// ----- StrToFloat -----

bool ParseFloat(std::string_view s, double& out) {
  const std::string trimmed = Trim(s);
  const char sep = Regional().DecimalSeparator;
  std::string plain;  // the same number in the C notation that from_chars reads
  size_t i = 0;
  const size_t n = trimmed.size();
  if (i < n && (trimmed[i] == '+' || trimmed[i] == '-')) {
    if (trimmed[i] == '-') plain += '-';
    ++i;
  }
  // Where the first significant digit stands (its power of ten before the exponent), so an
  // out-of-range result can be told apart: too large fails, too small is zero.
  size_t mantissaDigits = 0;
  int64_t leadPower = 0;
  bool seenSignificant = false;
  int64_t intDigits = 0;
  while (i < n && IsAsciiDigit(trimmed[i])) {
    if (trimmed[i] != '0' && !seenSignificant) seenSignificant = true;
    if (seenSignificant) ++intDigits;
    plain += trimmed[i++], ++mantissaDigits;
  }
  leadPower = intDigits - 1;
  if (i < n && trimmed[i] == sep) {
    plain += '.';
    ++i;
    int64_t place = 0;
    while (i < n && IsAsciiDigit(trimmed[i])) {
      --place;
      if (trimmed[i] != '0' && !seenSignificant) seenSignificant = true, leadPower = place;
      plain += trimmed[i++], ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  // The exponent saturates far beyond the double's range, so no arithmetic on it overflows.
  constexpr int64_t kExponentCap = 1'000'000'000;
  int64_t exponent = 0;
  if (i < n && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
    plain += 'e';
    ++i;
    bool negativeExponent = false;
    if (i < n && (trimmed[i] == '+' || trimmed[i] == '-')) {
      negativeExponent = trimmed[i] == '-';
      plain += trimmed[i++];
    }
    size_t expDigits = 0;
    while (i < n && IsAsciiDigit(trimmed[i])) {
      exponent = std::min<int64_t>(exponent * 10 + (trimmed[i] - '0'), kExponentCap);
      plain += trimmed[i++], ++expDigits;
    }
    if (expDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return false;
  double value = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (seenSignificant && leadPower + exponent >= 0) return false;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
    return false;
  }
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

std::string FloatToStr(double value) { return GeneralText(value, 15, 0); }

std::string FormatC(std::string_view format, double value) {
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Spec spec;
    size_t j = i + 1;
    if (j < format.size() && format[j] == '-') spec.leftAlign = true, ++j;
    while (j < format.size() && IsAsciiDigit(format[j])) spec.width = spec.width * 10 + (format[j++] - '0');
    if (j < format.size() && format[j] == '.') {
      spec.precision = 0;
      ++j;
      while (j < format.size() && IsAsciiDigit(format[j])) spec.precision = spec.precision * 10 + (format[j++] - '0');
    }
    if (j >= format.size()) throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    spec.type = AnsiLowerChar(format[j]);
    if (used || std::string_view("dxfneg").find(spec.type) == std::string_view::npos)
      throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    out += FormatOne(spec, value);
    used = true;
    i = j;
  }
  return out;
}

std::string FormatCount(int64_t n) { return FormatFloat("#,##0", static_cast<double>(n)); }

std::string FormatFloat(std::string_view picture, double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (picture.empty() || std::fabs(value) >= 1e18) return FloatToStr(value);
  const std::vector<std::string_view> sections = SplitSections(picture);
  const bool negative = value < 0;
  const double absValue = std::fabs(value);

  const Picture main = ScanPicture(sections[0]);
  PictureWriter mainWriter(main, absValue);
  const bool isZero = mainWriter.ShowsOnlyZeros();
  if (isZero && sections.size() >= 3 && !sections[2].empty()) {
    const Picture zero = ScanPicture(sections[2]);
    return PictureWriter(zero, 0.0).Write();
  }
  if (negative && sections.size() >= 2 && !sections[1].empty()) {
    const Picture neg = ScanPicture(sections[1]);
    return PictureWriter(neg, absValue).Write();
  }
  std::string text = mainWriter.Write();
  if (negative && !isZero) text.insert(0, 1, '-');
  return text;
}

bool TryStrToFloat(std::string_view s, double& out) { return ParseFloat(s, out); }

double StrToFloat(std::string_view s) {
  double v;
  if (!ParseFloat(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

}  // namespace platform::base
