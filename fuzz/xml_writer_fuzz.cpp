// XML writer: the input cut at its zero bytes into a tag, an attribute text, a value and a
// comment, written as a pushed, a leaf and an empty element and a comment; every character of
// the document is one XML 1.0 allows, and a value of such characters only is read back by a
// parser as it was given.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/xml_writer.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/text.h"

namespace {

// XmlChar: a Unicode character that XML 1.0's Char production allows.
bool XmlChar(char32_t u) {
  return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
         (u >= 0x10000 && u <= 0x10FFFF);
}

// OnlyXmlChars: the UTF-8 text decodes to XML characters only.
bool OnlyXmlChars(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (i + n > utf8.size()) return false;
    char32_t u = n == 1 ? b : b & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (!XmlChar(u)) return false;
    i += n;
  }
  return true;
}

// Unescaped: escaped text read back as a parser would: each of the five entities is its
// character; a markup character written as itself, or another "&", cannot be read ("\x01").
std::string Unescaped(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&quot;", '"'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' || text[i] == '>' || text[i] == '"' || text[i] == '\'') return "\x01";
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      if (!known && text.substr(i).starts_with(entity)) {
        out += c;
        i += entity.size() - 1;
        known = true;
      }
    }
    if (!known) return "\x01";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::AsText(data, size);
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const auto [part, after] = fuzz::Split(rest);
    parts.push_back(part);
    rest = after;
  }
  parts.push_back(rest);  // the comment keeps any further zero bytes
  const std::string_view tag = parts[0], attributes = parts[1], value = parts[2], comment = parts[3];

  common::TXMLWriter w;
  w.PushTag(tag, attributes, value);
  w.LeafTag(tag, attributes, value);
  w.NullTag(tag);
  w.Comment(comment);
  w.PopTag();
  std::vector<std::string> lines;
  w.GetCurrentText(lines);
  for (const std::string& line : lines) {
    fuzz::Check(OnlyXmlChars(platform::base::AnsiToUtf8(line)), "every character is one XML 1.0 allows");
  }

  bool plain = true;
  for (char c : value) plain = plain && (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n');
  if (plain) fuzz::Check(Unescaped(common::XMLEscape(value)) == value, "a value of XML characters comes back as it was");
  return 0;
}
