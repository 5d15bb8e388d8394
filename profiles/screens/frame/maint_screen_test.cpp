// The maintenance-screen base with settings the bank screen does not use: a fixture screen on
// the Department table (number width 2, the numeric edits counted in the change walk, a
// password before a delete), run in the test program itself against the stand-in host.
#include "profiles/screens/frame/maint_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/ui/numeric_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

const TMaintScreenConstants kFixtureScreen = {
    .formName = "frmFixture",
    .caption = "Fixture Maintenance",
    .apType = kApDepartment,
    .nextNumberCode = "005",
    .keptFrom = 5,
    .keptTo = 6,
    .numberWidth = 2,
    .rightsItem = "515",
    .auditKind = kKindDepartment,
    .historyTitle = "Department",
    .helpTopic = 20,
    .table = &TDataFiles::pvtDepartment,
    .tableDisplayName = "Department Table",
    .locate = &LocateDepartment,
    .sourceName = "Tellary.Fixture",
    .formStateSection = "FixtureMaint",
    .kindName = "atDepartment",
    .numberKind = atDepartment,
    .countNumericEdits = true,
    .deleteNeedsPassword = true,
    .hintNoun = "department",
    .saveQuestion = "You have changed this Department. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Department?",
    .noNumber = "Must enter a Department Code before saving",
    .editRefused = "You are not allowed to edit departments.",
    .createRefused = "You are not allowed to create departments.",
    .deleteRefused = "You are not allowed to delete departments.",
    .editLog = "Edited Department \r%k",
    .addLog = "Added Department \r%k",
    .deleteLog = "Deleted Department \r\n%k %n",
    .creationError = "Error creating department profile:",
};

// A screen of the smallest kind: number, name, alpha and an amount kept nowhere (loaded as 0).
class TfrmFixture final : public TMaintScreen {
public:
  explicit TfrmFixture(ui::TComponent* owner) : TMaintScreen(owner, kFixtureScreen) {
    apDpt = MakeNumberControl("apDpt", "Code");
    edtName = MakeNameEdit("edtName");
    edtAlpha = MakeAlphaEdit();
    edtAmount = Make<ui::TNumericEdit>("edtAmount");
    FormCreate();
  }
  void ClearField() override {
    apDpt->SetText("");
    edtName->SetText("");
    edtAlpha->SetText("");
    edtAmount->SetValue(0);
  }
  TApNumber* apDpt;
  TAutoAdvanceEdit* edtName;
  TAutoAdvanceEdit* edtAlpha;
  ui::TNumericEdit* edtAmount;

private:
  void LoadFields(platform::pvdb::TPvTable& table) override {
    edtName->SetText(platform::base::Trim(table.FieldByName("Name").AsString()));
    edtAmount->SetValue(0);  // as a screen loads its amount: what the code sets is no change
  }
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string&) override {
    table.FieldByName("Name").SetAsString(edtName->Text());
  }
  void FillApFields(TApImage& image) override { PutApField(image, 25, 25, edtName->Text()); }
  void StoreExtraFields() override {
    if (failExtraFields) throw std::runtime_error("the extra fields could not be stored");
  }

public:
  bool failExtraFields = false;
};

class MaintScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  }
  // Run: the fixture screen on a number, as an export shows it.
  void Run(const std::string& number, bool failExtraFields = false) {
    TfrmFixture screen(nullptr);
    screen.failExtraFields = failExtraFields;
    screen.strCurrent = number;
    screen.LoadScreen();
    screen.ShowModal();
  }
};

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }

// With the numeric edits counted, a changed amount alone asks to save; the walk lists nothing
// for it.
TEST_F(MaintScreenTest, CountedNumericEditAsksToSave) {
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    EXPECT_EQ(Text(f, "edtName"), "Personal Lines");
    UserType(f, "edtAmount", "250");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apDpt"), "2");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrYes);
  Run("01");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].kind, 134);
  EXPECT_EQ(trail[0].text, "Edited Department \r     1");
}

// Create New keeps the characters 5 and 6 of the host's next number; the number is two wide.
TEST_F(MaintScreenTest, CreateNewKeepsTheScreensCharacters) {
  host::SetNextNumber("005", 3);
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(Text(f, "apDpt"), "3");
    UserType(f, "edtName", "Claims");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  Run("01");
  EXPECT_EQ(host::ReadAuditTrail().at(0).key, "     3");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "03")).substr(25, 6), "Claims");
}

// A delete that needs the password goes on only when the operator confirms it.
TEST_F(MaintScreenTest, DeleteAsksForThePassword) {
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserClick(f, "btnDelete");  // password cancelled
    EXPECT_EQ(Text(f, "edtName"), "Commercial Lines");
    UserClick(f, "btnDelete");  // confirmed
    EXPECT_EQ(Text(f, "edtName"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Department?", ui::mrYes);
  script_.ExpectForm("Password", [](TForm& f) { UserClick(f, "btnCancel"); });
  script_.ExpectBox("Are you sure? Delete this Department?", ui::mrYes);
  script_.ExpectForm("Password", [](TForm& f) {
    UserType(f, "edtAnswer", "secret");
    UserClick(f, "btnOK");
  });
  Run("02");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "02")), "");
  EXPECT_EQ(host::ReadAuditTrail().at(0).text, "Deleted Department \r\n     2 Commercial Lines");
}

