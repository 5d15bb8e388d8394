// Tests of the auto-advancing edits, the tab-order search and the changed flag.
#include "profiles/core/auto_advance.h"

#include <gtest/gtest.h>

#include "platform/ui/edits.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

using platform::ui::TEdit;
using platform::ui::UserKey;
using platform::ui::UserKeys;
using platform::ui::UserType;
using platform::ui::VK_DOWN;
using platform::ui::VK_RETURN;
using platform::ui::VK_UP;
using testing::ControlTest;

class AdvanceTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    first = Place<TAutoAdvanceEdit>("edtFirst");
    middle = Place<TAutoAdvanceEdit>("edtMiddle");
    last = Place<TAutoAdvanceEdit>("edtLast");
    for (auto* e : {first, middle, last}) e->SetMaxLength(3);
    Show();
  }
  platform::ui::TWinControl* Focused() const { return form_->ActiveControl(); }

  TAutoAdvanceEdit* first = nullptr;
  TAutoAdvanceEdit* middle = nullptr;
  TAutoAdvanceEdit* last = nullptr;
};

TEST_F(AdvanceTest, FullTextMovesTheFocusOnAndTypingContinuesThere) {
  // An edit whose text reaches MaxLength advances; the rest of the typing lands in the next
  // field; the last field wraps round to tab position 0.
  UserType(*first, "abcde");
  EXPECT_EQ(first->Text(), "abc");
  EXPECT_EQ(middle->Text(), "de");
  EXPECT_EQ(Focused(), middle);
  UserType(*last, "xyz");
  EXPECT_EQ(Focused(), first);
}

TEST_F(AdvanceTest, AdvanceGoesToAnEnabledTargetElseToTheNextTabStop) {
  // AdvanceTo set and enabled takes the focus; set but disabled, the next tab stop does;
  // AutoAdvance off keeps the focus; an empty edit of MaxLength 0 does not advance.
  first->SetAdvanceTo(last);
  UserType(*first, "abc");
  EXPECT_EQ(Focused(), last);

  last->SetEnabled(false);
  UserType(*first, "xyz");
  EXPECT_EQ(Focused(), middle);

  middle->AutoAdvance = false;
  UserType(*middle, "123");
  EXPECT_EQ(Focused(), middle);

  middle->SetMaxLength(0);
  middle->AutoAdvance = true;
  middle->SetText("");
  EXPECT_EQ(Focused(), middle);
}

TEST_F(AdvanceTest, ArrowsMoveBetweenTabStopsAndNeverReachTheKeyHandler) {
  // Down advances, Up goes to the previous tab stop; Up at tab position 0 stays; neither key
  // reaches OnKeyDown, other keys do.
  std::vector<uint16_t> seen;
  for (auto* e : {first, middle, last}) {
    e->OnKeyDown = [&](platform::ui::TComponent*, uint16_t& key, platform::ui::TShiftState) { seen.push_back(key); };
  }
  ASSERT_TRUE(platform::ui::UserFocus(*first));
  UserKey(*form_, VK_DOWN);
  EXPECT_EQ(Focused(), middle);
  UserKey(*form_, VK_DOWN);
  EXPECT_EQ(Focused(), last);
  UserKey(*form_, VK_UP);
  EXPECT_EQ(Focused(), middle);
  UserKey(*form_, VK_UP);
  UserKey(*form_, VK_UP);
  EXPECT_EQ(Focused(), first);
  EXPECT_TRUE(seen.empty());
  UserKey(*form_, platform::ui::VK_HOME);
  EXPECT_EQ(seen, std::vector<uint16_t>{platform::ui::VK_HOME});
}

TEST_F(AdvanceTest, EnterAdvancesOnlyWithAdvanceOnEnterButAlwaysInTheCombo) {
  // Enter moves on from an edit with AdvanceOnEnter and is consumed; without it the focus
  // stays; the combo advances on Enter whatever its AdvanceOnEnter holds.
  std::string pressed;
  first->OnKeyPress = [&](platform::ui::TComponent*, char& c) { pressed += c; };
  ASSERT_TRUE(platform::ui::UserFocus(*first));
  UserKey(*form_, VK_RETURN);
  EXPECT_EQ(Focused(), first);
  EXPECT_EQ(pressed, "\r");
  first->AdvanceOnEnter = true;
  UserKey(*form_, VK_RETURN);
  EXPECT_EQ(Focused(), middle);
  EXPECT_EQ(pressed, "\r");

  auto* combo = Place<TPKMComboBox>("cbKind");
  combo->SetAdvanceTo(first);
  ASSERT_FALSE(combo->AdvanceOnEnter);
  ASSERT_TRUE(platform::ui::UserFocus(*combo));
  UserKey(*form_, VK_RETURN);
  EXPECT_EQ(Focused(), first);
}

