// The producer screen end to end: ShowPrdProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// Producer table, the "ap" file, the audit trail, the producer's extra fields, the host's
// journal and logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Producer Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Producer. Do you want to save changes?";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
bool Visible(const TForm& f, const char* name) { return ui::FindControl(f, name).Visible(); }

class ProducerScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's producers ADM, JD and CSR; this adds 077 with a default
    // commission of 5, and the security level and password of 077 in the dictionary.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kProducer, "01", "077", "Pat Keller")
        .Address("7 Elm Street", "", "Springfield", "IL", "62704")
        .Alpha("KELLER")
        .Column("Email", "pat@mainstreet.example")
        .Column("DefCommission", 5.0)
        .Column("ServiceType", "S")
        .Column("PayableType", "O");
    Build(more);
    ASSERT_TRUE(host::PutExtraField("0020201", " ", "3", "    77"));
    ASSERT_TRUE(host::PutExtraField("0020202", " ", "abc123", "    77"));
  }
  void Rights(const char* rights) { host::SetRights("01", "502", *host::ParseRights(rights)); }
  static std::vector<std::string> Row(const char* number, const std::vector<std::string>& columns) {
    return TableRowWhere("Producer", {{"AgyCode", "01"}, {"Number", platform::base::StoredCode(number, 3)}}, columns);
  }
  // Mentions: every log line and journal record that holds text.
  static std::vector<std::string> Mentions(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : host::ReadDebugLog()) {
      if (line.find(text) != std::string::npos) found.push_back("debug: " + line);
    }
    for (const auto& line : host::ReadErrorLog()) {
      if (line.find(text) != std::string::npos) found.push_back("error: " + line);
    }
    for (const auto& record : host::ReadJournal()) {
      for (const auto& field : record) {
        if (field.find(text) != std::string::npos) found.push_back("journal: " + record[0]);
      }
    }
    for (const auto& r : host::ReadAuditTrail()) {
      if (r.text.find(text) != std::string::npos) found.push_back("audit: " + r.text);
    }
    return found;
  }
};

// The security level, password and restriction list are for users with the delete right,
// on a loaded producer and on a new one alike; the password shows masked.
TEST_F(ProducerScreenTest, SecurityNeedsTheDeleteRight) {
  for (const char* rights : {"DEAV", "-EAV"}) {
    SCOPED_TRACE(rights);
    const bool del = rights[0] == 'D';
    Rights(rights);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(Text(f, "edtPassword"), "abc123");
      EXPECT_EQ(static_cast<ui::TCustomEdit&>(ui::FindControl(f, "edtPassword")).PasswordChar, '*');
      EXPECT_EQ(Text(f, "edtSecurity"), "3");
      for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Enabled(f, "edtSecurity"), del);
        EXPECT_EQ(Enabled(f, "edtPassword"), del);
        EXPECT_EQ(Visible(f, "cbOnlyCSR"), del);
        UserType(f, "apPrd", "088");  // a new producer
        EXPECT_EQ(Text(f, "edtPrdName"), "");
      }
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  }
}

// The context agency's type: 'M' keeps "Operator Maintenance" and names agents in the
// restriction list; another type reads "Producer".
TEST_F(ProducerScreenTest, AgencyTypeCaptions) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ui::FindControl(f, "lblOpr").Caption(), "Producer");
    EXPECT_EQ(static_cast<ui::TComboBox&>(ui::FindControl(f, "cbOnlyCSR")).Items[1], "Client + Dashboard Restricted");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  host::SetContext(host::kChainAgyType, "M");
  script_.ExpectForm("Operator Maintenance", [](TForm& f) {
    EXPECT_EQ(ui::FindControl(f, "lblOpr").Caption(), "Operator");
    EXPECT_EQ(static_cast<ui::TComboBox&>(ui::FindControl(f, "cbOnlyCSR")).Items[1], "Agent + Dashboard Restricted");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
}

// A default department not on file is refused before anything is written; a blank one saves.
TEST_F(ProducerScreenTest, DefaultDepartmentMustBeValid) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apDpt", "99");
    UserClick(f, "btnSave");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "apDpt")));
    UserKey(f, ui::VK_END);
    UserKey(f, ui::VK_BACK);
    UserKey(f, ui::VK_BACK);
    EXPECT_EQ(Text(f, "apDpt"), "");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Must enter a valid Department Code before saving", ui::mrOk);
  EXPECT_EQ(Show("ShowPrdProfile", "JD"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Producer     JD\rDefault Department has changed from 1 to \r");
  EXPECT_EQ(Row("JD", {"DefDpt"}), std::vector<std::string>{""});
}

// A changed password alone asks to save on the next step; the save stores it and lists no
// change, and the password reaches no log, journal record or audit text.
TEST_F(ProducerScreenTest, PasswordChangeIsSavedButNeverLogged) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtPassword", "zq9x7w");
    UserClick(f, "btnNext");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].kind, 146);
  EXPECT_EQ(trail[0].text, "Edited Producer     77\r");
  EXPECT_EQ(host::GetExtraField("0020202", "77"), "zq9x7w");
  EXPECT_EQ(Mentions("zq9x7w"), std::vector<std::string>{});
}

