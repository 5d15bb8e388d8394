// The named-insured finder end to end: ShowNISearch of libTellary.so called as the main
// program calls it, a person's picks scripted, and what came back in the caller's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kFinder = "NIs for [ ... ]";

ui::TDBGrid& Grid(const TForm& f) { return static_cast<ui::TDBGrid&>(ui::FindControl(f, "NIGrid")); }
std::vector<std::string> Names(const TForm& f) {
  std::vector<std::string> names;
  for (int i = 0; i < Grid(f).RowCount(); ++i) names.push_back(platform::base::Trim(Grid(f).Cell(i, 1)));
  return names;
}

struct Answer {
  int32_t result = -1;
  std::string number;
};

class NIFindTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    platform::host::agency::AgencyData more;
    more.Item(platform::host::agency::kNamedInsured, "01", "17", "3", "Acme Storage");
    Build(more);
  }
  Answer Search(const std::string& client, const std::string& before = "keep") {
    Answer a;
    a.number = before;
    a.result = ShowItem("ShowNISearch", client, a.number);
    return a;
  }
};

// Select (and a double-click) copy back the row's number; Cancel leaves the buffer as it was.
TEST_F(NIFindTest, SelectCopiesTheNumberCancelLeavesTheBuffer) {
  script_.ExpectForm(kFinder, [](TForm& f) {
    EXPECT_EQ(Names(f), (std::vector<std::string>{"John and Mary Smith", "Smith Rentals LLC", "Acme Storage"}));
    Grid(f).SelectRowFromUser(1);
    ui::UserClick(f, "btnSelect");
  });
  Answer a = Search("    17");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.number, "     2");
  EXPECT_EQ(DebugLines("sending InsNum [     2]").size(), 1u);

  script_.ExpectForm(kFinder, [](TForm& f) {
    Grid(f).SelectRowFromUser(2);
    Grid(f).DblClick();
  });
  EXPECT_EQ(Search("17").number, "     3");  // the client in any padding

  script_.ExpectForm(kFinder, [](TForm& f) { ui::UserClick(f, "btnCancel"); });
  a = Search("    17");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.number, "keep");
}

// Search: the main program's name search over the client's insureds; its answer is the pick,
// and a search that finds nothing is a cancel.
TEST_F(NIFindTest, SearchAnsweredOrCancelled) {
  host::QueueAnswer("search", true, "3");
  script_.ExpectForm(kFinder, [](TForm& f) { ui::UserClick(f, "btnSearch"); });
  EXPECT_EQ(Search("    17").number, "     3");
  EXPECT_EQ(JournalOf("ExtAlphaSearch"), (std::vector<std::vector<std::string>>{{"", "003", "    17", "3"}}));
  EXPECT_EQ(DebugLines("Got number back [3]").size(), 1u);

  host::QueueAnswer("search", false, "");
  script_.ExpectForm(kFinder, [](TForm& f) { ui::UserClick(f, "btnSearch"); });
  EXPECT_EQ(Search("    17").number, "keep");
}

// An insured another workstation deleted while the list was open, picked by Select or by the
// name search: the finder says so, picks nothing and shows what is on file.
TEST_F(NIFindTest, ChosenInsuredDeletedElsewhereIsSaidSo) {
  script_.ExpectForm(kFinder, [](TForm& f) {
    Grid(f).SelectRowFromUser(2);
    EXPECT_TRUE(WriteElsewhere("Insured", {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "3"}}));
    ui::UserClick(f, "btnSelect");
    host::QueueAnswer("search", true, "3");
    ui::UserClick(f, "btnSearch");
    EXPECT_EQ(Names(f), (std::vector<std::string>{"John and Mary Smith", "Smith Rentals LLC"}));
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectBox("Insured 3 was deleted by another user.", ui::mrOk);
  script_.ExpectBox("Insured 3 was deleted by another user.", ui::mrOk);
  EXPECT_EQ(Search("    17").number, "keep");
}

// The column titles switch the order: Name by name, Number (or any other) by number.
TEST_F(NIFindTest, TitleClicksSwitchTheOrder) {
  script_.ExpectForm(kFinder, [](TForm& f) {
    Grid(f).ClickTitleFromUser(1);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"Acme Storage", "John and Mary Smith", "Smith Rentals LLC"}));
    Grid(f).ClickTitleFromUser(0);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"John and Mary Smith", "Smith Rentals LLC", "Acme Storage"}));
    ui::UserClick(f, "btnCancel");
  });
  Search("    17");
}

// A client number holding a quote is a value of the filter, never part of its text: the list
// is empty (Select does nothing) and the call answers 1; another agency's insureds never show.
TEST_F(NIFindTest, TheClientIsAValueOfTheFilter) {
  for (const char* client : {"1' or '1'='1", "    21"}) {
    script_.ExpectForm(kFinder, [](TForm& f) {
      EXPECT_EQ(Grid(f).RowCount(), 0);
      ui::UserClick(f, "btnSelect");
      ui::UserClick(f, "btnCancel");
    });
    Answer a = Search(client);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.number, "keep");
  }
}

}  // namespace
}  // namespace profiles
