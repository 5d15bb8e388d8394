// The diary and submission runs through the form: what reached the diary index file and
// the SuspItem rows, the open-status conditions, the status bar and reassign.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "utilities/reassign/reassign_form_fixture.h"

namespace reassign::testing {
namespace {

using platform::base::EncodeDate;
using platform::base::PadLeft;
using platform::ui::mrOk;
using platform::ui::TForm;


class DiaryRuns : public ReassignForm {
protected:
  void SetUp() override {
    ReassignForm::SetUp();
    data_.AddDiaryStatus("OPN", false);
    data_.AddDiaryStatus("WIP", false);
    data_.AddDiaryStatus("DON", true);
    data_.AddDiaryStatus("CLS", true);
    data_.AddSubmissionStatus("NEW", false);
    data_.AddSubmissionStatus("BND", true);
  }
  std::vector<std::string> Assigned() {
    std::vector<std::string> items;
    for (const std::string& r : data_.Records(data_.SuspPath())) items.push_back(r.substr(0, 11) + "|" + r.substr(16, 6));
    return items;
  }
};

struct Item {
  const char* item;
  const char* type;    // "" for an item without a SuspItem row
  const char* status;
  const char* assigned;
  bool movedInFile;
  bool movedInSql;
};

TEST_F(DiaryRuns, ChangeAssignedToMovesOpenItemsInBothStores) {
  // Open items of the code move: the file gets three blanks and the new code, SuspItem the
  // code; closed items stay ("CLS" always); an item without a row counts as open; a status
  // missing from its table is logged and counts as open, and its row is moved by its item
  // number, so both stores agree. The item without a row has nothing to change in SuspItem:
  // the change is complete, and the status adds what each store moved.
  const Item items[] = {
      {"D00000001", "T", "OPN", "  1", true, true},   {"D00000002", "T", "CLS", "  1", false, false},
      {"D00000003", "", "", "  1", true, false},      {"D00000004", "T", "XXX", "  1", true, true},
      {"D00000005", "S", "NEW", "  1", true, true},   {"D00000006", "S", "BND", "  1", false, false},
      {"D00000007", "T", "DON", "  1", false, false}, {"D00000008", "T", "WIP", "  3", false, false},
      {"D00000009", "T", "WIP", "  1", true, true},
  };
  for (const Item& i : items) data_.AddItem("01", i.item, i.type, i.status, i.assigned, EncodeDate(2026, 1, 5));
  data_.AddItem("02", "D00000001", "T", "OPN", "  1", EncodeDate(2026, 1, 5));
  std::vector<std::string> statuses;
  for (int turn = 1; turn <= 3; ++turn) {
    script_.ActOnFormAtTurn("Reassignment Utility ", turn,
                            [&](TForm&) { statuses.push_back(form_->StatusText()); });
  }
  Show();
  const std::string message = "Complete, 4 items changed (5 records changed in DiaryNDX, 4 rows changed in the SuspItem table)";
  RunTab("Dia", "1", "2");

  std::vector<std::string> file;
  std::vector<std::string> rows;
  for (const Item& i : items) {
    file.push_back("01" + std::string(i.item) + "|" + (i.movedInFile ? "     2" : PadLeft(i.assigned, 6)));
    if (*i.type) rows.push_back(std::string(i.item) + "|" + (i.movedInSql ? "  2" : i.assigned));
  }
  file.push_back("02D00000001|     1");  // the other agency's item sorts last, untouched
  EXPECT_EQ(Assigned(), file);
  EXPECT_EQ(data_.Rows("Select * from SuspItem where AgyCode = '01' order by ItemNum", {"ItemNum", "AssignedTo"}), rows);
  EXPECT_EQ(data_.Rows("Select * from SuspItem where AgyCode = '02'", {"AssignedTo"}), std::vector<std::string>{"  1"});
  EXPECT_EQ(form_->StatusText(), message);
  EXPECT_EQ(statuses, (std::vector<std::string>{"D00000001(1:0)", "D00000001(1:0)", "D00000002(2:0)"}));

  const std::string update =
      "Update SuspItem set AssignedTo = :NewValue where AgyCode = :Agy and ItemType = :ItemType and (Status in "
      "(:St0, :St1)) and AssignedTo = :FromCode with NewValue = '  2', Agy = '01', ";
  const std::string dsn = "in DSN [" + data_.SqlName() + "]";
  EXPECT_EQ(Entries(data_),
            (std::vector<std::string>{
                "changing Diary/Submission (agy [01] from [  1] to [  2])",
                "Moved (D00000001)(T)(OPN) from (  1) to (  2)",
                "Moved (D00000003)()(OPN) from (  1) to (  2)",
                "No Results [01][XXX][T] from [Select * from StatusType where StatType = :StatType and Number = "
                ":Status with StatType = 'D', Status = 'XXX']",
                "Moved (D00000004)(T)(XXX) from (  1) to (  2)",
                "Update SuspItem set AssignedTo = :NewValue where AgyCode = :Agy and ItemNum = :Item with NewValue = "
                "'  2', Agy = '01', Item = 'D00000004'",
                "Moved (D00000005)(S)(NEW) from (  1) to (  2)",
                "Moved (D00000009)(T)(WIP) from (  1) to (  2)",
                "To move diaries",
                update + "ItemType = 'T', St0 = 'OPN', St1 = 'WIP', FromCode = '  1'",
                dsn,
                "Query moved (2) items",
                "To move Submissions",
                "Update SuspItem set AssignedTo = :NewValue where AgyCode = :Agy and ItemType = :ItemType and (Status in "
                "(:St0, :St1)) and AssignedTo = :FromCode with NewValue = '  2', Agy = '01', ItemType = 'S', St0 = "
                "'OPN', St1 = 'NEW', FromCode = '  1'",
                dsn,
                "Query moved (1) items",
                "total moved by query (4) items",
                "total moved by file (5) items",
            }));
}

TEST_F(DiaryRuns, RefusedDiaryWritesAreCountedAndTheRunSaysSo) {
  // A diary index update the record manager refuses is logged, counted and leaves the
  // record as it was; the SQL part still runs, and the run ends with the counts, not
  // "Complete". Run again once the file can be written, the same change moves the file alone
  // and is complete.
  data_.AddItem("01", "D00000001", "T", "OPN", "  1", EncodeDate(2026, 1, 5));
  data_.AddItem("01", "D00000002", "S", "NEW", "  1", EncodeDate(2026, 1, 5));
  const auto before = data_.Records(data_.SuspPath());
  platform::host::testing::SharedMachine().AddFault("recordfail", data_.SuspPath(), "update");
  Show();
  const std::string message =
      "Not complete: 0 records changed and 2 failed in DiaryNDX, 2 rows changed in the SuspItem table";
  RunTab("Dia", "1", "2", message);
  platform::host::testing::SharedMachine().ClearFaults();
  EXPECT_EQ(data_.Records(data_.SuspPath()), before);
  const auto entries = Entries(data_);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[1], "Error (2) on Update of Susp [01D00000001]");
  EXPECT_EQ(entries[2], "Error (2) on Update of Susp [01D00000002]");
  EXPECT_EQ(entries.back(), message);
  EXPECT_EQ(form_->StatusText(), message);

