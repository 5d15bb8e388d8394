/*
 * Holds one registry hive in memory as a tree of RegKeyNode and converts it to and from a
 * line-based text form. Names compare through KeyIndex, their upper-cased form. Subkeys are stored
 * under that index with their first spelling kept in the node, while values are kept in write
 * order and matched by scanning. ToText writes a header line, then each key as a bracketed path
 * followed by its values, parents before children. FromText reads that back, creating keys as
 * their section lines appear and attaching each value line to the last key seen.
 */
#include "platform/winenv/registry_hive.h"

#include <cstdio>

#include "platform/base/text.h"

namespace platform::winenv {

using platform::base::AnsiUpperCase;

// Each factory sets only the type and the one field that type uses; the other fields keep their
// defaults.
RegValue RegValue::String(std::string_view text) {
  RegValue v;
  v.type = RegType::kString;
  v.text = text;
  return v;
}

RegValue RegValue::ExpandString(std::string_view text) {
  RegValue v;
  v.type = RegType::kExpandString;
  v.text = text;
  return v;
}

RegValue RegValue::Binary(std::string_view bytes) {
  RegValue v;
  v.type = RegType::kBinary;
  v.bytes = bytes;
  return v;
}

RegValue RegValue::DWord(uint32_t value) {
  RegValue v;
  v.type = RegType::kDWord;
  v.dword = value;
  return v;
}

// The case-folded form that every key and value lookup compares; two names are the same name
// exactly when their indexes are equal.
std::string KeyIndex(std::string_view name) { return AnsiUpperCase(name); }

RegValue* RegKeyNode::FindValue(std::string_view valueName) {
  const std::string index = KeyIndex(valueName);
  // A linear scan that folds each stored name, so its cost grows with the number of values.
  for (auto& [name, value] : values) {
    if (KeyIndex(name) == index) return &value;
  }
  return nullptr;
}

const RegValue* RegKeyNode::FindValue(std::string_view valueName) const {
  return const_cast<RegKeyNode*>(this)->FindValue(valueName);
}

void RegKeyNode::SetValue(std::string_view valueName, const RegValue& value) {
  // Replacing in place also keeps the value's position in the write order.
  if (RegValue* existing = FindValue(valueName)) {
    *existing = value;  // the name keeps the spelling it was first written with
    return;
  }
  values.emplace_back(std::string(valueName), value);
}

bool RegKeyNode::DeleteValue(std::string_view valueName) {
  const std::string index = KeyIndex(valueName);
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (KeyIndex(it->first) == index) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// Empty parts are dropped, so "\A\\B\" and "A\B" both give A, B. An empty path gives no parts,
// which every caller takes as the hive's root.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string& part : platform::base::Split(path, '\\')) {
    if (!part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

RegKeyNode* RegistryHive::FindKey(std::string_view path) {
  RegKeyNode* node = &root_;
  // Each level is looked up by its index, so "software\x" finds a key created as "SOFTWARE\X".
  for (const std::string& part : SplitKeyPath(path)) {
    auto it = node->subkeys.find(KeyIndex(part));
    if (it == node->subkeys.end()) return nullptr;
    node = &it->second;
  }
  return node;
}

const RegKeyNode* RegistryHive::FindKey(std::string_view path) const {
  return const_cast<RegistryHive*>(this)->FindKey(path);
}

RegKeyNode& RegistryHive::CreateKey(std::string_view path, bool& created) {
  created = false;
  RegKeyNode* node = &root_;
  for (const std::string& part : SplitKeyPath(path)) {
    // Missing levels are made on the way down. created is true when any level was new, so creating
    // A\B where only A exists reports true.
    auto [it, inserted] = node->subkeys.try_emplace(KeyIndex(part));
    if (inserted) {
      // An existing key keeps its first spelling; only a new node takes the caller's spelling.
      it->second.name = part;
      created = true;
    }
    node = &it->second;
  }
  return *node;
}

bool RegistryHive::DeleteKeyTree(std::string_view path) {
  std::vector<std::string> parts = SplitKeyPath(path);
  // The hive's root has no parent to remove it from, so it is never deleted.
  if (parts.empty()) return false;
  const std::string last = parts.back();
  parts.pop_back();
  RegKeyNode* parent = &root_;
  for (const std::string& part : parts) {
    auto it = parent->subkeys.find(KeyIndex(part));
    if (it == parent->subkeys.end()) return false;
    parent = &it->second;
  }
  // Erasing the child removes its whole subtree. The result is false when any level, the last
  // included, is missing.
  return parent->subkeys.erase(KeyIndex(last)) == 1;
}

// ---- The text form ----

namespace {

// The first non-blank, non-comment line must equal this exactly, or FromText rejects the text.
constexpr std::string_view kHeader = "WINENV REGISTRY 1";

// Escapes backslash, quote, CR, LF and tab by name, and other control bytes and DEL as \x with two
// lowercase digits. Bytes from 0x80 up pass through unchanged. Example: a"b is written as "a\"b".
void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b < 0x20 || b == 0x7f) {
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const std::string& name, const RegValue& value) {
  static const char kHex[] = "0123456789abcdef";
  // An empty name is the key's default value and is written as a bare @.
  if (name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, name);
  }
  out += '=';
  switch (value.type) {
    case RegType::kString:
      out += "sz:";
      AppendQuoted(out, value.text);
      break;
    case RegType::kExpandString:
      out += "expand:";
      AppendQuoted(out, value.text);
      break;
    case RegType::kDWord: {
      char buffer[16];
      // Always exactly eight lowercase digits, as ReadValueLine requires: 1 is written as
      // dword:00000001.
      std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(value.dword));
      out += "dword:";
      out += buffer;
      break;
    }
    case RegType::kBinary:
      out += "hex:";
      // Each byte is written as two lowercase digits, separated by commas: bytes 1 and 255 give
      // hex:01,ff, and no bytes give a bare hex:.
      for (size_t i = 0; i < value.bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(value.bytes[i]);
        if (i > 0) out += ',';
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      break;
  }
  out += '\n';
}

void AppendKey(std::string& out, const std::string& path, const RegKeyNode& node) {
  out += '[';
  out += path;
  out += "]\n";
  for (const auto& [name, value] : node.values) AppendValue(out, name, value);
  for (const auto& [index, child] : node.subkeys) {
    // Key names are written unescaped and joined by backslashes. Starting from the root's empty
    // path, a top-level key has no leading backslash.
    AppendKey(out, path.empty() ? child.name : path + '\\' + child.name, child);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ReadQuoted: a quoted text starting at pos; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& text) {
  // Returns true as soon as the closing quote is read; the caller checks whatever follows it.
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  text.clear();
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash that ends the line, an unknown escape, or a \x without two hex digits fails the
    // read.
    if (pos >= line.size()) return false;
    const char e = line[pos++];
    switch (e) {
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'r': text += '\r'; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'x': {
        if (pos + 2 > line.size()) return false;
        const int hi = HexDigit(line[pos]);
        const int lo = HexDigit(line[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        text += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  // The line ended before a closing quote.
  return false;
}

bool ReadValueLine(std::string_view line, std::string& name, RegValue& value) {
  size_t pos = 0;
  // A bare @ is the default value's name; anything else must open with a quoted name.
  if (line.starts_with('@')) {
    name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  const std::string_view rest = line.substr(pos + 1);
  auto readText = [&](std::string_view prefix, RegType type) {
    size_t at = prefix.size();
    value = RegValue();
    value.type = type;
    // The quoted text must end the line; any character after the closing quote fails it.
    return ReadQuoted(rest, at, value.text) && at == rest.size();
  };
  if (rest.starts_with("sz:")) return readText("sz:", RegType::kString);
  if (rest.starts_with("expand:")) return readText("expand:", RegType::kExpandString);
  if (rest.starts_with("dword:")) {
    const std::string_view digits = rest.substr(6);
    // Exactly eight digits, matching what AppendValue writes, though either letter case is
    // accepted.
    if (digits.size() != 8) return false;
    uint32_t number = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      number = number * 16 + static_cast<uint32_t>(d);
    }
    value = RegValue::DWord(number);
    return true;
  }
  if (rest.starts_with("hex:")) {
    const std::string_view digits = rest.substr(4);
    std::string bytes;
    // Reads two digits every three characters. For 01,ff, i is 0 and then 3, and each pair must be
    // followed by a comma unless it ends the text.
    for (size_t i = 0; i < digits.size(); i += 3) {
      if (i + 2 > digits.size()) return false;
      const int hi = HexDigit(digits[i]);
      const int lo = HexDigit(digits[i + 1]);
      if (hi < 0 || lo < 0) return false;
      if (i + 2 < digits.size() && digits[i + 2] != ',') return false;
      bytes += static_cast<char>(hi * 16 + lo);
    }
    // A trailing comma ends the loop without error, so it is rejected here; otherwise 01, would
    // read as one byte.
    if (!digits.empty() && digits.back() == ',') return false;
    value = RegValue::Binary(bytes);
    return true;
  }
  return false;
}

}  // namespace

std::string RegistryHive::ToText() const {
  // The root is written with an empty path, so its own values appear under a [] line.
  std::string out(kHeader);
  out += '\n';
  AppendKey(out, "", root_);
  return out;
}

bool RegistryHive::FromText(std::string_view text, size_t& errorLine) {
  // Starts from an empty tree, so a reused hive does not merge its old keys with the text's.
  root_ = RegKeyNode();
  errorLine = 0;
  RegKeyNode* current = nullptr;
  bool sawHeader = false;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Accepts CRLF line ends as well as LF.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank and ';' comment lines are skipped anywhere, even before the header.
    if (line.empty() || line.starts_with(';')) continue;
    bool ok = true;
    if (!sawHeader) {
      ok = line == kHeader;
      sawHeader = ok;
    } else if (line.starts_with('[')) {
      ok = line.ends_with(']');
      if (ok) {
        bool created = false;
        // A section line creates its key and any missing parents, so a key without values still
        // comes back. A repeated section adds to the same key, and [] names the root.
        current = &CreateKey(line.substr(1, line.size() - 2), created);
      }
    } else {
      std::string name;
      RegValue value;
      // A value line before any section has no key to go into and fails. A repeated name replaces
      // the earlier value.
      ok = current != nullptr && ReadValueLine(line, name, value);
      if (ok) current->SetValue(name, value);
    }
    // Any bad line leaves the hive empty and reports that line's 1-based number.
    if (!ok) {
      root_ = RegKeyNode();
      errorLine = lineNumber;
      return false;
    }
  }
  if (!sawHeader && !text.empty()) {
    errorLine = 1;
    return false;
  }
  return true;
}

}  // namespace platform::winenv
