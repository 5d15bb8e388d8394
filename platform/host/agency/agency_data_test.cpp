// File: platform/host/agency/agency_data_test.cpp
// The agency-data builder: rows and records agree, the SQL name reaches the same store as
// the risk database, a second build replaces rather than duplicates, and any record file
// can be built from its key spec.
#include "platform/host/agency/agency_data.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/base/text.h"
#include "platform/host/agency/diary_items.h"
#include "platform/host/agency/sample_agency.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_records.h"
#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/registry.h"
#include "testkit/two_agency_test.h"

namespace platform::host::agency {
namespace {

using platform::host::testing::ScopedHostRoot;
using platform::host::testing::TestRootName;

// Rows: the rows a query on the SQL name answers, as "col1|col2|..." per row.
std::vector<std::string> Rows(const std::string& sql, const std::vector<std::string>& columns) {
  platform::pvdb::TPvQuery q("rows");
  q.SetDatabaseName(platform::host::IndexEntry("sqlname"));
  q.SetSQL(sql);
  q.Open();
  std::vector<std::string> rows;
  for (; !q.Eof(); q.Next()) {
    std::string row;
    for (const std::string& c : columns) row += (row.empty() ? "" : "|") + q.FieldByName(c).AsString();
    rows.push_back(row);
  }
  return rows;
}

class AgencyDataTest : public ::testing::Test {
protected:
  ScopedHostRoot root_{TestRootName()};
};

class SeededAgencies : public testkit::TwoAgencyTest {};

// Rule: a query on "sqlname" and a table on "riskdb" see one store, so the seeded rows are
// what the query answers, in the stored form (codes right-justified with blanks to the
// column's width, leading zeros of a code of digits dropped).
TEST_F(SeededAgencies, SqlNameAnswersTheRowsTheRiskTableHolds) {
  EXPECT_EQ(Rows("Select * from Bank where AgyCode = '01'", {"Number", "Name"}),
            (std::vector<std::string>{"  1|First National Bank", "  2|Prairie Savings"}));
  EXPECT_EQ(Rows("Select * from Producer where AgyCode = '01'", {"Number"}),
            (std::vector<std::string>{" JD", "ADM", "CSR"}));

  platform::pvdb::TPvTable t("bank");
  t.SetDatabaseName(platform::host::IndexEntry("riskdb"));
  t.SetTableName("Bank");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 3);
  ASSERT_TRUE(t.Locate("AgyCode;Number", {"02", "  1"}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "Lakeshore Bank");
}

// Rule: every profile row has its "ap" record under the key the screens build, and every
// item its "extap" record; an agency's record carries its own code as the agency part.
TEST_F(SeededAgencies, ProfilesAndItemsAgreeWithTheirRecords) {
  struct Case {
    std::string file, key, name;
  };
  const Case cases[] = {
      {"ap", "00900001     100", "First National Bank"},
      {"ap", "00900002     100", "Lakeshore Bank"},
      {"ap", "00400001    0100", "Main Street Agency"},
      {"ap", "00500001     100", "Personal Lines"},
      {"ap", "00800001  100000", "Cash in Bank"},
      {"ap", "00100001    1700", "Smith, John"},
      {"extap", "00901     1     100", "Private Passenger"},
      {"extap", "00801    17     100", "Mary Smith"},
      {"extap", "08001     5     100", "Pat Underwriter"},
  };
  for (const Case& c : cases) {
    std::string record;
    ASSERT_EQ(platform::host::ReadRecord(c.file, c.key, record), 0) << c.file << " [" << c.key << "]";
    const size_t nameAt = c.file == "ap" ? 25 : 37;
    EXPECT_EQ(record.substr(nameAt, c.name.size()), c.name) << c.key;
  }
  std::string record;
  ASSERT_EQ(platform::host::ReadRecord("ap", AgencyData::ApKeyOf(kVendor, "01", "006"), record), 0);
  EXPECT_EQ(record[50], 'V');
  EXPECT_EQ(record.substr(117, 5), "61602");
  ASSERT_EQ(platform::host::ReadRecord("ap", AgencyData::ApKeyOf(kAgency, "01", "01"), record), 0);
  EXPECT_EQ(record.substr(117, 9), "627011234");  // ZIP and its extension apart
}

// Rule: every profile and item table the screens read holds rows of both agencies, and each
// row agrees with its record: the record under the key built from the row has the row's name.
TEST_F(SeededAgencies, EveryRowOfBothAgenciesHasItsAgreeingRecord) {
  struct Table {
    const char* table;
    const char* file;
    const char* type;     // profile type or item kind
    const char* parent;   // parent column of an item table, "" for a profile table
    const char* number;   // number column
    const char* name;     // name column
  };
  const Table tables[] = {
      {"Agency", "ap", "004", "", "AgyCode", "AgencyName"}, {"Producer", "ap", "002", "", "Number", "Name"},
      {"Bank", "ap", "009", "", "Number", "Name"},           {"Department", "ap", "005", "", "Number", "Name"},
      {"Trans", "ap", "007", "", "Number", "Name"},          {"ClassTypes", "ap", "006", "", "Number", "Name"},
      {"GLCodes", "ap", "008", "", "Number", "Name"},        {"Vendor", "ap", "003", "", "Number", "Name"},
      {"Company", "ap", "003", "", "Number", "Name"},        {"Customer", "ap", "001", "", "Number", "Name"},
      {"Contact", "extap", "008", "CltNum", "Number", "Name"}, {"SubClass", "extap", "009", "ClsNum", "Number", "Name"},
      {"Insured", "extap", "003", "CltNum", "Number", "Name"}, {"CmpCont", "extap", "080", "CmpNum", "Number", "Name"},
  };
  for (const Table& t : tables) {
    std::set<std::string> agencies;
    platform::pvdb::TPvTable rows("rows");
    rows.SetDatabaseName(platform::host::IndexEntry("riskdb"));
    rows.SetTableName(t.table);
    rows.Open();
    for (; !rows.Eof(); rows.Next()) {
      const std::string agency = rows.FieldByName("AgyCode").AsString();
      const std::string number = rows.FieldByName(t.number).AsString();
      agencies.insert(agency);
      std::string key = *t.parent == '\0'
                            ? platform::host::ApKey(t.type, agency, number)
                            : platform::host::ExtApKey(t.type, agency, rows.FieldByName(t.parent).AsString(), number);
      std::string record;
      ASSERT_EQ(platform::host::ReadRecord(t.file, key, record), 0) << t.table << " [" << key << "]";
      const std::string name = rows.FieldByName(t.name).AsString().substr(0, 25);
      EXPECT_EQ(record.substr(std::string_view(t.file) == "ap" ? 25 : 37, name.size()), name) << t.table;
    }
    EXPECT_EQ(agencies, (std::set<std::string>{"01", "02"})) << t.table;
  }
  // The tables without records of their own hold rows of both agencies too.
  for (const char* table : {"RiskLoc", "Driver2", "UserCodes", "AttachTags", "RateTbl", "CmpPrdView",
                            "Policy", "SuspItem"}) {
    std::set<std::string> agencies;
    for (const std::string& agency : Rows(std::string("Select * from ") + table, {"AgyCode"})) agencies.insert(agency);
    EXPECT_EQ(agencies, (std::set<std::string>{"01", "02"})) << table;
  }
  // Submission statuses are the installation's, under agency "99", where their screen reads them.
  std::set<std::string> statusAgencies;
  for (const std::string& agency : Rows("Select * from SubStat", {"AgyCode"})) statusAgencies.insert(agency);
  EXPECT_EQ(statusAgencies, (std::set<std::string>{"99"}));
}

// Rule: the diary items are diaries of the diary type ("T"), each SuspItem row with its
// "diandx" record under the same agency and item number, assigned to the same code, in the
// file the index file names ("DATA\DIANDX"), so a diary reassignment finds them in both.
TEST_F(SeededAgencies, DiaryItemsAgreeWithTheirDiaryIndexRecords) {
  EXPECT_EQ(platform::host::IndexEntry("diandx"), platform::host::HostRoot() + "\\DATA\\DIANDX");
  const std::vector<std::string> rows =
      Rows("Select * from SuspItem order by AgyCode, ItemNum", {"AgyCode", "ItemNum", "ItemType", "AssignedTo"});
  EXPECT_EQ(rows, (std::vector<std::string>{"01|        1|T| JD", "02|        1|T|ADM"}));
  for (const std::string& row : rows) {
    std::string record;
    ASSERT_EQ(platform::host::ReadRecord("diandx", row.substr(0, 2) + row.substr(3, 9), record), 0) << row;
    EXPECT_EQ(record.size(), static_cast<size_t>(kDiaryIndexLength));
    EXPECT_EQ(record[15], 'P');
    EXPECT_EQ(platform::base::Trim(record.substr(16, 6)), platform::base::Trim(row.substr(15))) << row;
  }
}

// Rule: a build runs again on the same tree without doubling anything: a row of the same key
// and a record of the same key are replaced.
TEST_F(SeededAgencies, SecondBuildReplacesRowsAndRecords) {
  AgencyData again;
  again.Profile(kBank, "01", "001", "First National Bank of Springfield").Column("NextCheck", 1200);
  ASSERT_EQ(again.Build(), "");
  EXPECT_EQ(Rows("Select * from Bank where AgyCode = '01' and Number = '  1'", {"Name", "NextCheck"}),
            (std::vector<std::string>{"First National Bank of Springfield|1200"}));
  std::string record;
  ASSERT_EQ(platform::host::ReadRecord("ap", AgencyData::ApKeyOf(kBank, "01", "001"), record), 0);
  EXPECT_EQ(record.substr(25, 25), "First National Bank of Sp");
}

// Rule: an "ap"-only profile has its record and no row; a table-only one the reverse.
TEST_F(AgencyDataTest, ApOnlyAndTableOnlyEntries) {
  AgencyData d;
  d.Profile(kVendor, "01", "009", "Record Only Vendor").ApOnly();
  d.Profile(kVendor, "01", "010", "Row Only Vendor").TableOnly();
  ASSERT_EQ(d.Build(), "");
  std::string record;
  EXPECT_EQ(platform::host::ReadRecord("ap", AgencyData::ApKeyOf(kVendor, "01", "009"), record), 0);
  EXPECT_EQ(platform::host::ReadRecord("ap", AgencyData::ApKeyOf(kVendor, "01", "010"), record), 4);
  EXPECT_EQ(Rows("Select * from Vendor", {"Number"}), (std::vector<std::string>{" 10"}));
}

// Rule: any record file is built from a key spec with fields at offsets, reachable by its
// index key; a record of the same key 0 is replaced.
TEST_F(AgencyDataTest, RecordFileFromKeySpecAndFields) {
  AgencyData d;
  const std::string path = root_.Root() + "\\DATA\\POL";
  d.RecordFile("pol", path, 40, "0+2,2+10;12+6 dup")
      .Record("pol", FixedRecord(40).Text(0, 2, "01").Text(2, 10, "P-1").Number(12, 6, "17").Zeros(18, 4, "7"))
      .Record("pol", FixedRecord(40).Text(0, 2, "01").Text(2, 10, "P-1").Number(12, 6, "18"));
  ASSERT_EQ(d.Build(), "");
  EXPECT_EQ(platform::host::IndexEntry("pol"), path);
  std::string record;
  ASSERT_EQ(platform::host::ReadRecord("pol", "01P-1       ", record), 0);
  EXPECT_EQ(record.substr(12, 10), "    18    ");
  EXPECT_THROW(FixedRecord(4).Text(2, 3, "x"), std::out_of_range);
  EXPECT_EQ(FixedRecord(6, '\0').Zeros(0, 4, "7").Byte(5, 'Y').Bytes(), std::string("0007\0Y", 6));
}

// Rule: registry values and global settings are written where the system reads them.
TEST_F(AgencyDataTest, RegistryValuesAndSettings) {
  AgencyData d;
  d.RegistryValue("HKCU\\Software\\Corvane", "Agency", "02")
      .RegistryValue("HKLM\\Software\\Corvane", "Count", uint32_t{3})
      .Setting("Settings", "G_fUsePolicyView", "1");
  ASSERT_EQ(d.Build(), "");
  platform::winenv::RegKey key;
  ASSERT_EQ(key.Open(platform::winenv::RegRoot::kCurrentUser, "Software\\Corvane"), 0u);
  platform::winenv::RegValue value;
  ASSERT_EQ(key.QueryValue("Agency", value), 0u);
  EXPECT_EQ(value, platform::winenv::RegValue::String("02"));
  EXPECT_EQ(platform::host::GlobalSetting("Settings", "G_fUsePolicyView"), "1");
}

// Rule: a failure is reported, not hidden: a table the schema lacks names itself.
TEST_F(AgencyDataTest, UnknownTableIsReported) {
  AgencyData d;
  d.Row("NoSuchTable", {{"AgyCode", "01"}});
  EXPECT_NE(d.Build().find("NoSuchTable"), std::string::npos);
}

}  // namespace
}  // namespace platform::host::agency
