// The two status-code screens end to end: ShowStatusTypeProfile, ShowSubStatProfile and
// ShowSSSearch of libTellary.so called as the main program calls them, against the stand-in
// host, a person's actions scripted; then what reached the StatusType and SubStat tables, the
// caller's buffer and the host's logs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_logs.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kTypes = "Maintain Types";
constexpr const char* kSubStat = "Submission Status";
constexpr const char* kFinder = "Find Status Code";
constexpr const char* kExitQuestion = "You have changed this item. Do you want to save before exiting?";
constexpr const char* kDeleteQuestion = "Delete current profile item?";

const auto Text = testing::ControlText;
bool Checked(const TForm& f) { return dynamic_cast<ui::TCheckBox&>(ui::FindControl(f, "chIsClosed")).Checked(); }

class StatusCodeTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Kind S: "  1" Open, "  2" Done (closed), "  3" Held; kind E: "  1" Elsewhere. The
    // sample's kind D stays as it is.
    // The installation's submission statuses (agency "99") are the sample's "  1" Quoted and
    // "  2" Bound, and "  4" Lost.
    platform::host::agency::AgencyData more;
    more.Row("StatusType", {{"StatType", "S"}, {"Number", "  1"}, {"Desc", "Open"}, {"IsClosed", false}});
    more.Row("StatusType", {{"StatType", "S"}, {"Number", "  2"}, {"Desc", "Done"}, {"IsClosed", true}});
    more.Row("StatusType", {{"StatType", "S"}, {"Number", "  3"}, {"Desc", "Held"}, {"IsClosed", false}});
    more.Row("StatusType", {{"StatType", "E"}, {"Number", "  1"}, {"Desc", "Elsewhere"}, {"IsClosed", true}});
    more.Row("SubStat", {{"AgyCode", "99"}, {"Number", "  1"}, {"Title", "Quoted"}, {"IsClosed", false}});
    more.Row("SubStat", {{"AgyCode", "99"}, {"Number", "  4"}, {"Title", "Lost"}, {"IsClosed", true}});
    Build(more);
  }

  // Types: the statuses of a kind (number and description as stored), in key order.
  static Rows Types(const std::string& kind) {
    const std::vector<std::string> columns = {"Number", "Desc"};
    platform::pvdb::TPvTable t("check");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("StatusType");
    t.Open();
    Rows rows;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.FieldByName("StatType").AsString() != kind) continue;
      std::vector<std::string> row;
      for (const auto& c : columns) row.push_back(t.FieldByName(c).AsString());
      rows.push_back(row);
    }
    t.Close();
    return rows;
  }
  static Rows SubStats(const std::string& agency) { return TableRows("SubStat", agency, {"Number", "Title"}); }

  // ShowType: ShowStatusTypeProfile with the kind in a 32-bit slot (high bytes set, as a
  // caller's register may hold) and a 4-byte buffer followed by a guard byte.
  int32_t ShowType(char kind, const std::string& number, std::string* back = nullptr) {
    auto fn = testing::TellaryEntry<int32_t (*)(int32_t, char*)>("ShowStatusTypeProfile");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    char buffer[5] = {0, 0, 0, 0, '#'};
    for (size_t i = 0; i < number.size() && i < 3; ++i) buffer[i] = number[i];
    const int32_t result = fn(static_cast<int32_t>(0x7F00u | static_cast<unsigned char>(kind)), buffer);
    EXPECT_EQ(buffer[4], '#') << "written past the buffer";
    if (back != nullptr) *back = buffer;
    return result;
  }
  int32_t ShowSub(const std::string& code, std::string* back = nullptr) {
    auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowSubStatProfile");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    char buffer[5] = {0, 0, 0, 0, '#'};
    for (size_t i = 0; i < code.size() && i < 3; ++i) buffer[i] = code[i];
    const int32_t result = fn(buffer);
    EXPECT_EQ(buffer[4], '#') << "written past the buffer";
    if (back != nullptr) *back = buffer;
    return result;
  }
};

