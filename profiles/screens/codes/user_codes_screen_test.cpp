// The user-codes screen end to end: ShowUserCode of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// UserCodes table, the print folder and the host's logs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/host_logs.h"
#include "platform/ui/edits.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/paths.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kScreen = "Edit User Codes";
constexpr const char* kSaveQuestion = "You have changed this User Code 1. Do you want to save changes?";

const auto Text = testing::ControlText;

class UserCodesTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01: "1" AA Preferred (sample), "1" AB Active, "2" BB Referral (sample), "T" NE
    // North East, "S" WEB Web Site. Agency 02: "1" LK Lake Club (sample), "T" SW South West.
    platform::host::agency::AgencyData more;
    more.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "AB"}, {"UserDesc", "Active"}});
    more.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "T"}, {"UserCode", "NE"}, {"UserDesc", "North East"}});
    more.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "S"}, {"UserCode", "WEB"}, {"UserDesc", "Web Site"}});
    more.Row("UserCodes", {{"AgyCode", "02"}, {"UserType", "T"}, {"UserCode", "SW"}, {"UserDesc", "South West"}});
    Build(more);
  }
  void Rights(const char* rights) { host::SetRights("01", "511", *host::ParseRights(rights)); }

  // Codes: the agency's rows (type, code, description trimmed) in key order.
  static Rows Codes(const std::string& agency) {
    Rows rows = TableRows("UserCodes", agency, {"UserType", "UserCode", "UserDesc"});
    for (auto& row : rows) {
      for (auto& cell : row) cell = platform::base::Trim(cell);
    }
    return rows;
  }
  int32_t Show() {
    auto fn = testing::TellaryEntry<int32_t (*)(char*, char*)>("ShowUserCode");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    return fn(nullptr, nullptr);
  }
};

// Switching the kind clears both fields without asking and filters the new kind; navigation
// stays in the kind and never shows another agency's codes.
TEST_F(UserCodesTest, KindSwitchAndNavigation) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "fldCode"), "AA");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldName"), "Active");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldCode"), "AB");
    ui::UserSelect(f, "radType", "Territory");
    EXPECT_EQ(Text(f, "fldCode"), "");
    EXPECT_EQ(Text(f, "fldName"), "");
    ui::UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "fldCode"), "NE");
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "fldName"), "North East");
    ui::UserSelect(f, "radType", "Source Of Business");
    EXPECT_EQ(dynamic_cast<ui::TCustomEdit&>(ui::FindControl(f, "fldCode")).MaxLength(), 3);
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "fldCode"), "WEB");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show(), ui::mrCancel);
}

// Leaving the code field finds the code of the kind (its description shown) or starts a new
// one (description emptied); saving follows the default-description rule: an edited code
// left blank takes the code and the kind's word, a new one stays blank.
TEST_F(UserCodesTest, CodeExitAndDefaultDescriptions) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserSelect(f, "radType", "Territory");
    ui::UserType(f, "fldCode", "NE");
    ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
    EXPECT_EQ(Text(f, "fldName"), "North East");
    for (int i = 0; i < 40 && !Text(f, "fldName").empty(); ++i) ui::UserKey(f, 8);
    ui::UserClick(f, "btnSave");
    ui::UserType(f, "fldCode", "XY");
    ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
    EXPECT_EQ(Text(f, "fldName"), "");
    ui::UserClick(f, "btnSave");
    ui::UserSelect(f, "radType", "Source Of Business");
    ui::UserType(f, "fldCode", "WEB");
    ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
    for (int i = 0; i < 40 && !Text(f, "fldName").empty(); ++i) ui::UserKey(f, 8);
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("Territory saved", ui::mrOk);
  script_.ExpectBox("Territory saved", ui::mrOk);
  script_.ExpectBox("Source Of Business saved", ui::mrOk);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01"), (Rows{{"1", "AA", "Preferred"},
                               {"1", "AB", "Active"},
                               {"2", "BB", "Referral"},
                               {"S", "WEB", "WEB Source Of Bus"},
                               {"T", "NE", "NE Territory"},
                               {"T", "XY", ""}}));
  EXPECT_EQ(Codes("02").size(), 2u);
}

