// Locate, find-nearest, table walks and queries over 100,000 and 400,000 rows of the client
// table, each figure beside plain SQLite doing the same work on the same database file in
// the same run (prepared statements on its own connection): "ratio" is this system's time
// over SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "testkit/temp_machine.h"
#include "testkit/versus_sqlite.h"

namespace platform::pvdb {
namespace {

constexpr int kPointBatch = 1000;       // point operations per timed batch
constexpr int kSqliteCacheKib = 32768;  // the agency databases' page cache

std::string ClientNumber(int i) { return platform::base::PadLeft(std::to_string(i), 6); }

testkit::TempMachine& Machine() {
  static testkit::TempMachine machine;  // removed with its folder at exit
  return machine;
}

// Statement: a prepared statement on the plain connection, finalized at the end.
struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
  sqlite3_stmt* st = nullptr;
};

// One filled client table per row count, and a plain connection to its database file.
struct Fixture {
  explicit Fixture(int rows) : name("BENCH" + std::to_string(rows)) {
    Machine();
    const std::string folder = "C:\\Data\\" + name;
    Machine().WriteFile(folder + "\\readme.txt", "");
    RegisterDatabaseName(name, folder);
    connection = ConnectDatabase(name);
    TPvTable t("fill");
    t.SetDatabaseName(name);
    t.SetTableName("Customer");
    t.Open();
    connection->RunInTransaction([&] {
      for (int i = 1; i <= rows; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString(i % 2 ? "01" : "02");
        t.FieldByName("Number").SetAsString(ClientNumber(i));
        t.FieldByName("Name").SetAsString("Client " + std::to_string(i));
        t.Post();
      }
    });
    plain = testkit::OpenPlainSqlite(DatabaseHostFile(name), kSqliteCacheKib);
  }
  ~Fixture() { sqlite3_close(plain); }
  std::string name;
  std::shared_ptr<PvConnection> connection;
  sqlite3* plain = nullptr;
};

Fixture& Shared(int rows) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[rows];
  if (!f) f = std::make_unique<Fixture>(rows);
  return *f;
}

// OpenClients: the client table, open in its default order (Index1: AgyCode, Number).
void OpenClients(TPvTable& t, const Fixture& f, std::string_view filter = {}) {
  t.SetDatabaseName(f.name);
  t.SetTableName("Customer");
  if (!filter.empty()) {
    t.SetFilter(filter);
    t.SetFiltered(true);
  }
  t.Open();
}

// NextKey: the key of a client spread over the table, a different one at each call.
int NextClient(int& i, int rows) {
  i = static_cast<int>(static_cast<int64_t>(i) * 7919 % rows) + 1;
  return i;
}
std::vector<Value> KeyOf(int i) { return {i % 2 ? "01" : "02", ClientNumber(i)}; }

// ReadColumns: every column of the plain statement's row, as a program reading the row would.
size_t ReadColumns(sqlite3_stmt* st, int first) {
  size_t bytes = 0;
  const int n = sqlite3_column_count(st);
  for (int i = first; i < n; ++i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: bytes += static_cast<size_t>(sqlite3_column_int64(st, i) != 0); break;
      case SQLITE_FLOAT: bytes += static_cast<size_t>(sqlite3_column_double(st, i) != 0); break;
      case SQLITE_NULL: break;
      default:
        benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        bytes += static_cast<size_t>(sqlite3_column_bytes(st, i));
    }
  }
  return bytes;
}

// PlainPoint: one-row selects by a client key, the row read whole.
void PlainPoint(sqlite3_stmt* st, int& i, int rows) {
  for (int n = 0; n < kPointBatch; ++n) {
    const int client = NextClient(i, rows);
    const std::string agency = client % 2 ? "01" : "02";
    const std::string number = ClientNumber(client);
    sqlite3_bind_text(st, 1, agency.data(), static_cast<int>(agency.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, number.data(), static_cast<int>(number.size()), SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(ReadColumns(st, 1));
    sqlite3_reset(st);
  }
}

// PointOps: batches of one-row moves by client key through the table (step) beside the plain
// select by keys spread alike.
void PointOps(benchmark::State& state, const char* plainSql, void (*step)(TPvTable&, const std::vector<Value>&)) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  TPvTable t("AgentTable");
  OpenClients(t, f);
  Statement plain(f.plain, plainSql);
  testkit::VersusSqlite versus(state, kPointBatch);
  // Each side takes its own keys of the same spread: neither finds the rows the other has
  // just read in the processor's caches (both read the one database file).
  int i = 0, j = rows / 2;
  for (auto _ : state) {
    versus.System([&] {
      for (int n = 0; n < kPointBatch; ++n) step(t, KeyOf(NextClient(i, rows)));
    });
    versus.Sqlite([&] { PlainPoint(plain.st, j, rows); });
  }
}

void BM_Locate(benchmark::State& state) {
  PointOps(state,
           "SELECT rowid, * FROM Customer WHERE AgyCode = ?1 AND Number = ?2 ORDER BY AgyCode, Number, rowid LIMIT 1",
           [](TPvTable& t, const std::vector<Value>& key) { benchmark::DoNotOptimize(t.Locate("AgyCode;Number", key)); });
}
BENCHMARK(BM_Locate)->Arg(100000)->Arg(400000)->UseManualTime();

void BM_FindNearest(benchmark::State& state) {
  PointOps(state,
           "SELECT rowid, * FROM Customer WHERE (AgyCode, Number) >= (?1, ?2) ORDER BY AgyCode, Number, rowid LIMIT 1",
           [](TPvTable& t, const std::vector<Value>& key) {
             t.FindNearest(key);
             benchmark::DoNotOptimize(t.Eof());
           });
}
BENCHMARK(BM_FindNearest)->Arg(100000)->Arg(400000)->UseManualTime();

// PlainWalk: every row of a select, one column read as text; answers the rows.
int64_t PlainWalk(sqlite3_stmt* st, int column) {
  int64_t n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_text(st, column));
    ++n;
  }
  sqlite3_reset(st);
  return n;
}

