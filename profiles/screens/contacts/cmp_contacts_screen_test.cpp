// The company-contact screen and the contact finder end to end, through ShowCmpContactProfile,
// ShowContactSearch and ShowCmpContactSearch of libTellary.so: the CmpCont and Contact rows,
// the "080" records and what the searches copy back.
#include "profiles/screens/contacts/cmp_contacts_screen.h"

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

constexpr const char* kScreen = "Contacts";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }

class CmpContactsScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Company 005 (Acme, Illinois) holds contacts 1 Pat Underwriter and 2 Lee Claims.
    host::SetRights("01", "513", *host::ParseRights("DEAV"));
  }
  static std::vector<std::string> CmpContactRow(const std::string& number, const std::vector<std::string>& columns) {
    return TableRowWhere("CmpCont", {{"AgyCode", "01"}, {"CmpNum", "  5"}, {"Number", number}}, columns);
  }
  static std::string CmpContactRecord(const std::string& number) {
    return ExtApRecord(platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kCompanyContact, "01", "005", number));
  }
};

// A new contact of company 005 takes the next "080" item number (3), starts in the company's
// own state, and is stored as a row and a record of exact bytes.
TEST_F(CmpContactsScreenTest, SavesANewContact) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldState"), "IL");
    UserType(f, "fldName", "Robin Agent");
    UserType(f, "fldAdd1", "1 Claims Court");
    UserType(f, "fldCity", "Chicago");
    UserType(f, "fldZip", "60601");
    UserType(f, "fldWork", "3125550100");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     3");
    UserClick(f, "btnExit");
  });
  std::string contact = "first";
  EXPECT_EQ(ShowItem("ShowCmpContactProfile", "005", contact), ui::mrOk);
  EXPECT_EQ(contact, "     3");
  EXPECT_EQ(CmpContactRow("3", {"Name", "State", "Phone1", "Phone2", "InactiveAcct"}),
            (std::vector<std::string>{"Robin Agent", "IL", "(312)555-0100", "", "False"}));
  const std::string record = CmpContactRecord("3");
  ASSERT_EQ(record.size(), 138u);
  EXPECT_EQ(record.substr(0, 22), "08001     5     300080");
  EXPECT_EQ(record.substr(30, 7), "     3 ");
  EXPECT_EQ(record.substr(37, 11), "Robin Agent");
  EXPECT_EQ(record.substr(126, 12), "IL60601     ");
}

// A company whose "ap" record is missing, or gives no state, starts a new contact in "TX".
TEST_F(CmpContactsScreenTest, ANewContactDefaultsToTexasWithoutTheCompanysState) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kCompany, "01", "006", "Stateless Mutual");  // no address: no state
  Build(more);
  for (const char* company : {"006", "077"}) {
    SCOPED_TRACE(company);
    script_.ExpectForm(kScreen, [](TForm& f) {
      EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
      EXPECT_EQ(Text(f, "fldState"), "TX");
      UserClick(f, "btnExit");
    });
    std::string contact = "first";
    EXPECT_EQ(ShowItem("ShowCmpContactProfile", company, contact), ui::mrOk);
  }
}

// Editing an existing contact rewrites its row and its "080" record in place: the same key,
// the new texts, a full ZIP stored with its hyphen in the row and as nine digits in the
// record; the other contact's record is untouched.
TEST_F(CmpContactsScreenTest, EditingRewritesTheRecordInPlace) {
  const std::string other = CmpContactRecord("2");
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "Pat Underwriter");
    UserType(f, "fldName", "Pat Senior Underwriter");
    UserType(f, "fldZip", "606012345");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     1");
    UserClick(f, "btnExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowItem("ShowCmpContactProfile", "005", contact), ui::mrOk);
  EXPECT_EQ(contact, "     1");
  EXPECT_EQ(CmpContactRow("1", {"Name", "ZipCode"}),
            (std::vector<std::string>{"Pat Senior Underwriter", "60601-2345"}));
  const std::string record = CmpContactRecord("1");
  ASSERT_EQ(record.size(), 138u);
  EXPECT_EQ(record.substr(0, 22), "08001     5     100080");
  EXPECT_EQ(record.substr(30, 7), "     1 ");
  EXPECT_EQ(record.substr(37, 25), std::string("Pat Senior Underwriter").append(3, ' '));
  EXPECT_EQ(record.substr(128, 10), "606012345 ");
  EXPECT_EQ(CmpContactRecord("2"), other);
}

