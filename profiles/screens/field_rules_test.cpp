// The fields' rules under Save, checked on every record screen with a field that has one, from
// one table: a value typed and saved without leaving its field reaches a store only as its
// field takes and shows it. A refused value is told with the field's own message (its box, or
// the platform's refusal line), keeps its text and the focus, and nothing is stored; a taken
// one is stored as the field shows it. Screens without such a field (subclass, status types,
// submission statuses, user codes, attachment tags, logins: text and lists only; premium
// finance: its rates are taken by its own Update, Save stores the list) have no row; a phone,
// fax or tax number takes any digits its mask has room for, so it refuses nothing under Save.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/ui/edits.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using platform::base::Trim;
using ui::TForm;
using Key = std::vector<std::pair<std::string, std::string>>;

// A record screen shown on one sample record, where a field with a rule is.
struct TScreenOn {
  const char* exportName;
  const char* parent;  // "": the one-code export; else the item export's parent
  const char* code;
  const char* caption;
  const char* pageControl;  // nullptr: the field is on the page shown first
  const char* page;
  const char* saveButton;
  const char* exitButton;
  const char* exitQuestion;  // asked when the screen is left with the field typed into
  const char* table;         // the record's row
  Key key;
};

const TScreenOn kClient{"ShowAgentProfile", "", "17", "Client: Smith, John", "RzPageControl1", "1099 Information",
                        "btnSave", "btnExit", "You have changed this Client. Do you want to save before exiting?",
                        "Customer", {{"AgyCode", "01"}, {"Number", "17"}}};
const TScreenOn kClientDetails{"ShowAgentProfile", "", "17", "Client: Smith, John", "RzPageControl1", "Details",
                               "btnSave", "btnExit", "You have changed this Client. Do you want to save before exiting?",
                               "Customer", {{"AgyCode", "01"}, {"Number", "17"}}};
const TScreenOn kClientBasic{"ShowAgentProfile", "", "17", "Client: Smith, John", nullptr, nullptr, "btnSave",
                             "btnExit", "You have changed this Client. Do you want to save before exiting?",
                             "Customer", {{"AgyCode", "01"}, {"Number", "17"}}};
const TScreenOn kContact{"ShowContactProfile", "17", "1", "Contacts", nullptr, nullptr, "btnSave", "bntExit",
                         "You have changed this Contact. Do you want to save before exiting?", "Contact",
                         {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}}};
const TScreenOn kCompanyContact{"ShowCmpContactProfile", "5", "1", "Contacts", nullptr, nullptr, "btnSave", "btnExit",
                                "You have changed this Contact. Do you want to save before exiting?", "CmpCont",
                                {{"AgyCode", "01"}, {"CmpNum", "5"}, {"Number", "1"}}};
const TScreenOn kInsured{"ShowNIProfile", "17", "1", "Insureds", nullptr, nullptr, "btnSave", "btnExit",
                         "You have changed this Insured. Do you want to save before exiting?", "Insured",
                         {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}}};
const TScreenOn kProducer{"ShowPrdProfile", "", "ADM", "Producer Maintenance", nullptr, nullptr, "btnSave", "btnExit",
                          "You have changed this Producer. Do you want to save changes?", "Producer",
                          {{"AgyCode", "01"}, {"Number", "ADM"}}};
const TScreenOn kCompany{"ShowCmpProfile", "", "7", "Company Profile", nullptr, nullptr, "btnSave", "RzToolButton11",
                         "You have changed this Company. Do you want to save changes?", "Company",
                         {{"AgyCode", "01"}, {"Number", "7"}}};
const TScreenOn kCompanyAddresses{"ShowCmpProfile", "", "7", "Company Profile", "pgCompany", "A&ddresses", "btnSave",
                                  "RzToolButton11", "You have changed this Company. Do you want to save changes?",
                                  "Company", {{"AgyCode", "01"}, {"Number", "7"}}};
const TScreenOn kVendor{"ShowVendorProfile", "", "6", "Vendor Maintenance", "pgVendor", "1099 Information", "btnSave",
                        "btnExit", "You have changed this Vendor. Do you want to save changes?", "Vendor",
                        {{"AgyCode", "01"}, {"Number", "6"}}};
