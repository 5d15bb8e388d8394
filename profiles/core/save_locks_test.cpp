// File: profiles/core/save_locks_test.cpp
// The write locks of a save on the sample agencies: a table row and an "ap" record written
// under them reach other workstations together or not at all.
#include "profiles/core/save_locks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "testkit/stock_sqlite.h"
#include "testkit/two_agency_test.h"

namespace profiles {
namespace {

class SaveLocksTest : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    TwoAgencyTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
  }

  static int16_t OpenAp(uint16_t option2 = 1) {
    const auto h = static_cast<int16_t>(KettrelOapi());
    EXPECT_EQ(btrOpen(h, "", platform::host::IndexEntry("ap").c_str(), 1, option2, 0), 0);
    return h;
  }

  // BankRecord: bank 7's "ap" record of agency 01, named name.
  static rApRec BankRecord(std::string_view name) {
    rApRec rec;
    FillApKey(rec, kApBank, "01", "7");
    SetText(rec.Main.Name, name);
    return rec;
  }

  // Write: bank 7's row posted through a table component and its "ap" record rewritten.
  static void Write(int16_t ap, std::string_view name) {
    platform::pvdb::TPvTable table("pvtBank");
    table.SetDatabaseName("RIZUZAVA");
    table.SetTableName("Bank");
    table.Open();
    table.Insert();
    table.FieldByName("AgyCode").SetAsString("01");
    table.FieldByName("Number").SetAsString("  7");
    table.FieldByName("Name").SetAsString(name);
    table.Post();
    rApRec rec = BankRecord(name);
    ASSERT_EQ(RewriteRecord(ap, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  }

  // Stored: what another workstation (a connection of another process) sees of bank 7 named
  // name: "row/record", each 1 when stored, 0 when not.
  static std::string Stored(std::string_view name) {
    std::string ap, rows, records;
    EXPECT_EQ(platform::winenv::ResolvePath(platform::host::IndexEntry("ap"), ap), 0u);
    const std::string n(name);
    EXPECT_EQ(testkit::RunStockSqlite(platform::pvdb::DatabaseHostFile("RIZUZAVA"),
                                      "SELECT count(*) FROM Bank WHERE Number = '  7' AND Name = '" + n + "';", rows),
              0);
    EXPECT_EQ(testkit::RunStockSqlite(ap, "SELECT count(*) FROM records WHERE CAST(data AS TEXT) LIKE '009000" +
                                              std::string("01     7") + "%" + n + "%';",
                                      records),
              0);
    return platform::base::Trim(rows) + "/" + platform::base::Trim(records);
  }
};

TEST_F(SaveLocksTest, WritesUnderTheLocksReachOtherWorkstationsOnlyAtCommitAndARollbackKeepsNone) {
  // Rule: a row posted and a record rewritten under the locks are unseen by another
  // workstation until Commit stores both; Rollback, and the locks' end without a Commit, keep
  // neither.
  const int16_t ap = OpenAp();
  {
    TSaveLocks locks;
    ASSERT_TRUE(locks.Take("RIZUZAVA", {ap})) << locks.Error();
    EXPECT_TRUE(locks.Held());
    Write(ap, "Harbor Trust");
    EXPECT_EQ(Stored("Harbor Trust"), "0/0");
  }  // never committed
  EXPECT_EQ(Stored("Harbor Trust"), "0/0");
  TSaveLocks locks;
  ASSERT_TRUE(locks.Take("RIZUZAVA", {ap})) << locks.Error();
  Write(ap, "Harbor Trust");
  locks.Rollback();
  EXPECT_FALSE(locks.Held());
  EXPECT_EQ(Stored("Harbor Trust"), "0/0");
  ASSERT_TRUE(locks.Take("RIZUZAVA", {ap})) << locks.Error();
  Write(ap, "Harbor Trust");
  ASSERT_TRUE(locks.Commit()) << locks.Error();
  EXPECT_TRUE(locks.TableCommitted());
  EXPECT_EQ(Stored("Harbor Trust"), "1/1");
  CloseRecordFile(ap);
}

TEST_F(SaveLocksTest, ALockNotHadHoldsNothing) {
  // Rule: when a record file's lock cannot be had (here a handle opened read-only), Take
  // answers false with the reason and the table's lock it took first is given back: a plain
  // write goes through at once.
  const int16_t readOnly = OpenAp(0);
  TSaveLocks locks;
  EXPECT_FALSE(locks.Take("RIZUZAVA", {readOnly}));
  EXPECT_NE(locks.Error().find("could not be locked"), std::string::npos) << locks.Error();
  EXPECT_FALSE(locks.Held());
  EXPECT_FALSE(locks.Commit());
  const int16_t ap = OpenAp();
  Write(ap, "Plain");
  EXPECT_EQ(Stored("Plain"), "1/1");
  CloseRecordFile(ap);
  CloseRecordFile(readOnly);
}

// ProbingClock: virtual time whose first pauses each ask another process for the table
// database's write lock, without waiting: free counts the pauses in which it was had.
class ProbingClock final : public platform::base::Clock {
public:
  platform::base::TDateTime Now() override { return time_.Now(); }
  uint64_t TickCount() override { return time_.TickCount(); }
  platform::base::CursorPoint CursorPos() override { return {}; }
  void Sleep(uint32_t ms) override {
    if (probes < 3) {
      ++probes;
      std::string out;
      free += testkit::RunStockSqlite(platform::pvdb::DatabaseHostFile("RIZUZAVA"), "BEGIN IMMEDIATE; ROLLBACK;",
                                      out) == 0;
    }
    time_.Sleep(ms);
  }
  int probes = 0;
  int free = 0;

private:
  platform::base::SimulatedClock time_;
};

TEST_F(SaveLocksTest, AWaitForOneLockHoldsNoOtherAndNamesTheStoreHeld) {
  // Rule: while another workstation holds the record file, Take holds no other store (the
  // table database stays free for other workstations between its tries), tries again for as
  // long as a write waits, then answers false naming the store held; once it is given back,
  // Take has every lock.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(release[1]);
    const int16_t ap = OpenAp();
    char held = btrBeginTransaction(ap) == 0;
    (void)!write(ready[1], &held, 1);
    (void)!read(release[0], &held, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 1);
  ProbingClock clock;
  platform::base::ScopedClock useClock{clock};
  const int16_t ap = OpenAp();
  TSaveLocks locks;
  const uint64_t start = clock.TickCount();
  EXPECT_FALSE(locks.Take("RIZUZAVA", {ap}));
  EXPECT_EQ(locks.Error(), "The record file is in use by another workstation");
  EXPECT_FALSE(locks.Held());
  EXPECT_GE(clock.TickCount() - start, 10000u);
  EXPECT_EQ(clock.probes, 3);
  EXPECT_EQ(clock.free, 3) << "the table database was held while the record file was waited for";
  close(release[1]);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(locks.Take("RIZUZAVA", {ap})) << locks.Error();
  locks.Rollback();
  CloseRecordFile(ap);
  close(ready[0]);
}

TEST_F(SaveLocksTest, TheExtraFieldsLockIsTakenWithTheOthersAndHeldPastTheCommitTillRelease) {
  // Rule: the extra fields' lock file is had with the other locks or not at all, and stays held
  // after Commit until Release: another save meanwhile holds no other store while it waits
  // (the table database stays free), then names the extra fields; after Release it has them.
  const std::string ap = platform::host::IndexEntry("ap");
  const std::string lockFile = ap.substr(0, ap.find_last_of('\\')) + "\\dbdefn2.lck";
  const int16_t handle = OpenAp();
  TSaveLocks first;
  ASSERT_TRUE(first.Take("RIZUZAVA", {handle}, lockFile)) << first.Error();
  Write(handle, "First");
  ASSERT_TRUE(first.Commit()) << first.Error();
  EXPECT_EQ(Stored("First"), "1/1");
  {
    ProbingClock clock;
    platform::base::ScopedClock useClock{clock};
    TSaveLocks second;
    const uint64_t start = clock.TickCount();
    EXPECT_FALSE(second.Take("RIZUZAVA", {handle}, lockFile));
    EXPECT_EQ(second.Error(), "The extra fields are in use by another workstation");
    EXPECT_FALSE(second.Held());
    EXPECT_GE(clock.TickCount() - start, 10000u);
    EXPECT_EQ(clock.free, 3) << "the table database was held while the extra fields were waited for";
  }
  first.Release();
  TSaveLocks second;
  EXPECT_TRUE(second.Take("RIZUZAVA", {handle}, lockFile)) << second.Error();
  second.Release();
  CloseRecordFile(handle);
}

TEST_F(SaveLocksTest, AKillAfterTheFirstWritesLeavesTheRowAndTheRecordAsTheyWere) {
  // Rule: a save killed after it posted its row and wrote its record, before Commit, leaves
  // both as they were: no row new with its record old.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int16_t ap = OpenAp();
    TSaveLocks locks;
    if (!locks.Take("RIZUZAVA", {ap})) _exit(2);
    Write(ap, "Killed");
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(Stored("Killed"), "0/0");
}

}  // namespace
}  // namespace profiles
