// File: platform/kettrel/transaction_test.cpp
// A caller's transaction on a record file: the write lock taken before the first write, the
// writes of every handle of the file joining it, all of them kept or none.
#include <sqlite3.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/kettrel/file_handle.h"
#include "platform/kettrel/key_spec.h"
#include "testkit/temp_machine.h"

namespace platform::kettrel {
namespace {

// Records of 8 bytes: key 0 = bytes 0..3, unique.
class KettrelTransactionTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = machine_.HostPath("C:\\ap");
    std::vector<KeyDef> keys;
    std::string message;
    ASSERT_TRUE(ParseKeySpec("0+4", keys, message)) << message;
    ASSERT_EQ(RecordStore::Create(path_, 8, keys, message), kSuccess) << message;
    ASSERT_EQ(a_.Open(path_, false, message), kSuccess) << message;
    ASSERT_EQ(b_.Open(path_, false, message), kSuccess) << message;
    ASSERT_EQ(a_.Insert("0001-one"), kSuccess);
  }

  // OtherSees: the records another connection (another process's) reads, in key order.
  std::vector<std::string> OtherSees() const {
    std::vector<std::string> seen;
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(other, "SELECT data FROM records ORDER BY k0", -1, &select, nullptr), SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
      seen.emplace_back(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    }
    sqlite3_finalize(select);
    sqlite3_close(other);
    return seen;
  }

  Status Read(FileHandle& h, const std::string& key, std::string& record) { return h.Get(0, Seek::kEqual, key, record); }

  testkit::TempMachine machine_;
  std::string path_;
  FileHandle a_, b_;
};

TEST_F(KettrelTransactionTest, WritesOfEveryHandleJoinItUnseenUntilItEndsAndAbortKeepsNone) {
  // Rule: inside a transaction, inserts, updates and deletes of every handle of the file in
  // this process are seen by this process and by no other connection until the end commits
  // them all; an abort discards them all, the first record as it was.
  const std::vector<std::string> before = OtherSees();
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "abort");
    ASSERT_EQ(a_.BeginTransaction(), kSuccess);
    EXPECT_TRUE(a_.BeginTransaction() == kTransactionActive && b_.BeginTransaction() == kTransactionActive);
    std::string record;
    ASSERT_EQ(Read(a_, "0001", record), kSuccess);
    EXPECT_EQ(a_.Update("0001-ONE"), kSuccess);
    EXPECT_EQ(b_.Insert("0002-two"), kSuccess);
    EXPECT_EQ(b_.Insert("0003-thr"), kSuccess);
    EXPECT_EQ(b_.Delete(), kSuccess);  // the delete remembers its id inside the transaction too
    ASSERT_EQ(Read(b_, "0001", record), kSuccess);
    EXPECT_EQ(record, "0001-ONE") << "this process sees its own writes";
    EXPECT_EQ(OtherSees(), before) << "another connection sees none of them";
    ASSERT_EQ(commit ? b_.EndTransaction() : b_.AbortTransaction(), kSuccess);
    EXPECT_EQ(OtherSees(), commit ? std::vector<std::string>({"0001-ONE", "0002-two"}) : before);
  }
  // Written again after the end: plain writes commit at once.
  std::string record;
  ASSERT_EQ(Read(a_, "0002", record), kSuccess);
  EXPECT_EQ(a_.Update("0002-TWO"), kSuccess);
  EXPECT_EQ(OtherSees(), (std::vector<std::string>{"0001-ONE", "0002-TWO"}));
}

TEST_F(KettrelTransactionTest, ARefusedWriteInsideIsUndoneAloneAndEndOrAbortWithoutOneIsRefused) {
  // Rule: a write refused inside a transaction (a duplicate key, a record another handle
  // changed since it was read) changes nothing and the transaction goes on; ending or
  // aborting without one answers 39 and changes nothing.
  EXPECT_EQ(a_.EndTransaction(), kTransactionError);
  EXPECT_EQ(a_.AbortTransaction(), kTransactionError);
  ASSERT_EQ(a_.BeginTransaction(), kSuccess);
  EXPECT_EQ(a_.Insert("0002-two"), kSuccess);
  EXPECT_EQ(b_.Insert("0002-dup"), kDuplicateKey);
  std::string record;
  ASSERT_EQ(Read(a_, "0001", record), kSuccess);
  ASSERT_EQ(Read(b_, "0001", record), kSuccess);
  EXPECT_EQ(b_.Update("0001-bbb"), kSuccess);
  EXPECT_EQ(a_.Update("0001-aaa"), kRecordConflict) << "a read before b's update";
  EXPECT_EQ(a_.EndTransaction(), kSuccess);
  EXPECT_EQ(OtherSees(), (std::vector<std::string>{"0001-bbb", "0002-two"}));
}

TEST_F(KettrelTransactionTest, BeginWaitsForAnotherProcessAndAnswersFileLockedHoldingNothing) {
  // Rule: while another connection holds the file's write lock, begin waits as a write would
  // and then answers 85, holding nothing (a begin told not to wait answers 85 at once); once
  // the other is done, it takes the lock.
  base::SimulatedClock clock;
  base::ScopedClock useClock{clock};
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const uint64_t start = clock.TickCount();
  EXPECT_EQ(a_.BeginTransaction(false), kFileLocked);
  EXPECT_EQ(clock.TickCount(), start) << "a begin told not to wait waited";
  EXPECT_EQ(a_.BeginTransaction(), kFileLocked);
  EXPECT_GE(clock.TickCount() - start, 10000u) << "waited as a write waits";
  EXPECT_EQ(a_.EndTransaction(), kTransactionError) << "nothing held";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(a_.BeginTransaction(), kSuccess);
  EXPECT_EQ(a_.Insert("0002-two"), kSuccess);
  EXPECT_EQ(a_.EndTransaction(), kSuccess);
  EXPECT_EQ(OtherSees().size(), 2u);
}

TEST_F(KettrelTransactionTest, AKillInsideATransactionLeavesTheFileAsItWas) {
  // Rule: a process killed after writes inside its transaction, before its end, leaves none
  // of them; a read-only handle cannot begin one.
  const std::vector<std::string> before = OtherSees();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileHandle h;
    std::string message, record;
    if (h.Open(path_, false, message) != kSuccess || h.BeginTransaction() != kSuccess) _exit(2);
    if (h.Insert("0002-two") != kSuccess || h.Get(0, Seek::kEqual, "0001", record) != kSuccess ||
        h.Update("0001-new") != kSuccess) {
      _exit(3);
    }
    kill(getpid(), SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(OtherSees(), before);
  FileHandle readOnly;
  std::string message;
  ASSERT_EQ(readOnly.Open(path_, true, message), kSuccess);
  EXPECT_EQ(readOnly.BeginTransaction(), kAccessDenied);
}

}  // namespace
}  // namespace platform::kettrel
