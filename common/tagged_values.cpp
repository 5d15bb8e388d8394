// File: common/tagged_values.cpp
#include "common/tagged_values.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>

#include "common/string_functions.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"

namespace common {

using platform::base::Assert;
using platform::base::EConvertError;
using platform::base::TDateTime;

namespace {

// Position i holds the name of the type whose ordinal is i, and both conversion functions rely on
// this. Inserting or reordering entries changes which name is written for a type and which type a
// written name loads as.
constexpr std::array<const char*, 9> kTypeNames = {
    "tgtNull", "tgtBoolean", "tgtString", "tgtInteger", "tgtDouble",
    "tgtDate", "tgtObject",  "tgtPointer", "tgtTagList",
};

constexpr const char* kMainMarker = "TTagGenericList Main";
constexpr const char* kListMarker = "TTagGenericList";
constexpr const char* kTagMarker = "TTagGeneric";
constexpr const char* kSubList = "Sub List";
constexpr const char* kNoSubList = "nil";
// ReadBody reads a pointer line only for version 2 and above, and DecodeStringValue unescapes
// control characters only above version 2. Text written at version 3 therefore carries both.
constexpr int kWrittenVersion = 3;
constexpr int kEscapedListStyle = 3;  // "_" separator, "~" escape

// WriteBlock puts the name on a single line. A CR or LF inside it would split that line and shift
// every later field by one when the text is read back.
void AssertNameReadable(const std::string& name) {
  Assert(name.find_first_of("\r\n") == std::string::npos,
         "Tag name \"" + name + "\" holds a line break");
}

// The line at index, as a string list answers it: a list index error past the end.
const std::string& LineAt(const std::vector<std::string>& sl, int index) {
  // Truncated text makes the readers ask for lines past the end. This check turns that into a list
  // index error instead of an out-of-range read.
  if (index < 0 || static_cast<size_t>(index) >= sl.size()) {
    throw platform::base::ListIndexError(index);
  }
  return sl[static_cast<size_t>(index)];
}

// The whole line must equal the marker. The index advances only when it does; otherwise Assert
// throws with the 0-based index of the line it found.
void ExpectMarker(const std::vector<std::string>& sl, int& index, const char* marker) {
  const std::string& line = LineAt(sl, index);
  Assert(line == marker, "Expected \"" + std::string(marker) + "\" at line " + std::to_string(index) +
                             ", found \"" + line + "\"");
  ++index;
}

// StrToInt yields 64 bits, so a value outside the 32-bit range is refused instead of wrapped. For
// example, "2147483648" throws.
int32_t ReadInt32(const std::string& line) {
  int64_t v = platform::base::StrToInt(line);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    throw EConvertError("'" + line + "' is not a valid integer value");
  }
  return static_cast<int32_t>(v);
}

// A date line is a number of days; one outside the dates the date routines support is refused
// here, so it never reaches them.
TDateTime ReadDate(const std::string& line) {
  const TDateTime value = platform::base::StrToFloat(line);
  if (!platform::base::IsValidDateTime(value)) throw EConvertError("'" + line + "' is not a valid date value");
  return value;
}

// The pointer line holds the pointer's 32 bits read as a signed integer. A pointer that
// does not fit in 32 bits is written whole, so nothing is cut.
std::string PointerToText(void* p) {
  // A pointer of 0xFFFFFFFF is written as "-1" and 0x80000000 as "-2147483648". A pointer of
  // 0x100000000 does not fit in 32 bits and is written as "4294967296".
  uint64_t u = reinterpret_cast<uintptr_t>(p);
  if (u <= 0xFFFFFFFFu) return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(u)));
  return std::to_string(u);
}

