// Throughput of number text: the general format and fixed formats over typical amounts.
#include <benchmark/benchmark.h>

#include "platform/base/number_text.h"

namespace platform::base {
namespace {

void BM_FloatToStr(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToStr(v));
    v = v * 1.0001 + 0.37;
    if (v > 1e12) v = 0.1;
  }
}
BENCHMARK(BM_FloatToStr);

void BM_FormatCFixed(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatC("%12.3f", v));
    v = v * 1.0001 + 0.37;
    if (v > 1e9) v = 0.1;
  }
}
BENCHMARK(BM_FormatCFixed);

void BM_StrToFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat("-12345.678901"));
}
BENCHMARK(BM_StrToFloat);

}  // namespace
}  // namespace platform::base
