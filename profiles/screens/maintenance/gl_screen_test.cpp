// The G/L account screen end to end: ShowGLProfile of libTellary.so called as the main
// program calls it, against the stand-in host, a person's actions scripted; then what reached
// the GLCodes table, the "ap" file, the host's audit trail and extra fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using testing::ControlText;
using ui::TForm;

constexpr const char* kScreen = "General Ledger (G/L) Maintenance";
constexpr const char* kSaveQuestion = "You have changed this General Ledger. Do you want to save changes?";

ui::TComboBox& List(const TForm& f, const char* name) { return dynamic_cast<ui::TComboBox&>(ui::FindControl(f, name)); }
// Items: a list's entries joined by ",".
std::string Items(const TForm& f, const char* name) {
  std::string s;
  for (const auto& item : List(f, name).Items) s += (s.empty() ? "" : ",") + item;
  return s;
}
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
bool Shown(const TForm& f, const char* name) { return ui::FindControl(f, name).Visible(); }

class GLScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's accounts 1000 (asset, bank sub-accounts), 1130 (asset,
    // clients) and 2110 (liability, companies); this adds 3000, an asset with company
    // sub-accounts used as vendors, 4000 with options outside the lists, and 5000 with no type.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kGLAccount, "01", "3000", "Agency Vendors")
        .Column("GLType", "A")
        .Column("GLSubType", "F")
        .Column("SubAcctType", "003")
        .Column("CmpAsVen", "Y")
        .Column("GLInquiryOption", "M")
        .Column("RepSubtotal", "D");
    more.Profile(platform::host::agency::kGLAccount, "01", "4000", "Odd Options")
        .Column("GLType", "I")
        .Column("GLSubType", "M")
        .Column("SubAcctType", "000")
        .Column("GLInquiryOption", "X")
        .Column("RepSubtotal", "Q");
    more.Profile(platform::host::agency::kGLAccount, "01", "5000", "No Type").Column("GLSubType", "Z").Column("SubAcctType", "042");
    Build(more);
  }
  static std::vector<std::string> Row(const std::string& agency, const std::string& number) {
    return TableRow("GLCodes", agency, number,
                    {"GLType", "GLSubType", "SubAcctType", "GLInquiryOption", "RepSubtotal", "CmpAsVen"});
  }
  // ExtraFields: the six extra fields of an account, in the order a save writes them.
  static std::vector<std::string> ExtraFields(const std::string& number) {
    std::vector<std::string> values;
    for (const char* field : {"0080625", "0080156", "0080157", "0080013", "0080164", "0080162"}) {
      values.push_back(host::GetExtraField(field, number).value_or("(none)"));
    }
    return values;
  }
};

// The type rules on a new account: each type's sub-types with the first chosen, and a
// capital account with none and no sub-accounts, both lists locked until another type is
// chosen; back on Asset both are open again on "Current".
TEST_F(GLScreenTest, TypeRules) {
  struct Case {
    const char* type;
    const char* subTypes;
    const char* subType;  // chosen
    bool open;            // sub-type and sub-account lists enabled
  } cases[] = {
      {"Liability", "Current,Long Term,Other", "Current", true},
      {"Income", "Operating,Miscellaneous", "Operating", true},
      {"Expense", "Sales,Administrative,Other", "Sales", true},
      {"Capital", "Not Applicable", "", false},
      {"Asset", "Current,Fixed,Other", "Current", true},
  };
  script_.ExpectForm(kScreen, [&](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(ControlText(f, "edtGLName"), "** New Item **");
    EXPECT_EQ(ControlText(f, "cbGLType"), "Asset");
    EXPECT_EQ(ControlText(f, "cbSubAcct"), "No Sub-Accounts");
    EXPECT_EQ(ControlText(f, "cbGLInq"), "Totals Only");
    EXPECT_EQ(ControlText(f, "cbReportSubT"), "Department Sub-Totals");
    UserSelect(f, "cbSubAcct", "Client");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.type);
      UserSelect(f, "cbGLType", c.type);
      EXPECT_EQ(Items(f, "cbGLSubType"), c.subTypes);
      EXPECT_EQ(ControlText(f, "cbGLSubType"), c.subType);
      EXPECT_EQ(Enabled(f, "cbGLSubType"), c.open);
      EXPECT_EQ(Enabled(f, "cbSubAcct"), c.open);
      if (!c.open) {
        EXPECT_EQ(ControlText(f, "cbSubAcct"), "No Sub-Accounts");
      }
    }
    // Every list is back to what Create New showed: no change, nothing to ask.
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowGLProfile", "1000"), ui::mrCancel);
}

