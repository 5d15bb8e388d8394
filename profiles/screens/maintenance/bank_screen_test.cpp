// The bank screen end to end: ShowBankProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// Bank table, the "ap" file, the host's audit trail, extra fields, journal and logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/form_state.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/shell_open.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Bank Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Bank. Do you want to save changes?";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
// Buttons: which of History, Delete, Create New and Save are enabled ("HDCS", "-" for off).
std::string Buttons(const TForm& f) {
  std::string s;
  s += Enabled(f, "btnHistory") ? 'H' : '-';
  s += Enabled(f, "btnDelete") ? 'D' : '-';
  s += Enabled(f, "btnAdd") ? 'C' : '-';
  s += Enabled(f, "btnSave") ? 'S' : '-';
  return s;
}

class BankScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's banks 001 (First National Bank) and 002; this adds 004 and
    // 007 and the "ap" record of 009, whose row is missing. Agency 02 holds its own bank 001.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kBank, "01", "004", "Fourth Bank")
        .Address("4 Main St", "", "Springfield", "IL", "62704-1234")
        .Alpha("FOURTH")
        .Column("Phone", "(217)555-0104")
        .Column("Email", "four@bank.example")
        .Column("NextCheck", int64_t{1001});
    more.Profile(platform::host::agency::kBank, "01", "007", "Seventh Bank").Alpha("SEVENT").Column("InactiveAcct", true);
    more.Profile(platform::host::agency::kBank, "01", "009", "Record Only").ApOnly();
    Build(more);  // the next check of 4 is kept as the builder writes it: "01000", the last used
  }
  void Rights(const char* rights) { host::SetRights("01", "519", *host::ParseRights(rights)); }
};

// A blank number or one not on file opens agency 01's first bank; the rows of agency 02 are
// not browsed.
TEST_F(BankScreenTest, OpensOnTheFirstBankOfTheAgency) {
  for (const char* number : {"", "555"}) {
    SCOPED_TRACE(number);
    script_.ExpectForm(kScreen, [](TForm& f) {
      EXPECT_EQ(Text(f, "apBnk"), "1");
      EXPECT_EQ(Text(f, "edtBankName"), "First National Bank");
      EXPECT_EQ(Text(f, "edtAddr1"), "1 Bank Plaza");
      EXPECT_EQ(Text(f, "edtNextChk"), "01004");  // the seeded extra field "01003" plus one
      UserClick(f, "btnLast");
      EXPECT_EQ(Text(f, "apBnk"), "7");
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowBankProfile", number), ui::mrCancel);
  }
}

// The rights rule: which of History, Delete, Create New and Save a user finds on a loaded
// bank, on a number not on file (new) and after saving it; a view-only user is never asked
// to save.
TEST_F(BankScreenTest, ButtonsFollowTheRights) {
  struct Case {
    const char* rights;
    const char* number;  // not on file
    const char* loaded;
    const char* fresh;
    const char* saved;  // "" when the user cannot save
  } cases[] = {
      {"---V", "080", "----", "----", ""}, {"--AV", "081", "--C-", "--CS", "--C-"},
      {"-E-V", "082", "HDCS", "HDCS", ""}, {"-EAV", "083", "HDCS", "HDCS", "HDCS"},
      {"DE-V", "084", "HDCS", "HDCS", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rights);
    Rights(c.rights);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(Buttons(f), c.loaded);
      UserType(f, "apBnk", c.number);
      UserType(f, "edtBankName", "New Bank");
      EXPECT_EQ(Buttons(f), c.fresh);
      if (*c.saved != '\0') {
        UserClick(f, "btnSave");
        EXPECT_EQ(Buttons(f), c.saved);
      }
      UserClick(f, "btnExit");
    });
    // Leaving a changed new bank asks only when Save is enabled.
    if (std::string(c.fresh).back() == 'S' && *c.saved == '\0') script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  }
  EXPECT_EQ(BankRows("01", {"Number"}),
            (std::vector<std::vector<std::string>>{{"  1"}, {"  2"}, {"  4"}, {"  7"}, {" 81"}, {" 83"}}));
}

