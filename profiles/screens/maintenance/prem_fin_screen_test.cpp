// The premium-finance rate screen end to end: ShowFinanceScreen of libTellary.so called as
// the main program calls it, against the stand-in host, a person's actions scripted; then
// what reached RateTbl, the host's error log and dGetAPR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/host_logs.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/maintenance/prem_fin_screen.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kCaption = "Premium Finance Setup";
const auto ControlText = testing::ControlText;

ui::TListView& List(const TForm& f) { return dynamic_cast<ui::TListView&>(ui::FindControl(f, "lstPremList")); }
// Shown: the list's rows as a person reads them, "Order|Upper Limit|APR".
std::vector<std::string> Shown(const TForm& f) {
  std::vector<std::string> rows;
  ui::TListView& list = List(f);
  for (int i = 0; i < list.Items.Count(); ++i) {
    rows.push_back(list.Items[i].ColumnText(0) + "|" + list.Items[i].ColumnText(1) + "|" + list.Items[i].ColumnText(2));
  }
  return rows;
}
// Enter: a person types both values and clicks Add (or Update).
void Enter(const TForm& f, const std::string& upper, const std::string& apr) {
  ui::UserType(f, "edtUpper", upper);
  ui::UserType(f, "edtApr", apr);
  ui::UserClick(f, "btnAdd");
}

class PremFinTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01, company "  7": two tiers; company "  8" one; the defaults one. Agency 02 has
    // its own tiers for "  7" and defaults, which no save of agency 01 may touch.
    platform::host::agency::AgencyData more;
    Tier(more, "01", "  7", 5000, 12);
    Tier(more, "01", "  7", 20000, 9.5);
    Tier(more, "01", "  8", 1000, 3);
    Tier(more, "01", "!@$", 100000, 7);
    Tier(more, "02", "  7", 3000, 15);
    Tier(more, "02", "!@$", 50000, 6);
    Build(more);
  }
  static void Tier(platform::host::agency::AgencyData& data, const char* agency, const char* company, double upper, double apr) {
    data.Row("RateTbl", {{"AgyCode", agency}, {"CmpCode", company}, {"dUpLimit", upper}, {"dAPR", apr}});
  }
  // Tiers: "upper@apr" of an agency's company, in the order of the upper limits.
  static std::vector<std::string> Tiers(const std::string& agency, const std::string& company) {
    std::vector<std::string> tiers;
    for (const auto& row : TableRows("RateTbl", agency, {"CmpCode", "dUpLimit", "dAPR"})) {
      if (row[0] == company) tiers.push_back(row[1] + "@" + row[2]);
    }
    std::sort(tiers.begin(), tiers.end());
    return tiers;
  }
  int32_t ShowFinance(const char* company) {
    auto fn = testing::TellaryEntry<int32_t (*)(const char*)>("ShowFinanceScreen");
    EXPECT_NE(fn, nullptr);
    return fn == nullptr ? -1 : fn(company);
  }
  double Apr(const char* company, double amount) {
    auto fn = testing::TellaryEntry<double (*)(const char*, double, int32_t, double*)>("dGetAPR");
    EXPECT_NE(fn, nullptr);
    double factor = 0;
    return fn == nullptr ? -1 : fn(company, amount, 10, &factor);
  }
};

TEST_F(PremFinTest, ShowsOnlyThisAgencysCompanyAndCancelWritesNothing) {
  // Rule: the list holds the current agency's tiers of the company (padded to 3), numbered,
  // with the amount as dollars and the rate with three decimals; Cancel answers 2 and
  // writes nothing, even after rows were added and removed.
  script_.ExpectForm(kCaption, [](TForm& f) {
    EXPECT_EQ(Shown(f), (std::vector<std::string>{"1|$5,000.00|12.000%", "2|$20,000.00|9.500%"}));
    EXPECT_FALSE(ui::FindControl(f, "btnRemove").Enabled());
    Enter(f, "1500", "4");
    List(f).DblClickFromUser(0);
    ui::UserClick(f, "btnRemove");
    ui::UserClick(f, "Button2");
  });
  EXPECT_EQ(ShowFinance("7"), 2);
  EXPECT_EQ(Tiers("01", "  7"), (std::vector<std::string>{"20000@9.5", "5000@12"}));
  EXPECT_EQ(Tiers("02", "  7"), (std::vector<std::string>{"3000@15"}));
}