// Exit, then Yes to the save question: a save that raises keeps the screen open with the edits
// and shows what failed; the next Exit asks again.
TEST_F(MaintScreenTest, ExitAfterARaisingSaveKeepsTheScreen) {
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserType(f, "edtName", "Private Lines");
    EXPECT_FALSE(f.CloseQuery());  // Exit: Yes, and the save raises
    EXPECT_EQ(Text(f, "edtName"), "Private Lines");
    UserClick(f, "btnExit");  // Exit again: No
  });
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrYes);
  script_.ExpectBox("the extra fields could not be stored", ui::mrOk);
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrNo);
  Run("01", true);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "76: btnSaveClick: the extra fields could not be stored");
}

// The eight maintenance screens, each on a profile that both sample agencies have (the vendor
// and the agency screen: a profile of agency 01 beside one of agency 02).
struct TScreenCase {
  const char* name;
  const char* caption;
  const char* exportName;
  platform::host::agency::ProfileKind kind;
  const char* table;
  const char* nameColumn;
  const char* number;       // agency 01's profile, as the export is given it
  const char* otherNumber;  // agency 02's profile that must stay as it is
  const char* nameControl;
  const char* shownName;    // agency 01's name
  const char* otherName;    // agency 02's name
  const char* deleteQuestion;
  bool deleteNeedsPassword;
  const char* findHint;
  const char* addHint;
  const char* historyHint;
};

// PrintTo: a case by its name (test names and messages).
void PrintTo(const TScreenCase& c, std::ostream* os) { *os << c.name; }

const TScreenCase kScreens[] = {
    {"Producer", "Producer Maintenance", "ShowPrdProfile", platform::host::agency::kProducer, "Producer", "Name", "ADM", "ADM",
     "edtPrdName", "Administrator", "Lakeside Administrator", "Are you sure? Delete this Producer?", false,
     "Find - Find a producer.", "Create New - Create a new producer profile.",
     "History - View producer profile history."},
    {"Bank", "Bank Maintenance", "ShowBankProfile", platform::host::agency::kBank, "Bank", "Name", "001", "001", "edtBankName",
     "First National Bank", "Lakeshore Bank", "Are you sure? Delete this Bank?", false,
     "Find - Find a bank.", "Create New - Create a new bank profile.", "History - View bank profile history."},
    {"Department", "Department Maintenance", "ShowDptProfile", platform::host::agency::kDepartment, "Department", "Name", "01", "01",
     "edtDptName", "Personal Lines", "All Lines", "Are you sure? Delete this Department?", false,
     "Find - Find a department.", "Create New - Create a new department profile.",
     "History - View department profile history."},
    {"Transaction", "Transaction Maintenance", "ShowTrnProfile", platform::host::agency::kTransaction, "Trans", "Name", "002", "001",
     "edtTrnName", "Renewal", "New Business", "Are you sure? Delete this Transaction?", false,
     "Find - Find a transaction.", "Create New - Create a new transaction profile.",
     "History - View transaction history."},
    {"Class", "Class Maintenance", "ShowClsProfile", platform::host::agency::kClass, "ClassTypes", "Name", "001", "001",
     "edtClsName", "Auto", "Boats", "Are you sure? Delete this Class?", false,
     "Find - Find a class.", "Create New - Create a new class profile.", "History - View class profile history."},
    {"GLAccount", "General Ledger (G/L) Maintenance", "ShowGLProfile", platform::host::agency::kGLAccount, "GLCodes", "Name", "1000",
     "1000", "edtGLName", "Cash in Bank", "Operating Cash", "Are you sure? Delete this G/L?", true,
     "Find - Find a general ledger.", "Create New - Create a new general ledger profile.",
     "History - View general ledger history."},
    {"Agency", "Agency Maintenance", "ShowAgyProfile", platform::host::agency::kAgency, "Agency", "AgencyName", "01", "02",
     "edtAgyName", "Main Street Agency", "Lakeside Agency", "Are you sure? Delete this Agency?", true,
     "Find - Find an agency.", "Create New - Create a new agency.", "History - View agency profile history."},
    {"Vendor", "Vendor Maintenance", "ShowVendorProfile", platform::host::agency::kVendor, "Vendor", "Name", "006", "003",
     "edtVendorName", "Office Supply Co", "Lake Printing", "Are you sure? Delete this Vendor?", false,
     "Find - Find a vendor.", "Create New - Create a new vendor profile.", "History - View vendor profile history."},
};

