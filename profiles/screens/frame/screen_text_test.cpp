// The screen text routines: digits out of masked texts, amounts with separators, fixed-width
// fields and the refusal box.
#include "profiles/screens/frame/screen_text.h"

#include <gtest/gtest.h>

#include "platform/base/regional.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"

namespace profiles {
namespace {

// The strip routines delete by position; a text too short for a position is left alone
// there, never read past.
TEST(ScreenText, StripMasks) {
  struct Case {
    const char* text;
    const char* phone;
    const char* ssn;
  } cases[] = {
      {"(555)123-4567", "5551234567", "(55)13-4567"},
      {"(555) 123-4567", "5551234567", "(55) 23-4567"},
      {"(   )   -    ", "     -   ", "(  )  -    "},
      {"123-45-6789", "23-5-689", "123456789"},
      {"", "", ""},
      {"(", "", "("},
      {"(55", "55", "(55"},
      {"(555", "555", "(55"},
      {"(555)", "555", "(55)"},
      {"(555) ", "555", "(55) "},
      {"12345", "234", "1235"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StripPhoneMask(c.text), c.phone);
    EXPECT_EQ(StripSSNMask(c.text), c.ssn);
  }
}

// Three decimals with "." and groups of three digits, whatever the regional settings say;
// ten digits or more are not grouped, also when the rounding carries into the tenth.
TEST(ScreenText, FormatThousands) {
  platform::base::RegionalSettings german = platform::base::Regional();
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  platform::base::ScopedRegionalSettings useGerman(german);
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.000"},
      {12.5, "12.500"},
      {999.9994, "999.999"},
      {999.9996, "1,000.000"},
      {1000, "1,000.000"},
      {1234.5, "1,234.500"},
      {-1234.5, "-1,234.500"},
      {9999.9996, "10,000.000"},
      {123456.789, "123,456.789"},
      {-1234567.891, "-1,234,567.891"},
      {999999999.9994, "999,999,999.999"},
      {999999999.9996, "1000000000.000"},
      {1000000000, "1000000000.000"},
      {2500000000.0, "2500000000.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatThousands(c.value), c.text);
  }
}

// The shortest text of up to 15 significant digits with "." whatever the regional settings
// (the host reads the commission and the 1099 amount back with ".").
TEST(ScreenText, DecimalText) {
  platform::base::RegionalSettings comma = platform::base::Regional();
  comma.DecimalSeparator = ',';
  platform::base::ScopedRegionalSettings useComma(comma);
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"}, {5, "5"}, {7.5, "7.5"}, {0.1, "0.1"}, {-12.25, "-12.25"}, {1234567.89, "1234567.89"},
      {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalText(c.value), c.text);
  }
}

// Always width + 1 characters: padded with blanks or cut.
TEST(ScreenText, PadOrCut) {
  EXPECT_EQ(PadOrCut("ABC", 5), "ABC   ");
  EXPECT_EQ(PadOrCut("", 2), "   ");
  EXPECT_EQ(PadOrCut("123456789012345678901234567890", 25), "12345678901234567890123456");
  EXPECT_EQ(PadOrCut("ABCDEF", 5), "ABCDEF");
  EXPECT_EQ(PadOrCut("AB", 0), "A");
  EXPECT_EQ(PadOrCut("AB", -1), "");
}

// The refusal is an error box with Cancel alone; without a text it has its own.
TEST(ScreenText, ShowNotAuthorized) {
  platform::ui::ScriptedDriver script;
  script.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  platform::ui::ScopedUiDriver use(script);
  script.ExpectBoxWithCaption("Error", "You are not allowed to edit banks.", platform::ui::mrCancel);
  script.ExpectBox("You are not authorized to perform this function.", platform::ui::mrCancel);
  ShowNotAuthorized("You are not allowed to edit banks.");
  ShowNotAuthorized();
  EXPECT_EQ(script.Problems(), "");
  EXPECT_EQ(script.Transcript().at(0).find("(Cancel)") != std::string::npos, true) << script.Transcript().at(0);
}

}  // namespace
}  // namespace profiles
