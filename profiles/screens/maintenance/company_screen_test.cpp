// The company profile end to end: ShowCmpProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// Company table, the "ap" file (companies beside vendors), the audit trail, the extended log,
// the company's extra fields and the host's journal and logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_numbers.h"
#include "platform/host/host_records.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/winenv/shell_open.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kScreen = "Company Profile";
constexpr const char* kLoginIncompleteText = "You must fill in all information.";
constexpr const char* kSaveQuestion = "You have changed this Company. Do you want to save changes?";
// The policy-view list: three website types, written out of order.
constexpr const char* kPolList =
    "[Portal B]\r\nUseAgentID=Yes\r\n[Portal A]\r\nUseOwnLogin=y\r\n[Plain]\r\nUseAgentID=No\r\n";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
bool Visible(const TForm& f, const char* name) { return ui::FindControl(f, name).Visible(); }
void Page(const TForm& f, const char* caption) { testing::SelectPage(f, "pgCompany", caption); }
ui::TTabSheet& Tab(const TForm& f, const char* name) { return static_cast<ui::TTabSheet&>(ui::FindControl(f, name)); }

class CompanyScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's companies 005 (master, two contacts, a login) and 007 and
    // vendor 006; this adds a parent 010 with its subsidiary 011, company 012 that refers to
    // 005, company 013 whose parent column is filled with the flag off, and operator 7.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kCompany, "01", "010", "Parent Holding").Column("AgyCommision", 12.5);
    more.Profile(platform::host::agency::kCompany, "01", "011", "Child Company")
        .Column("MyParentCmp", " 10")
        .Column("fHasParentCmp", true);
    more.Profile(platform::host::agency::kCompany, "01", "012", "Referrer Co")
        .Column("CmpRefersTo", "  5")
        .Column("IsMasterCmp", false)
        .Column("PolViewName", "Portal B")
        .Column("UserID", "refuser");
    more.Profile(platform::host::agency::kCompany, "01", "013", "Orphan Co").Column("MyParentCmp", " 10");
    more.Profile(platform::host::agency::kProducer, "01", "7", "Operator Seven");
    Build(more);
    Machine().WriteFile(Root() + "\\CmpPolList.pcf", kPolList);
    host::SetGlobalSetting("Settings", "G_fUsePolicyView", "1");
  }
  void Rights(const char* rights) { host::SetRights("01", "513", *host::ParseRights(rights)); }
  static std::vector<std::string> Row(const char* number, const std::vector<std::string>& columns) {
    return TableRowWhere("Company", {{"AgyCode", "01"}, {"Number", platform::base::StoredCode(number, 3)}},
                         columns);
  }
  static std::string CompanyAp(const char* number, const char* seq = "00") {
    return ApRecord(host::ApKey("003", "01", number, seq));
  }
};

// --- The export -------------------------------------------------------------------------------

// A blank number opens the agency's first company filled in; Next gives the second. The
// number shown when the screen closes comes back in the caller's buffer, six characters at
// most and the terminator, the byte after it untouched.
TEST_F(CompanyScreenTest, BlankNumberOpensTheFirstCompany) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apCmp"), "5");
    EXPECT_EQ(Text(f, "edtCmpName"), "Acme Insurance Company");
    EXPECT_EQ(Text(f, "edtAcctCity"), "Chicago");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apCmp"), "7");
    EXPECT_EQ(Text(f, "edtCmpName"), "Beacon Mutual");
    UserClick(f, "RzToolButton11");
  });
  auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowCmpProfile");
  ASSERT_NE(fn, nullptr);
  char buffer[8] = {'\0', 'x', 'x', 'x', 'x', 'x', 'x', '#'};
  EXPECT_EQ(fn(buffer), ui::mrCancel);
  EXPECT_EQ(std::string(buffer), "  7");
  EXPECT_EQ(buffer[7], '#');
  EXPECT_EQ(DebugLines("ShowCmpProfile(").size(), 1u);
}

// A number not on file that the person leaves unsaved copies nothing back: the caller's
// buffer keeps what it held.
TEST_F(CompanyScreenTest, NumberNotOnFileCopiesNothingBack) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "edtCmpName"), "");
    UserClick(f, "RzToolButton11");
  });
  auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowCmpProfile");
  ASSERT_NE(fn, nullptr);
  char buffer[8] = {'0', '9', '9', '\0', 'x', 'x', 'x', '#'};
  EXPECT_EQ(fn(buffer), ui::mrCancel);
  EXPECT_EQ(std::string(buffer), "099");
  EXPECT_EQ(buffer[7], '#');
}

