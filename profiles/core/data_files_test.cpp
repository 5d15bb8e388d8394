// Tests of the shared data module: its contents, the open count, PVTableOpen and PVTableClose.
#include "profiles/core/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/pvdb/databases.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "profiles/core/data_files_fixture.h"
#include "profiles/core/data_lookups.h"

namespace profiles {
namespace {

using testing::DataTest;
using testing::FakeHost;

bool Logged(const std::string& line) {
  return std::find(FakeHost::debugLog.begin(), FakeHost::debugLog.end(), line) != FakeHost::debugLog.end();
}

TEST_F(DataTest, ModuleHoldsItsSessionsTablesQueriesAndDataSources) {
  // The module is created with both sessions on the data server, every table on the design
  // database of the profile session, the queries on the SQL session, and its data sources.
  ASSERT_TRUE(InitDataFiles(nullptr));
  ASSERT_NE(DataFiles, nullptr);
  EXPECT_EQ(DataFiles->Name(), "DataFiles");
  EXPECT_EQ(DataFiles->profile_session.SessionName(), "theProSession");
  EXPECT_EQ(DataFiles->PvSqlSession1.SessionName(), "theQSession");
  EXPECT_EQ(DataFiles->profile_session.ServerName(), "TESTSERVER");
  EXPECT_EQ(DataFiles->PvSqlSession1.ServerName(), "TESTSERVER");
  EXPECT_TRUE(DataFiles->profile_session.Active());
  EXPECT_TRUE(DataFiles->PvSqlSession1.Active());
  EXPECT_EQ(riskdb, "RIZUZAVA");
  EXPECT_EQ(sqlname, "RIZUZAVA");

  EXPECT_EQ(DataFiles->Tables().size(), 26u);
  for (const auto* t : DataFiles->Tables()) {
    EXPECT_EQ(t->DatabaseName(), "RIZUZAVA") << t->Name();
    EXPECT_EQ(t->SessionName(), "theProSession") << t->Name();
    EXPECT_FALSE(t->Active()) << t->Name();
  }
  EXPECT_EQ(DataFiles->ContactTable.TableName(), "Contact");
  EXPECT_EQ(DataFiles->AgentTable.IndexName(), "Index1");
  EXPECT_EQ(DataFiles->InsuredTable.IndexName(), "MainKey");
  EXPECT_EQ(DataFiles->tblDriverPoint.TableName(), "Driver2");
  for (const auto* q : DataFiles->Queries()) {
    EXPECT_EQ(q->DatabaseName(), "RizUzava") << q->Name();
    EXPECT_EQ(q->SessionName(), "theQSession") << q->Name();
  }
  EXPECT_FALSE(DataFiles->dsInsured->Enabled);
  EXPECT_FALSE(DataFiles->dsContact->Enabled);
  EXPECT_TRUE(DataFiles->dsAgent->Enabled);
  EXPECT_FALSE(DataFiles->dsTypes->AutoEdit);
  EXPECT_EQ(DataFiles->dsTypes->DataSet, &DataFiles->pvtTypes);
  EXPECT_EQ(DataFiles->FindComponent("dsSubCmpList"), DataFiles->dsSubCmpList);
}

TEST_F(DataTest, NestedScreensShareOneModuleUntilTheOuterCloses) {
  // Two nested screens: the count goes 1, 2, 1, 0; the module and its open tables live until
  // the outer screen releases it; the debug log shows each step.
  ASSERT_TRUE(InitDataFiles(nullptr));
  TDataFiles* module = DataFiles;
  ASSERT_TRUE(PVTableOpen(module->pvtBank, "Bank Table"));
  EXPECT_EQ(OpenCount, 1);
  ASSERT_TRUE(InitDataFiles(nullptr));
  EXPECT_EQ(OpenCount, 2);
  EXPECT_EQ(DataFiles, module);
  ASSERT_TRUE(FreeDataFiles());
  EXPECT_EQ(OpenCount, 1);
  EXPECT_EQ(DataFiles, module);
  EXPECT_TRUE(module->pvtBank.Active());
  ASSERT_TRUE(FreeDataFiles());
  EXPECT_EQ(OpenCount, 0);
  EXPECT_EQ(DataFiles, nullptr);

  for (const char* line : {"InitDataFiles OpenCount = 0", "fOpenDatabase", "Exit fOpenDatabase",
                           "Exiting InitDataFiles OpenCount = 1", "InitDataFiles OpenCount = 1",
                           "Exiting InitDataFiles OpenCount = 2", "OpenCount = 2", "Exiting FreeDataFiles OpenCount = 1",
                           "OpenCount = 1", "Exiting FreeDataFiles OpenCount = 0"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
}

TEST_F(DataTest, AnExportOpeningFirstKeepsTheModuleAcrossAScreen) {
  // PVTableOpen called before any screen creates the module with a count of 2; a screen
  // opened and closed afterwards leaves the count at 2 and the module alive.
  ASSERT_EQ(DataFiles, nullptr);
  platform::pvdb::TPvTable own("tblOwn");  // a table component of the caller's own
  own.SetTableName("Bank");
  ASSERT_TRUE(PVTableOpen(own, "Own Table"));
  ASSERT_NE(DataFiles, nullptr);
  EXPECT_EQ(OpenCount, 2);
  TDataFiles* module = DataFiles;
  ASSERT_TRUE(InitDataFiles(nullptr));
  EXPECT_EQ(OpenCount, 3);
  FreeDataFiles();
  EXPECT_EQ(OpenCount, 2);
  EXPECT_EQ(DataFiles, module);
  EXPECT_EQ(own.DatabaseName(), "RIZUZAVA");
  EXPECT_EQ(own.SessionName(), "theProSession");
}

TEST_F(DataTest, AnUnbalancedFreeFreesNothingAndTheNextAcquisitionStartsAtOne) {
  // FreeDataFiles with no module lowers the count below 0 and frees nothing; the next
  // InitDataFiles creates a module with a count of 1.
  ASSERT_TRUE(FreeDataFiles());
  EXPECT_EQ(OpenCount, -1);
  EXPECT_EQ(DataFiles, nullptr);
  ASSERT_TRUE(InitDataFiles(nullptr));
  EXPECT_NE(DataFiles, nullptr);
  EXPECT_EQ(OpenCount, 1);
}

TEST_F(DataTest, TheLastReleaseClosesTablesAndQueries) {
  // Below a count of 1 every table and query is closed before the module is freed; a module
  // owned by a screen leaves the screen's component list.
  auto screen = std::make_unique<platform::ui::TForm>(nullptr);
  ASSERT_TRUE(InitDataFiles(screen.get()));
  EXPECT_EQ(screen->ComponentCount(), 1);
  ASSERT_TRUE(PVTableOpen(DataFiles->pvtBank, "Bank Table"));
  DataFiles->theQuery.SetDatabaseName(sqlname);
  DataFiles->theQuery.SetSQL("Select * from Bank");
  DataFiles->theQuery.Open();
  FreeDataFiles();
  EXPECT_EQ(DataFiles, nullptr);
  EXPECT_EQ(screen->ComponentCount(), 0);
}

TEST_F(DataTest, AModuleFreedWithItsScreenLeavesNoReference) {
  // A screen freed without releasing the module takes the module with it; the library then
  // holds no reference to it and the next acquisition creates a new one.
  auto screen = std::make_unique<platform::ui::TForm>(nullptr);
  ASSERT_TRUE(InitDataFiles(screen.get()));
  screen.reset();
  EXPECT_EQ(DataFiles, nullptr);
  EXPECT_EQ(OpenCount, 0);
  ASSERT_TRUE(InitDataFiles(nullptr));
  EXPECT_EQ(OpenCount, 1);
}

TEST_F(DataTest, PVTableOpenOnAnOpenTableResetsItsFilterWithoutReopening) {
  // An open table only has its filter cleared and filtering switched off: it is not reopened,
  // so it keeps working even when its database name is no longer in the name table.
  Exec("Insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
  Exec("Insert into Bank (AgyCode, Number, Name) values ('02', '  2', 'Second')");
  ASSERT_TRUE(InitDataFiles(nullptr));
  auto& bank = DataFiles->pvtBank;
  ASSERT_TRUE(PVTableOpen(bank, "Bank Table"));
  bank.SetFilter("AgyCode = '02'");
  bank.SetFiltered(true);
  ASSERT_EQ(bank.RecordCount(), 1);
  ASSERT_TRUE(platform::pvdb::UnregisterDatabaseName("RIZUZAVA"));

  ASSERT_TRUE(PVTableOpen(bank, "Bank Table"));
  EXPECT_TRUE(bank.Active());
  EXPECT_EQ(bank.Filter(), "");
  EXPECT_FALSE(bank.Filtered());
  EXPECT_EQ(bank.RecordCount(), 2);
  EXPECT_EQ(OpenCount, 1);
}

TEST_F(DataTest, PVTableOpenFillsTheRiskDatabaseWhenEmpty) {
  // With no risk database known, PVTableOpen asks the host for "riskdb" and opens the table there.
  ASSERT_TRUE(InitDataFiles(nullptr));
  riskdb.clear();
  ASSERT_TRUE(PVTableOpen(DataFiles->pvtAgency, "Agency Table"));
  EXPECT_EQ(riskdb, "RIZUZAVA");
  EXPECT_EQ(DataFiles->pvtAgency.DatabaseName(), "RIZUZAVA");
}

TEST_F(DataTest, AFailingOpenIsShownLoggedAndAnsweredFalse) {
  // An exception while opening: the message box and the error-log line (code 76) name the
  // exception, the display name, the component and the risk database; the answer is False.
  ASSERT_TRUE(InitDataFiles(nullptr));
  riskdb = "NOWHERE";
  script_.ExpectBoxContaining(" Bank Table (table pvtBank) in [NOWHERE]", platform::ui::mrOk);
  EXPECT_FALSE(PVTableOpen(DataFiles->pvtBank, "Bank Table"));
  EXPECT_FALSE(DataFiles->pvtBank.Active());
  ASSERT_EQ(FakeHost::errorLog.size(), 1u);
  const std::string& line = FakeHost::errorLog[0];
  EXPECT_EQ(line.rfind("Exception: ", 0), 0u) << line;
  EXPECT_NE(line.find(" Bank Table (table pvtBank) in [NOWHERE] [76]"), std::string::npos) << line;
}

TEST_F(DataTest, AModuleOnAnUnknownDatabaseIsNotMade) {
  // The risk database names no database: no module is made, the person is told, the cause is
  // in the error log (76) and nothing is acquired, so no caller may go on or release it. A
  // table open and the lookups that would make the module stop there as well.
  FakeHost::riskdb = "NOWHERE";
  script_.ExpectBox("Unable to create data module", platform::ui::mrOk);
  EXPECT_FALSE(InitDataFiles(nullptr));
  EXPECT_EQ(DataFiles, nullptr);
  EXPECT_EQ(OpenCount, 0);
  ASSERT_EQ(FakeHost::errorLog.size(), 1u);
  EXPECT_EQ(FakeHost::errorLog[0].rfind("Unable to create data module: ", 0), 0u) << FakeHost::errorLog[0];
  EXPECT_NE(FakeHost::errorLog[0].find("[76]"), std::string::npos) << FakeHost::errorLog[0];

  platform::pvdb::TPvTable own("pvtOwn");
  script_.ExpectBox("Unable to create data module", platform::ui::mrOk);
  EXPECT_FALSE(PVTableOpen(own, "Own Table"));
  EXPECT_FALSE(own.Active());
  script_.ExpectBox("Unable to create data module", platform::ui::mrOk);
  double factor = -1;
  EXPECT_EQ(GetAPR("AET", 1000, 10, factor), 0);
  EXPECT_EQ(factor, 0);
  script_.ExpectBox("Unable to create data module", platform::ui::mrOk);
  EXPECT_EQ(PrimaryContact("17"), "");
  EXPECT_EQ(DataFiles, nullptr);
  EXPECT_EQ(OpenCount, 0);  // no release was taken for an acquisition that failed
}

TEST_F(DataTest, PVTableCloseClosesTheTable) {
  // PVTableClose closes an open table and answers True, also for a table that is closed.
  ASSERT_TRUE(InitDataFiles(nullptr));
  ASSERT_TRUE(PVTableOpen(DataFiles->pvtClass, "Class Table"));
  EXPECT_TRUE(PVTableClose(DataFiles->pvtClass, "Class Table"));
  EXPECT_FALSE(DataFiles->pvtClass.Active());
  EXPECT_TRUE(PVTableClose(DataFiles->pvtClass, "Class Table"));
}

TEST_F(DataTest, ContactPhonesDisplayThroughThePhoneFormat) {
  // The four phone fields of both contact tables show their stored digits formatted; the
  // stored value does not change.
  Exec("Insert into Contact (AgyCode, CltNum, Number, Name, Phone1, Phone4, InactiveAcct, IsPrimary, IsAccounting)"
       " values ('01', '    17', '     1', 'Ann', '5551234567', '5551234', 0, 0, 0)");
  Exec("Insert into CmpCont (AgyCode, CmpNum, Number, Alpha, Phone2, InactiveAcct)"
       " values ('01', '  5', '     1', 'ANN', '8005550100', 0)");
  ASSERT_TRUE(InitDataFiles(nullptr));
  ASSERT_TRUE(PVTableOpen(DataFiles->ContactTable, "Contact Table"));
  EXPECT_EQ(DataFiles->ContactTable.FieldByName("Phone1").DisplayText(), "(555)123-4567");
  EXPECT_EQ(DataFiles->ContactTable.FieldByName("Phone4").Text(), "(555)123-4   ");
  EXPECT_EQ(DataFiles->ContactTable.FieldByName("Phone1").AsString(), "5551234567");
  EXPECT_EQ(DataFiles->ContactTable.FieldByName("Phone2").DisplayText(), "");
  ASSERT_TRUE(PVTableOpen(DataFiles->tblCmpContact, "Company Contact Table"));
  EXPECT_EQ(DataFiles->tblCmpContact.FieldByName("Phone2").DisplayText(), "(800)555-0100");
}

}  // namespace
}  // namespace profiles

namespace profiles {
namespace {

TEST_F(DataTest, GridsShowTheRowsOfADataSourceAndMoveItsDataSet) {
  // A grid on a data source shows the data set's rows in order and the current row; moving
  // in the grid moves the data set; a disabled source or a closed data set shows nothing;
  // while a row is edited only that row is shown and the data set is not moved.
  Exec("Insert into StatusType (StatType, Number, Desc, IsClosed) values ('S', '  1', 'Open', 0)");
  Exec("Insert into StatusType (StatType, Number, Desc, IsClosed) values ('S', '  2', 'Quoted', 0)");
  Exec("Insert into StatusType (StatType, Number, Desc, IsClosed) values ('S', '  3', 'Closed', 1)");
  ASSERT_TRUE(InitDataFiles(nullptr));
  auto& types = DataFiles->pvtTypes;
  platform::ui::TForm form(nullptr);
  auto* grid = new platform::ui::TDBGrid(&form);
  grid->SetParent(&form);
  grid->DataSource = DataFiles->dsTypes;
  grid->Columns = {{"Number", "Number"}, {"Desc", "Description"}};
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_EQ(grid->Row(), -1);

  ASSERT_TRUE(PVTableOpen(types, "Types"));
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cell(1, 1), "Quoted");
  EXPECT_EQ(grid->Cell(2, 0), "  3");
  EXPECT_EQ(grid->Cell(3, 0), "");
  ASSERT_TRUE(types.Locate("Number", {platform::pvdb::Value("  2")}));
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Cell(0, 1), "Open");
  EXPECT_EQ(types.FieldByName("Desc").AsString(), "Quoted");  // reading cells leaves the row current
  grid->SelectRowFromUser(2);
  EXPECT_EQ(types.FieldByName("Desc").AsString(), "Closed");

  types.Edit();
  types.FieldByName("Desc").SetAsString("Lost");
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->Cell(0, 1), "Lost");
  EXPECT_EQ(types.State(), platform::pvdb::DataSetState::kEdit);
  types.Cancel();

  DataFiles->dsTypes->Enabled = false;
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_EQ(grid->Cell(0, 1), "");
}

}  // namespace
}  // namespace profiles

