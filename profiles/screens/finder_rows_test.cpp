// Every finder (a modal pick list the main program or a screen opens) from one table: its
// export called as the main program calls it, on the sample's rows, a person's actions
// scripted. A row another workstation deleted while the list was open is said so and handed
// back as nothing; Select with no row chosen does nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/terminal_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
using Key = std::vector<std::pair<std::string, std::string>>;

struct TFinderCase {
  const char* name;
  const char* caption;
  const char* grid;
  const char* select;
  const char* cancel;
  const char* table;      // the listed rows' table
  Key listed;             // the key columns every listed row holds
  const char* chosen;     // the Number of the row chosen (the list's second)
  const char* gone;       // what the finder says of it
  const char* cancelled;  // what the caller finds after a cancel
  // call: the export as the main program calls it; answers the text the caller finds.
  std::function<std::string()> call;
};

std::string WithBuffer(const std::function<void(char*)>& call) {
  char buffer[16] = "keep";
  call(buffer);
  return buffer;
}

std::vector<TFinderCase> Cases() {
  using testing::TellaryEntry;
  auto one = [](const char* exportName) {
    return [exportName] {
      return WithBuffer([&](char* b) { TellaryEntry<int32_t (*)(char*)>(exportName)(b); });
    };
  };
  auto item = [](const char* exportName, const char* parent) {
    return [exportName, parent] {
      return WithBuffer([&](char* b) { TellaryEntry<int32_t (*)(const char*, char*)>(exportName)(parent, b); });
    };
  };
  return {
      {"StatusTypes", "Select Status", "SSGrid", "btnSelect", "btnCancel", "StatusType", {{"StatType", "D"}}, "2",
       "Status 2 was deleted by another user.", "",
       [] {
         return WithBuffer([](char* b) { TellaryEntry<int32_t (*)(int32_t, char*)>("ShowSTypeSearch")('D', b); });
       }},
      {"SubmissionStatuses", "Find Status Code", "SSGrid", "btnSelect", "btnCancel", "SubStat", {{"AgyCode", "99"}},
       "2", "Status 2 was deleted by another user.", "", one("ShowSSSearch")},
      {"ClientContacts", "Contacts for [ ... ]", "ContactGrid", "Button1", "Button2", "Contact",
       {{"AgyCode", "01"}, {"CltNum", "17"}}, "2", "Contact 2 was deleted by another user.", "      ",
       item("ShowContactSearch", "17")},
      {"CompanyContacts", "Contacts for [ ... ]", "ContactGrid", "Button1", "Button2", "CmpCont",
       {{"AgyCode", "01"}, {"CmpNum", "5"}}, "2", "Contact 2 was deleted by another user.", "      ",
       item("ShowCmpContactSearch", "5")},
      {"NamedInsureds", "NIs for [ ... ]", "NIGrid", "btnSelect", "btnCancel", "Insured",
       {{"AgyCode", "01"}, {"CltNum", "17"}}, "2", "Insured 2 was deleted by another user.", "keep",
       item("ShowNISearch", "17")},
  };
}

class FinderRowsTest : public testing::ScreenTest, public ::testing::WithParamInterface<TFinderCase> {
protected:
  static const TFinderCase& C() { return GetParam(); }
  static ui::TDBGrid& Grid(const ui::TForm& f) { return dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, C().grid)); }
  static Key KeyOf(const char* number) {
    Key key = C().listed;
    key.emplace_back("Number", number);
    return key;
  }
};

// The person chooses a row; another workstation deletes it; Select says so, hands nothing
// back and leaves the list open on what is on file now; a cancel then finds nothing.
TEST_P(FinderRowsTest, AChosenRowDeletedElsewhereIsSaidSoAndNotHandedBack) {
  script_.ExpectForm(C().caption, [](ui::TForm& f) {
    const int rows = Grid(f).RowCount();
    ASSERT_GE(rows, 2);
    Grid(f).SelectRowFromUser(1);
    ASSERT_TRUE(WriteElsewhere(C().table, KeyOf(C().chosen)));
    ui::UserClick(f, C().select);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(Grid(f).RowCount(), rows - 1);
    ui::UserClick(f, C().cancel);
  });
  script_.ExpectBox(C().gone, ui::mrOk);
  EXPECT_EQ(C().call(), C().cancelled);
}

// The person chooses row 2; another workstation deletes it; the list is painted again (every
// row read, as the window shows them); Select then says the chosen row is gone and hands
// nothing back, never the last row painted.
TEST_P(FinderRowsTest, AChosenRowDeletedElsewhereStaysChosenThroughARepaint) {
  script_.ExpectForm(C().caption, [](ui::TForm& f) {
    ASSERT_GE(Grid(f).RowCount(), 2);
    Grid(f).SelectRowFromUser(1);
    ASSERT_TRUE(WriteElsewhere(C().table, KeyOf(C().chosen)));
    (void)ui::TerminalDriver::DescribeControl(Grid(f));
    ui::UserClick(f, C().select);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    ui::UserClick(f, C().cancel);
  });
  script_.ExpectBox(C().gone, ui::mrOk);
  EXPECT_EQ(C().call(), C().cancelled);
}

// With no row to choose (every one deleted before the list opened) Select does nothing: no
// box, the list stays open, nothing is handed back.
TEST_P(FinderRowsTest, SelectWithNoRowChosenDoesNothing) {
  for (const char* number : {"1", "2", "3", "4"}) (void)WriteElsewhere(C().table, KeyOf(number));
  script_.ExpectForm(C().caption, [](ui::TForm& f) {
    ASSERT_EQ(Grid(f).RowCount(), 0);
    ui::UserClick(f, C().select);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    Grid(f).DblClick();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    ui::UserClick(f, C().cancel);
  });
  EXPECT_EQ(C().call(), C().cancelled);
}

INSTANTIATE_TEST_SUITE_P(Finders, FinderRowsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TFinderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace profiles
