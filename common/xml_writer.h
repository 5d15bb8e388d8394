// File: common/xml_writer.h
// XML text written line by line: TXMLWriter keeps the lines written so far and a stack of
// the elements still open, so a caller writes an element tree top-down with push, leaf and
// pop calls and saves the text at the end. TXMLWriterList keeps several writers under
// integer handles. The writer checks nothing beyond the balance of its own stack, but every
// line holds only characters XML 1.0 allows: wherever it writes (names, attribute texts,
// values, comments) a NUL is dropped and any other control but tab, CR and LF is written
// visibly as "\xNN" (its code in hex), so "a\x01b" reads a\x01b; other text is written as given.
// Used by the setup wizard for the request packets of its report; any caller may use it.
//
//   TXMLWriter w;
//   w.PushTag("Request", "", "");
//   w.LeafTag("Name", "id=\"1\"", "A&B");   //   <Name id="1">A&amp;B</Name>
//   w.PopTag();
//   w.SaveToFile("C:\\temp\\request.xml");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/errors.h"

namespace common {

// EXMLWriterException: the writer's own errors (stack underflow, unbalanced save, bad handle).
class EXMLWriterException : public platform::base::Exception {
public:
  using Exception::Exception;
};

// XMLEscape: s with the five markup characters replaced by their entities and the controls
// XML 1.0 cannot carry written as above (NUL dropped, the others as "\xNN").
std::string XMLEscape(std::string_view s);
// AppendVisibleChar: one character as the writer puts it into a line: a NUL dropped, a control
// other than tab, CR and LF as "\xNN", any other character as it is (the install log shows
// controls the same way).
void AppendVisibleChar(std::string& out, char c);

class TXMLWriter {
public:
  // The first line is always the declaration <?xml version="1.0" encoding="UTF-8"?>.
  TXMLWriter();
  TXMLWriter(const TXMLWriter&) = delete;
  TXMLWriter& operator=(const TXMLWriter&) = delete;

  // Handle: the handle a TXMLWriterList gave this writer; 0 otherwise.
  int32_t Handle() const { return FHandle; }
  // Compact: lines written without indentation (False after creation).
  bool Compact() const { return FCompact; }
  void SetCompact(bool compact) { FCompact = compact; }

  // PushTag: opens an element (its value, if any, on the same line) and pushes its name.
  void PushTag(std::string_view tag, std::string_view attributes, std::string_view value);
  // PopTag: closes the innermost open element; EXMLWriterException "Tag stack underflow" when none.
  void PopTag();
  // LeafTag: a complete element on one line. The value is a string, a Boolean ("T"/"F"),
  // a 32-bit integer (decimal) or a date ("yyyy/mm/dd", regional date separator). A double
  // argument is taken as a date-time, as TDateTime is a double.
  void LeafTag(std::string_view tag, std::string_view attributes, std::string_view value);
  void LeafTag(std::string_view tag, std::string_view attributes, const char* value);
  void LeafTag(std::string_view tag, std::string_view attributes, bool value);
  void LeafTag(std::string_view tag, std::string_view attributes, int32_t value);
  void LeafTag(std::string_view tag, std::string_view attributes, platform::base::TDateTime value);
  // NullTag: an empty element <tag/>.
  void NullTag(std::string_view tag);
  // Comment: "<!-- comment -->" at the left margin. Text from outside (an agency's code) may
  // hold what a comment cannot: a blank goes between two hyphens in a row and the controls are
  // written as everywhere, so the document stays well-formed; other text is written unchanged.
  void Comment(std::string_view comment);

  // GetCurrentText: replaces the contents of lines with every line written so far.
  void GetCurrentText(std::vector<std::string>& lines) const;
  // SaveToFile: writes every line followed by CR LF as UTF-8 without a byte-order mark to the
  // Windows path fileName (replaced whole on success). EXMLWriterException "Saving while tag
  // stack is not empty" with open elements; EFCreateError when the file cannot be written.
  void SaveToFile(const std::string& fileName) const;

private:
  friend class TXMLWriterList;

  std::string Indent() const;

  std::vector<std::string> SL;        // lines written so far, the declaration first
  std::vector<std::string> TagStack;  // names of the open elements, innermost last
  int32_t FHandle = 0;
  bool FCompact = false;
};

// TXMLWriterList: owns writers under handles 1, 2, 3, ... (never reused).
class TXMLWriterList {
public:
  TXMLWriterList() = default;
  TXMLWriterList(const TXMLWriterList&) = delete;
  TXMLWriterList& operator=(const TXMLWriterList&) = delete;

  // NewXMLWriter: a new writer with the next handle, owned by the list.
  TXMLWriter& NewXMLWriter();
  // FindXMLWriter: the writer with that handle, nullptr when there is none.
  TXMLWriter* FindXMLWriter(int32_t handle) const;
  // DeleteXMLWriter: frees the writer with that handle; EXMLWriterException
  // "Deleting TXMLWriter: Can't find handle." when no writer has it.
  void DeleteXMLWriter(int32_t handle);
  // GetXMLWriter / XMLWriter: the writer at index (from 0), in creation order.
  TXMLWriter& GetXMLWriter(int index) const;
  TXMLWriter& XMLWriter(int index) const { return GetXMLWriter(index); }
  int Count() const { return static_cast<int>(L.size()); }

private:
  std::vector<std::unique_ptr<TXMLWriter>> L;
  int32_t FHandleCount = 0;
};

}  // namespace common