namespace profiles {
namespace {

TEST_F(DataTest, GridReadsKeepTheCurrentRowAndFollowChangesToTheRows) {
  // A grid reading cells leaves the data set on the same row with the same flags (also a row
  // equal to another, and EOF after the last row); cells read after another cursor adds a row
  // before them show the rows as they are now; a query's source reads its result rows.
  for (const char* number : {"  1", "  2", "  3", "  4"}) {
    Exec(std::string("Insert into StatusType (StatType, Number, Desc, IsClosed) values ('S', '") + number +
         "', 'Same', 0)");
  }
  ASSERT_TRUE(InitDataFiles(nullptr));
  auto& types = DataFiles->pvtTypes;
  ASSERT_TRUE(PVTableOpen(types, "Types"));
  TDataSource& source = *DataFiles->dsTypes;
  const int number = types.FieldByName("Number").Index();
  auto column = [&] {
    std::vector<std::string> cells;
    for (int row = 0; row < source.RecordCount(); ++row) cells.push_back(source.FieldText(row, number));
    return cells;
  };
  types.Next();
  types.Next();  // on the third of four equal descriptions
  EXPECT_EQ(column(), (std::vector<std::string>{"  1", "  2", "  3", "  4"}));
  EXPECT_EQ(source.RecNo(), 2);
  EXPECT_EQ(types.FieldByName("Number").AsString(), "  3");
  types.Last();
  types.Next();  // EOF on the last row
  EXPECT_EQ(source.FieldText(1, number), "  2");
  EXPECT_EQ(types.FieldByName("Number").AsString(), "  4");
  EXPECT_TRUE(types.Eof());

  platform::pvdb::TPvTable other("other");
  other.SetDatabaseName("RIZUZAVA");
  other.SetTableName("StatusType");
  other.Open();
  other.Insert();
  other.FieldByName("StatType").SetAsString("S");
  other.FieldByName("Number").SetAsString("  0");
  other.FieldByName("Desc").SetAsString("First");
  other.FieldByName("IsClosed").SetAsBoolean(false);
  other.Post();
  EXPECT_EQ(source.FieldText(2, number), "  2");
  EXPECT_EQ(column(), (std::vector<std::string>{"  0", "  1", "  2", "  3", "  4"}));

  platform::pvdb::TPvQuery& query = DataFiles->pvSubCmp;
  query.SetDatabaseName("RIZUZAVA");
  query.SetSQL("Select Number from StatusType where Number > '  2'");
  query.Open();
  query.Next();
  EXPECT_EQ(DataFiles->dsSubCmpList->FieldText(0, 0), "  3");
  EXPECT_EQ(DataFiles->dsSubCmpList->FieldText(1, 0), "  4");
  EXPECT_EQ(DataFiles->dsSubCmpList->FieldText(2, 0), "");
  EXPECT_EQ(DataFiles->dsSubCmpList->RecNo(), 1);
  EXPECT_EQ(query.FieldByName("Number").AsString(), "  4");
}

}  // namespace
}  // namespace profiles
