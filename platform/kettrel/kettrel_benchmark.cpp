// File: platform/kettrel/kettrel_benchmark.cpp
// Throughput of the C interface over 100,000 "ap"-shaped records (160 bytes, 16-byte key):
// inserts, point reads by get-equal, and a full scan by get-first/get-next.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/kettrel/kettrel_api.h"
#include "testkit/temp_machine.h"

namespace {

constexpr int kRecords = 100000;
constexpr int32_t kRecordLength = 160;

testkit::TempMachine& Machine() {
  static testkit::TempMachine machine;
  return machine;
}

// MakeRecord: a client record: "001000" + agency "01" + number right-justified to 6 + "00".
void MakeRecord(int number, char* record) {
  std::memset(record, ' ', kRecordLength);
  char key[17];
  std::snprintf(key, sizeof key, "00100001%6d00", number);
  std::memcpy(record, key, 16);
  std::memcpy(record + 25, "CLIENT NAME", 11);
}

// FillFile: a new file at path holding kRecords records; answers an open handle.
int32_t FillFile(const std::string& path) {
  if (btrCreateFile(path.c_str(), kRecordLength, "0+16") != 0) return 0;
  const int32_t h = KettrelOapi();
  if (btrOpen(h, "", path.c_str(), 1, 1, 0) != 0) return 0;
  char record[kRecordLength];
  for (int i = 0; i < kRecords; ++i) {
    MakeRecord(i, record);
    int32_t len = kRecordLength;
    if (btrInsert(h, record, &len, 0) != 0) return 0;
  }
  return h;
}

// SharedFile: one filled file for the read benchmarks.
int32_t SharedFile() {
  static const int32_t h = [] {
    Machine();
    return FillFile("C:\\bench_read");
  }();
  return h;
}

void BM_Insert(benchmark::State& state) {
  Machine();
  int run = 0;
  for (auto _ : state) {
    const int32_t h = FillFile("C:\\bench_insert_" + std::to_string(run++));
    if (h == 0) state.SkipWithError("insert failed");
    btrClose(h);
    btrDestroy(h);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PointRead(benchmark::State& state) {
  const int32_t h = SharedFile();
  if (h == 0) state.SkipWithError("fixture failed");
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, kRecords - 1);
  char record[kRecordLength];
  char key[17];
  for (auto _ : state) {
    std::snprintf(key, sizeof key, "00100001%6d00", pick(random));
    int32_t len = kRecordLength;
    if (btrGetEqual(h, record, &len, key, 0, 0) != 0) state.SkipWithError("get-equal failed");
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointRead);

void BM_FullScan(benchmark::State& state) {
  const int32_t h = SharedFile();
  if (h == 0) state.SkipWithError("fixture failed");
  char record[kRecordLength];
  for (auto _ : state) {
    int count = 0;
    int32_t len = kRecordLength;
    for (int16_t s = btrGetFirst(h, record, &len, 0, 0); s == 0; len = kRecordLength, s = btrGetNext(h, record, &len, 0)) {
      ++count;
    }
    if (count != kRecords) state.SkipWithError("the scan missed records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond);

}  // namespace
