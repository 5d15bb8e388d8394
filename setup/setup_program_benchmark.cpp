// File: setup/setup_program_benchmark.cpp
// The setup program over kits of many small files, to show how its time grows with the number
// of files (it must grow linearly: the install log, the debug-log memo and the copy engine do
// work per file, never per file already done):
//   BM_SetupManyFiles/N/B an unattended update (build 8100 to 8200, the sample kit plus N
//                         files of 1 KiB) run as the program is run from the kit (its disc in
//                         the cdrom drive D:, as in the README's session); counters:
//                         wall and CPU milliseconds of the program (sys_ms of them in the
//                         kernel), and per_file_us. B = 1
//                         adds -backup=c, with the N files installed before, so the compressed
//                         backup holds them too.
// Compare per_file_us between N=500 and N=2000: a linear run keeps it about the same. Beside
// it the plain tools do the same copies on the same machine: `cp -p` of the kit's files into a
// folder of the tree (with B = 1 onto the same old files the update replaced) and, with B = 1,
// `cp -r` of the backed-up folders, `zip -1 -r` of the copy and `rm -r` of it ("tools_cpu_ms",
// "tools_wall_ms"; "cpu_ratio" = ours / theirs). Both sides run on the one CPU the benchmark
// started on: a move between CPUs costs the update's run of several processes more than one cp.
// Run: cmake -DCORVANE_BENCHMARKS=ON ..., then bin/setup_benchmark --benchmark_filter=Many.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "setup/kit/sample_machine.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace {

double ChildSystemSeconds() {
  struct rusage u {};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6;
}

double ChildCpuSeconds() {
  struct rusage u {};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6 +
         ChildSystemSeconds();
}

// The programs are found beside this benchmark when CORVANE_BUILD_BIN is not set.
void FindBuiltPrograms() {
  if (std::getenv("CORVANE_BUILD_BIN") != nullptr) return;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) ::setenv("CORVANE_BUILD_BIN", self.parent_path().c_str(), 1);
}

void BM_SetupManyFiles(benchmark::State& state) {
  FindBuiltPrograms();
  if (!testkit::RunOnThisCpu()) {
    state.SkipWithError("cannot keep the benchmark on one CPU");
    return;
  }
  const int files = static_cast<int>(state.range(0));
  const bool backup = state.range(1) != 0;
  double wall = 0, cpu = 0, system = 0, toolsWall = 0, toolsCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testkit::TempMachine machine;
    machine.SetSetting("Machine", "UIMode", "automatic");
    machine.SetSetting("Machine", "Clock", "simulated");
    setup::kit::SampleTreeOptions tree;
    tree.winenvProgram = testkit::BuiltProgram("winenv");
    setup::kit::SampleKitOptions kit;
    kit.winenvProgram = tree.winenvProgram;
    kit.extraFiles = files;
    setup::kit::KitExpansion expansion;
    if (!setup::kit::MakeInstalledTree(tree).empty() || !setup::kit::MakeDiskKit(kit, expansion).empty()) {
      state.SkipWithError("sample machine not made");
      break;
    }
    // With a backup the extra files are installed before (old contents), under root.
    const auto writeOldExtras = [&](const std::string& root) {
      for (const auto& [relative, bytes] : expansion.files) {
        if (relative.rfind("programs\\extra", 0) == 0) machine.WriteFile(root + "\\" + relative, "old " + bytes);
      }
      (void)platform::winenv::FlushFileSystem(root);
    };
    if (backup) writeOldExtras("C:\\orlenne");
    machine.WriteFile("D:\\disk1\\setup.strings", "742=8200\r\n743=1\r\n");
    std::filesystem::create_symlink(testkit::BuiltProgram("setup"), machine.HostPath("D:\\disk1") + "/setup.exe");
    // The trees are on the disk before either side starts, as an installed product and a kit are.
    (void)platform::winenv::FlushFileSystem("C:\\orlenne");
    (void)platform::winenv::FlushFileSystem("D:\\disk1");
    // The kit is made on a writable D:, then pressed: the update reads it from a cdrom drive,
    // as the program is run from a kit disc.
    machine.SetDrive('D', "d, cdrom");
    state.ResumeTiming();

    const double cpuBefore = ChildCpuSeconds();
    const double systemBefore = ChildSystemSeconds();
    const auto start = std::chrono::steady_clock::now();
    platform::winenv::Process process;
    uint32_t code = 1;
    const std::string command =
        std::string("D:\\disk1\\setup.exe -source=D:\\ -testmode -nostop") + (backup ? " -backup=c" : "");
    if (platform::winenv::StartProcess(command, "D:\\disk1", process) == 0 &&
        process.Wait(600000) == 0) {
      (void)process.GetExitCode(code);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ChildCpuSeconds() - cpuBefore;
    system += ChildSystemSeconds() - systemBefore;
    if (code != 0) {
      state.SkipWithError("setup failed");
      break;
    }

    // The plain tools doing the same copies: the kit's files into a folder, and the backup's
    // copy, archive and delete of the product's folders.
    state.PauseTiming();
    const std::string disk = machine.HostPath("D:\\disk1");
    const std::string scratch = machine.HostPath("C:\\") + "/tools";
    std::filesystem::create_directories(scratch + "/programs");
    if (backup) writeOldExtras("C:\\tools");  // the copies land on the files they replace, as the update's did
    std::vector<std::string> copy = {"cp", "-p"};
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
      if (entry.path().filename().string().rfind("extra", 0) == 0) copy.push_back(entry.path().string());
    }
    copy.push_back(scratch + "/programs");
    const std::string root = machine.HostPath("C:\\orlenne");
    std::vector<std::string> folders = {"cp", "-r"};
    for (const char* folder : {"data", "programs", "static"}) {
      if (std::filesystem::exists(root + "/" + folder)) folders.push_back(folder);
    }
    folders.push_back(scratch + "/data.bak");
    std::filesystem::create_directories(scratch + "/data.bak");
    const double toolsCpuBefore = ChildCpuSeconds();
    const auto toolsStart = std::chrono::steady_clock::now();
    bool toolsRan = true;
    if (backup) {
      toolsRan = testkit::RunToolIn(root, folders) && testkit::RunToolIn(scratch, {"zip", "-1", "-r", "-q", "data.bak.zip", "data.bak"}) &&
                 testkit::RunToolIn(scratch, {"rm", "-r", "data.bak"});
    }
    toolsRan = toolsRan && testkit::RunToolIn(disk, copy);
    toolsWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - toolsStart).count();
    toolsCpu += ChildCpuSeconds() - toolsCpuBefore;
    state.ResumeTiming();
    if (!toolsRan) {
      state.SkipWithError("cp, zip or rm failed");
      break;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wall / n * 1000;
  state.counters["cpu_ms"] = cpu / n * 1000;
  state.counters["sys_ms"] = system / n * 1000;
  state.counters["per_file_us"] = wall / n / files * 1e6;
  state.counters["tools_wall_ms"] = toolsWall / n * 1000;
  state.counters["tools_cpu_ms"] = toolsCpu / n * 1000;
  state.counters["cpu_ratio"] = toolsCpu > 0 ? cpu / toolsCpu : 0;
}
BENCHMARK(BM_SetupManyFiles)
    ->ArgNames({"files", "backup"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