// Stepping goes through agency 01's banks in number order; Next on the last bank and Previous
// on the first change nothing and log the filter. The next check shown is the extra field's
// number plus one.
TEST_F(BankScreenTest, Stepping) {
  // The window comes up where it was left ("Corvane\BankMaint") and its place is kept again.
  ui::TRegIniFile reg(nullptr);
  reg.Path = "Corvane";
  ASSERT_TRUE(reg.WriteInteger("BankMaint", "Left", 77));
  ASSERT_TRUE(reg.WriteInteger("BankMaint", "Width", 640));
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(f.Left, 77);
    f.Width = 700;
    EXPECT_EQ(Text(f, "edtNextChk"), "01001");
    EXPECT_EQ(Text(f, "edtZip"), "62704-1234");
    EXPECT_EQ(Text(f, "edtPhone"), "(217)555-0104");
    EXPECT_EQ(Text(f, "cbActiveStatue"), "Active");
    UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "apBnk"), "7");
    EXPECT_EQ(Text(f, "cbActiveStatue"), "Inactive");
    EXPECT_EQ(Text(f, "edtNextChk"), "00001");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apBnk"), "7");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "apBnk"), "4");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "apBnk"), "2");
    UserClick(f, "btnFirst");
    EXPECT_EQ(Text(f, "apBnk"), "1");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "apBnk"), "1");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(reg.ReadInteger("BankMaint", "Width", 0), 700);
  EXPECT_EQ(DebugLines("Cursor reposition failed"),
            (std::vector<std::string>{"Cursor reposition failed. current filter is [AgyCode = '01']",
                                      "Cursor reposition failed. current filter is [AgyCode = '01']"}));
}

// Leaving the number control: the same number does nothing, a stored number loads it (after
// the save question for the edits of the bank shown), a number not on file empties the screen
// and keeps the number, an "ap"-only bank shows as new with its number.
TEST_F(BankScreenTest, NumberExit) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCity", "Typed City");
    UserType(f, "apBnk", "004");                  // full: the focus moves on, the number is left
    EXPECT_EQ(Text(f, "edtCity"), "Typed City");  // same number: not reloaded
    UserType(f, "apBnk", "007");                  // the question: No
    EXPECT_EQ(Text(f, "edtBankName"), "Seventh Bank");
    EXPECT_EQ(Text(f, "cbActiveStatue"), "Inactive");
    EXPECT_EQ(Text(f, "edtAlpha"), "SEVENT");
    EXPECT_EQ(Text(f, "edtCity"), "");
    UserType(f, "apBnk", "555");
    EXPECT_EQ(Text(f, "apBnk"), "555");
    EXPECT_EQ(Text(f, "edtBankName"), "");
    EXPECT_EQ(Text(f, "edtNextChk"), "00001");
    EXPECT_EQ(Buttons(f), "HDCS");
    UserType(f, "apBnk", "009");
    EXPECT_EQ(Text(f, "apBnk"), "9");
    EXPECT_EQ(Text(f, "edtBankName"), "");
    EXPECT_EQ(Buttons(f), "HDCS");
    UserType(f, "apBnk", "4");  // not full: taken when the field is left
    EXPECT_EQ(Text(f, "edtBankName"), "");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "apBnk"), "4");  // "4" names bank "  4", as "004" does
    EXPECT_EQ(Text(f, "edtBankName"), "Fourth Bank");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Bank. Do you want to save changes?", ui::mrNo);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(BankRow("01", "004", {"City"}), std::vector<std::string>{"Springfield"});
}

