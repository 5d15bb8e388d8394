// The vendor screen end to end: ShowVendorProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// Vendor table, the "ap" file (vendors beside companies), the audit trail, the vendor's extra
// fields (for the context company), the host's journal and logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Vendor Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Vendor. Do you want to save changes?";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
void Page(const TForm& f, const char* caption) { testing::SelectPage(f, "pgVendor", caption); }

class VendorScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's vendor 006 and companies 005 and 007; this adds company 9,
    // vendor 011 with its 1099 data, and the "ap" record of vendor 012 whose row is missing.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kCompany, "01", "9", "Ninth Mutual");
    more.Profile(platform::host::agency::kVendor, "01", "011", "Tax Advisors LLC")
        .Column("SSN", "123456789")
        .Column("FedID", "98-7654321")
        .Column("Ten99Type", "N")
        .Column("Ten99Amt", 250.0)
        .Column("Ten99OrganType", "P");
    more.Profile(platform::host::agency::kVendor, "01", "012", "Record Only").ApOnly();
    Build(more);
  }
  void Rights(const char* rights) { host::SetRights("01", "513", *host::ParseRights(rights)); }
  static std::vector<std::string> Row(const char* number, const std::vector<std::string>& columns) {
    return TableRowWhere("Vendor", {{"AgyCode", "01"}, {"Number", platform::base::StoredCode(number, 3)}}, columns);
  }
  static std::string CompanyAp(const char* number) {
    return ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kCompany, "01", number));
  }
};

// Under a comma-decimal locale the 1099 amount shows and is typed with the comma; the table
// keeps the number and "0030199" the host's "." text.
TEST_F(VendorScreenTest, CommaDecimalLocale) {
  platform::base::RegionalSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  testing::ScopedTellaryRegional useComma(comma);
  ASSERT_TRUE(useComma.Installed());
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "1099 Information");
    EXPECT_EQ(Text(f, "d1099Amt"), "$250,00");
    UserType(f, "d1099Amt", "1234,5");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "011"), ui::mrCancel);
  EXPECT_EQ(Row("011", {"Ten99Amt"}), std::vector<std::string>{"1234.5"});
  EXPECT_EQ(host::GetExtraField("0030199", "11"), "1234.5");
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
}

// A company's number is refused when the number is left and when Save is pressed straight
// after typing it: the message, an emptied screen, nothing written, the company untouched.
TEST_F(VendorScreenTest, CompanyNumberIsRefused) {
  const std::string company5 = CompanyAp("005");
  const std::string company9 = CompanyAp("9");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtCity", "Typed City");
    UserType(f, "apVendor", "005");  // full: the number is left
    EXPECT_EQ(Text(f, "apVendor"), "");
    EXPECT_EQ(Text(f, "edtVendorName"), "");
    EXPECT_EQ(Text(f, "edtCity"), "");
    EXPECT_FALSE(ui::FindControl(f, "btnSave").Enabled());
    EXPECT_TRUE(ui::FindControl(f, "btnAdd").Enabled());  // a new vendor can still be made
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("5 is already defined as a company", ui::mrOk);
  EXPECT_EQ(Show("ShowVendorProfile", "006"), ui::mrCancel);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "edtVendorName", "Not A Vendor");
    UserType(f, "apVendor", "9");  // not full: Save takes it
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "edtVendorName"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("9 is already defined as a company", ui::mrOk);
  EXPECT_EQ(Show("ShowVendorProfile", "006"), ui::mrCancel);
  EXPECT_EQ(CompanyAp("005"), company5);
  EXPECT_EQ(CompanyAp("9"), company9);
  EXPECT_TRUE(Row("005", {"Name"}).empty());
  EXPECT_TRUE(Row("9", {"Name"}).empty());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(JournalOf("PutDBDEFN2Data").empty());
  EXPECT_EQ(Row("006", {"Name"}), std::vector<std::string>{"Office Supply Co"});
}

// An "ap" vendor record without a row is a new vendor with its number; saving adds the row,
// the alpha built with kind 'C', and keeps the record a vendor's.
TEST_F(VendorScreenTest, ApOnlyVendorIsNew) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "apVendor"), "12");
    EXPECT_EQ(Text(f, "edtVendorName"), "");
    UserType(f, "edtVendorName", "The Paper Company");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "012"), ui::mrCancel);
  const std::string alpha = platform::base::PadRight(host::AlphaKey("The Paper Company", 'C'), 6);
  EXPECT_EQ(Row("012", {"Name", "AlphaCode"}), (std::vector<std::string>{"The Paper Company", alpha}));
  const std::string record = ApRecord(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kVendor, "01", "012"));
  ASSERT_EQ(record.size(), 160u);
  EXPECT_EQ(record.substr(19, 6), alpha);
  EXPECT_EQ(record[50], 'V');
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].kind, 149);
}