// A number whose "ap" record alone is on file is no company: the screen opens empty and the
// caller's buffer keeps what it held.
TEST_F(CompanyScreenTest, ApRecordAloneIsNoCompany) {
  platform::host::agency::AgencyData more;
  more.ApRecord(platform::host::agency::FixedRecord(160, '\0')
                    .Text(0, 16, host::ApKey("003", "01", "020"))
                    .Text(25, 25, "Record Only Co")
                    .Byte(50, 'C'));
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apCmp"), "");
    EXPECT_EQ(Text(f, "edtCmpName"), "");
    UserClick(f, "RzToolButton11");
  });
  auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowCmpProfile");
  ASSERT_NE(fn, nullptr);
  char buffer[8] = {'0', '2', '0', '\0', 'x', 'x', 'x', '#'};
  EXPECT_EQ(fn(buffer), ui::mrCancel);
  EXPECT_EQ(std::string(buffer), "020");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// A vendor's number: the vendor message and an empty screen, whether asked for by the
// export or typed in the number field; nothing is written, the vendor's record untouched.
TEST_F(CompanyScreenTest, VendorNumberIsRefused) {
  const std::string vendor = CompanyAp("006");
  ASSERT_EQ(vendor.size(), 160u);
  script_.ExpectBox("6 is already defined as a vendor", ui::mrOk);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "edtCmpName"), "");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "edtCmpName"), "Beacon Mutual");  // the table stands on the first company
    UserType(f, "edtCmpName", "Not A Company");
    UserType(f, "apCmp", "006");  // full: the number is left
    EXPECT_EQ(Text(f, "apCmp"), "");
    EXPECT_EQ(Text(f, "edtCmpName"), "");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox("6 is already defined as a vendor", ui::mrOk);
  script_.ExpectBox("Must enter a Company Code before saving", ui::mrOk);
  EXPECT_EQ(Show("ShowCmpProfile", "006"), ui::mrCancel);
  EXPECT_EQ(CompanyAp("006"), vendor);
  EXPECT_TRUE(Row("006", {"Name"}).empty());
  EXPECT_EQ(Row("007", {"Name"}), std::vector<std::string>{"Beacon Mutual"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_TRUE(JournalOf("PutDBDEFN2Data").empty());
}

// A company-number control's right click (the print dialog's range) opens a second company
// screen through the library's dispatch; when it closes, the first still steps through the
// agency's companies.
TEST_F(CompanyScreenTest, CompanyNumberControlOpensTheScreen) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnPrint");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apCmp"), "7");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apCmp"), "10");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectForm("Profile Reports", [](TForm& f) {
    UserType(f, "apStart", "012");
    UserRightClick(ui::FindControl(f, "apStart"));
    UserClick(f, "Button2");
  });
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apCmp"), "12");
    EXPECT_EQ(Text(f, "edtCmpName"), "Referrer Co");
    UserClick(f, "btnLast");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
}

// --- Loading ----------------------------------------------------------------------------------

// Empty billing and balance columns show Agency and Balance Forward; the commission shows
// with three decimals; a blank refers-to shows the company's own number and makes it a
// master; a parent with children is shown its subsidiaries and cannot take a parent; a parent
// column with the flag off shows no parent.
TEST_F(CompanyScreenTest, LoadDefaultsParentsAndSubsidiaries) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "cbBillingMethod"), "Agency");
    EXPECT_EQ(Text(f, "cbBalMethod"), "Balance Forward");
    EXPECT_EQ(Text(f, "edtAgyCom"), "12.500%");
    EXPECT_EQ(Text(f, "apRefersTo"), "10");
    EXPECT_TRUE(Visible(f, "btnListRefers"));
    EXPECT_TRUE(Tab(f, "tabSubsidiaries").TabVisible);
    EXPECT_FALSE(Enabled(f, "apParent"));
    Page(f, "S&ubsidiaries");
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "RzDBGrid1"));
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(platform::base::Trim(grid.Cell(0, 1)), "Child Company");
    UserClick(f, "btnNext");  // 011: a subsidiary
    EXPECT_EQ(Text(f, "apParent"), "10");
    EXPECT_TRUE(Enabled(f, "apParent"));
    EXPECT_FALSE(Tab(f, "tabSubsidiaries").TabVisible);
    UserClick(f, "btnNext");  // 012
    UserClick(f, "btnNext");  // 013: the parent column without the flag
    EXPECT_EQ(Text(f, "apParent"), "");
    EXPECT_TRUE(Enabled(f, "apParent"));
    EXPECT_FALSE(Tab(f, "tabSubsidiaries").TabVisible);
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "010"), ui::mrCancel);
}

