// A check run answered No: every check marked, handed over and given back, as the library's
// ResetPrintFlags gives them back one by one. Beside it, the plain floor: the same file work
// (the lock, the run's record, the register read, a journal and the flags written in place
// and flushed for the marks and again for the give-back, the record removed) in plain POSIX
// calls. The run should stay within twice the floor at 500, 2,000 and 8,000 checks, and the
// same 500 checks should cost about as much in a register of 100,000 lines as in one of 500
// (the other lines are of another bank: the run never reads them whole).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/check_store.h"
#include "platform/host/host_files.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "testkit/temp_machine.h"

namespace platform::host {
namespace {

testkit::TempMachine& Machine() {
  static testkit::TempMachine machine;  // removed with its folder at exit
  return machine;
}

std::string CheckLine(const char* bank, int n) {
  return std::string(bank) + "\t" + std::to_string(10000 + n) + "\t12/01/2026\tPayee " + std::to_string(n) +
         "\t125.50\tN\tN\tMemo\tADM\t12/01/2026\n";
}

// Register: the run's checks of bank 1, then lines of bank 2 up to lines in all.
std::string Register(int checks, int lines) {
  std::string bytes;
  for (int n = 1; n <= checks; ++n) bytes += CheckLine("  1", n);
  for (int n = checks + 1; n <= lines; ++n) bytes += CheckLine("  2", n);
  return bytes;
}

bool WriteRegisterOrSkip(benchmark::State& state, const std::string& bytes) {
  Machine();
  setenv("CORVANE_HOST_ROOT", "C:\\BENCH", 1);
  (void)platform::winenv::RemoveTree(StatePath("checkruns"));
  if (platform::winenv::ForceFolders(HostRoot() + "\\data\\host") != 0 ||
      platform::winenv::WriteWholeFile(StatePath("checks.txt"), bytes) != 0) {
    state.SkipWithError("the register cannot be written");
    return false;
  }
  return true;
}

// AnsweredNo: the library's side, keeping only what it gives back (not copies of the records).
struct AnsweredNo {
  struct Added {
    std::string bank;
    std::string number;
  };
  static inline std::vector<Added> added;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back({r->BankNum, r->ChkNum});
    return 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char, char) {
    for (const Added& a : added) (void)GiveCheckFlagsBack(a.bank, a.number, "N", "N");
    added.clear();
    return -1;
  }
};

void RunAnsweredNo(benchmark::State& state, int checks, int lines) {
  if (!WriteRegisterOrSkip(state, Register(checks, lines))) return;
  CheckRangeRequest request;
  request.bank = "1";
  request.firstCheck = "1";
  request.lastCheck = "99999";
  const CheckCallbacks callbacks{AnsweredNo::Add, AnsweredNo::Status, AnsweredNo::Print};
  AnsweredNo::added.reserve(static_cast<size_t>(checks));
  for (auto _ : state) {
    if (RunCheckRange(request, callbacks) != checks) state.SkipWithError("the run did not take every check");
  }
  state.counters["checks/s"] =
      benchmark::Counter(static_cast<double>(checks), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckRunAnsweredNo(benchmark::State& state) {
  RunAnsweredNo(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CheckRunAnsweredNo)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// 500 checks in registers of 500 and of 100,000 lines.
void BM_CheckRunInRegisterOfLines(benchmark::State& state) { RunAnsweredNo(state, 500, static_cast<int>(state.range(0))); }
BENCHMARK(BM_CheckRunInRegisterOfLines)->Arg(500)->Arg(100000)->Unit(benchmark::kMillisecond);

// The plain floor's pieces.
std::string Host(std::string_view win) {
  std::string host;
  (void)platform::winenv::ResolvePath(win, host);
  return host;
}

void WriteSynced(const std::string& path, const std::string& text, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  (void)!::write(fd, text.data(), text.size());
  ::fsync(fd);
  ::close(fd);
}

// Change: the flags of the lines at offsets (their printed flag at +flag) set to value, as a
// change of the register is made: under the lock, the span read, the journal written and
// flushed, the span written and flushed, the journal removed and its removal flushed.
void Change(const std::string& folder, const std::vector<std::pair<int64_t, size_t>>& lines, char value) {
  const int lock = ::open((folder + "/checks.lck").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ::flock(lock, LOCK_EX);
  const int reg = ::open((folder + "/checks.txt").c_str(), O_RDWR | O_CLOEXEC);
  const int64_t from = lines.front().first, to = lines.back().first + 200;
  std::string span(static_cast<size_t>(to - from), '\0');
  span.resize(static_cast<size_t>(std::max<ssize_t>(0, ::pread(reg, span.data(), span.size(), from))));
  std::string journal = "check register journal\n";
  for (const auto& [offset, flag] : lines) {
    for (size_t at : {flag, flag + 2}) {
      const size_t i = static_cast<size_t>(offset - from) + at;
      journal += std::to_string(offset + static_cast<int64_t>(at)) + " 4e 59\n";
      span[i] = value;
    }
  }
  journal += "end " + std::to_string(lines.size() * 2) + "\n";
  WriteSynced(folder + "/checks.jnl", journal, O_TRUNC);
  const size_t first = lines.front().second, last = static_cast<size_t>(lines.back().first - from) + lines.back().second + 3;
  (void)!::pwrite(reg, span.data() + first, last - first, from + static_cast<int64_t>(first));
  ::fsync(reg);
  ::close(reg);
  ::unlink((folder + "/checks.jnl").c_str());
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
  ::close(lock);
}

void BM_PlainFloor(benchmark::State& state) {
  const int checks = static_cast<int>(state.range(0));
  if (!WriteRegisterOrSkip(state, Register(checks, checks))) return;
  const std::string folder = Host(HostRoot() + "\\data\\host");
  (void)platform::winenv::ForceFolders(StatePath("checkruns"));
  for (auto _ : state) {
    // The records of other runs looked at, the register read whole and its lines found.
    DIR* runs = ::opendir((folder + "/checkruns").c_str());
    while (::readdir(runs) != nullptr) {
    }
    ::closedir(runs);
    std::string bytes;
    {
      const int fd = ::open((folder + "/checks.txt").c_str(), O_RDONLY | O_CLOEXEC);
      bytes.resize(static_cast<size_t>(::lseek(fd, 0, SEEK_END)));
      (void)!::pread(fd, bytes.data(), bytes.size(), 0);
      ::close(fd);
    }
    std::vector<std::pair<int64_t, size_t>> lines;  // offset, where its printed flag stands
    std::string record;
    for (size_t start = 0; start < bytes.size();) {
      const size_t end = bytes.find('\n', start);
      size_t at = start;
      for (int tab = 0; tab < 5; ++tab) at = bytes.find('\t', at) + 1;
      lines.emplace_back(static_cast<int64_t>(start), at - start);
      std::string marked = bytes.substr(start, end - start);
      marked[at - start] = 'Y';
      marked[at - start + 2] = 'Y';
      record += bytes.substr(start, 3) + "\t" + bytes.substr(start + 4, 5) + "\tN\tN\t" + std::to_string(start) + "\t" +
                marked + "\n";
      start = end + 1;
    }
    const std::string recordPath = folder + "/checkruns/run-1.txt";
    WriteSynced(recordPath, record, O_EXCL);
    Change(folder, lines, 'Y');
    Change(folder, lines, 'N');
    const int fd = ::open(recordPath.c_str(), O_WRONLY | O_CLOEXEC);
    ::ftruncate(fd, 0);
    ::fsync(fd);
    ::close(fd);
    ::unlink(recordPath.c_str());
  }
  state.counters["checks/s"] =
      benchmark::Counter(static_cast<double>(checks), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainFloor)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::host
