// The agency screen end to end: ShowAgyProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// Agency table, the "ap" file, the audit trail, the extra fields of the agency, the global
// settings file, the host's context and journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Agency Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Agency. Do you want to save changes?";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
void Page(const TForm& f, const char* caption) { testing::SelectPage(f, "pgAgency", caption); }

class AgencyScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01's dictionary: the last journal used is 100, the next client 19.
    ASSERT_TRUE(host::PutExtraField("0041186", " ", "000100", "    01"));
    ASSERT_TRUE(host::PutExtraField("0040444", " ", "000019", "    01"));
    ASSERT_TRUE(host::PutExtraField("0040438", " ", "000041", "    01"));
  }
  static std::string Chain() { return host::ContextValue(host::kChainAgy); }
  // FieldOf: an extra field of an agency (read under that agency as the context).
  static std::optional<std::string> FieldOf(const std::string& agency, const std::string& code) {
    const std::string chain = Chain();
    host::SetContext(host::kChainAgy, agency);
    auto value = host::GetExtraField(code, agency);
    host::SetContext(host::kChainAgy, chain);
    return value;
  }
};

// Every agency is browsed, whatever the current agency; a blank code opens the context agency.
TEST_F(AgencyScreenTest, BrowsesEveryAgency) {
  host::SetContext(host::kCurrentAgency, "02");
  host::SetContext(host::kChainAgy, "02");
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apAgy"), "02");
    EXPECT_EQ(Text(f, "edtAgyName"), "Lakeside Agency");
    UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "apAgy"), "01");
    EXPECT_EQ(Text(f, "edtAgyName"), "Main Street Agency");
    EXPECT_EQ(Text(f, "edtZip"), "62701-1234");
    EXPECT_EQ(Text(f, "cbAgyType"), "Retail");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apAgy"), "02");
    EXPECT_EQ(Text(f, "cbAgyType"), "MGA");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", ""), ui::mrCancel);
}

// The numbers shown are the dictionary's: the client as stored, the others one past the last
// used. A save that leaves them alone stores the same values, under the saved agency, and
// the columns take the numbers as shown. The main program learns of the agency (code
// right-justified to 2), and its context agency is the same afterwards.
TEST_F(AgencyScreenTest, NumbersRoundTrip) {
  host::SetContext(host::kChainAgy, "02");
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Forms/Numbering Setups");
    EXPECT_EQ(Text(f, "dJrn"), "000101");
    EXPECT_EQ(Text(f, "dClt"), "000019");
    EXPECT_EQ(Text(f, "dInv"), "000042");
    EXPECT_EQ(Text(f, "dCash"), "000001");
    Page(f, "Basic Info");
    UserType(f, "edtContact", "Ann Manager");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "1"), ui::mrCancel);
  EXPECT_EQ(Chain(), "02");
  EXPECT_EQ(FieldOf("01", "0041186"), "000100");
  EXPECT_EQ(FieldOf("01", "0040444"), "000019");
  EXPECT_EQ(FieldOf("01", "0040438"), "000041");
  EXPECT_EQ(FieldOf("01", "0040434"), "000000");
  EXPECT_EQ(FieldOf("01", "0040081"), "Ann Manager");
  EXPECT_EQ(FieldOf("01", "0040077"), "2175550100");
  EXPECT_EQ(FieldOf("02", "0040081"), "");  // agency 02's contact as seeded (none)
  EXPECT_EQ(TableRowWhere("Agency", {{"AgyCode", "01"}}, {"NextJournal", "NextClient", "NextInvoice", "Contact"}),
            (std::vector<std::string>{"101", "19", "42", "Ann Manager"}));
  EXPECT_EQ(JournalOf("iInitAgency"), (std::vector<std::vector<std::string>>{{"01"}}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].kind, 128);
  EXPECT_EQ(trail[0].text, "Edited Agency \r    01Contact has changed from Ann Owner to Ann Manager\r");
  // The context agency moved only for the dictionary's reads and writes (the load's reads,
  // the save's check of the fields as shown, its writes once the save is committed), each
  // time to the agency saved and back.
  std::vector<std::string> moves;
  for (const auto& r : host::ReadJournal()) {
    if (!r.empty() && r[0] == "SetChainAgy") moves.push_back(r.size() > 1 ? r[1] : "");
  }
  ASSERT_GE(moves.size(), 6u);
  ASSERT_EQ(moves.size() % 2, 0u);
  for (size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i], i % 2 == 0 ? "01" : "02") << i;
}

// "Client Next Number" is the number the next new client gets: the main program's numbering
// takes it and moves it on, so the screen then shows the one after; a number typed and saved
// here is the one the next client takes.
TEST_F(AgencyScreenTest, ClientNextNumberIsTheNextClientsNumber) {
  EXPECT_EQ(host::NextClientNumber(), "19");  // what a new client's save is given
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Forms/Numbering Setups");
    EXPECT_EQ(Text(f, "dClt"), "000020");
    UserType(f, "dClt", "50");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "1"), ui::mrCancel);
  EXPECT_EQ(host::NextClientNumber(), "50");
  EXPECT_EQ(FieldOf("01", "0040444"), "000051");
}