// The commission field shows an amount as it is left; a grouped amount is read with "." as
// the decimal point. A text that is no plain number (an exponent included) or a percentage
// over 100 is refused there, with the refusal line: the focus and the text stay until it is
// corrected.
TEST_F(CompanyScreenTest, CommissionField) {
  constexpr const char* kNoNumber = "refused: the field takes a number";
  constexpr const char* kOver100 = "refused: the field takes a number from 0 to 100";
  struct Case {
    const char* typed;
    const char* shown;  // "": refused with refusal
    const char* refusal = nullptr;
  } cases[] = {{"12.5", "12.500%"},        {"abc", "", kNoNumber},       {"7x", "", kNoNumber},
               {"1e5", "", kNoNumber},     {"1,234.5%", "", kOver100},   {"-3", "", kOver100},
               {"99.5%", "99.500%"}};
  script_.ExpectForm(kScreen, [&](TForm& f) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      UserType(f, "edtAgyCom", c.typed);
      UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtCmpName")));
      if (*c.shown != '\0') {
        EXPECT_EQ(Text(f, "edtAgyCom"), c.shown);
      } else {
        EXPECT_EQ(f.ActiveControl(), &ui::FindControl(f, "edtAgyCom"));
        EXPECT_EQ(Text(f, "edtAgyCom"), c.typed);
        EXPECT_EQ(script_.LastRefusal(), "\"" + std::string(c.typed) + "\" " + c.refusal);
      }
    }
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);
  EXPECT_EQ(Row("007", {"AgyCommision"}), std::vector<std::string>{"99.5"});
  EXPECT_EQ(host::GetExtraField("0030312", "7"), "99.500");
}

// A commission typed and saved without leaving the field is stored as typed: 12.5 in the row
// and in its extra field.
TEST_F(CompanyScreenTest, CommissionSavedWithoutLeaving) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtAgyCom", "12.5");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);
  EXPECT_EQ(Row("007", {"AgyCommision"}), std::vector<std::string>{"12.5"});
  EXPECT_EQ(host::GetExtraField("0030312", "7"), "12.5");
  EXPECT_EQ(host::ReadAuditTrail().at(0).text,
            "Edited Company     7\r\nDefault Commission has changed from 0.000% to 12.5\r");
}

// A commission that is no number, saved without leaving the field, is refused before anything
// is written: Save says why and the field keeps the focus and the text; once emptied, Exit asks
// to save and No leaves the row as it was.
TEST_F(CompanyScreenTest, CommissionThatIsNoNumberIsRefusedAtSave) {
  const std::vector<std::string> before = Row("007", {"AgyCommision"});
  script_.ExpectForm(kScreen, [&](TForm& f) {
    UserType(f, "edtAgyCom", "1x2.5");
    UserClick(f, "btnSave");
    EXPECT_EQ(f.ActiveControl(), &ui::FindControl(f, "edtAgyCom"));
    EXPECT_EQ(Text(f, "edtAgyCom"), "1x2.5");
    EXPECT_EQ(script_.LastRefusal(), "\"1x2.5\" refused: the field takes a number");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtAgyCom")));
    static_cast<ui::TCustomEdit&>(ui::FindControl(f, "edtAgyCom")).SelectAll();
    UserKey(f, ui::VK_DELETE);
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);
  EXPECT_EQ(Row("007", {"AgyCommision"}), before);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// --- Saving -----------------------------------------------------------------------------------

// A new company's "ap" record, byte for byte: the alpha the host builds from the name's first
// 25 characters with a zero byte after it, the name cut to 25, the kind byte 'C', the
// accounting address cut to its fields, the ZIP's extension (blanks where none was typed);
// the row keeps the name whole and the number left-padded to 3.
TEST_F(CompanyScreenTest, NewCompanyApRecord) {
  const std::string name = "Forty Character Company Name Goes Here!!";
  ASSERT_EQ(name.size(), 40u);
  struct Case {
    const char* number;
    const char* zip;
    const char* zipText;
    const char* ext;
  } cases[] = {{"AB", "627011234", "62701", "1234"}, {"AC", "62701", "62701", "    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      UserClick(f, "btnAdd");
      EXPECT_EQ(Text(f, "edtCmpName"), "** New Item **");
      UserType(f, "apCmp", c.number);
      UserType(f, "edtCmpName", name);
      Page(f, "A&ddresses");
      UserType(f, "edtAcctAdd1", "1 Very Long Address Line That Goes On");
      UserSelect(f, "edtAcctState", "IL");
      UserType(f, "edtAcctZip", c.zip);
      UserType(f, "edtAcctCity", "Springfield Heights");
      UserClick(f, "btnSave");
      UserClick(f, "RzToolButton11");
    });
    EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
    std::string expected(160, '\0');
    auto put = [&](size_t offset, const std::string& text) { expected.replace(offset, text.size(), text); };
    put(0, host::ApKey("003", "01", c.number));
    put(16, "003");
    put(19, host::AlphaKey(name.substr(0, 25), 'C').substr(0, 6));
    put(25, name.substr(0, 25));
    put(50, "C");
    put(51, platform::base::PadRight("1 Very Long Address Line That Goes On", 25).substr(0, 25));
    put(76, std::string(25, ' '));
    put(101, "Springfield He");
    put(115, "IL");
    put(117, c.zipText);
    put(122, c.ext);
    EXPECT_EQ(CompanyAp(c.number), expected);
    EXPECT_EQ(Row(c.number, {"Number", "Name", "CmpRefersTo"}),
              (std::vector<std::string>{std::string(" ") + c.number, name, std::string(" ") + c.number}));
  }
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].kind, 148);
  EXPECT_EQ(trail[0].key, "    AB");
  EXPECT_EQ(trail[0].text.rfind("Added Company    AB\r\n", 0), 0u) << trail[0].text;
  const auto extended = host::ReadExtendedLog();
  ASSERT_EQ(extended.size(), 2u);
  ASSERT_GE(extended[0].size(), 14u);
  EXPECT_EQ(extended[0][3], "Profiles");
  EXPECT_EQ(extended[0][7], "Added Company    AB\r\n");
  EXPECT_EQ(extended[0][8], "AB");
}

