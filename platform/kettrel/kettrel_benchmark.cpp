// File: platform/kettrel/kettrel_benchmark.cpp
// The C interface over 100,000 and 400,000 "ap"-shaped records (160 bytes; key 0 the
// 16-byte client key, key 1 the 2-byte agency code with duplicates), each figure beside plain
// SQLite doing the same work in the same run (a table with the key columns stored and
// indexed, prepared statements, the same settings): "ratio" is this system's time over SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/kettrel/kettrel_api.h"
#include "testkit/temp_machine.h"
#include "testkit/versus_sqlite.h"

namespace {

constexpr int32_t kRecordLength = 160;
constexpr int kAgencies = 20;
constexpr int kPointBatch = 1000;  // point operations per timed batch
constexpr int kSqliteCacheKib = 16384;  // the record files' page cache

testkit::TempMachine& Machine() {
  static testkit::TempMachine machine;
  return machine;
}

// MakeRecord: a client record: "001000" + agency "01" + number right-justified to 6 + "00",
// the agency code again at 16 (key 1), the name at 25.
void MakeRecord(int number, char* record) {
  std::memset(record, ' ', kRecordLength);
  char key[32];
  std::snprintf(key, sizeof key, "00100001%6d00", number);
  std::memcpy(record, key, 16);
  std::snprintf(key, sizeof key, "%02d", number % kAgencies);
  std::memcpy(record + 16, key, 2);
  std::memcpy(record + 25, "CLIENT NAME", 11);
}

// Statement: a prepared statement, finalized at the end.
struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~Statement() { sqlite3_finalize(st); }
  sqlite3_stmt* st = nullptr;
};

// The plain SQLite store of the same records.
struct PlainStore {
  explicit PlainStore(const std::string& hostPath) : db(testkit::OpenPlainSqlite(hostPath, kSqliteCacheKib)) {
    sqlite3_exec(db,
                 "CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
                 "CREATE UNIQUE INDEX records_k0 ON records(k0); CREATE INDEX records_k1 ON records(k1, id);",
                 nullptr, nullptr, nullptr);
  }
  ~PlainStore() { sqlite3_close(db); }
  bool Insert(const char* record) {
    if (!insert) insert = std::make_unique<Statement>(db, "INSERT INTO records(data, k0, k1) VALUES(?1, ?2, ?3)");
    sqlite3_bind_blob(insert->st, 1, record, kRecordLength, SQLITE_STATIC);
    sqlite3_bind_blob(insert->st, 2, record, 16, SQLITE_STATIC);
    sqlite3_bind_blob(insert->st, 3, record + 16, 2, SQLITE_STATIC);
    const bool ok = sqlite3_step(insert->st) == SQLITE_DONE;
    sqlite3_reset(insert->st);
    return ok;
  }
  sqlite3* db;
  std::unique_ptr<Statement> insert;
};

// Files: a filled record file (open on a handle) and its plain twin, per record count.
struct Files {
  int32_t handle = 0;
  std::unique_ptr<PlainStore> plain;
};

bool FillSystem(const std::string& path, int records, int32_t& handle) {
  if (btrCreateFile(path.c_str(), kRecordLength, "0+16;16+2 dup") != 0) return false;
  handle = KettrelOapi();
  if (btrOpen(handle, "", path.c_str(), 1, 1, 0) != 0) return false;
  char record[kRecordLength];
  for (int i = 0; i < records; ++i) {
    MakeRecord(i, record);
    int32_t len = kRecordLength;
    if (btrInsert(handle, record, &len, 0) != 0) return false;
  }
  return true;
}

bool FillPlain(PlainStore& plain, int records) {
  char record[kRecordLength];
  for (int i = 0; i < records; ++i) {
    MakeRecord(i, record);
    if (!plain.Insert(record)) return false;
  }
  return true;
}

Files& Shared(int records) {
  static std::map<int, Files> files;
  Files& f = files[records];
  if (f.handle == 0) {
    const std::string name = "bench_read_" + std::to_string(records);
    Machine();
    if (!FillSystem("C:\\" + name, records, f.handle)) f.handle = 0;
    f.plain = std::make_unique<PlainStore>(Machine().DriveFolder('C') + "/" + name + ".plain");
    FillPlain(*f.plain, records);
  }
  return f;
}

