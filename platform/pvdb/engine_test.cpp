#include "platform/pvdb/engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pvdb/row_store.h"
#include "platform/pvdb/test_fixture.h"

namespace platform::pvdb {
namespace {

TEST(RowStoreTest, RowsReadBackAsAppended) {
  // Rule: every kind of value, of any length and byte, reads back as it was appended, row by row.
  const std::vector<std::vector<Value>> rows = {
      {Value(), Value(int64_t{0}), Value(0.0), Value("")},
      {Value(std::numeric_limits<int64_t>::min()), Value(std::numeric_limits<int64_t>::max()), Value(-1.5e300)},
      {Value(std::string("a\0b\xff\x80", 5)), Value(std::string(100000, 'x'))},
      {},
      {Value("  17"), Value()},
  };
  RowStore store;
  for (const auto& row : rows) store.Append(row);
  ASSERT_EQ(store.Size(), rows.size());
  std::vector<Value> buffer = {Value("left over from before"), Value(7)};
  for (size_t i : {4, 0, 2, 1, 3, 2, 4}) {
    store.Read(i, buffer);
    EXPECT_EQ(buffer, rows[i]) << "row " << i;
  }
  store.Clear();
  EXPECT_TRUE(store.Empty());
}

TEST(RowStoreTest, ValuesReadOneAtATimeInAnyOrder) {
  // Rule: a single value reads back as appended whichever value of whichever row was read
  // before it (forward, backward, jumping between rows); a column past the row's end is refused.
  const std::vector<std::vector<Value>> rows = {
      {Value("first"), Value(), Value(int64_t{7}), Value(std::string(300, 'y')), Value(2.5)},
      {Value(), Value("")},
      {Value(int64_t{-1}), Value(std::string("a\0b", 3)), Value(), Value("last")},
  };
  RowStore store;
  for (const auto& row : rows) store.Append(row);
  const std::vector<std::pair<size_t, size_t>> reads = {{0, 0}, {0, 3}, {0, 4}, {0, 1}, {2, 3}, {2, 1}, {1, 1},
                                                        {0, 2}, {2, 0}, {2, 3}, {0, 4}, {0, 0}, {1, 0}, {2, 2}};
  Value out("left over");
  for (const auto& [row, column] : reads) {
    ASSERT_EQ(store.Columns(row), rows[row].size());
    store.ReadValue(row, column, out);
    EXPECT_EQ(out, rows[row][column]) << "row " << row << " column " << column;
  }
  EXPECT_THROW(store.ReadValue(1, 2, out), std::out_of_range);
}

// Hands every call to another connection except those with a default, as an engine without
// its own prepared selects would.
class PlainConnection final : public PvConnection {
public:
  explicit PlainConnection(std::shared_ptr<PvConnection> inner) : inner_(std::move(inner)) {}
  const std::string& DisplayName() const override { return inner_->DisplayName(); }
  const TableDef& Describe(std::string_view table) override { return inner_->Describe(table); }
  bool HasTable(std::string_view table) override { return inner_->HasTable(table); }
  ResultSet Select(const SelectStatement& select, const ParamValues& params) override {
    return inner_->Select(select, params);
  }
  int64_t Execute(const Statement& statement, const ParamValues& params) override {
    return inner_->Execute(statement, params);
  }
  int64_t InsertRow(std::string_view table, const std::vector<Value>& values) override {
    return inner_->InsertRow(table, values);
  }
  void UpdateRow(std::string_view table, int64_t rowId, const std::vector<Value>& values) override {
    inner_->UpdateRow(table, rowId, values);
  }
  bool DeleteRow(std::string_view table, int64_t rowId) override { return inner_->DeleteRow(table, rowId); }
  std::optional<EngineRow> ReadRow(std::string_view table, int64_t rowId) override {
    return inner_->ReadRow(table, rowId);
  }
  void RunInTransaction(const std::function<void()>& fn) override { inner_->RunInTransaction(fn); }
  void BeginWrite() override { inner_->BeginWrite(); }
  void EndWrite(bool commit) override { inner_->EndWrite(commit); }
  int SchemaVersion() override { return inner_->SchemaVersion(); }
  void SetSchemaVersion(int version) override { inner_->SetSchemaVersion(version); }
  int64_t DataVersion() override { return inner_->DataVersion(); }

private:
  std::shared_ptr<PvConnection> inner_;
};

class EngineTest : public PvdbTest {};

TEST_F(EngineTest, AWriteTransactionHeldAcrossCallsKeepsAllItsWritesOrNone) {
  // Rule: between BeginWrite and EndWrite every write of the database's table and query
  // components in this process joins one transaction, unseen by another connection; EndWrite
  // (false) keeps none of them, EndWrite(true) all; a nested part that fails takes back only
  // its own writes; a second BeginWrite raises kPvActive and an EndWrite without one
  // kPvNotOpen.
  auto otherSees = [] {
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open_v2(DatabaseHostFile("RIZUZAVA").c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(other, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Bank ORDER BY Number)",
                                 -1, &count, nullptr),
              SQLITE_OK);
    std::string names;
    if (sqlite3_step(count) == SQLITE_ROW && sqlite3_column_text(count, 0) != nullptr) {
      names = reinterpret_cast<const char*>(sqlite3_column_text(count, 0));
    }
    sqlite3_finalize(count);
    sqlite3_close(other);
    return names;
  };
  Exec("INSERT INTO Bank (AgyCode, Number, Name) VALUES ('01', '  1', 'First')");
  std::shared_ptr<PvConnection> connection = ConnectDatabase("RIZUZAVA");
  TPvTable bank("bank");
  OpenTable(bank, "Bank");
  EXPECT_EQ(ErrorCode([&] { connection->EndWrite(true); }), kPvNotOpen);
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "roll back");
    connection->BeginWrite();
    EXPECT_EQ(ErrorCode([&] { connection->BeginWrite(); }), kPvActive);
    bank.Insert();
    bank.FieldByName("AgyCode").SetAsString("01");
    bank.FieldByName("Number").SetAsString("  2");
    bank.FieldByName("Name").SetAsString("Second");
    bank.Post();
    ASSERT_TRUE(bank.Locate("Number", {"  1"}));
    bank.Edit();
    bank.FieldByName("Name").SetAsString("FIRST");
    bank.Post();
    EXPECT_EQ(ErrorCode([&] {
                connection->RunInTransaction([&] {
                  Exec("INSERT INTO Bank (AgyCode, Number, Name) VALUES ('01', '  3', 'Third')");
                  throw EPvDatabaseError(kPvIoError, "a part that fails");
                });
              }),
              kPvIoError);
    EXPECT_EQ(bank.RecordCount(), 2) << "the failed part took back its row alone";
    EXPECT_EQ(otherSees(), "First");
    connection->EndWrite(commit);
    bank.Refresh();
    EXPECT_EQ(otherSees(), commit ? "FIRST,Second" : "First");
  }
}

