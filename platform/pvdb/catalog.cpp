/*
 * Looks up a table's columns and indexes by name, ignoring case, and maps declared SQL type names
 * to column kinds and back. It also turns any value into the form a column stores. StoreValue
 * sends each column kind to a converter that either returns the stored value or throws
 * EPvDatabaseError kPvConvertError. IndexKeyValue runs StoreValue first and then replaces a null
 * result with the kind's empty value, so index keys always have a value.
 */
#include "platform/pvdb/catalog.h"

#include <cmath>

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::SameText;

// Returns the first matching column, or nullptr; the pointer points into columns, so it stays
// valid only while that vector is not resized.
const ColumnDef* TableDef::FindColumn(std::string_view column) const {
  for (const ColumnDef& c : columns) {
    if (SameText(c.name, column)) return &c;
  }
  return nullptr;
}

const IndexDef* TableDef::FindIndex(std::string_view index) const {
  for (const IndexDef& i : indexes) {
    if (SameText(i.name, index)) return &i;
  }
  return nullptr;
}

// True when the name appears at any position of any index, not only as an index's first column.
bool TableDef::IsIndexed(std::string_view column) const {
  for (const IndexDef& i : indexes) {
    for (const std::string& c : i.columns) {
      if (SameText(c, column)) return true;
    }
  }
  return false;
}

bool IsTextType(FieldType type) {
  return type == FieldType::kString || type == FieldType::kVarString || type == FieldType::kMemo;
}

// Only the two text kinds carry their width, so a kString of width 6 gives "CHAR(6)". The final
// return is reached only for a value outside the enum.
std::string SqlTypeName(const ColumnDef& column) {
  switch (column.type) {
    case FieldType::kString: return "CHAR(" + std::to_string(column.width) + ")";
    case FieldType::kVarString: return "VARCHAR(" + std::to_string(column.width) + ")";
    case FieldType::kMemo: return "LONGVARCHAR";
    case FieldType::kInteger: return "INTEGER";
    case FieldType::kAutoInc: return "IDENTITY";
    case FieldType::kFloat: return "DOUBLE";
    case FieldType::kBoolean: return "BIT";
    case FieldType::kDate: return "DATE";
    case FieldType::kTimestamp: return "TIMESTAMP";
  }
  return "LONGVARCHAR";
}

// A name is found by a case-blind scan of the table. Width text matters only for the CHAR and
// VARCHAR families. There, an empty width means 1, and text that does not parse as an integer in
// 1..65535 refuses the type. For other kinds the width text is ignored: ("decimal", "10,2") gives
// kFloat with width 0.
std::optional<ColumnDef> ParseSqlType(std::string_view typeName, std::string_view width) {
  struct Entry {
    const char* name;
    FieldType type;
  };
  static constexpr Entry kTypes[] = {
      {"CHAR", FieldType::kString},        {"CHARACTER", FieldType::kString},
      {"STRING", FieldType::kString},      {"VARCHAR", FieldType::kVarString},
      {"LONGVARCHAR", FieldType::kMemo},   {"TEXT", FieldType::kMemo},
      {"INTEGER", FieldType::kInteger},    {"INT", FieldType::kInteger},
      {"SMALLINT", FieldType::kInteger},   {"TINYINT", FieldType::kInteger},
      {"BIGINT", FieldType::kInteger},     {"UINTEGER", FieldType::kInteger},
      {"USMALLINT", FieldType::kInteger},  {"UTINYINT", FieldType::kInteger},
      {"UBIGINT", FieldType::kInteger},    {"IDENTITY", FieldType::kAutoInc},
      {"SMALLIDENTITY", FieldType::kAutoInc}, {"AUTOINC", FieldType::kAutoInc},
      {"DOUBLE", FieldType::kFloat},       {"FLOAT", FieldType::kFloat},
      {"REAL", FieldType::kFloat},         {"CURRENCY", FieldType::kFloat},
      {"MONEY", FieldType::kFloat},        {"DECIMAL", FieldType::kFloat},
      {"NUMERIC", FieldType::kFloat},      {"BIT", FieldType::kBoolean},
      {"LOGICAL", FieldType::kBoolean},    {"BOOLEAN", FieldType::kBoolean},
      {"DATE", FieldType::kDate},          {"TIMESTAMP", FieldType::kTimestamp},
      {"DATETIME", FieldType::kTimestamp},
  };
  for (const Entry& e : kTypes) {
    if (!SameText(e.name, typeName)) continue;
    ColumnDef c;
    c.type = e.type;
    if (e.type == FieldType::kString || e.type == FieldType::kVarString) {
      int64_t n = 1;
      if (!width.empty() && (!platform::base::TryStrToInt(width, n) || n < 1 || n > 65535)) {
        return std::nullopt;
      }
      c.width = static_cast<int>(n);
    }
    return c;
  }
  return std::nullopt;
}