// Saving a bank on file updates the row, then writes the edit audit record listing the walked
// controls' changes (not the phone's), the "ap" record and the next check.
TEST_F(BankScreenTest, SaveExistingBank) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtBankName", "Fourth National");
    UserType(f, "edtPhone", "2175559999");
    UserType(f, "edtNextChk", "2001");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].kind, 129);
  EXPECT_EQ(trail[0].third, 1);
  EXPECT_EQ(trail[0].key, "     4");
  EXPECT_EQ(trail[0].key2, "     4");
  EXPECT_EQ(trail[0].text, "Edited Bank \r     4Name has changed from Fourth Bank to Fourth National\r");
  EXPECT_EQ(BankRow("01", "004", {"Name", "Phone", "NextCheck", "AlphaCode", "ZipCode"}),
            (std::vector<std::string>{"Fourth National", "(217)555-9999", "2001", "FOURTH", "62704-1234"}));
  EXPECT_EQ(BankRow("01", "001", {"Name"}), std::vector<std::string>{"First National Bank"});
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "004")).substr(19, 31), "FOURTHFourth National          ");
  EXPECT_EQ(host::GetExtraField("0090525", "4"), "02000");
  EXPECT_EQ(JournalOf("CloseDBFilesExportWrapper"), (std::vector<std::vector<std::string>>{{"1"}, {"0"}}));
  EXPECT_EQ(JournalOf("PutDBDataExportWrapper"),
            (std::vector<std::vector<std::string>>{{"0090525", "02000", "     4", ""}}));
}

// A field stores what it shows: a stored state not on the list (old data) is shown as stored
// and written back unchanged by a save that leaves it alone, unlisted; a phone without its
// line is refused by the save, which stores the whole number once it is typed.
TEST_F(BankScreenTest, FieldsStoreWhatTheyShow) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kBank, "01", "010", "Tenth Bank").Address("1 A St", "", "Peoria", "Su", "61602");
  Build(more);
  script_.ExpectForm(kScreen, [this](TForm& f) {
    EXPECT_EQ(Text(f, "cbState"), "Su");
    UserType(f, "edtBankName", "Tenth National");
    UserType(f, "edtPhone", "312555");
    script_.ExpectBox(ui::kMaskEditError, ui::mrOk);
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "edtPhone"), "(312)555-    ");
    UserType(f, "edtPhone", "3125550100");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "cbState"), "Su");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "010"), ui::mrCancel);
  EXPECT_EQ(BankRow("01", "010", {"Name", "State", "Phone"}),
            (std::vector<std::string>{"Tenth National", "Su", "(312)555-0100"}));
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "010")).substr(115, 2), "Su");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Bank \r    10Name has changed from Tenth Bank to Tenth National\r");
}

// The e-mail edit takes 255 characters and the row keeps all of them; typing stops there.
TEST_F(BankScreenTest, LongEmailIsKeptWhole) {
  const std::string email = std::string(240, 'e') + "@bank.example.co";  // 256 characters
  script_.ExpectForm(kScreen, [&](TForm& f) {
    UserType(f, "edtEmail", email);
    EXPECT_EQ(Text(f, "edtEmail"), email.substr(0, 255));
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(BankRow("01", "004", {"Email"}), std::vector<std::string>{email.substr(0, 255)});
}

// Create New and Save: the number the host gives, the add audit record, the row, and the
// "ap" record byte for byte (ZIP and its extension split, the name cut to 25 with the kind
// byte a blank, the rest zero); the new bank starts empty, nothing of the bank before kept.
TEST_F(BankScreenTest, CreateNewAndSave) {
  host::SetNextNumber("009", 12);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(Text(f, "apBnk"), "12");
    EXPECT_EQ(Text(f, "edtPhone"), "(   )   -    ");
    EXPECT_EQ(Text(f, "edtEmail"), "");
    EXPECT_EQ(Text(f, "cbActiveStatue"), "Active");
    EXPECT_EQ(Text(f, "edtNextChk"), "00001");
    EXPECT_EQ(Text(f, "edtAlpha"), "");
    UserType(f, "edtBankName", "Twelfth Street Savings and Loan");             // 31 characters
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtAlpha")));  // the host's alpha of the name
    EXPECT_EQ(Text(f, "edtAlpha"), "TWELFT");
    UserType(f, "edtAddr1", "12 Twelfth Street");
    UserType(f, "edtCity", "Chicago");
    UserSelect(f, "cbState", "IL");
    UserType(f, "edtZip", "123456789");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].key, "    12");
  EXPECT_EQ(trail[0].text,
            "Added Bank \r    12Name has changed from  to Twelfth Street Savings and Loan\r"
            "Alpha Code has changed from  to TWELFT\rAddress has changed from  to 12 Twelfth Street\r"
            "City has changed from  to Chicago\rState has changed from  to IL\r"
            "Zipcode has changed from      -     to 12345-6789\r");
  EXPECT_EQ(BankRow("01", "012", {"Name", "ZipCode", "Phone", "Email", "AlphaCode", "NextCheck", "InactiveAcct"}),
            (std::vector<std::string>{"Twelfth Street Savings and Loan", "12345-6789", "(   )   -", "", "TWELFT",
                                      "1", "False"}));
  std::string expected = "00900001    1200009TWELFTTwelfth Street Savings an 12 Twelfth Street        " +
                         std::string(25, ' ') + "Chicago       IL123456789" + std::string(34, '\0');
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "012")), expected);
  EXPECT_EQ(host::GetExtraField("0090525", "12"), "00000");
}

