// File: platform/pvdb/catalog.h
// What a table is made of: column types with their widths, columns, indexes and tables, as
// the schema module declares them and as an engine reports them back. Also the one rule for
// turning a value into what a column stores (cut to width, trailing blanks dropped, numbers
// and Booleans normalised), used by every write path.
//
//   ColumnDef c{"Number", FieldType::kString, 6};
//   StoreValue(c, "      17  ");   // "      17"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/value.h"

namespace platform::pvdb {

// FieldType: the column kinds of the agency database.
enum class FieldType {
  kString,     // CHAR(n): fixed width, blank-padded; trailing blanks carry no meaning
  kVarString,  // VARCHAR(n): text up to n characters
  kMemo,       // LONGVARCHAR: text of any length
  kInteger,    // INTEGER, SMALLINT, UINTEGER, BIGINT ...
  kAutoInc,    // IDENTITY / AUTOINC: 0 or null takes the next number on insert
  kFloat,      // DOUBLE, FLOAT, CURRENCY, MONEY, DECIMAL, NUMERIC
  kBoolean,    // BIT / LOGICAL, stored as 0 or 1
  kDate,       // DATE, stored as "yyyy-mm-dd"
  kTimestamp,  // TIMESTAMP, stored as "yyyy-mm-dd hh:nn:ss.zzz"
};

// Column flags.
inline constexpr unsigned kRequired = 1;  // Post refuses a row without a value
inline constexpr unsigned kChosen = 2;    // type or width chosen here, not fixed by the system

struct ColumnDef {
  std::string name;
  FieldType type = FieldType::kString;
  int width = 0;  // characters for kString / kVarString; 0 otherwise
  unsigned flags = 0;

  bool required() const { return (flags & kRequired) != 0; }
};

struct IndexDef {
  std::string name;
  bool unique = false;
  std::vector<std::string> columns;
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<IndexDef> indexes;  // the first is the table's default order

  const ColumnDef* FindColumn(std::string_view column) const;  // case-insensitive
  const IndexDef* FindIndex(std::string_view index) const;     // case-insensitive
  bool IsIndexed(std::string_view column) const;               // in some index (case-insensitive)
};

// SqlTypeName: the declared type of a column ("CHAR(6)", "INTEGER", "IDENTITY", ...).
std::string SqlTypeName(const ColumnDef& column);
// ParseSqlType: a declared type name (any case, with an optional "(n)" or "(p,s)") to a
// type and width; nullopt for a name the engine does not know.
std::optional<ColumnDef> ParseSqlType(std::string_view typeName, std::string_view width = {});

// IsTextType: kString, kVarString or kMemo.
bool IsTextType(FieldType type);

// StoreValue: the value as the column stores it. Text is cut to the column width and, for
// fixed-width columns, loses its trailing blanks; integers, floats and Booleans are
// converted from text (raising EPvDatabaseError kPvConvertError when they do not convert);
// Booleans become 0 or 1; dates must already be in their stored text form. Null stays null.
Value StoreValue(const ColumnDef& column, const Value& value);

// IndexKeyValue: StoreValue, with null turned into the column's empty value ("" or 0), so
// that index columns always order and compare.
Value IndexKeyValue(const ColumnDef& column, const Value& value);

}  // namespace platform::pvdb
