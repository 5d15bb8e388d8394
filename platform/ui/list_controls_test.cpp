#include "platform/ui/list_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

class ComboBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->ItemsOnly = true;
    combo->MaxLength = 2;
    for (const char* item : {"IA", "ID", "IL", "IN", "QC", "YT"}) combo->AddItem(item);
    next = new TEdit(&form);
    next->SetParent(&form);
    form.Show();
  }
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
  std::vector<std::string> boxes_;
  AutomaticDriver driver_{[this](const std::string& line) { boxes_.push_back(line); }};
  ScopedUiDriver useDriver_{driver_};
  TForm form{nullptr};
  TComboBox* combo = nullptr;
  TEdit* next = nullptr;
};

// A combo bound to its list takes what a person types only as an entry of the list: the entry
// itself in any case, or the one entry the text starts, is chosen when the combo is left; a
// text that names no entry, or several, is refused on the refusal line and stays with the
// focus; blanks are nothing chosen.
TEST_F(ComboBoxTest, TypingNamesAnEntryOrIsRefused) {
  const struct Case {
    const char* typed;
    const char* taken;    // the text once left; nullptr: refused
  } cases[] = {
      {"IL", "IL"}, {"il", "IL"}, {"Q", "QC"}, {"y", "YT"}, {"  ", ""},
      {"Suite", nullptr}, {"I", nullptr}, {"ZZ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    combo->SetText("IN");
    ASSERT_TRUE(UserFocus(*combo));
    UserKeys(form, c.typed);
    const std::string typed = combo->Text();
    UserKey(form, VK_TAB);
    if (c.taken == nullptr) {
      EXPECT_EQ(form.ActiveControl(), combo);
      EXPECT_EQ(combo->Text(), typed);
      EXPECT_EQ(driver_.LastRefusal(), "\"" + typed + "\" refused: the field takes an entry of its list");
      // Corrected, it is left.
      combo->SetText("IN");
      UserKey(form, VK_TAB);
    } else {
      EXPECT_EQ(combo->Text(), c.taken);
      EXPECT_EQ(combo->ItemIndex(), combo->IndexOf(c.taken));
    }
    EXPECT_EQ(form.ActiveControl(), next);
    EXPECT_FALSE(combo->Modified());
  }
}

// A text the code set (a stored value not on the list) stays as set when the combo is entered
// and left untouched; a button that takes no focus commits a typed entry as leaving does.
TEST_F(ComboBoxTest, TextTheCodeSetStaysUntilTyped) {
  combo->SetText("Su");
  ASSERT_TRUE(UserFocus(*combo));
  UserKey(form, VK_TAB);
  EXPECT_EQ(combo->Text(), "Su");
  EXPECT_EQ(combo->ItemIndex(), -1);

  ASSERT_TRUE(UserFocus(*combo));
  UserKeys(form, "yt");
  EXPECT_TRUE(form.CommitFocused());
  EXPECT_EQ(combo->Text(), "YT");
  EXPECT_EQ(form.ActiveControl(), combo);
}

}  // namespace
}  // namespace platform::ui
