#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

using platform::base::EncodeDate;

class ValueEditsTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
  std::vector<std::string> boxes_;  // what the automatic driver answered
  AutomaticDriver driver_{[this](const std::string& line) { boxes_.push_back(line); }};
  ScopedUiDriver useDriver_{driver_};
};

// The controls refuse what they cannot hold, as a person types or pastes it or leaves the
// field: an edit takes no more than its MaxLength, a masked edit is not left with a number
// only partly typed, a numeric edit takes only a number and is not left without one, a date
// edit is not left with a date that does not exist. A refused key or paste beeps and says
// why; a refused exit keeps the focus and the typed text, and says why (a masked edit in its
// message box, the others on the refusal line).
TEST_F(ValueEditsTest, ControlsRefuseWhatTheyCannotHold) {
  enum Kind { kEdit, kMask, kZip, kNumeric, kDate };  // kZip: a masked edit whose last field is optional
  enum Action { kType, kPaste };
  const struct Case {
    const char* what;
    Kind kind;
    const char* setting;  // MaxLength (edit), mask (masked edit), "int"/"float" (numeric)
    Action action;
    const char* input;
    const char* held;     // the text (a masked edit's edit text) afterwards
    bool leaves;          // Tab moves the focus on
    const char* refusal;  // why the last refused key or paste was refused ("": nothing refused)
    const char* onExit = "";  // why leaving was refused, on the refusal line ("": not there)
  } cases[] = {
      {"typed past MaxLength", kEdit, "5", kType, "abcdefgh", "abcde", true, "The field takes at most 5 characters"},
      {"pasted past MaxLength", kEdit, "5", kPaste, "abcdefgh", "abcde", true, "The field takes at most 5 characters"},
      {"typed past a MaxLength of one", kEdit, "1", kType, "ab", "a", true, "The field takes at most 1 character"},
      {"typed within MaxLength", kEdit, "5", kType, "abc", "abc", true, ""},
      {"SSN one digit short", kMask, "999\\-99\\-9999;1;_", kType, "12345678", "123-45-678_", false, ""},
      {"SSN whole", kMask, "999\\-99\\-9999;1;_", kType, "123456789", "123-45-6789", true, ""},
      {"SSN pasted short", kMask, "999\\-99\\-9999;1;_", kPaste, "1234567", "123-45-67__", false, ""},
      {"ZIP four digits", kMask, "00000\\-9999;1;_", kType, "6270", "6270_-____", false, ""},
      {"ZIP without +4", kZip, "00000\\-9999;1;_", kType, "62701", "62701-____", true, ""},
      {"ZIP+4 half", kZip, "00000\\-9999;1;_", kType, "6270112", "62701-12__", false, ""},
      {"number of two fields short of its last", kMask, "00000\\-9999;1;_", kType, "62701", "62701-____", false, ""},
      {"phone short", kMask, "!\\(999\\)999-9999;1;_", kType, "217555123", "(217)555-123_", false, ""},
      {"phone without its line", kMask, "!\\(999\\)999-9999;1;_", kType, "312555", "(312)555-____", false, ""},
      {"phone area code alone", kMask, "!\\(999\\)999-9999;1;_", kType, "312", "(312)___-____", false, ""},
      {"SSN without its last four", kMask, "999\\-99\\-9999;0;_", kType, "12345", "123-45-____", false, ""},
      {"letter in a ZIP", kZip, "00000\\-9999;1;_", kType, "6x2701", "62701-____", true,
       "\"x\" refused: the field takes a digit here"},
      {"extension of any length", kMask, "!9999999999;1;_", kType, "12", "12________", true, ""},
      {"numeric letters", kNumeric, "float", kType, "1x2.5", "12.5", true, "\"x\" refused: the field takes a number"},
      {"numeric second point", kNumeric, "float", kType, "12.3.4", "12.34", true,
       "\".\" refused: the field takes a number"},
      {"numeric sign inside", kNumeric, "float", kType, "12-3", "123", true, "\"-\" refused: the field takes a number"},
      {"numeric pasted junk", kNumeric, "float", kPaste, "12x34.5", "", true,
       "\"12x34.5\" refused: the field takes a number"},
      {"numeric pasted number", kNumeric, "float", kPaste, "-1234.5", "-1234.5", true, ""},
      {"integer point", kNumeric, "int", kType, "3.5", "35", true, "\".\" refused: the field takes a whole number"},
      {"numeric sign alone", kNumeric, "float", kType, "-", "-", false, "", "\"-\" refused: the field takes a number"},
      {"numeric point alone", kNumeric, "float", kType, ".", ".", false, "", "\".\" refused: the field takes a number"},
      {"numeric left blank", kNumeric, "float", kType, "", "", true, ""},
      {"date", kDate, "MM/dd/yyyy", kType, "11/01/2026", "11/01/2026", true, ""},
      {"date of a leap day", kDate, "MM/dd/yyyy", kType, "02/29/2028", "02/29/2028", true, ""},
      {"date that does not exist", kDate, "MM/dd/yyyy", kType, "02/30/2026", "02/30/2026", false, "",
       "\"02/30/2026\" refused: the field takes a date (MM/dd/yyyy)"},
      {"date of month 13", kDate, "MM/dd/yyyy", kType, "13/01/2026", "13/01/2026", false, "",
       "\"13/01/2026\" refused: the field takes a date (MM/dd/yyyy)"},
      {"date of a word", kDate, "MM/dd/yyyy", kType, "soon", "soon", false, "",
       "\"soon\" refused: the field takes a date (MM/dd/yyyy)"},
      {"date pasted that does not exist", kDate, "MM/dd/yyyy", kPaste, "04/31/2026", "04/31/2026", false, "",
       "\"04/31/2026\" refused: the field takes a date (MM/dd/yyyy)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm form(nullptr);
    TCustomEdit* edit = nullptr;
    if (c.kind == kEdit) {
      edit = new TEdit(&form);
      edit->SetMaxLength(std::stoi(c.setting));
    } else if (c.kind == kMask || c.kind == kZip) {
      auto* mask = new TMaskEdit(&form);
      mask->SetEditMask(c.setting);
      mask->LastFieldOptional = c.kind == kZip;
      edit = mask;
    } else if (c.kind == kDate) {
      auto* date = new TDateTimeEdit(&form);
      date->Format = c.setting;
      date->SetDate(EncodeDate(2026, 12, 16));
      edit = date;
    } else {
      auto* num = new TNumericEdit(&form);
      num->IntegerOnly = std::string(c.setting) == "int";
      num->AllowBlank = true;
      num->SetText("");
      edit = num;
    }
    edit->SetParent(&form);
    auto* next = new TEdit(&form);
    next->SetParent(&form);
    form.Show();
    boxes_.clear();
    AutomaticDriver driver([this](const std::string& line) { boxes_.push_back(line); });
    ScopedUiDriver use(driver);
    UserFocus(*edit);
    edit->SelectAll();
    if (c.action == kType) {
      UserKeys(form, c.input);
    } else {
      edit->SetSelText(c.input);
    }
    auto* mask = dynamic_cast<TMaskEdit*>(edit);
    EXPECT_EQ(mask ? mask->EditText() : edit->Text(), c.held);
    EXPECT_EQ(driver.Beeps() > 0, *c.refusal != '\0');
    EXPECT_EQ(driver.LastRefusal(), c.refusal);
    const std::string before = edit->Text();
    UserKey(form, VK_TAB);
    EXPECT_EQ(form.ActiveControl() == next, c.leaves);
    const bool boxed = !boxes_.empty() && boxes_.front().find(kMaskEditError) != std::string::npos;
    EXPECT_EQ(boxed, (c.kind == kMask || c.kind == kZip) && !c.leaves);
    if (*c.onExit != '\0') {
      EXPECT_EQ(driver.LastRefusal(), c.onExit);
      EXPECT_EQ(edit->Text(), before);  // the typed text stays until corrected
    }
    if (auto* date = dynamic_cast<TDateTimeEdit*>(edit)) {
      EXPECT_EQ(date->Date() == EncodeDate(2026, 12, 16), !c.leaves);  // nothing taken from a refused text
    }
  }
}

// A masked edit left empty is taken where its mask allows an empty value; one whose required
// positions stay blank is not.
TEST_F(ValueEditsTest, MaskedEditLeftEmpty) {
  for (const char* mask : {"999\\-99\\-9999;1;_", "00000\\-9999;1;_"}) {
    SCOPED_TRACE(mask);
    TForm form(nullptr);
    auto* edit = new TMaskEdit(&form);
    edit->SetParent(&form);
    edit->SetEditMask(mask);
    edit->SetText("123456789");
    auto* next = new TEdit(&form);
    next->SetParent(&form);
    form.Show();
    UserFocus(*edit);
    edit->SelectAll();
    UserKey(form, VK_DELETE);
    UserKey(form, VK_TAB);
    EXPECT_EQ(form.ActiveControl() == next, std::string(mask)[0] == '9');
  }
}

// A numeric edit shows its value in its display format, negative section included, and
// reads back what a person typed, refusing what is not a number.
TEST_F(ValueEditsTest, NumericEditFormatsAndReads) {
  TForm form(nullptr);
  auto* num = new TNumericEdit(&form);
  num->SetParent(&form);
  auto* other = new TNumericEdit(&form);
  other->SetParent(&form);
  struct Case {
    const char* format;
    bool integerOnly;
    double value;
    const char* text;
    double read;  // Value() of the text shown
  } cases[] = {
      {",0;(,0)", true, -1234, "(1,234)", -1234},
      {",0;(,0)", true, 1234567, "1,234,567", 1234567},
      {",0;(,0)", true, 0.6, "1", 1},
      {"0.00", false, 12.5, "12.50", 12.5},
      {"$#,##0.00", false, 1500, "$1,500.00", 1500},
      {"$#,##0.00", false, -1500.25, "-$1,500.25", -1500.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    num->DisplayFormat = c.format;
    num->IntegerOnly = c.integerOnly;
    num->SetValue(c.value);
    EXPECT_EQ(num->Text(), c.text);
    EXPECT_EQ(num->Value(), c.read);
  }
  num->DisplayFormat = ",0;(,0)";
  num->IntegerOnly = true;
  form.Show();
  UserType(*num, "-12a.34");
  EXPECT_EQ(num->Text(), "-1234");
  EXPECT_EQ(num->IntValue(), -1234);
  UserKey(form, VK_TAB);
  EXPECT_EQ(num->Text(), "(1,234)");
  EXPECT_TRUE(num->Modified());
}

// A numeric edit knows whether a person changed its value since last entering it: the code
// setting a value (a record loaded) is the new starting point, and the reformatting on exit
// keeps what was typed a change.
TEST_F(ValueEditsTest, NumericEditValueChangedSinceEnter) {
  TForm form(nullptr);
  auto* num = new TNumericEdit(&form);
  num->SetParent(&form);
  auto* other = new TNumericEdit(&form);
  other->SetParent(&form);
  num->SetValue(1000);
  EXPECT_FALSE(num->ValueChangedSinceEnter());
  form.Show();
  UserType(*num, "1001");
  EXPECT_TRUE(num->ValueChangedSinceEnter());
  UserKey(form, VK_TAB);  // reformatted on exit: still a change
  EXPECT_EQ(num->Text(), "1,001");
  EXPECT_TRUE(num->ValueChangedSinceEnter());
  UserFocus(*num);  // entered again: the value now held is the starting point
  EXPECT_FALSE(num->ValueChangedSinceEnter());
  UserKeys(form, "7");
  EXPECT_TRUE(num->ValueChangedSinceEnter());
  num->SetValue(42);  // a load by the code
  EXPECT_FALSE(num->ValueChangedSinceEnter());
  // Typing the value it already had is no change.
  UserType(*num, "42");
  EXPECT_FALSE(num->ValueChangedSinceEnter());
}

// A date edit shows its date in its format and takes a typed date when it is left; a text
// that is no date is refused there (the focus and the text stay, the date is the last good
// one) until it is corrected.
TEST_F(ValueEditsTest, DateEditShowsAndReadsDates) {
  TForm form(nullptr);
  auto* dte = new TDateTimeEdit(&form);
  dte->SetParent(&form);
  auto* other = new TDateTimeEdit(&form);
  other->SetParent(&form);
  dte->Format = "MM/dd/yyyy";
  dte->SetDate(EncodeDate(2026, 3, 31));
  EXPECT_EQ(dte->Text(), "03/31/2026");
  form.Show();
  UserType(*dte, "4/1/2026");
  UserKey(form, VK_TAB);
  EXPECT_EQ(dte->Date(), EncodeDate(2026, 4, 1));
  EXPECT_EQ(dte->Text(), "04/01/2026");
  UserType(*dte, "not a date");
  UserKey(form, VK_TAB);
  EXPECT_EQ(form.ActiveControl(), dte);
  EXPECT_EQ(dte->Date(), EncodeDate(2026, 4, 1));
  EXPECT_EQ(dte->Text(), "not a date");
  EXPECT_EQ(driver_.LastRefusal(), "\"not a date\" refused: the field takes a date (MM/dd/yyyy)");
  UserFocus(*dte);
  dte->SelectAll();
  UserKey(form, VK_DELETE);
  UserKey(form, VK_TAB);  // a blank date is no date
  EXPECT_EQ(form.ActiveControl(), other);
  EXPECT_EQ(dte->Date(), 0);
  dte->SetDate(0);
  EXPECT_EQ(dte->Text(), "");
}

// A spin edit keeps its value in range whether it is typed, stepped with the arrows or set by
// the code; typing takes digits only, and leaving the edit shows the value it holds.
TEST_F(ValueEditsTest, SpinEditStaysInRange) {
  TForm form(nullptr);
  auto* spin = new TSpinEdit(&form);
  spin->SetParent(&form);
  auto* other = new TSpinEdit(&form);
  other->SetParent(&form);
  spin->MinValue = 1;
  spin->MaxValue = 10;
  int changes = 0;
  spin->OnChange = [&](TComponent*) { ++changes; };
  form.Show();
  spin->SetValue(42);
  EXPECT_EQ(spin->Text(), "10");
  UserType(*spin, "7x-");
  EXPECT_EQ(spin->Text(), "7");
  EXPECT_TRUE(spin->Modified());
  UserKey(form, VK_UP);
  UserKey(form, VK_UP);
  EXPECT_EQ(spin->Value(), 9);
  UserType(*spin, "0");
  EXPECT_EQ(spin->Value(), 1);  // below the range reads as its least value
  UserKey(form, VK_DOWN);
  EXPECT_EQ(spin->Value(), 1);
  UserType(*spin, "55");
  UserKey(form, VK_TAB);  // leaving shows the value held
  EXPECT_EQ(spin->Text(), "10");
  EXPECT_GT(changes, 0);
  // Without a range any whole number is kept, a minus included.
  UserType(*other, "-250");
  EXPECT_EQ(other->Value(), -250);
  other->StepFromUser(true);
  EXPECT_EQ(other->Value(), -249);
}

}  // namespace
}  // namespace platform::ui
