// Edits as a person works them at a desktop: Shift with the move keys selects, Ctrl+A selects
// all, typing and pasting replace the selection, Ctrl+C/X/V go through the clipboard, Ctrl+Z
// undoes the last change; the edit's own rules (MaxLength, mask, number) still decide what goes in.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

// Press: keys as a person presses them: "{End}", "{S-Home}" (Shift), "{C-V}" (Ctrl), other
// characters typed.
void Press(TForm& form, std::string_view keys) {
  while (!keys.empty()) {
    if (keys[0] != '{') {
      UserKeys(form, keys.substr(0, 1));
      keys.remove_prefix(1);
      continue;
    }
    const size_t end = keys.find('}');
    std::string_view name = keys.substr(1, end - 1);
    keys.remove_prefix(end + 1);
    TShiftState shift = 0;
    if (name.starts_with("S-")) shift = ssShift;
    if (name.starts_with("C-")) shift = ssCtrl;
    if (shift != 0) name.remove_prefix(2);
    uint16_t key = name.size() == 1 ? static_cast<uint16_t>(name[0]) : 0;
    if (name == "Home") key = VK_HOME;
    if (name == "End") key = VK_END;
    if (name == "Left") key = VK_LEFT;
    if (name == "Right") key = VK_RIGHT;
    if (name == "Del") key = VK_DELETE;
    if (name == "Back") key = VK_BACK;
    ASSERT_NE(key, 0) << name;
    UserKey(form, key, shift);
  }
}

TEST(EditKeysTest, SelectionTypingClipboardAndUndo) {
  enum Kind { kEdit, kMask, kNumeric, kPassword, kReadOnly };
  const struct Case {
    const char* what;
    Kind kind;
    const char* text;    // before (a masked edit: its edit text)
    const char* keys;
    const char* held;    // after
    const char* clipboard;  // what the clipboard holds after ("" when the case leaves it empty)
    const char* refusal;    // why a key was refused ("" for none)
  } cases[] = {
      {"Ctrl+A then typing replaces all", kEdit, "Springfield", "{C-A}Decatur", "Decatur", "", ""},
      {"End, Shift+Home, typing replaces", kEdit, "Springfield", "{End}{S-Home}Decatur", "Decatur", "", ""},
      {"Shift+Left twice selects the last two", kEdit, "Springfield", "{End}{S-Left}{S-Left}x", "Springfiex", "", ""},
      {"Shift+Right then back shrinks from the caret", kEdit, "Springfield", "{Home}{S-Right}{S-Right}{S-Right}{S-Left}X",
       "Xringfield", "", ""},
      {"Shift+End from the middle, Delete", kEdit, "Springfield", "{Home}{Right}{Right}{S-End}{Del}", "Sp", "", ""},
      {"a plain move drops the selection", kEdit, "Springfield", "{C-A}{Left}X", "XSpringfield", "", ""},
      {"copy and paste at the end", kEdit, "Springfield", "{Home}{S-Right}{S-Right}{S-Right}{C-C}{End}{C-V}",
       "SpringfieldSpr", "Spr", ""},
      {"cut all, paste twice: cut at MaxLength", kEdit, "Springfield", "{C-A}{C-X}{C-V}{C-V}", "SpringfieldSprin",
       "Springfield", "The field takes at most 16 characters"},
      {"paste replaces the selection", kEdit, "Springfield", "{Home}{S-Right}{S-Right}{S-Right}{C-C}{C-A}{C-V}", "Spr",
       "Spr", ""},
      {"undo takes back a run of typing", kEdit, "Springfield", "{C-A}Decatur{C-Z}", "Springfield", "", ""},
      {"undo again redoes", kEdit, "Springfield", "{C-A}Decatur{C-Z}{C-Z}", "Decatur", "", ""},
      {"undo takes back a cut", kEdit, "Springfield", "{End}{S-Home}{C-X}{C-Z}", "Springfield", "Springfield", ""},
      {"mask: Shift+End and Delete blank the positions", kMask, "62701-1234", "{Home}{S-End}{Del}", "_____-____", "",
       ""},
      {"mask: undo restores", kMask, "62701-1234", "{Home}{S-End}{Del}{C-Z}", "62701-1234", "", ""},
      {"mask: a paste fills as typed", kMask, "_____-____", "{C-V}", "60601-____", "60601", ""},
      {"number: a paste that is no number is refused", kNumeric, "12", "{C-A}{C-V}", "12", "1x2",
       "\"1x2\" refused: the field takes a whole number"},
      {"password: nothing is copied or cut", kPassword, "secret", "{C-A}{C-C}{C-X}", "secret", "", ""},
      {"read-only: copied, never cut or changed", kReadOnly, "Springfield", "{C-A}{C-C}{C-X}{C-V}x{C-Z}", "Springfield",
       "Springfield", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutomaticDriver driver;
    ScopedUiDriver use(driver);
    if (std::string_view(c.what).find("mask: a paste") == 0) driver.SetClipboardText("60601");
    if (c.kind == kNumeric) driver.SetClipboardText("1x2");
    TForm form(nullptr);
    TCustomEdit* edit = nullptr;
    if (c.kind == kMask) {
      auto* mask = new TMaskEdit(&form);
      mask->SetEditMask("00000\\-9999;1;_");
      mask->SetEditText(c.text);
      edit = mask;
    } else {
      edit = c.kind == kNumeric ? static_cast<TCustomEdit*>(new TNumericEdit(&form)) : new TEdit(&form);
      edit->SetMaxLength(16);
      edit->SetText(c.text);
      if (c.kind == kPassword) edit->PasswordChar = '*';
      edit->SetReadOnly(c.kind == kReadOnly);
    }
    edit->SetParent(&form);
    form.Show();
    UserFocus(*edit);
    Press(form, c.keys);
    auto* mask = dynamic_cast<TMaskEdit*>(edit);
    EXPECT_EQ(mask ? mask->EditText() : edit->Text(), c.held);
    std::string clipboard;
    EXPECT_TRUE(driver.ClipboardText(clipboard));
    EXPECT_EQ(clipboard, c.clipboard);
    EXPECT_EQ(driver.LastRefusal(), c.refusal);
  }
}

// The selection keeps the end the caret stands at: Shift+Left from the end of a selection made
// leftwards stretches it further left; one made by the code has the caret at its end.
TEST(EditKeysTest, TheCaretStaysAtTheEndItMovedTo) {
  AutomaticDriver driver;
  ScopedUiDriver use(driver);
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetText("Springfield");
  form.Show();
  UserFocus(*edit);
  Press(form, "{End}{S-Left}{S-Left}{S-Left}");
  EXPECT_EQ(edit->SelText(), "eld");
  EXPECT_EQ(edit->Caret(), 8);
  Press(form, "{S-Right}");
  EXPECT_EQ(edit->SelText(), "ld");
  edit->SetSelStart(1);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->Caret(), 4);
  Press(form, "{S-Right}");
  EXPECT_EQ(edit->SelText(), "prin");
}

}  // namespace
}  // namespace platform::ui
