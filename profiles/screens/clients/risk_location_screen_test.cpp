// The risk-location screen end to end, opened from the named-insured screen's "Risk
// Locations" page of ShowNIProfile: numbering, the save question and stepping, another
// workstation's change or delete, and client and insured numbers in every form, checked in
// the RiskLoc table and the error log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using ui::UserClick;
using ui::UserType;

constexpr const char* kScreen = "Insureds";
constexpr const char* kRiskScreen = "Risk Locations";
constexpr const char* kQuestion = "You have changed this risk location. Do you want to save before exiting?";
constexpr const char* kDeleteQuestion = "Are you sure? Delete this location?";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }

class RiskLocationTest : public testing::ScreenTest {
protected:
  // ExpectNewLocation: the insured screen's "Create New Location" once; actions run on the
  // risk-location screen. OpenInsured: ShowNIProfile on insured 2 of client 17.
  void ExpectNewLocation(const std::function<void(TForm&)>& actions) {
    script_.ExpectForm(kScreen, [](TForm& f) {
      testing::SelectPage(f, "PageControl1", "Risk Locations");
      UserClick(f, "btnNewLocation");
      UserClick(f, "btnExit");
    });
    script_.ExpectForm(kRiskScreen, actions);
  }
  void OpenInsured() {
    std::string insured = "     2";
    ShowItem("ShowNIProfile", "    17", insured);
  }
  // ExpectHome: the insured screen's "Create New Location" once, then "<<" on the
  // risk-location screen, which shows the sample's location 1 ("Home") of insured 1 of
  // client 17; actions run there. OpenHome: ShowNIProfile on that insured, client and insured
  // passed as given.
  void ExpectHome(const std::function<void(TForm&)>& actions) {
    script_.ExpectForm(kScreen, [](TForm& f) {
      testing::SelectPage(f, "PageControl1", "Risk Locations");
      UserClick(f, "btnNewLocation");
      UserClick(f, "btnExit");
    });
    script_.ExpectForm(kRiskScreen, [actions](TForm& f) {
      UserClick(f, "btnFirst");
      EXPECT_EQ(Text(f, "fldNumber"), "1");
      EXPECT_EQ(Text(f, "fldName"), "Home");
      actions(f);
    });
  }
  void OpenHome(const std::string& client = "    17", const std::string& insuredNumber = "     1") {
    std::string insured = insuredNumber;
    ShowItem("ShowNIProfile", client, insured);
  }
  // Home: the columns asked for of location 1 of insured 1 of client 17 (empty when gone).
  static std::vector<std::string> Home(const std::vector<std::string>& columns) {
    return TableRowWhere("RiskLoc", kHomeKey, columns);
  }
  static inline const std::vector<std::pair<std::string, std::string>> kHomeKey = {
      {"AgyCode", "01"}, {"CltNum", "17"}, {"InsNum", "1"}, {"Number", "1"}};
  static std::vector<std::string> Locations() {
    std::vector<std::string> rows;
    for (const auto& row : TableRows("RiskLoc", "01", {"CltNum", "InsNum", "Number", "Name"})) {
      if (platform::base::Trim(row[0]) == "17" && platform::base::Trim(row[1]) == "2") {
        rows.push_back(row[2] + ":" + platform::base::Trim(row[3]));
      }
    }
    return rows;
  }
};

// Numbering: the first location is 1; after deleting 2 of 1, 2, 3 the next is 4; after
// deleting 3 it is 3 again.
TEST_F(RiskLocationTest, ANewLocationTakesTheHighestNumberPlusOne) {
  struct Case {
    std::vector<int> stored;
    int deleted;  // 0: none
    const char* expected;
  };
  const std::vector<Case> cases = {{{}, 0, "1"}, {{1, 2, 3}, 2, "4"}, {{1, 2, 3}, 3, "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Start each case from the stored locations alone.
    {
      platform::pvdb::TPvTable t("clean");
      t.SetDatabaseName(RiskDb());
      t.SetTableName("RiskLoc");
      t.Open();
      for (t.First(); !t.Eof();) {
        if (platform::base::Trim(t.FieldByName("InsNum").AsString()) == "2") t.Delete();
        else t.Next();
      }
      t.Close();
    }
    if (!c.stored.empty()) {
      platform::host::agency::AgencyData more;
      for (int n : c.stored) {
        more.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", "     2"}, {"Number", int64_t{n}},
                             {"Name", "Loc " + std::to_string(n)}});
      }
      Build(more);
    }
    if (c.deleted != 0) {
      ExpectNewLocation([deleted = c.deleted](TForm& f) {
        // Step to the location to delete.
        UserClick(f, "btnFirst");
        while (Text(f, "fldNumber") != std::to_string(deleted)) UserClick(f, "btnNext");
        UserClick(f, "btnDelete");
        EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
        UserType(f, "fldName", "Added");
        UserClick(f, "btnSave");
        UserClick(f, "btnExit");
      });
      script_.ExpectBox(kDeleteQuestion, ui::mrYes);
    } else {
      ExpectNewLocation([](TForm& f) {
        UserType(f, "fldName", "Added");
        UserClick(f, "btnSave");
        UserClick(f, "btnExit");
      });
    }
    OpenInsured();
    bool found = false;
    for (const auto& row : Locations()) found = found || row == std::string(c.expected) + ":Added";
    EXPECT_TRUE(found) << ::testing::PrintToString(Locations());
  }
}