// A capital account saves a blank sub-type, "000" sub-accounts and "N000" in "0080013"; the
// six extra fields are written in their order under the code padded to 6.
TEST_F(GLScreenTest, CapitalSave) {
  host::SetNextNumber("008", 3100);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(ControlText(f, "apGL"), "3100");
    UserType(f, "edtGLName", "Owner Equity");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtAlpha")));  // the host's alpha of the name
    UserSelect(f, "cbGLType", "Capital");
    UserSelect(f, "cbGLInq", "Monthly Totals");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowGLProfile", "1000"), ui::mrCancel);
  const auto row = Row("01", "3100");
  ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(row[0], "C");
  EXPECT_EQ(platform::base::Trim(row[1]), "");
  EXPECT_EQ(row[2], "000");
  EXPECT_EQ(row[3], "M");
  EXPECT_EQ(row[4], "D");
  EXPECT_EQ(platform::base::Trim(row[5]), "");
  EXPECT_EQ(ExtraFields("3100"), (std::vector<std::string>{"OWNERE", "C", " ", "N000", "M", "D"}));
  const auto puts = JournalOf("PutDBDEFN2Data");
  ASSERT_EQ(puts.size(), 6u);
  EXPECT_EQ(puts[2], (std::vector<std::string>{"0080157", " ", " ", "  3100", ""}));
  EXPECT_EQ(TableRow("GLCodes", "01", "3100", {"AlphaCode"}), std::vector<std::string>{"OWNERE"});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].kind, 138);
  EXPECT_EQ(trail[0].text,
            "Added General Ledger \r  3100Name has changed from ** New Item ** to Owner Equity\r"
            "Alpha Code has changed from  to OWNERE\r");
  const std::string record = ApRecord(host::ApKey("008", "01", "3100"));
  EXPECT_EQ(record.substr(19, 18), "OWNEREOwner Equity");
  EXPECT_EQ(record.substr(123), std::string(37, '\0'));
}

// The vendor flag: shown only for company sub-accounts and never on 2110 or 1130; a capital
// account has no sub-accounts and so no flag; a hidden tick comes back with "Company" but is
// never saved. New accounts of agency 02, whose chart lacks 2110 and 1130.
TEST_F(GLScreenTest, VendorFlag) {
  host::SetContext(host::kCurrentAgency, "02");
  host::SetContext(host::kChainAgy, "02");
  struct Case {
    const char* code;
    std::vector<const char*> steps;  // sub-account or type choices, "tick" to tick the box
    bool shown;
    const char* subAcct;  // saved
    const char* flag;     // saved CmpAsVen
  } cases[] = {
      {"2110", {"Company"}, false, "003", ""},
      {"1130", {"Company"}, false, "003", ""},
      {"3001", {"Company", "tick"}, true, "003", "Y"},
      {"3002", {"Client"}, false, "001", ""},
      {"3003", {"Company", "tick", "Client"}, false, "001", ""},
      {"3004", {"Company", "tick", "Client", "Company"}, true, "003", "Y"},
      {"3005", {"Company", "tick", "Capital"}, false, "000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      UserType(f, "apGL", c.code);
      EXPECT_EQ(ControlText(f, "edtGLName"), "");
      UserType(f, "edtGLName", "Account");
      for (const char* step : c.steps) {
        if (std::string(step) == "tick") {
          ASSERT_TRUE(Shown(f, "ckCmpAsVend"));
          UserClick(f, "ckCmpAsVend");
        } else if (std::string(step) == "Capital") {
          UserSelect(f, "cbGLType", step);
        } else {
          UserSelect(f, "cbSubAcct", step);
        }
      }
      EXPECT_EQ(Shown(f, "ckCmpAsVend"), c.shown);
      UserClick(f, "btnSave");
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowGLProfile", ""), ui::mrCancel);
    const auto row = Row("02", c.code);
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[2], c.subAcct);
    EXPECT_EQ(platform::base::Trim(row[5]), c.flag);
  }
}