// An edit: the change list in the screen's order with CR LF after each line and CR alone
// after the commission's; the sixteen extra fields exactly, for the company made the context
// company; the record rewritten in place.
TEST_F(CompanyScreenTest, EditChangeListAndExtraFields) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtAgyCom", "12.5");
    UserType(f, "edtCmpName", "Acme Mutual");
    UserType(f, "edtContact", "Robin Agent");
    Page(f, "A&ddresses");
    UserType(f, "edtAcctCity", "Evanston");
    UserType(f, "edtAcctPhone", "3125550100");
    UserType(f, "edtUndZip", "60601");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].key, "     5");
  EXPECT_EQ(trail[0].key2, "     5");
  EXPECT_EQ(trail[0].text,
            "Edited Company     5\r\n"
            "Contact Name has changed from  to Robin Agent\r\n"
            "Company Name has changed from Acme Insurance Company to Acme Mutual\r\n"
            "Accounting City has changed from Chicago to Evanston\r\n"
            "Underwriting City has changed from  to Chicago\r\n"
            "Underwriting State has changed from  to IL\r\n"  // the state the ZIP's lookup gave
            "Underwriting Zipcode has changed from      -     to 60601-    \r\n"
            "Default Commission has changed from 0.000% to 12.500%\r");
  EXPECT_EQ(host::ContextValue(host::kChainCmp), "5");
  EXPECT_EQ(JournalOf("PutDBDEFN2Data"),
            (Rows{{"0030231", " ", "3125550100", "", ""},
                  {"0030235", " ", "     -   ", "", ""},
                  {"0030545", " ", "Robin Agent", "", ""},
                  {"0030247", " ", "", "", ""},
                  {"0030314", " ", "", "", ""},
                  {"0030344", " ", "", "", ""},
                  {"0030308", " ", "A", "", ""},
                  {"0030306", " ", "B", "", ""},
                  {"0030334", " ", "", "", ""},
                  {"0030367", " ", "", "", ""},
                  {"0030336", " ", "Chicago", "", ""},
                  {"0030350", " ", "IL", "", ""},
                  {"0030238", " ", "60601", "", ""},
                  {"0030236", " ", "     -   ", "", ""},
                  {"0030237", " ", "     -   ", "", ""},
                  {"0030312", "$", "12.500", "", ""}}));
  EXPECT_EQ(Row("005", {"Name", "AccCity", "AgyCommision", "CmpRefersTo"}),
            (std::vector<std::string>{"Acme Mutual", "Evanston", "12.5", "  5"}));
  EXPECT_EQ(CompanyAp("005").substr(25, 11), "Acme Mutual");
  EXPECT_EQ(CompanyAp("005")[50], 'C');
}