  Click("btnDiaRun");
  EXPECT_EQ(form_->StatusText(),
            "Complete, 0 items changed (2 records changed in DiaryNDX, the SuspItem table unchanged)");
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"01D00000001|     2", "01D00000002|     2"}));
}

TEST_F(DiaryRuns, OpenStatusConditions) {
  // The condition always admits "OPN" and never "CLS"; with no open rows it is Status = "OPN".
  Show();
  StatusCondition diaries = form_->GetStatusTypeQuery("01", "T");
  EXPECT_EQ(diaries.sql, "Status in (:St0, :St1)");
  EXPECT_EQ(diaries.params, (std::vector<std::pair<std::string, std::string>>{{"St0", "OPN"}, {"St1", "WIP"}}));
  StatusCondition submissions = form_->GetStatusTypeQuery("01", "S");
  EXPECT_EQ(submissions.params, (std::vector<std::pair<std::string, std::string>>{{"St0", "OPN"}, {"St1", "NEW"}}));
  // Every open row says "CLS" (or nothing is open): "OPN" only.
  data_.Sql("Update StatusType set IsClosed = :c", {true});
  data_.Sql("Update StatusType set IsClosed = :c where Number = :n", {false, "CLS"});
  data_.Sql("Update SubStat set IsClosed = :c", {true});
  for (const char* type : {"T", "S"}) {
    StatusCondition only = form_->GetStatusTypeQuery("01", type);
    EXPECT_EQ(only.sql, "Status = :St0") << type;
    EXPECT_EQ(only.params, (std::vector<std::pair<std::string, std::string>>{{"St0", "OPN"}})) << type;
  }
  // IsTypeOpen: "OPN" and "CLS" by themselves, others by their table.
  EXPECT_TRUE(form_->IsTypeOpen("01", "OPN", "S"));
  EXPECT_FALSE(form_->IsTypeOpen("01", "CLS", "T"));
  EXPECT_FALSE(form_->IsTypeOpen("01", "WIP", "T"));
  EXPECT_FALSE(form_->IsTypeOpen("01", "NEW", "S"));
}