// A blank code is refused; a new code needs the add right and an edited one the edit right;
// refusals store nothing. Delete asks; only Yes removes.
TEST_F(UserCodesTest, RefusalsAndDelete) {
  Rights("D-AV");  // no edit right
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserClick(f, "btnSave");  // blank code
    ui::UserType(f, "fldCode", "AA");
    ui::UserType(f, "fldName", "Changed");
    ui::UserClick(f, "btnSave");  // edit refused
    ui::UserClick(f, "btnDelete");
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldCode"), "");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("Please enter a code.", ui::mrOk);
  script_.ExpectBox("You are not authorized to perform this function.", ui::mrCancel);
  script_.ExpectBox("Delete current User Code 1 item?", ui::mrNo);
  script_.ExpectBox("Delete current User Code 1 item?", ui::mrYes);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01")[0], (std::vector<std::string>{"1", "AB", "Active"}));

  Rights("-E-V");  // no add right
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserType(f, "fldCode", "ZZ");
    ui::UserType(f, "fldName", "New");
    ui::UserClick(f, "btnSave");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("You are not authorized to perform this function.", ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01").size(), 4u);
}

// Exit asks before it discards a description typed or a new code entered: No leaves without
// saving, Yes saves first.
TEST_F(UserCodesTest, ExitAsksBeforeDiscardingUnsavedWork) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserType(f, "fldCode", "AB");
    ui::UserType(f, "fldName", "Very Active");
    ui::UserClick(f, "btnExit");  // No
  });
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01")[1], (std::vector<std::string>{"1", "AB", "Active"}));

  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserType(f, "fldCode", "QQ");
    ui::UserType(f, "fldName", "Quiet");
    ui::UserClick(f, "btnExit");  // Yes: saved, then closed
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectBox("User Code 1 saved", ui::mrOk);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01")[2], (std::vector<std::string>{"1", "QQ", "Quiet"}));
}

// A code not on file typed over the edits of the code shown asks first: No drops the edits
// and starts the new code; Yes stores the code shown under its own code, then starts the new
// one. Neither stores the new code.
TEST_F(UserCodesTest, ACodeNotOnFileOverEditsAsksFirst) {
  const Rows before = Codes("01");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    script_.ExpectForm(kScreen, [](TForm& f) {
      ui::UserClick(f, "btnFirst");  // AA Preferred
      ui::UserType(f, "fldName", "Kept");
      ui::UserType(f, "fldCode", "ZZ");
      ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
      EXPECT_EQ(Text(f, "fldCode"), "ZZ");
      EXPECT_EQ(Text(f, "fldName"), "");
      ui::UserClick(f, "btnExit");  // the new code unsaved: No
    });
    script_.ExpectBox(kSaveQuestion, yes ? ui::mrYes : ui::mrNo);
    if (yes) script_.ExpectBox("User Code 1 saved", ui::mrOk);
    script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(Show(), ui::mrCancel);
  }
  Rows after = before;
  after[0] = {"1", "AA", "Kept"};
  EXPECT_EQ(Codes("01"), after);
}

// A code of digits names its record however it is typed ("7", "07", " 7"): leaving the field
// shows it, a save edits it, and no second row is stored.
TEST_F(UserCodesTest, ACodeOfDigitsNamesOneRecordInEveryForm) {
  Build(platform::host::agency::AgencyData().Row(
      "UserCodes", {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "07"}, {"UserDesc", "Seven"}}));
  for (const std::string typed : {"7", "07", " 7"}) {
    SCOPED_TRACE("[" + typed + "]");
    std::string shown;
    script_.ExpectForm(kScreen, [&](TForm& f) {
      ui::UserType(f, "fldCode", typed);
      ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
      shown = Text(f, "fldName");
      ui::UserType(f, "fldName", "Seven [" + typed + "]");
      ui::UserClick(f, "btnSave");
      ui::UserClick(f, "btnExit");
    });
    script_.ExpectBox("User Code 1 saved", ui::mrOk);
    EXPECT_EQ(Show(), ui::mrCancel);
    EXPECT_EQ(shown.substr(0, 5), "Seven");
    const Rows codes = Codes("01");
    EXPECT_EQ(codes[0], (std::vector<std::string>{"1", "07", "Seven [" + typed + "]"}));
    EXPECT_EQ(codes.size(), 6u);
  }
}