// An empty ZIP gives blanks in both ZIP fields; a blank alpha takes the host's alpha of the
// name (kind 'P'), padded to 6, in the row and the record.
TEST_F(BankScreenTest, EmptyZipAndBuiltAlpha) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apBnk", "005");
    UserType(f, "edtBankName", "Bank of Nowhere");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  const std::string record = ApRecord(host::ApKey("009", "01", "005"));
  ASSERT_EQ(record.size(), 160u);
  const std::string alpha = platform::base::PadRight(host::AlphaKey("Bank of Nowhere", 'P'), 6);
  EXPECT_EQ(record.substr(19, 6), alpha);
  EXPECT_EQ(record.substr(117, 9), std::string(9, ' '));
  EXPECT_EQ(record.substr(126), std::string(34, '\0'));
  EXPECT_EQ(BankRow("01", "005", {"AlphaCode", "ZipCode"}), (std::vector<std::string>{alpha, "     -"}));
}

// A number typed and saved without leaving the field saves that number: row, record and audit
// key are one bank, and the bank loaded before is untouched.
TEST_F(BankScreenTest, TypedNumberSavedWithoutLeavingTheField) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtBankName", "Tenth Bank");
    UserType(f, "apBnk", "10");  // not full: the focus stays
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].key, "    10");
  EXPECT_EQ(BankRow("01", "10", {"Name"}), std::vector<std::string>{"Tenth Bank"});
  EXPECT_EQ(BankRow("01", "004", {"Name"}), std::vector<std::string>{"Fourth Bank"});
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "10")).substr(25, 10), "Tenth Bank");
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "004")).substr(25, 11), "Fourth Bank");
}

// A next check number below 1 is refused before anything is written; the screen keeps it.
TEST_F(BankScreenTest, NextCheckBelowOneIsRefused) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtNextChk", "0");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "edtNextChk"), "0");
    UserType(f, "edtNextChk", "5");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Next Check Number must be at least 1.", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(host::GetExtraField("0090525", "4"), "01000");
  EXPECT_TRUE(JournalOf("PutDBDataExportWrapper").empty());
}

// The save question when stepping, creating, finding and closing: No goes on without saving,
// Cancel stays, Yes saves and goes on; Yes on a save that is refused stays. A change of the
// next check or the status alone asks too, and lists nothing.
TEST_F(BankScreenTest, SaveQuestionAnswers) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtBankName", "Changed Once");
    UserClick(f, "btnNext");  // Cancel
    EXPECT_EQ(Text(f, "apBnk"), "4");
    UserClick(f, "btnNext");  // No
    EXPECT_EQ(Text(f, "apBnk"), "7");
    UserType(f, "edtCity", "Seventh City");
    UserClick(f, "btnPrev");  // Yes
    EXPECT_EQ(Text(f, "apBnk"), "4");
    UserType(f, "edtNextChk", "0");
    UserClick(f, "btnAdd");  // Yes, refused: stays
    EXPECT_EQ(Text(f, "apBnk"), "4");
    UserType(f, "edtNextChk", "7");
    UserClick(f, "btnSearch");                    // No, then the search is cancelled
    UserSelect(f, "cbActiveStatue", "Inactive");  // only the status
    UserClick(f, "btnExit");                      // Yes: saved, then closed
  });
  script_.ExpectBox(kSaveQuestion, ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectBox("Next Check Number must be at least 1.", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectForm("Bank Search", [](TForm& f) { UserClick(f, "btnCancel"); });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].text, "Edited Bank \r     7City has changed from  to Seventh City\r");
  EXPECT_EQ(trail[1].text, "Edited Bank \r     4");
  EXPECT_EQ(BankRow("01", "004", {"Name", "InactiveAcct", "NextCheck"}),
            (std::vector<std::string>{"Fourth Bank", "True", "7"}));
  EXPECT_EQ(BankRow("01", "007", {"Name", "City", "NextCheck"}),
            (std::vector<std::string>{"Seventh Bank", "Seventh City", "1"}));
}

