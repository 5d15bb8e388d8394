// File: testkit/versus_sqlite.h
// Benchmarks only: measuring the system's work against plain SQLite doing the same work in the
// same run, so that each figure is printed with its distance to the floor.
//
//   void BM_Walk(benchmark::State& state) {
//     testkit::VersusSqlite versus(state);
//     for (auto _ : state) {
//       versus.System([&] { ...the system's calls... });
//       versus.Sqlite([&] { ...prepared statements on a plain database... });
//     }
//   }   // counters: "ratio" (system time / SQLite time) and "sqlite_ns" (per item)
//
// The benchmark must be registered with ->UseManualTime(): the time shown is the system's.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

namespace testkit {

class VersusSqlite {
public:
  // items: the items one System (or Sqlite) call handles, for the per-item figures.
  VersusSqlite(benchmark::State& state, int64_t items) : state_(state), items_(items) {}
  ~VersusSqlite() {
    state_.SetItemsProcessed(state_.iterations() * items_);
    if (sqlite_ > 0) state_.counters["ratio"] = system_ / sqlite_;
    if (state_.iterations() > 0 && items_ > 0) {
      state_.counters["sqlite_ns"] = sqlite_ * 1e9 / static_cast<double>(state_.iterations() * items_);
    }
  }
  VersusSqlite(const VersusSqlite&) = delete;
  VersusSqlite& operator=(const VersusSqlite&) = delete;

  template <typename Fn>
  void System(Fn&& work) {
    const double seconds = Time(work);
    system_ += seconds;
    state_.SetIterationTime(seconds);
  }
  template <typename Fn>
  void Sqlite(Fn&& work) {
    sqlite_ += Time(work);
  }

private:
  template <typename Fn>
  static double Time(Fn& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  benchmark::State& state_;
  int64_t items_;
  double system_ = 0;
  double sqlite_ = 0;
};

// OpenPlainSqlite: a plain SQLite database at hostPath with the settings the system's stores
// use (WAL, NORMAL sync, a memory map, a page cache of cacheKib), or null.
inline sqlite3* OpenPlainSqlite(const std::string& hostPath, int cacheKib) {
  sqlite3* db = nullptr;
  const std::string settings = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456;"
                               " PRAGMA cache_size=-" + std::to_string(cacheKib) + ";";
  if (sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, settings.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace testkit