TEST_F(PremFinTest, AddUpdateRemoveAndSaveReplaceTheTiers) {
  // Rule: Add appends "N/A" rows; a double-click edits a row (Update keeps its caption,
  // Remove drops it); blank values add nothing; Save replaces the company's tiers with the
  // values the list shows (a typed value rounded as shown: cents, three decimals of a rate),
  // so the tier boundary stored is the one shown, and answers 1.
  script_.ExpectForm(kCaption, [](TForm& f) {
    Enter(f, "", "5");  // blank upper limit: nothing
    ui::UserType(f, "edtUpper", "");
    Enter(f, "$50,000.126", "8.1234%");
    EXPECT_EQ(Shown(f).back(), "N/A|$50,000.13|8.123%");
    EXPECT_EQ(ControlText(f, "edtUpper"), "");
    List(f).DblClickFromUser(0);
    EXPECT_EQ(ControlText(f, "edtUpper"), "5000");
    EXPECT_EQ(ControlText(f, "edtApr"), "12");
    EXPECT_EQ(ControlText(f, "btnAdd"), "Update");
    EXPECT_TRUE(ui::FindControl(f, "btnRemove").Enabled());
    Enter(f, "6000", "11.75");
    EXPECT_EQ(ControlText(f, "btnAdd"), "Add");
    EXPECT_FALSE(ui::FindControl(f, "btnRemove").Enabled());
    List(f).DblClickFromUser(1);
    ui::UserClick(f, "btnRemove");
    EXPECT_EQ(Shown(f), (std::vector<std::string>{"1|$6,000.00|11.750%", "N/A|$50,000.13|8.123%"}));
    ui::UserClick(f, "btnOkay");
  });
  EXPECT_EQ(ShowFinance("  7"), 1);
  EXPECT_EQ(Tiers("01", "  7"), (std::vector<std::string>{"50000.13@8.123", "6000@11.75"}));
  EXPECT_EQ(Tiers("01", "!@$"), (std::vector<std::string>{"100000@7"}));  // not ticked
  EXPECT_EQ(Tiers("01", "  8"), (std::vector<std::string>{"1000@3"}));
  EXPECT_EQ(Tiers("02", "  7"), (std::vector<std::string>{"3000@15"}));
  // dGetAPR reads the saved tiers back by upper limit.
  EXPECT_DOUBLE_EQ(Apr("  7", 5500), 11.75);
  EXPECT_DOUBLE_EQ(Apr("  7", 7000), 8.123);
}

