#include "platform/pvdb/query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pvdb/schema.h"
#include "platform/pvdb/test_fixture.h"
#include "platform/winenv/files.h"
#include "testkit/stock_sqlite.h"

namespace platform::pvdb {
namespace {

class QueryTest : public PvdbTest {};

// ExecElsewhere: SQL run on the database file through a connection of its own, as another
// connection of this process would.
void ExecElsewhere(const std::string& host, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(QueryTest, UpdatesCountRowsAndConvertDates) {
  // Rule: UPDATE runs with its values bound and answers the rows it changed; CONVERT(x, SQL_DATE) compares dates.
  Exec("insert into SuspItem (AgyCode, ItemNum, ItemType, Status, AssignedTo, SuspenseDate) "
       "values ('01', '1', 'S', 'OPN', 'ABC', '2024-01-04')");
  Exec("insert into SuspItem (AgyCode, ItemNum, ItemType, Status, AssignedTo, SuspenseDate) "
       "values ('01', '2', 'S', 'A1', 'ABC', '2024-01-05')");
  Exec("insert into SuspItem (AgyCode, ItemNum, ItemType, Status, AssignedTo, SuspenseDate) "
       "values ('01', '3', 'S', 'CLS', 'ABC', '2023-12-01')");
  const int64_t closed = Exec(
      "Update SuspItem set Status = 'CLS' where AgyCode = '01' and ItemType = 'S' and Status in ('OPN', 'A1') "
      "and SuspenseDate < CONVERT('2024-01-05', SQL_DATE) and AssignedTo = 'ABC'");
  EXPECT_EQ(closed, 1);  // the item dated on the day itself stays open
  Exec("insert into Policy (AgyCode, PolNum, PolSeq, \"Prd Code\") values ('01', 'P1', '00', '  7')");
  EXPECT_EQ(Exec("Update Policy set \"Prd Code\" = '  9' where AgyCode = '01' and \"Prd Code\" = '  7'"), 1);
  TPvQuery q("theQuery");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("select * from SUSPITEM where Status = 'CLS' order by ItemNum desc");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("ItemNum").AsString(), "3");
  EXPECT_DOUBLE_EQ(q.FieldByName("SuspenseDate").AsDateTime(), platform::base::EncodeDate(2023, 12, 1));
  q.Next();
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.FieldByName("ItemNum").AsString(), "1");
}

TEST_F(QueryTest, LookupComboStatement) {
  // Rule: the lookup combo's statement (lower-cased LIKE, double-quoted names, order) runs as written.
  Exec("insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'T', 'N', 'North')");
  Exec("insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'T', 'S', 'South')");
  Exec("insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'T', 'E', 'east ' )");
  TPvQuery q("theQuery");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("select * from \"UserCodes\" where AgyCode = '01' and (UserType='T') and lower(\"UserDesc\") like '%th' "
           "order by agycode, \"UserDesc\"");
  q.Open();
  std::string names;
  for (q.First(); !q.Eof(); q.Next()) names += q.FieldByName("UserDesc").AsString() + ";";
  EXPECT_EQ(names, "North;South;");
  q.SetSQL("select * from UserCodes where UserDesc like 'e%'");  // LIKE is case-sensitive
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  q.SetSQL("select count(*) from UserCodes where not (UserCode = 'N')");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

TEST_F(QueryTest, TemporaryCheckTablesOfTwoOperators) {
  // Rule: each operator's check table is created by SQL with its own index "Index1"; DELETE empties it.
  for (const std::string opr : {"ABC", "XY"}) {
    const std::string name = "_" + opr + "CHKPRT2";
    const TableDef def = CheckPrintTableDef(name);
    std::string create = "CREATE TABLE \"" + name + "\" (";
    for (size_t i = 0; i < def.columns.size(); ++i) {
      create += (i ? ", " : "") + def.columns[i].name + " " + SqlTypeName(def.columns[i]);
    }
    EXPECT_EQ(ErrorCode([&] { Exec("DELETE FROM \"" + name + "\""); }), kPvTableNotFound);
    Exec(create + ")");
    Exec("CREATE UNIQUE INDEX Index1 ON \"" + name + "\"(AutoKey)");
  }
  TPvTable t("pvtChkTable");
  OpenTable(t, "_ABCCHKPRT2");
  ASSERT_EQ(t.FieldCount(), 69);
  for (int key : {1, 2}) {
    t.Insert();
    t.FieldByName("AutoKey").SetAsInteger(key);
    t.FieldByName("PrintChkNum").SetAsString("12345");
    t.FieldByName("ChkTotal").SetAsFloat(12.5);
    t.Post();
  }
  EXPECT_EQ(t.FieldByName("PrintChkNum").AsString(), "1234");  // VARCHAR(4)
  t.Insert();
  t.FieldByName("AutoKey").SetAsInteger(1);
  EXPECT_EQ(ErrorCode([&] { t.Post(); }), kPvDuplicateKey);
  t.Cancel();
  t.Close();
  EXPECT_EQ(Exec("DELETE FROM \"_ABCCHKPRT2\""), 2);
}

TEST_F(QueryTest, ParametersAndErrors) {
  // Rule: parameters are bound by name; a statement outside the grammar or on a missing table is refused.
  TPvQuery q("q");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("insert into Bank (AgyCode, Number, Name) values (:agy, :num, :name)");
  q.ParamByName("AGY").SetAsString("01");
  q.ParamByName("num").SetAsString("  1");
  q.ParamByName("name").SetAsString("x'); delete from Bank; --");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  EXPECT_EQ(ErrorCode([&] { q.ParamByName("nope"); }), kPvFieldNotFound);
  EXPECT_EQ(ErrorCode([&] { Exec("delete from Bank where Name = \"Name\" or Nmae = 'x'"); }), kPvFieldNotFound);
  EXPECT_EQ(ErrorCode([&] { Exec("select * from NoSuchTable"); }), kPvTableNotFound);
  EXPECT_EQ(ErrorCode([&] { Exec("delete from Bank; delete from Customer"); }), kPvSyntaxError);
  q.SetSQL("select * from Bank");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Name").AsString(), "x'); delete from Bank; --");
}

TEST_F(QueryTest, NamedDatabases) {
  // Rule: a name of the name table and a path reach the same database; an unknown name is refused.
  Exec("insert into Agency (AgyCode, AgencyName) values ('01', 'Main')");
  for (const char* name : {"rizuzava", "C:\\DATA\\SQLTABLE", "c:\\data\\sqltable\\"}) {
    TPvTable t("pvtAgency");
    t.SetDatabaseName(name);
    t.SetTableName("agency");
    t.Open();
    EXPECT_EQ(t.FieldByName("AgencyName").AsString(), "Main") << name;
  }
  TPvTable t("pvtAgency");
  t.SetDatabaseName("RizUzava2");
  t.SetTableName("Agency");
  EXPECT_EQ(ErrorCode([&] { t.Open(); }), kPvDatabaseNotFound);
  EXPECT_FALSE(t.Active());
  RegisterDatabaseName("RizUzava2", "C:\\Data\\second");
  EXPECT_EQ(ErrorCode([&] { t.Open(); }), kPvDatabaseNotFound);  // the folder does not exist
  machine_.WriteFile("C:\\Data\\second\\x.txt", "");
  t.Open();  // created with the schema on first use
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(LookupDatabaseName("RIZUZAVA2"), "C:\\Data\\second");
  EXPECT_EQ(DatabaseNames().size(), 2u);
  EXPECT_TRUE(UnregisterDatabaseName("rizuzava2"));
  EXPECT_EQ(LookupDatabaseName("RizUzava2"), std::nullopt);
}

TEST_F(QueryTest, AQueryOpenedAgainFollowsItsNameAndKeepsItsHooks) {
  // Rule: a query opened once a record keeps what it resolved across Close and Open, but a
  // name given another folder, or another name, is resolved anew at the next Open; a display
  // hook set once stays on the field through every Open, and a new column list gets new fields.
  Exec("insert into Agency (AgyCode, AgencyName) values ('01', 'Main')");
  machine_.WriteFile("C:\\Data\\second\\x.txt", "");
  RegisterDatabaseName("Moving", "C:\\Data\\sqltable");
  TPvQuery q("theQuery");
  q.SetDatabaseName("Moving");
  q.SetSQL("select * from Agency where AgyCode = :agy");
  q.SetOnGetText("AgencyName", [](const TPvField& f, std::string& text, bool) { text = "<" + f.AsString() + ">"; });
  const auto name = [&] {
    q.ParamByName("agy").SetAsString("01");
    q.Open();
    const std::string text = q.Eof() ? "none" : q.FieldByName("AgencyName").Text();
    q.Close();
    return text;
  };
  EXPECT_EQ(name(), "<Main>");
  EXPECT_EQ(name(), "<Main>");
  RegisterDatabaseName("Moving", "C:\\Data\\second");
  EXPECT_EQ(name(), "none");  // the new folder's database, made empty on first use
  q.SetDatabaseName("RIZUZAVA");
  EXPECT_EQ(name(), "<Main>");
  q.SetSQL("select AgencyName, AgyCode from Agency where AgyCode = :agy");
  q.ParamByName("agy").SetAsString("01");
  q.Open();
  EXPECT_EQ(q.Fields(0).FieldName(), "AgencyName");
  EXPECT_EQ(q.Fields(1).AsString(), "01");
  EXPECT_EQ(q.Fields(0).Text(), "<Main>");
}

TEST_F(QueryTest, AQueryKeptReadyAnswersAsANewOneAfterEveryChange) {
  // Rule: a query opened again and again keeps its statement ready between opens, yet every
  // open answers what a query made afresh would: after a parameter's new value (one with
  // blanks a fixed-width column drops, one of another kind, none), a new text, another
  // database name, the name given another folder, the schema changed by this connection or by
  // another one, and after an open that failed (the name gone, a column or the table missing)
  // once the cause is mended.
  machine_.WriteFile("C:\\Data\\second\\x.txt", "");
  RegisterDatabaseName("Moving", "C:\\Data\\sqltable");
  RegisterDatabaseName("Second", "C:\\Data\\second");
  for (const char* row : {"'01', '  1', 'One'", "'01', '  2', 'Two'", "'02', '  1', 'Other'"}) {
    Exec(std::string("insert into Bank (AgyCode, Number, Name) values (") + row + ")");
  }
  TPvQuery second("second");
  second.SetDatabaseName("Second");
  second.SetSQL("insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'In second')");
  second.ExecSQL();
  const std::string host = DatabaseHostFile("RIZUZAVA");
  const auto otherConnection = [&](const std::string& sql) { ExecElsewhere(host, sql); };
  // Run: the field count and the first field of every row, or the error of the open.
  const auto run = [](TPvQuery& q) {
    try {
      q.Open();
    } catch (const EPvDatabaseError& e) {
      return "error " + std::to_string(e.Code());
    }
    std::string out = std::to_string(q.FieldCount()) + ":";
    for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + "|";
    q.Close();
    return out;
  };
  constexpr const char* kByKey = "select Name from Bank where AgyCode = :agy and Number = :num";
  const std::string failed = "error ";
  struct Step {
    std::function<void(TPvQuery&)> change;
    std::string expected;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a parameter's new value", {{[](TPvQuery& q) { q.ParamByName("num").SetAsString("  2"); }, "1:Two|"}}},
      {"values with blanks the fixed-width columns drop",
       {{[](TPvQuery& q) {
           q.ParamByName("agy").SetAsString("01  ");
           q.ParamByName("num").SetAsString("  1 ");
         },
         "1:One|"}}},
      {"a value of another kind, then none, then the first again",
       {{[](TPvQuery& q) { q.ParamByName("num").SetAsInteger(1); }, "1:"},
        {[](TPvQuery& q) { q.ParamByName("num").Clear(); }, "1:"},
        {[](TPvQuery& q) { q.ParamByName("num").SetAsString("  1"); }, "1:One|"}}},
      {"the same text set again, keeping the parameters' values",
       {{[](TPvQuery& q) { q.ParamByName("num").SetAsString("  2"); }, "1:Two|"},
        {[&](TPvQuery& q) { q.SetSQL(kByKey); }, "1:Two|"}}},
      {"a new text keeping the parameter's value",
       {{[](TPvQuery& q) { q.SetSQL("select Name, Number from Bank where AgyCode = :agy order by Number desc"); },
         "2:Two|One|"}}},
      {"a count of another agency",
       {{[](TPvQuery& q) { q.SetSQL("select count(*) from Bank where AgyCode = :agy"); }, "1:2|"},
        {[](TPvQuery& q) { q.ParamByName("agy").SetAsString("02"); }, "1:1|"}}},
      {"another database name, then a path",
       {{[](TPvQuery& q) { q.SetDatabaseName("Second"); }, "1:In second|"},
        {[](TPvQuery& q) { q.SetDatabaseName("C:\\Data\\sqltable"); }, "1:One|"}}},
      {"the name given another folder, then its own again",
       {{[](TPvQuery&) { RegisterDatabaseName("Moving", "C:\\Data\\second"); }, "1:In second|"},
        {[](TPvQuery&) { RegisterDatabaseName("Moving", "C:\\Data\\sqltable"); }, "1:One|"}}},
      {"an index made by this connection", {{[&](TPvQuery&) { Exec("create index ByName on Bank (Name)"); }, "1:One|"}}},
      {"the key's index dropped by another connection, then made again",
       {{[&](TPvQuery&) { otherConnection("drop index \"Bank~MainKey\""); }, "1:One|"},
        {[&](TPvQuery&) { otherConnection("create unique index \"Bank~MainKey\" on Bank (AgyCode, Number)"); },
         "1:One|"}}},
      {"the name gone, then back",
       {{[](TPvQuery&) { UnregisterDatabaseName("Moving"); }, failed + std::to_string(kPvDatabaseNotFound)},
        {[](TPvQuery&) { RegisterDatabaseName("Moving", "C:\\Data\\sqltable"); }, "1:One|"}}},
      {"a column misspelt, then the text mended",
       {{[](TPvQuery& q) { q.SetSQL("select Nmae from Bank where AgyCode = :agy and Number = :num"); },
         failed + std::to_string(kPvFieldNotFound)},
        {[&](TPvQuery& q) { q.SetSQL(kByKey); }, "1:One|"}}},
      {"the table renamed by another connection, then back",
       {{[&](TPvQuery&) { otherConnection("alter table Bank rename to Gone"); }, failed + std::to_string(kPvIoError)},
        {[&](TPvQuery&) { otherConnection("alter table Gone rename to Bank"); }, "1:One|"}}},
      {"a column added by another connection, once this connection reads the tables again",
       {{[](TPvQuery& q) { q.SetSQL("select * from Bank where AgyCode = :agy and Number = :num"); }, "13:01|"},
        {[&](TPvQuery&) {
           otherConnection("alter table Bank add column Extra text");
           Exec("create index ByCity on Bank (City)");
         },
         "14:01|"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPvQuery q("theQuery");
    q.SetDatabaseName("Moving");
    q.SetSQL(kByKey);
    q.ParamByName("agy").SetAsString("01");
    q.ParamByName("num").SetAsString("  1");
    ASSERT_EQ(run(q), "1:One|");
    ASSERT_EQ(run(q), "1:One|");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i].change(q);
      EXPECT_EQ(run(q), c.steps[i].expected) << "step " << i + 1;
      EXPECT_EQ(run(q), c.steps[i].expected) << "step " << i + 1 << ", opened again";
    }
  }
}

TEST_F(QueryTest, NameTableEditsKeepTheRestOfTheFile) {
  // Rule: registering replaces a name's folder in place and unregistering removes it; comments,
  // other sections and other names in the name table stay as they were.
  const std::string path = machine_.Folder() + "/" + std::string(kNameTableFileName);
  const auto readTable = [&] {
    std::string bytes;
    EXPECT_EQ(platform::winenv::HostReadFile(path, bytes), 0u);
    return bytes;
  };
  const auto writeTable = [&](std::string_view bytes) {
    ASSERT_EQ(platform::winenv::HostWriteFileAtomic(path, bytes), 0u);
  };
  writeTable("; agency databases\r\n[Other]\r\nRIZUZAVA = C:\\Elsewhere\r\n"
             "[Databases]\r\nRIZUZAVA = C:\\Data\\sqltable\r\nArchive = C:\\Old\r\n");
  RegisterDatabaseName("rizuzava", "C:\\Data\\moved");
  EXPECT_EQ(LookupDatabaseName("RIZUZAVA"), "C:\\Data\\moved");
  EXPECT_EQ(DatabaseNames(), (std::vector<std::pair<std::string, std::string>>{{"RIZUZAVA", "C:\\Data\\moved"},
                                                                               {"Archive", "C:\\Old"}}));
  EXPECT_EQ(readTable(), "; agency databases\r\n[Other]\r\nRIZUZAVA = C:\\Elsewhere\r\n"
                         "[Databases]\r\nRIZUZAVA = C:\\Data\\moved\r\nArchive = C:\\Old\r\n");
  EXPECT_TRUE(UnregisterDatabaseName(" ARCHIVE "));
  EXPECT_FALSE(UnregisterDatabaseName("Archive"));
  EXPECT_EQ(readTable(), "; agency databases\r\n[Other]\r\nRIZUZAVA = C:\\Elsewhere\r\n"
                         "[Databases]\r\nRIZUZAVA = C:\\Data\\moved\r\n");
  EXPECT_EQ(ErrorCode([] { RegisterDatabaseName("C:\\Data", "C:\\Data"); }), kPvDatabaseNotFound);
}

TEST_F(QueryTest, TwoProcessesWriteOneDatabase) {
  // Rule: two processes inserting into one database lose nothing.
  constexpr int kRows = 150;
  auto insertRows = [](const char* agency) {
    TPvTable t("pvtBank");
    t.SetDatabaseName("RIZUZAVA");
    t.SetTableName("Bank");
    t.Open();
    for (int i = 0; i < kRows; ++i) {
      t.Append();
      t.FieldByName("AgyCode").SetAsString(agency);
      t.FieldByName("Number").SetAsInteger(i);
      t.Post();
    }
  };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    int code = 0;
    try {
      insertRows("02");
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  insertRows("01");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TPvQuery q("count");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("select count(*) from Bank");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 2 * kRows);
}

}  // namespace
}  // namespace platform::pvdb

namespace platform::pvdb {
namespace {

TEST_F(QueryTest, RecordNumbersAndBookmarksOfAResult) {
  // Rule: a query's record number is the place of its row in the result; MoveTo and GotoBookmark go straight
  // there (the bookmark with its flags) and refuse a place outside the result; the stamp changes on reopening.
  for (const char* number : {"  1", "  2", "  3"}) {
    Exec(std::string("insert into Bank (AgyCode, Number, Name) values ('01', '") + number + "', 'Same')");
  }
  TPvQuery q("theQuery");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("Select * from Bank where AgyCode = '01'");
  q.Open();
  const int64_t stamp = q.DataStamp();
  EXPECT_EQ(q.RecNo(), 0);
  q.Last();
  const TPvBookmark last = q.GetBookmark();
  ASSERT_TRUE(q.MoveTo(1));
  EXPECT_EQ(q.FieldByName("Number").AsString(), "  2");
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_FALSE(q.Bof() || q.Eof());
  EXPECT_FALSE(q.MoveTo(3));
  EXPECT_FALSE(q.MoveTo(-1));
  EXPECT_EQ(q.RecNo(), 1);
  ASSERT_TRUE(q.GotoBookmark(last));
  EXPECT_EQ(q.FieldByName("Number").AsString(), "  3");
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.DataStamp(), stamp);
  q.Close();
  q.SetSQL("Select * from Bank where AgyCode = '09'");
  q.Open();
  EXPECT_NE(q.DataStamp(), stamp);
  EXPECT_EQ(q.RecNo(), -1);
  EXPECT_FALSE(q.GotoBookmark(last));
  EXPECT_TRUE(q.GotoBookmark(TPvBookmark{}));
}

// FillBank: agency 01's banks " 10" .. " 60" named "n10" .. "n60", with agency 02's banks
// around them, written in one transaction by a connection of its own.
void FillBank(const std::string& host) {
  std::string sql = "begin; delete from Bank;";
  for (int n = 10; n <= 60; n += 10) {
    const std::string number = " " + std::to_string(n);
    sql += "insert into Bank (AgyCode, Number, Name, NextCheck) values ('01', '" + number + "', 'n" +
           std::to_string(n) + "', " + std::to_string(n) + ");";
    sql += "insert into Bank (AgyCode, Number, Name) values ('02', '" + number + "', 'other');";
  }
  sql += "commit;";
  ExecElsewhere(host, sql);
}

constexpr const char* kBankWalk = "Select * from Bank where AgyCode = :agy order by Number";

// SetBankWalk: the query of an agency's bank rows in number order, not opened.
void SetBankWalk(TPvQuery& query, const std::string& agency) {
  query.SetDatabaseName("RIZUZAVA");
  query.SetSQL(kBankWalk);
  query.ParamByName("agy").SetAsString(agency);
}

TEST_F(QueryTest, AWalkedResultStaysAsItWasAtOpen) {
  // Rule: a query's rows are those of the moment it opened, read as it walks forward: rows
  // written before and after the current one, the current and the next row deleted or changed,
  // by this connection (a statement, a table posting), another connection of this process or
  // another process, mid-walk or once Next ran off the end, never show in it; after Next ran
  // off the end the last row's fields, read before or not, are as they were; the whole result
  // afterwards (count, moving back) is the same rows. A second query on the same text walked
  // alongside is not disturbed.
  struct Case {
    const char* what;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {"nothing changes", {}},
      {"rows written on both sides",
       {"insert into Bank (AgyCode, Number, Name) values ('01', ' 05', 'a')",
        "insert into Bank (AgyCode, Number, Name) values ('01', ' 35', 'b')",
        "insert into Bank (AgyCode, Number, Name) values ('01', ' 65', 'c')"}},
      {"the current and the next row deleted", {"delete from Bank where AgyCode = '01' and Number in (' 30', ' 40')"}},
      {"every row changed", {"update Bank set Name = 'changed', NextCheck = 0"}},
      {"the next key moved ahead", {"update Bank set Number = ' 99' where AgyCode = '01' and Number = ' 40'"}},
      {"every row deleted", {"delete from Bank"}},
  };
  const std::shared_ptr<PvConnection> database = ConnectDatabase("RIZUZAVA");  // the file and its tables
  const std::string host = DatabaseHostFile("RIZUZAVA");
  struct Writer {
    const char* what;
    std::function<void(const std::vector<std::string>&)> run;
  };
  const std::vector<Writer> writers = {
      {"this connection", [&](const auto& sql) { for (const std::string& s : sql) Exec(s); }},
      {"this connection's table, then a statement",
       [&](const auto& sql) {
         TPvTable t;
         OpenTable(t, "Bank");
         t.Edit();
         t.FieldByName("City").SetAsString("posted");
         t.Post();
         for (const std::string& s : sql) Exec(s);
       }},
      {"another connection of this process",
       [&](const auto& sql) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
         for (const std::string& s : sql) {
           EXPECT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
         }
         sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"another process",
       [&](const auto& sql) {
         std::string script;
         for (const std::string& s : sql) script += s + ";";
         std::string out;
         if (!script.empty()) {
           EXPECT_EQ(testkit::RunStockSqlite(host, script, out), 0) << out;
         }
       }},
  };
  for (const bool atEnd : {false, true}) {
    for (const bool readNameOnTheWay : {true, false}) {
      for (const Writer& writer : writers) {
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(c.what) + " (" + writer.what + (readNameOnTheWay ? ", names read" : "") +
                       (atEnd ? ", at the end)" : ")"));
          FillBank(host);
          TPvQuery q("theQuery"), other("other");
          for (TPvQuery* query : {&q, &other}) {
            SetBankWalk(*query, "01");
            query->Open();
          }
          q.Next();
          q.Next();
          other.Next();
          ASSERT_EQ(q.FieldByName("Number").AsString(), " 30");
          if (!atEnd) writer.run(c.changes);
          std::string rest, names;
          for (; !q.Eof(); q.Next()) {
            rest += q.FieldByName("Number").AsString() + "|";
            if (readNameOnTheWay) names += q.FieldByName("Name").AsString() + "|";
          }
          if (atEnd) writer.run(c.changes);
          EXPECT_EQ(rest, " 30| 40| 50| 60|");
          if (readNameOnTheWay) {
            EXPECT_EQ(names, "n30|n40|n50|n60|");
          }
          EXPECT_EQ(q.FieldByName("Name").AsString(), "n60") << "the last row stays readable after Eof";
          EXPECT_EQ(q.FieldByName("NextCheck").AsInteger(), 60);
          EXPECT_EQ(q.RecNo(), 5);
          EXPECT_EQ(q.RecordCount(), 6);
          std::string back;
          for (q.Last(); !q.Bof(); q.Prior()) back += q.FieldByName("Name").AsString() + "|";
          EXPECT_EQ(back, "n60|n50|n40|n30|n20|n10|");
          std::string alongside;
          for (; !other.Eof(); other.Next()) alongside += other.FieldByName("Name").AsString() + "|";
          EXPECT_EQ(alongside, "n20|n30|n40|n50|n60|");
        }
      }
    }
  }
}

