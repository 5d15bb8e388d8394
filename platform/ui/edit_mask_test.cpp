#include "platform/ui/edit_mask.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

struct MaskCase {
  const char* mask;
  const char* typed;      // what a person types into the empty edit
  const char* editText;   // what the edit then shows
  const char* text;       // and its Text property
  bool full;              // the caret reached the end
};

// The masks the screens use: phone, ZIP+4 (required and optional), ZIP, SSN, tax id,
// Canadian postal code, one digit.
const MaskCase kMasks[] = {
    {"!\\(999\\)999-9999;1;_", "8005551212", "(800)555-1212", "(800)555-1212", true},
    {"!\\(999\\)999-9999;1;_", "", "(___)___-____", "(   )   -    ", false},
    {"!\\(999\\)999-9999;1;_", "800", "(800)___-____", "(800)   -    ", false},
    {"00000\\-9999;1;_", "123456789", "12345-6789", "12345-6789", true},
    {"00000\\-9999;1;_", "12345", "12345-____", "12345-    ", false},
    {"99999\\-9999;1;_", "1234", "1234_-____", "1234 -    ", false},
    {"00000;1;_", "9021x0", "90210", "90210", true},
    {"999\\-99\\-9999;1;_", "123456789", "123-45-6789", "123-45-6789", true},
    {"999\\-99\\-9999;0;_", "123456789", "123-45-6789", "123456789", true},
    {"!99\\-9999999;1;_", "123456789", "12-3456789", "12-3456789", true},
    {">a9a 9a9;1;_", "k1a0b1", "K1A 0B1", "K1A 0B1", true},
    {"0;1;_", "7", "7", "7", true},
    {"0;1;_", "x", "_", " ", false},
    {"9;0; ", "5", "5", "5", true},
};

class MaskEditTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
  std::vector<std::string> log_;
  AutomaticDriver driver_{[this](const std::string& line) { log_.push_back(line); }};
  ScopedUiDriver useDriver_{driver_};
};

// Typing into a masked edit fills mask positions left to right, skips literals, refuses
// characters a position does not take and applies the case directive.
TEST_F(MaskEditTest, TypingFollowsTheMask) {
  for (const auto& c : kMasks) {
    SCOPED_TRACE(std::string(c.mask) + " typed " + c.typed);
    TForm form(nullptr);
    auto* edit = new TMaskEdit(&form);
    edit->SetParent(&form);
    edit->SetEditMask(c.mask);
    form.Show();
    UserFocus(*edit);
    UserKeys(form, c.typed);
    EXPECT_EQ(edit->EditText(), c.editText);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(edit->SelStart() == edit->MaxLength() && edit->SelLength() == 0, c.full);
  }
}

