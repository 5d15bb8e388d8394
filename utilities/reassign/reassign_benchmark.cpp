// Throughput of the policy runs on 50,000 and 100,000 policies of one agency: the policy
// producer run (every second policy matching) and "Client Prd to Pol Prd" (every second
// policy, over 20,000 clients). Beside each, the floor: the same scan and updates straight
// through the record manager, plus one SQL update. Twice the data should take at most
// 2.2 times the time. The policy producer run also prints its time over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/query.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/reassign_fixture.h"

namespace reassign::testing {
namespace {

constexpr int kClients = 20000;

// Agency: one agency of n policies (every second with producer "  1", the others "  2"),
// each on one of 20,000 clients, in both stores; and the main form shown on it.
class Agency {
public:
  explicit Agency(int policies) {
    data_.SeedAgencies();
    data_.Build();
    int32_t pol = KettrelOapi();
    int32_t ap = KettrelOapi();
    if (btrOpen(pol, "", data_.PolPath().c_str(), 1, 1, 0) != 0 ||
        btrOpen(ap, "", data_.ApPath().c_str(), 1, 1, 0) != 0) {
      throw std::runtime_error("cannot open the record files");
    }
    data_.InTransaction([&] {
      for (int c = 0; c < kClients && c < policies; ++c) {
        const std::string number = std::to_string(c + 1);
        platform::host::agency::FixedRecord main(160);
        main.Text(0, 16, ApClientKey("01", number, "00")).Text(16, 3, "001").Text(25, 25, "Client " + number);
        for (std::string record : {main.Bytes(), ApClientDetail("01", number, "  2", "  2", "  2").Bytes()}) {
          int32_t len = static_cast<int32_t>(record.size());
          if (btrInsert(ap, record.data(), &len, 0) != 0) throw std::runtime_error("ap insert");
        }
        data_.Sql("Insert into Customer (AgyCode, Number, Underwriter) values (:a, :n, :u)",
                  {"01", platform::base::PadLeft(number, 6), "  2"});
      }
      for (int i = 0; i < policies; ++i) {
        Policy p{"01", "P" + std::to_string(1000000 + i), "00",
                 platform::base::PadLeft(std::to_string(i % kClients + 1), 6)};
        p.prd = i % 2 == 0 ? "  1" : "  2";
        std::string record = PolRecord(p);
        int32_t len = static_cast<int32_t>(record.size());
        if (btrInsert(pol, record.data(), &len, 0) != 0) throw std::runtime_error("pol insert");
        data_.Sql("Insert into Policy (AgyCode, PolNum, PolSeq, CltNum, \"Prd Code\") values (:a, :n, :s, :c, :p)",
                  {p.agency, p.number, p.seq, p.client, p.prd});
      }
    });
    for (int32_t h : {pol, ap}) {
      btrClose(h);
      btrDestroy(h);
    }
    platform::ui::SetUiDriver(&script_);
    form_ = std::make_unique<TForm2>(nullptr, StartOptions{});
    form_->Show();
  }
  ~Agency() {
    form_.reset();
    platform::ui::SetUiDriver(nullptr);
  }
  TForm2& Form() { return *form_; }
  ReassignData& Data() { return data_; }

private:
  ReassignData data_;
  platform::ui::ScriptedDriver script_;
  std::unique_ptr<TForm2> form_;
};

// Swap: the producer codes an iteration moves between ("  1" to "  3", then back).
struct Swap {
  std::string from = "  1";
  std::string to = "  3";
  void Next() { std::swap(from, to); }
};

// FloorPass: the scan and the updates straight through the record manager, then one SQL update.
void FloorPass(Agency& agency, const Swap& swap) {
  int32_t h = KettrelOapi();
  btrOpen(h, "", agency.Data().PolPath().c_str(), 1, 1, 0);
  std::vector<char> record(240);
  std::vector<char> key(256, ' ');
  std::memcpy(key.data(), "01", 2);
  int32_t len = static_cast<int32_t>(record.size());
  int16_t status = btrGetGreater(h, record.data(), &len, key.data(), 0, 0);
  while (status == 0 && std::memcmp(record.data(), "01", 2) == 0) {
    if (std::memcmp(record.data() + 59, swap.from.data(), 3) == 0) {
      std::memcpy(record.data() + 59, swap.to.data(), 3);
      btrUpdate(h, record.data(), &len);
    }
    len = static_cast<int32_t>(record.size());
    status = btrGetNext(h, record.data(), &len, 0);
  }
  btrClose(h);
  btrDestroy(h);
  platform::pvdb::TPvQuery q;
  q.SetDatabaseName(agency.Data().SqlName());
  q.SetSQL("Update Policy set \"Prd Code\" = :t where AgyCode = :a and \"Prd Code\" = :f");
  q.ParamByName("t").SetAsString(swap.to);
  q.ParamByName("a").SetAsString("01");
  q.ParamByName("f").SetAsString(swap.from);
  q.ExecSQL();
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PolicyProducerRun(benchmark::State& state) {
  // Each iteration moves the producer one way by the run and back by the floor's pass, which
  // changes as many records: "floor_ratio" is the run's time over the floor's.
  Agency agency(static_cast<int>(state.range(0)));
  Swap swap;
  double run = 0, floor = 0;
  for (auto _ : state) {
    const double seconds = Seconds([&] { agency.Form().ChangePolCodes("01", swap.from, tChange::chgPolPrd, swap.to); });
    run += seconds;
    state.SetIterationTime(seconds);
    swap.Next();
    floor += Seconds([&] { FloorPass(agency, swap); });
    swap.Next();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (floor > 0) state.counters["floor_ratio"] = run / floor;
}

void BM_PolicyProducerFloor(benchmark::State& state) {
  Agency agency(static_cast<int>(state.range(0)));
  Swap swap;
  for (auto _ : state) {
    FloorPass(agency, swap);
    swap.Next();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ClientProducerFromPolicies(benchmark::State& state) {
  // Every second policy has producer "  1": its client is rewritten once per such policy.
  Agency agency(static_cast<int>(state.range(0)));
  for (auto _ : state) agency.Form().ChangeCltPrdToPolPrd("01", "  1");
  state.SetItemsProcessed(state.iterations() * state.range(0) / 2);
}

BENCHMARK(BM_PolicyProducerRun)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_PolicyProducerFloor)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ClientProducerFromPolicies)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace reassign::testing