// Only the billing method changed: the audit text is the header alone; the method reaches
// the row and its extra field.
TEST_F(CompanyScreenTest, BillingOnlyChangeLogsTheHeader) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "cbBillingMethod", "Direct");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Company     7\r\n");
  EXPECT_EQ(Row("007", {"BillMethodCd"}), std::vector<std::string>{"D"});
  EXPECT_EQ(host::GetExtraField("0030308", "7"), "D");
}

// Every field that is saved raises the save question when it was changed, the ZIP codes, the
// alpha code, the NY ID, the active status, the website, the refers-to and the parent among
// them; leaving untouched fields asks nothing.
TEST_F(CompanyScreenTest, ChangesAskToSave) {
  struct Case {
    const char* page;
    const char* control;
    const char* typed;  // typed, or the item selected for a list
    bool list;
  } cases[] = {
      {"A&ddresses", "edtAcctZip", "60611", false}, {"A&ddresses", "edtUndZip", "60611", false},
      {"&Company Info", "edtAlphaCode", "ZZZ", false}, {"&Company Info", "edtNYIDCode", "12", false},
      {"&Company Info", "cbActiveStatus", "Inactive", true}, {"&Web", "edtWebSite", "www.example.com", false},
      {"&Web", "apRefersTo", "007", false}, {"&Company Info", "apParent", "007", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      Page(f, c.page);
      testing::UserEnter(f, c.control, c.typed, c.list);
      UserClick(f, "RzToolButton11");
    });
    script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  }
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "A&ddresses");
    Page(f, "&Web");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// A number typed and saved without leaving the field is the number saved: a new company 9
// with what the screen shows, the loaded company untouched.
TEST_F(CompanyScreenTest, NumberTypedAndSavedWithoutLeaving) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCmpName", "Ninth Mutual");
    UserType(f, "apCmp", "9");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "apCmp"), "9");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(Row("9", {"Number", "Name"}), (std::vector<std::string>{"  9", "Ninth Mutual"}));
  EXPECT_EQ(Row("005", {"Name"}), std::vector<std::string>{"Acme Insurance Company"});
  EXPECT_EQ(CompanyAp("9").substr(25, 12), "Ninth Mutual");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].key, "     9");
  EXPECT_EQ(host::ReadExtendedLog().at(0).at(8), "9");
}

// Refusals: no number; no edit right; no add right. Nothing is written. Yes to the save
// question after a refused save keeps the screen open.
TEST_F(CompanyScreenTest, RefusedSaves) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apCmp", "");
    UserKey(f, ui::VK_DELETE);
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox("Must enter a Company Code before saving", ui::mrOk);
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);

  Rights("D--V");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCmpName", "Not Saved");
    UserClick(f, "btnNext");  // Yes, refused: the screen stays
    EXPECT_EQ(Text(f, "apCmp"), "7");
    EXPECT_EQ(Text(f, "edtCmpName"), "Not Saved");
    UserType(f, "apCmp", "99");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  script_.ExpectBoxWithCaption("Error", "You are not allowed to edit companies.", ui::mrCancel);
  script_.ExpectBoxWithCaption("Error", "You are not allowed to create companies.", ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowCmpProfile", "007"), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_TRUE(JournalOf("PutDBDEFN2Data").empty());
  EXPECT_EQ(Row("007", {"Name"}), std::vector<std::string>{"Beacon Mutual"});
  EXPECT_TRUE(Row("99", {"Name"}).empty());
}

// --- Actions ----------------------------------------------------------------------------------

// Previous on the first company and Next on the last leave the screen as it is; a cancelled
// search too; Create New followed by Exit neither asks nor writes.
TEST_F(CompanyScreenTest, StepEndsSearchCancelAndCreateNew) {
  host::QueueAnswer("search", false, "");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "apCmp"), "5");
    UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "apCmp"), "13");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apCmp"), "13");
    EXPECT_EQ(Text(f, "edtCmpName"), "Orphan Co");
    UserClick(f, "btnSearch");
    EXPECT_EQ(Text(f, "edtCmpName"), "Orphan Co");
    UserClick(f, "btnAdd");
    EXPECT_FALSE(Enabled(f, "btnAddContact"));
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(TableRows("Company", "01", {"Number"}).size(), 6u);
}