// Setting Text and reading it back gives the same text, for texts with and without literals.
TEST_F(MaskEditTest, TextRoundTrips) {
  struct Case {
    const char* mask;
    const char* set;
    const char* editText;
    const char* text;
  } cases[] = {
      {"!\\(999\\)999-9999;1;_", "(800)555-1212", "(800)555-1212", "(800)555-1212"},
      {"!\\(999\\)999-9999;1;_", "", "(___)___-____", "(   )   -    "},
      {"00000\\-9999;1;_", "12345-    ", "12345-____", "12345-    "},
      {"00000\\-9999;1;_", "12345", "12345-____", "12345-    "},
      {"999\\-99\\-9999;0;_", "123456789", "123-45-6789", "123456789"},
      {"!999;0;_", "12", "_12", "12"},
      {"", "free text", "free text", "free text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.set);
    const EditMaskSpec spec = ParseEditMask(c.mask);
    const std::string edit = EditTextFromText(spec, c.set);
    EXPECT_EQ(edit, c.editText);
    EXPECT_EQ(TextFromEditText(spec, edit), c.text);
    EXPECT_EQ(FormatMaskText(c.mask, c.set), c.text);
  }
}

// The fields after the mask: literals saved or not, and the blank character.
TEST_F(MaskEditTest, ParsesFieldsAndDirectives) {
  const EditMaskSpec a = ParseEditMask(">a9a 9a9;1;_");
  EXPECT_TRUE(a.saveLiterals);
  EXPECT_EQ(a.blank, '_');
  ASSERT_EQ(a.slots.size(), 7u);
  EXPECT_EQ(a.slots[0].caseMode, '>');
  EXPECT_TRUE(a.slots[3].literal);
  const EditMaskSpec b = ParseEditMask("!99\\-9999999;0;*");
  EXPECT_TRUE(b.reverse);
  EXPECT_FALSE(b.saveLiterals);
  EXPECT_EQ(b.blank, '*');
  EXPECT_EQ(EmptyEditText(b), "**-*******");
  const EditMaskSpec c = ParseEditMask("000");
  EXPECT_TRUE(c.saveLiterals);
  EXPECT_EQ(c.blank, '_');
}

// Backspace blanks the position before the caret and steps back over literals; Delete blanks
// the position at the caret and the caret stays.
TEST_F(MaskEditTest, BackspaceAndDeleteBlankPositions) {
  TForm form(nullptr);
  auto* edit = new TMaskEdit(&form);
  edit->SetParent(&form);
  edit->SetEditMask("999\\-99\\-9999;1;_");
  form.Show();
  UserFocus(*edit);
  UserKeys(form, "1234");
  EXPECT_EQ(edit->EditText(), "123-4_-____");
  UserKey(form, VK_BACK);
  EXPECT_EQ(edit->EditText(), "123-__-____");
  UserKey(form, VK_BACK);
  EXPECT_EQ(edit->EditText(), "12_-__-____");
  EXPECT_EQ(edit->SelStart(), 2);
  UserKey(form, VK_HOME);
  UserKey(form, VK_DELETE);
  EXPECT_EQ(edit->EditText(), "_2_-__-____");
  EXPECT_EQ(edit->SelStart(), 0);
  // A wider selection is blanked, literals kept, by typing over it or by Backspace.
  edit->SetText("123-45-6789");
  edit->SetSelStart(2);
  edit->SetSelLength(4);
  UserKeys(form, "7");
  EXPECT_EQ(edit->EditText(), "127-__-6789");
  edit->SetSelStart(7);
  edit->SetSelLength(3);
  UserKey(form, VK_BACK);
  EXPECT_EQ(edit->EditText(), "127-__-___9");
  EXPECT_EQ(edit->SelStart(), 7);
}

// Leaving a changed edit whose required positions are blank shows the platform's error and
// keeps the focus; Escape restores the entry text, after which the edit may be left.
TEST_F(MaskEditTest, InvalidTextKeepsTheFocusUntilEscape) {
  TForm form(nullptr);
  auto* zip = new TMaskEdit(&form);
  zip->SetParent(&form);
  zip->SetEditMask("00000\\-9999;1;_");
  zip->LastFieldOptional = true;
  auto* next = new TMaskEdit(&form);
  next->SetParent(&form);
  form.Show();
  ASSERT_TRUE(zip->Focused());
  UserKeys(form, "123");
  UserKey(form, VK_TAB);
  EXPECT_TRUE(zip->Focused());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], std::string("Defaulting to OK for suppressed message box (OK): ") + kMaskEditError);
  EXPECT_EQ(zip->SelStart(), 3);  // the first bad position
  UserKey(form, VK_ESCAPE);
  EXPECT_EQ(zip->EditText(), "_____-____");
  UserKey(form, VK_TAB);
  EXPECT_TRUE(next->Focused());
  // A full ZIP with an empty optional +4 is fine.
  UserFocus(*zip);
  UserKeys(form, "90210");
  UserKey(form, VK_TAB);
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(zip->Text(), "90210-    ");
}

// A masked number is whole or empty, on every mask of the system: a field of digits left blank
// while another is filled is as incomplete as one filled in part. A wholly blank number is
// taken (the fields are optional), and so is a ZIP without its +4, whose last field the ZIP
// edit declares optional. Texts are edit texts, as a person leaves them.
TEST_F(MaskEditTest, NumberIsWholeOrEmpty) {
  const char* phone = "!\\(999\\)999-9999;1;_";
  const char* ssn = "999\\-99\\-9999;1;_";
  const char* ssnBare = "999\\-99\\-9999;0;_";
  const char* fein = "!99\\-9999999;1;_";
  const char* local = "999\\-9999;1;_";
  const char* zip = "00000\\-9999;1;_";
  const char* zipOptional = "99999\\-9999;1;_";
  const struct Case {
    const char* mask;
    bool lastFieldOptional;
    const char* editText;
    int invalidAt;  // -1: taken
  } cases[] = {
      {phone, false, "(312)555-0100", -1},
      {phone, false, "(___)___-____", -1},
      {phone, false, "(312)555-____", 9},
      {phone, false, "(312)___-____", 5},
      {phone, false, "(___)555-0100", 1},
      {phone, false, "(312)555-010_", 12},
      {ssn, false, "123-45-6789", -1},
      {ssn, false, "___-__-____", -1},
      {ssn, false, "123-45-____", 7},
      {ssn, false, "123-__-____", 4},
      {ssnBare, false, "123-45-____", 7},
      {ssnBare, false, "123-45-6789", -1},
      {fein, false, "12-3456789", -1},
      {fein, false, "12-_______", 3},
      {fein, false, "__-_______", -1},
      {local, false, "555-0100", -1},
      {local, false, "555-____", 4},
      {zip, true, "60601-____", -1},
      {zip, true, "60601-1234", -1},
      {zip, true, "60601-12__", 8},
      {zip, false, "60601-____", 6},
      {zipOptional, true, "60601-____", -1},
      {zipOptional, true, "_____-____", -1},
      {zipOptional, true, "_____-1234", 0},
      {zipOptional, true, "6060_-____", 4},
      {"!9999999999;1;_", false, "12________", -1},
      {"999;1;_", false, "1__", -1},
      {">a9a 9a9;1;_", false, "K1A ___", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.editText);
    EXPECT_EQ(FirstInvalidPosition(ParseEditMask(c.mask), c.editText, c.lastFieldOptional), c.invalidAt);
  }
}

}  // namespace
}  // namespace platform::ui