TEST_F(EngineTest, ATryForTheWriteLockAnswersAtOnceHoldingNothingWhileAnotherHoldsIt) {
  // Rule: TryBeginWrite does not wait: while another connection holds the write lock it
  // answers false at once and holds nothing; once the lock is free it takes it as BeginWrite.
  std::shared_ptr<PvConnection> connection = ConnectDatabase("RIZUZAVA");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseHostFile("RIZUZAVA").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(connection->TryBeginWrite());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "it waited";
  EXPECT_EQ(ErrorCode([&] { connection->EndWrite(false); }), kPvNotOpen) << "it holds nothing";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(connection->TryBeginWrite());
  EXPECT_EQ(ErrorCode([&] { connection->TryBeginWrite(); }), kPvActive);
  connection->EndWrite(false);
}

TEST_F(EngineTest, WriteProbeChangesNothingAndRaisesWhatAWriteWouldMeet) {
  // Rule: CheckWritable passes on a database that can be written and leaves its data as it
  // was; read-only data (the machine's denywrite fault on its file) and a write lock another
  // connection holds raise the errors a write would (kPvIoError "read-only", kPvBusy).
  Exec("INSERT INTO Bank (AgyCode, Number, Name) VALUES ('01', '  1', 'First')");
  EXPECT_EQ(ErrorCode([] { CheckWritable("RIZUZAVA"); }), 0);
  EXPECT_EQ(Exec("DELETE FROM Bank WHERE Name = 'none'"), 0);
  machine_.AddFault("denywrite", "C:\\Data\\sqltable\\pvdb.sqlite");
  try {
    CheckWritable("RIZUZAVA");
    ADD_FAILURE() << "read-only data passed";
  } catch (const EPvDatabaseError& e) {
    EXPECT_EQ(e.Code(), kPvIoError);
    EXPECT_EQ(std::string(e.what()), "The data is read-only: database [RIZUZAVA] cannot be written");
  }
  machine_.ClearFaults();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseHostFile("RIZUZAVA").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(ErrorCode([] { CheckWritable("RIZUZAVA"); }), kPvBusy);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ErrorCode([] { CheckWritable("RIZUZAVA"); }), 0);
  TPvQuery q("q");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("SELECT * FROM Bank");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(EngineTest, PreparedSelectRunsWithNewValuesAndSeesNewRows) {
  // Rule: a prepared select answers, at each run, the first row for the values given then, as the rows are now,
  // from the engine's own prepared selects and from the default alike; its other values stay bound.
  std::shared_ptr<PvConnection> sqlite = ConnectDatabase("RIZUZAVA");
  PlainConnection plain(sqlite);
  Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
  Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  2', 'Second')");
  Exec("insert into Bank (AgyCode, Number, Name) values ('02', '  1', 'Other')");

  SelectStatement s;
  s.table = "bank";
  s.where = And([&] {
    std::vector<ExprPtr> parts;
    parts.push_back(Expr::Compare("=", Expr::Column("AgyCode"), Expr::Literal("01")));
    parts.push_back(Expr::Compare(">=", Expr::Column("Number"), Expr::Param("from")));
    return parts;
  }());
  s.orderBy = {{"Number", false}};
  s.limit = 1;
  s.columns = {"Name", "Number"};

  for (PvConnection* connection : {static_cast<PvConnection*>(sqlite.get()), static_cast<PvConnection*>(&plain)}) {
    SCOPED_TRACE(connection == &plain ? "default" : "engine's own");
    std::unique_ptr<PvPreparedSelect> prepared = connection->PrepareSelect(s, {"FROM"});
    int64_t rowId = -1;
    std::vector<Value> values = {Value("stale")};
    ASSERT_TRUE(prepared->FetchFirst({Value("  2")}, rowId, values));
    EXPECT_EQ(values, (std::vector<Value>{Value("Second"), Value("  2")}));
    const int64_t secondId = rowId;
    ASSERT_TRUE(prepared->FetchFirst({Value("  0")}, rowId, values));
    EXPECT_EQ(values[0], Value("First"));
    EXPECT_NE(rowId, secondId);
    // Nothing at or after "  3": both outputs untouched.
    EXPECT_FALSE(prepared->FetchFirst({Value("  3")}, rowId, values));
    EXPECT_EQ(values[0], Value("First"));
    // A row added after preparing is found at the next run.
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  3', 'Third')");
    ASSERT_TRUE(prepared->FetchFirst({Value("  3")}, rowId, values));
    EXPECT_EQ(values[0], Value("Third"));
    Exec("delete from Bank where Number = '  3'");
  }
}

