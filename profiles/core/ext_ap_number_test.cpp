// Tests of the extension-record number control and its panel.
#include "profiles/core/ext_ap_number.h"

#include <gtest/gtest.h>

#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"
#include "profiles/core/show_dispatch.h"

namespace profiles {
namespace {

using platform::ui::UserKey;
using platform::ui::UserType;
using testing::ControlHost;
using testing::ControlTest;
using testing::FakeHost;
using testing::ScreenExports;

class ExtApNumTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    ControlHost::extNames["003|    17|     1"] = "Acme & Sons";
    box = Place<platform::ui::TPanel>("pnlBox");
    edit = new TExtApNum(form_.get());
    edit->SetName("edtNI");
    edit->SetParent(box);
    panel = Place<TExtApPanel>("pnlNI");
    other = Place<TAutoAdvanceEdit>("edtOther");
    edit->SetExtApPanel(panel);
    edit->OnBecameValid = [this](platform::ui::TComponent*) { events.push_back("valid"); };
    edit->OnBecameInvalid = [this](platform::ui::TComponent*) { events.push_back("invalid"); };
    Show();
  }

  platform::ui::TPanel* box = nullptr;
  TExtApNum* edit = nullptr;
  TExtApPanel* panel = nullptr;
  TAutoAdvanceEdit* other = nullptr;
  std::vector<std::string> events;
};

TEST_F(ExtApNumTest, ParentComesFromTheHostAndNamesFromTheKind) {
  // At construction the parent is the host's current client; the kind's names and number
  // length come from pkm_cb; an empty field shows the blank meaning.
  EXPECT_EQ(edit->ClientNum(), "    17");
  EXPECT_EQ(edit->strFileNum, "003");
  EXPECT_EQ(edit->ApTypeName(), "Named Insured");
  EXPECT_EQ(edit->MaxLength(), 6);
  EXPECT_EQ(panel->Caption(), " All Named Insureds");
  edit->SetIfBlank(ibBlankMeansDefault);
  EXPECT_EQ(edit->IfBlank(), ibBlankMeansAll);
}

TEST_F(ExtApNumTest, LookupUnderTheParentClientWhichIsRestoredAfter) {
  // The item is looked up with the parent as the host's current client, padded to six;
  // its name shows with ampersands doubled; the host's client is set back afterwards.
  ControlHost::chainClt = "    99";
  edit->InstantUpdate = true;
  edit->SetText("1");
  EXPECT_EQ(panel->Caption(), " Acme && Sons");
  EXPECT_TRUE(edit->ValidData());
  EXPECT_EQ(ControlHost::chainClt, "    99");
  EXPECT_NE(std::find(ControlHost::calls.begin(), ControlHost::calls.end(), "LoadExtApRecord(003|    17|     1,00)"),
            ControlHost::calls.end());
  edit->SetText("2");
  EXPECT_EQ(panel->Caption(), " Not On File");
  EXPECT_FALSE(edit->ValidData());
  EXPECT_EQ(events, (std::vector<std::string>{"valid", "invalid"}));
}

TEST_F(ExtApNumTest, EveryFormOfTheNumberNamesTheOneItem) {
  edit->InstantUpdate = true;
  for (const char* typed : {"1", "01", " 1", "000001"}) {
    SCOPED_TRACE(typed);
    edit->SetText("");
    edit->SetText(typed);
    EXPECT_EQ(panel->Caption(), " Acme && Sons");
    EXPECT_TRUE(edit->ValidData());
  }
}

TEST_F(ExtApNumTest, BlanksOnlyAreTreatedAsEmpty) {
  // A text of blanks only is cleared and shows the blank meaning.
  edit->InstantUpdate = true;
  edit->SetText("   ");
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(panel->Caption(), " All Named Insureds");
}

TEST_F(ExtApNumTest, CompanyContactsAreNamedByTheHost) {
  // A company contact is looked up through strGetContactName under the edit's parent, made
  // the host's current company first; a blank name is "Not On File".
  ControlHost::contactNames["    17|     3"] = "Jane Roe";
  edit->SetApType(atCmpContacts);
  edit->InstantUpdate = true;
  edit->SetText("3");
  EXPECT_EQ(panel->Caption(), " Jane Roe");
  EXPECT_EQ(ControlHost::calls[ControlHost::calls.size() - 2], "SetChainCmpNum(    17)");
  EXPECT_EQ(ControlHost::calls.back(), "strGetContactName(    17,     3,48)");
  edit->SetText("4");
  EXPECT_EQ(panel->Caption(), " Not On File");
}

