// File: profiles/core/kettrel_loader_test.cpp
// The record-manager loader: the source recorder looked up once, the source recorded before
// the open, and the record writes of every screen (rewrite, update, locate).
#include "profiles/core/kettrel_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/winenv/files.h"
#include "profiles/core/profile_records.h"

namespace profiles {
namespace {

struct Recorded {
  int32_t handle;
  std::string source;
  int32_t line;
};
std::vector<Recorded> recorded;

void RecordSource(int32_t handle, const char* source, int32_t line) { recorded.push_back({handle, source, line}); }

class KettrelLoader : public ::testing::Test {
protected:
  void SetUp() override {
    platform::host::testing::SharedMachine();
    recorded.clear();
  }
  void TearDown() override { SetSourceRecorderLookup(FindSourceRecorder); }
};

TEST_F(KettrelLoader, MissingRecorderIsLookedUpOnce) {
  // When kettrel.dll or its recorder is missing, nothing is recorded and the lookup is
  // never repeated.
  int lookups = 0;
  SetSourceRecorderLookup([&]() -> SourceRecorder {
    ++lookups;
    return nullptr;
  });
  SetKettrelSourceFile(3, "Tellary.BankPro", 120);
  SetKettrelSourceFile(4, "Tellary.BankPro", 121);
  EXPECT_EQ(btrOpenWithSource(5, "", "C:\\NOWHERE\\ap", 1, 1, 0, "Tellary.BankPro", 122), 3);
  EXPECT_EQ(lookups, 1);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(KettrelLoader, FoundRecorderGetsEveryCallWidened) {
  // A found recorder gets every call, the 16-bit handle widened with its sign.
  int lookups = 0;
  SetSourceRecorderLookup([&]() -> SourceRecorder {
    ++lookups;
    return RecordSource;
  });
  SetKettrelSourceFile(7, "Tellary.CmpPro", 10);
  SetKettrelSourceFile(-1, "Tellary.CmpPro", 11);
  EXPECT_EQ(lookups, 1);
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].handle, 7);
  EXPECT_EQ(recorded[1].handle, -1);
  EXPECT_EQ(recorded[1].source, "Tellary.CmpPro");
  EXPECT_EQ(recorded[1].line, 11);
}

TEST_F(KettrelLoader, SourceIsRecordedBeforeAnOpenThatFails) {
  // The record manager has the caller's source and line for the handle also when the open
  // then fails: its trace of the failed open names them.
  const std::string trace = platform::host::testing::SharedMachine().Folder() + "/kettrel-trace.txt";
  setenv("CORVANE_KETTREL_TRACE", trace.c_str(), 1);
  SetSourceRecorderLookup(FindSourceRecorder);
  int16_t h = static_cast<int16_t>(KettrelOapi());
  ASSERT_NE(h, 0);
  EXPECT_EQ(btrOpenWithSource(h, "", "C:\\NOWHERE\\ap", 1, 1, 0, "Tellary.BankPro", 4321), 12);
  btrDestroy(h);
  unsetenv("CORVANE_KETTREL_TRACE");
  FILE* f = std::fopen(trace.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buffer[4096] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_NE(std::string(buffer, n).find("Tellary.BankPro:4321"), std::string::npos) << std::string(buffer, n);
}

// RecordFile: a fresh "ap" file per test, opened on a handle.
class RecordWrites : public KettrelLoader {
protected:
  void SetUp() override {
    KettrelLoader::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::string("C:\\") + info->name() + ".ap";
    ASSERT_EQ(btrCreateFile(path_.c_str(), kApRecordLength, "0+16"), 0);
    handle_ = static_cast<int16_t>(KettrelOapi());
    ASSERT_EQ(btrOpenWithSource(handle_, "", path_.c_str(), 1, 1, 0, "Tellary.Test", __LINE__), 0);
  }
  void TearDown() override {
    CloseRecordFile(handle_);
    (void)platform::winenv::DeleteFileAt(path_);  // so a repeated run creates it afresh
    KettrelLoader::TearDown();
  }
  static rApRec Bank(const char* number, const char* seq, const char* name) {
    rApRec rec;
    FillApKey(rec, kApBank, "01", number, seq);
    SetText(rec.Main.Name, name);
    return rec;
  }
  // Stored: the name of the record of a key, "" when absent.
  std::string Stored(const rApRec& like) {
    rApRec found;
    std::string key(like.Key(), kApKeyLength);
    int32_t len = kApRecordLength;
    if (btrGetEqual(handle_, &found, &len, key.data(), 0, 0) != 0) return "";
    return Text(found.Main.Name);
  }
  std::string path_;
  int16_t handle_ = 0;
};

TEST_F(RecordWrites, RewriteInsertsThenUpdates) {
  // A rewrite inserts a record not on file and replaces one that is, never a second copy.
  rApRec rec = Bank("4", "00", "First Bank");
  EXPECT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  EXPECT_EQ(Stored(rec), "First Bank");
  SetText(rec.Main.Name, "Second Bank");
  EXPECT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  EXPECT_EQ(Stored(rec), "Second Bank");
  rApRec first;
  int32_t len = kApRecordLength;
  ASSERT_EQ(btrGetFirst(handle_, &first, &len, 0, 0), 0);
  EXPECT_EQ(btrGetNext(handle_, &first, &len, 0), 9);  // one record only
}

TEST_F(RecordWrites, UpdateOnlyNeverBringsBackADeletedRecord) {
  // An update-only write replaces a stored record; one that is gone answers 4 at the
  // read-back and stays gone.
  rApRec rec = Bank("4", "00", "First Bank");
  ASSERT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  SetText(rec.Main.Name, "Second Bank");
  RewriteStep step = RewriteStep::kWrite;
  EXPECT_EQ(UpdateRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength, &step), 0);
  EXPECT_EQ(step, RewriteStep::kNone);
  EXPECT_EQ(Stored(rec), "Second Bank");
  rApRec stored;
  std::string key(rec.Key(), kApKeyLength);
  int32_t len = kApRecordLength;
  ASSERT_EQ(btrGetEqual(handle_, &stored, &len, key.data(), 0, 0), 0);
  ASSERT_EQ(btrDelete(handle_), 0);
  EXPECT_EQ(UpdateRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength, &step), 4);
  EXPECT_EQ(step, RewriteStep::kReadBack);
  EXPECT_EQ(Stored(rec), "");
}