// A typed code that names another stored code is never written over: with the code shown
// edited the save question comes first (Yes saves the shown one under its own code, No drops
// the edits), then the typed one shows as stored; after Create New it shows at once. Typing
// the code shown keeps its edits and marks nothing changed.
TEST_F(UserCodesTest, ATypedStoredCodeIsShownNotWrittenOver) {
  const auto leaveCode = [](TForm& f) { ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldName"))); };
  script_.ExpectForm(kScreen, [&](TForm& f) {
    ui::UserClick(f, "btnFirst");  // AA Preferred
    ui::UserType(f, "fldName", "Changed");
    ui::UserType(f, "fldCode", "AB");
    ui::UserClick(f, "btnSave");  // the question: No
    EXPECT_EQ(Text(f, "fldCode"), "AB");
    EXPECT_EQ(Text(f, "fldName"), "Active");
    ui::UserType(f, "fldName", "Mine");
    ui::UserType(f, "fldCode", "AA");
    leaveCode(f);  // the question: Yes, AB saved as Mine
    EXPECT_EQ(Text(f, "fldName"), "Preferred");
    ui::UserType(f, "fldName", "Kept");
    ui::UserType(f, "fldCode", "AA");
    leaveCode(f);  // the code shown: the edits stay
    EXPECT_EQ(Text(f, "fldName"), "Kept");
    ui::UserClick(f, "btnNew");  // the question: No
    EXPECT_EQ(Text(f, "fldName"), "");
    ui::UserType(f, "fldName", "Brand New");
    ui::UserType(f, "fldCode", "AB");
    ui::UserClick(f, "btnSave");  // no code shown: AB at once
    EXPECT_EQ(Text(f, "fldName"), "Mine");
    ui::UserType(f, "fldCode", "AB");
    leaveCode(f);
    ui::UserClick(f, "btnExit");  // nothing changed: no question
  });
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectBox("User Code 1 saved", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show(), ui::mrCancel);
  EXPECT_EQ(Codes("01"), (Rows{{"1", "AA", "Preferred"}, {"1", "AB", "Mine"}, {"2", "BB", "Referral"},
                               {"S", "WEB", "Web Site"}, {"T", "NE", "North East"}}));
}

// The code shown edited and another stored code typed over it, then a step or leaving (whose
// buttons leave the code field where it is) answered Yes: the one question saves the code
// shown under its own code, the typed code shows as stored, and the step or leaving goes on
// from it.
TEST_F(UserCodesTest, YesToAStepOrExitSavesTheShownCodeAndGoesOnFromTheTypedOne) {
  struct Case {
    const char* button;     // nullptr: leaving (Exit's close query)
    const char* typed;      // the description typed on AA
    const char* codeAfter;  // what the screen shows after
    const char* nameAfter;
  } cases[] = {
      {"btnPrev", "Changed", "AA", "Changed"},  // from AB back to AA, as saved
      {nullptr, "Mine", "AB", "Active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button == nullptr ? "Exit" : c.button);
    script_.ExpectForm(kScreen, [&c](TForm& f) {
      ui::UserClick(f, "btnFirst");  // AA
      ui::UserType(f, "fldName", c.typed);
      ui::UserType(f, "fldCode", "AB");
      // The question: Yes.
      if (c.button != nullptr) {
        ui::UserClick(f, c.button);
      } else {
        EXPECT_TRUE(f.CloseQuery());
      }
      EXPECT_EQ(Text(f, "fldCode"), c.codeAfter);
      EXPECT_EQ(Text(f, "fldName"), c.nameAfter);
      ui::UserClick(f, "btnExit");  // nothing changed: no question
    });
    script_.ExpectBox(kSaveQuestion, ui::mrYes);
    script_.ExpectBox("User Code 1 saved", ui::mrOk);
    EXPECT_EQ(Show(), ui::mrCancel);
    const Rows codes = Codes("01");
    EXPECT_EQ(codes[0], (std::vector<std::string>{"1", "AA", c.typed}));
    EXPECT_EQ(codes[1], (std::vector<std::string>{"1", "AB", "Active"}));
  }
}

// Print List previews every kind of this agency only, prints a PDF into the host's print
// folder, and navigation goes on within the kind shown before.
TEST_F(UserCodesTest, PrintListPreviewsAndPrintsTheAgencysCodes) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    ui::UserSelect(f, "radType", "Territory");
    ui::UserClick(f, "btnSearch");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldCode"), "NE");
    ui::UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "fldCode"), "NE");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectForm("Print Preview", [](TForm& f) {
    const std::string text = Text(f, "memPage");
    EXPECT_NE(text.find("User Code Profiles"), std::string::npos);
    for (const char* code : {"AA", "AB", "BB", "NE", "WEB", "Web Site"}) EXPECT_NE(text.find(code), std::string::npos) << code;
    for (const char* other : {"LK", "South West"}) EXPECT_EQ(text.find(other), std::string::npos) << other;
    ui::UserClick(f, "btnPrint");
    ui::UserClick(f, "btnClose");
  });
  EXPECT_EQ(Show(), ui::mrCancel);
  const auto pdfs = host::PrintedReports();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0], host::PrintFolder() + "\\User Code Profiles.pdf");
  std::string hostPath;
  ASSERT_EQ(platform::winenv::ResolvePath(pdfs[0], hostPath), 0u);
  std::ifstream in(hostPath, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

}  // namespace
}  // namespace profiles
