// File: common/string_functions_test.cpp
#include "common/string_functions.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/base/regional.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

using platform::base::EAssertionFailed;
using platform::base::EConvertError;

TEST(SearchAndCut, Positions) {
  // Positions are 1-based, 0 when absent; LastPos finds overlapping matches; PosFrom starts
  // at its position.
  struct Case {
    const char* sub;
    const char* s;
    size_t last;
  };
  const Case lastCases[] = {
      {"aa", "aaa", 2}, {"b", "abcb", 4}, {"x", "abc", 0}, {"", "abc", 0}, {"abc", "ab", 0}, {"ab", "ab", 1},
  };
  for (const Case& c : lastCases) EXPECT_EQ(LastPos(c.sub, c.s), c.last) << c.sub << " in " << c.s;

  EXPECT_EQ(PosFrom("a", "abca", 1), 1u);
  EXPECT_EQ(PosFrom("a", "abca", 2), 4u);
  EXPECT_EQ(PosFrom("a", "abca", 4), 4u);
  EXPECT_EQ(PosFrom("a", "abca", 5), 0u);
  EXPECT_EQ(PosFrom("a", "abca", 99), 0u);
  EXPECT_EQ(PosFrom("a", "abca", 0), 1u);
  EXPECT_EQ(PosFrom("", "abca", 1), 0u);
}

TEST(SearchAndCut, BeforeAndAfter) {
  // Before: the whole text when sep is absent; after: empty when sep is absent.
  struct Case {
    const char* s;
    const char* sep;
    const char* before;
    const char* beforeLast;
    const char* after;
    const char* afterLast;
  };
  const Case cases[] = {
      {"a=b=c", "=", "a", "a=b", "b=c", "c"},
      {"abc", "=", "abc", "abc", "", ""},
      {"k::v::w", "::", "k", "k::v", "v::w", "w"},
      {"=x", "=", "", "", "x", "x"},
      {"x=", "=", "x", "x", "", ""},
      {"", "=", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(StrBefore(c.s, c.sep), c.before);
    EXPECT_EQ(StrBeforeLast(c.s, c.sep), c.beforeLast);
    EXPECT_EQ(StrAfter(c.s, c.sep), c.after);
    EXPECT_EQ(StrAfterLast(c.s, c.sep), c.afterLast);
  }
}

TEST(SearchAndCut, ReplaceAll) {
  // Every occurrence is replaced, inserted text is never searched again, an empty old text
  // changes nothing.
  struct Case {
    const char* s;
    const char* oldText;
    const char* newText;
    const char* expected;
  };
  const Case cases[] = {
      {"abcabc", "b", "X", "aXcaXc"}, {"aaa", "a", "aa", "aaaaaa"}, {"aaaa", "aa", "a", "aa"},
      {"abc", "", "X", "abc"},        {"abc", "abc", "", ""},       {"abc", "d", "X", "abc"},
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.s, c.oldText, c.newText), c.expected) << c.s;
}

TEST(SearchAndCut, StripQuotes) {
  // Surrounding quotes go in any nesting; one quote character and mismatched quotes stay.
  struct Case {
    const char* s;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"\"abc\"", "abc"},
      {"'\"abc\"'", "abc"},
      {"\"'abc'\"", "abc"},
      {"\"'\"abc\"'\"", "abc"},
      {"\"", "\""},
      {"'", "'"},
      {"\"\"\"", ""},
      {"\"\"", ""},
      {"'x\"", "'x\""},
      {"\"a\"b\"", "a\"b"},
      {"abc", "abc"},
      {"\"abc", "\"abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripQuotes(c.s), c.expected) << c.s;
}

TEST(Digits, TestsAndConversions) {
  // Digits are '0'..'9' only; the empty text is all digits; LeadingDigitsToInt reads the
  // leading run and stays at the 32-bit maximum past it.
  EXPECT_TRUE(IsDigit('0'));
  EXPECT_TRUE(IsDigit('9'));
  EXPECT_FALSE(IsDigit('a'));
  EXPECT_FALSE(IsDigit('\xB2'));  // superscript two is no digit
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12 3"));
  EXPECT_EQ(DigitsOnly("(555) 123-4567"), "5551234567");
  EXPECT_EQ(DigitsOnly("abc"), "");

  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"12ab", 12},         {"ab", 0},           {"", 0},
      {"007", 7},           {"-5", 0},           {"2147483647", 2147483647},
      {"2147483648", 2147483647}, {"99999999999999999999x", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingDigitsToInt(c.text), c.value) << c.text;
  EXPECT_EQ(LeadingDigitsToInt(nullptr), 0);
}