TEST_F(RecordWrites, FailedRewriteNeverLosesTheRecord) {
  // A write that fails reports its status and leaves the stored record as it was.
  rApRec rec = Bank("4", "00", "First Bank");
  ASSERT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  SetText(rec.Main.Name, "Lost Bank");
  RewriteStep step = RewriteStep::kNone;
  EXPECT_EQ(RewriteRecord(handle_, &rec, kApRecordLength - 10, rec.Key(), kApKeyLength, &step), 22);
  EXPECT_EQ(step, RewriteStep::kWrite);
  EXPECT_EQ(Stored(rec), "First Bank");
  // Read-only: the record manager refuses the write; the record stays.
  int16_t readOnly = static_cast<int16_t>(KettrelOapi());
  ASSERT_EQ(btrOpenWithSource(readOnly, "", path_.c_str(), 1, 0, 0, "Tellary.Test", __LINE__), 0);
  EXPECT_EQ(RewriteRecord(readOnly, &rec, kApRecordLength, rec.Key(), kApKeyLength, &step), 46);
  EXPECT_EQ(step, RewriteStep::kWrite);
  CloseRecordFile(readOnly);
  EXPECT_EQ(Stored(rec), "First Bank");
  // A handle whose file is not open fails at the read-back; nothing is written.
  int16_t closed = static_cast<int16_t>(KettrelOapi());
  EXPECT_EQ(RewriteRecord(closed, &rec, kApRecordLength, rec.Key(), kApKeyLength, &step), 3);
  EXPECT_EQ(step, RewriteStep::kReadBack);
  btrDestroy(closed);
  SetText(rec.Main.Name, "Kept Bank");
  EXPECT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength, &step), 0);
  EXPECT_EQ(step, RewriteStep::kNone);
}

TEST_F(RecordWrites, ApLocateReadsByTheKeyAndNamesItsFailures) {
  // The one "ap" locate: the record of a 16-character key, 4 when there is none, and 3 without
  // a read when the screen's file did not open; a failed locate leaves the buffer as it was.
  rApRec rec = Bank("4", "01", "First Bank");
  ASSERT_EQ(RewriteRecord(handle_, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  struct Case {
    const char* rule;
    std::string key;
    bool open;
    int16_t status;
    std::string name;
  };
  const Case cases[] = {
      {"found", ApKey(kApBank, "01", "4", "01"), true, 0, "First Bank"},
      {"another sequence", ApKey(kApBank, "01", "4", "00"), true, kStatusKeyNotFound, "untouched"},
      {"file not open", ApKey(kApBank, "01", "4", "01"), false, kStatusFileNotOpen, "untouched"},
  };
  for (const Case& c : cases) {
    rApRec found;
    SetText(found.Main.Name, "untouched");
    EXPECT_EQ(GetApEqual(handle_, c.open, c.key, &found), c.status) << c.rule;
    EXPECT_EQ(Text(found.Main.Name), c.name) << c.rule;
  }
}

}  // namespace
}  // namespace profiles
