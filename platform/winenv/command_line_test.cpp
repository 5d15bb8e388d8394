#include "platform/winenv/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::winenv {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> expected;
};

// The Windows command-line rules, each row one rule or one documented example.
TEST(SplitCommandLineTest, FollowsTheWindowsRules) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b ", {"prog", "a", "b"}},
      {"prog a\tb", {"prog", "a", "b"}},
      // The program: quotes dropped, backslashes kept, even before a quote.
      {R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
      {R"(C:\dir\"x y"\p.exe a)", {R"(C:\dir\x y\p.exe)", "a"}},
      {R"(C:\dir\ a)", {R"(C:\dir\)", "a"}},
      // Documented examples of the later arguments.
      {R"(p "abc" d e)", {"p", "abc", "d", "e"}},
      {R"(p a\\b d"e f"g h)", {"p", R"(a\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
      // Backslashes not before a quote are literal; a lone escaped quote is a quote.
      {R"(p C:\a\b\ \")", {"p", R"(C:\a\b\)", "\""}},
      // An empty quoted argument is kept; an unclosed quote runs to the end.
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p "a b)", {"p", "a b"}},
      // Nothing a shell would treat specially is special here.
      {R"(p $(rm -rf x); `id` | >f)", {"p", "$(rm", "-rf", "x);", "`id`", "|", ">f"}},
      {"p caf\xE9 \xA3", {"p", "caf\xE9", "\xA3"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.expected) << "line: " << c.line;
  }
}

// QuoteArgument gives back, through SplitCommandLine, exactly the argument it was given.
TEST(QuoteArgumentTest, RoundTripsThroughSplit) {
  const std::string arguments[] = {
      "", "plain", "a b", "\t", "a\"b", "\"", "\\", "a\\", "a b\\", "a\\\"b", "\\\\\"", "x\\\\",
      "$(id); 'q' `x`", "C:\\Program Files\\", "\"\"",
  };
  for (const std::string& argument : arguments) {
    const std::string line = "prog " + QuoteArgument(argument);
    const std::vector<std::string> split = SplitCommandLine(line);
    ASSERT_EQ(split.size(), 2u) << line;
    EXPECT_EQ(split[1], argument) << line;
  }
  EXPECT_EQ(QuoteArgument("plain"), "plain");
  EXPECT_EQ(QuoteArgument("a b"), "\"a b\"");
}

}  // namespace
}  // namespace platform::winenv