TEST_F(EngineTest, SelectEachHandsTheRowsInOrder) {
  // Rule: SelectEach gives the rows and columns Select gives, one row at a time.
  std::shared_ptr<PvConnection> connection = ConnectDatabase("RIZUZAVA");
  Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  2', 'Second')");
  Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
  ParsedSql parsed = ParseSql("select Number, Name from Bank order by Number desc");
  const auto& select = std::get<SelectStatement>(parsed.statement);
  const ResultSet all = connection->Select(select, {});
  std::vector<EngineRow> seen;
  const std::vector<std::string> columns =
      connection->SelectEach(select, {}, [&](const EngineRow& row) { seen.push_back(row); });
  EXPECT_EQ(columns, all.columns);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].values, (std::vector<Value>{Value("  2"), Value("Second")}));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].rowId, all.rows[i].rowId);
    EXPECT_EQ(seen[i].values, all.rows[i].values);
  }
}

TEST_F(EngineTest, StatementBeingSteppedOutlivesACacheOverflow) {
  // Rule: a statement a caller is still stepping is never finalized when the statement cache overflows
  // under it; the caller's rows go on to the end.
  std::shared_ptr<PvConnection> connection = ConnectDatabase("RIZUZAVA");
  for (const char* number : {"  1", "  2", "  3"}) {
    Exec(std::string("insert into Bank (AgyCode, Number, Name) values ('01', '") + number + "', 'Row')");
  }
  ParsedSql parsed = ParseSql("select Number from Bank order by Number");
  const auto& select = std::get<SelectStatement>(parsed.statement);
  std::vector<Value> numbers;
  connection->SelectEach(select, {}, [&](const EngineRow& row) {
    numbers.push_back(row.values.at(0));
    for (int64_t limit = 1; limit <= 300; ++limit) {  // a new statement text each time
      SelectStatement other;
      other.table = "Bank";
      other.countAll = true;
      other.orderBy.push_back({"Number", false});
      other.limit = limit + 1000 * static_cast<int64_t>(numbers.size());
      ASSERT_EQ(connection->Select(other, {}).rows.size(), 1u);
    }
  });
  EXPECT_EQ(numbers, (std::vector<Value>{Value("  1"), Value("  2"), Value("  3")}));
}

}  // namespace
}  // namespace platform::pvdb