// The list styles under test: the pipe list and the three escaped-list styles.
struct ListStyle {
  const char* name;
  int style;  // 0 for the pipe list
  char sep;
  char esc;
};

class ListRoundTrip : public ::testing::TestWithParam<ListStyle> {
protected:
  std::string Join(const StringList& list) const {
    return GetParam().style == 0 ? JoinPipeList(list) : JoinEscapedList(list, GetParam().style);
  }
  StringList Split(std::string_view line) const {
    StringList list{"stale"};
    if (GetParam().style == 0) SplitPipeList(line, list);
    else SplitEscapedList(line, list, GetParam().style);
    return list;
  }
  // Spell: a text written with '|' and '\' in the style's own characters.
  std::string Spell(std::string_view text) const {
    std::string out(text);
    for (char& c : out) {
      if (c == '|') c = GetParam().sep;
      else if (c == '\\') c = GetParam().esc;
    }
    return out;
  }
};

TEST_P(ListRoundTrip, EveryListSplitsBackToItsItems) {
  // Whatever a join makes splits back into the same items (one empty item aside).
  const std::vector<StringList> lists = {
      {"a", "b"},
      {"a|b", "c"},
      {"a\\"},
      {"a\\", "b"},
      {"\\|", "|\\", "\\\\|", "||"},
      {"", ""},
      {"a", ""},
      {"", "a"},
      {"x", "", "y"},
      {"\\"},
      {"|"},
  };
  for (const StringList& raw : lists) {
    StringList items;
    for (const std::string& item : raw) items.push_back(Spell(item));
    const std::string line = Join(items);
    EXPECT_EQ(Split(line), items) << line;
  }
}