void* TextToPointer(const std::string& line) {
  int64_t v = platform::base::StrToInt(line);
  // A negative line is the 32 bits of a pointer read as signed; below that range the writer
  // could not give it back, so it is refused.
  if (v < std::numeric_limits<int32_t>::min()) throw EConvertError("'" + line + "' is not a valid pointer value");
  // Negative lines go back through 32 bits: "-1" becomes uint32 0xFFFFFFFF, which is the pointer
  // PointerToText wrote as "-1". Non-negative lines are taken as they are.
  uint64_t u = (v < 0 && v >= std::numeric_limits<int32_t>::min())
                   ? static_cast<uint32_t>(static_cast<int32_t>(v))
                   : static_cast<uint64_t>(v);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(u));
}

// Keeps a string value on one line. The value is split at CR LF, NUL, CR, LF and backslash are
// escaped in each piece, and the pieces are joined with "_" and "~". For example, "a" CR LF "b_c"
// becomes "a_b~_c".
std::string EncodeStringValue(const std::string& value) {
  std::vector<std::string> lines;
  SplitLines(value, lines);
  for (std::string& line : lines) line = EscapeControlChars(line);
  return JoinEscapedList(lines, kEscapedListStyle);
}

// Pieces are rejoined with CR LF. Text of version 3 and up has its control escapes undone, while
// versions 1 and 2 keep each piece as written.
std::string DecodeStringValue(const std::string& line, int version) {
  std::vector<std::string> pieces;
  SplitEscapedList(line, pieces, kEscapedListStyle);
  std::string value;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) value += "\r\n";
    value += version > 2 ? UnescapeControlChars(pieces[i]) : pieces[i];
  }
  return value;
}

}  // namespace

// An ordinal outside the name table throws EConvertError instead of indexing past it.
std::string NameFromTagGenericType(TTagGenericType type) {
  int ordinal = static_cast<int>(type);
  if (ordinal < 0 || ordinal >= static_cast<int>(kTypeNames.size())) {
    throw EConvertError("Bad argument in NameFromTagGenericType()");
  }
  return kTypeNames[static_cast<size_t>(ordinal)];
}

// The match is exact and case-sensitive, so "tgtinteger" throws.
TTagGenericType NameToTagGenericType(std::string_view text) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (text == kTypeNames[i]) return static_cast<TTagGenericType>(i);
  }
  throw EConvertError("Bad argument in NameToTagGenericType()");
}