TEST_F(ExtApNumTest, LeavingAndEnterDoNothingButRaiseOnExit) {
  // Leaving with an invalid number raises OnExit and no OnBecameInvalid; Enter neither
  // advances nor reaches OnKeyPress; OnChanging never runs.
  bool exited = false, changing = false;
  std::string pressed;
  edit->OnExit = [&](platform::ui::TComponent*) { exited = true; };
  edit->OnChanging = [&](platform::ui::TComponent*) { changing = true; };
  edit->OnKeyPress = [&](platform::ui::TComponent*, char& c) { pressed += c; };
  edit->AutoAdvance = false;
  UserType(*edit, "9");
  events.clear();
  UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), edit);
  EXPECT_EQ(pressed, "9");
  ASSERT_TRUE(platform::ui::UserFocus(*other));
  EXPECT_TRUE(exited);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(changing);
  EXPECT_EQ(DebugLines("calling onExit"), 1);
}

TEST_F(ExtApNumTest, SearchesGoToTheFinderOfTheKind) {
  // A "*" anywhere opens the search: sub-classes through ExtAlphaSearch with the parent
  // right-justified to six, named insureds through the library's ShowNISearch; a chosen
  // item becomes the text, a cancelled search (six blanks) leaves the text less its first
  // "*".
  edit->SetApType(atSubClass);
  edit->SetClientNum("12");
  ControlHost::searchAnswers = {"4"};
  edit->SetText("A*B");
  EXPECT_EQ(ControlHost::calls.front(), "ExtAlphaSearch(A,009,    12)");
  EXPECT_EQ(edit->Text(), "4");

  edit->SetApType(atNamedInsured);
  edit->SetText("*X");
  EXPECT_EQ(edit->Text(), "X");
  EXPECT_EQ(DebugLines("No screen for ShowNISearch"), 1);

  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowNISearch, &ScreenExports::Item));
  ScreenExports::answer = "     1";
  ScreenExports::answerSet = true;
  edit->SetText("ACME*");
  EXPECT_EQ(ScreenExports::seen, std::vector<std::string>{"    12|      "});
  EXPECT_EQ(edit->Text(), "1");
}

TEST_F(ExtApNumTest, RightClickOpensTheItemScreenWithTheParentDisabled) {
  // The kind decides the call; the parent control is disabled while it runs and enabled
  // again; the number that comes back (at most six characters) becomes the text, an empty
  // one leaves it.
  struct Case {
    TExtApType kind;
    const char* expected;
  } cases[] = {
      {atContacts, "DoContactProfile(    17,2)"},
      {atNamedInsured, "DoNIProfile(    17,2)"},
      {atCertificateHolders, "CallExtApProWin(2,004,    17)"},
  };
  for (const Case& c : cases) {
    edit->SetApType(c.kind);
    edit->SetText("2");
    ControlHost::calls.clear();
    platform::ui::UserRightClick(*edit);
    ASSERT_FALSE(ControlHost::calls.empty());
    EXPECT_EQ(ControlHost::calls.front(), c.expected);
    EXPECT_EQ(edit->Text(), "2");
    EXPECT_TRUE(box->Enabled());
  }

  ASSERT_TRUE(RegisterShowExport(TShowExport::ShowSubClassProfile, &ScreenExports::Item));
  ScreenExports::watched = box;
  ScreenExports::answer = "1234567";
  ScreenExports::answerSet = true;
  edit->SetApType(atSubClass);
  edit->SetText("3");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(ScreenExports::seen, std::vector<std::string>{"    17|3"});
  EXPECT_FALSE(ScreenExports::watchedEnabled);
  EXPECT_TRUE(box->Enabled());
  EXPECT_EQ(edit->Text(), "123456");
  EXPECT_EQ(DebugLines("Calling ShowSubClassProfile([    17],[3])"), 1);

  edit->SetApType(atCmpContacts);
  edit->SetText("3");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(DebugLines("No screen for ShowCmpContactProfile"), 1);
  EXPECT_EQ(edit->ClientNum(), "  5");
  EXPECT_EQ(edit->Text(), "3");
}

TEST_F(ExtApNumTest, FullNumberAdvancesToTheTargetOrTheNextTabStop) {
  // A text that fills MaxLength moves the focus to AdvanceTo, or without one to the next
  // tab stop of the form.
  ASSERT_TRUE(platform::ui::UserFocus(*edit));
  edit->SetText("123456");
  EXPECT_EQ(form_->ActiveControl(), other);
  edit->SetAdvanceTo(other);
  ASSERT_TRUE(platform::ui::UserFocus(*edit));
  edit->SetText("654321");
  EXPECT_EQ(form_->ActiveControl(), other);
}

}  // namespace
}  // namespace profiles