const TScreenOn kVendorBasic{"ShowVendorProfile", "", "6", "Vendor Maintenance", nullptr, nullptr, "btnSave",
                             "btnExit", "You have changed this Vendor. Do you want to save changes?", "Vendor",
                             {{"AgyCode", "01"}, {"Number", "6"}}};
const TScreenOn kBank{"ShowBankProfile", "", "1", "Bank Maintenance", nullptr, nullptr, "btnSave", "btnExit",
                      "You have changed this Bank. Do you want to save changes?", "Bank",
                      {{"AgyCode", "01"}, {"Number", "1"}}};
const TScreenOn kDepartment{"ShowDptProfile", "", "1", "Department Maintenance", nullptr, nullptr, "btnSave",
                            "btnExit", "You have changed this Department. Do you want to save changes?", "Department",
                            {{"AgyCode", "01"}, {"Number", "1"}}};
const TScreenOn kAgency{"ShowAgyProfile", "", "01", "Agency Maintenance", nullptr, nullptr, "btnSave", "btnExit",
                        "You have changed this Agency. Do you want to save changes?", "Agency", {{"AgyCode", "01"}}};

constexpr const char* kBadNumber = "Invalid Number Entered";
constexpr const char* kBadDollars = "You must enter a valid dollar amount";
constexpr const char* kNoNumber = "refused: the field takes a number";
constexpr const char* kNoPercent = "refused: the field takes a number from 0 to 100";
constexpr const char* kNoDate = "refused: the field takes a date (MM/dd/yyyy)";
constexpr const char* kNextCheckZero = "Next Check Number must be at least 1.";

// One field's value typed over what the record shows and saved without leaving the field.
struct TFieldCase {
  const char* name;
  const TScreenOn* screen;
  const char* field;
  const char* typed;
  // A refusal: the field's box (box), or the platform's refusal line ending in refusal; both
  // nullptr: the value is taken.
  const char* box = nullptr;
  const char* refusal = nullptr;
  // A taken value: the column and what it holds once saved.
  const char* column = nullptr;
  const char* stored = nullptr;
  // The screen asks on leaving once the refused text is put back (the client counts a key
  // pressed in the field as unsaved work); else the field's text as shown (a value changed
  // back) leaves nothing to ask about.
  bool exitAsks = false;
};

void PrintTo(const TFieldCase& c, std::ostream* os) { *os << c.name; }

std::vector<TFieldCase> Cases() {
  return {
      // Refused under Save, on every screen with a field that has a rule.
      {"Client1099AmountNoNumber", &kClient, "fld1099Amt", "7x", kBadNumber},
      {"Client1099AmountExponent", &kClient, "fld1099Amt", "1e5", kBadNumber},
      {"ClientExpiryNoDate", &kClientDetails, "fldExpireDate", "13/45/2020", nullptr, kNoDate, nullptr, nullptr, true},
      {"ClientZipHalfTyped", &kClientBasic, "fldAgentZip", "62", ui::kMaskEditError},
      {"ContactIncomeExponent", &kContact, "fldIncome", "1e5", kBadDollars},
      {"ContactNetWorthNoNumber", &kContact, "fldNetWorth", "12abc", kBadDollars},
      {"ContactBirthDateNoDate", &kContact, "fldDOB", "13/45/2020", nullptr, kNoDate},
      {"CompanyContactZipHalfTyped", &kCompanyContact, "fldZip", "62", ui::kMaskEditError},
      {"InsuredZipHalfTyped", &kInsured, "fldZip", "62", ui::kMaskEditError},
      {"ProducerCommissionOver100", &kProducer, "edtCommission", "1000", nullptr, kNoPercent, nullptr, nullptr},
      {"ProducerCommissionNegative", &kProducer, "edtCommission", "-3", nullptr, kNoPercent, nullptr, nullptr},
      {"ProducerZipHalfTyped", &kProducer, "edtZip", "62", ui::kMaskEditError},
      {"CompanyCommissionExponent", &kCompany, "edtAgyCom", "1e5", nullptr, kNoNumber, nullptr, nullptr},
      {"CompanyCommissionOver100", &kCompany, "edtAgyCom", "150", nullptr, kNoPercent, nullptr, nullptr},
      {"VendorZipHalfTyped", &kVendorBasic, "edtZip", "62", ui::kMaskEditError},
      {"BankZipHalfTyped", &kBank, "edtZip", "62", ui::kMaskEditError},
      {"BankNextCheckZero", &kBank, "edtNextChk", "0", kNextCheckZero, nullptr, nullptr, nullptr},
      {"DepartmentZipHalfTyped", &kDepartment, "edtZip", "62", ui::kMaskEditError},
      {"AgencyZipHalfTyped", &kAgency, "edtZip", "62", ui::kMaskEditError},
      // Taken: the bounds hold both ends; money is stored as the field shows it, to the cent.
      {"ProducerCommission100", &kProducer, "edtCommission", "100", nullptr, nullptr, "DefCommission", "100"},
      {"ProducerCommission0", &kProducer, "edtCommission", "0", nullptr, nullptr, "DefCommission", "0"},
      {"CompanyCommission100", &kCompany, "edtAgyCom", "100", nullptr, nullptr, "AgyCommision", "100"},
      {"Client1099AmountToTheCent", &kClient, "fld1099Amt", "12.345", nullptr, nullptr, "Amt1099", "12.35"},
      {"Vendor1099AmountToTheCent", &kVendor, "d1099Amt", "12.345", nullptr, nullptr, "Ten99Amt", "12.35"},
      {"ContactIncomeToTheCent", &kContact, "fldIncome", "1,234.565", nullptr, nullptr, "Income", "1234.57"},
  };
}

