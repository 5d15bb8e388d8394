// File: common/xml_writer.cpp
#include "common/xml_writer.h"

#include <algorithm>

#include "common/name_translate.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"

namespace common {

using platform::base::Trim;

namespace {

// XMLChars: the text with AppendVisibleChar's rule applied: what the writer puts into a line
// that it does not escape (names, attribute texts, comments).
std::string XMLChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Each character goes through AppendVisibleChar, so a control grows to four characters and the
  // reserve is only a lower bound.
  for (char c : s) AppendVisibleChar(out, c);
  return out;
}

}  // namespace

// XML 1.0 allows tab, CR, LF and every character from the blank up (each 1252 character above
// 0x7F maps to one it allows).
void AppendVisibleChar(std::string& out, char c) {
  // The unsigned view lets bytes above 0x7F, which are negative as a signed char, pass the blank
  // test and be written as they are.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 || c == '\t' || c == '\r' || c == '\n') {
    out += c;
  } else if (u != 0) {
    // Any other control is written as its code in two hex digits, high nibble first: 0x1B gives
    // "\x1B".
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
}

std::string XMLEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // Only the five markup characters become entities; everything else, controls included, goes
    // through AppendVisibleChar, so "A&B" gives "A&amp;B".
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: AppendVisibleChar(out, c); break;
    }
  }
  return out;
}

// The declaration is always the first line, so SL is never empty and GetCurrentText returns it
// even before any element is written.
TXMLWriter::TXMLWriter() { SL.emplace_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); }

std::string TXMLWriter::Indent() const {
  // The depth is the number of open elements: inside two of them a line starts with four blanks.
  return FCompact ? std::string() : std::string(2 * TagStack.size(), ' ');
}

namespace {

// The attribute text with its leading blank, or nothing.
std::string AttributePart(std::string_view attributes) {
  // Trimmed attributes that are empty add nothing, so an element with no attributes reads "<tag>"
  // with no stray blank.
  std::string a = XMLChars(Trim(attributes));
  return a.empty() ? a : " " + a;
}

// TagName: the tag as written.
std::string TagName(std::string_view tag) { return XMLChars(Trim(tag)); }

}  // namespace

void TXMLWriter::PushTag(std::string_view tag, std::string_view attributes, std::string_view value) {
  std::string t = TagName(tag);
  // The indent is taken before the name is pushed, so the opening line sits at its parent's depth.
  SL.push_back(Indent() + "<" + t + AttributePart(attributes) + ">" + XMLEscape(Trim(value)));
  TagStack.push_back(std::move(t));
}

void TXMLWriter::PopTag() {
  if (TagStack.empty()) throw EXMLWriterException("Tag stack underflow");
  std::string t = std::move(TagStack.back());
  TagStack.pop_back();
  // The indent is taken after the pop, so the closing line lines up with the line PushTag wrote.
  SL.push_back(Indent() + "</" + t + ">");
}

void TXMLWriter::LeafTag(std::string_view tag, std::string_view attributes, std::string_view value) {
  const std::string t = TagName(tag);
  SL.push_back(Indent() + "<" + t + AttributePart(attributes) + ">" + XMLEscape(Trim(value)) + "</" + t + ">");
}

void TXMLWriter::LeafTag(std::string_view tag, std::string_view attributes, const char* value) {
  // A null pointer is written as an empty value.
  LeafTag(tag, attributes, std::string_view(value ? value : ""));
}

void TXMLWriter::LeafTag(std::string_view tag, std::string_view attributes, bool value) {
  LeafTag(tag, attributes, std::string_view(BooleanToName(value)));
}

void TXMLWriter::LeafTag(std::string_view tag, std::string_view attributes, int32_t value) {
  LeafTag(tag, attributes, std::string_view(platform::base::IntToStr(value)));
}

void TXMLWriter::LeafTag(std::string_view tag, std::string_view attributes, platform::base::TDateTime value) {
  LeafTag(tag, attributes, std::string_view(platform::base::FormatDateTime("yyyy/mm/dd", value)));
}

void TXMLWriter::NullTag(std::string_view tag) { SL.push_back(Indent() + "<" + TagName(tag) + "/>"); }

void TXMLWriter::Comment(std::string_view comment) {
  std::string text;
  text.reserve(comment.size());
  for (char c : comment) {
    // A blank goes in whenever the last character written is a hyphen, so "a--b" becomes "a- -b"
    // and "---" becomes "- - -".
    if (c == '-' && !text.empty() && text.back() == '-') text += ' ';
    AppendVisibleChar(text, c);
  }
  SL.push_back("<!-- " + text + " -->");
}

void TXMLWriter::GetCurrentText(std::vector<std::string>& lines) const { lines = SL; }

void TXMLWriter::SaveToFile(const std::string& fileName) const {
  // An open element would leave the saved document unbalanced, so the save is refused.
  if (!TagStack.empty()) throw EXMLWriterException("Saving while tag stack is not empty");
  std::string text;
  for (const std::string& line : SL) {
    // Each line is converted to UTF-8 to match the declaration, and every line, the last included,
    // ends with CR LF.
    text += platform::base::AnsiToUtf8(line);
    text += "\r\n";
  }
  // A nonzero code from the write becomes the exception, with its system error text appended.
  if (uint32_t err = platform::winenv::WriteWholeFile(fileName, text)) {
    throw platform::base::EFCreateError("Cannot create file \"" + fileName + "\". " +
                                        platform::winenv::Win32ErrorText(err));
  }
}

TXMLWriter& TXMLWriterList::NewXMLWriter() {
  auto writer = std::make_unique<TXMLWriter>();
  // The counter only ever rises, so the first handle is 1 and a deleted writer's handle is never
  // given out again.
  writer->FHandle = ++FHandleCount;
  L.push_back(std::move(writer));
  return *L.back();
}

TXMLWriter* TXMLWriterList::FindXMLWriter(int32_t handle) const {
  for (const auto& writer : L) {
    if (writer->FHandle == handle) return writer.get();
  }
  return nullptr;
}

void TXMLWriterList::DeleteXMLWriter(int32_t handle) {
  auto it = std::find_if(L.begin(), L.end(), [handle](const auto& w) { return w->FHandle == handle; });
  if (it == L.end()) throw EXMLWriterException("Deleting TXMLWriter: Can't find handle.");
  L.erase(it);
}

TXMLWriter& TXMLWriterList::GetXMLWriter(int index) const {
  // Indexes run from 0 to Count() - 1 in creation order; deleting a writer shifts the ones after
  // it down by one.
  if (index < 0 || index >= Count()) {
    throw platform::base::ListIndexError(index);
  }
  return *L[static_cast<size_t>(index)];
}

}  // namespace common
