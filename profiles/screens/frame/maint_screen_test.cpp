// The maintenance-screen base with settings the bank screen does not use: a fixture screen on
// the Department table (number width 2, the numeric edits counted in the change walk, a
// password before a delete), run in the test program itself against the stand-in host.
#include "profiles/screens/frame/maint_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/extra_fields.h"
#include "platform/host/host.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "platform/host/agency/agency_data.h"
#include "profiles/screens/frame/screen_test_fixture.h"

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
    .numberWidth = platform::base::kDepartmentCodeWidth,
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
    if (writePhone) (void)PutExtraField("0050070", "3125550100", KeyNumber(apDpt->Text()));
  }
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override {
    if (!listPhone) return {};
    return ExtraFieldsUnder({"0050070"}, KeyNumber(number));
  }

public:
  bool failExtraFields = false;
  bool writePhone = false;  // the save writes the phone's extra field
  bool listPhone = false;   // the screen lists it among the fields its save writes
};

class MaintScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  }
  // Run: the fixture screen on a number, as an export shows it.
  void Run(const std::string& number, bool failExtraFields = false, bool writePhone = false, bool listPhone = false) {
    TfrmFixture screen(nullptr);
    screen.failExtraFields = failExtraFields;
    screen.writePhone = writePhone;
    screen.listPhone = listPhone;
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

// Edits, the stored number of another record typed and not left, then a step, Exit or Find
// with Yes to the save question: the record shown is saved under its own number, the typed
// one is shown, and what was asked goes on from it.
TEST_F(MaintScreenTest, YesWithATypedStoredNumberSavesShowsItAndGoesOn) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kDepartment, "01", "3", "Claims");
  Build(more);
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserType(f, "edtName", "Private Lines");
    UserType(f, "apDpt", "2");  // not full: the focus stays
    UserClick(f, "btnNext");    // Yes: department 1 saved, 2 shown, then the step to 3
    EXPECT_EQ(Text(f, "apDpt"), "3");
    EXPECT_EQ(Text(f, "edtName"), "Claims");
    UserType(f, "edtName", "Claims Office");
    UserType(f, "apDpt", "1");
    UserClick(f, "btnExit");  // Yes: department 3 saved, 1 shown, then closed
  });
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrYes);
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrYes);
  Run("01");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].key, "     1");
  EXPECT_EQ(trail[1].key, "     3");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "1")).substr(25, 13), "Private Lines");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "2")).substr(25, 16), "Commercial Lines");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "3")).substr(25, 13), "Claims Office");
}

// Two workstations: A starts a new department under a number not on file, B stores a
// department under that same number meanwhile; A's save is refused, shown and logged, B's
// department stays as B saved it, and A keeps its entries.
TEST_F(MaintScreenTest, ANewNumberAnotherWorkstationAddedIsNeverWrittenOver) {
  constexpr const char* kRefusal = "Department was not saved: Record was added by another user";
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserType(f, "apDpt", "12");  // full: left, not on file, a new department
    UserType(f, "edtName", "Claims A");
    {
      TfrmFixture other(nullptr);
      other.strCurrent = "01";
      other.LoadScreen();
      other.ShowModal();
    }
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "edtName"), "Claims A");
    UserClick(f, "btnExit");  // No
  });
  script_.ExpectForm("Fixture Maintenance", [](TForm& f) {
    UserType(f, "apDpt", "12");
    UserType(f, "edtName", "Claims B");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kRefusal, ui::mrOk);
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrNo);
  Run("01");
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "12")).substr(25, 8), "Claims B");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(host::ReadErrorLog(), std::vector<std::string>{std::string("76: ") + kRefusal});
}

// A save that writes an extra field its screen does not list among those it writes (which
// the frame keeps as loaded, to find another program's change of them) is refused as the
// screen's fault, logged, and stores nothing; listed, the same field is stored.
TEST_F(MaintScreenTest, AnExtraFieldTheScreenDoesNotListIsNeverWritten) {
  constexpr const char* kRefusal = "Department was not saved: the extra field 0050070 is not kept by its screen";
  const auto save = [](TForm& f) {
    UserType(f, "edtName", "Private Lines");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "edtName"), "Private Lines");
    UserClick(f, "btnExit");
  };
  const std::optional<std::string> before = host::GetExtraField("0050070", "1");
  script_.ExpectForm("Fixture Maintenance", save);
  script_.ExpectBox(kRefusal, ui::mrOk);
  script_.ExpectBox("You have changed this Department. Do you want to save changes?", ui::mrNo);
  Run("01", false, true, false);
  EXPECT_EQ(host::GetExtraField("0050070", "1"), before);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], "76: TMaintScreen writes the extra field 0050070 it does not list");
  EXPECT_EQ(errors[1], std::string("76: ") + kRefusal);

  script_.ExpectForm("Fixture Maintenance", save);
  Run("01", false, true, true);
  EXPECT_EQ(host::GetExtraField("0050070", "1"), "3125550100");
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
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

}  // namespace
}  // namespace profiles
