// Tests of the profile-number control and its panel.
#include "profiles/core/ap_number.h"

#include <gtest/gtest.h>

#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"
#include "profiles/core/show_dispatch.h"

namespace profiles {
namespace {

using platform::ui::UserType;
using testing::ControlHost;
using testing::ControlTest;
using testing::FakeHost;
using testing::ScreenExports;

class ApNumberTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    ControlHost::apNames[{atBank, "7"}] = "First Bank";
    ControlHost::apNames[{atBank, "8"}] = "Savings & Loan";
    edit = Place<TApNumber>("apBank");
    panel = Place<TApPanel>("pnlBank");
    other = Place<TAutoAdvanceEdit>("edtOther");
    edit->SetApType(atBank);
    edit->SetApPanel(panel);
    edit->OnBecameValid = [this](platform::ui::TComponent*) { Event("valid"); };
    edit->OnBecameInvalid = [this](platform::ui::TComponent*) { Event("invalid"); };
    edit->OnBecameBlank = [this](platform::ui::TComponent*) { Event("blank"); };
    edit->OnBecameNonblank = [this](platform::ui::TComponent*) { Event("nonblank"); };
    Show();
  }
  // Event: the event's name and what ValidData read while it ran.
  void Event(const std::string& name) { events.push_back(name + (edit->ValidData() ? "+" : "-")); }

  TApNumber* edit = nullptr;
  TApPanel* panel = nullptr;
  TAutoAdvanceEdit* other = nullptr;
  std::vector<std::string> events;
};

TEST_F(ApNumberTest, EmptyFieldShowsWhatBlankMeans) {
  // Each blank meaning gives its panel text and validity; an empty edit of the kind
  // atInvalid is valid and its panel shows a single blank.
  struct Case {
    TIfBlank ifBlank;
    const char* caption;
    bool valid;
  } cases[] = {
      {ibBlankMeansNone, " No Bank", true},       {ibBlankIsInvalid, " Must enter Bank", false},
      {ibBlankMeansFirst, " First Bank", true},   {ibBlankMeansLast, " Last Bank", true},
      {ibBlankMeansNothing, " ", true},           {ibBlankMeansAny, " Any Bank", true},
      {ibBlankMeansDefault, " Default Bank", true}, {ibBlankMeansAll, " All Banks", true},
  };
  for (const Case& c : cases) {
    edit->SetIfBlank(c.ifBlank);
    EXPECT_EQ(panel->Caption(), c.caption);
    EXPECT_EQ(edit->ValidData(), c.valid) << c.caption;
  }
  edit->SetIfBlank(ibBlankIsInvalid);
  edit->InstantUpdate = true;
  edit->SetApType(atInvalid);
  EXPECT_EQ(panel->Caption(), " ");
  EXPECT_TRUE(edit->ValidData());
}

TEST_F(ApNumberTest, LookupShowsTheNameOrWhyNot) {
  // A number on file shows its name (ampersands doubled, then cut to 25 characters); one
  // that is not shows "Not on file"; a record-manager error "Btrieve error, cannot lookup".
  ControlHost::apNames[{atBank, "9"}] = "A&B&C Regional Bank of the Valley";
  ControlHost::errorNumbers = {"66"};
  edit->InstantUpdate = true;
  struct Case {
    const char* number;
    const char* caption;
    bool valid;
  } cases[] = {
      {"7", " First Bank", true},
      {"8", " Savings && Loan", true},
      {"9", " A&&B&&C Regional Bank of ", true},
      {"5", " Not on file", false},
      {"66", " Btrieve error, cannot lookup", false},
  };
  for (const Case& c : cases) {
    edit->SetText(c.number);
    EXPECT_EQ(panel->Caption(), c.caption);
    EXPECT_EQ(edit->ValidData(), c.valid) << c.number;
    EXPECT_EQ(edit->fLookupValid, c.valid) << c.number;
  }
  EXPECT_EQ(ControlHost::calls.back(), "LoadApRecord(10,000,66,00)");
}

