// File: common/tagged_values.h
// Tagged value lists: a tag (TTagGeneric) carries one name and one value of one of nine
// types; a tag list (TTagGenericList) is an ordered list of tags with unique names, in which
// a tag's value may itself be a tag list. The text form (version 3 written, versions 1 to 3
// read) is an interchange format: an outside tool leaves it in the registry for setup, so
// the writer and reader below are byte-exact. Used by the setup wizard; any caller may use it.
//
//   TTagGenericList list;
//   list.AddString("Name", "A_B");
//   std::string text = list.SaveToString();   // "TTagGenericList Main\r\n3\r\n..."
//   TTagGenericList back;
//   back.LoadFromString(text);                 // back.AreEqual(list) == true
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/errors.h"

namespace common {

// The value type; ordinals 0 to 8 and text names are part of the text form.
enum TTagGenericType : int {
  tgtNull,
  tgtBoolean,
  tgtString,
  tgtInteger,
  tgtDouble,
  tgtDate,
  tgtObject,
  tgtPointer,
  tgtTagList,
};

// ETagGenericException: a typed getter asked for a value of another type.
class ETagGenericException : public platform::base::Exception {
public:
  using Exception::Exception;
};

// NameFromTagGenericType: "tgtNull" .. "tgtTagList"; EConvertError
// "Bad argument in NameFromTagGenericType()" for a value outside 0 to 8.
std::string NameFromTagGenericType(TTagGenericType type);
// NameToTagGenericType: the type whose name equals text exactly; EConvertError
// "Bad argument in NameToTagGenericType()" otherwise.
TTagGenericType NameToTagGenericType(std::string_view text);
// EscapeControlChars: NUL, LF, CR and backslash become "\0", "\n", "\r" and "\\".
std::string EscapeControlChars(std::string_view s);
// UnescapeControlChars: the reverse; a backslash before any other character, or at the very
// end, is kept as it is.
std::string UnescapeControlChars(std::string_view s);

class TTagGenericList;

class TTagGeneric {
public:
  TTagGeneric() = default;
  explicit TTagGeneric(std::string name);
  ~TTagGeneric();
  TTagGeneric(const TTagGeneric&) = delete;
  TTagGeneric& operator=(const TTagGeneric&) = delete;

  const std::string& Name() const { return FName; }
  // SetName: renames; onto a name the parent list already holds, or a name holding CR or
  // LF (which the text form cannot carry), is an assertion failure.
  void SetName(const std::string& name);
  TTagGenericType TGT() const { return FTGT; }
  bool IsNull() const { return FTGT == tgtNull; }
  TTagGenericList* Parent() const { return FParent; }

  // Clear: type tgtNull, nested list freed; the other value fields keep their contents.
  void Clear();

  // Typed getters: ETagGenericException when the tag holds another type.
  bool AsBoolean() const;
  const std::string& AsString() const;
  int32_t AsInteger() const;
  double AsDouble() const;
  platform::base::TDateTime AsDate() const;
  void* AsObject() const;
  void* AsPointer() const;
  TTagGenericList* AsTGL() const;

  // Typed setters: set the type and its field, free the nested list and clear the object
  // (the object setter stores it; the pointer setter leaves it). The other fields keep
  // their contents. SetAsTGL takes ownership; given the list the tag holds, it does nothing.
  void SetAsBoolean(bool value);
  void SetAsString(std::string_view value);
  void SetAsInteger(int32_t value);
  void SetAsDouble(double value);
  void SetAsDate(platform::base::TDateTime value);
  void SetAsObject(void* value);
  void SetAsPointer(void* value);
  void SetAsTGL(std::unique_ptr<TTagGenericList> value);

  // AreEqual: same type, same name (exact) and equal values (objects by identity, nested
  // lists by TTagGenericList::AreEqual).
  bool AreEqual(const TTagGeneric& tg) const;
  // CopyValueFrom: copies the field of this tag's current type from tg; the type stays.
  // Into a null tag only from a null tag, never into a tag list: assertion failures.
  void CopyValueFrom(const TTagGeneric& tg);
  // DescribeContents: appends one readable line (and the nested list's lines) to s.
  void DescribeContents(std::vector<std::string>& s, int indent) const;

private:
  friend class TTagGenericList;

  void SetValueType(TTagGenericType type);
  void WriteBlock(std::vector<std::string>& sl) const;

