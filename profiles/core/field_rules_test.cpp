// Tests of the fields' own rules: the reading of a typed amount, the range rule, and a rule run
// when its field is left and when a screen takes the typed text before a save.
#include "profiles/core/field_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/number_text.h"
#include "platform/ui/user_input.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
using testing::ControlTest;

// A typed amount or percentage: plain digits with one point, a sign or parentheses, "$", ","
// and a trailing "%"; never an exponent, a word or an empty text.
TEST(ReadPlainNumberTest, TakesPlainNumbersOnly) {
  struct Case {
    const char* text;
    bool taken;
    double value;
  } cases[] = {{"12.5", true, 12.5},      {" $1,234.50 ", true, 1234.5}, {"(3.000%)", true, -3},
               {"-3", true, -3},          {"($12.00)", true, -12},       {".5", true, 0.5},
               {"7.", true, 7},           {"100%", true, 100},           {"1e5", false, 0},
               {"1E5", false, 0},         {"7x", false, 0},              {"", false, 0},
               {"$", false, 0},           {"-", false, 0},               {"1.2.3", false, 0},
               {"inf", false, 0},         {"nan", false, 0},             {"0x10", false, 0},
               {"--3", false, 0},         {"5%%", false, 0},             {"12/31/2025", false, 0}};
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(ReadPlainNumber(c.text, value), c.taken) << c.text;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

// The range rule takes a blank text and a plain number within its bounds, both ends included;
// a refusal names the text and what the field takes.
TEST(InRangeRuleTest, BoundsHoldBothEnds) {
  const auto rule = InRangeRule(0, 100);
  for (const char* taken : {"", "  ", "0", "100", "100.000%", "12.5"}) EXPECT_EQ(rule(taken), "") << taken;
  EXPECT_EQ(rule("1000"), "\"1000\" refused: the field takes a number from 0 to 100");
  EXPECT_EQ(rule("100.001"), "\"100.001\" refused: the field takes a number from 0 to 100");
  EXPECT_EQ(rule("(3.000%)"), "\"(3.000%)\" refused: the field takes a number from 0 to 100");
  EXPECT_EQ(rule("1e5"), "\"1e5\" refused: the field takes a number");
}

class FieldRuleTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    amount = Place<TAutoAdvanceEdit>("edtAmount");
    other = Place<TAutoAdvanceEdit>("edtOther");
    amount->OnExit = [this](ui::TComponent*) { ++exits; };
    SetFieldRule(*amount, [](const std::string& typed, std::string& shown) -> std::string {
      double value = 0;
      if (!ReadPlainNumber(typed, value)) return "Invalid Number Entered";
      shown = "$" + platform::base::FormatFloat("0.00", value);
      return "";
    });
    Show();
  }
  TAutoAdvanceEdit* amount = nullptr;
  TAutoAdvanceEdit* other = nullptr;
  int exits = 0;
};

// Leaving the field runs its rule before its own exit handler: a refusal is told in a box, the
// focus comes back and the typed text stays (the handler does not run); a taken text is shown
// in the rule's form, then the handler runs.
TEST_F(FieldRuleTest, LeavingRunsTheRuleBeforeTheExitHandler) {
  ASSERT_TRUE(HasFieldRule(*amount));
  EXPECT_FALSE(HasFieldRule(*other));
  ASSERT_TRUE(ui::UserFocus(*amount));
  ui::UserType(*amount, "7x");
  script_.ExpectBox("Invalid Number Entered", ui::mrOk);
  ui::UserFocus(*other);
  EXPECT_EQ(form_->ActiveControl(), amount);
  EXPECT_EQ(amount->Text(), "7x");
  EXPECT_EQ(exits, 0);

  amount->SelectAll();
  ui::UserType(*amount, "12.345");
  ASSERT_TRUE(ui::UserFocus(*other));
  EXPECT_EQ(amount->Text(), "$12.35");
  EXPECT_EQ(exits, 1);
}

// TakeTypedText, as a save runs it with the focus still in the field: a refused text is told,
// kept and focused, and answers false; a taken one is put in its shown form; an edit without a
// rule takes everything.
TEST_F(FieldRuleTest, TakeTypedTextRefusesOrShowsAsStored) {
  ASSERT_TRUE(ui::UserFocus(*other));
  amount->SetText("1e5");
  script_.ExpectBox("Invalid Number Entered", ui::mrOk);
  EXPECT_FALSE(TakeTypedText(*amount));
  EXPECT_EQ(amount->Text(), "1e5");
  EXPECT_EQ(form_->ActiveControl(), amount);

  amount->SetText("$1,250.5");
  EXPECT_TRUE(TakeTypedText(*amount));
  EXPECT_EQ(amount->Text(), "$1250.50");
  other->SetText("anything");
  EXPECT_TRUE(TakeTypedText(*other));
  EXPECT_EQ(other->Text(), "anything");
}

}  // namespace
}  // namespace profiles
