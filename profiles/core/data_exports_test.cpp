// Export-level tests of the data exports: libTellary.so loaded with dlopen from
// $CORVANE_BUILD_BIN against the stand-in host, called as the main program calls it.
#include "profiles/core/data_exports.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "profiles/screens/frame/tellary_test_library.h"

namespace profiles {
namespace {

constexpr const char* kDataFolder = "C:\\ORLENNE\\DATA";

class TellaryExportTest : public ::testing::Test {
protected:
  // The library is loaded once and never unloaded, as the main program keeps it, and the data
  // module that an export keeps acquired lives as long as the library, its tables open on the
  // agency database. So the database lives on the test program's one machine, and each test
  // starts on empty tables (and a fresh host root) instead of on a new machine.
  void SetUp() override {
    platform::host::testing::SharedMachine().WriteFile(std::string(kDataFolder) + "\\readme.txt", "agency tables");
    ASSERT_EQ(platform::host::SetIndexEntry("riskdb", kDataFolder), 0);
    ASSERT_EQ(platform::host::SetIndexEntry("sqlname", "RIZUZAVA"), 0);
    ASSERT_EQ(platform::host::SetIndexEntry("dserver", "localhost"), 0);
    platform::pvdb::RegisterDatabaseName("RIZUZAVA", kDataFolder);
    platform::host::SetContext(platform::host::kCurrentAgency, "01");
    for (const char* table : {"Contact", "RateTbl", "Bank"}) Exec(std::string("Delete from ") + table);

    library_ = testing::Tellary().module;
    ASSERT_NE(library_, nullptr) << testing::Tellary().error;
    // As the main program does once its paths are set: the library reads them again (another
    // test of the program may have given it other paths).
    auto initRiskPath = Entry<void (*)()>("InitRiskPath");
    ASSERT_NE(initRiskPath, nullptr);
    initRiskPath();
    dGetAPR_ = Entry<decltype(&::dGetAPR)>("dGetAPR");
    GetPrimaryContact_ = Entry<decltype(&::GetPrimaryContact)>("GetPrimaryContact");
    GetAccountingContact_ = Entry<decltype(&::GetAccountingContact)>("GetAccountingContact");
    GetNextContactForAgentExport_ =
        Entry<decltype(&::GetNextContactForAgentExport)>("GetNextContactForAgentExport");
    PVTableOpen_ = Entry<decltype(&::PVTableOpen)>("PVTableOpen");
  }
  template <typename F>
  F Entry(const char* name) {
    F address = testing::TellaryEntry<F>(name);
    EXPECT_NE(address, nullptr) << name;
    return address;
  }

  void Exec(const std::string& sql) {
    platform::pvdb::TPvQuery q("exec");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL(sql);
    q.ExecSQL();
  }
  void AddContact(const char* client, const char* number, int inactive, int primary, int accounting) {
    Exec(std::string("Insert into Contact (AgyCode, CltNum, Number, Name, InactiveAcct, IsPrimary, IsAccounting)"
                     " values ('01', '") +
         client + "', '" + number + "', 'Name', " + std::to_string(inactive) + ", " + std::to_string(primary) +
         ", " + std::to_string(accounting) + ")");
  }

  platform::host::testing::ScopedHostRoot root_{platform::host::testing::TestRootName()};
  void* library_ = nullptr;
  decltype(&::dGetAPR) dGetAPR_ = nullptr;
  decltype(&::GetPrimaryContact) GetPrimaryContact_ = nullptr;
  decltype(&::GetAccountingContact) GetAccountingContact_ = nullptr;
  decltype(&::GetNextContactForAgentExport) GetNextContactForAgentExport_ = nullptr;
  decltype(&::PVTableOpen) PVTableOpen_ = nullptr;
};

TEST_F(TellaryExportTest, RateExportAnswersTheTierRateAndFactor) {
  // dGetAPR answers the covering tier's rate with its factor, falls back to the default
  // company, answers 0 and factor 0 above every tier, and accepts a null factor.
  Exec("Insert into RateTbl (AgyCode, CmpCode, dUpLimit, dAPR) values ('01', '  7', 5000, 12)");
  Exec("Insert into RateTbl (AgyCode, CmpCode, dUpLimit, dAPR) values ('01', '  7', 10000, 10)");
  Exec("Insert into RateTbl (AgyCode, CmpCode, dUpLimit, dAPR) values ('01', '!@$', 20000, 9)");
  double factor = -1;
  EXPECT_DOUBLE_EQ(dGetAPR_("  7", 7500, 10, &factor), 10);
  EXPECT_DOUBLE_EQ(factor, 0.075);
  EXPECT_DOUBLE_EQ(dGetAPR_("  9", 15000, 7, &factor), 9);
  EXPECT_DOUBLE_EQ(factor, 0.045);
  EXPECT_DOUBLE_EQ(dGetAPR_("  7", 25000, 10, &factor), 0);
  EXPECT_DOUBLE_EQ(factor, 0);
  EXPECT_DOUBLE_EQ(dGetAPR_("  7", 7500, 10, nullptr), 10);
  EXPECT_DOUBLE_EQ(dGetAPR_(nullptr, 7500, 10, &factor), 9);
}

TEST_F(TellaryExportTest, ContactExportsAnswerThroughOneBuffer) {
  // The contact exports answer the stored number in one buffer of the library, which the
  // next call of either overwrites; a client without active contacts gives "".
  AddContact("    17", "     1", 0, 0, 0);
  AddContact("    17", "     3", 0, 0, 1);
  AddContact("    17", "     4", 0, 1, 0);
  AddContact("    18", "     2", 1, 1, 1);
  const char* primary = GetPrimaryContact_("    17");
  ASSERT_NE(primary, nullptr);
  EXPECT_STREQ(primary, "     4");
  const char* accounting = GetAccountingContact_("    17");
  EXPECT_STREQ(accounting, "     3");
  EXPECT_EQ(primary, accounting);
  EXPECT_STREQ(GetPrimaryContact_("    18"), "");
  EXPECT_STREQ(GetAccountingContact_(nullptr), "");
}

TEST_F(TellaryExportTest, NextContactExportAnswersTheFirstGap) {
  // GetNextContactForAgentExport answers the client's first free contact number.
  AddContact("    17", "     1", 0, 0, 0);
  AddContact("    17", "     2", 0, 0, 0);
  AddContact("    17", "     4", 0, 0, 0);
  EXPECT_EQ(GetNextContactForAgentExport_("01", "17"), 3);
  EXPECT_EQ(GetNextContactForAgentExport_("01", "18"), 1);
}

TEST_F(TellaryExportTest, TableOpenExportOpensTheCallersTable) {
  // PVTableOpen opens the caller's table component on the risk database; a null table is refused.
  Exec("Insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
  platform::pvdb::TPvTable bank("tblBank");
  bank.SetTableName("Bank");
  EXPECT_EQ(PVTableOpen_(&bank, "Bank Table"), 1);
  EXPECT_TRUE(bank.Active());
  EXPECT_EQ(bank.DatabaseName(), kDataFolder);
  EXPECT_EQ(bank.RecordCount(), 1);
  bank.Close();
  EXPECT_EQ(PVTableOpen_(nullptr, "Bank Table"), 0);
}

}  // namespace
}  // namespace profiles