// Every next number is refused below 1 (the client's, the next client's number, as the five
// kept as the last one used), naming the control; nothing is written and the main program is
// not told.
TEST_F(AgencyScreenTest, NextNumberBelowOneIsRefused) {
  const struct Case {
    const char* control;
    const char* typed;
    const char* refusal;
    const char* field;
  } cases[] = {
      {"dJrn", "0", "Journal Next Number must be at least 1.", "0041186"},
      {"dClt", "0", "Client Next Number must be at least 1.", "0040444"},
      {"dClt", "-1", "Client Next Number must be at least 1.", "0040444"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.typed);
    const auto stored = FieldOf("01", c.field);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      Page(f, "Forms/Numbering Setups");
      const std::string loaded = Text(f, c.control);
      UserType(f, c.control, c.typed);
      UserClick(f, "btnSave");
      UserType(f, c.control, loaded);  // back to what was loaded: nothing to save
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(c.refusal, ui::mrOk);
    EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    EXPECT_TRUE(JournalOf("iInitAgency").empty());
    EXPECT_EQ(FieldOf("01", c.field), stored);
  }
}

// A changed number is stored less one; once saved it is no longer unsaved work.
TEST_F(AgencyScreenTest, ChangedNumberSavedOnce) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Forms/Numbering Setups");
    UserType(f, "dJrn", "200");
    UserType(f, "dClt", "25");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  EXPECT_EQ(FieldOf("01", "0041186"), "000199");
  EXPECT_EQ(FieldOf("01", "0040444"), "000025");
  ASSERT_EQ(host::ReadAuditTrail().size(), 1u);
  EXPECT_EQ(host::ReadAuditTrail()[0].text, "Edited Agency \r    01");  // numbers add no line
}

// The statement form "Default" sets the product's statement setting; the next screen then
// shows "Default" for every agency; another form clears it.
TEST_F(AgencyScreenTest, StatementSettingIsProductWide) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Forms/Numbering Setups");
    UserSelect(f, "cbStateForm", "Generic");
    UserClick(f, "btnSave");
    EXPECT_EQ(host::GlobalSetting("Settings", "G_fUse2015ClientStatement"), "0");
    UserSelect(f, "cbStateForm", "Default");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  EXPECT_EQ(host::GlobalSetting("Settings", "G_fUse2015ClientStatement"), "1");
  Build(platform::host::agency::AgencyData().Row("Agency", {{"AgyCode", "02"}, {"AgencyName", "Lakeside Agency"},
                                             {"StatementForm", "2"}}));
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "cbStateForm"), "Default");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "02"), ui::mrCancel);
}

// Create New: the whole text the host returns is the code; the set-up defaults (accounts
// 2130, 2318, 2319, no banks); the saved agency's "ap" record byte for byte (the city cut to
// 13, bytes 50 and 114 zero), the row, and the main program told with the code right-justified.
TEST_F(AgencyScreenTest, CreateNewAndSave) {
  host::SetNextNumber("004", 3);
  std::string code;
  script_.ExpectForm(kScreen, [&](TForm& f) {
    UserClick(f, "btnAdd");
    code = Text(f, "apAgy");
    EXPECT_EQ(Text(f, "cbAgyType"), "Retail");
    EXPECT_EQ(Text(f, "edtAgyName"), "");
    Page(f, "Accounting Setups");
    EXPECT_EQ(Text(f, "apVendor"), "2130");
    EXPECT_EQ(Text(f, "apRetained"), "2318");
    EXPECT_EQ(Text(f, "apProfit"), "2319");
    EXPECT_EQ(Text(f, "apCashTrn"), "");
    EXPECT_EQ(Text(f, "apChkTrn"), "");
    EXPECT_EQ(Text(f, "cbFiscalYear"), "January");
    Page(f, "Forms/Numbering Setups");
    EXPECT_EQ(Text(f, "cbInvForm"), "Laser");
    EXPECT_EQ(Text(f, "cbChkForm"), "Laser (middle)");
    EXPECT_EQ(Text(f, "dJrn"), "000001");
    Page(f, "Basic Info");
    UserType(f, "edtAgyName", "Riverside Insurance Agency");
    UserType(f, "edtAlpha", "RIVERS");
    UserType(f, "edtAddr1", "3 River Road");
    UserType(f, "edtCity", "Bloomington Heights");
    UserSelect(f, "cbState", "IL");
    UserType(f, "edtZip", "617011234");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  ASSERT_EQ(code, "03");  // the host's whole answer
  EXPECT_EQ(JournalOf("iInitAgency"), (std::vector<std::vector<std::string>>{{"03"}}));
  EXPECT_EQ(TableRowWhere("Agency", {{"AgyCode", "03"}}, {"AgyCode", "AgencyName", "VendorPayable", "CashBank", "NextJournal"}),
            (std::vector<std::string>{"03", "Riverside Insurance Agency", "2130", "", "1"}));
  const std::string expected = std::string("00400003    0300004RIVERS") + "Riverside Insurance Agenc" +
                               std::string(1, '\0') + "3 River Road             " + std::string(25, ' ') +
                               "Bloomington H" + std::string(1, '\0') + "IL617011234" + std::string(34, '\0');
  EXPECT_EQ(ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kAgency, "03", "03")), expected);
  EXPECT_EQ(FieldOf("03", "0041186"), "000000");
  EXPECT_EQ(FieldOf("03", "0041044"), "2130");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
}