void BM_Insert(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Machine();
  testkit::VersusSqlite versus(state, records);
  static int run = 0;  // a new pair of files for every run, also across repetitions
  for (auto _ : state) {
    const std::string name = "bench_insert_" + std::to_string(records) + "_" + std::to_string(run++);
    int32_t h = 0;
    bool ok = true;
    versus.System([&] { ok = FillSystem("C:\\" + name, records, h); });
    btrClose(h);
    btrDestroy(h);
    PlainStore plain(Machine().DriveFolder('C') + "/" + name + ".plain");
    versus.Sqlite([&] { ok = FillPlain(plain, records) && ok; });
    if (!ok) state.SkipWithError("insert failed");
  }
}
BENCHMARK(BM_Insert)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Random get-equal by key 0 (and the same select by k0).
void BM_GetEqual(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Files& f = Shared(records);
  Statement select(f.plain->db, "SELECT data FROM records WHERE k0 = ?1");
  testkit::VersusSqlite versus(state, kPointBatch);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, records - 1);
  char record[kRecordLength];
  char key[32];
  bool ok = true;
  for (auto _ : state) {
    versus.System([&] {
      for (int i = 0; i < kPointBatch; ++i) {
        std::snprintf(key, sizeof key, "00100001%6d00", pick(random));
        int32_t len = kRecordLength;
        ok = btrGetEqual(f.handle, record, &len, key, 0, 0) == 0 && ok;
      }
    });
    versus.Sqlite([&] {
      for (int i = 0; i < kPointBatch; ++i) {
        std::snprintf(key, sizeof key, "00100001%6d00", pick(random));
        sqlite3_bind_blob(select.st, 1, key, 16, SQLITE_STATIC);
        ok = sqlite3_step(select.st) == SQLITE_ROW && ok;
        std::memcpy(record, sqlite3_column_blob(select.st, 0), kRecordLength);
        sqlite3_reset(select.st);
      }
    });
  }
  if (!ok) state.SkipWithError("get-equal failed");
}
BENCHMARK(BM_GetEqual)->Arg(100000)->Arg(400000)->UseManualTime();

// Random get-equal then update of the record read (a byte of its name changes).
void BM_Update(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Files& f = Shared(records);
  Statement select(f.plain->db, "SELECT id, data FROM records WHERE k0 = ?1");
  Statement update(f.plain->db, "UPDATE records SET data = ?1, k0 = ?2, k1 = ?3 WHERE id = ?4");
  testkit::VersusSqlite versus(state, kPointBatch);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, records - 1);
  char record[kRecordLength];
  char key[32];
  bool ok = true;
  int round = 0;
  for (auto _ : state) {
    const char mark = static_cast<char>('A' + round++ % 26);
    versus.System([&] {
      for (int i = 0; i < kPointBatch; ++i) {
        std::snprintf(key, sizeof key, "00100001%6d00", pick(random));
        int32_t len = kRecordLength;
        ok = btrGetEqual(f.handle, record, &len, key, 0, 0) == 0 && ok;
        record[30] = mark;
        ok = btrUpdate(f.handle, record, &len) == 0 && ok;
      }
    });
    versus.Sqlite([&] {
      for (int i = 0; i < kPointBatch; ++i) {
        std::snprintf(key, sizeof key, "00100001%6d00", pick(random));
        sqlite3_bind_blob(select.st, 1, key, 16, SQLITE_STATIC);
        ok = sqlite3_step(select.st) == SQLITE_ROW && ok;
        const int64_t id = sqlite3_column_int64(select.st, 0);
        std::memcpy(record, sqlite3_column_blob(select.st, 1), kRecordLength);
        sqlite3_reset(select.st);
        record[30] = mark;
        sqlite3_bind_blob(update.st, 1, record, kRecordLength, SQLITE_STATIC);
        sqlite3_bind_blob(update.st, 2, record, 16, SQLITE_STATIC);
        sqlite3_bind_blob(update.st, 3, record + 16, 2, SQLITE_STATIC);
        sqlite3_bind_int64(update.st, 4, id);
        ok = sqlite3_step(update.st) == SQLITE_DONE && ok;
        sqlite3_reset(update.st);
      }
    });
  }
  if (!ok) state.SkipWithError("update failed");
}
BENCHMARK(BM_Update)->Arg(100000)->Arg(400000)->UseManualTime();

