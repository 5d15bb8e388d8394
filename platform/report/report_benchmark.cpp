// Throughput of the report layer: laying out a long list (each row measured and wrapped) and
// drawing its pages as a PDF. Both should grow linearly with the rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/report/band_report.h"
#include "platform/report/pdf_writer.h"

namespace platform::report {
namespace {

std::vector<std::vector<std::string>> Rows(int64_t n) {
  std::vector<std::vector<std::string>> rows;
  for (int64_t i = 0; i < n; ++i) {
    rows.push_back({"C" + std::to_string(i), "A description long enough to wrap over two lines of its column " +
                                                std::to_string(i),
                    std::to_string(i * 7) + ".00"});
  }
  return rows;
}

BandReport List() {
  BandReport r;
  r.title = "User Codes";
  r.columns = {{"Code", 60}, {"Description", 150, Align::kLeft, true}, {"Amount", 80, Align::kRight}};
  return r;
}

void BM_LayOutBandReport(benchmark::State& state) {
  const auto rows = Rows(state.range(0));
  const BandReport list = List();
  for (auto _ : state) benchmark::DoNotOptimize(LayOutBandReport(list, rows));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayOutBandReport)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RenderPdf(benchmark::State& state) {
  const Document doc = LayOutBandReport(List(), Rows(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RenderPdf(doc));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderPdf)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace platform::report