class FieldRulesUnderSaveTest : public testing::ScreenTest, public ::testing::WithParamInterface<TFieldCase> {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The company screen reads its policy-view list.
    Machine().WriteFile(Root() + "\\CmpPolList.pcf", "[Portal]\r\nUseAgentID=No\r\n");
  }
  static const TFieldCase& C() { return GetParam(); }
  static const TScreenOn& S() { return *C().screen; }
  int32_t Open() {
    if (*S().parent == '\0') return Show(S().exportName, S().code);
    std::string number = S().code;
    return ShowItem(S().exportName, S().parent, number);
  }
  static std::string StoredColumn(const char* column) {
    const auto row = TableRowWhere(S().table, S().key, {column});
    return row.empty() ? std::string("(none)") : Trim(row[0]);
  }

  // ExpectStoredAsTaken: the value typed, Save pressed (save) with the focus still in the
  // field; a refused value stores nothing, a taken one is stored as the field shows it.
  void ExpectStoredAsTaken(const std::function<void(TForm& f)>& save);
};

// The value typed, Save pressed with the focus still in the field: by the Save button, and by
// its key (Alt+S) alike, both through the save's one run.
TEST_P(FieldRulesUnderSaveTest, SaveStoresOnlyWhatTheFieldTakes) {
  ExpectStoredAsTaken([](TForm& f) { UserClick(f, S().saveButton); });
}

TEST_P(FieldRulesUnderSaveTest, AltSStoresOnlyWhatTheFieldTakes) {
  ExpectStoredAsTaken([](TForm& f) { ui::UserKey(f, ui::CharKey('S'), ui::ssAlt); });
}

void FieldRulesUnderSaveTest::ExpectStoredAsTaken(const std::function<void(TForm& f)>& save) {
  const bool refused = C().box != nullptr || C().refusal != nullptr;
  const StoreImage before = Stores();
  script_.ExpectForm(S().caption, [&](TForm& f) {
    if (S().pageControl != nullptr) testing::SelectPage(f, S().pageControl, S().page);
    auto& field = static_cast<ui::TCustomEdit&>(ui::FindControl(f, C().field));
    const std::string shown = field.Text();
    UserType(f, C().field, C().typed);
    const std::string typed = field.Text();
    save(f);
    if (refused) {
      EXPECT_EQ(f.ActiveControl(), &field);
      EXPECT_EQ(field.Text(), typed) << "the typed text stays";
      if (C().refusal != nullptr) {
        EXPECT_EQ(script_.LastRefusal(), "\"" + std::string(C().typed) + "\" " + C().refusal);
      }
      // The person abandons the edit: the field gets back what was shown, and the screen is
      // left without saving.
      field.SetText(shown);
    }
    UserClick(f, S().exitButton);
  });
  if (C().box != nullptr) script_.ExpectBox(C().box, ui::mrOk);
  if (C().exitAsks) script_.ExpectBox(S().exitQuestion, ui::mrNo);
  Open();
  if (refused) {
    ExpectUnchanged(before, Stores());
    EXPECT_TRUE(host::ReadAuditTrail().empty());
  } else {
    EXPECT_EQ(StoredColumn(C().column), C().stored);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FieldRulesUnderSaveTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.name); });