// Delete removes the row and every "ap" sequence 00 to 09 of the bank and writes the audit
// record; No deletes nothing; without the right the refusal box comes and nothing goes.
TEST_F(BankScreenTest, Delete) {
  platform::host::agency::AgencyData more;
  for (const char* seq : {"03", "09"})
    more.ApRecord(platform::host::agency::FixedRecord(160).Text(0, 16, host::ApKey("009", "01", "004", seq)));
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");  // No
    UserClick(f, "btnDelete");  // Yes
    EXPECT_EQ(Text(f, "apBnk"), "");
    EXPECT_EQ(Text(f, "edtBankName"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Bank?", ui::mrNo);
  script_.ExpectBox("Are you sure? Delete this Bank?", ui::mrYes);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(BankRows("01", {"Number"}), (std::vector<std::vector<std::string>>{{"  1"}, {"  2"}, {"  7"}}));
  for (const char* seq : {"00", "03", "09"}) EXPECT_EQ(ApRecord(host::ApKey("009", "01", "004", seq)), "") << seq;
  EXPECT_NE(ApRecord(host::ApKey("009", "01", "002")), "");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].kind, 129);
  EXPECT_EQ(trail[0].key, "     4");
  EXPECT_EQ(trail[0].text, "Deleted Bank \r\n     4 Fourth Bank");

  Rights("-EAV");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxWithCaption("Error", "You are not allowed to delete banks.", ui::mrCancel);
  EXPECT_EQ(Show("ShowBankProfile", "002"), ui::mrCancel);
  EXPECT_EQ(BankRows("01", {"Number"}).size(), 3u);
}

// An "ap"-only bank (009 has no row) shows as new with its number; Save adds its row with the
// add audit record; Delete of such a bank removes its "ap" records and writes the audit
// record.
TEST_F(BankScreenTest, ApOnlyBank) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apBnk"), "9");
    EXPECT_EQ(Text(f, "edtBankName"), "");
    EXPECT_EQ(Buttons(f), "HDCS");
    UserType(f, "edtBankName", "Ninth Bank");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "009"), ui::mrCancel);
  auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].key, "     9");
  EXPECT_EQ(BankRow("01", "009", {"Name"}), std::vector<std::string>{"Ninth Bank"});

  // The row goes again, leaving only the "ap" record; then Delete.
  platform::pvdb::TPvTable t("remove");
  t.SetDatabaseName(RiskDb());
  t.SetTableName("Bank");
  t.Open();
  ASSERT_TRUE(t.Locate("AgyCode;Number", {"01", "  9"}));
  t.Delete();
  t.Close();
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Bank?", ui::mrYes);
  EXPECT_EQ(Show("ShowBankProfile", "009"), ui::mrCancel);
  EXPECT_EQ(ApRecord(host::ApKey("009", "01", "009")), "");
  trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[1].action, 1);
  EXPECT_EQ(trail[1].text, "Deleted Bank \r\n     9 ");
  EXPECT_EQ(BankRows("01", {"Number"}).size(), 4u);
}

// Delete with a number typed but not taken runs the number exit first and stops: the bank
// shown is then the typed one, and nothing is deleted until asked again.
TEST_F(BankScreenTest, DeleteTakesATypedNumberFirst) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kBank, "01", "8", "Eighth Bank");
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apBnk", "8");  // not full: not taken yet
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "edtBankName"), "Eighth Bank");
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Bank?", ui::mrYes);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(BankRow("01", "8", {"Name"}), std::vector<std::string>{});
  EXPECT_EQ(BankRow("01", "004", {"Name"}), std::vector<std::string>{"Fourth Bank"});
  EXPECT_EQ(host::ReadAuditTrail().at(0).key, "     8");
}

