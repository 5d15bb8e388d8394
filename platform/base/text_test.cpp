#include "platform/base/text.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace platform::base {
namespace {

TEST(CodePage, AllBytesRoundTripThroughUtf8AndWide) {
  // Every Windows-1252 byte survives UTF-8 and 16-bit conversion unchanged.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
}

TEST(CodePage, KnownCharacters) {
  // The bytes of the 0x80 row map to their Windows characters, the five undefined to C1 controls.
  struct Case {
    unsigned char byte;
    char32_t unicode;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x81, 0x0081, "\xC2\x81"}, {0x8D, 0x008D, "\xC2\x8D"},
      {0x92, 0x2019, "\xE2\x80\x99"}, {0x9F, 0x0178, "\xC5\xB8"}, {0xE9, 0x00E9, "\xC3\xA9"},
      {0x41, 0x0041, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(AnsiCharToUnicode(c.byte), c.unicode);
    EXPECT_EQ(static_cast<unsigned char>(UnicodeToAnsiChar(c.unicode)), c.byte);
    EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
}

TEST(CodePage, Utf8EdgeCases) {
  // Unmappable characters become '?', malformed bytes are taken as the 1252 byte itself.
  EXPECT_EQ(Utf8ToAnsi("Caf\xC3\xA9"), "Caf\xE9");
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?");            // a CJK character
  EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");        // outside the BMP
  EXPECT_EQ(Utf8ToAnsi("a\xE9z"), "a\xE9z");             // a lone Latin-1 byte
  EXPECT_EQ(Utf8ToAnsi("\xC3"), "\xC3");                 // a cut sequence
  EXPECT_EQ(Utf8ToAnsi("\xC0\x80"), "\xC0\x80");         // an overlong form
  EXPECT_EQ(WideToAnsi(u"\U0001F600x"), "?x");
}

TEST(CodePage, ExactConversionRefusesWhatTheCodePageCannotHold) {
  // Text from outside is refused, naming the first character 1252 lacks, instead of "?".
  const struct {
    const char* utf8;
    bool held;
    const char* ansi;
    const char* unheld;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC" "5?", true, "Caf\xE9 \x80" "5?", ""},
      {"a\xE9z", true, "a\xE9z", ""},
      {"x\xE4\xB8\xADy\xE2\x86\x92", false, "", "\xE4\xB8\xAD"},
      {"\xF0\x9F\x98\x80", false, "", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    std::string ansi, unheld;
    EXPECT_EQ(Utf8ToAnsiExact(c.utf8, ansi, &unheld), c.held) << c.utf8;
    if (c.held) {
      EXPECT_EQ(ansi, c.ansi);
    }
    EXPECT_EQ(unheld, c.unheld);
  }
  EXPECT_EQ(UnheldCharacterText("\xE2\x86\x92"),
            "\"\xE2\x86\x92\" (U+2192) is not in the system's 8-bit code page (Windows-1252)");
}

TEST(Case, AnsiFoldingCoversAccentedLetters) {
  // Case folding works on the 1252 letters; the plain versions touch ASCII only.
  EXPECT_EQ(AnsiUpperCase("caf\xE9 \x9A\x9C\x9E\xFF"), "CAF\xC9 \x8A\x8C\x8E\x9F");
  EXPECT_EQ(AnsiLowerCase("CAF\xC9 \x8A\x8C\x8E\x9F"), "caf\xE9 \x9A\x9C\x9E\xFF");
  EXPECT_EQ(AnsiUpperCase("\xF7\xDF"), "\xF7\xDF");  // division sign and sharp s stay
  EXPECT_EQ(UpperCase("caf\xE9"), "CAF\xE9");
  EXPECT_EQ(LowerCase("CAF\xC9"), "caf\xC9");
  EXPECT_TRUE(SameText("Ab\xE9", "aB\xC9"));
  EXPECT_FALSE(SameText("ab", "abc"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_EQ(CompareText("ABC", "abc"), 0);
}

TEST(IntegerText, Parsing) {
  // StrToInt reads decimal and "$" hex with blanks around; anything else is a conversion error.
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"42", true, 42},           {" -17 ", true, -17},   {"+5", true, 5},     {"$FF", true, 255},
      {"0x1a", true, 26},         {"", false, 0},         {"-", false, 0},     {"12a", false, 0},
      {"1 2", false, 0},          {"1.5", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t v = -999;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(StrToIntDef(c.text, -1), c.ok ? c.value : -1);
  }
  try {
    StrToInt("x1");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
}

TEST(Substrings, PosCopyPadTrimSplit) {
  // The 1-based helpers follow the original's bounds: out-of-range indexes clip, never fail.
  EXPECT_EQ(Pos("c", "abc"), 3u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
}

// Quoting doubles the quote character inside and nothing else.
TEST(Substrings, AnsiQuotedStr) {
  EXPECT_EQ(AnsiQuotedStr("O'Hara", '\''), "'O''Hara'");
  EXPECT_EQ(AnsiQuotedStr("_A\"B'CHKPRT2", '"'), "\"_A\"\"B'CHKPRT2\"");
  EXPECT_EQ(AnsiQuotedStr("", '"'), "\"\"");
}

TEST(Substrings, TrailingBackslash) {
  // One final backslash is added or removed; an empty path stays empty.
  struct Case {
    const char* path;
    const char* with;
    const char* without;
  };
  const Case cases[] = {
      {"C:\\a", "C:\\a\\", "C:\\a"}, {"C:\\a\\", "C:\\a\\", "C:\\a"},
      {"\\", "\\", ""},                {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IncludeTrailingBackslash(c.path), c.with) << c.path;
    EXPECT_EQ(ExcludeTrailingBackslash(c.path), c.without) << c.path;
  }
}

TEST(Errors, ListIndexErrorNamesTheIndex) {
  // An index outside a list raises EListError with the index in its message.
  try {
    throw ListIndexError(-3);
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (-3)");
  }
}

}  // namespace
}  // namespace platform::base