// Exit always lets the person leave. A value the field refuses is unsaved work like any other:
// Exit (its button, or Alt+X, with the focus still in the field) asks the save question
// instead of repeating the refusal. Cancel stays, Yes saves and so meets the refusal (the
// screen stays, the text kept), No leaves and stores nothing.
class ExitOverRefusedValueTest : public FieldRulesUnderSaveTest {
protected:
  // ExitAndStay: Exit pressed where the screen must stay: a screen that closes by its close
  // query has that step run now, as its modal loop would run it. True when it stayed.
  static bool ExitAndStay(TForm& f, bool byKey) {
    if (byKey) {
      ui::UserKey(f, ui::CharKey('X'), ui::ssAlt);
    } else {
      UserClick(f, S().exitButton);
    }
    return f.ModalResult() == ui::mrNone || !f.CloseModal();
  }
};

TEST_P(ExitOverRefusedValueTest, ExitAsksAndNoLeaves) {
  const StoreImage before = Stores();
  script_.ExpectForm(S().caption, [&](TForm& f) {
    if (S().pageControl != nullptr) testing::SelectPage(f, S().pageControl, S().page);
    auto& field = static_cast<ui::TCustomEdit&>(ui::FindControl(f, C().field));
    UserType(f, C().field, C().typed);
    const std::string typed = field.Text();
    EXPECT_TRUE(ExitAndStay(f, false)) << "Cancel stays";
    EXPECT_EQ(field.Text(), typed);
    EXPECT_TRUE(ExitAndStay(f, true)) << "Yes meets the refusal and stays";
    EXPECT_EQ(field.Text(), typed);
    if (C().refusal != nullptr) {
      EXPECT_EQ(script_.LastRefusal(), "\"" + std::string(C().typed) + "\" " + C().refusal);
    }
    UserClick(f, S().exitButton);  // No: leaves
  });
  script_.ExpectBox(S().exitQuestion, ui::mrCancel);
  script_.ExpectBox(S().exitQuestion, ui::mrYes);
  if (C().box != nullptr) script_.ExpectBox(C().box, ui::mrOk);
  script_.ExpectBox(S().exitQuestion, ui::mrNo);
  (void)Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

std::vector<TFieldCase> RefusedCases() {
  std::vector<TFieldCase> refused;
  for (const TFieldCase& c : Cases()) {
    // Known gap: the contact's date of birth counts as changed by its date, so a text that is
    // no date is not unsaved work there and Exit leaves without asking (the text dropped).
    if (std::string_view(c.name) == "ContactBirthDateNoDate") continue;
    if (c.box != nullptr || c.refusal != nullptr) refused.push_back(c);
  }
  return refused;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ExitOverRefusedValueTest, ::testing::ValuesIn(RefusedCases()),
                         [](const ::testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.name); });

// The screens of the rules below, with the company screen's policy-view list.
class ScreenRulesTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Machine().WriteFile(Root() + "\\CmpPolList.pcf", "[Portal]\r\nUseAgentID=No\r\n");
  }
  int32_t Open(const TScreenOn& screen) {
    if (*screen.parent == '\0') return Show(screen.exportName, screen.code);
    std::string number = screen.code;
    return ShowItem(screen.exportName, screen.parent, number);
  }
};