// A machine whose data the user may only read opens the screen for viewing: the bank is
// shown; Save after typing says the data is read-only, and nothing is written.
TEST_F(BankScreenTest, ReadOnlyDataIsShownAndSaveSaysSo) {
  const std::string apFolder = ApPath().substr(0, ApPath().find_last_of('\\'));
  Machine().AddFault("denywrite", RiskDb());
  Machine().AddFault("denywrite", apFolder);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "edtBankName"), "Fourth Bank");
    UserType(f, "edtBankName", "Renamed Bank");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("The data is read-only", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(BankRow("01", "004", {"Name"}), std::vector<std::string>{"Fourth Bank"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Find by name: the host's name search narrows its list to the banks whose name or alpha code
// starts with what is typed; OK takes the row highlighted (the first), a row chosen or
// double-clicked is taken; OK on a text that finds nothing says so and the search stays open;
// Cancel keeps the bank shown, and nothing asks to save a blank one.
TEST_F(BankScreenTest, FindByName) {
  std::vector<std::string> all;
  std::vector<std::string> fo;
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnSearch");  // "Zz" finds nothing, then "sev" finds the seventh bank
    EXPECT_EQ(Text(f, "apBnk"), "7");
    EXPECT_EQ(Text(f, "edtBankName"), "Seventh Bank");
    UserClick(f, "btnSearch");  // the fourth bank chosen from the whole list
    EXPECT_EQ(Text(f, "apBnk"), "4");
    EXPECT_EQ(Text(f, "edtBankName"), "Fourth Bank");
    UserClick(f, "btnSearch");  // the second bank double-clicked
    EXPECT_EQ(Text(f, "apBnk"), "2");
    UserClick(f, "btnSearch");  // cancelled
    EXPECT_EQ(Text(f, "apBnk"), "2");
    EXPECT_EQ(Text(f, "edtBankName"), "Prairie Savings");
    UserType(f, "apBnk", "fo*");  // full: the field is left, and the "*" searches
    EXPECT_EQ(Text(f, "apBnk"), "4");
    EXPECT_EQ(Text(f, "edtBankName"), "Fourth Bank");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Bank Search", [](TForm& f) {
    UserType(f, "edtAnswer", "Zz");
    EXPECT_TRUE(f.Find<ui::TListBox>("lstItems")->Items.empty());
    UserClick(f, "btnOK");
    EXPECT_TRUE(f.Visible());
    UserType(f, "edtAnswer", "sev");
    EXPECT_EQ(f.Find<ui::TListBox>("lstItems")->Items, std::vector<std::string>{"     7  Seventh Bank"});
    UserKey(f, ui::VK_RETURN);
  });
  script_.ExpectBox("Nothing matches \"Zz\".", ui::mrOk);
  script_.ExpectForm("Bank Search", [&](TForm& f) {
    all = f.Find<ui::TListBox>("lstItems")->Items;
    UserSelect(f, "lstItems", "     4  Fourth Bank");
    UserClick(f, "btnOK");
  });
  script_.ExpectForm("Bank Search", [](TForm& f) { UserDblClick(f, "lstItems", "2"); });
  script_.ExpectForm("Bank Search", [](TForm& f) {
    UserType(f, "edtAnswer", "Fourth");
    UserClick(f, "btnCancel");
  });
  script_.ExpectForm("Bank Search", [&](TForm& f) {
    fo = f.Find<ui::TListBox>("lstItems")->Items;
    UserClick(f, "btnOK");
  });
  // The number field typed in and a bank loaded from it: nothing changed, Exit asks nothing.
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(all, (std::vector<std::string>{"     1  First National Bank", "     2  Prairie Savings",
                                           "     4  Fourth Bank", "     7  Seventh Bank", "     9  Record Only"}));
  EXPECT_EQ(fo, std::vector<std::string>{"     4  Fourth Bank"});
  EXPECT_EQ(JournalOf("AlphaSearch"), (std::vector<std::vector<std::string>>{
                                          {"", "009", "7"}, {"", "009", "4"}, {"", "009", "2"}, {"", "009", ""},
                                          {"fo", "009", "4"}}));
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Find loads the bank the host's name search gives; History and Print List hand the host the
// screen's codes; Cancel on the print dialog prints nothing; Help opens the bank article.
TEST_F(BankScreenTest, FindHistoryPrintAndHelp) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnSearch");
    EXPECT_EQ(Text(f, "apBnk"), "7");
    UserClick(f, "btnHistory");
    UserClick(f, "btnPrint");  // cancelled
    UserClick(f, "btnPrint");
    UserClick(f, "btnWikiHelp");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Bank Search", [](TForm& f) {
    UserType(f, "edtAnswer", "007");
    UserClick(f, "btnOK");
  });
  script_.ExpectForm("Bank History", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectForm("Profile Reports", [](TForm& f) { UserClick(f, "Button2"); });
  script_.ExpectForm("Profile Reports", [](TForm& f) {
    UserType(f, "apStart", "002");
    UserType(f, "apEnd", "007");
    UserSelect(f, "rdTypes", "Labels");
    UserSelect(f, "rdSort", "Number");
    UserClick(f, "Button1");
  });
  script_.ExpectBox("Printed the Bank Labels (3 Banks) to " + Root() + "\\print\\Bank Labels.pdf.", ui::mrOk);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(JournalOf("AlphaSearch"), (std::vector<std::vector<std::string>>{{"", "009", "7"}}));
  EXPECT_EQ(DebugLines("Number Returned ["), std::vector<std::string>{"Number Returned [7]"});
  EXPECT_EQ(JournalOf("vShowHistoryList"), (std::vector<std::vector<std::string>>{{"129", "Bank", "     7"}}));
  EXPECT_EQ(JournalOf("vPrintProfileReport"),
            (std::vector<std::vector<std::string>>{{"009", "     2", "     7", "L", "N"}}));
  const auto shell = platform::winenv::RecordedShellRequests();
  ASSERT_FALSE(shell.empty());
  EXPECT_NE(shell.back().target.find("/wiki/KB91545223"), std::string::npos) << shell.back().target;
}