// Half the rows through a filter, reading a field of each.
void BM_ScanFiltered(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  TPvTable t("AgentTable");
  OpenClients(t, f, "AgyCode = '01'");
  Statement plain(f.plain, "SELECT rowid, * FROM Customer WHERE AgyCode = '01' ORDER BY AgyCode, Number, rowid");
  testkit::VersusSqlite versus(state, rows / 2);
  for (auto _ : state) {
    versus.System([&] {
      for (t.First(); !t.Eof(); t.Next()) benchmark::DoNotOptimize(t.FieldByName("Name").AsString());
    });
    versus.Sqlite([&] { PlainWalk(plain.st, 3); });
  }
}
BENCHMARK(BM_ScanFiltered)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every row in index order, forward and back.
void BM_ScanAll(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  TPvTable t("AgentTable");
  OpenClients(t, f);
  Statement forward(f.plain, "SELECT rowid, * FROM Customer ORDER BY AgyCode, Number, rowid");
  Statement back(f.plain, "SELECT rowid, * FROM Customer ORDER BY AgyCode DESC, Number DESC, rowid DESC");
  testkit::VersusSqlite versus(state, 2 * static_cast<int64_t>(rows));
  for (auto _ : state) {
    versus.System([&] {
      for (t.First(); !t.Eof(); t.Next()) benchmark::DoNotOptimize(t.FieldByName("Number").AsString());
      for (t.Last(); !t.Bof(); t.Prior()) benchmark::DoNotOptimize(t.FieldByName("Number").AsString());
    });
    versus.Sqlite([&] {
      PlainWalk(forward.st, 2);
      PlainWalk(back.st, 2);
    });
  }
}
BENCHMARK(BM_ScanAll)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

// OpenAndWalk: opens the query, reads a field of each row (or only counts) and answers the rows.
int64_t OpenAndWalk(const Fixture& f, const std::string& sql, bool walk) {
  TPvQuery q("theQuery");
  q.SetDatabaseName(f.name);
  q.SetSQL(sql);
  q.Open();
  if (!walk) return q.RecordCount();
  int64_t rows = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    benchmark::DoNotOptimize(q.FieldByName("Name").AsString());
    ++rows;
  }
  return rows;
}

// Open a query over half the rows (every row read whole, as the query holds its result).
void BM_QueryAll(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  Statement plain(f.plain, "SELECT rowid, * FROM Customer WHERE AgyCode = '02'");
  testkit::VersusSqlite versus(state, rows / 2);
  for (auto _ : state) {
    versus.System([&] { benchmark::DoNotOptimize(OpenAndWalk(f, "Select * from Customer where AgyCode = '02'", false)); });
    versus.Sqlite([&] {
      while (sqlite3_step(plain.st) == SQLITE_ROW) benchmark::DoNotOptimize(ReadColumns(plain.st, 1));
      sqlite3_reset(plain.st);
    });
  }
}
BENCHMARK(BM_QueryAll)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Open a query over every row and walk it, reading a field of each.
void BM_QueryWalk(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  Statement plain(f.plain, "SELECT rowid, * FROM Customer");
  testkit::VersusSqlite versus(state, rows);
  for (auto _ : state) {
    versus.System([&] { benchmark::DoNotOptimize(OpenAndWalk(f, "Select * from Customer", true)); });
    versus.Sqlite([&] { PlainWalk(plain.st, 3); });
  }
}
BENCHMARK(BM_QueryWalk)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

// A lookup: a query of one client by key opened, walked (reading a field) and closed, beside
// the plain select by keys spread alike.
void BM_QueryPoint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture& f = Shared(rows);
  Statement plain(f.plain, "SELECT rowid, * FROM Customer WHERE AgyCode = ?1 AND Number = ?2");
  TPvQuery q("theQuery");
  q.SetDatabaseName(f.name);
  q.SetSQL("Select * from Customer where AgyCode = :agy and Number = :number");
  testkit::VersusSqlite versus(state, kPointBatch);
  // Each side takes its own keys of the same spread: neither finds the rows the other has
  // just read in the processor's caches (both read the one database file).
  int i = 0, j = rows / 2;
  for (auto _ : state) {
    versus.System([&] {
      for (int n = 0; n < kPointBatch; ++n) {
        const std::vector<Value> key = KeyOf(NextClient(i, rows));
        q.ParamByName("agy").SetValue(key[0]);
        q.ParamByName("number").SetValue(key[1]);
        q.Open();
        for (; !q.Eof(); q.Next()) benchmark::DoNotOptimize(q.FieldByName("Name").AsString());
        q.Close();
      }
    });
    versus.Sqlite([&] { PlainPoint(plain.st, j, rows); });
  }
}
BENCHMARK(BM_QueryPoint)->Arg(100000)->Arg(400000)->UseManualTime();

}  // namespace
}  // namespace platform::pvdb