TEST_F(ApNumberTest, ValidityTransitionsRaiseTheirEvents) {
  // With InstantUpdate, a valid number raises OnBecameNonblank then OnBecameValid; clearing
  // it under ibBlankIsInvalid raises OnBecameBlank (ValidData reading false) then
  // OnBecameInvalid, and LastValid becomes "#######".
  edit->InstantUpdate = true;
  edit->SetIfBlank(ibBlankIsInvalid);
  events.clear();
  edit->SetText("7");
  EXPECT_EQ(events, (std::vector<std::string>{"nonblank+", "valid+"}));
  EXPECT_EQ(edit->LastValid(), "7");
  events.clear();
  edit->SetText("8");
  EXPECT_EQ(events, (std::vector<std::string>{"valid+"}));
  events.clear();
  edit->SetText("");
  EXPECT_EQ(events, (std::vector<std::string>{"blank-", "invalid-"}));
  EXPECT_EQ(edit->LastValid(), TApNumber::kInvalidMark);
}

TEST_F(ApNumberTest, WithoutInstantUpdateValidityWaitsForExit) {
  // Typing a full-length number leaves ValidData as it was; leaving the field looks it up
  // and raises the transition, then OnExit.
  edit->SetIfBlank(ibBlankIsInvalid);
  edit->SetAdvanceTo(other);
  edit->OnExit = [this](platform::ui::TComponent*) { Event("exit"); };
  ASSERT_FALSE(edit->ValidData());
  events.clear();
  edit->AutoAdvance = false;
  UserType(*edit, "  7");
  EXPECT_FALSE(edit->ValidData());
  EXPECT_EQ(events, (std::vector<std::string>{"nonblank-"}));
  ASSERT_TRUE(platform::ui::UserFocus(*other));
  EXPECT_TRUE(edit->ValidData());
  EXPECT_EQ(panel->Caption(), " First Bank");
  EXPECT_EQ(events, (std::vector<std::string>{"nonblank-", "valid+", "exit+"}));
}

TEST_F(ApNumberTest, TrailingStarOpensTheNameSearch) {
  // A text ending in "*" opens the search with the text less its trailing stars; a chosen
  // number becomes the text; a cancelled search leaves the text less one "*"; AllowLookup
  // off opens no search and keeps the text.
  ControlHost::searchAnswers = {" 7 "};
  edit->InstantUpdate = true;
  edit->SetText("SAV**");
  EXPECT_EQ(ControlHost::calls.front(), "AlphaSearch(SAV,009)");
  EXPECT_EQ(edit->Text(), "7");
  EXPECT_EQ(panel->Caption(), " First Bank");

  ControlHost::calls.clear();
  edit->SetText("FIR*");
  EXPECT_EQ(ControlHost::calls.front(), "AlphaSearch(FIR,009)");
  EXPECT_EQ(edit->Text(), "FIR");

  // A lone "*" whose search is cancelled leaves an empty field showing its blank meaning.
  edit->SetText("*");
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(panel->Caption(), " All Banks");
  EXPECT_TRUE(edit->ValidData());

  ControlHost::calls.clear();
  edit->AllowLookup = false;
  edit->SetText("X*");
  EXPECT_EQ(edit->Text(), "X*");
  for (const auto& call : ControlHost::calls) EXPECT_EQ(call.find("AlphaSearch"), std::string::npos) << call;
}

TEST_F(ApNumberTest, AutoNumberOpensNoSearchWhereItIsANewRecord) {
  // "*AUTO*" opens no search in an atTaxFee, atContract or atAdditionalInt edit, and does in
  // an atClient edit (with the filter "*AUTO").
  struct Case {
    TApType kind;
    bool searches;
  } cases[] = {{atTaxFee, false}, {atContract, false}, {atAdditionalInt, false}, {atClient, true}};
  for (const Case& c : cases) {
    edit->SetApType(c.kind);
    edit->InstantUpdate = true;
    ControlHost::calls.clear();
    edit->SetText("*AUTO*");
    bool searched = false;
    for (const auto& call : ControlHost::calls) searched |= call.rfind("AlphaSearch(*AUTO,", 0) == 0;
    EXPECT_EQ(searched, c.searches) << int(c.kind);
  }
}

