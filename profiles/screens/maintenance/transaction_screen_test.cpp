// The transaction screen end to end: ShowTrnProfile of libTellary.so called as the main
// program calls it, against the stand-in host, a person's actions scripted; then what reached
// the Trans table, the "ap" file, the host's audit trail and extra fields.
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

constexpr const char* kScreen = "Transaction Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Transaction. Do you want to save changes?";

class TransactionScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's transactions 001 (type 1) and 002 (type 2); this adds 007
    // (type 7) and 012 with a type outside 1 to 9.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kTransaction, "01", "007", "Cancel Flat").Column("TrnType", int64_t{7});
    more.Profile(platform::host::agency::kTransaction, "01", "012", "Legacy Code").Column("TrnType", int64_t{12});
    Build(more);
  }
  static std::vector<std::string> Row(const std::string& number, const std::vector<std::string>& columns) {
    return TableRow("Trans", "01", number, columns);
  }
};

// A blank code opens the first transaction; a stored type shows by its value, the alpha code
// is the host's "0070702"; "Renewal" saves 4 in the row and "4" in "0070706".
TEST_F(TransactionScreenTest, TypesByValue) {
  ASSERT_TRUE(host::PutExtraField("0070702", " ", "CANFLT", "     7"));
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apTrn"), "1");
    EXPECT_EQ(ControlText(f, "cbTransType"), "New Issue");
    UserClick(f, "btnLast");
    EXPECT_EQ(ControlText(f, "apTrn"), "12");
    UserClick(f, "btnPrev");
    EXPECT_EQ(ControlText(f, "apTrn"), "7");
    EXPECT_EQ(ControlText(f, "cbTransType"), "Cancellation");
    EXPECT_EQ(ControlText(f, "edtAlpha"), "CANFLT");
    UserSelect(f, "cbTransType", "Renewal");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowTrnProfile", ""), ui::mrCancel);
  EXPECT_EQ(Row("007", {"TrnType"}), std::vector<std::string>{"4"});
  EXPECT_EQ(host::GetExtraField("0070706", "7"), "4");
  EXPECT_EQ(JournalOf("PutDBDEFN2Data"),
            (std::vector<std::vector<std::string>>{{"0070706", " ", "4", "     7", ""}}));
  // The type is not in the change list; the alpha code goes to the "ap" record only.
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].kind, 145);
  EXPECT_EQ(trail[0].text, "Edited Transaction \r     7");
  EXPECT_EQ(ApRecord(host::ApKey("007", "01", "7")).substr(19, 6), "CANFLT");
  EXPECT_EQ(host::GetExtraField("0070702", "7"), "CANFLT");
}