// The kind keeps the screen apart: kind S opens on the code asked for, steps only through its
// own statuses (Next at the last stays there); a blank code opens the kind's first; kind X,
// which has none, shows empty fields.
TEST_F(StatusCodeTest, TypesStayInsideTheirKind) {
  script_.ExpectForm(kTypes, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldCode"), "  2");
    EXPECT_EQ(Text(f, "fldName"), "Done");
    EXPECT_TRUE(Checked(f));
    ui::UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "fldName"), "Held");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldCode"), "  3");
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "fldName"), "Open");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowType('S', "2"), ui::mrCancel);

  script_.ExpectForm(kTypes, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldCode"), "  1");
    EXPECT_EQ(Text(f, "fldName"), "Elsewhere");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldName"), "Elsewhere");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowType('E', ""), ui::mrCancel);

  script_.ExpectForm(kTypes, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldCode"), "");
    EXPECT_EQ(Text(f, "fldName"), "");
    EXPECT_FALSE(Checked(f));
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowType('X', ""), ui::mrCancel);
}

// A new status typed in the code field and saved: with the upper-case switch on "ab" is
// stored " AB" in the screen's kind; a code typed and saved without leaving the field saves
// that code, not the one shown before; a blank code is refused and nothing is stored.
TEST_F(StatusCodeTest, TypesSaveTheCodeInTheField) {
  platform::host::agency::AgencyData settings;
  settings.Setting("Settings", "G_fSnapUpperOthers", "1");
  Build(settings);
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserType(f, "fldCode", "ab");
    ui::UserType(f, "fldName", "Abandoned");
    EXPECT_EQ(Text(f, "fldCode"), " AB");
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnAdd");
    ui::UserType(f, "fldName", "Seven");
    ui::UserType(f, "fldCode", "7");
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnAdd");
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("Please enter a code.", ui::mrOk);
  EXPECT_EQ(ShowType('E', "1"), ui::mrCancel);
  EXPECT_EQ(Types("E"), (Rows{{"  1", "Elsewhere"}, {"  7", "Seven"}, {" AB", "Abandoned"}}));
  EXPECT_EQ(Types("S").size(), 3u);
  EXPECT_EQ(Types("D").size(), 2u);
}

// A typed code that names another stored status is never written over: with the shown
// status edited the save question comes first (No: the typed one shows as stored); after
// Create New the typed one shows at once.
TEST_F(StatusCodeTest, TypedStoredCodeIsShownNotWrittenOver) {
  const Rows before = Types("S");
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserType(f, "fldName", "Changed");
    ui::UserType(f, "fldCode", "2");
    ui::UserClick(f, "btnSave");  // the question: No
    EXPECT_EQ(Text(f, "fldCode"), "  2");
    EXPECT_EQ(Text(f, "fldName"), "Done");
    ui::UserClick(f, "btnAdd");
    ui::UserType(f, "fldName", "Brand New");
    ui::UserType(f, "fldCode", "3");
    ui::UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldName"), "Held");
    ui::UserType(f, "fldCode", "3");  // the code shown: nothing changed
    ui::UserClick(f, "btnExit");      // no question
  });
  script_.ExpectBox(kExitQuestion, ui::mrNo);
  EXPECT_EQ(ShowType('S', "1"), ui::mrCancel);
  EXPECT_EQ(Types("S"), before);
}