// A backslash is doubled so that a literal backslash followed by n in the input is not read back
// as a line feed. That input becomes backslash, backslash, n.
std::string EscapeControlChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Pairs are consumed left to right: two backslashes then n give a backslash and n, not a line
// feed. An unknown pair such as backslash x is kept whole, and a trailing lone backslash stays.
std::string UnescapeControlChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char next = s[++i];
    switch (next) {
      case '0': out += '\0'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

// ---- TTagGeneric ----

TTagGeneric::TTagGeneric(std::string name) : FName(std::move(name)) {}

TTagGeneric::~TTagGeneric() = default;

void TTagGeneric::SetName(const std::string& name) {
  // Returning early on an unchanged name keeps the parent's Find from finding this tag itself and
  // reporting a duplicate.
  if (name == FName) return;
  AssertNameReadable(name);
  // The name is checked to be readable and unique among its siblings before it is assigned, so a
  // failed check leaves the old name.
  if (FParent != nullptr) {
    Assert(FParent->Find(name) == nullptr, "Changing name from " + FName + " to " + name +
                                               ", but there is already a tag with that name");
  }
  FName = name;
}

// Only the type and the nested list are reset. The other value fields keep their contents, and
// WriteBlock still writes them.
void TTagGeneric::Clear() {
  FTGT = tgtNull;
  FValueTGL.reset();
}

namespace {

// No getter converts values. An integer tag read with AsDouble throws ETagGenericException.
void RequireType(TTagGenericType actual, TTagGenericType wanted, const char* message) {
  if (actual != wanted) throw ETagGenericException(message);
}

}  // namespace

bool TTagGeneric::AsBoolean() const {
  RequireType(FTGT, tgtBoolean, "Getting AsBoolean value that isn't Boolean");
  return FValueB;
}

const std::string& TTagGeneric::AsString() const {
  RequireType(FTGT, tgtString, "Getting AsString value that isn't a string");
  return FValueS;
}

int32_t TTagGeneric::AsInteger() const {
  RequireType(FTGT, tgtInteger, "Getting AsInteger value that isn't an integer");
  return FValueI;
}

double TTagGeneric::AsDouble() const {
  RequireType(FTGT, tgtDouble, "Getting AsDouble value that isn't a double");
  return FValueD;
}

TDateTime TTagGeneric::AsDate() const {
  RequireType(FTGT, tgtDate, "Getting AsDate value that isn't a date");
  return FValueDa;
}

void* TTagGeneric::AsObject() const {
  RequireType(FTGT, tgtObject, "Getting AsObject value that isn't an object");
  return FValueO;
}

void* TTagGeneric::AsPointer() const {
  RequireType(FTGT, tgtPointer, "Getting AsPointer value that isn't a pointer");
  return FValueP;
}

// A tag-list tag may hold no list, for example after SetAsTGL(nullptr); it then returns nullptr.
TTagGenericList* TTagGeneric::AsTGL() const {
  RequireType(FTGT, tgtTagList, "Getting AsTGL value that isn't a TTagGenericList");
  return FValueTGL.get();
}

// Every setter frees the nested list and (but for the pointer setter) clears the object.
void TTagGeneric::SetValueType(TTagGenericType type) {
  // The other value fields keep their old contents. After SetAsInteger(5) and then
  // SetAsString("x"), FValueI is still 5 and is written out with the tag.
  FTGT = type;
  FValueTGL.reset();
  if (type != tgtPointer) FValueO = nullptr;
}

void TTagGeneric::SetAsBoolean(bool value) {
  SetValueType(tgtBoolean);
  FValueB = value;
}

void TTagGeneric::SetAsString(std::string_view value) {
  SetValueType(tgtString);
  FValueS = std::string(value);
}

void TTagGeneric::SetAsInteger(int32_t value) {
  SetValueType(tgtInteger);
  FValueI = value;
}

void TTagGeneric::SetAsDouble(double value) {
  SetValueType(tgtDouble);
  FValueD = value;
}

void TTagGeneric::SetAsDate(TDateTime value) {
  SetValueType(tgtDate);
  FValueDa = value;
}

void TTagGeneric::SetAsObject(void* value) {
  SetValueType(tgtObject);
  FValueO = value;
}

void TTagGeneric::SetAsPointer(void* value) {
  SetValueType(tgtPointer);
  FValueP = value;
}

void TTagGeneric::SetAsTGL(std::unique_ptr<TTagGenericList> value) {
  // Passing the list the tag already holds would otherwise make SetValueType free it while `value`
  // still owned it. Releasing `value` leaves a single owner.
  if (value != nullptr && value.get() == FValueTGL.get()) {
    (void)value.release();  // already held: the tag keeps owning it
    return;
  }
  SetValueType(tgtTagList);
  FValueTGL = std::move(value);
}

// Names count toward equality. Only the field of the current type is compared, doubles with ==.
// For tag lists, two missing lists are equal and a single missing one is not.
bool TTagGeneric::AreEqual(const TTagGeneric& tg) const {
  if (FTGT != tg.FTGT || FName != tg.FName) return false;
  switch (FTGT) {
    case tgtNull: return true;
    case tgtBoolean: return FValueB == tg.FValueB;
    case tgtString: return FValueS == tg.FValueS;
    case tgtInteger: return FValueI == tg.FValueI;
    case tgtDouble: return FValueD == tg.FValueD;
    case tgtDate: return FValueDa == tg.FValueDa;
    case tgtObject: return FValueO == tg.FValueO;
    case tgtPointer: return FValueP == tg.FValueP;
    case tgtTagList:
      if (FValueTGL == nullptr || tg.FValueTGL == nullptr) return FValueTGL == tg.FValueTGL;
      return FValueTGL->AreEqual(*tg.FValueTGL);
  }
  return false;
}

// The field copied is chosen by this tag's own type, not by tg's, and FTGT is not changed. A
// tgtInteger tag copying from a string tag takes that tag's FValueI.
void TTagGeneric::CopyValueFrom(const TTagGeneric& tg) {
  switch (FTGT) {
    case tgtNull: Assert(tg.FTGT == tgtNull, "CopyValueFrom into a null tag from a tag with a value"); break;
    case tgtBoolean: FValueB = tg.FValueB; break;
    case tgtString: FValueS = tg.FValueS; break;
    case tgtInteger: FValueI = tg.FValueI; break;
    case tgtDouble: FValueD = tg.FValueD; break;
    case tgtDate: FValueDa = tg.FValueDa; break;
    case tgtObject: FValueO = tg.FValueO; break;
    case tgtPointer: FValueP = tg.FValueP; break;
    case tgtTagList: Assert(false, "CopyValueFrom into a tag list is not supported"); break;
  }
}

void TTagGeneric::DescribeContents(std::vector<std::string>& s, int indent) const {
  // A negative indent counts as 0. With indent 2, an integer tag "n" holding 5 reads "  [n]=Int
  // 5".
  std::string line = std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + "[" + FName + "]=";
  switch (FTGT) {
    case tgtNull: line += "Null"; break;
    case tgtBoolean: line += "Bool " + BooleanToName(FValueB); break;
    case tgtString: line += "Str \"" + FValueS + "\""; break;
    case tgtInteger: line += "Int  " + std::to_string(FValueI); break;
    case tgtDouble: line += "Dbl  " + platform::base::FormatC("%g", FValueD); break;
    case tgtDate: line += "Date " + platform::base::DateToStr(FValueDa); break;
    case tgtObject: line += "Object"; break;
    case tgtPointer: {
      char hex[32];
      // The pointer is printed as upper-case hex, padded to at least eight digits.
      std::snprintf(hex, sizeof hex, "%08" PRIXPTR, reinterpret_cast<uintptr_t>(FValueP));
      line += std::string("Pntr ") + hex;
      break;
    }
    case tgtTagList: line += FValueTGL != nullptr ? "Tag List:" : "TagL nil value"; break;
  }
  s.push_back(std::move(line));
  // A nested list follows its tag's line two spaces deeper, beginning with its own Count line.
  if (FTGT == tgtTagList && FValueTGL != nullptr) FValueTGL->DescribeContents(s, indent + 2);
}

void TTagGeneric::WriteBlock(std::vector<std::string>& sl) const {
  // Every field is written and read back, whatever the type: one the reader would refuse is
  // refused here, so that a list written is a list that loads.
  const auto refuse = [&](const std::string& what) {
    throw EConvertError("Tag \"" + FName + "\": " + what + " cannot be written in a tag list");
  };
  // These checks apply whatever the tag's type, because every field is written. An integer tag
  // whose FValueD is not finite is still refused.
  if (!std::isfinite(FValueD)) refuse("a double that is not a finite number");
  if (!std::isfinite(FValueDa) || !platform::base::IsValidDateTime(FValueDa)) refuse("a date outside the years 1 to 9999");
  // TextToPointer reads the line through 64-bit signed StrToInt, so larger pointers could not be
  // read back.
  if (reinterpret_cast<uintptr_t>(FValueP) > static_cast<uintptr_t>(std::numeric_limits<int64_t>::max())) {
    refuse("a pointer at or above 2^63");
  }
  // ReadBody reads the same lines in this order: marker, name, type, boolean, string, integer,
  // double, date, pointer, then "Sub List" with a body or "nil".
  sl.emplace_back(kTagMarker);
  sl.push_back(FName);
  sl.push_back(NameFromTagGenericType(FTGT));
  sl.push_back(BooleanToName(FValueB));
  sl.push_back(EncodeStringValue(FValueS));
  sl.push_back(std::to_string(FValueI));
  sl.push_back(platform::base::FloatToStr(FValueD));
  sl.push_back(platform::base::FloatToStr(FValueDa));
  sl.push_back(PointerToText(FValueP));
  // Whether a sub list is written depends on the list being present, not on the tag's type.
  if (FValueTGL != nullptr) {
    sl.emplace_back(kSubList);
    FValueTGL->WriteBody(sl);
  } else {
    sl.emplace_back(kNoSubList);
  }
}

// ---- TTagGenericList ----

TTagGenericList::~TTagGenericList() = default;

// The list owns its tags, so clearing it destroys them along with their nested lists.
void TTagGenericList::Clear() { L.clear(); }

TTagGeneric& TTagGenericList::TagGeneric(int index) const {
  if (index < 0 || index >= Count()) {
    throw platform::base::ListIndexError(index);
  }
  return *L[static_cast<size_t>(index)];
}

int TTagGenericList::IndexOf(const TTagGeneric* tg) const {
  for (size_t i = 0; i < L.size(); ++i) {
    if (L[i].get() == tg) return static_cast<int>(i);
  }
  return -1;
}

void TTagGenericList::Delete(int index) {
  (void)TagGeneric(index);  // range check
  L.erase(L.begin() + index);
}

void TTagGenericList::DeleteTag(std::string_view name) {
  // A name that is not present changes nothing.
  if (TTagGeneric* tg = Find(name)) Delete(IndexOf(tg));
}

// A linear, exact, case-sensitive search. Add keeps names unique, so at most one tag matches.
TTagGeneric* TTagGenericList::Find(std::string_view name) const {
  for (const auto& tg : L) {
    if (tg->FName == name) return tg.get();
  }
  return nullptr;
}

TTagGeneric* TTagGenericList::Add(std::unique_ptr<TTagGeneric> tg) {
  // If either Assert throws, the tag passed in is destroyed with its unique_ptr and the list is
  // unchanged.
  Assert(Find(tg->FName) == nullptr, "Duplicate tag name \"" + tg->FName + "\"");
  AssertNameReadable(tg->FName);
  // The parent link lets SetName check the tag's new name against its siblings.
  tg->FParent = this;
  L.push_back(std::move(tg));
  return L.back().get();
}

TTagGeneric* TTagGenericList::AddName(const std::string& name) {
  return Add(std::make_unique<TTagGeneric>(name));
}

namespace {

template <typename Setter>
std::unique_ptr<TTagGeneric> NewTag(const std::string& name, Setter set) {
  auto tg = std::make_unique<TTagGeneric>(name);
  set(*tg);
  return tg;
}

// Sets the value of the tag of that name (which keeps its place), else adds such a tag.
template <typename Setter>
TTagGeneric* SetOrAdd(TTagGenericList& list, const std::string& name, Setter set) {
  // An existing tag is changed in place, so its position in the list is kept.
  if (TTagGeneric* tg = list.Find(name)) {
    set(*tg);
    return tg;
  }
  return list.Add(NewTag(name, set));
}

}  // namespace

TTagGeneric* TTagGenericList::AddBoolean(const std::string& name, bool value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsBoolean(value); }));
}
TTagGeneric* TTagGenericList::AddString(const std::string& name, std::string_view value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsString(value); }));
}
TTagGeneric* TTagGenericList::AddInteger(const std::string& name, int32_t value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsInteger(value); }));
}
TTagGeneric* TTagGenericList::AddDouble(const std::string& name, double value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsDouble(value); }));
}
TTagGeneric* TTagGenericList::AddDate(const std::string& name, TDateTime value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsDate(value); }));
}
TTagGeneric* TTagGenericList::AddObject(const std::string& name, void* value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsObject(value); }));
}
TTagGeneric* TTagGenericList::AddPointer(const std::string& name, void* value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsPointer(value); }));
}
TTagGeneric* TTagGenericList::AddTGL(const std::string& name, std::unique_ptr<TTagGenericList> value) {
  return Add(NewTag(name, [&](TTagGeneric& t) { t.SetAsTGL(std::move(value)); }));
}