TEST_F(PremFinTest, InvalidNumberIsRefused) {
  // Rule: an upper limit and an APR are read by the shared number rule: no exponent, no
  // negative, an APR from 0 to 100. A refused value is told by Add, keeps its text and takes
  // the focus, and adds nothing; Cancel still leaves.
  const struct Case {
    const char* field;
    const char* typed;
    const char* refusal;  // "": taken, the tier added
  } cases[] = {
      {"edtUpper", "12x", "Invalid Number Entered"},
      {"edtUpper", "1e5", "Invalid Number Entered"},
      {"edtUpper", "-5", "The Upper Limit cannot be below 0."},
      {"edtUpper", "25,000", ""},
      {"edtApr", "1e5", "Invalid Number Entered"},
      {"edtApr", "-5", "The APR must be from 0 to 100."},
      {"edtApr", "101", "The APR must be from 0 to 100."},
      {"edtApr", "100", ""},
      {"edtApr", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    script_.ExpectForm(kCaption, [&](TForm& f) {
      const bool upper = std::string(c.field) == "edtUpper";
      ui::UserType(f, upper ? "edtApr" : "edtUpper", upper ? "5" : "25000");
      if (*c.refusal != '\0') script_.ExpectBox(c.refusal, ui::mrOk);
      ui::UserType(f, c.field, c.typed);
      ui::UserClick(f, "btnAdd");
      EXPECT_EQ(Shown(f).size(), *c.refusal != '\0' ? 2u : 3u);
      EXPECT_EQ(ControlText(f, c.field), *c.refusal != '\0' ? c.typed : "");
      EXPECT_EQ(f.ActiveControl() == &ui::FindControl(f, c.field), *c.refusal != '\0');
      ui::UserClick(f, "Button2");
    });
    EXPECT_EQ(ShowFinance("7"), 2);
  }
}

TEST_F(PremFinTest, DefaultsReplacedForThisAgencyOnly) {
  // Rule: with the box ticked the agency's default tiers ("!@$") become the same list; the
  // other agency's defaults stay.
  script_.ExpectForm(kCaption, [](TForm& f) {
    ui::UserClick(f, "chkDefaults");
    ui::UserClick(f, "btnOkay");
  });
  EXPECT_EQ(ShowFinance("7"), 1);
  EXPECT_EQ(Tiers("01", "!@$"), (std::vector<std::string>{"20000@9.5", "5000@12"}));
  EXPECT_EQ(Tiers("02", "!@$"), (std::vector<std::string>{"50000@6"}));
  EXPECT_DOUBLE_EQ(Apr("  9", 15000), 9.5);  // a company without tiers takes the defaults
}

TEST_F(PremFinTest, SavingAnEmptyListDeletesTheCompanysTiers) {
  script_.ExpectForm(kCaption, [](TForm& f) {
    List(f).DblClickFromUser(0);
    ui::UserClick(f, "btnRemove");
    List(f).DblClickFromUser(0);
    ui::UserClick(f, "btnRemove");
    EXPECT_TRUE(Shown(f).empty());
    ui::UserClick(f, "btnOkay");
  });
  EXPECT_EQ(ShowFinance("7"), 1);
  EXPECT_TRUE(Tiers("01", "  7").empty());
  EXPECT_EQ(Tiers("01", "  8"), (std::vector<std::string>{"1000@3"}));
}

TEST_F(PremFinTest, TiersAddedElsewhereToACompanyShownWithoutAnyAreRefused) {
  // Rule: a company shown without tiers is kept as having none: a save over tiers another
  // workstation added since is refused, shown and logged with 76; nothing is written and the
  // dialog stays with its list.
  const char* refusal = "Premium Finance was not saved: Record changed by another user. Close the record and open it again to see the other change.";
  script_.ExpectForm(kCaption, [&](TForm& f) {
    EXPECT_TRUE(Shown(f).empty());
    platform::host::agency::AgencyData theirs;
    Tier(theirs, "01", "  9", 2500, 4);
    Build(theirs);
    Enter(f, "9000", "10");
    script_.ExpectBox(refusal, ui::mrOk);
    ui::UserClick(f, "btnOkay");
    EXPECT_EQ(Shown(f).size(), 1u);
    ui::UserClick(f, "Button2");
  });
  EXPECT_EQ(ShowFinance("9"), 2);
  EXPECT_EQ(Tiers("01", "  9"), (std::vector<std::string>{"2500@4"}));
  EXPECT_EQ(host::ReadErrorLog(), std::vector<std::string>{"76: " + std::string(refusal)});
}

TEST_F(PremFinTest, TheCompanyInEveryFormNamesItsTiers) {
  // Rule: "7", "007", " 7" and "000007" name company "  7": its tiers are shown, and a save
  // stores them under that form only.
  const Rows before = TableRows("RateTbl", "01", {"CmpCode", "dUpLimit", "dAPR"});
  for (const char* company : {"7", "007", " 7", "000007"}) {
    SCOPED_TRACE(company);
    script_.ExpectForm(kCaption, [](TForm& f) {
      EXPECT_EQ(Shown(f), (std::vector<std::string>{"1|$5,000.00|12.000%", "2|$20,000.00|9.500%"}));
      ui::UserClick(f, "btnOkay");
    });
    EXPECT_EQ(ShowFinance(company), 1);
    EXPECT_EQ(TableRows("RateTbl", "01", {"CmpCode", "dUpLimit", "dAPR"}), before);
  }
}

TEST_F(PremFinTest, AnyFailureAnswersThree) {
  // Rule: an exception out of the shown screen ends the export with 3, logged.
  script_.ExpectForm(kCaption, [](TForm&) { throw std::runtime_error("screen broke"); });
  EXPECT_EQ(ShowFinance("7"), 3);
  const auto errors = host::ReadErrorLog();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("ShowFinanceScreen: screen broke"), std::string::npos) << errors.back();
}

TEST(DollarTextTest, GroupsWithTwoDecimals) {
  struct Case {
    double amount;
    const char* text;
  };
  for (const Case& c : {Case{5000, "$5,000.00"}, Case{0, "$0.00"}, Case{999.995, "$1,000.00"},
                        Case{1234567.891, "$1,234,567.89"}, Case{-1.5, "-$1.50"}, Case{-0.001, "$0.00"}}) {
    EXPECT_EQ(DollarText(c.amount), c.text) << c.amount;
  }
}

}  // namespace
}  // namespace profiles