TEST_F(QueryTest, MovesInTheMiddleOfAWalkGiveTheWholeResult) {
  // Rule: any move besides Next (First, Prior, Last, MoveTo, a bookmark) and RecordCount, made
  // at any point of a walk (on the first row, the middle, the last, past the end), give what
  // a result read whole at Open gives, every field of every row, also when another process
  // writes just before; a bookmark taken during the walk leads back to its row.
  struct Op {
    const char* what;
    std::function<std::string(TPvQuery&)> run;  // answers what it saw
  };
  const std::vector<Op> ops = {
      {"First", [](TPvQuery& q) { q.First(); return std::string(); }},
      {"Prior", [](TPvQuery& q) { q.Prior(); return std::string(); }},
      {"Last", [](TPvQuery& q) { q.Last(); return std::string(); }},
      {"RecordCount", [](TPvQuery& q) { return std::to_string(q.RecordCount()); }},
      {"MoveTo 1", [](TPvQuery& q) { return std::to_string(q.MoveTo(1)); }},
      {"MoveTo 6", [](TPvQuery& q) { return std::to_string(q.MoveTo(6)); }},
      {"bookmark", [](TPvQuery& q) {
         const TPvBookmark mark = q.GetBookmark();
         q.Next();
         return std::to_string(q.GotoBookmark(mark)) + "@" + std::to_string(mark.row);
       }},
  };
  // Trace: the place and every field of the current row, then the rows after it and back.
  auto trace = [](TPvQuery& q) {
    auto row = [&] {
      std::string out = std::to_string(q.RecNo()) + (q.Bof() ? "B" : "") + (q.Eof() ? "E" : "") + ":";
      for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + ",";
      return out + "\n";
    };
    std::string out = row();
    for (q.Next(); !q.Eof(); q.Next()) out += row();
    for (q.Prior(); !q.Bof(); q.Prior()) out += row();
    return out;
  };
  const std::string host = DatabaseHostFile("RIZUZAVA");
  const std::shared_ptr<PvConnection> database = ConnectDatabase("RIZUZAVA");
  for (const bool otherWrites : {false, true}) {
    for (const int steps : {0, 2, 5, 6}) {
      for (const Op& op : ops) {
        SCOPED_TRACE(std::string(op.what) + " after " + std::to_string(steps) + " steps" +
                     (otherWrites ? ", another process writing" : ""));
        FillBank(host);
        TPvQuery walked("walked"), whole("whole");
        SetBankWalk(walked, "01");
        SetBankWalk(whole, "01");
        walked.Open();
        database->RunInTransaction([&] { whole.Open(); });  // inside a transaction a result is read whole
        for (TPvQuery* query : {&walked, &whole}) {
          for (int i = 0; i < steps; ++i) query->Next();
        }
        if (otherWrites) {
          std::string out;
          EXPECT_EQ(
              testkit::RunStockSqlite(host, "delete from Bank where Number = ' 20'; update Bank set Name = 'x';", out),
              0)
              << out;
        }
        EXPECT_EQ(op.run(walked), op.run(whole));
        EXPECT_EQ(trace(walked), trace(whole));
      }
    }
  }
}

TEST_F(QueryTest, EmptyAndCountResultsOfAWalk) {
  // Rule: a walked query with no rows is empty at once (BOF and EOF, no record number); a
  // count is one row; reopening starts again from the rows as they are then.
  const std::shared_ptr<PvConnection> database = ConnectDatabase("RIZUZAVA");
  const std::string host = DatabaseHostFile("RIZUZAVA");
  FillBank(host);
  TPvQuery q("theQuery");
  SetBankWalk(q, "09");
  q.Open();
  EXPECT_TRUE(q.Bof() && q.Eof());
  EXPECT_EQ(q.RecNo(), -1);
  EXPECT_EQ(q.RecordCount(), 0);
  q.Close();
  q.ParamByName("agy").SetAsString("01");
  q.Open();
  EXPECT_EQ(q.FieldByName("Name").AsString(), "n10");
  Exec("delete from Bank where Number = ' 10'");
  q.Close();
  q.Open();
  EXPECT_EQ(q.FieldByName("Name").AsString(), "n20");
  q.SetSQL("select count(*) from Bank where AgyCode = '01'");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 5);
}

}  // namespace
}  // namespace platform::pvdb