TEST_P(ListRoundTrip, KnownLinesAndEdgeCases) {
  // The documented splits; an empty list and one empty item both join to the empty line,
  // which splits into no items; the item «a\» joins to «a\\».
  struct Case {
    const char* line;
    StringList items;
  };
  const Case cases[] = {
      {"a|b", {"a", "b"}},
      {"a|", {"a", ""}},
      {"|", {"", ""}},
      {"a\\|b", {"a|b"}},
      {"a\\\\|", {"a\\", ""}},
      {"a\\\\\\|b", {"a\\|b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    StringList expected;
    for (const std::string& item : c.items) expected.push_back(Spell(item));
    EXPECT_EQ(Split(Spell(c.line)), expected) << c.line;
  }
  EXPECT_EQ(Join({}), "");
  EXPECT_EQ(Join({""}), "");
  EXPECT_EQ(Join({Spell("a\\")}), Spell("a\\\\"));
  EXPECT_EQ(Join({Spell("a|b"), "c"}), Spell("a\\|b|c"));
}

INSTANTIATE_TEST_SUITE_P(AllStyles, ListRoundTrip,
                         ::testing::Values(ListStyle{"Pipe", 0, '|', '\\'}, ListStyle{"Style1", 1, '!', '@'},
                                           ListStyle{"Style2", 2, '#', '$'}, ListStyle{"Style3", 3, '_', '~'}),
                         [](const ::testing::TestParamInfo<ListStyle>& info) { return info.param.name; });

TEST(Lists, EscapeAndUnescapePipes) {
  // Escaping doubles backslashes, then escapes bars; unescaping reverses both.
  EXPECT_EQ(EscapePipes("a|b\\c"), "a\\|b\\\\c");
  EXPECT_EQ(UnescapePipes("a\\|b\\\\c"), "a|b\\c");
  EXPECT_EQ(EscapePipes("plain"), "plain");
}

TEST(Lists, InvalidStyleIsAnAssertion) {
  // Only styles 1, 2 and 3 exist; any other is a programming error and the list is untouched.
  StringList list{"kept"};
  for (int style : {0, 4, -1}) {
    EXPECT_THROW(SplitEscapedList("a!b", list, style), EAssertionFailed) << style;
    EXPECT_THROW(JoinEscapedList({"a"}, style), EAssertionFailed) << style;
  }
  EXPECT_EQ(list, StringList{"kept"});
}

TEST(Lists, SplitLines) {
  // Only CR LF ends a line; lone CR and LF are text; a final CR LF gives a last empty line.
  struct Case {
    const char* text;
    StringList lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a", ""}},
      {"\r\n", {"", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\nb\rc", {"a\nb\rc"}},
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    StringList lines{"stale"};
    SplitLines(c.text, lines);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(Choice, IIF) {
  // The first value for true, the second for false.
  EXPECT_EQ(IIFStr(true, "a", "b"), "a");
  EXPECT_EQ(IIFStr(false, "a", "b"), "b");
  EXPECT_EQ(IIFInt(true, 1, 2), 1);
  EXPECT_EQ(IIFInt(false, 1, 2), 2);
  const char* a = "a";
  const char* b = "b";
  EXPECT_EQ(IIFPChar(true, a, b), a);
  EXPECT_EQ(IIFPChar(false, a, b), b);
}

TEST(NumberFormats, ThreeDecimalsWithCommas) {
  // Commas go by the rounded digits, from 1,000 up to 999,999,999; none from 1,000,000,000.
  struct Case {
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0.000"},
      {999.9994, "999.999"},
      {999.9996, "1,000.000"},
      {9999.9996, "10,000.000"},
      {1234.5, "1,234.500"},
      {-1234.5, "-1,234.500"},
      {12345.678, "12,345.678"},
      {123456.789, "123,456.789"},
      {1234567.891, "1,234,567.891"},
      {-1234567.891, "-1,234,567.891"},
      {12345678.9, "12,345,678.900"},
      {123456789.5, "123,456,789.500"},
      {999999999.9996, "1000000000.000"},
      {1234567890.5, "1234567890.500"},
      {-999.5, "-999.500"},
      {-0.0001, "0.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat3Commas(c.x), c.expected) << c.x;
}

TEST(NumberFormats, SixDecimalsWithOneComma) {
  // One comma for 1,000 up to 999,999 (rounded); none below or from 1,000,000.
  struct Case {
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {1.5, "1.500000"},
      {999.9999996, "1,000.000000"},
      {1234.5, "1,234.500000"},
      {-12345.678, "-12,345.678000"},
      {123456.789, "123,456.789000"},
      {999999.9999996, "1000000.000000"},
      {1234567.5, "1234567.500000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat6Commas(c.x), c.expected) << c.x;
}

TEST(NumberFormats, RegionalDecimalSeparatorCommasStayCommas) {
  // The decimal separator follows the regional settings; the thousands commas do not.
  platform::base::RegionalSettings settings;
  settings.DecimalSeparator = ';';
  platform::base::ScopedRegionalSettings use(settings);
  EXPECT_EQ(FormatFloat3Commas(1234.5), "1,234;500");
  EXPECT_EQ(FormatFloat6Commas(1234.5), "1,234;500000");
}

TEST(BooleanNames, RoundTripAndErrors) {
  // "T" and "F" exactly; anything else is a conversion error with the system's message.
  EXPECT_EQ(BooleanToName(true), "T");
  EXPECT_EQ(BooleanToName(false), "F");
  EXPECT_TRUE(NameToBoolean("T"));
  EXPECT_FALSE(NameToBoolean("F"));
  for (const char* bad : {"t", "f", "", "True", "T ", "0"}) {
    try {
      NameToBoolean(bad);
      ADD_FAILURE() << "no error for '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Bad argument in NameToBoolean()");
    }
  }
}

TEST(Directories, MakeDirsAndDirExists) {
  // MakeDirs creates every missing parent and succeeds again on an existing folder;
  // DirExists is false for files and missing folders.
  testkit::TempMachine machine;
  EXPECT_FALSE(DirExists("C:\\One\\Two\\Three"));
  EXPECT_TRUE(MakeDirs("C:\\One\\Two\\Three"));
  EXPECT_TRUE(DirExists("C:\\One\\Two\\Three"));
  EXPECT_TRUE(DirExists("c:\\one\\TWO"));
  EXPECT_TRUE(MakeDirs("C:\\One\\Two\\Three"));
  machine.WriteFile("C:\\One\\file.txt", "x");
  EXPECT_FALSE(DirExists("C:\\One\\file.txt"));
  EXPECT_FALSE(MakeDirs("C:\\One\\file.txt\\sub"));
  EXPECT_FALSE(MakeDirs("Q:\\Unmapped"));
}

}  // namespace
}  // namespace common
