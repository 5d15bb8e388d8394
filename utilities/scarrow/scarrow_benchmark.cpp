// Deleting one agency's policies ("pol" records and Policy rows) at 50,000 and 100,000, beside
// its floor from the same run: the bare delete loop through the record manager over the same
// records. Another agency's records and rows stay around them, as in a shared data tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/kettrel/kettrel_api.h"
#include "platform/kettrel/key_spec.h"
#include "platform/kettrel/record_store.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/table.h"
#include "platform/ui/std_controls.h"
#include "testkit/temp_machine.h"
#include "utilities/scarrow/scarrow_form.h"

namespace scarrow {
namespace {

namespace kettrel = platform::kettrel;

// The form joins each file name straight onto this path, so the trailing backslash is what makes
// "C:\Data\" plus "pol" equal kPolPath.
constexpr const char* kDataPath = "C:\\Data\\";
constexpr const char* kPolPath = "C:\\Data\\pol";
// Agency "02" keys sort after every "01" key, so each scan of "01" must stop at the first "02"
// record instead of running to the end.
constexpr int kOtherAgencyRecords = 1000;

// PolRecord: a 120-byte "pol" record: agency (0, 2), policy number (2, 10).
std::string PolRecord(const char* agency, int number) {
  // The 12-byte key comes first: the agency, then the number right-aligned in ten, so "01" and 7
  // give "01" followed by nine blanks and "7". The 13-byte buffer holds those 12 characters and
  // the terminator.
  std::string record(120, ' ');
  char key[13];
  std::snprintf(key, sizeof key, "%s%10d", agency, number);
  record.replace(0, 12, key);
  record.replace(20, 14, "POLICY HOLDER ");
  return record;
}

struct Fixture {
  // This runs once through Shared. It writes a file into the SQL folder, registers the database
  // name for that folder, creates the "pol" file with 120-byte records, and seeds agency 02's
  // records and Policy rows.
  Fixture() {
    machine.WriteFile("C:\\Data\\sqltable\\readme.txt", "");
    platform::pvdb::RegisterDatabaseName("Rizuzava", "C:\\Data\\sqltable");
    database = platform::pvdb::ConnectDatabase("Rizuzava");
    if (btrCreateFile(kPolPath, 120, "0+12") != 0) std::fprintf(stderr, "cannot create %s\n", kPolPath);
    std::vector<std::string> others;
    for (int i = 1; i <= kOtherAgencyRecords; ++i) others.push_back(PolRecord("02", i));
    Insert(others);
    AddPolicyRows("02", kOtherAgencyRecords);
  }

  // Failures are only printed, so a broken fixture surfaces later through the benchmarks' own end
  // checks.
  void Insert(const std::vector<std::string>& records) {
    std::unique_ptr<kettrel::RecordStore> store;
    std::string message;
    size_t failed = 0;
    if (kettrel::RecordStore::Open(machine.HostPath(kPolPath), store, message) != kettrel::kSuccess ||
        store->InsertAll(records, failed) != kettrel::kSuccess) {
      std::fprintf(stderr, "cannot fill %s: %s\n", kPolPath, message.c_str());
    }
  }

  void AddPolicyRows(const char* agency, int count) {
    platform::pvdb::TPvTable t("fill");
    t.SetDatabaseName("Rizuzava");
    t.SetTableName("Policy");
    t.Open();
    // Rows are numbered P-1 to P-count with sequence "00", so both agencies share numbers and
    // differ only by AgyCode.
    database->RunInTransaction([&] {
      for (int i = 1; i <= count; ++i) {
        t.Append();
        t.FieldByName("AgyCode").SetAsString(agency);
        t.FieldByName("PolNum").SetAsString("P-" + std::to_string(i));
        t.FieldByName("PolSeq").SetAsString("00");
        t.Post();
      }
    });
  }

  // Refill: the agency "01" holds count records and rows again.
  void Refill(int count, bool withRows) {
    // Rows are added only for the form benchmark; the bare loop touches no table.
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) records.push_back(PolRecord("01", i));
    Insert(records);
    if (withRows) AddPolicyRows("01", count);
  }

  testkit::TempMachine machine;
  std::shared_ptr<platform::pvdb::PvConnection> database;
};

// This function-local static is built on first use and shared by both benchmarks and every
// argument.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_DeleteAgencyPolicies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Shared();
  // The form is set up once per argument. Each iteration refills agency 01 with timing paused, so
  // only Button1Click, the whole run, is measured.
  TForm1 form(nullptr);
  form.edtAgy->SetText("01");
  form.edtPath->SetText(kDataPath);
  form.CheckBox("chkPolicies")->SetChecked(true);
  form.CheckBox(kSqlTablesBox)->SetChecked(true);
  for (auto _ : state) {
    state.PauseTiming();
    Shared().Refill(count, true);
    state.ResumeTiming();
    form.Button1Click(nullptr);
  }
  // Only the last run is checked, against the Policies after-status with its trailing blank and
  // against its failures.
  if (form.StatusText() != "Done with Policies " || !form.Failures().empty()) {
    state.SkipWithError("the run did not finish cleanly");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteAgencyPolicies)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: get-greater from the agency, then delete and get-greater-or-equal while it matches.
void BM_FloorBareDeleteLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Shared();
  int64_t deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Shared().Refill(count, false);
    state.ResumeTiming();
    // Each iteration opens its own handle, so open, close and destroy are timed too.
    const int32_t h = KettrelOapi();
    (void)btrOpen(h, "", kPolPath, 1, 1, 0);
    // Zero bytes follow "01", so this key sorts before every "01" record's blank-padded key, and
    // get-greater reaches the first of them.
    char key[255] = "01";
    std::string record(120, '\0');
    int32_t length = 120;
    int16_t status = btrGetGreater(h, record.data(), &length, key, 0, 0);
    // The loop stops at another agency's record, at any non-zero status, or at a failed delete; a
    // failed delete leaves deleted short and sets the error below.
    while (status == 0 && record.compare(0, 2, "01") == 0) {
      if (btrDelete(h) != 0) break;
      ++deleted;
      length = 120;
      status = btrGetGreaterOrEqual(h, record.data(), &length, key, 0, 0);
    }
    btrClose(h);
    btrDestroy(h);
  }
  // deleted accumulates across iterations, so it must equal iterations times count exactly.
  if (deleted != state.iterations() * count) state.SkipWithError("the loop did not delete every record");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FloorBareDeleteLoop)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scarrow