// The status shown edited and another stored code typed over it, then Exit (which leaves the
// code field where it is) answered Yes: the one question saves the status shown under its
// own code, the typed one shows as stored and the screen closes.
TEST_F(StatusCodeTest, ExitYesSavesTheShownStatusAndLeavesFromTheTypedOne) {
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserType(f, "fldName", "Changed");
    ui::UserType(f, "fldCode", "2");
    EXPECT_TRUE(f.CloseQuery());  // Exit's query; the question: Yes
    EXPECT_EQ(Text(f, "fldCode"), "  2");
    EXPECT_EQ(Text(f, "fldName"), "Done");
    ui::UserClick(f, "btnExit");  // nothing changed: no question
  });
  script_.ExpectBox(kExitQuestion, ui::mrYes);
  EXPECT_EQ(ShowType('S', "1"), ui::mrCancel);
  EXPECT_EQ(Types("S"), (Rows{{"  1", "Changed"}, {"  2", "Done"}, {"  3", "Held"}}));
}

// The exit question's three answers: Yes saves and closes, No closes without saving, Cancel
// keeps the screen (and the next Exit asks again).
TEST_F(StatusCodeTest, ExitQuestionAnswers) {
  struct Case {
    int answer;
    const char* typed;
    const char* stored;
  } cases[] = {{ui::mrYes, "Kept", "Kept"}, {ui::mrNo, "Dropped", "Kept"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    script_.ExpectForm(kTypes, [&](TForm& f) {
      ui::UserType(f, "fldName", c.typed);
      ui::UserClick(f, "btnExit");
    });
    script_.ExpectBox(kExitQuestion, c.answer);
    EXPECT_EQ(ShowType('S', "1"), ui::mrCancel);
    EXPECT_EQ(Types("S")[0][1], c.stored);
  }
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserType(f, "fldName", "Changed");
    EXPECT_FALSE(f.CloseQuery());  // the close box: the screen stays
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox(kExitQuestion, ui::mrCancel);
  script_.ExpectBox(kExitQuestion, ui::mrNo);
  EXPECT_EQ(ShowType('S', "1"), ui::mrCancel);
  EXPECT_FALSE(DebugLines("In cancel return").empty());
}

// The code is copied back only on OK, at most 3 characters and the terminator; a Delete
// answered Yes removes the status, No keeps it.
TEST_F(StatusCodeTest, TypesCopyBackOnOkAndDelete) {
  std::string back;
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserClick(f, "btnLast");
    f.SetModalResult(ui::mrOk);
  });
  EXPECT_EQ(ShowType('S', "1", &back), ui::mrOk);
  EXPECT_EQ(back, "  3");
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserClick(f, "btnLast");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowType('S', "1", &back), ui::mrCancel);
  EXPECT_EQ(back, "1");

  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserClick(f, "btnDelete");
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldName"), "Held");  // the edits keep their text
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox(kDeleteQuestion, ui::mrNo);
  script_.ExpectBox(kDeleteQuestion, ui::mrYes);
  EXPECT_EQ(ShowType('S', "3"), ui::mrCancel);
  EXPECT_EQ(Types("S"), (Rows{{"  1", "Open"}, {"  2", "Done"}}));
}

// Submission statuses: a lower-case code typed and left is shown upper-case, right-justified
// and looked up; a new one-character code is stored "  X" under "99"; the code shown is
// copied back on OK only; navigation stays in the installation's list.
TEST_F(StatusCodeTest, SubStatSavesUnderTheInstallation) {
  std::string back;
  script_.ExpectForm(kSubStat, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldCode"), "  4");
    EXPECT_EQ(Text(f, "fldName"), "Lost");
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "fldName"), "Quoted");
    ui::UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "fldName"), "Quoted");
    ui::UserClick(f, "btnAdd");
    ui::UserType(f, "fldCode", "x");
    ui::UserType(f, "fldName", "Expired");
    EXPECT_EQ(Text(f, "fldCode"), "X");  // shown as typed, upper-case
    ui::UserCheck(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "chIsClosed")), true);
    ui::UserClick(f, "btnSave");
    f.SetModalResult(ui::mrOk);
  });
  EXPECT_EQ(ShowSub("4", &back), ui::mrOk);
  EXPECT_EQ(back, "  X");
  EXPECT_EQ(SubStats("99"), (Rows{{"  1", "Quoted"}, {"  2", "Bound"}, {"  4", "Lost"}, {"  X", "Expired"}}));
  EXPECT_TRUE(SubStats("01").empty());

  // A code typed over a shown one and saved without leaving the field saves that code.
  script_.ExpectForm(kSubStat, [](TForm& f) {
    ui::UserType(f, "fldName", "Won");
    ui::UserType(f, "fldCode", "w");
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("1", &back), ui::mrCancel);
  EXPECT_EQ(back, "1");
  EXPECT_EQ(SubStats("99"),
            (Rows{{"  1", "Quoted"}, {"  2", "Bound"}, {"  4", "Lost"}, {"  W", "Won"}, {"  X", "Expired"}}));
}

