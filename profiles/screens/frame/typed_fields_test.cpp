// The step a save or delete begins with: every field typed into takes its text by its rules,
// the focused one first, before anything reads it.
#include "profiles/screens/frame/typed_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/number_text.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/control_test_host.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/zip_state.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
using testing::ControlTest;

class TypedFieldsTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    amount = Place<TAutoAdvanceEdit>("edtAmount");
    SetFieldRule(*amount, [](const std::string& typed, std::string& shown) -> std::string {
      double value = 0;
      if (!ReadPlainNumber(typed, value)) return "Invalid Number Entered";
      shown = "$" + platform::base::FormatFloat("0.00", value);
      return "";
    });
    zip = Place<ui::TMaskEdit>("edtZip");
    zip->SetEditMask("00000\\-9999;1;_");
    money = Place<ui::TNumericEdit>("edtMoney");
    money->IntegerOnly = false;
    money->DisplayFormat = "$,0.00;($,0.00)";
    SetFieldRule(*money, [this](const std::string&, std::string& shown) {
      shown = money->FormatValue(money->Value());
      return std::string();
    });
    percent = Place<ui::TNumericEdit>("edtPercent");
    percent->IntegerOnly = false;
    percent->TextRule = InRangeRule(0, 100);
    state = Place<TPKMStateComboBox>("cbState");
    name = Place<TAutoAdvanceEdit>("edtName");
    Show();
  }
  TAutoAdvanceEdit* amount = nullptr;
  ui::TMaskEdit* zip = nullptr;
  ui::TNumericEdit* money = nullptr;
  ui::TNumericEdit* percent = nullptr;
  TPKMStateComboBox* state = nullptr;
  TAutoAdvanceEdit* name = nullptr;
};

// A field with its own rule, typed into and refused, stops the save wherever the focus is: its
// box is shown, it takes the focus and keeps the text. Once corrected it is shown as it will be
// stored.
TEST_F(TypedFieldsTest, AFieldsOwnRuleRefusesWhereverTheFocusIs) {
  ASSERT_TRUE(ui::UserFocus(*name));
  amount->SetText("7x");  // typed into without its exit having run
  amount->SetModified(true);
  script_.ExpectBox("Invalid Number Entered", ui::mrOk);
  EXPECT_FALSE(TypedFieldsTaken(*form_));
  EXPECT_EQ(form_->ActiveControl(), amount);
  EXPECT_EQ(amount->Text(), "7x");

  ui::UserType(*amount, "1,250.505");
  EXPECT_TRUE(TypedFieldsTaken(*form_));
  EXPECT_EQ(amount->Text(), "$1250.51");
}

// The focused field's platform rules: a ZIP half typed is refused with the mask's box, a
// percentage out of its range with the refusal line, and the focus stays; a typed amount whose
// rule shows it to the cent is shown, and read, so.
TEST_F(TypedFieldsTest, TheFocusedFieldIsTakenAsLeavingItWouldTakeIt) {
  ui::UserType(*zip, "62");
  script_.ExpectBox(ui::kMaskEditError, ui::mrOk);
  EXPECT_FALSE(TypedFieldsTaken(*form_));
  EXPECT_EQ(form_->ActiveControl(), zip);
  zip->SetText("62704");

  ui::UserType(*percent, "100.5");
  EXPECT_FALSE(TypedFieldsTaken(*form_));
  EXPECT_EQ(script_.LastRefusal(), "\"100.5\" refused: the field takes a number from 0 to 100");
  EXPECT_EQ(form_->ActiveControl(), percent);
  percent->SetValue(10);

  ui::UserType(*money, "12.345");
  EXPECT_TRUE(TypedFieldsTaken(*form_));
  EXPECT_EQ(money->Text(), "$12.35");
  EXPECT_DOUBLE_EQ(money->Value(), 12.35);
  EXPECT_EQ(form_->ActiveControl(), money);
}

// A list field typed into holds an entry of its list before anything reads it, wherever the
// focus is: a text that names none is refused, the field takes the focus and keeps it; one that
// names an entry becomes it. A stored code not on the list, not typed into, is not judged.
TEST_F(TypedFieldsTest, AListFieldHoldsAnEntryOfItsList) {
  state->SetIndexTo("Su");
  ASSERT_TRUE(ui::UserFocus(*name));
  EXPECT_TRUE(TypedFieldsTaken(*form_));
  EXPECT_EQ(state->Text(), "Su");

  state->SetText("Zz");  // typed into without its exit having run
  state->SetModified(true);
  EXPECT_FALSE(TypedFieldsTaken(*form_));
  EXPECT_EQ(form_->ActiveControl(), state);
  EXPECT_EQ(state->Text(), "Zz");
  EXPECT_EQ(script_.LastRefusal(), "\"Zz\" refused: the field takes an entry of its list");

  ui::UserType(*state, "ok");
  ASSERT_TRUE(ui::UserFocus(*name));
  EXPECT_EQ(state->Text(), "OK");
  state->SetText("wy");
  state->SetModified(true);
  EXPECT_TRUE(TypedFieldsTaken(*form_));
  EXPECT_EQ(state->Text(), "WY");
  EXPECT_EQ(state->SelectedValue(), kUsZipOptionalMask);
}

// Text the code put in (a record loaded) is not judged again: only typing is.
TEST_F(TypedFieldsTest, TextTheCodeSetIsNotJudged) {
  amount->SetText("7x");
  percent->SetText("1000");
  ASSERT_TRUE(ui::UserFocus(*name));
  EXPECT_TRUE(TypedFieldsTaken(*form_));
  EXPECT_EQ(amount->Text(), "7x");
}

}  // namespace
}  // namespace profiles