// Stepping, Find and Create New ask "... Do you want to save?" about unsaved changes (No moves
// on without saving, Cancel stays), so no entry is dropped unasked.
TEST_F(CmpContactsScreenTest, NavigationAndCreateNewAskFirst) {
  script_.ExpectForm(kScreen, [this](TForm& f) {
    UserType(f, "fldName", "Unsaved One");
    script_.ExpectBox("You have changed this Contact. Do you want to save?", ui::mrCancel);
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldName"), "Unsaved One");
    script_.ExpectBox("You have changed this Contact. Do you want to save?", ui::mrCancel);
    UserClick(f, "btnFind");
    EXPECT_EQ(Text(f, "fldNum"), "     1");
    script_.ExpectBox("You have changed this Contact. Do you want to save?", ui::mrNo);
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldName"), "Lee Claims");
    UserType(f, "fldName", "Unsaved Two");
    script_.ExpectBox("You have changed this Contact. Do you want to save?", ui::mrCancel);
    UserClick(f, "btnAdd");
    EXPECT_EQ(Text(f, "fldName"), "Unsaved Two");
    script_.ExpectBox("You have changed this Contact. Do you want to save?", ui::mrNo);
    UserClick(f, "btnAdd");
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldName"), "");
    UserClick(f, "btnExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowItem("ShowCmpContactProfile", "005", contact), ui::mrOk);
  EXPECT_EQ(CmpContactRow("1", {"Name"}), (std::vector<std::string>{"Pat Underwriter"}));
  EXPECT_EQ(CmpContactRow("2", {"Name"}), (std::vector<std::string>{"Lee Claims"}));
}

// Without the add right Save is off and leaving never asks (the export's refusal without the
// view right is the record rules' case).
TEST_F(CmpContactsScreenTest, RightsOfItem513) {
  host::SetRights("01", "513", *host::ParseRights("---V"));
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_FALSE(ui::FindControl(f, "btnSave").Enabled());
    EXPECT_FALSE(ui::FindControl(f, "btnDelete").Enabled());
    EXPECT_EQ(Text(f, "fldName"), "Pat Underwriter");
    UserType(f, "fldName", "Changed");
    UserClick(f, "btnExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowItem("ShowCmpContactProfile", "005", contact), ui::mrOk);
  EXPECT_EQ(CmpContactRow("1", {"Name"}), (std::vector<std::string>{"Pat Underwriter"}));
}

// Delete removes the row and the records of the contact only.
TEST_F(CmpContactsScreenTest, DeleteRemovesRowAndRecords) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this contact?", ui::mrYes);
  std::string contact = "2";
  EXPECT_EQ(ShowItem("ShowCmpContactProfile", "005", contact), ui::mrOk);
  EXPECT_TRUE(CmpContactRow("2", {"Name"}).empty());
  EXPECT_EQ(CmpContactRecord("2"), "");
  EXPECT_NE(CmpContactRecord("1"), "");
  // The company's number right-justified to 6 in the one item delete's key.
  EXPECT_EQ(DebugLines("DeleteExtApProfile("), std::vector<std::string>{"DeleteExtApProfile([080][     5][     2],ptr)"});
  EXPECT_EQ(DebugLines("Start key [08001     5     200]").size(), 1u);
}

// The client search lists active contacts only (inactive ones with "Show Inactive", in red),
// Select copies the chosen number back; a cancel copies six blanks.
TEST_F(CmpContactsScreenTest, ClientSearchListsActiveContacts) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kContact, "01", "17", "3", "Former Partner").Column("InactiveAcct", true);
  Build(more);
  script_.ExpectForm("Contacts for [ ... ]", [](TForm& f) {
    auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "ContactGrid"));
    EXPECT_EQ(grid.RowCount(), 2);
    UserCheck(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "cbInactives")), true);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.RowColor(2), ui::TTextColor::tcRed);
    EXPECT_EQ(grid.RowColor(0), ui::TTextColor::tcNormal);
    UserCheck(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "cbInactives")), false);
    EXPECT_EQ(grid.RowCount(), 2);
    grid.SelectRowFromUser(1);
    UserClick(f, "Button1");
  });
  std::string contact;
  EXPECT_EQ(ShowItem("ShowContactSearch", "17", contact), ui::mrOk);
  EXPECT_EQ(contact, "     2");

  script_.ExpectForm("Contacts for [ ... ]", [](TForm& f) { UserClick(f, "Button2"); });
  EXPECT_EQ(ShowItem("ShowContactSearch", "17", contact), ui::mrCancel);
  EXPECT_EQ(contact, "      ");
}