// The save question on Exit: Cancel keeps the entries, No leaves without saving, Yes saves.
TEST_F(RiskLocationTest, TheQuestionsAnswers) {
  ExpectNewLocation([](TForm& f) {
    UserType(f, "fldName", "Barn");
    UserClick(f, "btnExit");  // Cancel
    EXPECT_EQ(Text(f, "fldName"), "Barn");
    UserClick(f, "btnExit");  // No
  });
  script_.ExpectBox(kQuestion, ui::mrCancel);
  script_.ExpectBox(kQuestion, ui::mrNo);
  OpenInsured();
  EXPECT_TRUE(Locations().empty());

  ExpectNewLocation([](TForm& f) {
    UserType(f, "fldName", "Barn");
    UserClick(f, "btnExit");  // Yes
  });
  script_.ExpectBox(kQuestion, ui::mrYes);
  OpenInsured();
  EXPECT_EQ(Locations(), (std::vector<std::string>{"1:Barn"}));
}

// Stepping on an insured without locations stays on a new location of the same insured, and
// a save there is stored under it; a saved location keeps its number when saved again.
TEST_F(RiskLocationTest, SteppingOnAnEmptyListStaysWithTheInsured) {
  ExpectNewLocation([](TForm& f) {
    UserClick(f, "btnFirst");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
    UserType(f, "fldName", "Yard");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNumber"), "1");
    UserType(f, "fldName", "Yard East");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNumber"), "1");
    UserClick(f, "btnExit");
  });
  OpenInsured();
  EXPECT_EQ(Locations(), (std::vector<std::string>{"1:Yard East"}));
  EXPECT_TRUE(TableRowWhere("RiskLoc", {{"InsNum", ""}}, {"Number"}).empty());
}

// Two workstations on location 1 of insured 17/1: the other changes its City, or deletes it,
// while this screen shows it with an edit. Exit, then Yes to the save question, is refused,
// shown and logged; the other's change stays, the deleted location is not made again and the
// screen stays open with the edit. (Save and Delete over another's change are the shared
// record rules' cases.)
struct TOtherLocationCase {
  const char* otherCity;  // nullptr: the other deletes the location
  const char* refusal;
};

class RiskLocationTwoWorkstationsTest : public RiskLocationTest,
                                        public ::testing::WithParamInterface<TOtherLocationCase> {};

TEST_P(RiskLocationTwoWorkstationsTest, AnotherWorkstationsChangeOrDeleteIsNeverOverwritten) {
  const TOtherLocationCase& c = GetParam();
  ExpectHome([&](TForm& f) {
    UserType(f, "fldName", "Barn");
    EXPECT_TRUE(c.otherCity != nullptr ? WriteElsewhere("RiskLoc", kHomeKey, "City", c.otherCity)
                                       : WriteElsewhere("RiskLoc", kHomeKey));
    UserClick(f, "btnExit");
    EXPECT_EQ(Text(f, "fldName"), "Barn");
    EXPECT_EQ(Text(f, "fldNumber"), "1");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kQuestion, ui::mrYes);
  script_.ExpectBox(c.refusal, ui::mrOk);
  script_.ExpectBox(kQuestion, ui::mrNo);
  OpenHome();
  EXPECT_EQ(Home({"Name", "City"}), c.otherCity != nullptr ? (std::vector<std::string>{"Home", c.otherCity})
                                                           : std::vector<std::string>{});
  EXPECT_TRUE(TableRowWhere("RiskLoc", {{"Name", "Barn"}}, {"Number"}).empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("76: ") + c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RiskLocationTwoWorkstationsTest,
    ::testing::Values(
        TOtherLocationCase{"Peoria", "Risk location was not saved: Record changed by another user. Close the record and open it again to see the other change."},
        TOtherLocationCase{nullptr, "Risk location was not saved: Record was deleted by another user"}),
    [](const ::testing::TestParamInfo<TOtherLocationCase>& info) {
      return std::string(info.param.otherCity != nullptr ? "Changed" : "Deleted");
    });

// "N&ew" after Yes to the save question waits for the save: refused, the screen stays on the
// location with the edit.
TEST_F(RiskLocationTest, NewWaitsForARefusedSave) {
  ExpectHome([](TForm& f) {
    UserType(f, "fldName", "Barn");
    EXPECT_TRUE(WriteElsewhere("RiskLoc", kHomeKey, "City", "Peoria"));
    UserClick(f, "btnNew");
    EXPECT_EQ(Text(f, "fldNumber"), "1");
    EXPECT_EQ(Text(f, "fldName"), "Barn");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kQuestion, ui::mrYes);
  script_.ExpectBox("Risk location was not saved: Record changed by another user. Close the record and open it again to see the other change.", ui::mrOk);
  script_.ExpectBox(kQuestion, ui::mrNo);
  OpenHome();
  EXPECT_EQ(Home({"Name", "City"}), (std::vector<std::string>{"Home", "Peoria"}));
}

// A delete the table refuses deletes nothing: shown and logged, the location stays stored and
// shown, and a later delete goes through.
TEST_F(RiskLocationTest, ARefusedDeleteKeepsTheLocation) {
  Machine().AddFault("tablefail", RiskDb() + "\\RiskLoc", "delete");
  ExpectHome([this](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldNumber"), "1");
    EXPECT_EQ(Text(f, "fldName"), "Home");
    EXPECT_EQ(Home({"Name"}), (std::vector<std::string>{"Home"}));
    Machine().ClearFaults();
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kDeleteQuestion, ui::mrYes);
  script_.ExpectBoxContaining("refused the delete", ui::mrOk);
  script_.ExpectBox(kDeleteQuestion, ui::mrYes);
  OpenHome();
  EXPECT_TRUE(Home({"Name"}).empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Risk location was not deleted: ", 0), 0u) << errors[0];
}

}  // namespace
}  // namespace profiles
