// File: checks/check_columns.h
// The temporary check table's 69 columns in their order, each with its SQL type and the field
// of the check record (platform/host/exports/check_record.h) that fills it, and the reading of
// the record's byte image by offset: a text field up to its first zero byte or over its whole
// width, the unaligned double, the 32-bit PrintChkNum.
//
//   std::string bank = RecordText(image, offsetof(TCheckPrintRecord, BankNum), 4);
//   for (const CheckColumn& c : CheckColumns()) ... c.name, c.sqlType ...
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace checks {

enum class ColumnSource {
  kAutoKey,  // ChkAutoKeyCounter
  kText,     // a text field of the record
  kDouble,   // ChkTotal
  kInt32,    // PrintChkNum, stored as decimal text
  kNone,     // never written (CurOpr, Processed)
};

struct CheckColumn {
  std::string name;
  std::string sqlType;  // as in the CREATE TABLE statement ("VARCHAR(55)")
  ColumnSource source = ColumnSource::kNone;
  size_t offset = 0;  // of the record field
  size_t width = 0;   // of a text field
};

// CheckColumns: the 69 columns, AutoKey first.
const std::vector<CheckColumn>& CheckColumns();

// RecordText: the text field at offset of width bytes: up to its first zero byte, else whole.
std::string RecordText(const unsigned char* image, size_t offset, size_t width);
// RecordDouble / RecordInt32: the little-endian values at offset (unaligned).
double RecordDouble(const unsigned char* image, size_t offset);
int RecordInt32(const unsigned char* image, size_t offset);

// CreateTableSql: CREATE TABLE over the quoted name (its '"' doubled) with every column.
std::string CreateTableSql(std::string_view tableName);
// QuotedName: the name in double quotes, '"' doubled.
std::string QuotedName(std::string_view name);

}  // namespace checks
