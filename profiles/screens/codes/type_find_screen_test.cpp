#include "profiles/screens/codes/type_find_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/user_input.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "profiles/screens/codes/status_type_screen.h"
#include "profiles/screens/codes/user_codes_screen.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kList = "Select Status";

// Rows: the grid's rows, number and description.
std::vector<std::vector<std::string>> Rows(const TForm& f) {
  auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "SSGrid"));
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.push_back({grid.Cell(r, 0), grid.Cell(r, 1)});
  return rows;
}

class TypeFindTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The sample's kind D: 001 Open, 002 Done; this adds kind P.
    platform::host::agency::AgencyData more;
    more.Row("StatusType", {{"StatType", "P"}, {"Number", "010"}, {"Desc", "Pending"}, {"IsClosed", false}});
    more.Row("StatusType", {{"StatType", "P"}, {"Number", "020"}, {"Desc", "Paid"}, {"IsClosed", true}});
    Build(more);
  }
  // Search: ShowSTypeSearch as the main program calls it, with a buffer of four bytes and four
  // guard bytes after it; answers the result, the text and whether the guards held.
  struct Answer {
    int32_t result;
    std::string number;
    bool guardsKept;
  };
  Answer Search(char kind) {
    auto fn = testing::TellaryEntry<int32_t (*)(int32_t, char*)>("ShowSTypeSearch");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return {-1, "", false};
    char buffer[8];
    std::fill(buffer, buffer + 8, '#');
    buffer[0] = 'x';
    buffer[1] = '\0';
    const int32_t result = fn(static_cast<int32_t>(static_cast<unsigned char>(kind)), buffer);
    return {result, std::string(buffer), std::string(buffer + 4, 4) == "####"};
  }
};

// Two calls with two kinds list only their own rows; a picked number reaches the buffer and
// nothing past its four bytes is written.
TEST_F(TypeFindTest, EachKindListsItsOwnRowsAndThePickIsCopiedBack) {
  script_.ExpectForm(kList, [](TForm& f) {
    EXPECT_EQ(Rows(f), (std::vector<std::vector<std::string>>{{"  1", "Open"}, {"  2", "Done"}}));
    auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "SSGrid"));
    EXPECT_EQ(grid.ColumnTitle(1), "Description");
    grid.SelectRowFromUser(1);
    ui::UserClick(f, "btnSelect");
  });
  script_.ExpectForm(kList, [](TForm& f) {
    EXPECT_EQ(Rows(f), (std::vector<std::vector<std::string>>{{"010", "Pending"}, {"020", "Paid"}}));
    auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "SSGrid"));
    grid.SelectRowFromUser(0);
    grid.DblClick();
  });
  const Answer d = Search('D');
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.number, "  2");
  EXPECT_TRUE(d.guardsKept);
  const Answer p = Search('P');
  EXPECT_EQ(p.number, "010");
  EXPECT_TRUE(p.guardsKept);
  EXPECT_TRUE(DebugLines("Picked Cancel").empty());
}

// A kind without rows shows an empty grid where Okay does nothing; Cancel, Esc and the close
// box answer an empty number with 1 and "Picked Cancel".
TEST_F(TypeFindTest, EmptyKindAndCancel) {
  script_.ExpectForm(kList, [](TForm& f) {
    EXPECT_TRUE(Rows(f).empty());
    ui::UserClick(f, "btnSelect");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectForm(kList, [](TForm& f) { ui::UserKey(f, ui::VK_ESCAPE); });
  script_.ExpectForm(kList, [](TForm& f) { f.Close(); });
  const Answer empty = Search('Z');
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.number, "");
  EXPECT_EQ(DebugLines("Picked Cancel").size(), 1u);
  for (int i = 0; i < 2; ++i) {
    const Answer cancelled = Search('D');
    EXPECT_EQ(cancelled.result, 1);
    EXPECT_EQ(cancelled.number, "");
  }
  EXPECT_EQ(DebugLines("Picked Cancel").size(), 3u);
}

// A search that fails (the list raises) leaves the caller's buffer empty, not with what it held.
TEST_F(TypeFindTest, FailedSearchClearsTheBuffer) {
  script_.ExpectForm(kList, [](TForm&) { throw std::runtime_error("the list broke"); });
  const Answer failed = Search('D');
  EXPECT_EQ(failed.result, 1);
  EXPECT_EQ(failed.number, "");
  EXPECT_TRUE(failed.guardsKept);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("the list broke"), std::string::npos) << errors[0];
}

// A kind that is a quote reaches the filter as a value; the shared table's filter and
// filtering are what they were before the list opened (in the test program's own library).
TEST_F(TypeFindTest, TheSharedTablesFilterIsPutBack) {
  ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  ASSERT_TRUE(InitDataFiles(nullptr));
  riskdb = RiskDb();
  platform::pvdb::TPvTable& types = DataFiles->pvtTypes;
  types.SetDatabaseName(riskdb);
  ASSERT_TRUE(PVTableOpen(types, "Types"));
  types.SetFilter("StatType = 'P'");
  types.SetFiltered(true);
  script_.ExpectForm(kList, [](TForm& f) {
    EXPECT_EQ(Rows(f), (std::vector<std::vector<std::string>>{{"  1", "Open"}, {"  2", "Done"}}));
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectForm(kList, [](TForm& f) {
    EXPECT_TRUE(Rows(f).empty());
    ui::UserClick(f, "btnCancel");
  });
  for (char kind : {'D', '\''}) {
    TfrmTypeFind list(nullptr);
    list.chType = kind;
    EXPECT_EQ(list.ShowModal(), ui::mrCancel);
  }
  EXPECT_EQ(types.Filter(), "StatType = 'P'");
  EXPECT_TRUE(types.Filtered());
  types.First();
  EXPECT_EQ(types.FieldByName("Number").AsString(), "010");
  FreeDataFiles();
}

// Status types and user codes, as the finder does, put the shared table's filter and
// filtering back when they close (in the test program's own library).
TEST_F(TypeFindTest, CodeScreensPutTheSharedFilterBack) {
  ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  ASSERT_TRUE(InitDataFiles(nullptr));
  riskdb = RiskDb();
  struct Case {
    const char* caption;
    platform::pvdb::TPvTable TDataFiles::*table;
    const char* filter;
    bool filtered;
  };
  const Case cases[] = {
      {"Maintain Types", &TDataFiles::pvtTypes, "StatType = 'P'", true},
      {"Maintain Types", &TDataFiles::pvtTypes, "StatType = 'D'", false},
      {"Edit User Codes", &TDataFiles::tblUserCode, "AgyCode = '02'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + c.filter);
    platform::pvdb::TPvTable& table = DataFiles->*(c.table);
    if (!table.Active()) table.SetDatabaseName(riskdb);
    ASSERT_TRUE(PVTableOpen(table, "Shared"));
    table.SetFilter(c.filter);
    table.SetFiltered(c.filtered);
    script_.ExpectForm(c.caption, [](TForm& f) { ui::UserClick(f, "btnExit"); });
    if (c.table == &TDataFiles::pvtTypes) {
      TfrmTypes screen(nullptr);
      screen.LoadItem('D', "");
      screen.ShowModal();
    } else {
      TfrmUserCodes screen(nullptr);
      screen.ShowModal();
    }
    EXPECT_EQ(table.Filter(), c.filter);
    EXPECT_EQ(table.Filtered(), c.filtered);
  }
  FreeDataFiles();
}

}  // namespace
}  // namespace profiles
