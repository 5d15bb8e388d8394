// Expansion of SZDD files against libmspack's decoder on the same files: text-like data with
// many matches, read from disk and written back, as the copy engine expands a distribution.
// BM_LZExpandFileVsLibmspack times the engine's LZExpandFile (Windows paths on a temporary
// machine) and libmspack in the same run and reports their ratio as the counter "ratio"
// (target: within 1.2).
#include <benchmark/benchmark.h>
#include <mspack.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/winenv/files.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/engine/copy_steps.h"
#include "setup/sources/szdd.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"
#include "testkit/temp_machine.h"

namespace {

// 16 << 20 is 16,777,216 bytes per file; four files give the 64 MiB that each iteration reports as
// processed.
constexpr size_t kFileSize = 16 << 20;  // four files of 16 MiB: 64 MiB expanded

// TextLike seeds mt19937 with seed, so each file's text is the same on every run; the longest word
// is 12 bytes, so the overshoot of at most 11 fits in the extra 16 reserved, and resize trims to
// exactly size.
std::string TextLike(size_t size, unsigned seed) {
  static const char* words[] = {"policy ", "client ", "premium ", "agency ", "\r\n", "0001 ", "Halvern ",
                                "the ", "of ", "renewal ", "        ", "DATA\\AP.BTR ", "Number=", "1234.56 "};
  std::mt19937 rng(seed);
  std::string s;
  s.reserve(size + 16);
  while (s.size() < size) s += words[rng() % (sizeof words / sizeof *words)];
  s.resize(size);
  return s;
}

// Kit compresses the four files into the system temporary folder; a file already there is reused,
// not rewritten.
struct Kit {
  std::filesystem::path dir;
  std::vector<std::string> packed;
  Kit() {
    dir = std::filesystem::temp_directory_path() / "szdd-benchmark";
    std::filesystem::create_directories(dir);
    for (unsigned i = 0; i < 4; ++i) {
      const std::string path = (dir / ("file" + std::to_string(i) + ".tx_")).string();
      if (!std::filesystem::exists(path)) {
        std::ofstream(path, std::ios::binary) << setup::SzddCompress(TextLike(kFileSize, i), 't');
      }
      packed.push_back(path);
    }
  }
};

// The static Kit is built once, on first use by either benchmark, so compression is never timed.
const Kit& TheKit() {
  static const Kit kit;
  return kit;
}

// BM_SzddExpand times reading each whole file, expanding it in memory and writing a ".out" file
// beside it.
void BM_SzddExpand(benchmark::State& state) {
  const Kit& kit = TheKit();
  for (auto _ : state) {
    for (const std::string& path : kit.packed) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string out;
      if (setup::SzddExpand(bytes, out) != setup::SzddStatus::kOk) state.SkipWithError("expand failed");
      std::ofstream(path + ".out", std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * kFileSize);
}
BENCHMARK(BM_SzddExpand)->Unit(benchmark::kMillisecond);

// The decompressor is created once outside the timed loop; each file is extracted to a ".ref" file
// beside it.
void BM_LibmspackExpand(benchmark::State& state) {
  const Kit& kit = TheKit();
  msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
  for (auto _ : state) {
    for (const std::string& path : kit.packed) {
      msszddd_header* h = d->open(d, const_cast<char*>(path.c_str()));
      const std::string out = path + ".ref";
      if (h == nullptr || d->extract(d, h, const_cast<char*>(out.c_str())) != MSPACK_ERR_OK) {
        state.SkipWithError("libmspack failed");
      }
      // close is called only for a header that opened.
      if (h != nullptr) d->close(d, h);
    }
  }
  mspack_destroy_szdd_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * kFileSize);
}
BENCHMARK(BM_LibmspackExpand)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The static machine outlives one benchmark run, so the packed files on it are written only once.
testkit::TempMachine& LzMachine() {
  static testkit::TempMachine machine;
  return machine;
}

// Each iteration first times libmspack on host paths (the floor), then LZExpandFile on the same
// files through Windows paths, writing separate outputs into C:\lzout.
void BM_LZExpandFileVsLibmspack(benchmark::State& state) {
  testkit::TempMachine& machine = LzMachine();
  std::vector<std::string> packed;
  for (unsigned i = 0; i < 4; ++i) {
    const std::string name = "D:\\lz\\file" + std::to_string(i) + ".tx_";
    if (!platform::winenv::FileExists(name)) machine.WriteFile(name, setup::SzddCompress(TextLike(kFileSize, i), 't'));
    packed.push_back(name);
  }
  (void)platform::winenv::ForceFolders("C:\\lzout");
  setup::RunInForce<> runInForce;
  msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
  double floorTotal = 0, engineTotal = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (size_t i = 0; i < packed.size(); ++i) {
      const std::string in = machine.HostPath(packed[i]);
      const std::string out = machine.HostPath("C:\\lzout") + "/ref" + std::to_string(i) + ".txt";
      msszddd_header* h = d->open(d, const_cast<char*>(in.c_str()));
      if (h == nullptr || d->extract(d, h, const_cast<char*>(out.c_str())) != MSPACK_ERR_OK)
        state.SkipWithError("libmspack failed");
      if (h != nullptr) d->close(d, h);
    }
    floorTotal += Seconds(start);
    start = Clock::now();
    for (size_t i = 0; i < packed.size(); ++i) {
      if (setup::LZExpandFile(packed[i], "C:\\lzout\\file" + std::to_string(i) + ".txt", 0) != 0)
        state.SkipWithError("LZExpandFile failed");
    }
    engineTotal += Seconds(start);
  }
  mspack_destroy_szdd_decompressor(d);
  const double n = static_cast<double>(state.iterations());
  // Totals become milliseconds per iteration; the ratio is engine over floor, so 120 ms against
  // 100 ms gives 1.2, the stated target.
  state.counters["floor_ms"] = floorTotal / n * 1000;
  state.counters["engine_ms"] = engineTotal / n * 1000;
  state.counters["ratio"] = engineTotal / floorTotal;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * kFileSize);
}
// A fixed five iterations keep the run short with 64 MiB expanded twice per iteration.
BENCHMARK(BM_LZExpandFileVsLibmspack)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
