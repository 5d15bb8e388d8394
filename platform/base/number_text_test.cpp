#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/errors.h"
#include "platform/base/regional.h"

namespace platform::base {
namespace {

struct NumberCase {
  double value;
  const char* expected;
};

TEST(FloatToStr, GeneralFormatKnownOutputs) {
  // At most 15 significant digits; plain notation from 1E-4 up to 15 integer digits, else
  // scientific with no "+" and no leading exponent zeros.
  const NumberCase cases[] = {
      {0.1, "0.1"},
      {1e20, "1E20"},
      {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {100.0, "100"},
      {1234.5678, "1234.5678"},
      {-1.25e-10, "-1.25E-10"},
      {1e308, "1E308"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
}

TEST(FloatToStr, RegionalDecimalSeparator) {
  // The decimal separator is the regional one, also in the scientific form.
  RegionalSettings settings;
  settings.DecimalSeparator = ',';
  ScopedRegionalSettings use(settings);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(1.5e-5), "1,5E-5");
}

TEST(FormatC, KnownOutputs) {
  // Format-style numbers: width, left alignment, precision, types d x f n e g; rounding is
  // half away from zero on the stored value.
  struct Case {
    const char* format;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"%12.3f", 1234.5, "    1234.500"},
      {"%12.3f", 9999.9996, "   10000.000"},
      {"%12.3f", -1234.5, "   -1234.500"},
      {"%12.3f", 1234567890123.0, "1234567890123.000"},  // wider than the field: not cut
      {"%.0f", 2.5, "3"},
      {"%.2f", 0.125, "0.13"},
      {"%.2f", 1.005, "1.00"},  // stored just below 1.005
      {"%.2f", 0.004, "0.00"},
      {"%.3f", -0.0001, "0.000"},
      {"%f", 3.14159, "3.14"},
      {"%.2n", 1234567.891, "1,234,567.89"},
      {"%.0n", -999.5, "-1,000"},
      {"%d", 42.9, "42"},
      {"x=%-6d|", -42, "x=-42   |"},
      {"%.4d", 7, "0007"},
      {"%x", 255, "FF"},
      {"%e", 1234.5, "1.23450000000000E+003"},
      {"%.3e", -0.000123456, "-1.23E-004"},
      {"%g", 1e20, "1E020"},
      {"%5.1f%%", 12.34, " 12.3%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatC(c.format, c.value), c.expected) << c.format << " " << c.value;
  EXPECT_THROW(FormatC("%s", 1), EConvertError);
  EXPECT_THROW(FormatC("%d %d", 1), EConvertError);
  EXPECT_THROW(FormatC("%5", 1), EConvertError);
}

TEST(FormatFloat, Pictures) {
  // Picture formats: 0 and # placeholders, thousands, literals, sections and exponents.
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"0.00", 1.5, "1.50"},
      {"0.00", -1.375, "-1.38"},
      {"#,##0.000", 1234567.891, "1,234,567.891"},
      {"#,##0", 999999.6, "1,000,000"},
      {"#,##0", 12, "12"},
      {"0.###", 1.5, "1.5"},
      {"0.###", 2, "2"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"000-0000", 5551234, "555-1234"},
      {"$#,##0.00;($#,##0.00);\"Zero\"", -1234.5, "($1,234.50)"},
      {"$#,##0.00;($#,##0.00);\"Zero\"", 0, "Zero"},
      {"$#,##0.00;($#,##0.00);\"Zero\"", 0.001, "Zero"},
      {"0.00;;Nil", -2, "-2.00"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0", -0.04, "0.0"},
      {"'Total: '0", 7, "Total: 7"},
      {"", 0.1, "0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(StrToFloat, Parsing) {
  // Decimal text with the regional separator, optional sign and exponent, blanks around;
  // anything else, and overflow, is a conversion error; underflow is zero.
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},      {" -1.5e3 ", true, -1500}, {".5", true, 0.5},  {"5.", true, 5},
      {"+2E-2", true, 0.02},   {"1e-400", true, 0},       {"1e999", false, 0}, {"", false, 0},
      {"1,5", false, 0},       {"1.5.1", false, 0},       {"e5", false, 0},    {"1e", false, 0},
      {"nan", false, 0},       {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -7;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  RegionalSettings settings;
  settings.DecimalSeparator = ',';
  ScopedRegionalSettings use(settings);
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

TEST(NumberText, RoundTripOfFifteenDigits) {
  // A value printed by FloatToStr reads back to the same 15-digit value.
  const double values[] = {0.1, 123.456, 1e-7, 98765.4321e10, -3.25};
  for (double v : values) EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
}

TEST(StrToFloat, NumbersOutsideTheDoublesRangeAreRefused) {
  // Rule: a number too large for a double is a conversion error, never 0 and never undefined
  // behaviour, however long its exponent; a number too small to tell from 0 reads as 0.
  for (const char* text : {"2E988888888788888887", "1e9223372036854775807", "1e400", "-1e309",
                           "123456789e999999999999999999999"}) {
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 42) << text;
    EXPECT_THROW(StrToFloat(text), EConvertError) << text;
  }
  for (const char* text : {"1e-400", "0.000001e-330", "-1e-999999999999999999999"}) {
    double value = 42;
    EXPECT_TRUE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 0) << text;
  }
  EXPECT_EQ(StrToFloat("1e308"), 1e308);
  EXPECT_EQ(StrToFloat("0.0001e312"), 1e308);
}

TEST(FormatFloat, PlaceholdersAfterTheExponentAreText) {
  // Rule: what follows the exponent of a picture is literal text, for the scanner and the
  // writer alike, so the writer never reads past the digits.
  EXPECT_EQ(FormatFloat("0000000000000000E+##", -0.000123), "-1230000000000000E-19##");
  EXPECT_EQ(FormatFloat("0.00E+00 0#", 1234.5), "1.23E+03 0#");
}

}  // namespace
}  // namespace platform::base
