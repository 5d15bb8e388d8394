// A grid reading every cell of a 1,000-row table and of a 1,000-row query through its data
// source, as a screen's grid does when it is shown.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "profiles/core/data_files.h"
#include "testkit/temp_machine.h"

namespace profiles {
namespace {

constexpr int kRows = 1000;

// One machine with a filled client table for the whole run.
struct Fixture {
  Fixture() {
    machine.WriteFile("C:\\Data\\sqltable\\readme.txt", "");
    platform::pvdb::RegisterDatabaseName("RIZUZAVA", "C:\\Data\\sqltable");
    platform::pvdb::TPvTable t("fill");
    t.SetDatabaseName("RIZUZAVA");
    t.SetTableName("Customer");
    t.Open();
    platform::pvdb::ConnectDatabase("RIZUZAVA")->RunInTransaction([&] {
      for (int i = 1; i <= kRows; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString("01");
        t.FieldByName("Number").SetAsString(platform::base::PadLeft(std::to_string(i), 6));
        t.FieldByName("Name").SetAsString("Client " + std::to_string(i));
        t.Post();
      }
    });
  }
  testkit::TempMachine machine;
};

// ReadGrid: every cell of the source, row by row, as a grid paints; answers the cells read.
int64_t ReadGrid(TDataSource& source) {
  int64_t cells = 0;
  const int rows = source.RecordCount();
  for (int row = 0; row < rows; ++row) {
    for (int field = 0; field < source.FieldCount(); ++field) {
      benchmark::DoNotOptimize(source.FieldText(row, field));
      ++cells;
    }
  }
  return cells;
}

// ReadGrids: reads the whole grid of the data set at each iteration.
void ReadGrids(benchmark::State& state, platform::pvdb::TPvDataSet& dataSet) {
  TDataSource source(nullptr, "dsGrid", &dataSet);
  int64_t cells = 0;
  for (auto _ : state) cells += ReadGrid(source);
  state.SetItemsProcessed(cells);
}

void BM_GridReadTable(benchmark::State& state) {
  static Fixture fixture;
  platform::pvdb::TPvTable t("AgentTable");
  t.SetDatabaseName("RIZUZAVA");
  t.SetTableName("Customer");
  t.Open();
  ReadGrids(state, t);
}
BENCHMARK(BM_GridReadTable)->Unit(benchmark::kMillisecond);

void BM_GridReadQuery(benchmark::State& state) {
  static Fixture fixture;
  platform::pvdb::TPvQuery q("pvSubCmp");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("Select * from Customer where AgyCode = '01'");
  q.Open();
  ReadGrids(state, q);
}
BENCHMARK(BM_GridReadQuery)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace profiles
