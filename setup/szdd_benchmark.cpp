// Expansion of SZDD files against libmspack's decoder on the same files: text-like data with
// many matches, read from disk and written back, as the copy engine expands a distribution.
#include <benchmark/benchmark.h>
#include <mspack.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "setup/szdd.h"

namespace {

// 16 << 20 is 16,777,216 bytes per file, and SetBytesProcessed counts four of them for each
// iteration.
constexpr size_t kFileSize = 16 << 20;  // four files of 16 MiB: 64 MiB expanded

// The same seed always gives the same text, since the words are drawn by a seeded mt19937. The
// last word is cut by resize. The longest word has 12 bytes, so at most 11 bytes spill past size,
// and the extra 16 reserved cover them.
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

// Builds the four packed files in a temporary folder. A file already there is kept as it is, not
// compressed again. packed holds the files' paths, not their bytes.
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

// A function-local static, built on the first call before either timed loop and shared by both
// benchmarks, so compressing the 64 MiB is never timed.
const Kit& TheKit() {
  static const Kit kit;
  return kit;
}

// Each iteration reads every file whole, expands it in memory and writes it to path + ".out", so
// disk reads and writes are timed with the decoding.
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

// One decompressor serves every iteration. open reads the header, and extract writes path + ".ref"
// itself, so both decoders read and write the disk.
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
      // Only a header that open returned is closed. A failed open leaves nothing to release.
      if (h != nullptr) d->close(d, h);
    }
  }
  mspack_destroy_szdd_decompressor(d);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * kFileSize);
}
BENCHMARK(BM_LibmspackExpand)->Unit(benchmark::kMillisecond);

}  // namespace