// Delete removes the row and the "ap" records of every sequence 00 to 09, writes its audit
// text and empties the screen, its contacts grid listing no company's contacts; the company's
// contacts and logins stay.
TEST_F(CompanyScreenTest, DeleteRemovesEverySequence) {
  platform::host::agency::AgencyData more;
  for (const char* seq : {"01", "05", "09"}) {
    more.ApRecord(platform::host::agency::FixedRecord(160, '\0').Text(0, 16, host::ApKey("003", "01", "005", seq)));
  }
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");  // No
    EXPECT_EQ(Text(f, "edtCmpName"), "Acme Insurance Company");
    auto& contacts = static_cast<ui::TDBGrid&>(ui::FindControl(f, "grdContact"));
    EXPECT_EQ(contacts.RowCount(), 2);
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "apCmp"), "");
    EXPECT_EQ(Text(f, "edtCmpName"), "");
    EXPECT_EQ(contacts.RowCount(), 0);
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox("Are you sure? Delete this Company?", ui::mrNo);
  script_.ExpectBox("Are you sure? Delete this Company?", ui::mrYes);
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_TRUE(Row("005", {"Name"}).empty());
  for (const char* seq : {"00", "01", "05", "09"}) EXPECT_EQ(CompanyAp("005", seq), "") << seq;
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].text, "Deleted Company\r\n     5 Acme Insurance Company");
  EXPECT_EQ(TableRowWhere("CmpCont", {{"AgyCode", "01"}, {"CmpNum", "  5"}}, {"Name"}).size(), 1u);
  EXPECT_EQ(TableRowWhere("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}}, {"UserID"}),
            std::vector<std::string>{"mainstreet"});
}

// Delete without the right is refused; Delete with a number typed that is not the loaded
// company takes the number first, as leaving the field would, and deletes nothing.
TEST_F(CompanyScreenTest, DeleteRefusals) {
  Rights("-EAV");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBoxWithCaption("Error", "You are not allowed to delete companies.", ui::mrCancel);
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  Rights("DEAV");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "apCmp", "9");  // not on file, not left
    UserClick(f, "btnDelete");  // takes it: the number goes back to the company shown
    EXPECT_EQ(Text(f, "apCmp"), "5");
    EXPECT_EQ(Text(f, "edtCmpName"), "Acme Insurance Company");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(TableRows("Company", "01", {"Number"}).size(), 6u);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Print List maps the dialog to the host's report call; History and Wiki open without the
// save question.
TEST_F(CompanyScreenTest, PrintHistoryAndWiki) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnPrint");
    UserType(f, "edtCmpName", "Unsaved");
    UserClick(f, "btnHistory");
    UserClick(f, "btnWikiHelp");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectForm("Profile Reports", [](TForm& f) {
    UserType(f, "apStart", "005");
    UserType(f, "apEnd", "007");
    UserSelect(f, "rdTypes", "Labels");
    UserSelect(f, "rdSort", "Zip Code");
    UserClick(f, "Button1");
  });
  script_.ExpectBox("Printed the Company Labels (2 Companies) to " + Root() + "\\print\\Company Labels.pdf.",
                    ui::mrOk);
  script_.ExpectForm("Company History", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(JournalOf("vPrintProfileReport"), (Rows{{"003C", "     5", "     7", "L", "Z"}}));
  EXPECT_EQ(JournalOf("vShowHistoryList"), (Rows{{"148", "Company", "     5"}}));
  const auto shell = platform::winenv::RecordedShellRequests();
  EXPECT_FALSE(shell.empty());
}

// The company's contacts are listed on their tab, filtered on the company; Create New
// Contact opens the contact screen on a new contact of the company and the list shows it
// afterwards; a double-click opens the contact chosen. Finance Rates opens the company's
// premium-finance rates once a company is loaded.
TEST_F(CompanyScreenTest, ContactsAndFinanceRates) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "Con&tacts");
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "grdContact"));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(platform::base::Trim(grid.Cell(0, 1)), "Pat Underwriter");
    UserClick(f, "btnAddContact");
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(platform::base::Trim(grid.Cell(2, 1)), "Robin Agent");
    grid.SelectRowFromUser(1);
    grid.DblClick();
    EXPECT_FALSE(Enabled(f, "btnFinance"));  // not until a company is loaded on the screen
    UserClick(f, "btnNext");
    EXPECT_EQ(grid.RowCount(), 0);
    Page(f, "&Company Info");
    UserClick(f, "btnFinance");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectForm("Contacts", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "");
    UserType(f, "fldName", "Robin Agent");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Contacts", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "Lee Claims");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Premium Finance Setup", [](TForm& f) { UserClick(f, "Button2"); });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(TableRowWhere("CmpCont", {{"AgyCode", "01"}, {"CmpNum", "  5"}, {"Name", "Robin Agent"}}, {"Number"}),
            std::vector<std::string>{"     3"});
}

// --- The web tab and the logins -----------------------------------------------------------

