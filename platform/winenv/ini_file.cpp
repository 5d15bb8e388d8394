// File: platform/winenv/ini_file.cpp
#include "platform/winenv/ini_file.h"

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::SameText;
using platform::base::Trim;

namespace {

// SectionName: the name of a "[name]" header line, or nullopt for any other line.
std::optional<std::string> SectionName(std::string_view line) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  // The line is trimmed first, so blanks before "[" are allowed. A header with no "]" takes the
  // rest of the line as its name, so "[Paths" names "Paths".
  size_t close = t.find(']');
  return Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// Only the first non-blank character decides, so a ";" inside a value such as "Report=c:\a;b"
// stays part of the value.
bool IsComment(std::string_view line) {
  std::string t = Trim(line);
  return !t.empty() && t[0] == ';';
}

// KeyOf: the trimmed key of a "key=value" line (nullopt for comments and lines with no "=").
std::optional<std::string> KeyOf(std::string_view line) {
  // Comments are checked before "=" is looked for, so a commented key like ";G_fOld=1" is never
  // found under either spelling.
  if (IsComment(line)) return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// ValueOf: the value of a key line, trimmed, with one pair of enclosing quotes removed as the
// profile functions do.
std::string ValueOf(std::string_view line) {
  // Callers pass only lines KeyOf accepted, so the "=" exists. The outer trim comes before the
  // quote check, so "\"  padded  \"" loses its quotes but keeps the inner blanks, giving "  padded
  // ". A lone quote or a mismatched pair stays as it is.
  std::string v = Trim(line.substr(line.find('=') + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}

bool ParseInteger(std::string_view text, int64_t& out) {
  std::string t = Trim(text);
  // A "0x" prefix is rewritten to the "$" form before TryStrToInt, so "0x1F" and "$1F" are read
  // the same way. The size check leaves a bare "0x" untouched.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = "$" + t.substr(2);
  return platform::base::TryStrToInt(t, out);
}

}  // namespace

IniText::IniText(std::string_view text) {
  // Splits on "\n" only and keeps each line's own ending in eol, so Text() rebuilds the bytes
  // exactly, mixed endings included. Text ending in a newline adds no empty last line because the
  // loop stops when start reaches the end. Empty text gives no lines at all.
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines_.push_back({std::string(text.substr(start)), ""});
      break;
    }
    // A "\r" counts as part of the ending only right before "\n"; a "\r" anywhere else stays in
    // the text. The nl > start test stops an empty line from reading before its own start, which
    // for an empty first line would be before the text.
    const bool crlf = nl > start && text[nl - 1] == '\r';
    const size_t end = crlf ? nl - 1 : nl;
    lines_.push_back({std::string(text.substr(start, end - start)), crlf ? "\r\n" : "\n"});
    start = nl + 1;
  }
}

std::string IniText::Text() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

// The first ending found sets the ending of added lines, so "[A]\nx=1" gets "\n". Only text with
// no ending at all (empty, or one line without one) falls to the default below.
std::string IniText::NewlineStyle() const {
  for (const Line& l : lines_) {
    if (!l.eol.empty()) return l.eol;
  }
  return "\r\n";  // a new file gets Windows line endings
}

// Names compare through SameText, case-insensitively as the tests show. The range runs to the next
// header of any name, so comments and blank lines at the end of a section belong to it.
std::optional<std::pair<size_t, size_t>> IniText::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string> name = SectionName(lines_[i].text);
    if (!name || !SameText(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<size_t> IniText::FindKey(size_t begin, size_t end, std::string_view key) const {
  // The search starts after the header at begin. The first match wins, so with "brand=Halvern"
  // then "Brand=Quillet" a lookup of "BRAND" lands on the first.
  for (size_t i = begin + 1; i < end; ++i) {
    std::optional<std::string> k = KeyOf(lines_[i].text);
    if (k && SameText(*k, key)) return i;
  }
  return std::nullopt;
}

// Only the first section of a name is searched, so a key that appears only in a later "[settings]"
// is not found.
std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  auto at = FindKey(range->first, range->second, key);
  if (!at) return std::nullopt;
  return ValueOf(lines_[*at].text);
}

std::string IniText::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  std::optional<std::string> v = Value(section, key);
  return v ? *v : std::string(fallback);
}

int64_t IniText::ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const {
  std::optional<std::string> v = Value(section, key);
  int64_t n = 0;
  // A missing key and a value that is not a number both give the fallback: "12abc" with fallback
  // -1 gives -1.
  if (v && ParseInteger(*v, n)) return n;
  return fallback;
}

bool IniText::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // Any nonzero integer reads as true. A value that is not a number gives the fallback, passed
  // through as 1 or 0.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniText::SectionExists(std::string_view section) const { return FindSection(section).has_value(); }

bool IniText::ValueExists(std::string_view section, std::string_view key) const {
  return Value(section, key).has_value();
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    std::optional<std::string> name = SectionName(l.text);
    if (!name) continue;
    bool seen = false;
    // Names compare case-insensitively against those already kept, so "[Settings]" and a later
    // "[settings]" give one entry with the first spelling.
    for (const std::string& s : out) seen = seen || SameText(s, *name);
    if (!seen) out.push_back(*name);
  }
  return out;
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> out;
  auto range = FindSection(section);
  if (!range) return out;
  // Starts after the header. Comments and lines without "=" are left out.
  for (size_t i = range->first + 1; i < range->second; ++i) {
    if (std::optional<std::string> k = KeyOf(lines_[i].text)) out.push_back(*k);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> IniText::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  // Unlike Keys, this does not use FindSection. inside turns on at every header of the name and
  // off at any other header, so all same-named sections are merged, and lines before the first
  // header are never included.
  bool inside = false;
  for (const Line& l : lines_) {
    if (std::optional<std::string> name = SectionName(l.text)) {
      inside = SameText(*name, section);
      continue;
    }
    if (!inside) continue;
    if (std::optional<std::string> k = KeyOf(l.text)) out.emplace_back(*k, ValueOf(l.text));
  }
  return out;
}

void IniText::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  InsertEntry(section, key, value, true);
}

