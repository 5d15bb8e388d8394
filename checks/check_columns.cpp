// File: checks/check_columns.cpp
#include "checks/check_columns.h"

#include <cstdint>
#include <cstring>

#include "platform/base/text.h"
#include "platform/host/exports/check_record.h"

namespace checks {
namespace {

using platform::host::api::TCheckPrintRecord;

// Expands to two arguments, the member's offset and its byte width, so one CHECK_FIELD fills both
// trailing parameters of Text.
#define CHECK_FIELD(field) offsetof(TCheckPrintRecord, field), sizeof(TCheckPrintRecord::field)

// The VARCHAR length is passed apart from the byte width, so a column can declare fewer characters
// than the record field holds.
CheckColumn Text(std::string name, int varchar, size_t offset, size_t width) {
  return {std::move(name), "VARCHAR(" + std::to_string(varchar) + ")", ColumnSource::kText, offset, width};
}

// The push order is the CREATE TABLE column order, and the test compares it name by name with the
// pvdb definition. That gives 69 columns: 8 before the detail lines, 44 detail lines, then 17
// more.
std::vector<CheckColumn> BuildColumns() {
  std::vector<CheckColumn> c;
  // Offset and width stay 0 for columns not read from the record: AutoKey, CurOpr and Processed.
  c.push_back({"AutoKey", "UINTEGER", ColumnSource::kAutoKey, 0, 0});
  c.push_back({"CurOpr", "VARCHAR(8)", ColumnSource::kNone, 0, 0});
  c.push_back(Text("MainSGL", 8, CHECK_FIELD(MainSGL)));
  c.push_back(Text("MainSGLName", 55, CHECK_FIELD(MainSGLName)));
  c.push_back(Text("BankNum", 4, CHECK_FIELD(BankNum)));
  c.push_back(Text("ChkDate", 15, CHECK_FIELD(ChkDate)));
  c.push_back(Text("ChkDesc", 55, CHECK_FIELD(ChkDesc)));
  c.push_back(Text("DetailTitle", 155, CHECK_FIELD(DetailTitle)));
  // Each DetailLine element gets its own column at base plus i times the element size. For
  // example, i = 2 gives DetailLine3 at base + 2 × element size.
  for (size_t i = 0; i < 44; ++i) {
    c.push_back(Text("DetailLine" + std::to_string(i + 1), 155,
                     offsetof(TCheckPrintRecord, DetailLine) + i * sizeof(TCheckPrintRecord::DetailLine[0]),
                     sizeof(TCheckPrintRecord::DetailLine[0])));
  }
  // Width 8 is the double's size, read through RecordDouble.
  c.push_back({"ChkTotal", "CURRENCY", ColumnSource::kDouble, offsetof(TCheckPrintRecord, ChkTotal), 8});
  c.push_back(Text("DollarText", 100, CHECK_FIELD(DollarText)));
  c.push_back(Text("PayeeName", 55, CHECK_FIELD(PayeeName)));
  c.push_back(Text("Address1", 55, CHECK_FIELD(Address1)));
  c.push_back(Text("Address2", 55, CHECK_FIELD(Address2)));
  c.push_back(Text("City", 55, CHECK_FIELD(City)));
  c.push_back(Text("State", 2, CHECK_FIELD(State)));
  c.push_back(Text("Zip", 15, CHECK_FIELD(Zip)));
  c.push_back(Text("OverTitle", 55, CHECK_FIELD(OverTitle)));
  c.push_back(Text("OverName", 55, CHECK_FIELD(OverName)));
  c.push_back(Text("SubGLName", 55, CHECK_FIELD(SubGLName)));
  c.push_back(Text("ChkNum", 15, CHECK_FIELD(ChkNum)));
  c.push_back(Text("VendInv", 55, CHECK_FIELD(VendInv)));
  // Declared as text but sourced as a 4-byte integer.
  c.push_back({"PrintChkNum", "VARCHAR(4)", ColumnSource::kInt32, offsetof(TCheckPrintRecord, PrintChkNum), 4});
  c.push_back({"Processed", "INTEGER", ColumnSource::kNone, 0, 0});
  c.push_back(Text("PrevPrint", 2, CHECK_FIELD(PrevPrint)));
  c.push_back(Text("PrevIssue", 2, CHECK_FIELD(PrevIssue)));
  return c;
}

#undef CHECK_FIELD

}  // namespace

// The function-local static is built once, on the first call, and the returned reference lives for
// the whole program.
const std::vector<CheckColumn>& CheckColumns() {
  static const std::vector<CheckColumn> columns = BuildColumns();
  return columns;
}

// memchr is bounded by width, so the read never leaves the field. A field starting with a zero
// byte gives "", and "001\0" in a 4-byte field gives "001".
std::string RecordText(const unsigned char* image, size_t offset, size_t width) {
  const char* start = reinterpret_cast<const char*>(image + offset);
  const void* zero = std::memchr(start, 0, width);
  return std::string(start, zero == nullptr ? width : static_cast<size_t>(static_cast<const char*>(zero) - start));
}

// memcpy instead of a pointer cast, because record offsets need not be aligned for a double.
double RecordDouble(const unsigned char* image, size_t offset) {
  double value = 0;
  std::memcpy(&value, image + offset, sizeof value);
  return value;
}

int RecordInt32(const unsigned char* image, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, image + offset, sizeof value);
  return value;
}

std::string QuotedName(std::string_view name) { return platform::base::AnsiQuotedStr(name, '"'); }

// Only the table name is quoted. Column names go in bare, each followed by its type, and "first"
// suppresses the separator before AutoKey.
std::string CreateTableSql(std::string_view tableName) {
  std::string sql = "CREATE TABLE " + QuotedName(tableName) + " (";
  bool first = true;
  for (const CheckColumn& c : CheckColumns()) {
    sql += (first ? "" : ", ") + c.name + " " + c.sqlType;
    first = false;
  }
  return sql + ")";
}

}  // namespace checks