// A delete the table refuses is refused in the screen's words ("Bank was not deleted: " and
// why), logged with 76, and leaves the screen open; nothing else of the delete happens.
TEST_F(BankScreenTest, RefusedTableDelete) {
  Machine().AddFault("tablefail", RiskDb() + "\\Bank", "delete");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "edtBankName"), "Fourth Bank");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Bank?", ui::mrYes);
  script_.ExpectBoxContaining("refused the delete", ui::mrOk);
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  Machine().ClearFaults();
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Bank was not deleted: ", 0), 0u) << errors[0];
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(BankRows("01", {"Number"}).size(), 4u);
  EXPECT_NE(ApRecord(host::ApKey("009", "01", "004")), "");
}

// A bank-number control's right click (the print dialog's range) opens a nested bank screen
// through the library's dispatch; closing it leaves the outer screen stepping from its own
// bank and saving it.
TEST_F(BankScreenTest, NestedScreenOnTheSameTable) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnPrint");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apBnk"), "7");
    EXPECT_EQ(Text(f, "edtCity"), "Inner City");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "apBnk"), "4");
    UserType(f, "edtCity", "Outer City");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Profile Reports", [](TForm& f) {
    UserType(f, "apStart", "002");
    UserRightClick(ui::FindControl(f, "apStart"));
    EXPECT_EQ(Text(f, "apStart"), "002");
    UserClick(f, "Button2");
  });
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apBnk"), "2");
    UserClick(f, "btnLast");
    UserType(f, "edtCity", "Inner City");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowBankProfile", "004"), ui::mrCancel);
  EXPECT_EQ(BankRow("01", "004", {"City"}), std::vector<std::string>{"Outer City"});
  EXPECT_EQ(BankRow("01", "007", {"City"}), std::vector<std::string>{"Inner City"});
  EXPECT_EQ(DebugLines("ShowBankProfile came back with ["),
            std::vector<std::string>{"ShowBankProfile came back with [002]"});
}

}  // namespace
}  // namespace profiles