// The website types come from the list file, sorted; a type's UseAgentID enables the agent
// ID when its first character (trimmed, any case) is y, and UseOwnLogin shows Add Login.
TEST_F(CompanyScreenTest, WebTypesAndTheirFlags) {
  Machine().WriteFile(Root() + "\\CmpPolList.pcf",
                      "[B Yes]\r\nUseAgentID=Yes\r\n[A Lower]\r\nUseAgentID= y\r\nUseOwnLogin=yes\r\n"
                      "[C No]\r\nUseAgentID=No\r\nUseOwnLogin=n\r\n[D Empty]\r\nUseAgentID=\r\n[E Missing]\r\n");
  struct Case {
    const char* type;
    bool agentId;
    bool ownLogin;
  } cases[] = {{"B Yes", true, false}, {"A Lower", true, true}, {"C No", false, false},
               {"D Empty", false, false}, {"E Missing", false, false}};
  script_.ExpectForm(kScreen, [&](TForm& f) {
    Page(f, "&Web");
    auto& types = static_cast<ui::TComboBox&>(ui::FindControl(f, "cbWebType"));
    EXPECT_EQ(types.Items, (std::vector<std::string>{"A Lower", "B Yes", "C No", "D Empty", "E Missing"}));
    for (const auto& c : cases) {
      UserSelect(f, "cbWebType", c.type);
      EXPECT_EQ(Enabled(f, "edtWebID"), c.agentId) << c.type;
      EXPECT_EQ(Visible(f, "btnAddLogin"), c.ownLogin) << c.type;
    }
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(Row("005", {"PolViewType", "PolViewName"}), (std::vector<std::string>{"4", "E Missing"}));
}

// A company that refers to another shows the web fields disabled and no List button; clearing
// the refers-to field and leaving it makes it a master again.
TEST_F(CompanyScreenTest, MasterRule) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "&Web");
    EXPECT_EQ(Text(f, "apRefersTo"), "5");
    EXPECT_EQ(Text(f, "edtUserID"), "refuser");
    EXPECT_EQ(Text(f, "cbWebType"), "Portal B");
    for (const char* name : {"cbWebType", "edtUserID", "edtPassword", "edtWebID", "btnAddLogin"}) {
      EXPECT_FALSE(Enabled(f, name)) << name;
    }
    EXPECT_FALSE(Visible(f, "btnListRefers"));
    UserType(f, "apRefersTo", "");
    UserKey(f, ui::VK_DELETE);
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtWebSite")));
    EXPECT_TRUE(Enabled(f, "cbWebType"));
    EXPECT_TRUE(Enabled(f, "edtUserID"));
    EXPECT_TRUE(Visible(f, "btnListRefers"));
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "012"), ui::mrCancel);
  EXPECT_EQ(Row("012", {"CmpRefersTo", "IsMasterCmp"}), (std::vector<std::string>{" 12", "True"}));
}

// List shows the companies that refer to this one and are not masters themselves; the button
// toggles the list and the height; the screen's company table keeps its filter and its place.
TEST_F(CompanyScreenTest, ReferringCompanies) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kCompany, "02", "012", "Other Agency").Column("CmpRefersTo", "  5");
  more.Profile(platform::host::agency::kCompany, "01", "014", "Own Master").Column("CmpRefersTo", "  5").Column("IsMasterCmp", true);
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "&Web");
    UserClick(f, "btnListRefers");
    auto& list = static_cast<ui::TListView&>(ui::FindControl(f, "lvTheList"));
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(f.Height, 450);
    EXPECT_EQ(Text(f, "btnListRefers"), "Hide");
    ASSERT_EQ(list.Items.Count(), 1);
    EXPECT_EQ(list.Items[0].Caption, "12");
    EXPECT_EQ(list.Items[0].ColumnText(1), "Referrer Co");
    UserClick(f, "btnListRefers");
    EXPECT_FALSE(list.Visible());
    EXPECT_EQ(f.Height, 323);
    EXPECT_EQ(Text(f, "btnListRefers"), "List");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "apCmp"), "7");
    UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "apCmp"), "14");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
}

// With the settings switch off the web tab is disabled, its values still loaded and saved
// back unchanged.
TEST_F(CompanyScreenTest, WebTabOffKeepsItsValues) {
  host::SetGlobalSetting("Settings", "G_fUsePolicyView", "0");
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_FALSE(Tab(f, "tabWeb").Enabled());
    EXPECT_EQ(Text(f, "edtUserID"), "refuser");
    UserSelect(f, "cbBillingMethod", "Direct");
    UserClick(f, "btnSave");
    UserClick(f, "RzToolButton11");
  });
  EXPECT_EQ(Show("ShowCmpProfile", "012"), ui::mrCancel);
  EXPECT_EQ(Row("012", {"UserID", "PolViewName", "CmpRefersTo", "IsMasterCmp", "BillMethodCd"}),
            (std::vector<std::string>{"refuser", "Portal B", "  5", "False", "D"}));
}

