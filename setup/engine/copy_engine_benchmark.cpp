// File: setup/engine/copy_engine_benchmark.cpp
// The copy engine against its floors, each floor measured in the same run, interleaved with
// the engine, and the ratio reported as the counter "ratio" (engine time / floor time):
//   BM_BeginFileCopyVsCp      BeginFileCopy of an uncompressed distribution-shaped kit (a few
//                             hundred files from 1 KiB to 20 MiB, about 200 MiB) into an
//                             empty product folder, against `cp -r` of the same tree followed
//                             by one `sync` (target: ratio within 1.1).
// (LZExpandFile against libmspack: szdd_benchmark.cpp.)
// Run: cmake -DCORVANE_BENCHMARKS=ON ..., then bin/setup_benchmark.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/ui_driver.h"
#include "platform/winenv/files.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/script/file_list.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"
#include "testkit/temp_machine.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CpuSeconds: user and system time of this process (RUSAGE_SELF) or of its waited-for children.
double CpuSeconds(int who) {
  struct rusage u {};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Run: runs a program by argument vector and waits; false unless it exits with 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The kit: one machine for the whole run (removed at exit) with the distribution on D:.
struct CopyKit {
  testkit::TempMachine machine;
  std::vector<setup::InstallFile> files;
  std::vector<std::string> paths = {"", "\\programs", "\\data", "\\reports", "\\forms", "\\help"};
  int64_t total = 0;

  CopyKit() {
    std::mt19937_64 rng(7);
    std::vector<int64_t> sizes;
    std::uniform_real_distribution<double> smallLog(std::log(1024.0), std::log(1024.0 * 1024));
    for (int i = 0; i < 280; ++i) sizes.push_back(static_cast<int64_t>(std::exp(smallLog(rng))));
    std::uniform_int_distribution<int64_t> medium(1 << 20, 3 << 20);
    for (int i = 0; i < 10; ++i) sizes.push_back(medium(rng));
    for (int mib : {20, 20, 18, 16, 14, 12, 12, 10, 8, 6, 4, 2}) sizes.push_back(int64_t{mib} << 20);
    std::string pattern(20 << 20, '\0');
    for (size_t i = 0; i < pattern.size(); i += 8) {
      const uint64_t v = rng();
      pattern.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
    }
    const fs::path disk = machine.HostPath("D:\\") + "/kit/disk1";
    for (size_t i = 0; i < sizes.size(); ++i) {
      setup::InstallFile f;
      f.ExpandedName = "file" + std::to_string(i) + (i % 3 == 0 ? ".dll" : i % 3 == 1 ? ".dat" : ".rpt");
      f.CompressedName = f.ExpandedName;
      f.fDontCompress = true;
      f.Disk = 1;
      f.Path = static_cast<int>(i % paths.size());
      f.Size = static_cast<int32_t>(sizes[i]);
      f.Date = 46000.5;
      WriteHostFile(disk / f.CompressedName, pattern.substr(i % 4096, static_cast<size_t>(sizes[i])));
      files.push_back(f);
      total += sizes[i];
    }
  }
};

CopyKit& TheCopyKit() {
  static CopyKit kit;
  return kit;
}

void RemoveTree(const std::string& host) {
  std::error_code ec;
  fs::remove_all(host, ec);
}

void BM_BeginFileCopyVsCp(benchmark::State& state) {
  CopyKit& kit = TheCopyKit();
  const std::string source = kit.machine.HostPath("D:\\kit") + "/disk1";
  const std::string cpTarget = kit.machine.HostPath("C:\\") + "/cpcopy";
  const std::string product = "C:\\Orl";
  platform::ui::AutomaticDriver driver([](const std::string&) {});
  platform::ui::ScopedUiDriver useDriver(driver);
  double floorTotal = 0, engineTotal = 0, floorCpu = 0, engineCpu = 0;
  bool floorFirst = true;  // the order alternates, so neither side always meets the other's leftovers
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTree(cpTarget);
    RemoveTree(kit.machine.HostPath("C:\\") + "/Orl");
    Run({"sync"});
    auto floor = [&] {
      const double cpu = CpuSeconds(RUSAGE_CHILDREN);
      const auto start = Clock::now();
      if (!Run({"cp", "-r", source, cpTarget}) || !Run({"sync"})) state.SkipWithError("cp -r failed");
      floorTotal += Seconds(start);
      floorCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
      Run({"sync"});
    };
    if (floorFirst) floor();

    setup::RunInForce<setup::RunSources> runInForce;
    setup::RunState& run = runInForce.run;
    setup::RunSources& sources = runInForce.held;
    run.paths.orlenne = product;
    run.paths.source = "D:\\kit";
    run.paths.temp = "C:\\TEMP";
    run.paths.orlenneSet = true;
    run.options.noSpaceCheck = run.options.testMode = run.options.noLockCheck = run.options.noWriteCheck = true;
    run.kind.install = setup::itNew;
    run.kit.script.paths = kit.paths;
    run.kit.script.files = kit.files;
    run.kit.script.diskCount = 1;
    state.ResumeTiming();
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    setup::PrepareFileList(run.options, run.paths, run.kit, run.kind, setup::RunWindows());
    if (!setup::BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig, setup::RunEngineHooks(sources, run.options, run.paths, run.kit, run.kind), setup::RunWindows()) ||
        run.outcome.errorCount != 0)
      state.SkipWithError("BeginFileCopy failed");
    engineTotal += Seconds(start);
    engineCpu += CpuSeconds(RUSAGE_SELF) - cpu;
    state.PauseTiming();
    if (!floorFirst) floor();
    floorFirst = !floorFirst;
    state.ResumeTiming();
  }
  RemoveTree(cpTarget);
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_cpu_ms"] = floorCpu / n * 1000;
  state.counters["engine_cpu_ms"] = engineCpu / n * 1000;
  state.counters["floor_ms"] = floorTotal / n * 1000;
  state.counters["engine_ms"] = engineTotal / n * 1000;
  state.counters["ratio"] = engineTotal / floorTotal;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kit.total);
}
BENCHMARK(BM_BeginFileCopyVsCp)->Unit(benchmark::kMillisecond)->Iterations(6);


}  // namespace
