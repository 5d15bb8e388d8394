// Locate and scan over 100,000 rows of the client table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

void BM_Locate(benchmark::State& state) {
  Shared();
  TPvTable t("AgentTable");
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  t.SetIndexName("Index1");
  t.Open();
  int i = 0;
  for (auto _ : state) {
    i = i * 7919 % kRows + 1;
    benchmark::DoNotOptimize(t.Locate("AgyCode;Number", {i % 2 ? "01" : "02", ClientNumber(i)}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Locate);

void BM_ScanFiltered(benchmark::State& state) {
  Shared();
  TPvTable t("AgentTable");
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  t.SetFilter("AgyCode = '01'");
  t.SetFiltered(true);
  t.Open();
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

void BM_QueryAll(benchmark::State& state) {
  Shared();
  int64_t rows = 0;
  for (auto _ : state) {
    TPvQuery q("theQuery");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("Select * from Customer where AgyCode = '02'");
    q.Open();
    rows += q.RecordCount();
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_QueryAll)->Unit(benchmark::kMillisecond);

void BM_FindNearest(benchmark::State& state) {
  Shared();
  TPvTable t("AgentTable");
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  t.Open();
  int i = 0;
  for (auto _ : state) {
    i = i * 7919 % kRows + 1;
    t.FindNearest({i % 2 ? "01" : "02", ClientNumber(i)});
    benchmark::DoNotOptimize(t.Eof());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearest);

// Every row in index order, forward and back.
void BM_ScanAll(benchmark::State& state) {
  Shared();
  TPvTable t("AgentTable");
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  t.Open();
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

// Open a query over every row and walk it.
void BM_QueryWalk(benchmark::State& state) {
  Shared();
  int64_t rows = 0;
  for (auto _ : state) {
    TPvQuery q("theQuery");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("Select * from Customer");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      benchmark::DoNotOptimize(q.FieldByName("Name").AsString());
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_QueryWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::pvdb