// After a load the classification lists are locked; the stored flag shows on a company
// account; options outside the lists fall back to "All Details" and "No Sub-Totals"; a
// change of a list alone asks to save; Create New unlocks the lists.
TEST_F(GLScreenTest, LoadLocksAndFallbacks) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apGL"), "3000");
    EXPECT_EQ(ControlText(f, "cbGLSubType"), "Fixed");
    EXPECT_EQ(ControlText(f, "cbSubAcct"), "Company");
    EXPECT_TRUE(Shown(f, "ckCmpAsVend"));
    EXPECT_TRUE(dynamic_cast<ui::TCheckBox&>(ui::FindControl(f, "ckCmpAsVend")).Checked());
    for (const char* list : {"cbGLType", "cbGLSubType", "cbSubAcct"}) EXPECT_FALSE(Enabled(f, list)) << list;
    EXPECT_TRUE(Enabled(f, "cbGLInq"));
    UserClick(f, "btnNext");
    EXPECT_EQ(ControlText(f, "apGL"), "4000");
    EXPECT_EQ(ControlText(f, "cbGLType"), "Income");
    EXPECT_EQ(ControlText(f, "cbGLSubType"), "Miscellaneous");
    EXPECT_EQ(ControlText(f, "cbGLInq"), "All Details");
    EXPECT_EQ(ControlText(f, "cbReportSubT"), "No Sub-Totals");
    EXPECT_FALSE(Shown(f, "ckCmpAsVend"));
    UserSelect(f, "cbReportSubT", "Department Sub-Totals");
    UserClick(f, "btnAdd");  // Yes
    for (const char* list : {"cbGLType", "cbGLSubType", "cbSubAcct"}) EXPECT_TRUE(Enabled(f, list)) << list;
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowGLProfile", "3000"), ui::mrCancel);
  EXPECT_EQ(Row("01", "4000"), (std::vector<std::string>{"I", "M", "000", "A", "D", ""}));
  EXPECT_EQ(host::ReadAuditTrail().at(0).text, "Edited General Ledger \r  4000");
}

// A row with an empty type leaves the lists as they were; its save writes the stored type,
// sub-type and sub-accounts back unchanged.
TEST_F(GLScreenTest, EmptyTypeKeepsTheStoredValues) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "cbGLType"), "");
    UserType(f, "edtGLName", "Has No Type");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowGLProfile", "5000"), ui::mrCancel);
  const auto row = Row("01", "5000");
  ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(platform::base::Trim(row[0]), "");
  EXPECT_EQ(row[1], "Z");
  EXPECT_EQ(row[2], "042");
  EXPECT_EQ(TableRow("GLCodes", "01", "5000", {"Name"}), std::vector<std::string>{"Has No Type"});
  EXPECT_EQ(ExtraFields("5000")[1], " ");
  EXPECT_EQ(ExtraFields("5000")[3], "Y042");
}

// A delete needs the password again: a cancelled password removes nothing; a confirmed one
// removes the row and the "ap" records and writes the audit record.
TEST_F(GLScreenTest, DeleteNeedsThePassword) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(ControlText(f, "edtGLName"), "Agency Vendors");
    UserClick(f, "btnDelete");
    EXPECT_EQ(ControlText(f, "apGL"), "");
    for (const char* list : {"cbGLType", "cbGLSubType", "cbSubAcct"}) EXPECT_TRUE(Enabled(f, list)) << list;
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this G/L?", ui::mrYes);
  script_.ExpectForm("Password", [](TForm& f) { UserClick(f, "btnCancel"); });
  script_.ExpectBox("Are you sure? Delete this G/L?", ui::mrYes);
  script_.ExpectForm("Password", [&](TForm& f) {
    EXPECT_EQ(Row("01", "3000").size(), 6u);  // nothing removed by the first try
    UserType(f, "edtAnswer", "secret");
    UserClick(f, "btnOK");
  });
  EXPECT_EQ(Show("ShowGLProfile", "3000"), ui::mrCancel);
  EXPECT_EQ(Row("01", "3000"), std::vector<std::string>{});
  EXPECT_EQ(ApRecord(host::ApKey("008", "01", "3000")), "");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].text, "Deleted General Ledger \r\n  3000 Agency Vendors");
  EXPECT_EQ(JournalOf("fCheckPassword"), (std::vector<std::vector<std::string>>{{"1", "0"}, {"1", "1"}}));
}

// A blank number opens the first account; a G/L-number control on another screen (the print
// dialog's range) opens the screen through the dispatch.
TEST_F(GLScreenTest, BlankNumberAndNumberControl) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apGL"), "1000");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowGLProfile", ""), ui::mrCancel);
  ExpectOpenedFromPrintRange(kScreen, "2110", [](TForm& f) {
    EXPECT_EQ(ControlText(f, "edtGLName"), "Company Payable");
    EXPECT_FALSE(Shown(f, "ckCmpAsVend"));
  });
  EXPECT_EQ(Show("ShowGLProfile", ""), ui::mrCancel);
}

}  // namespace
}  // namespace profiles