TTagGeneric* TTagGenericList::SetBoolean(const std::string& name, bool value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsBoolean(value); });
}
TTagGeneric* TTagGenericList::SetString(const std::string& name, std::string_view value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsString(value); });
}
TTagGeneric* TTagGenericList::SetInteger(const std::string& name, int32_t value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsInteger(value); });
}
TTagGeneric* TTagGenericList::SetDouble(const std::string& name, double value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsDouble(value); });
}
TTagGeneric* TTagGenericList::SetDate(const std::string& name, TDateTime value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsDate(value); });
}
TTagGeneric* TTagGenericList::SetObject(const std::string& name, void* value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsObject(value); });
}
TTagGeneric* TTagGenericList::SetPointer(const std::string& name, void* value) {
  return SetOrAdd(*this, name, [&](TTagGeneric& t) { t.SetAsPointer(value); });
}

// The fallback is used only when the name is absent. A tag of another type throws from its getter.
bool TTagGenericList::FindBoolean(std::string_view name, bool fallback) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsBoolean() : fallback;
}
std::string TTagGenericList::FindString(std::string_view name, std::string_view fallback) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsString() : std::string(fallback);
}
int32_t TTagGenericList::FindInteger(std::string_view name, int32_t fallback) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsInteger() : fallback;
}
double TTagGenericList::FindDouble(std::string_view name, double fallback) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsDouble() : fallback;
}
TDateTime TTagGenericList::FindDate(std::string_view name, TDateTime fallback) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsDate() : fallback;
}
void* TTagGenericList::FindObject(std::string_view name) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsObject() : nullptr;
}
void* TTagGenericList::FindPointer(std::string_view name) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsPointer() : nullptr;
}
TTagGenericList* TTagGenericList::FindTGL(std::string_view name) const {
  const TTagGeneric* tg = Find(name);
  return tg ? tg->AsTGL() : nullptr;
}