// A contact another workstation deleted while the list was open: Select says so and picks
// nothing, the list shows what is on file; a cancel then copies six blanks back.
TEST_F(CmpContactsScreenTest, ChosenContactDeletedElsewhereIsSaidSo) {
  for (const char* exportName : {"ShowContactSearch", "ShowCmpContactSearch"}) {
    SCOPED_TRACE(exportName);
    const bool company = std::string(exportName) == "ShowCmpContactSearch";
    const std::vector<std::pair<std::string, std::string>> key = {
        {"AgyCode", "01"}, {company ? "CmpNum" : "CltNum", company ? "5" : "17"}, {"Number", "2"}};
    script_.ExpectForm("Contacts for [ ... ]", [&](TForm& f) {
      auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "ContactGrid"));
      ASSERT_EQ(grid.RowCount(), 2);
      grid.SelectRowFromUser(1);
      EXPECT_TRUE(WriteElsewhere(company ? "CmpCont" : "Contact", key));
      UserClick(f, "Button1");
      EXPECT_EQ(grid.RowCount(), 1);
      UserClick(f, "Button2");
    });
    script_.ExpectBox("Contact 2 was deleted by another user.", ui::mrOk);
    std::string contact;
    EXPECT_EQ(ShowItem(exportName, company ? "5" : "17", contact), ui::mrCancel);
    EXPECT_EQ(contact, "      ");
  }
}

// Select on an empty list does nothing; a quote in the number stays a value.
TEST_F(CmpContactsScreenTest, EmptyListAndQuotedNumbers) {
  for (const char* client : {"18", "1'8"}) {
    SCOPED_TRACE(client);
    script_.ExpectForm("Contacts for [ ... ]", [](TForm& f) {
      UserClick(f, "Button1");
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      UserClick(f, "Button2");
    });
    std::string contact;
    EXPECT_EQ(ShowItem("ShowContactSearch", client, contact), ui::mrCancel);
    EXPECT_EQ(contact, "      ");
  }
}

// In company mode the company's contacts are listed; the phone columns show the display form.
TEST_F(CmpContactsScreenTest, CompanySearch) {
  script_.ExpectForm("Contacts for [ ... ]", [](TForm& f) {
    auto& grid = dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "ContactGrid"));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(platform::base::Trim(grid.Cell(1, 1)), "Lee Claims");
    EXPECT_EQ(grid.Cell(0, 7), "");  // no Primary column in the company table
    grid.SelectRowFromUser(1);
    UserClick(f, "Button1");
  });
  std::string contact;
  EXPECT_EQ(ShowItem("ShowCmpContactSearch", "005", contact), ui::mrOk);
  EXPECT_EQ(contact, "     2");
}

}  // namespace
}  // namespace profiles
