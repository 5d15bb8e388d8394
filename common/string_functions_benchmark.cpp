// Throughput of the one-line lists and search-and-replace on long texts: both are linear.
#include <benchmark/benchmark.h>

#include "common/string_functions.h"

namespace common {
namespace {

// Every item holds a "|" and a "\", so each join has to escape both characters and each split has
// to undo them. The number suffix keeps the items distinct.
StringList SampleItems(size_t count) {
  StringList items;
  for (size_t i = 0; i < count; ++i) items.push_back("item|" + std::to_string(i) + "\\end");
  return items;
}

// Each iteration runs one join and one split. The same `back` list is reused, because a split
// clears it before filling it.
void BM_JoinAndSplitPipeList(benchmark::State& state) {
  const StringList items = SampleItems(static_cast<size_t>(state.range(0)));
  StringList back;
  for (auto _ : state) {
    const std::string line = JoinPipeList(items);
    SplitPipeList(line, back);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JoinAndSplitPipeList)->Range(64, 65536);

void BM_ReplaceAll(benchmark::State& state) {
  // The text is made only of 'a', and each 'a' becomes "bb", so every character matches and the
  // output is twice the input: 64 bytes become 128.
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceAll(text, "a", "bb"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAll)->Range(64, 1 << 20);

}  // namespace
}  // namespace common