void IniText::AddEntry(std::string_view section, std::string_view key, std::string_view value) {
  InsertEntry(section, key, value, false);
}

void IniText::InsertEntry(std::string_view section, std::string_view key, std::string_view value,
                          bool replace) {
  // The ending is taken before any line changes. modified_ is set up front because every path
  // below changes the lines.
  const std::string eol = NewlineStyle();
  modified_ = true;
  auto range = FindSection(section);
  if (!range) {
    // A new section goes at the end; the last line gets an ending first.
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
    lines_.push_back({"[" + std::string(section) + "]", eol});
    lines_.push_back({std::string(key) + "=" + std::string(value), eol});
    return;
  }
  // AddEntry passes replace as false, which skips the search, so a key that already exists is
  // added again as a new line.
  if (auto at = replace ? FindKey(range->first, range->second, key) : std::nullopt) {
    // Keep the key's spelling and the blanks around "=", replace only the value.
    std::string& text = lines_[*at].text;
    // The value starts after "=" and any spaces or tabs after it, and everything from there to the
    // end of the line is replaced. So "G_fDownLoadSystem = 1" becomes "G_fDownLoadSystem = 0".
    size_t valueStart = text.find('=') + 1;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
    text = text.substr(0, valueStart) + std::string(value);
    return;
  }
  // After the section's last non-blank line.
  size_t insertAt = range->second;
  while (insertAt > range->first + 1 && Trim(lines_[insertAt - 1].text).empty()) --insertAt;
  // insertAt stops one line past the header, so insertAt - 1 is at least the header. That line
  // gets an ending only if it had none, which happens when the section ends the file; this keeps
  // the new line from joining it. In the sample, the blank line before [Paths] is stepped over and
  // "New=v" goes right after "Bad=12abc".
  if (lines_[insertAt - 1].eol.empty()) lines_[insertAt - 1].eol = eol;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                Line{std::string(key) + "=" + std::string(value), eol});
}

