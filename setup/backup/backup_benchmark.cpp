// File: setup/backup/backup_benchmark.cpp
// The backup's ZIP against Info-ZIP's fastest level on the same tree, in the same run:
//   BM_BackupZipVsZip1   CompressFolderToZip of a mixed data tree (record-file-like data that
//                        compresses, attachments of random bytes that do not, and many small
//                        files; about 48 MiB) against `zip -1 -r -q` of the same folder. The
//                        counters "ratio" (our time / zip's) and "size_ratio" (our archive's
//                        bytes / zip's) are printed. Skipped when zip is not installed.
//   BM_BackupManySmallFiles/N   a compressed backup (Backup with kBackupCompress: the copy,
//                        the ZIP, the copy deleted) of a product tree of N small files of 1 to 3
//                        KiB against the plain tools doing the same: `cp -r` of the tree into a
//                        backup folder, `zip -1 -r -q` of that folder and `rm -r` of it. Wall
//                        and CPU time of each ("ours_ms", "tools_ms", "ratio"; "ours_cpu_ms",
//                        "tools_cpu_ms", "cpu_ratio"), and "size_ratio" of the archives. Ours
//                        also puts its archive on the disk before it counts as done, which the
//                        tools do not.
// Run: cmake -DCORVANE_BENCHMARKS=ON ..., then bin/setup_benchmark --benchmark_filter=Backup.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "setup/backup/backup.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CpuSeconds: the user and system time of this process (RUSAGE_SELF) or of its waited-for
// children (RUSAGE_CHILDREN).
double CpuSeconds(int who) {
  struct rusage u {};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// FindProgram: the host path of a program on PATH, or "".
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= list.size()) {
    const size_t colon = std::min(list.find(':', from), list.size());
    const std::string candidate = list.substr(from, colon - from) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  return "";
}

std::string FindZip() { return FindProgram("zip"); }

// The tree: one machine for the whole run (removed at exit) with the folder C:\Orl\data.bak.
struct BackupTree {
  testkit::TempMachine machine;
  const std::string folder = "C:\\Orl\\data.bak.20261214";

  BackupTree() {
    std::mt19937_64 rng(11);
    // Record-file-like data: fixed-length records of words, numbers and blank padding.
    static const char* words[] = {"SMITH", "JONES", "AUTO", "HOME", "RENEWAL", "00123", "1234.56", "IL", "62704"};
    auto records = [&](size_t size) {
      std::string s;
      s.reserve(size + 128);
      while (s.size() < size) {
        std::string record;
        for (int f = 0; f < 6; ++f) {
          std::string field = words[rng() % 9];
          field.resize(12 + rng() % 10, ' ');
          record += field;
        }
        s += record;
      }
      s.resize(size);
      return s;
    };
    auto random = [&](size_t size) {
      std::string s(size, '\0');
      for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint64_t v = rng();
        s.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
      }
      return s;
    };
    for (int i = 0; i < 8; ++i) machine.WriteFile(folder + "\\data\\file" + std::to_string(i) + ".dat", records(3 << 20));
    for (int i = 0; i < 6; ++i) machine.WriteFile(folder + "\\attach\\scan" + std::to_string(i) + ".jpg", random(4 << 20));
    for (int i = 0; i < 400; ++i)
      machine.WriteFile(folder + "\\forms\\f" + std::to_string(i) + ".rpt",
                        i % 4 == 0 ? random(1024 + i * 7) : records(2048 + i * 13));
  }
};

BackupTree& TheTree() {
  static BackupTree tree;
  return tree;
}

