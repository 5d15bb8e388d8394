// File: setup/core/text_file.h
// Reading the installer's own text files (install.log, setup.lst): the file's bytes as the
// system's 8-bit text and its lines.
//
//   std::vector<std::string> lines = TextFileLines(DecodeTextFile(bytes));
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// DecodeTextFile: the bytes as Windows-1252 text: a UTF-8 byte-order mark makes the rest
// UTF-8, a UTF-16 one (either byte order) UTF-16; without one the bytes are taken as they are.
std::string DecodeTextFile(std::string_view bytes);

// TextFileLines: the lines of a text; CR LF, LF and CR each end a line, and a last line
// without an end counts.
std::vector<std::string> TextFileLines(std::string_view text);

}  // namespace setup