namespace {

// Always throws, so a converter that ends with it needs no return value.
[[noreturn]] void ThrowConvert(const ColumnDef& column, const std::string& text) {
  throw EPvDatabaseError(kPvConvertError, "'" + text + "' is not a valid value for field '" +
                                              column.name + "'");
}

int64_t ToInteger(const ColumnDef& column, const Value& v) {
  if (v.IsInteger()) return v.integer();
  if (v.IsFloat()) return static_cast<int64_t>(std::llround(v.real()));
  int64_t n = 0;
  if (!platform::base::TryStrToInt(v.text(), n)) ThrowConvert(column, v.text());
  return n;
}

// Text is trimmed before parsing, so " 1.5 " converts to 1.5.
double ToFloat(const ColumnDef& column, const Value& v) {
  if (v.IsInteger()) return static_cast<double>(v.integer());
  if (v.IsFloat()) return v.real();
  double d = 0;
  if (!platform::base::TryStrToFloat(platform::base::Trim(v.text()), d)) ThrowConvert(column, v.text());
  return d;
}

// Any nonzero number is true. After trimming, text must be True, T, Y, Yes or "1", or False, F, N,
// No or "0", ignoring case for the words. Text such as "2" or "maybe" throws.
bool ToBoolean(const ColumnDef& column, const Value& v) {
  if (v.IsInteger()) return v.integer() != 0;
  if (v.IsFloat()) return v.real() != 0;
  const std::string t = platform::base::Trim(v.text());
  if (SameText(t, "True") || SameText(t, "T") || SameText(t, "Y") || SameText(t, "Yes") || t == "1") {
    return true;
  }
  if (SameText(t, "False") || SameText(t, "F") || SameText(t, "N") || SameText(t, "No") || t == "0") {
    return false;
  }
  ThrowConvert(column, v.text());
}

// Called only from StoreValue after its null check, so a value that is not text or integer is
// formatted as a float.
std::string ToText(const Value& v) {
  if (v.IsText()) return v.text();
  if (v.IsInteger()) return platform::base::IntToStr(v.integer());
  return platform::base::FloatToStr(v.real());
}

}  // namespace

Value StoreValue(const ColumnDef& column, const Value& value) {
  if (value.IsNull()) return value;
  switch (column.type) {
    case FieldType::kString: {
      std::string t = ToText(value);
      // Leading blanks are kept and trailing ones go after the cut: with width 4, "AB    CD"
      // becomes "AB  " and then "AB".
      if (column.width > 0 && t.size() > static_cast<size_t>(column.width)) t.resize(column.width);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return Value(std::move(t));
    }
    case FieldType::kVarString: {
      std::string t = ToText(value);
      // Unlike CHAR, VARCHAR keeps its trailing blanks, so "AB  " stays four characters.
      if (column.width > 0 && t.size() > static_cast<size_t>(column.width)) t.resize(column.width);
      return Value(std::move(t));
    }
    // These kinds are stored as text with no width or format check, so a date must already be in
    // stored form.
    case FieldType::kMemo:
    case FieldType::kDate:
    case FieldType::kTimestamp:
      return Value(ToText(value));
    case FieldType::kInteger:
    case FieldType::kAutoInc:
      // Empty or all-blank text becomes null rather than a conversion error: "  " gives null,
      // while "x" throws kPvConvertError.
      if (value.IsText() && platform::base::Trim(value.text()).empty()) return Value();
      return Value(ToInteger(column, value));
    case FieldType::kFloat:
      if (value.IsText() && platform::base::Trim(value.text()).empty()) return Value();
      return Value(ToFloat(column, value));
    case FieldType::kBoolean:
      if (value.IsText() && platform::base::Trim(value.text()).empty()) return Value();
      return Value(ToBoolean(column, value));
  }
  // Reached only for a type value outside the enum.
  return value;
}

// A null result, from null input or blank text in a numeric column, becomes "" for text, date and
// timestamp columns, 0.0 for float columns, and integer 0 for integer, autoinc and Boolean
// columns.
Value IndexKeyValue(const ColumnDef& column, const Value& value) {
  Value v = StoreValue(column, value);
  if (!v.IsNull()) return v;
  if (IsTextType(column.type) || column.type == FieldType::kDate || column.type == FieldType::kTimestamp) {
    return Value(std::string());
  }
  if (column.type == FieldType::kFloat) return Value(0.0);
  return Value(int64_t{0});
}

}  // namespace platform::pvdb