int64_t HostSize(const std::string& host) {
  std::error_code ec;
  const auto size = fs::file_size(host, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// Totals: the seconds, archive bytes and (when measured) CPU seconds of ours and of zip's.
struct Totals {
  double ours = 0, zip = 0;
  int64_t oursBytes = 0, zipBytes = 0;
  double oursCpu = 0, zipCpu = 0;
};

void SetCounters(benchmark::State& state, const Totals& t) {
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = t.ours / n * 1000;
  state.counters["zip1_ms"] = t.zip / n * 1000;
  state.counters["ratio"] = t.ours / t.zip;
  state.counters["size_ratio"] = t.zipBytes > 0 ? static_cast<double>(t.oursBytes) / static_cast<double>(t.zipBytes) : 0;
  if (t.zipCpu <= 0) return;
  state.counters["ours_cpu_ms"] = t.oursCpu / n * 1000;
  state.counters["zip1_cpu_ms"] = t.zipCpu / n * 1000;
  state.counters["cpu_ratio"] = t.oursCpu / t.zipCpu;
}

void BM_BackupZipVsZip1(benchmark::State& state) {
  const std::string zip = FindZip();
  if (zip.empty()) {
    state.SkipWithError("zip is not installed (apt-get install zip)");
    return;
  }
  BackupTree& tree = TheTree();
  setup::RunInForce<> runInForce;
  (void)platform::winenv::ForceFolders("C:\\Out");
  const std::string ours = "C:\\Out\\ours.zip";
  const std::string oursHost = tree.machine.HostPath("C:\\Out") + "/ours.zip";
  const std::string theirsHost = tree.machine.HostPath("C:\\Out") + "/zip1.zip";
  const std::string parentHost = tree.machine.HostPath("C:\\Orl");
  double oursTotal = 0, zipTotal = 0;
  int64_t oursBytes = 0, zipBytes = 0;
  bool zipFirst = true;  // the order alternates, so neither side always finds the cache warm
  for (auto _ : state) {
    fs::remove(oursHost);
    fs::remove(theirsHost);
    auto runZip = [&] {
      const auto start = Clock::now();
      if (!testkit::RunToolIn(parentHost, {zip, "-1", "-r", "-q", theirsHost, "data.bak.20261214"})) state.SkipWithError("zip failed");
      zipTotal += Seconds(start);
    };
    if (zipFirst) runZip();
    const auto start = Clock::now();
    if (!setup::CompressFolderToZip(ours, tree.folder, false).empty()) state.SkipWithError("CompressFolderToZip failed");
    oursTotal += Seconds(start);
    if (!zipFirst) runZip();
    zipFirst = !zipFirst;
    oursBytes = HostSize(oursHost);
    zipBytes = HostSize(theirsHost);
  }
  SetCounters(state, {oursTotal, zipTotal, oursBytes, zipBytes});
}
BENCHMARK(BM_BackupZipVsZip1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackupManySmallFiles(benchmark::State& state) {
  const std::string zip = FindZip(), cp = FindProgram("cp"), rm = FindProgram("rm");
  if (zip.empty() || cp.empty() || rm.empty()) {
    state.SkipWithError("zip, cp or rm is not installed (apt-get install zip)");
    return;
  }
  const int files = static_cast<int>(state.range(0));
  testkit::TempMachine machine;
  std::mt19937_64 rng(5);
  for (int i = 0; i < files; ++i) {
    std::string text;
    while (text.size() < 1024 + static_cast<size_t>(i % 3) * 1024) text += "RENEWAL " + std::to_string(rng() % 100000) + " IL ";
    machine.WriteFile("C:\\Orl\\programs\\f" + std::to_string(i) + ".dat", text);
  }
  // The tree is on the disk before either side starts, as an installed product is.
  (void)platform::winenv::FlushFileSystem("C:\\Orl");
  setup::RunInForce<> runInForce;
  const std::string rootHost = machine.HostPath("C:\\Orl");
  const std::string outHost = machine.HostPath("C:\\Out");
  const std::string theirsHost = outHost + "/tools.zip";
  const std::string copyHost = outHost + "/data.bak.20261214";
  fs::create_directories(outHost);
  double oursTotal = 0, toolsTotal = 0, oursCpu = 0, toolsCpu = 0;
  int64_t oursBytes = 0, toolsBytes = 0;
  int round = 0;
  for (auto _ : state) {
    const std::string folder = "C:\\Bak\\data.bak.2026121" + std::to_string(round++ % 10);
    fs::remove_all(machine.HostPath("C:\\Bak"));
    fs::remove(theirsHost);
    auto start = Clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    if (!setup::Backup("C:\\Orl", "", "", nullptr, setup::kBackupCompress, folder).empty())
      state.SkipWithError("Backup did not compress");
    oursTotal += Seconds(start);
    oursCpu += CpuSeconds(RUSAGE_SELF) - cpu;
    start = Clock::now();
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    if (!testkit::RunToolIn(rootHost, {cp, "-r", "programs", copyHost}) ||
        !testkit::RunToolIn(outHost, {zip, "-1", "-r", "-q", theirsHost, "data.bak.20261214"}) ||
        !testkit::RunToolIn(outHost, {rm, "-r", copyHost}))
      state.SkipWithError("cp, zip or rm failed");
    toolsTotal += Seconds(start);
    toolsCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
    const std::string name = folder.substr(folder.find_last_of('\\') + 1);
    oursBytes = HostSize(machine.HostPath(folder) + "/" + name + ".zip");
    toolsBytes = HostSize(theirsHost);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursTotal / n * 1000;
  state.counters["tools_ms"] = toolsTotal / n * 1000;
  state.counters["ratio"] = oursTotal / toolsTotal;
  state.counters["ours_cpu_ms"] = oursCpu / n * 1000;
  state.counters["tools_cpu_ms"] = toolsCpu / n * 1000;
  state.counters["cpu_ratio"] = toolsCpu > 0 ? oursCpu / toolsCpu : 0;
  state.counters["size_ratio"] = toolsBytes > 0 ? static_cast<double>(oursBytes) / static_cast<double>(toolsBytes) : 0;
}
BENCHMARK(BM_BackupManySmallFiles)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