// The 1099 page: a stored nine-digit SSN shows with its dashes, the column keeps the masked
// text and "0030240" its digits; the Federal ID splits into "0030211" and "0030212"; the
// amount goes to "0030199" as "." decimal text; "Pre-2021" stores an empty type. The extra
// fields are the context company's, which the save makes the vendor.
TEST_F(VendorScreenTest, Ten99DataAndExtraFields) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    Page(f, "1099 Information");
    EXPECT_EQ(Text(f, "fld1099SSN"), "123-45-6789");
    EXPECT_EQ(Text(f, "fld1099FedID"), "98-7654321");
    EXPECT_EQ(Text(f, "cbTen99Form"), "1099-NEC");
    EXPECT_EQ(Text(f, "cbOrganization"), "Partnership");
    UserType(f, "fld1099FedID", "123456789");
    UserSelect(f, "cbTen99Form", "Pre-2021");
    UserType(f, "d1099Amt", "1234.5");
    Page(f, "Basic Information");
    UserType(f, "edtPhone", "3095550111");
    UserType(f, "edtContact", "Dana Books");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "011"), ui::mrCancel);
  EXPECT_EQ(Row("011", {"SSN", "FedID", "Ten99Type", "Ten99Amt", "Contact"}),
            (std::vector<std::string>{"123-45-6789", "12-3456789", "", "1234.5", "Dana Books"}));
  EXPECT_EQ(host::ContextValue(host::kChainCmp), "11");
  EXPECT_EQ(host::GetExtraField("0030240", "11"), "123456789");
  EXPECT_EQ(host::GetExtraField("0030211", "11"), "12");
  EXPECT_EQ(host::GetExtraField("0030212", "11"), "3456789");
  EXPECT_EQ(host::GetExtraField("0030199", "11"), "1234.5");
  EXPECT_EQ(host::GetExtraField("0030242", "11"), "3095550111");
  EXPECT_EQ(host::GetExtraField("0030206", "11"), "Dana Books");
  EXPECT_EQ(host::GetExtraField("0030210", "11"), "P");
  // Fourteen fields, every one with an empty key (the context company's).
  const auto puts = JournalOf("PutDBDEFN2Data");
  ASSERT_EQ(puts.size(), 14u);
  for (const auto& p : puts) EXPECT_EQ(p[3], "") << p[0];
  // The trail lists walked controls only; the SSN and Federal ID reach no log.
  for (const auto& line : host::ReadDebugLog()) EXPECT_EQ(line.find("3456789"), std::string::npos) << line;
  for (const auto& r : host::ReadAuditTrail()) EXPECT_EQ(r.text.find("3456789"), std::string::npos) << r.text;
}

// A masked field half filled is neither left nor saved: Save shows the mask's message and the
// field keeps the focus; nothing is written.
TEST_F(VendorScreenTest, HalfFilledMaskedFieldsAreNotSaved) {
  struct Case {
    const char* page;
    const char* control;
    const char* typed;
    const char* whole;  // typed then, so that the field can be left
    const char* column;
    bool asks;  // Exit asks: whole is not what the vendor holds (the SSN typed back is no change)
  } cases[] = {
      {"1099 Information", "fld1099SSN", "12345678", "123456789", "SSN", false},
      {"Basic Information", "edtZip", "6270", "62701", "ZipCode", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    const std::vector<std::string> before = Row("011", {c.column});
    script_.ExpectForm(kScreen, [&](TForm& f) {
      Page(f, c.page);
      UserType(f, c.control, c.typed);
      UserClick(f, "btnSave");
      EXPECT_EQ(f.ActiveControl(), &ui::FindControl(f, c.control));
      UserType(f, c.control, c.whole);
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(ui::kMaskEditError, ui::mrOk);
    if (c.asks) script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(Show("ShowVendorProfile", "011"), ui::mrCancel);
    EXPECT_EQ(Row("011", {c.column}), before);
    EXPECT_TRUE(host::ReadAuditTrail().empty());
  }
}

// SSNs as stored: nine digits gain their dashes, the blank masked form shows blank (and is
// saved back as stored), anything else shows as stored.
TEST_F(VendorScreenTest, SsnAsStored) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"123456789", "123-45-6789"},
               {"987-65-4321", "987-65-4321"},
               {" 555443333 ", "555-44-3333"},
               {"   -  -", "   -  -    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    platform::host::agency::AgencyData vendor;
    vendor.Profile(platform::host::agency::kVendor, "01", "011", "Tax Advisors LLC").Column("SSN", c.stored);
    Build(vendor);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(Text(f, "fld1099SSN"), c.shown);
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Show("ShowVendorProfile", "011"), ui::mrCancel);
  }
}

// The controls the walk passes by still ask to save: the SSN, the Federal ID, the 1099 lists
// and the check type.
TEST_F(VendorScreenTest, UnwalkedControlsAskToSave) {
  struct Case {
    const char* control;
    const char* page;
    const char* typed;  // typed, or the item selected for a list
    bool list;
  } cases[] = {
      {"fld1099SSN", "1099 Information", "111223333", false},
      {"fld1099FedID", "1099 Information", "111111111", false},
      {"cbTen99Form", "1099 Information", "1099-MISC", true},
      {"cbBillingMethod", "1099 Information", "Balance Forward", true},
      {"cbChkType", "Basic Information", "Wire/EFT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      Page(f, c.page);
      testing::UserEnter(f, c.control, c.typed, c.list);
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(Show("ShowVendorProfile", "011"), ui::mrCancel);
  }
}

// The default bank comes from the agency's banks in the SQL database ("sqlname").
TEST_F(VendorScreenTest, DefaultBank) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "fldBank", "2: Prairie Savings");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "006"), ui::mrCancel);
  EXPECT_EQ(Row("006", {"DefaultBank"}), std::vector<std::string>{"  2"});
}

// A vendor-number control's right click (the print dialog's range) opens the vendor screen
// through the library's dispatch.
TEST_F(VendorScreenTest, VendorNumberControlOpensTheScreen) {
  ExpectOpenedFromPrintRange(kScreen, "011", [](TForm& f) {
    EXPECT_EQ(Text(f, "apVendor"), "11");
    EXPECT_EQ(Text(f, "edtVendorName"), "Tax Advisors LLC");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "006"), ui::mrCancel);
}

}  // namespace
}  // namespace profiles