class MaintScreensTest : public testing::ScreenTest, public ::testing::WithParamInterface<TScreenCase> {
protected:
  // Name: the stored name of agency's profile number, from its row.
  static std::string Name(const char* agency, const char* number) {
    const TScreenCase& c = GetParam();
    const auto row = c.kind == platform::host::agency::kAgency
                         ? TableRowWhere(c.table, {{"AgyCode", number}}, {c.nameColumn})
                         : TableRowWhere(c.table, {{"AgyCode", agency}, {"Number", platform::base::StoredCode(number, 6)}},
                                         {c.nameColumn});
    return row.empty() ? std::string("(none)") : platform::base::Trim(row[0]);
  }
  static std::string ApName(const char* agency, const char* number) {
    const std::string record = ApRecord(platform::host::agency::AgencyData::ApKeyOf(GetParam().kind, agency, number));
    return record.empty() ? std::string("(none)") : platform::base::Trim(record.substr(25, 25));
  }
};

// With the main program's context agency 02 and the current agency 01, the screen shows,
// edits and saves the current agency's profile: an "Edited" record, the row and "ap" record of
// agency 01 renamed, agency 02's profile as it was.
TEST_P(MaintScreensTest, TheCurrentAgencyIsTheScreensAgency) {
  const TScreenCase& c = GetParam();
  host::SetContext(host::kChainAgy, "02");
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    EXPECT_EQ(Text(f, c.nameControl), c.shownName);
    UserType(f, c.nameControl, "Renamed Profile");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(Name("01", c.number), "Renamed Profile");
  EXPECT_EQ(ApName("01", c.number), "Renamed Profile");
  EXPECT_EQ(Name("02", c.otherNumber), c.otherName);
  EXPECT_EQ(ApName("02", c.otherNumber), c.otherName);
  EXPECT_TRUE(host::ReadErrorLog().empty());
}

// Exit, then Yes to the save question, with the table refusing the post: the refusal is
// shown, the screen stays open with the edits; once the table takes it, the next Exit saves.
TEST_P(MaintScreensTest, ExitKeepsTheScreenUntilTheSaveSucceeded) {
  const TScreenCase& c = GetParam();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "post");
  script_.ExpectForm(c.caption, [&](TForm& f) {
    UserType(f, c.nameControl, "Renamed Profile");
    EXPECT_FALSE(f.CloseQuery());
    EXPECT_EQ(Text(f, c.nameControl), "Renamed Profile");
    Machine().ClearFaults();
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("You have changed this ", ui::mrYes);
  script_.ExpectBoxContaining("refused the post", ui::mrOk);
  script_.ExpectBoxContaining("You have changed this ", ui::mrYes);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), "Renamed Profile");
  EXPECT_EQ(ApName("01", c.number), "Renamed Profile");
}

// A delete the table refuses is shown to the person and logged with 76; the profile stays.
TEST_P(MaintScreensTest, RefusedDeleteIsShownAndLogged) {
  const TScreenCase& c = GetParam();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "delete");
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, c.nameControl), c.shownName);
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(c.deleteQuestion, ui::mrYes);
  if (c.deleteNeedsPassword) {
    script_.ExpectForm("Password", [](TForm& f) {
      UserType(f, "edtAnswer", "secret");
      UserClick(f, "btnOK");
    });
  }
  script_.ExpectBoxContaining("refused the delete", ui::mrOk);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  Machine().ClearFaults();
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: btnDeleteClick: ", 0), 0u) << errors[0];
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_NE(ApName("01", c.number), "(none)");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// The tool buttons' hints name the screen's kind as its own description words them.
TEST_P(MaintScreensTest, ToolHints) {
  const TScreenCase& c = GetParam();
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    EXPECT_EQ(ui::FindControl(f, "btnSearch").Hint, c.findHint);
    EXPECT_EQ(ui::FindControl(f, "btnAdd").Hint, c.addHint);
    EXPECT_EQ(ui::FindControl(f, "btnHistory").Hint, c.historyHint);
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
}

// What the agency and vendor saves trace: the agency's ZIP split, the vendor's "ap" write.
TEST_F(MaintScreenTest, SaveTraces) {
  script_.ExpectForm("Agency Maintenance", [](TForm& f) {
    UserType(f, "edtZip", "60601");  // no extension (nine digits would be masked as an SSN)
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  EXPECT_EQ(DebugLines("FullZip a ["), std::vector<std::string>{"FullZip a [60601-    ]"});
  EXPECT_EQ(DebugLines("FullZip b ["), std::vector<std::string>{"FullZip b [60601    ]"});
  EXPECT_EQ(DebugLines("ExtZip ["), std::vector<std::string>{"ExtZip [    ]"});
  script_.ExpectForm("Vendor Maintenance", [](TForm& f) {
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "006"), ui::mrCancel);
  EXPECT_EQ(DebugLines("writing ap 00 rec"), std::vector<std::string>{"Status 0 writing ap 00 rec"});
}

INSTANTIATE_TEST_SUITE_P(EightScreens, MaintScreensTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<TScreenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace profiles
