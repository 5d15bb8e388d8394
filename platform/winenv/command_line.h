// File: platform/winenv/command_line.h
// Windows command lines: one text split into an argument vector by the rules Windows
// programs use (the C runtime's), and arguments quoted back into such a text. Pure
// functions; no disk access. Any code may call them.
//
//   SplitCommandLine(R"(C:\prog.exe "a b" c\"d)")    // {"C:\prog.exe", "a b", "c\"d"}
//   QuoteArgument("a b")                            // "\"a b\""
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::winenv {

// SplitCommandLine: the argument vector of a Windows command line.
// - Arguments are separated by blanks and tabs outside double quotes.
// - The first argument (the program) ends at the first blank or tab outside quotes; its
//   quotes are removed and its backslashes are kept as they are.
// - In the other arguments: 2n backslashes before a quote give n backslashes and the quote
//   opens or closes a quoted part; 2n+1 backslashes before a quote give n backslashes and a
//   literal quote; backslashes before anything else are literal; inside a quoted part, two
//   quotes in a row give one literal quote and the part stays open.
// - "" gives an empty argument; leading blanks are skipped; an empty line gives no argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// QuoteArgument: the text that SplitCommandLine reads back as the argument unchanged (a
// later argument, not the program): quoted when empty or holding blanks, tabs or quotes.
std::string QuoteArgument(std::string_view argument);

}  // namespace platform::winenv
