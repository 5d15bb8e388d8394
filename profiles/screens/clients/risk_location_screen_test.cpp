// The risk-location screen end to end, opened from the named-insured screen's "Risk
// Locations" page of ShowNIProfile: numbering, the save question and stepping, checked in the
// RiskLoc table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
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

}  // namespace
}  // namespace profiles
