// File: platform/winenv/winenv_benchmark.cpp
// Cost of the calls the system makes per path and per file: resolving a path, reading and
// setting a file's attributes, copying small files, and reading and writing registry values
// in a hive of a few hundred keys.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace {

using namespace platform::winenv;

// The hive size the setup builds, so registry lookups run among a few hundred sibling keys rather
// than a lone one.
constexpr int kRegistryKeys = 300;

// Builds the machine on the first call only: the function-local static is initialised once, and
// later calls return the same instance. It is never deleted, so it outlives every benchmark. Each
// benchmark calls this before its loop so the setup cost stays outside the timing.
testkit::TempMachine& Machine() {
  static testkit::TempMachine* machine = [] {
    auto* m = new testkit::TempMachine();
    m->WriteFile("C:\\Agency\\Data\\Clients\\ap.dat", std::string(512, 'x'));
    for (int i = 0; i < kRegistryKeys; ++i) {
      RegKey key;
      // A key that fails to be created is skipped and its SetValue codes are discarded; if Form150
      // is missing, the registry benchmarks below report "key missing" instead of timing.
      if (key.Create(RegRoot::kCurrentUser, "Software\\Halvern\\Forms\\Form" + std::to_string(i)) == 0) {
        (void)key.SetValue("Left", RegValue::DWord(static_cast<uint32_t>(i)));
        (void)key.SetValue("Caption", RegValue::String("A form's caption"));
      }
    }
    return m;
  }();
  return *machine;
}

void BM_ResolvePath(benchmark::State& state) {
  Machine();
  // Declared outside the loop so each iteration writes into the same string.
  std::string host;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResolvePath("C:\\Agency\\Data\\Clients\\ap.dat", host));
  }
}
BENCHMARK(BM_ResolvePath);

void BM_GetFileAttributes(benchmark::State& state) {
  Machine();
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesOf("C:\\Agency\\Data\\Clients\\ap.dat"));
}
BENCHMARK(BM_GetFileAttributes);

void BM_SetAttributes(benchmark::State& state) {
  Machine();
  uint32_t bits[] = {kFileAttributeArchive, kFileAttributeHidden};
  size_t n = 0;
  // ++n % 2 alternates the bits: the first iteration (n=1) sets bits[1], the hidden bit, and the
  // next (n=2) sets bits[0], the archive bit, so consecutive calls never set the same bits twice.
  for (auto _ : state) benchmark::DoNotOptimize(SetAttributes("C:\\Agency\\Data\\Clients\\ap.dat", bits[++n % 2]));
}
BENCHMARK(BM_SetAttributes);

void BM_CopyAndDeleteFile(benchmark::State& state) {
  Machine();
  for (auto _ : state) {
    // Each iteration copies and then deletes, so the destination is gone again before the next
    // copy. Any nonzero code stops the benchmark with an error rather than timing failing calls.
    if (CopyFileTo("C:\\Agency\\Data\\Clients\\ap.dat", "C:\\Agency\\Data\\Clients\\copy.dat", true) != 0 ||
        DeleteFileAt("C:\\Agency\\Data\\Clients\\copy.dat") != 0) {
      state.SkipWithError("copy or delete failed");
      break;
    }
  }
}
BENCHMARK(BM_CopyAndDeleteFile);

void BM_RegistryQueryValue(benchmark::State& state) {
  Machine();
  RegKey key;
  // Form150 is one of the kRegistryKeys keys the setup created, in the middle of the range.
  if (key.Open(RegRoot::kCurrentUser, "Software\\Halvern\\Forms\\Form150") != 0) {
    state.SkipWithError("key missing");
    return;
  }
  RegValue value;
  for (auto _ : state) benchmark::DoNotOptimize(key.QueryValue("Left", value));
}
BENCHMARK(BM_RegistryQueryValue);

void BM_RegistrySetValue(benchmark::State& state) {
  Machine();
  RegKey key;
  if (key.Open(RegRoot::kCurrentUser, "Software\\Halvern\\Forms\\Form150") != 0) {
    state.SkipWithError("key missing");
    return;
  }
  uint32_t n = 0;
  // ++n gives each write a different DWORD.
  for (auto _ : state) benchmark::DoNotOptimize(key.SetValue("Top", RegValue::DWord(++n)));
}
BENCHMARK(BM_RegistrySetValue);

}  // namespace