TEST_F(ApNumberTest, PanelClickSearchesWithAnEmptyFilter) {
  // Clicking the panel runs OnClick and then the bound edit's search with an empty filter.
  bool clicked = false;
  panel->OnClick = [&](platform::ui::TComponent*) { clicked = true; };
  ControlHost::searchAnswers = {"8"};
  platform::ui::UserClick(*panel);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(ControlHost::calls.front(), "AlphaSearch(,009)");
  EXPECT_EQ(edit->Text(), "8");
}

TEST_F(ApNumberTest, KludgeSetApTypeKnowsThe31Names) {
  // Exact, case-sensitive names from atClient to atAcordClassCode; the others give atInvalid.
  struct Case {
    const char* name;
    TApType kind;
  } cases[] = {
      {"atClient", atClient},      {"atBank", atBank},     {"atGL_Account", atGL_Account},
      {"atAcordClassCode", atAcordClassCode}, {"atTaxFee", atInvalid}, {"atContract", atInvalid},
      {"atAdditionalInt", atInvalid}, {"atbank", atInvalid}, {"", atInvalid},
  };
  for (const Case& c : cases) {
    edit->KludgeSetApType(c.name);
    EXPECT_EQ(edit->ApType(), c.kind) << c.name;
  }
}

TEST_F(ApNumberTest, SubAccountFollowsTheGLAccount) {
  // A valid G/L account gives its sub edit the host's sub-account kind and enables it; an
  // invalid one makes the sub edit atInvalid and disables it with its panel; assigning none
  // keeps the sub edit bound.
  ControlHost::apNames[{atGL_Account, "1000"}] = "Cash";
  auto* sub = Place<TApNumber>("apSub");
  auto* subPanel = Place<TApPanel>("pnlSub");
  sub->SetApPanel(subPanel);
  edit->SetApType(atGL_Account);
  edit->InstantUpdate = true;
  edit->SetSubGL(sub);
  EXPECT_FALSE(sub->Enabled());
  EXPECT_FALSE(subPanel->Enabled());

  ControlHost::subGLKind = atGL_Period;
  edit->SetText("1000");
  EXPECT_EQ(sub->ApType(), atGL_Period);
  EXPECT_TRUE(sub->Enabled());
  EXPECT_TRUE(subPanel->Enabled());

  edit->SetText("1001");
  EXPECT_EQ(sub->ApType(), atInvalid);
  EXPECT_FALSE(sub->Enabled());

  edit->SetSubGL(nullptr);
  EXPECT_EQ(edit->SubGL(), sub);
  edit->SetSubGL(edit);
  EXPECT_EQ(edit->SubGL(), sub);
}

TEST_F(ApNumberTest, RightClickOpensTheScreenOfTheKind) {
  // The kind decides the call; the Show* exports get the number (at most six characters)
  // through the dispatch table; until a screen is registered the dispatch answers "no
  // screen" and logs it, and the edit keeps its number.
  struct Case {
    TApType kind;
    const char* text;
    const char* expected;  // the host call, or the export's name
  } cases[] = {
      {atClient, "    17", "DoAgentProfile(    17)"},
      {atSubmissionStat, "12", "DoSubStatProfile(12)"},
      {atGL_Period, "0102", "CallApProWin(0102,010,#0)"},
      {atCompany, "5", "ShowCmpProfile"},
      {atCompanyVendor, "5", "ShowCmpProfile"},
      {atProducer, "ABC", "ShowPrdProfile"},
      {atBank, "7", "ShowBankProfile"},
      {atClass, "3", "ShowClsProfile"},
      {atTransaction, "4", "ShowTrnProfile"},
      {atDepartment, "2", "ShowDptProfile"},
      {atGL_Account, "1000", "ShowGLProfile"},
      {atVendor, "9", "ShowVendorProfile"},
  };
  for (const Case& c : cases) {
    edit->SetApType(c.kind);
    edit->SetText(c.text);
    ControlHost::calls.clear();
    FakeHost::debugLog.clear();
    platform::ui::UserRightClick(*edit);
    EXPECT_EQ(edit->Text(), c.text);
    const std::string expected = c.expected;
    if (expected.rfind("Show", 0) == 0) {
      EXPECT_EQ(DebugLines("No screen for " + expected), 1) << expected;
      const int cameBack = DebugLines(expected + " came back with [" + c.text + "]");
      EXPECT_EQ(cameBack, expected == "ShowVendorProfile" ? 0 : 1) << expected;
    } else {
      ASSERT_FALSE(ControlHost::calls.empty()) << expected;
      EXPECT_EQ(ControlHost::calls.front(), expected);
    }
  }
}