// Names are unique, so matching by name ignores order: [a, b] equals [b, a] when the tags are
// equal.
bool TTagGenericList::AreEqual(const TTagGenericList& tgl) const {
  if (Count() != tgl.Count()) return false;
  return std::all_of(L.begin(), L.end(), [&tgl](const auto& tg) {
    const TTagGeneric* other = tgl.Find(tg->FName);
    return other != nullptr && tg->AreEqual(*other);
  });
}

// Only the lists held directly by this list's tags are searched, not deeper ones; the first equal
// list is returned.
TTagGenericList* TTagGenericList::FindEqual(const TTagGenericList& tgl) const {
  for (const auto& tg : L) {
    if (tg->FTGT == tgtTagList && tg->FValueTGL != nullptr && tg->FValueTGL->AreEqual(tgl)) {
      return tg->FValueTGL.get();
    }
  }
  return nullptr;
}

// The copy is made through text, so it is refused the same way WriteBlock refuses values. Object
// and pointer values are copied as addresses.
void TTagGenericList::CopyFrom(const TTagGenericList& tgl) {
  std::vector<std::string> sl;
  tgl.SaveToStringList(sl);  // written before clearing, so copying a list from itself works
  int index = 0;
  LoadFromStringList(sl, index);
}

void TTagGenericList::WriteBody(std::vector<std::string>& sl) const {
  sl.emplace_back(kListMarker);
  // The count line holds the number of tag blocks that follow, and each nested body carries its
  // own count.
  sl.push_back(std::to_string(L.size()));
  for (const auto& tg : L) tg->WriteBlock(sl);
}

