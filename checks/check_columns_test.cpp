// File: checks/check_columns_test.cpp
// The check record read by offset, the table's columns and name, and the status text.
#include "checks/check_columns.h"

#include <gtest/gtest.h>

#include <cstring>

#include "checks/data_module.h"
#include "platform/host/exports/check_record.h"
#include "platform/pvdb/schema.h"

namespace checks {
namespace {

using platform::host::api::TCheckPrintRecord;

const unsigned char* Image(const TCheckPrintRecord& r) { return reinterpret_cast<const unsigned char*>(&r); }

TCheckPrintRecord BlankRecord() {
  TCheckPrintRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  return r;
}

// The table the library creates has the columns of the table the check report reads, in
// their order (the created table's types are compared end to end).
TEST(CheckColumnsTest, ColumnsMatchTheCheckTableDefinition) {
  const platform::pvdb::TableDef def = platform::pvdb::CheckPrintTableDef("_ADMCHKPRT2");
  ASSERT_EQ(CheckColumns().size(), 69u);
  ASSERT_EQ(def.columns.size(), 69u);
  for (size_t i = 0; i < def.columns.size(); ++i) {
    EXPECT_EQ(CheckColumns()[i].name, def.columns[i].name) << i;
  }
  EXPECT_EQ(CreateTableSql("_A\"BCHKPRT2").substr(0, 53), "CREATE TABLE \"_A\"\"BCHKPRT2\" (AutoKey UINTEGER, CurOpr");
}

// A text field is read to its first zero byte, or whole when it has none; a field starting
// with a zero byte is empty; the double and the integer are read unaligned.
TEST(CheckColumnsTest, RecordFieldsByOffset) {
  TCheckPrintRecord r = BlankRecord();
  std::memcpy(r.ChkNum, "1234567890", 10);  // no zero byte: taken whole
  std::memcpy(r.BankNum, "001", 3);
  std::memcpy(r.State, "CAL", 3);
  std::memcpy(r.Address2 + 1, "hidden", 6);  // starts with a zero byte
  r.ChkTotal = 1234.56;
  r.PrintChkNum = -7;
  const unsigned char* image = Image(r);
  EXPECT_EQ(RecordText(image, offsetof(TCheckPrintRecord, ChkNum), 10), "1234567890");
  EXPECT_EQ(RecordText(image, offsetof(TCheckPrintRecord, BankNum), 4), "001");
  EXPECT_EQ(RecordText(image, offsetof(TCheckPrintRecord, State), 3), "CAL");
  EXPECT_EQ(RecordText(image, offsetof(TCheckPrintRecord, Address2), 50), "");
  EXPECT_EQ(RecordDouble(image, 6098), 1234.56);
  EXPECT_EQ(RecordInt32(image, 6590), -7);
}

// The status text is bank then number, with "-" before the fourth character.
TEST(CheckColumnsTest, StatusText) {
  struct Case {
    const char* bank;
    const char* number;
    const char* want;
  };
  for (const Case& c :
       {Case{"001", "12345", "001-12345"}, Case{"1", "12345", "112-345"}, Case{"  1", "1001", "  1-1001"},
        Case{"0001", "1234567890", "000-11234567890"}, Case{"1", "2", "12-"}}) {
    TCheckPrintRecord r = BlankRecord();
    std::memcpy(r.BankNum, c.bank, std::strlen(c.bank));
    std::memcpy(r.ChkNum, c.number, std::strlen(c.number));
    EXPECT_EQ(CheckStatusText(Image(r)), c.want) << c.bank << "+" << c.number;
  }
}

// The table name is the operator's code without surrounding blanks between "_" and "CHKPRT2".
TEST(CheckColumnsTest, TableNames) {
  EXPECT_EQ(TempTableName(" AB "), "_ABCHKPRT2");
  EXPECT_EQ(TempTableName(""), "_CHKPRT2");
  EXPECT_EQ(TempTableName("ADM"), "_ADMCHKPRT2");
  EXPECT_EQ(QuotedName("_A\"BCHKPRT2"), "\"_A\"\"BCHKPRT2\"");
}

}  // namespace
}  // namespace checks