TEST_F(AdvanceTest, MaskEditAdvancesOnlyWithTheCaretAtTheEnd) {
  // A masked text always has its full length: the mask edit advances when typing leaves the
  // caret at MaxLength, not when the code fills it with the caret elsewhere.
  auto* phone = Place<TAutoAdvanceMaskEdit>("edtPhone");
  phone->SetEditMask("999\\-9999;1;_");
  phone->SetAdvanceTo(first);
  ASSERT_TRUE(platform::ui::UserFocus(*phone));
  phone->SetText("5551234");
  EXPECT_EQ(Focused(), phone);
  EXPECT_EQ(phone->SelStart(), 0);
  UserType(*phone, "5559876");
  EXPECT_EQ(phone->Text(), "555-9876");
  EXPECT_EQ(Focused(), first);
}

// A full phone typed over from its first position moves on only once the caret has reached
// its last position: every digit lands in the phone. CaretAtLastPosition is that rule, for a
// plain masked edit as well.
TEST_F(AdvanceTest, AFullMaskTypedOverFromItsStartMovesOnOnlyAtItsEnd) {
  auto* phone = Place<TAutoAdvanceMaskEdit>("edtPhone");
  phone->SetEditMask("!\\(999\\)999-9999;1;_");
  phone->SetMaxLength(13);
  phone->SetAdvanceTo(first);
  phone->SetText("3175550117");
  ASSERT_TRUE(platform::ui::UserFocus(*phone));
  EXPECT_FALSE(CaretAtLastPosition(*phone));
  UserKeys(*form_, "312555018");
  EXPECT_EQ(Focused(), phone);
  UserKeys(*form_, "8");
  EXPECT_EQ(phone->Text(), "(312)555-0188");
  EXPECT_EQ(Focused(), first);

  auto* plain = Place<platform::ui::TMaskEdit>("edtFax");
  plain->SetEditMask("!\\(999\\)999-9999;1;_");
  plain->SetText("3175550117");
  plain->SetSelStart(0);
  EXPECT_FALSE(CaretAtLastPosition(*plain));
  plain->SetSelStart(13);
  EXPECT_TRUE(CaretAtLastPosition(*plain));
  plain->SetSelStart(12);
  plain->SetSelLength(1);
  EXPECT_FALSE(CaretAtLastPosition(*plain));
}

TEST_F(AdvanceTest, TabStopSearchEndsAfterOneCycle) {
  // With no other tab stop that can take focus the search answers none, and advancing
  // leaves the focus alone; a control without a parent has no next or previous tab stop.
  middle->SetTabStop(false);
  last->SetVisible(false);
  EXPECT_EQ(GetNextTabStop(*first), nullptr);
  EXPECT_EQ(GetPrevTabStop(*last), first);
  EXPECT_EQ(FindTabIndex(*form_, 2), last);
  EXPECT_EQ(FindTabIndex(*form_, 7), nullptr);
  UserType(*first, "abc");
  EXPECT_EQ(Focused(), first);

  TAutoAdvanceEdit orphan(nullptr);
  EXPECT_EQ(GetNextTabStop(orphan), nullptr);
  EXPECT_EQ(GetPrevTabStop(orphan), nullptr);
}

TEST_F(AdvanceTest, AFreedTargetIsForgotten) {
  // A control freed after it was named as AdvanceTo is no longer referred to.
  auto* target = Place<TAutoAdvanceEdit>("edtTarget");
  first->SetAdvanceTo(target);
  delete target;
  EXPECT_EQ(first->AdvanceTo(), nullptr);
  UserType(*first, "abc");
  EXPECT_EQ(Focused(), middle);
}

TEST_F(AdvanceTest, ChangedFlagFollowsLoadEditAndSave) {
  // A screen clears the flags after loading: the old texts are the loaded ones; typing sets
  // the flag and keeps the old text; SetHasChanged(true) keeps it, (false) takes the
  // current text.
  auto* combo = Place<TPKMComboBox>("cbKind");
  combo->AddItem("Person", "P");
  combo->AddItem("Company", "C");
  auto* phone = Place<TAutoAdvanceMaskEdit>("edtPhone");
  phone->SetEditMask("999\\-9999;1;_");
  auto* plain = Place<TEdit>("edtPlain");

  first->SetText("ab");
  combo->SetItemIndex(0);
  phone->SetText("5551234");
  ASSERT_TRUE(first->HasChanged());
  ClearChangedFlags(*form_);
  EXPECT_FALSE(AnyChanged(*form_));
  EXPECT_EQ(first->strPrevText, "ab");
  EXPECT_EQ(combo->strPrevText, "Person");
  EXPECT_EQ(phone->strPrevText, "555-1234");

  UserType(*first, "x");
  EXPECT_TRUE(first->HasChanged());
  EXPECT_EQ(first->strPrevText, "ab");
  platform::ui::UserSelect(*combo, "Company");
  EXPECT_TRUE(combo->HasChanged());
  EXPECT_TRUE(AnyChanged(*form_));

  first->SetHasChanged(true);
  EXPECT_EQ(first->strPrevText, "ab");
  first->SetHasChanged(false);
  EXPECT_EQ(first->strPrevText, "x");

  // The walk finds the family's controls in creation order, and nothing else.
  std::vector<std::string> names;
  for (auto* c : TrackedControls(*form_)) names.push_back(c->TrackedControl().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"edtFirst", "edtMiddle", "edtLast", "cbKind", "edtPhone"}));
  (void)plain;
}

}  // namespace
}  // namespace profiles
