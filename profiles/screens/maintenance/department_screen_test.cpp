// The department screen end to end: ShowDptProfile of libTellary.so called as the main
// program calls it, against the stand-in host, a person's actions scripted; then what reached
// the Department table, the "ap" file, the host's audit trail, extra fields and journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using testing::ControlText;
using testing::ToolbarButtons;
using ui::TForm;

constexpr const char* kScreen = "Department Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Department. Do you want to save changes?";

class DepartmentScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's departments 01 (Personal Lines) and 02; this gives 02 a
    // phone, e-mail and fax. Agency 02 holds its own 01.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kDepartment, "01", "02", "Commercial Lines")
        .Column("Contact", "Chris Commercial")
        .Column("Phone", "(309)555-0202")
        .Column("Fax", "(309)555-0203")
        .Column("Email", "commercial@agency.example");
    Build(more);
  }
  static std::vector<std::string> Row(const std::string& number, const std::vector<std::string>& columns) {
    return TableRow("Department", "01", number, columns);
  }
};

// A blank code or one not on file opens agency 01's first department; the alpha code shown
// is the host's extra field "0050510", read with the extra-field files opened and left open.
TEST_F(DepartmentScreenTest, OpensOnTheFirstDepartment) {
  ASSERT_TRUE(host::PutExtraField("0050510", " ", "PERSNL", "     1"));
  for (const char* number : {"", "77"}) {
    SCOPED_TRACE(number);
    script_.ExpectForm(kScreen, [](TForm& f) {
      EXPECT_EQ(ControlText(f, "apDpt"), "1");
      EXPECT_EQ(ControlText(f, "edtDptName"), "Personal Lines");
      EXPECT_EQ(ControlText(f, "edtAddr1"), "100 Main Street");
      EXPECT_EQ(ControlText(f, "edtContact"), "Pat Personal");
      EXPECT_EQ(ControlText(f, "edtAlpha"), "PERSNL");
      UserClick(f, "btnNext");
      EXPECT_EQ(ControlText(f, "apDpt"), "2");
      EXPECT_EQ(ControlText(f, "edtFax"), "(309)555-0203");
      EXPECT_EQ(ControlText(f, "edtAlpha"), "COMMER");  // the sample's own "0050510"
      UserClick(f, "btnNext");  // the last: stays
      EXPECT_EQ(ControlText(f, "apDpt"), "2");
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowDptProfile", number), ui::mrCancel);
  }
  EXPECT_FALSE(JournalOf("OpenDBFiles2").empty());
  EXPECT_TRUE(JournalOf("CloseDBFiles").empty());
}

// Without the view right the export refuses with "Access Denied." and 2.
TEST_F(DepartmentScreenTest, NoViewRightIsDenied) {
  host::SetRights("01", "515", *host::ParseRights("DEA-"));
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
}

// Department 01 saved with the phone (214)555-1234 and an empty fax: the masked texts in the
// row, the phone's ten digits in "0050070" and what is left of the empty fax mask in
// "0050071", both under the code unpadded and readable under "01" and "    01"; the "ap"
// record keeps the alpha code entered and the address.
TEST_F(DepartmentScreenTest, SavePhoneAndFaxDigits) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtPhone", "2145551234");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtAlpha")));  // the host's alpha of the name
    EXPECT_EQ(ControlText(f, "edtAlpha"), "PERSON");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
  const auto row = Row("01", {"Phone", "Fax", "Zip", "Contact"});
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0], "(214)555-1234");
  EXPECT_EQ(platform::base::Trim(row[1]), "(   )   -");
  EXPECT_EQ(row[2], "62701-");
  EXPECT_EQ(row[3], "Pat Personal");
  for (const char* key : {"1", "     1"}) {
    EXPECT_EQ(host::GetExtraField("0050070", key), "2145551234") << key;
    EXPECT_EQ(host::GetExtraField("0050071", key), "     -   ") << key;
  }
  const auto puts = JournalOf("PutDBDEFN2Data");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0], (std::vector<std::string>{"0050070", " ", "2145551234", "1", ""}));
  EXPECT_EQ(puts[1], (std::vector<std::string>{"0050071", " ", "     -   ", "1", ""}));
  EXPECT_FALSE(JournalOf("CloseDBFiles").empty());
  const std::string record = ApRecord(host::ApKey("005", "01", "01"));
  ASSERT_EQ(record.size(), 160u);
  EXPECT_EQ(record.substr(0, 25), "00500001     100005PERSON");
  EXPECT_EQ(record.substr(25, 26), "Personal Lines" + std::string(12, ' '));
  EXPECT_EQ(record.substr(51, 25), "100 Main Street" + std::string(10, ' '));
  EXPECT_EQ(record.substr(101, 25), "Springfield   IL62701    ");
  EXPECT_EQ(record.substr(126), std::string(34, '\0'));
  // The table has no alpha column: the next load shows the host's field again.
  EXPECT_EQ(host::GetExtraField("0050510", "01"), std::nullopt);
}

