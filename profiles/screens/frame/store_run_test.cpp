// The undo log of a save or delete: whatever was written before a failed write is taken
// back, newest first; a kept run keeps everything.
#include "profiles/screens/frame/store_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The one sequence: a refusal stops before any write; a write that fails leaves no audit and
// no end, and what was written before it is taken back; a stored save runs audit and end once.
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
       {"locate", "allowed", "conflict", "write row", "write field", "undo row"}, false},
      {"stored", true, true,
       {"locate", "allowed", "conflict", "write row", "write field", "audit", "done"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps;
    TRecordSave save{
        .what = "Thing",
        .locate = [&] { return steps.emplace_back("locate"), true; },
        .allowed = [&](bool) { return steps.emplace_back("allowed"), c.allowed; },
        .conflict = [&](bool) { return steps.emplace_back("conflict"), std::string(); },
        .write =
            [&](TStoreRun& run, bool) {
              steps.emplace_back("write row");
              run.OnUndo("row", [&] { return steps.emplace_back("undo row"), true; });
              steps.emplace_back("write field");
              return c.secondWriteSucceeds;
            },
        .audit = [&](bool) { steps.emplace_back("audit"); },
        .done = [&](bool) { steps.emplace_back("done"); },
    };
    EXPECT_EQ(RunRecordSave(save), c.saved);
    EXPECT_EQ(steps, c.expected);
  }
}

}  // namespace
}  // namespace profiles