// A change of the type alone asks to save on leaving.
TEST_F(TransactionScreenTest, TypeChangeAsksToSave) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "cbTransType", "Audit");
    UserClick(f, "btnNext");  // No
    EXPECT_EQ(ControlText(f, "apTrn"), "2");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowTrnProfile", "001"), ui::mrCancel);
  EXPECT_EQ(Row("001", {"TrnType"}), std::vector<std::string>{"1"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// A stored type outside 1 to 9 shows no type; its save is refused with a message and
// nothing is written, until a type is chosen.
TEST_F(TransactionScreenTest, NoTypeIsRefused) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "cbTransType"), "");
    UserType(f, "edtTrnName", "Legacy Renamed");
    UserClick(f, "btnSave");
    UserSelect(f, "cbTransType", "Miscellaneous");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Must select a Transaction Type before saving", ui::mrOk);
  EXPECT_EQ(Show("ShowTrnProfile", "012"), ui::mrCancel);
  EXPECT_EQ(Row("012", {"Name", "TrnType"}), (std::vector<std::string>{"Legacy Renamed", "8"}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Transaction \r    12Name has changed from Legacy Code to Legacy Renamed\r");
  EXPECT_EQ(JournalOf("PutDBDEFN2Data").size(), 1u);
}

// Create New offers characters 4 to 6 of the host's next number, "New Issue" and
// "** New Item **"; the save adds the row, the audit record and the "ap" record: the name
// cut to 25, the kind byte and the address fields blank, the ZIP extension a blank and zeros.
TEST_F(TransactionScreenTest, CreateNewAndGoldenApRecord) {
  host::SetNextNumber("007", 20);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnAdd");
    EXPECT_EQ(ControlText(f, "apTrn"), "20");
    EXPECT_EQ(ControlText(f, "edtTrnName"), "** New Item **");
    EXPECT_EQ(ControlText(f, "cbTransType"), "New Issue");
    EXPECT_EQ(ToolbarButtons(f), "--CS");
    UserType(f, "edtTrnName", "Reinstatement After Cancel Fee");  // 30 characters
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtAlpha")));  // the host's alpha of the name
    UserSelect(f, "cbTransType", "Reinstatement");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowTrnProfile", "001"), ui::mrCancel);
  EXPECT_EQ(Row("020", {"Name", "TrnType"}), (std::vector<std::string>{"Reinstatement After Cancel Fee", "9"}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].key, "    20");
  EXPECT_EQ(trail[0].text,
            "Added Transaction \r    20Name has changed from ** New Item ** to Reinstatement After Cancel Fee\r"
            "Alpha Code has changed from  to REINST\r");
  const std::string expected =
      "00700001    2000007REINSTReinstatement After Cance" + std::string(73, ' ') + std::string(37, '\0');
  EXPECT_EQ(ApRecord(host::ApKey("007", "01", "20")), expected);
}

// A code whose "ap" record is on file without its row shows as new with its number; Save
// adds its row (the add audit record) and rewrites the record, nothing else is touched.
TEST_F(TransactionScreenTest, ApOnlyCodeSavesItsRow) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kTransaction, "01", "030", "Record Only").ApOnly();
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apTrn"), "30");
    EXPECT_EQ(ControlText(f, "edtTrnName"), "");
    EXPECT_EQ(ToolbarButtons(f), "HDCS");
    UserType(f, "edtTrnName", "Thirty");
    UserSelect(f, "cbTransType", "Endorsement");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowTrnProfile", "030"), ui::mrCancel);
  EXPECT_EQ(Row("030", {"Name", "TrnType"}), (std::vector<std::string>{"Thirty", "5"}));
  EXPECT_EQ(Row("001", {"Name", "TrnType"}), (std::vector<std::string>{"New Business", "1"}));
  EXPECT_EQ(host::ReadAuditTrail().at(0).action, 8);
  EXPECT_EQ(ApRecord(host::ApKey("007", "01", "30")).substr(25, 6), "Thirty");
}

// Delete removes the row and the "ap" records; the audit text names the code and name.
TEST_F(TransactionScreenTest, Delete) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Transaction?", ui::mrYes);
  EXPECT_EQ(Show("ShowTrnProfile", "007"), ui::mrCancel);
  EXPECT_EQ(Row("007", {"Name"}), std::vector<std::string>{});
  EXPECT_EQ(ApRecord(host::ApKey("007", "01", "7")), "");
  EXPECT_EQ(host::ReadAuditTrail().at(0).text, "Deleted Transaction \r\n     7 Cancel Flat");
}

// Without the view right: "Access Denied." and 2. A transaction-number control on another
// screen (the print dialog's range) opens the screen through the dispatch.
TEST_F(TransactionScreenTest, RightsAndNumberControl) {
  host::SetRights("01", "517", *host::ParseRights("DEA-"));
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Show("ShowTrnProfile", "001"), ui::mrCancel);

  host::SetRights("01", "517", *host::ParseRights("DEAV"));
  ExpectOpenedFromPrintRange(kScreen, "007",
                             [](TForm& f) { EXPECT_EQ(ControlText(f, "edtTrnName"), "Cancel Flat"); });
  EXPECT_EQ(Show("ShowTrnProfile", "001"), ui::mrCancel);
  EXPECT_EQ(DebugLines("ShowTrnProfile came back with ["),
            std::vector<std::string>{"ShowTrnProfile came back with [007]"});
}

}  // namespace
}  // namespace profiles