  TTagGenericList* FParent = nullptr;  // not owned
  std::string FName;
  TTagGenericType FTGT = tgtNull;
  bool FValueB = false;
  std::string FValueS;
  int32_t FValueI = 0;
  double FValueD = 0;
  platform::base::TDateTime FValueDa = 0;
  void* FValueO = nullptr;  // not owned
  void* FValueP = nullptr;
  std::unique_ptr<TTagGenericList> FValueTGL;
};

// kMaxTagListNesting: the deepest nesting of lists the text reader accepts (the main list is
// level 1). A corrupt or hostile text nests deeper only to exhaust the stack; what the system
// writes nests a few levels.
inline constexpr int kMaxTagListNesting = 64;

class TTagGenericList {
public:
  TTagGenericList() = default;
  ~TTagGenericList();
  TTagGenericList(const TTagGenericList&) = delete;
  TTagGenericList& operator=(const TTagGenericList&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(L.size()); }
  // TagGeneric: the tag at index (from 0); a list index error when out of range.
  TTagGeneric& TagGeneric(int index) const;
  int IndexOf(const TTagGeneric* tg) const;
  void Delete(int index);
  void DeleteTag(std::string_view name);
  // Find: the tag named exactly name (case-sensitive); nullptr when absent.
  TTagGeneric* Find(std::string_view name) const;

  // Add: takes the tag, sets its parent and appends it; a duplicate name is an assertion
  // failure "Duplicate tag name "<name>"", a name holding CR or LF one too.
  TTagGeneric* Add(std::unique_ptr<TTagGeneric> tg);
  TTagGeneric* AddName(const std::string& name);
  TTagGeneric* AddBoolean(const std::string& name, bool value);
  TTagGeneric* AddString(const std::string& name, std::string_view value);
  TTagGeneric* AddInteger(const std::string& name, int32_t value);
  TTagGeneric* AddDouble(const std::string& name, double value);
  TTagGeneric* AddDate(const std::string& name, platform::base::TDateTime value);
  TTagGeneric* AddObject(const std::string& name, void* value);
  TTagGeneric* AddPointer(const std::string& name, void* value);
  TTagGeneric* AddTGL(const std::string& name, std::unique_ptr<TTagGenericList> value);

  // Set*: sets the existing tag of that name (which keeps its place), else adds one.
  TTagGeneric* SetBoolean(const std::string& name, bool value);
  TTagGeneric* SetString(const std::string& name, std::string_view value);
  TTagGeneric* SetInteger(const std::string& name, int32_t value);
  TTagGeneric* SetDouble(const std::string& name, double value);
  TTagGeneric* SetDate(const std::string& name, platform::base::TDateTime value);
  TTagGeneric* SetObject(const std::string& name, void* value);
  TTagGeneric* SetPointer(const std::string& name, void* value);

  // Find*: the value of the named tag through its typed getter (ETagGenericException when
  // its type differs); the default (or nullptr) when there is no such tag.
  bool FindBoolean(std::string_view name, bool fallback) const;
  std::string FindString(std::string_view name, std::string_view fallback) const;
  int32_t FindInteger(std::string_view name, int32_t fallback) const;
  double FindDouble(std::string_view name, double fallback) const;
  platform::base::TDateTime FindDate(std::string_view name, platform::base::TDateTime fallback) const;
  void* FindObject(std::string_view name) const;
  void* FindPointer(std::string_view name) const;
  TTagGenericList* FindTGL(std::string_view name) const;

  // AreEqual: same number of tags and each has an equal tag of its name in tgl (any order).
  bool AreEqual(const TTagGenericList& tgl) const;
  // FindEqual: the first nested list of this list's tags that AreEqual tgl; nullptr if none.
  TTagGenericList* FindEqual(const TTagGenericList& tgl) const;
  // CopyFrom: this list becomes a deep copy of tgl through the text form (objects are lost,
  // doubles and dates keep 15 significant digits).
  void CopyFrom(const TTagGenericList& tgl);

  // SaveToStringList: appends the text form, one line per item. A value the reader could not
  // read back (in any tag's fields, whatever its type: a double that is not finite, a date
  // outside the years 1 to 9999, a pointer at or above 2^63) raises EConvertError naming the
  // tag, and nothing is appended.
  void SaveToStringList(std::vector<std::string>& sl) const;
  // LoadFromStringList: clears the list and reads the text form from sl[index]; index ends
  // on the first line after the list. A wrong marker line, or lists nested more than
  // kMaxTagListNesting deep, is an assertion failure, a bad number, Boolean or type name an
  // EConvertError, a text that ends too early a list index error; the tags read before the
  // failure stay in the list.
  void LoadFromStringList(const std::vector<std::string>& sl, int& index);
  // SaveToString: the text form, every line followed by CR LF (refusing as above).
  std::string SaveToString() const;
  // LoadFromString: reads the text form from s (lines end at CR LF, CR or LF).
  void LoadFromString(std::string_view s);

  // DescribeContents: appends "Count=N" and one line per tag to s.
  void DescribeContents(std::vector<std::string>& s, int indent) const;

private:
  friend class TTagGeneric;

  void WriteBody(std::vector<std::string>& sl) const;
  void ReadBody(const std::vector<std::string>& sl, int& index, int version, int depth);

  std::vector<std::unique_ptr<TTagGeneric>> L;
};

}  // namespace common