void TTagGenericList::SaveToStringList(std::vector<std::string>& sl) const {
  // The text is made whole before it is appended: a refused value leaves sl as it was.
  std::vector<std::string> text;
  text.emplace_back(kMainMarker);
  text.push_back(std::to_string(kWrittenVersion));
  WriteBody(text);
  sl.insert(sl.end(), std::make_move_iterator(text.begin()), std::make_move_iterator(text.end()));
}

// Depth 1 is the top body and every nested list adds one. Tags are appended to L as they are read,
// so a throw midway leaves the tags read so far.
void TTagGenericList::ReadBody(const std::vector<std::string>& sl, int& index, int version, int depth) {
  Assert(depth <= kMaxTagListNesting, "Tag lists nested more than " + std::to_string(kMaxTagListNesting) +
                                          " deep at line " + std::to_string(index));
  ExpectMarker(sl, index, kListMarker);
  // A count of zero or a negative count reads no tags.
  int32_t count = ReadInt32(LineAt(sl, index++));
  for (int32_t n = 0; n < count; ++n) {
    L.push_back(std::make_unique<TTagGeneric>());
    TTagGeneric& tg = *L.back();
    ExpectMarker(sl, index, kTagMarker);
    tg.FName = LineAt(sl, index++);
    tg.FTGT = NameToTagGenericType(LineAt(sl, index++));
    tg.FValueB = NameToBoolean(LineAt(sl, index++));
    tg.FValueS = DecodeStringValue(LineAt(sl, index++), version);
    tg.FValueI = ReadInt32(LineAt(sl, index++));
    tg.FValueD = platform::base::StrToFloat(LineAt(sl, index++));
    tg.FValueDa = ReadDate(LineAt(sl, index++));
    // Version 1 text has no pointer line, so the next line read is the sub-list line.
    if (version >= 2) tg.FValueP = TextToPointer(LineAt(sl, index++));
    const std::string& sub = LineAt(sl, index++);
    if (sub == kSubList) {
      tg.FValueTGL = std::make_unique<TTagGenericList>();
      tg.FValueTGL->ReadBody(sl, index, version, depth + 1);
    } else {
      Assert(sub == kNoSubList, "Expected \"Sub List\" or \"nil\" at line " + std::to_string(index - 1) +
                                    ", found \"" + sub + "\"");
    }
  }
}