// The accounting tab's controls have no Hint: their change lines begin " has changed from ".
TEST_F(AgencyScreenTest, HintlessAccountLine) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Accounting Setups");
    UserType(f, "apCashTrn", "001");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Agency \r    01 has changed from  to 001\r");
  EXPECT_EQ(FieldOf("01", "0040079"), "001");
}

// Delete asks Yes and then the operator's password: No, or a password not given, deletes
// nothing; confirmed, the row and the records go, the audit names the agency, and the
// dictionary keeps its fields.
TEST_F(AgencyScreenTest, DeleteNeedsYesAndPassword) {
  auto password = [](const char* answer) {
    return [answer](TForm& f) {
      if (*answer == '\0') {
        UserClick(f, "btnCancel");
        return;
      }
      UserType(f, "edtAnswer", answer);
      UserClick(f, "btnOK");
    };
  };
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "edtAgyName"), "Main Street Agency");
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "edtAgyName"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Agency?", ui::mrNo);
  script_.ExpectBox("Are you sure? Delete this Agency?", ui::mrYes);
  script_.ExpectForm("Password", password(""));
  script_.ExpectBox("Are you sure? Delete this Agency?", ui::mrYes);
  script_.ExpectForm("Password", password("secret"));
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  EXPECT_TRUE(TableRowWhere("Agency", {{"AgyCode", "01"}}, {"AgencyName"}).empty());
  EXPECT_EQ(ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kAgency, "01", "01")), "");
  EXPECT_EQ(TableRowWhere("Agency", {{"AgyCode", "02"}}, {"AgencyName"}), std::vector<std::string>{"Lakeside Agency"});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Deleted Agency \r\n    01 Main Street Agency");
  EXPECT_EQ(FieldOf("01", "0041186"), "000100");
}

// A refused save leaves the main program's context agency as it was, tells the main program
// nothing and writes no extra field and no audit record.
TEST_F(AgencyScreenTest, RefusedSaveKeepsTheContextAgency) {
  host::SetContext(host::kChainAgy, "02");
  Machine().AddFault("tablefail", RiskDb() + "\\Agency", "post");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtContact", "Someone Else");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("Agency was not saved: ", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowAgyProfile", "01"), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(Chain(), "02");
  EXPECT_TRUE(JournalOf("iInitAgency").empty());
  EXPECT_EQ(FieldOf("01", "0040081"), "Ann Owner");  // the contact as seeded
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// An agency whose "ap" record is on file without its row opens as new with its code (the
// record is found under the agency's own code).
TEST_F(AgencyScreenTest, ApOnlyAgencyIsNew) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kAgency, "05", "05", "Record Only").ApOnly();
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apAgy"), "05");
    EXPECT_EQ(Text(f, "edtAgyName"), "");
    UserType(f, "edtAgyName", "Fifth Agency");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowAgyProfile", "05"), ui::mrCancel);
  EXPECT_EQ(TableRowWhere("Agency", {{"AgyCode", "05"}}, {"AgencyName"}), std::vector<std::string>{"Fifth Agency"});
  EXPECT_EQ(ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kAgency, "05", "05")).substr(25, 12), "Fifth Agency");
}

// The export takes an agency's code in every form ("2", " 2", "002" are agency 02) and
// refuses a code not on file with a message, opening no screen, rather than showing (and
// then saving) another agency in its place.
TEST_F(AgencyScreenTest, EveryFormOfTheCodeOpensItsAgencyAndOneNotOnFileIsRefused) {
  for (const char* code : {"2", " 2", "002", "02"}) {
    SCOPED_TRACE(std::string("[") + code + "]");
    script_.ExpectForm(kScreen, [](TForm& f) {
      EXPECT_EQ(Text(f, "apAgy"), "02");
      EXPECT_EQ(Text(f, "edtAgyName"), "Lakeside Agency");
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowAgyProfile", code), ui::mrCancel);
  }
  for (const char* code : {"7", "007"}) {
    script_.ExpectBox("Agency 07 is not on file.", ui::mrOk);
    EXPECT_EQ(Show("ShowAgyProfile", code), ui::mrCancel);
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

}  // namespace
}  // namespace profiles
