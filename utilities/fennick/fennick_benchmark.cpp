// The insured copy at 50,000 and 100,000 rows, beside its floor from the same run: the same
// rows appended through the table component with nothing else done.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "testkit/temp_machine.h"
#include "utilities/fennick/fennick_form.h"

namespace fennick {
namespace {

using platform::pvdb::TPvQuery;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

constexpr const char* kDest = "RizUzava2";

// One machine for the run: a source database per row count, and the destination.
struct Fixture {
  Fixture() {
    machine.WriteFile("C:\\Db\\Dest\\readme.txt", "");
    platform::pvdb::RegisterDatabaseName(kDest, "C:\\Db\\Dest");
    dest = platform::pvdb::ConnectDatabase(kDest);
  }

  // Source: the database holding rows Insured rows, filled on first use.
  std::string Source(int rows) {
    const std::string name = "Src" + std::to_string(rows);
    if (sources.count(name)) return name;
    machine.WriteFile("C:\\Db\\" + name + "\\readme.txt", "");
    platform::pvdb::RegisterDatabaseName(name, "C:\\Db\\" + name);
    sources[name] = platform::pvdb::ConnectDatabase(name);
    TPvTable t("fill");
    t.SetDatabaseName(name);
    t.SetTableName("Insured");
    t.Open();
    sources[name]->RunInTransaction([&] {
      for (int i = 1; i <= rows; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString(i % 2 ? "01" : "02");
        t.FieldByName("CltNum").SetAsString(platform::base::PadLeft(std::to_string(i / 10 + 1), 6));
        t.FieldByName("Number").SetAsString(platform::base::PadLeft(std::to_string(i % 10 + 1), 6));
        t.FieldByName("Name").SetAsString("Insured " + std::to_string(i));
        t.FieldByName("Address1").SetAsString(std::to_string(i) + " Main Street");
        t.FieldByName("City").SetAsString("Springfield");
        t.FieldByName("State").SetAsString("IL");
        t.FieldByName("CustType").SetAsInteger(i % 3);
        t.Post();
      }
    });
    return name;
  }

  void EmptyDestination() {
    TPvQuery q("theQuery");
    q.SetDatabaseName(kDest);
    q.SetSQL("Delete from Insured");
    q.ExecSQL();
  }

  testkit::TempMachine machine;
  std::shared_ptr<platform::pvdb::PvConnection> dest;
  std::map<std::string, std::shared_ptr<platform::pvdb::PvConnection>> sources;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_CopyInsuredRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string source = Shared().Source(rows);
  TForm1 form(nullptr);
  form.Edit1->SetText(source);
  form.Edit2->SetText(kDest);
  for (auto _ : state) {
    state.PauseTiming();
    Shared().EmptyDestination();
    state.ResumeTiming();
    form.Button1Click(nullptr);
  }
  if (form.StatusText() != "Done: " + platform::base::FormatCount(rows) + " rows copied") {
    state.SkipWithError("the copy did not finish");
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CopyInsuredRows)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same rows appended through the table component, values read beforehand.
void BM_FloorPlainAppends(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string source = Shared().Source(rows);
  std::vector<std::vector<std::pair<std::string, Value>>> values;
  {
    TPvTable src("pvtSrc");
    src.SetDatabaseName(source);
    src.SetTableName("Insured");
    src.Open();
    for (src.First(); !src.Eof(); src.Next()) {
      std::vector<std::pair<std::string, Value>> row;
      for (int i = 0; i < src.FieldCount(); ++i) {
        if (src.Fields(i).FieldName() != "AutoID") row.emplace_back(src.Fields(i).FieldName(), src.Fields(i).AsValue());
      }
      values.push_back(std::move(row));
    }
  }
  TPvTable dest("pvtDest");
  dest.SetDatabaseName(kDest);
  dest.SetTableName("Insured");
  dest.Open();
  for (auto _ : state) {
    state.PauseTiming();
    Shared().EmptyDestination();
    state.ResumeTiming();
    for (const auto& row : values) {
      dest.Append();
      for (const auto& [name, value] : row) dest.FieldByName(name).SetValue(value);
      dest.Post();
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FloorPlainAppends)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fennick
