// Tests of the date edit and its quick dates.
#include "profiles/core/date_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/ui/menus.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

using platform::base::EncodeDate;
using platform::base::EncodeTime;
using platform::base::TDateTime;
using testing::ControlTest;

TEST(DateRulesTest, EachRuleGivesItsDate) {
  // The rules on Tuesday 31 March 2026 at noon: the month before is February (its last
  // day, as March 31 has no February twin), weeks run Monday to Sunday, the fixed ends of
  // time are 1950-01-01 and 2092-12-31.
  const TDateTime now = EncodeDate(2026, 3, 31) + EncodeTime(12, 0, 0, 0);
  struct Case {
    TDateDefaults rule;
    TDateTime date;
  } cases[] = {
      {dfNone, now},
      {dfToday, now},
      {dfStartOfMonth, EncodeDate(2026, 3, 1)},
      {dfEndOfMonth, EncodeDate(2026, 3, 31)},
      {dfStartOfLastMonth, EncodeDate(2026, 2, 1)},
      {dfEndOfLastMonth, EncodeDate(2026, 2, 28)},
      {dfStartOfTime, EncodeDate(1950, 1, 1)},
      {dfEndOfTime, EncodeDate(2092, 12, 31)},
      {dfStartOfWeek, EncodeDate(2026, 3, 30)},
      {dfEndOfWeek, EncodeDate(2026, 4, 5)},
      {dfStartOfYear, EncodeDate(2026, 1, 1)},
      {dfEndOfYear, EncodeDate(2026, 12, 31)},
      {dfStartOfLastYear, EncodeDate(2025, 1, 1)},
      {dfEndofLastYear, EncodeDate(2025, 12, 31)},
  };
  for (const Case& c : cases) EXPECT_EQ(DateOfRule(c.rule, now), c.date) << int(c.rule);
  // A Sunday belongs to the week that started the Monday before; January's month before is
  // December of the year before.
  EXPECT_EQ(DateOfRule(dfStartOfWeek, EncodeDate(2026, 4, 5)), EncodeDate(2026, 3, 30));
  EXPECT_EQ(DateOfRule(dfEndOfLastMonth, EncodeDate(2026, 1, 15)), EncodeDate(2025, 12, 31));
}

class DateEditTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    edit = Place<TKivDateTimeEdit>("dteBirth");
    edit->Format = "MM/dd/yyyy";
    other = Place<TAutoAdvanceEdit>("edtOther");
    Show();
  }

  platform::base::SimulatedClock clock{EncodeDate(2026, 3, 31) + EncodeTime(9, 30, 0, 0)};
  platform::base::ScopedClock useClock{clock};
  TKivDateTimeEdit* edit = nullptr;
  TAutoAdvanceEdit* other = nullptr;
};

TEST_F(DateEditTest, TextSetsTheDateAndMonthYearMeansTheFirst) {
  // A month and a four- or two-digit year give the first of that month; a full date is read
  // with the short-date format; a text that is no date gives the rule's date (now for
  // dfNone); an empty text changes nothing.
  struct Case {
    const char* text;
    TDateTime date;
  } cases[] = {
      {"03/2026", EncodeDate(2026, 3, 1)},
      {"11/24", EncodeDate(2024, 11, 1)},
      {"12/25/1999", EncodeDate(1999, 12, 25)},
      {"", EncodeDate(1999, 12, 25)},
      {"not a date", clock.Now()},
      {"13/2026", clock.Now()},
  };
  for (const Case& c : cases) {
    edit->FSetText(c.text);
    EXPECT_EQ(edit->Date(), c.date) << c.text;
  }
  edit->FSetText("7/4/2025");
  EXPECT_EQ(edit->DateText(), "07/04/2025");
  edit->SetDate(0);
  EXPECT_EQ(edit->DateText(), "");
}

TEST_F(DateEditTest, QuickDateMenuAppliesTheChosenRule) {
  // The right click offers the thirteen quick dates; choosing one sets its date through the
  // short-date text; "Start of Time" and "End of Time" are fixed dates.
  script_.ExpectMenu("End of Last Month");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->Date(), EncodeDate(2026, 2, 28));
  EXPECT_EQ(edit->DateDefaults(), dfEndOfLastMonth);
  ASSERT_NE(edit->PopupMenu(), nullptr);
  EXPECT_EQ(edit->PopupMenu()->Count(), 13);
  EXPECT_EQ(edit->PopupMenu()->Items(12)->Caption, "End of Time");
  EXPECT_EQ(edit->PopupMenu()->Items(12)->Tag, 13);

  script_.ExpectMenu("Start of Time");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->DateText(), "01/01/1950");
  script_.ExpectMenu("End of Time");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->DateText(), "12/31/2092");
  EXPECT_EQ(edit->PopupMenu()->Count(), 13);

  // dfNone leaves the edit on now until the screen sets a date.
  edit->SetDateDefaults(dfNone);
  EXPECT_EQ(edit->Date(), clock.Now());
}

TEST_F(DateEditTest, TypedDatesAreTakenOrRefusedOnLeaving) {
  // What a person types is read as the screens' text is read ("03/2026": the first of March);
  // a date that does not exist is refused on leaving: the focus and the typed text stay, the
  // date is the last good one, and the refusal says why.
  struct Case {
    const char* typed;
    TDateTime date;  // 0: refused
  } cases[] = {
      {"03/2026", EncodeDate(2026, 3, 1)},
      {"7/4/2025", EncodeDate(2025, 7, 4)},
      {"02/30/2026", 0},
      {"13/2026", 0},
      {"02/29/2024", EncodeDate(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TDateTime before = edit->Date();
    platform::ui::UserType(*edit, c.typed);
    platform::ui::UserKey(*form_, platform::ui::VK_TAB);
    if (c.date != 0) {
      EXPECT_EQ(form_->ActiveControl(), other);
      EXPECT_EQ(edit->Date(), c.date);
    } else {
      EXPECT_EQ(form_->ActiveControl(), edit);
      EXPECT_EQ(edit->Text(), c.typed);
      EXPECT_EQ(edit->Date(), before);
      EXPECT_EQ(platform::ui::GetUiDriver().LastRefusal(),
                "\"" + std::string(c.typed) + "\" refused: the field takes a date (MM/dd/yyyy)");
      platform::ui::UserType(*edit, "01/02/2026");  // corrected
      platform::ui::UserKey(*form_, platform::ui::VK_TAB);
      EXPECT_EQ(form_->ActiveControl(), other);
    }
  }
}

TEST_F(DateEditTest, ChangedFlagAndEnterAdvance) {
  // A change sets the flag and the modified flag; clearing takes the date text as the old
  // text; Enter advances only with AdvanceOnEnter.
  edit->FSetText("01/15/2020");
  EXPECT_TRUE(edit->HasChanged());
  EXPECT_TRUE(edit->Modified());
  edit->SetHasChanged(false);
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->strPrevText, "01/15/2020");

  ASSERT_TRUE(platform::ui::UserFocus(*edit));
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), edit);
  edit->AdvanceOnEnter = true;
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), other);
}

}  // namespace
}  // namespace profiles