// The index is left past the last line read, so the caller can keep reading the same lines after
// the list.
void TTagGenericList::LoadFromStringList(const std::vector<std::string>& sl, int& index) {
  Clear();
  ExpectMarker(sl, index, kMainMarker);
  int32_t version = ReadInt32(LineAt(sl, index++));
  ReadBody(sl, index, version, 1);
}

std::string TTagGenericList::SaveToString() const {
  std::vector<std::string> sl;
  SaveToStringList(sl);
  std::string text;
  // Each line, the last one included, ends in CR LF. String values never contain raw line breaks,
  // because EncodeStringValue escaped them.
  for (const std::string& line : sl) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TTagGenericList::LoadFromString(std::string_view s) {
  // Lines end at CR LF, a lone CR or a lone LF; a final line end adds no empty line.
  std::vector<std::string> sl;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // "A" CR "B" LF gives "A" and "B". "A" CR LF CR LF gives "A" and an empty line, since the
    // second line break ends an empty line.
    if (s[i] != '\r' && s[i] != '\n') continue;
    sl.emplace_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) sl.emplace_back(s.substr(start));
  int index = 0;
  LoadFromStringList(sl, index);
}

void TTagGenericList::DescribeContents(std::vector<std::string>& s, int indent) const {
  // The Count line and every tag line of this list share one indent; only nested lists go deeper.
  s.push_back(std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + "Count=" + std::to_string(L.size()));
  for (const auto& tg : L) tg->DescribeContents(s, indent);
}

}  // namespace common