// Every record by get-first then get-next along a key (and one select in the key's order).
void Walk(benchmark::State& state, int16_t keyNumber, const char* orderedSelect) {
  const int records = static_cast<int>(state.range(0));
  Files& f = Shared(records);
  Statement select(f.plain->db, orderedSelect);
  testkit::VersusSqlite versus(state, records);
  char record[kRecordLength];
  int systemCount = 0, sqliteCount = 0;
  for (auto _ : state) {
    versus.System([&] {
      systemCount = 0;
      int32_t len = kRecordLength;
      for (int16_t s = btrGetFirst(f.handle, record, &len, keyNumber, 0); s == 0;
           len = kRecordLength, s = btrGetNext(f.handle, record, &len, 0)) {
        ++systemCount;
      }
    });
    versus.Sqlite([&] {
      sqliteCount = 0;
      while (sqlite3_step(select.st) == SQLITE_ROW) {
        std::memcpy(record, sqlite3_column_blob(select.st, 0), kRecordLength);
        ++sqliteCount;
      }
      sqlite3_reset(select.st);
    });
  }
  if (systemCount != records || sqliteCount != records) state.SkipWithError("a walk missed records");
}

void BM_WalkKey0(benchmark::State& state) { Walk(state, 0, "SELECT data FROM records ORDER BY k0"); }
BENCHMARK(BM_WalkKey0)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WalkDuplicateKey(benchmark::State& state) { Walk(state, 1, "SELECT data FROM records ORDER BY k1, id"); }
BENCHMARK(BM_WalkDuplicateKey)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime();

// A walk along key 0 that rewrites every second record of 20,000, the rewrite through a second
// handle of the file (get-equal, then update, as a program with a read and a write handle
// does) against the same through the walking handle: "ratio" is the two handles' time over
// the one handle's.
void BM_WalkUpdatingThroughSecondHandle(benchmark::State& state) {
  constexpr int kRecords = 20000;
  Machine();
  const std::string path = "C:\\bench_walk_update";
  int32_t loader = 0;
  if (!FillSystem(path, kRecords, loader)) state.SkipWithError("fill failed");
  btrClose(loader);
  btrDestroy(loader);
  const int32_t walker = KettrelOapi();
  const int32_t writer = KettrelOapi();
  btrOpen(walker, "", path.c_str(), 1, 1, 0);
  btrOpen(writer, "", path.c_str(), 1, 1, 0);
  // Run: walks the file with h, rewriting every second record through `through`; the updates
  // that answered 0.
  auto run = [&](int32_t h, int32_t through, char mark) {
    int updated = 0;
    char record[kRecordLength];
    char scratch[kRecordLength];
    int32_t len = kRecordLength;
    int i = 0;
    for (int16_t s = btrGetFirst(h, record, &len, 0, 0); s == 0; len = kRecordLength, s = btrGetNext(h, record, &len, 0)) {
      if (i++ % 2 != 0) continue;
      record[30] = mark;
      if (through != h) {
        int32_t scratchLen = kRecordLength;
        char key[16];
        std::memcpy(key, record, sizeof key);
        if (btrGetEqual(through, scratch, &scratchLen, key, 0, 0) != 0) continue;
      }
      int32_t writeLen = kRecordLength;
      if (btrUpdate(through, record, &writeLen) == 0) ++updated;
    }
    return updated;
  };
  double two = 0, one = 0;
  int round = 0;
  bool ok = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ok = run(walker, writer, static_cast<char>('A' + round++ % 26)) == kRecords / 2 && ok;
    const auto middle = std::chrono::steady_clock::now();
    ok = run(walker, walker, static_cast<char>('A' + round++ % 26)) == kRecords / 2 && ok;
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    two += seconds;
    one += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(seconds);
  }
  for (int32_t h : {walker, writer}) {
    btrClose(h);
    btrDestroy(h);
  }
  if (!ok) state.SkipWithError("an update failed");
  state.SetItemsProcessed(state.iterations() * kRecords);
  if (one > 0) state.counters["ratio"] = two / one;
  if (state.iterations() > 0) state.counters["one_handle_ms"] = one * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalkUpdatingThroughSecondHandle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
