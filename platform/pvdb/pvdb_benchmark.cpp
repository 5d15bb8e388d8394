// Locate, find-nearest, table walks and queries over 100,000 rows of the client table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "testkit/temp_machine.h"

namespace platform::pvdb {
namespace {

constexpr int kRows = 100000;

std::string ClientNumber(int i) { return platform::base::PadLeft(std::to_string(i), 6); }

// One machine with a filled client table for the whole run.
struct Fixture {
  Fixture() {
    machine.WriteFile("C:\\Data\\sqltable\\readme.txt", "");
    RegisterDatabaseName("RIZUZAVA", "C:\\Data\\sqltable");
    connection = ConnectDatabase("RIZUZAVA");
    TPvTable t("fill");
    t.SetDatabaseName("RIZUZAVA");
    t.SetTableName("Customer");
    t.Open();
    connection->RunInTransaction([&] {
      for (int i = 1; i <= kRows; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString(i % 2 ? "01" : "02");
        t.FieldByName("Number").SetAsString(ClientNumber(i));
        t.FieldByName("Name").SetAsString("Client " + std::to_string(i));
        t.Post();
      }
    });
  }
  testkit::TempMachine machine;
  std::shared_ptr<PvConnection> connection;
};

Fixture& Shared() {
  static Fixture f;  // removed with its machine folder at exit
  return f;
}

// OpenClients: the client table of the shared database, open in its default order (Index1).
void OpenClients(TPvTable& t, std::string_view filter = {}) {
  Shared();
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  if (!filter.empty()) {
    t.SetFilter(filter);
    t.SetFiltered(true);
  }
  t.Open();
}

// NextKey: the key of a client spread over the table, a different one at each call.
std::vector<Value> NextKey(int& i) {
  i = i * 7919 % kRows + 1;
  return {i % 2 ? "01" : "02", ClientNumber(i)};
}

// OpenAndWalk: opens the query, reads a field of each row and answers the rows.
int64_t OpenAndWalk(const std::string& sql, bool walk) {
  Shared();
  TPvQuery q("theQuery");
  q.SetDatabaseName("RIZUZAVA");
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

void BM_Locate(benchmark::State& state) {
  TPvTable t("AgentTable");
  OpenClients(t);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.Locate("AgyCode;Number", NextKey(i)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Locate);

void BM_FindNearest(benchmark::State& state) {
  TPvTable t("AgentTable");
  OpenClients(t);
  int i = 0;
  for (auto _ : state) {
    t.FindNearest(NextKey(i));
    benchmark::DoNotOptimize(t.Eof());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearest);

// Half the rows through a filter.
void BM_ScanFiltered(benchmark::State& state) {
  TPvTable t("AgentTable");
  OpenClients(t, "AgyCode = '01'");
  int64_t rows = 0;
  for (auto _ : state) {
    for (t.First(); !t.Eof(); t.Next()) {
      benchmark::DoNotOptimize(t.FieldByName("Name").AsString());
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ScanFiltered)->Unit(benchmark::kMillisecond);

// Every row in index order, forward and back.
void BM_ScanAll(benchmark::State& state) {
  TPvTable t("AgentTable");
  OpenClients(t);
  int64_t rows = 0;
  for (auto _ : state) {
    for (t.First(); !t.Eof(); t.Next()) {
      benchmark::DoNotOptimize(t.FieldByName("Number").AsString());
      ++rows;
    }
    for (t.Last(); !t.Bof(); t.Prior()) ++rows;
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ScanAll)->Unit(benchmark::kMillisecond);

// Open a query over half the rows.
void BM_QueryAll(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) rows += OpenAndWalk("Select * from Customer where AgyCode = '02'", false);
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_QueryAll)->Unit(benchmark::kMillisecond);

// Open a query over every row and walk it.
void BM_QueryWalk(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) rows += OpenAndWalk("Select * from Customer", true);
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_QueryWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::pvdb