// Create New keeps the e-mail and phone of the department shown and empties the rest; the
// code offered is characters 5 and 6 of the host's next number (01 and 02 are taken).
TEST_F(DepartmentScreenTest, CreateNewKeepsEmailAndPhone) {
  host::SetNextNumber("005", 1);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(ControlText(f, "apDpt"), "3");
    EXPECT_EQ(ControlText(f, "edtPhone"), "(309)555-0202");
    EXPECT_EQ(ControlText(f, "edtEmail"), "commercial@agency.example");
    for (const char* empty : {"edtDptName", "edtAddr1", "edtCity", "edtContact", "edtAlpha"}) {
      EXPECT_EQ(ControlText(f, empty), "") << empty;
    }
    EXPECT_EQ(platform::base::Trim(ControlText(f, "edtFax")), "(   )   -");
    EXPECT_EQ(ToolbarButtons(f), "--CS");
    UserType(f, "edtDptName", "Benefits");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowDptProfile", "02"), ui::mrCancel);
  EXPECT_EQ(Row("03", {"Name", "Phone", "Email", "Contact"}),
            (std::vector<std::string>{"Benefits", "(309)555-0202", "commercial@agency.example", ""}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].kind, 134);
  EXPECT_EQ(trail[0].key, "     3");
  EXPECT_EQ(trail[0].text, "Added Department \r     3Name has changed from  to Benefits\r");
  EXPECT_EQ(host::GetExtraField("0050070", "3"), "3095550202");
}

// A change of the fax alone asks to save when stepping and adds no line; a change of the
// contact alone adds exactly its line.
TEST_F(DepartmentScreenTest, ChangeListOfFaxAndContact) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtFax", "2145559999");
    UserClick(f, "btnNext");  // Yes
    EXPECT_EQ(ControlText(f, "apDpt"), "2");
    UserType(f, "edtContact", "Casey Commercial");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].text, "Edited Department \r     1");
  EXPECT_EQ(trail[1].text,
            "Edited Department \r     2Contact has changed from Chris Commercial to Casey Commercial\r");
  EXPECT_EQ(Row("01", {"Fax"}), std::vector<std::string>{"(214)555-9999"});
  EXPECT_EQ(host::GetExtraField("0050071", "1"), "2145559999");
  EXPECT_EQ(Row("02", {"Contact", "Email"}),
            (std::vector<std::string>{"Casey Commercial", "commercial@agency.example"}));
}

// A code not on file empties the screen but keeps the e-mail and phone; what is typed then
// stays when the code field is left again with the same code, and Save adds that code.
TEST_F(DepartmentScreenTest, NewCodeKeepsWhatIsTyped) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apDpt", "09");
    EXPECT_EQ(ControlText(f, "edtDptName"), "");
    EXPECT_EQ(ControlText(f, "edtEmail"), "commercial@agency.example");
    UserType(f, "edtDptName", "Claims");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "apDpt")));
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(ControlText(f, "edtDptName"), "Claims");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowDptProfile", "02"), ui::mrCancel);
  EXPECT_EQ(Row("09", {"Name", "Email"}), (std::vector<std::string>{"Claims", "commercial@agency.example"}));
  EXPECT_EQ(host::ReadAuditTrail().at(0).key, "     9");
}

// Delete removes the row and the "ap" records of the code; the audit record names it. A
// user without the right gets the refusal and nothing goes.
TEST_F(DepartmentScreenTest, Delete) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(ControlText(f, "apDpt"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Department?", ui::mrYes);
  EXPECT_EQ(Show("ShowDptProfile", "02"), ui::mrCancel);
  EXPECT_EQ(TableRows("Department", "01", {"Number"}), (std::vector<std::vector<std::string>>{{" 1"}}));
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "02")), "");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].text, "Deleted Department \r\n     2 Commercial Lines");

  host::SetRights("01", "515", *host::ParseRights("-EAV"));
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxWithCaption("Error", "You are not allowed to delete departments.", ui::mrCancel);
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
  EXPECT_EQ(TableRows("Department", "01", {"Number"}).size(), 1u);
}

// A refused row: the refusal is shown and logged, and neither the "ap" record nor the phone
// and fax fields are written; the screen keeps the edits (leaving asks to save).
TEST_F(DepartmentScreenTest, PostRefusedWritesNoExtraFields) {
  const std::string before = ApRecord(host::ApKey("005", "01", "01"));
  Machine().AddFault("tablefail", RiskDb() + "\\Department", "post");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtPhone", "2145551234");
    UserType(f, "edtDptName", "Personal Lines East");
    UserClick(f, "btnSave");
    EXPECT_EQ(ControlText(f, "edtDptName"), "Personal Lines East");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("Department was not saved: ", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(Row("01", {"Name"}), std::vector<std::string>{"Personal Lines"});
  EXPECT_EQ(ApRecord(host::ApKey("005", "01", "01")), before);
  EXPECT_EQ(host::GetExtraField("0050070", "01"), std::nullopt);
  EXPECT_TRUE(JournalOf("PutDBDEFN2Data").empty());
}

// A department-number control on another screen (the print dialog's range) opens the screen
// through the library's dispatch.
TEST_F(DepartmentScreenTest, OpenedFromANumberControl) {
  ExpectOpenedFromPrintRange(kScreen, "02", [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apDpt"), "2");
    EXPECT_EQ(ControlText(f, "edtDptName"), "Commercial Lines");
  });
  EXPECT_EQ(Show("ShowDptProfile", "01"), ui::mrCancel);
  EXPECT_EQ(DebugLines("ShowDptProfile came back with ["),
            std::vector<std::string>{"ShowDptProfile came back with [02]"});
}

}  // namespace
}  // namespace profiles
