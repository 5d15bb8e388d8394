/*
 * Fixes the stored forms of codes: every typing of one digit code gives one right-justified form,
 * and codes with letters keep their characters and inner zeros. The digit test trims before it
 * looks, and agency codes are padded with zeros rather than blanks.
 */
#include "platform/base/stored_code.h"

#include <gtest/gtest.h>

namespace platform::base {
namespace {

TEST(StoredCode, EveryTypingOfOneCodeGivesOneForm) {
  // A code of digits names one record however it is typed: zeros, leading or trailing blanks.
  struct Case {
    const char* typed;
    size_t width;
    const char* stored;
  };
  // Each case reads typed, width, stored. "1234" at 3 stays whole, and a blank-only code trims to
  // empty and is not padded.
  const Case cases[] = {
      {"2", 3, "  2"},        {"02", 3, "  2"},       {"002", 3, "  2"},    {" 2", 3, "  2"},
      {"2 ", 3, "  2"},       {"  2", 3, "  2"},      {"0002", 3, "  2"},   {"\t2\r", 3, "  2"},
      {"17", 6, "    17"},    {"000017", 6, "    17"}, {"01", 2, " 1"},     {"1000", 4, "1000"},
      {"0", 3, "  0"},        {"000", 3, "  0"},      {"1234", 3, "1234"},  {"", 3, ""},
      {"   ", 3, ""},
  };
  for (const Case& c : cases) {
    // The brackets make blanks and control characters in the typed code visible in a failure.
    SCOPED_TRACE(std::string("[") + c.typed + "]");
    EXPECT_EQ(StoredCode(c.typed, c.width), c.stored);
  }
}

TEST(StoredCode, CodesWithLettersKeepTheirCharacters) {
  // Letters are never upper-cased and zeros inside a code with letters stay.
  EXPECT_EQ(StoredCode("JD", 3), " JD");
  EXPECT_EQ(StoredCode(" JD ", 3), " JD");
  EXPECT_EQ(StoredCode("jd", 3), " jd");
  EXPECT_EQ(StoredCode("0A", 3), " 0A");
  // Three characters already fill width 3, so the inner blank stays and nothing is padded.
  EXPECT_EQ(StoredCode("A B", 3), "A B");
  EXPECT_EQ(StoredCode("*AUTO*", 6), "*AUTO*");
}

TEST(StoredCode, DigitCodes) {
  EXPECT_TRUE(IsDigitCode(" 007 "));
  EXPECT_FALSE(IsDigitCode(""));
  EXPECT_FALSE(IsDigitCode("  "));
  EXPECT_FALSE(IsDigitCode("-1"));
  EXPECT_FALSE(IsDigitCode("1 2"));
}

TEST(StoredCode, AgencyCodesKeepTheirTwoCharacterForm) {
  for (const char* typed : {"1", " 1", "1 ", "01"}) EXPECT_EQ(StoredAgencyCode(typed), "01") << typed;
  EXPECT_EQ(StoredAgencyCode("12"), "12");
  EXPECT_EQ(StoredAgencyCode("A"), " A");
  EXPECT_EQ(StoredAgencyCode(" AB "), "AB");
  // Unlike StoredCode, an empty agency code is padded to two blanks.
  EXPECT_EQ(StoredAgencyCode(""), "  ");
}

}  // namespace
}  // namespace platform::base