// Deleting a submission status asks first; Yes removes it and clears the screen for a new one.
TEST_F(StatusCodeTest, SubStatDelete) {
  script_.ExpectForm(kSubStat, [](TForm& f) {
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldName"), "Lost");
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldCode"), "");
    EXPECT_EQ(Text(f, "fldName"), "");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox(kDeleteQuestion, ui::mrCancel);
  script_.ExpectBox(kDeleteQuestion, ui::mrYes);
  EXPECT_EQ(ShowSub("4"), ui::mrCancel);
  EXPECT_EQ(SubStats("99"), (Rows{{"  1", "Quoted"}, {"  2", "Bound"}}));
}

// The finder lists the installation's statuses only; OK copies the chosen code, Cancel an
// empty text; it answers 1 either way.
TEST_F(StatusCodeTest, FinderPicksAnInstallationStatus) {
  auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowSSSearch");
  ASSERT_NE(fn, nullptr);
  char buffer[5] = {'a', 'b', 'c', 0, '#'};
  script_.ExpectForm(kFinder, [](TForm& f) {
    auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "SSGrid"));
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(2, 1), "Lost");
    grid.SelectRowFromUser(2);
    ui::UserClick(f, "btnSelect");
  });
  EXPECT_EQ(fn(buffer), 1);
  EXPECT_STREQ(buffer, "  4");
  EXPECT_EQ(buffer[4], '#');
  script_.ExpectForm(kFinder, [](TForm& f) { ui::UserClick(f, "btnCancel"); });
  EXPECT_EQ(fn(buffer), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(DebugLines("Picked OK").size(), 1u);
  EXPECT_EQ(DebugLines("Picked Cancel").size(), 1u);
}

// The status-type and submission-status exports trace their calls and how the screen ended.
TEST_F(StatusCodeTest, ExportsTraceTheirCalls) {
  script_.ExpectForm(kTypes, [](TForm& f) {
    ui::UserClick(f, "btnLast");
    f.SetModalResult(ui::mrOk);
  });
  script_.ExpectForm(kTypes, [](TForm& f) { ui::UserClick(f, "btnExit"); });
  EXPECT_EQ(ShowType('S', "1"), ui::mrOk);
  EXPECT_EQ(ShowType('S', "2"), ui::mrCancel);
  EXPECT_EQ(DebugLines("ShowStatusTypeProfile("),
            (std::vector<std::string>{"ShowStatusTypeProfile(S,1)", "ShowStatusTypeProfile(S,2)"}));
  EXPECT_EQ(DebugLines("modal result ok ["), std::vector<std::string>{"modal result ok [  3]"});
  EXPECT_EQ(DebugLines("modal result is not ok").size(), 1u);
  EXPECT_EQ(DebugLines("ShowStatusTypeProfile exits").size(), 2u);
  host::ClearLogs();
  script_.ExpectForm(kSubStat, [](TForm& f) { ui::UserClick(f, "btnExit"); });
  EXPECT_EQ(ShowSub("1"), ui::mrCancel);
  EXPECT_EQ(DebugLines("modal result is not ok").size(), 1u);
}

}  // namespace
}  // namespace profiles