void IniText::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  // IntToStr gives the decimal form, which ReadInteger reads back.
  WriteString(section, key, platform::base::IntToStr(value));
}

void IniText::WriteBool(std::string_view section, std::string_view key, bool value) {
  // "1" and "0" are integers, so ReadBool, which goes through ReadInteger, reads the same value
  // back.
  WriteString(section, key, value ? "1" : "0");
}

bool IniText::DeleteKey(std::string_view section, std::string_view key) {
  auto range = FindSection(section);
  if (!range) return false;
  auto at = FindKey(range->first, range->second, key);
  if (!at) return false;
  // Only the key line goes; comments or blank lines next to it stay.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  modified_ = true;
  return true;
}

bool IniText::EraseSection(std::string_view section) {
  auto range = FindSection(section);
  if (!range) return false;
  // The range reaches up to the next header, so the section's trailing comments and blank lines go
  // with it. A later section of the same name stays.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
  modified_ = true;
  return true;
}

// ---- IniFile ----

uint32_t IniFile::Load(IniText& text) const {
  std::string bytes;
  uint32_t err = ReadWholeFile(path_, bytes);
  // A missing file reads as empty, unmodified text, so a first write creates the file. Any other
  // read error is returned with text left as it was.
  if (err == kErrorFileNotFound) {
    text = IniText();
    return kErrorSuccess;
  }
  if (err != kErrorSuccess) return err;
  text = IniText(bytes);
  return kErrorSuccess;
}

uint32_t IniFile::Save(const IniText& text) const {
  // Unmodified text is not written. An edit that changed nothing, such as DeleteKey of an absent
  // key, therefore leaves the file as it is and does not create a missing one.
  if (!text.Modified()) return kErrorSuccess;
  return WriteWholeFile(path_, text.Text());
}

namespace {

IniText LoadOrEmpty(const IniFile& file) {
  IniText text;
  // Any load error gives empty text, so reads answer their fallbacks rather than an error.
  if (file.Load(text) != kErrorSuccess) return IniText();
  return text;
}

template <typename Edit>
uint32_t EditFile(const IniFile& file, Edit edit) {
  IniText text;
  // A nonzero load code ends here before the edit, so a file that could not be read is not
  // overwritten. The edit's own result, such as DeleteKey's false, is dropped; the caller sees
  // only the load or save code.
  if (uint32_t err = file.Load(text)) return err;
  edit(text);
  return file.Save(text);
}

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  return LoadOrEmpty(*this).ReadString(section, key, fallback);
}
int64_t IniFile::ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const {
  return LoadOrEmpty(*this).ReadInteger(section, key, fallback);
}
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return LoadOrEmpty(*this).ReadBool(section, key, fallback);
}
bool IniFile::SectionExists(std::string_view section) const {
  return LoadOrEmpty(*this).SectionExists(section);
}
bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return LoadOrEmpty(*this).ValueExists(section, key);
}
std::vector<std::string> IniFile::ReadSections() const { return LoadOrEmpty(*this).Sections(); }
std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  return LoadOrEmpty(*this).Keys(section);
}
std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  IniText text = LoadOrEmpty(*this);
  // Values come from ReadString with one search per key, so a key that appears twice in the
  // section gets its first value both times.
  for (const std::string& key : text.Keys(section)) out.emplace_back(key, text.ReadString(section, key, ""));
  return out;
}

uint32_t IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  return EditFile(*this, [&](IniText& t) { t.WriteString(section, key, value); });
}
uint32_t IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  return EditFile(*this, [&](IniText& t) { t.WriteInteger(section, key, value); });
}
uint32_t IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return EditFile(*this, [&](IniText& t) { t.WriteBool(section, key, value); });
}
uint32_t IniFile::DeleteKey(std::string_view section, std::string_view key) {
  return EditFile(*this, [&](IniText& t) { t.DeleteKey(section, key); });
}
uint32_t IniFile::EraseSection(std::string_view section) {
  return EditFile(*this, [&](IniText& t) { t.EraseSection(section); });
}

}  // namespace platform::winenv
