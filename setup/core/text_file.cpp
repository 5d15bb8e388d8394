// File: setup/core/text_file.cpp
#include "setup/core/text_file.h"

#include "platform/base/text.h"

namespace setup {

std::string DecodeTextFile(std::string_view bytes) {
  // The three-byte mark is dropped and the rest converted from UTF-8.
  if (bytes.starts_with("\xEF\xBB\xBF")) return platform::base::Utf8ToAnsi(bytes.substr(3));
  const bool little = bytes.starts_with("\xFF\xFE");
  const bool big = bytes.starts_with("\xFE\xFF");
  if (!little && !big) return std::string(bytes);
  std::u16string wide;
  // Starts past the two-byte mark; an odd last byte is dropped because i + 1 must stay inside.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // In little-endian order the low byte comes first.
    const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    wide += static_cast<char16_t>(lo | (hi << 8));
  }
  return platform::base::WideToAnsi(wide);
}

std::vector<std::string> TextFileLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF ends one line, not two: "a\r\nb" gives "a" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A final newline gives no empty extra line; empty text gives no lines.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace setup