TEST_F(ApNumberTest, RightClickTakesBackAtMostSixCharacters) {
  // An export that writes a number into the buffer gives the edit its text (at most six
  // characters); an export that leaves the buffer empty leaves the edit's number; a
  // number longer than six reaches the export cut; PreventProfileScreen opens nothing.
  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowBankProfile, &ScreenExports::Number));
  edit->InstantUpdate = true;
  edit->SetText("7");
  ScreenExports::answer = "8";
  ScreenExports::answerSet = true;
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(ScreenExports::seen, std::vector<std::string>{"7"});
  EXPECT_EQ(edit->Text(), "8");
  EXPECT_EQ(panel->Caption(), " Savings && Loan");

  ScreenExports::answer = "123456789";
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->Text(), "123456");

  ScreenExports::answer = "";
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->Text(), "123456");

  edit->SetMaxLength(9);
  edit->SetText("98765432");
  ScreenExports::seen.clear();
  ScreenExports::answerSet = false;
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(ScreenExports::seen, std::vector<std::string>{"987654"});
  EXPECT_EQ(edit->Text(), "987654");

  // An empty field hands the export an empty buffer; what it writes becomes the number.
  edit->SetText("");
  ScreenExports::seen.clear();
  ScreenExports::answer = "7";
  ScreenExports::answerSet = true;
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(ScreenExports::seen, std::vector<std::string>{""});
  EXPECT_EQ(edit->Text(), "7");
  EXPECT_EQ(panel->Caption(), " First Bank");

  ScreenExports::seen.clear();
  edit->PreventProfileScreen = true;
  platform::ui::UserRightClick(*edit);
  EXPECT_TRUE(ScreenExports::seen.empty());
}

TEST_F(ApNumberTest, FreedPanelOrEditIsForgotten) {
  // A panel freed before its edit is no longer written; an edit freed before its panel is
  // no longer searched from a click; rebinding a panel unbinds the old one.
  auto* second = Place<TApPanel>("pnlSecond");
  edit->SetApPanel(second);
  EXPECT_EQ(panel->ApNumber(), nullptr);
  EXPECT_EQ(second->ApNumber(), edit);
  delete second;
  EXPECT_EQ(edit->ApPanel(), nullptr);
  edit->InstantUpdate = true;
  edit->SetText("7");
  EXPECT_EQ(edit->PanelText, "First Bank");

  edit->SetApPanel(panel);
  delete edit;
  EXPECT_EQ(panel->ApNumber(), nullptr);
  platform::ui::UserClick(*panel);
  for (const auto& call : ControlHost::calls) EXPECT_EQ(call.find("AlphaSearch"), std::string::npos);
}

TEST_F(ApNumberTest, KindsTypedInCapitalsAreUpperCased) {
  // When the host says numbers of the kind are typed in capitals, the edit upper-cases what
  // is typed; otherwise it keeps the case.
  ControlHost::snapUpper = true;
  edit->SetApType(atProducer);
  platform::ui::UserType(*edit, "jd");
  EXPECT_EQ(edit->Text(), "JD");
  ControlHost::snapUpper = false;
  edit->SetApType(atBank);
  platform::ui::UserType(*edit, "ab");
  EXPECT_EQ(edit->Text(), "ab");
}

}  // namespace
}  // namespace profiles
