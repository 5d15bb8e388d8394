// A check run of 500 to 4,000 checks answered No: every check marked, handed over and given
// back, as the library's ResetPrintFlags gives them back one by one. The register is saved
// twice whatever the count (the marks, then the flags given back), so the time grows with
// the count, not with its square.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/host/check_store.h"
#include "platform/host/host_files.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::host {
namespace {

testkit::TempMachine& Machine() {
  static testkit::TempMachine machine;  // removed with its folder at exit
  return machine;
}

std::string Register(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    bytes += "  1\t" + std::to_string(10000 + n) + "\t12/01/2026\tPayee " + std::to_string(n) +
             "\t125.50\tN\tN\tMemo\tADM\t12/01/2026\n";
  }
  return bytes;
}

struct AnsweredNo {
  static inline std::vector<TCheckPrintRecord> added;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(*r);
    return 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char, char) {
    for (const TCheckPrintRecord& r : added) (void)GiveCheckFlagsBack(r.BankNum, r.ChkNum, "N", "N");
    added.clear();
    return -1;
  }
};

void BM_CheckRunAnsweredNo(benchmark::State& state) {
  Machine();
  setenv("CORVANE_HOST_ROOT", "C:\\BENCH", 1);
  const int count = static_cast<int>(state.range(0));
  const std::string bytes = Register(count);
  if (platform::winenv::ForceFolders(HostRoot() + "\\data\\host") != 0 ||
      platform::winenv::WriteWholeFile(StatePath("checks.txt"), bytes) != 0) {
    state.SkipWithError("the register cannot be written");
    return;
  }
  CheckRangeRequest request;
  request.bank = "1";
  request.firstCheck = "1";
  request.lastCheck = "99999";
  const CheckCallbacks callbacks{AnsweredNo::Add, AnsweredNo::Status, AnsweredNo::Print};
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunCheckRange(request, callbacks));
  }
  state.SetComplexityN(count);
  state.counters["checks/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckRunAnsweredNo)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace platform::host
