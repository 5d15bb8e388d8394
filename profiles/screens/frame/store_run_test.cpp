// The undo log of a save or delete: whatever was written before a failed write is taken
// back, newest first; a kept run keeps everything. The delete of a profile's records through
// it.
#include "profiles/screens/frame/store_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/winenv/files.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"

namespace profiles {
namespace {

// A run left without Keep takes back every write, newest first.
TEST(StoreRunTest, LeavingWithoutKeepUndoesNewestFirst) {
  std::vector<std::string> undone;
  {
    TStoreRun run;
    run.OnUndo("row", [&] { return undone.emplace_back("row"), true; });
    run.OnUndo("record", [&] { return undone.emplace_back("record"), true; });
    run.OnUndo("field", [&] { return undone.emplace_back("field"), true; });
  }
  EXPECT_EQ(undone, (std::vector<std::string>{"field", "record", "row"}));
}

// Keep drops the undos: nothing is taken back.
TEST(StoreRunTest, KeptRunUndoesNothing) {
  int undone = 0;
  {
    TStoreRun run;
    run.OnUndo("row", [&] { return ++undone, true; });
    run.Keep();
  }
  EXPECT_EQ(undone, 0);
}

// The one sequence: a refusal stops before any write; the record is located again once the
// locks are held and the conflict judged on that; a write that fails leaves no audit and no
// end, and what was written before it is taken back (a later write never made); a stored save
// makes its later writes after the commit, then runs audit and end once.
TEST(StoreRunTest, RecordSaveRunsItsPartsInOrder) {
  struct TCase {
    const char* name;
    bool allowed;
    bool secondWriteSucceeds;
    std::vector<std::string> expected;
    bool saved;
  };
  const TCase cases[] = {
      {"refused right", false, true, {"locate", "allowed"}, false},
      {"failed write", true, false,
       {"locate", "allowed", "locate", "conflict", "write row", "write record", "undo row"}, false},
      {"stored", true, true,
       {"locate", "allowed", "locate", "conflict", "write row", "write record", "write field", "audit", "done"},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps;
    TRecordSave save{
        .what = "Thing",
        .locate = [&] { return steps.emplace_back("locate"), true; },
        .allowed = [&](bool) { return steps.emplace_back("allowed"), c.allowed; },
        .conflict = [&](bool) { return steps.emplace_back("conflict"), std::string(); },
        .noLocks = "the steps are only counted",
        .write =
            [&](TStoreRun& run, bool) {
              steps.emplace_back("write row");
              run.OnUndo("row", [&] { return steps.emplace_back("undo row"), true; });
              EXPECT_TRUE(run.Later(
                  "the field", [&] { return steps.emplace_back("write field"), true; },
                  [&] { return steps.emplace_back("undo field"), true; }));
              steps.emplace_back("write record");
              return c.secondWriteSucceeds;
            },
        .audit = [&](bool) { steps.emplace_back("audit"); },
        .done = [&](bool) { steps.emplace_back("done"); },
    };
    EXPECT_EQ(RunRecordSave(save), c.saved);
    EXPECT_EQ(steps, c.expected);
  }
}

// A profile's records deleted through a run: each of its sequences that exists goes and no
// record of another profile; a run left without Keep writes every one back as it was, a kept
// run keeps them gone; a delete the record manager refuses answers its status with every
// record still stored.
TEST(StoreRunTest, DeletedRecordsOfAProfileComeBackUnlessKept) {
  testkit::TempMachine& machine = platform::host::testing::SharedMachine();
  const std::string path = "C:\\StoreRunDelete.ap";
  (void)platform::winenv::DeleteFileAt(path);
  ASSERT_EQ(btrCreateFile(path.c_str(), kApRecordLength, "0+16"), 0);
  const auto handle = static_cast<int16_t>(KettrelOapi());
  ASSERT_EQ(btrOpen(handle, "", path.c_str(), 1, 1, 0), 0);
  const auto bank = [](const char* number, const char* seq) {
    rApRec rec;
    FillApKey(rec, kApBank, "01", number, seq);
    SetText(rec.Main.Name, std::string("Bank ") + number + "/" + seq);
    return rec;
  };
  const auto stored = [&](const char* number, const char* seq) {
    rApRec found;
    std::string key = ApKey(kApBank, "01", number, seq);
    int32_t len = kApRecordLength;
    return btrGetEqual(handle, &found, &len, key.data(), 0, 0) == 0 ? Text(found.Main.Name) : std::string();
  };
  for (const auto& [number, seq] : {std::pair{"4", "00"}, {"4", "01"}, {"4", "09"}, {"5", "00"}}) {
    const rApRec rec = bank(number, seq);
    ASSERT_EQ(RewriteRecord(handle, &rec, kApRecordLength, rec.Key(), kApKeyLength), 0);
  }
  const std::string prefix = ApKey(kApBank, "01", "4").substr(0, 14);
  const auto expectProfile4 = [&](bool kept, const char* when) {
    for (const char* seq : {"00", "01", "09"}) {
      EXPECT_EQ(stored("4", seq), kept ? std::string("Bank 4/") + seq : "") << when << " " << seq;
    }
    EXPECT_EQ(stored("5", "00"), "Bank 5/00") << when;
  };
  {
    TStoreRun run;
    ASSERT_EQ(DeleteRecordsIn(run, handle, prefix, kApRecordLength), 0);
    expectProfile4(false, "deleted");
  }
  expectProfile4(true, "taken back");

  machine.AddFault("recordfail", path, "delete:2");
  {
    TStoreRun run;
    EXPECT_EQ(DeleteRecordsIn(run, handle, prefix, kApRecordLength), 2);
    run.Keep();  // the records stay without the run's undo
  }
  machine.ClearFaults();
  expectProfile4(true, "refused");

  {
    TStoreRun run;
    ASSERT_EQ(DeleteRecordsIn(run, handle, prefix, kApRecordLength), 0);
    run.Keep();
  }
  expectProfile4(false, "kept");
  CloseRecordFile(handle);
  (void)platform::winenv::DeleteFileAt(path);
}

}  // namespace
}  // namespace profiles