// A missing list file: logged with its path and shown at creation; the stored type is not in
// the list, and choosing one then says so again.
TEST_F(CompanyScreenTest, MissingListFile) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kCompany, "01", "015", "Lost Portal").Column("PolViewName", "Gone");
  Build(more);
  ASSERT_EQ(platform::winenv::DeleteFileAt(Root() + "\\CmpPolList.pcf"), 0u);
  script_.ExpectBox("Could not locate policy view configuration file.", ui::mrOk);
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "&Web");
    EXPECT_EQ(static_cast<ui::TComboBox&>(ui::FindControl(f, "cbWebType")).ItemIndex(), -1);
    UserSelect(f, "cbWebType", "");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox("Could not locate Policy view configuration file. File: " + Root() + "\\CmpPolList.pcf", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  EXPECT_EQ(Show("ShowCmpProfile", "015"), ui::mrCancel);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "76: Could not locate policy view configuration file. File: " + Root() + "\\CmpPolList.pcf");
}

// Add Login needs the edit right.
TEST_F(CompanyScreenTest, AddLoginNeedsTheEditRight) {
  Rights("---V");
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "&Web");
    UserClick(f, "btnAddLogin");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
}

// The per-operator logins: an operator with a login is filled in when left and OK changes
// that row; operator 7 is stored as "  7" with an empty password; an operator that is not one
// is refused; Delete removes a login. Passwords show masked and reach no log.
TEST_F(CompanyScreenTest, OperatorLogins) {
  platform::host::agency::AgencyData more;
  more.Row("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", " JD"}, {"UserID", "jdoe"},
                          {"Password", "s3cret"}});
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "&Web");
    UserClick(f, "btnAddLogin");
    UserClick(f, "RzToolButton11");
  });
  script_.ExpectForm("Policy Viewer Login Setup", [](TForm& f) {
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "RzDBGrid1"));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 0), " JD");
    EXPECT_EQ(grid.Cell(0, 2), "******");
    UserType(f, "apPrd", "JD");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtUserID")));
    EXPECT_EQ(Text(f, "edtUserID"), "jdoe");
    EXPECT_EQ(Text(f, "edtPass"), "s3cret");
    EXPECT_TRUE(Visible(f, "btnDelete"));
    UserType(f, "edtUserID", "jdoe2");
    UserClick(f, "RzBitBtn1");
    EXPECT_EQ(Text(f, "apPrd"), "");
    UserType(f, "apPrd", "7");
    UserType(f, "edtUserID", "seven");
    UserClick(f, "RzBitBtn1");
    UserType(f, "apPrd", "ZZ");
    UserType(f, "edtUserID", "nobody");
    UserClick(f, "RzBitBtn1");
    UserType(f, "apPrd", "ADM");
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtUserID")));
    UserClick(f, "btnDelete");
    ASSERT_EQ(grid.RowCount(), 2);  // "  7", then " JD"
    grid.SelectRowFromUser(1);
    grid.DblClick();
    EXPECT_EQ(Text(f, "apPrd"), "JD");
    EXPECT_EQ(Text(f, "edtUserID"), "jdoe2");
    UserType(f, "edtUserID", "jdoe3");
    UserClick(f, "RzBitBtn1");
    UserClick(f, "RzBitBtn2");
  });
  script_.ExpectBox(std::string(kLoginIncompleteText), ui::mrOk);
  script_.ExpectBox("Delete this item?", ui::mrYes);
  EXPECT_EQ(Show("ShowCmpProfile", "005"), ui::mrCancel);
  EXPECT_EQ(TableRowWhere("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", "JD"}}, {"UserID"}),
            std::vector<std::string>{"jdoe3"});
  EXPECT_EQ(TableRowWhere("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", "7"}},
                          {"OprCode", "UserID", "Password"}),
            (std::vector<std::string>{"  7", "seven", ""}));
  EXPECT_TRUE(TableRowWhere("CmpPrdView", {{"AgyCode", "01"}, {"OprCode", "ADM"}, {"CmpCode", "  5"}}, {"UserID"})
                  .empty());
  EXPECT_TRUE(TableRowWhere("CmpPrdView", {{"AgyCode", "01"}, {"OprCode", "ZZ"}}, {"UserID"}).empty());
  for (const auto& line : host::ReadDebugLog()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

}  // namespace
}  // namespace profiles