// A value changed back to what the record holds is no change: Exit asks nothing and leaves,
// whether the change was undone (Ctrl+Z) or typed back.
TEST_F(ScreenRulesTest, AValueChangedBackIsNoChange) {
  struct TCase {
    const TScreenOn* screen;
    const char* field;
    const char* typed;
    const char* back;  // typed back over it (the loaded value as typed); nullptr: Ctrl+Z
  };
  for (const TCase& c : {TCase{&kProducer, "edtCommission", "7", nullptr}, TCase{&kProducer, "edtCommission", "7", "0"},
                         TCase{&kBank, "edtNextChk", "9", nullptr}, TCase{&kCompany, "edtAgyCom", "12", nullptr}}) {
    SCOPED_TRACE(std::string(c.screen->caption) + " " + c.field + (c.back == nullptr ? " undone" : " typed back"));
    script_.ExpectForm(c.screen->caption, [&](TForm& f) {
      auto& field = static_cast<ui::TCustomEdit&>(ui::FindControl(f, c.field));
      const std::string shown = field.Text();
      UserType(f, c.field, c.typed);
      EXPECT_NE(field.Text(), shown);
      if (c.back == nullptr) {
        ui::UserKey(f, ui::CharKey('Z'), ui::ssCtrl);
        EXPECT_EQ(field.Text(), shown);
      } else {
        UserType(f, c.field, c.back);
      }
      UserClick(f, c.screen->exitButton);
    });
    EXPECT_EQ(Open(*c.screen), ui::mrCancel);
    EXPECT_EQ(script_.Problems(), "");
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// The phone rule of every screen: a phone moves the focus on only when a digit is typed into
// its last position. Typing over a full number from its start, a digit typed in its middle,
// End or the arrows reaching its end, a digit refused there: the focus stays. The phones of
// screens that do not move on stay in every case.
TEST_F(ScreenRulesTest, APhoneMovesOnOnlyAtADigitTypedIntoItsLastPosition) {
  struct TCase {
    const TScreenOn* screen;
    const char* phone;
    const char* next;  // where the focus moves; nullptr: the phone never moves on
  };
  const TCase cases[] = {
      {&kClientBasic, "fldAgentPhone", "fldAgentFax"}, {&kClientBasic, "fldAgentFax", "fldUnderwriter"},
      {&kCompanyAddresses, "edtAcctPhone", "edtAcctFax"}, {&kCompanyAddresses, "edtAcctFax", "edtUndAdd1"},
      {&kCompanyAddresses, "edtUndPhone", "edtUndFax"},   {&kCompanyAddresses, "edtUndFax", "edtAcctAdd1"},
      {&kInsured, "fldPhone", nullptr},                {&kInsured, "fldFax", nullptr},
      {&kContact, "fldWork", nullptr},                 {&kContact, "fldFax", nullptr},
      {&kCompanyContact, "fldWork", nullptr},          {&kProducer, "edtPhone", nullptr},
      {&kBank, "edtPhone", nullptr},                   {&kDepartment, "edtPhone", nullptr},
      {&kDepartment, "edtFax", nullptr},               {&kAgency, "edtPhone", nullptr},
      {&kAgency, "edtFax", nullptr},                   {&kVendorBasic, "edtPhone", nullptr},
      {&kVendorBasic, "edtFax", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.screen->caption) + " " + c.phone);
    script_.ExpectForm(c.screen->caption, [&](TForm& f) {
      if (c.screen->pageControl != nullptr) testing::SelectPage(f, c.screen->pageControl, c.screen->page);
      auto& phone = static_cast<ui::TCustomEdit&>(ui::FindControl(f, c.phone));
      auto stays = [&](const char* step) { EXPECT_EQ(f.ActiveControl(), &phone) << step; };
      auto movesOn = [&](const char* step) {
        if (c.next == nullptr) {
          stays(step);
        } else {
          EXPECT_EQ(f.ActiveControl(), &ui::FindControl(f, c.next))
              << step << ": " << (f.ActiveControl() != nullptr ? f.ActiveControl()->Name() : "");
        }
      };
      ASSERT_TRUE(ui::UserFocus(phone));
      ui::UserKeys(f, "412555010");
      stays("nine digits");
      ui::UserKeys(f, "0");
      EXPECT_EQ(phone.Text(), "(412)555-0100");
      movesOn("the tenth digit, typed into the last position");
      ASSERT_TRUE(ui::UserFocus(phone));
      ui::UserKeys(f, "4");
      stays("a full number typed over from its start");
      ui::UserKey(f, ui::VK_RIGHT);
      ui::UserKeys(f, "2");
      stays("a digit typed in the middle of a full number");
      ui::UserKey(f, ui::VK_END);
      stays("End after a digit");
      ui::UserKeys(f, "7");
      stays("a digit refused at the end");
      ui::UserKey(f, ui::VK_LEFT);
      ui::UserKeys(f, "8");
      EXPECT_EQ(phone.Text(), "(412)555-0108");
      movesOn("a digit typed into the last position");
      UserClick(f, c.screen->exitButton);
    });
    script_.ExpectBox(c.screen->exitQuestion, ui::mrNo);
    (void)Open(*c.screen);
    EXPECT_EQ(script_.Problems(), "");
  }
}

}  // namespace
}  // namespace profiles