// The commission: its change gives the last line of the change list and is stored as a
// number and as "." decimal text for the producer; a save without touching it adds no line.
TEST_F(ProducerScreenTest, CommissionChange) {
  std::string before;
  std::string after;
  script_.ExpectForm(kScreen, [&](TForm& f) {
    before = Text(f, "edtCommission");
    UserType(f, "edtCity", "Chatham");
    UserType(f, "edtCommission", "7.5");
    after = Text(f, "edtCommission");
    UserClick(f, "btnSave");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].text, "Edited Producer     77\rCity has changed from Springfield to Chatham\r"
                           "Default Commission has changed from " + before + " to " + after + "\r");
  EXPECT_EQ(trail[1].text, "Edited Producer     77\r");
  EXPECT_EQ(Row("077", {"DefCommission", "City"}), (std::vector<std::string>{"7.5", "Chatham"}));
  EXPECT_EQ(host::GetExtraField("0020991", "77"), "7.5");
  EXPECT_EQ(DebugLines("DefCommission text ["),
            (std::vector<std::string>{"DefCommission text [" + after + "]", "DefCommission text [" + after + "]"}));
}

// A new producer: commission 0, no restriction (never -1), its extra fields and "ap" record.
TEST_F(ProducerScreenTest, NewProducer) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apPrd"), "");  // not on file: empty, no step to the first producer
    UserType(f, "apPrd", "088");
    UserType(f, "edtPrdName", "Lee Newcomer");
    UserType(f, "edtPhone", "2175550188");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowPrdProfile", "999"), ui::mrCancel);
  EXPECT_EQ(Row("088", {"Name", "DefCommission", "OnlyCSR", "ServiceType", "PayableType"}),
            (std::vector<std::string>{"Lee Newcomer", "0", "0", "C", "O"}));
  EXPECT_EQ(host::GetExtraField("0020991", "88"), "0");
  EXPECT_EQ(host::GetExtraField("0020206", "88"), "2175550188");
  EXPECT_EQ(host::GetExtraField("0020201", "88"), "0");
  EXPECT_EQ(ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kProducer, "01", "088")).substr(25, 12), "Lee Newcomer");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
}

// A blank number opens the signed-on operator.
TEST_F(ProducerScreenTest, BlankOpensTheSignedOnOperator) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apPrd"), "ADM");
    EXPECT_EQ(Text(f, "edtPrdName"), "Administrator");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowPrdProfile", ""), ui::mrCancel);
}

// Commission % asks to save first: Cancel opens nothing; No keeps the number taken, so
// leaving the number field with it again does not reload (the edit stays); Yes saves and the
// window opens for the producer made current.
TEST_F(ProducerScreenTest, CommissionWindowAsksToSaveFirst) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCity", "Chatham");
    UserClick(f, "btnCommission");
    UserClick(f, "btnCommission");
    UserType(f, "apPrd", "077");
    EXPECT_EQ(Text(f, "edtCity"), "Chatham");
    UserType(f, "edtCity", "Peoria");
    UserClick(f, "btnCommission");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectForm("Producer Commissions", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectForm("Producer Commissions", [](TForm& f) { UserClick(f, "btnOK"); });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  EXPECT_EQ(JournalOf("vDoPrdCommWindow"), (std::vector<std::vector<std::string>>{{"0", "77"}, {"0", "77"}}));
  EXPECT_EQ(Row("077", {"City"}), std::vector<std::string>{"Peoria"});
}

// Leaving the number field with the number unchanged does nothing: the edits made before stay
// unsaved work, and Exit asks to save them.
TEST_F(ProducerScreenTest, UnchangedNumberKeepsTheEdits) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCity", "Chatham");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "apPrd")));
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtCity")));
    EXPECT_EQ(Text(f, "edtCity"), "Chatham");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  EXPECT_EQ(Row("077", {"City"}), std::vector<std::string>{"Chatham"});
}

// The signature buttons call the host with the producer; they need no save.
TEST_F(ProducerScreenTest, SignatureButtons) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnEmailSig");
    UserClick(f, "btnFormSig");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("E-mail Signature", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectForm("Signature Profile", [](TForm& f) { UserClick(f, "btnOK"); });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  EXPECT_EQ(JournalOf("vShowSignatureForm"), (std::vector<std::vector<std::string>>{{"77"}}));
  ASSERT_EQ(JournalOf("fDoSignatureProfile").size(), 1u);
  EXPECT_EQ(JournalOf("fDoSignatureProfile")[0][1], "80");
  EXPECT_EQ(JournalOf("fDoSignatureProfile")[0][3], "Pat Keller");
}

// A producer-number control's right click (the print dialog's range) opens the producer
// screen through the library's dispatch.
TEST_F(ProducerScreenTest, ProducerNumberControlOpensTheScreen) {
  ExpectOpenedFromPrintRange(kScreen, "JD", [](TForm& f) { EXPECT_EQ(Text(f, "apPrd"), "JD"); });
  EXPECT_EQ(Show("ShowPrdProfile", "077"), ui::mrCancel);
  EXPECT_EQ(DebugLines("ShowPrdProfile came back with [").size(), 1u);
}

}  // namespace
}  // namespace profiles