TEST_F(DiaryRuns, CloseBeforeDateClosesOlderOpenItemsInSql) {
  // Open items of the code dated before the date close; one dated on the day stays open, as
  // do closed items, other codes and the other agency; the file is not touched.
  data_.AddItem("01", "S00000001", "S", "NEW", "  1", EncodeDate(2026, 3, 1));
  data_.AddItem("01", "S00000002", "S", "NEW", "  1", EncodeDate(2026, 3, 10));
  data_.AddItem("01", "T00000001", "T", "OPN", "  1", EncodeDate(2026, 2, 1));
  data_.AddItem("01", "T00000002", "T", "DON", "  1", EncodeDate(2026, 2, 1));
  data_.AddItem("01", "T00000003", "T", "WIP", "  2", EncodeDate(2026, 2, 1));
  data_.AddItem("01", "T00000004", "T", "WIP", "  1", EncodeDate(2026, 3, 9));
  data_.AddItem("02", "T00000001", "T", "OPN", "  1", EncodeDate(2026, 2, 1));
  const auto file = data_.Records(data_.SuspPath());
  Show();
  Page(form_->tsDiary);
  Choose("rgDiaOption", "Close if before date");
  Type("edtDiaFrom", "1");
  Type("edtDiaDate", "03/10/2026");
  Click("btnDiaRun");
  EXPECT_EQ(data_.Rows("Select * from SuspItem order by AgyCode, ItemNum", {"AgyCode", "ItemNum", "Status"}),
            (std::vector<std::string>{"01|S00000001|CLS", "01|S00000002|NEW", "01|T00000001|CLS", "01|T00000002|DON",
                                      "01|T00000003|WIP", "01|T00000004|CLS", "02|T00000001|OPN"}));
  EXPECT_EQ(data_.Records(data_.SuspPath()), file);
  EXPECT_EQ(form_->StatusText(), "Complete, 3 items changed");
  const auto entries = Entries(data_);
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0], "Closing Diary/Submission for (agy [01] assigned to [  1] as of [3/10/2026])");
  EXPECT_EQ(entries[1], "To Close Submission");
  EXPECT_NE(entries[2].find("SuspenseDate < CONVERT(:Before, SQL_DATE)"), std::string::npos);
  EXPECT_NE(entries[2].find("Before = '2026-03-10'"), std::string::npos);
  EXPECT_EQ(entries[4], "To Close diary");
  EXPECT_EQ(entries[7], "rowsAffected = 3");
}

TEST_F(DiaryRuns, BlankAgencyOrNewCodeChangesNothing) {
  // A blank agency or new code is shown and logged; nothing is opened or changed.
  data_.AddItem("01", "D00000001", "T", "OPN", "  1", EncodeDate(2026, 1, 5));
  const auto file = data_.Records(data_.SuspPath());
  Show();
  script_.ExpectBox("The \"Agy\" field may not be empty", mrOk);
  form_->ChangeSuspItemAssigned("  ", "  2", "  1");
  script_.ExpectBox("The \"To\" field may not be empty", mrOk);
  form_->ChangeSuspItemAssigned("01", "   ", "  1");
  EXPECT_EQ(data_.Records(data_.SuspPath()), file);
  EXPECT_EQ(data_.Rows("Select * from SuspItem", {"AssignedTo"}), std::vector<std::string>{"  1"});
  EXPECT_EQ(Entries(data_), (std::vector<std::string>{"changing Diary/Submission (agy [  ] from [  1] to [  2])",
                                                      "The \"Agy\" field may not be empty",
                                                      "changing Diary/Submission (agy [01] from [  1] to [   ])",
                                                      "The \"To\" field may not be empty"}));
}

TEST_F(DiaryRuns, UnopenableDiaryIndexChangesNeitherStore) {
  // A diary index that does not open abandons the run before the SQL part.
  data_.AddItem("01", "D00000001", "T", "OPN", "  1", EncodeDate(2026, 1, 5));
  data_.Build();
  ASSERT_EQ(platform::host::SetIndexEntry("diandx", data_.Root() + "\\DATA\\NONE"), 0);
  Show();
  Page(form_->tsDiary);
  Type("edtDiaFrom", "1");
  Type("edtDiaTo", "2");
  ExpectFatal();
  Click("btnDiaRun");
  EXPECT_EQ(data_.Rows("Select * from SuspItem", {"AssignedTo"}), std::vector<std::string>{"  1"});
  EXPECT_EQ(form_->StatusText(), "Run abandoned, nothing changed");
  const auto entries = Entries(data_);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].rfind("Unable to open SuspRead file " + data_.Root() + "\\DATA\\NONE, status is ", 0), 0u);
}

}  // namespace
}  // namespace reassign::testing
