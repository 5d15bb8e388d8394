/*
 * A date edit whose fallback date comes from a stored rule, plus a right-click menu of quick
 * dates. DateOfRule turns a rule and the current time into a date. The control keeps its rule in
 * dateDefaults_, and DefaultTheDate applies that rule to the clock's time whenever text cannot be
 * read as a date. Each ContextPopup rebuilds the menu from kQuickDates. Picking an item calls
 * SetDateDefaults, which stores the rule, sets the date and, for any rule but dfNone, rewrites the
 * text.
 */
#include "profiles/core/date_edit.h"

#include <array>

#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/ui/menus.h"

namespace profiles {

using platform::base::DaysInMonth;
using platform::base::EncodeDate;
using platform::base::TDateTime;
using platform::ui::TComponent;

namespace {

// MonthsBefore: the year and month count months before (year, month).
void MonthsBefore(int& year, int& month, int count) {
  // Counts months from year 0 so borrowing crosses the year: year 2024, month 1, count 1 gives
  // index 24287, which is year 2023, month 12.
  const int index = year * 12 + (month - 1) - count;
  year = index / 12;
  month = index % 12 + 1;
}

struct QuickDate {
  const char* caption;
  TDateDefaults rule;
};

constexpr std::array<QuickDate, 13> kQuickDates = {{
    {"Today", dfToday},
    {"Start of Week", dfStartOfWeek},
    {"End of Week", dfEndOfWeek},
    {"Start of Month", dfStartOfMonth},
    {"End of Month", dfEndOfMonth},
    {"Start of Last Month", dfStartOfLastMonth},
    {"End of Last Month", dfEndOfLastMonth},
    {"Start of Year", dfStartOfYear},
    {"End of Year", dfEndOfYear},
    {"Start of Last Year", dfStartOfLastYear},
    {"End of Last Year", dfEndofLastYear},
    {"Start of Time", dfStartOfTime},
    {"End of Time", dfEndOfTime},
}};

}  // namespace

TDateTime DateOfRule(TDateDefaults rule, TDateTime now) {
  const platform::base::DateParts today = platform::base::DecodeDateTime(now);
  int year = today.year;
  int month = today.month;
  switch (rule) {
    case dfNone:
    case dfToday: return now;
    case dfStartOfMonth: return EncodeDate(year, month, 1);
    case dfEndOfMonth: return EncodeDate(year, month, DaysInMonth(year, month));
    case dfStartOfLastMonth: MonthsBefore(year, month, 1); return EncodeDate(year, month, 1);
    case dfEndOfLastMonth: MonthsBefore(year, month, 1); return EncodeDate(year, month, DaysInMonth(year, month));
    case dfStartOfTime: return EncodeDate(1950, 1, 1);
    case dfEndOfTime: return EncodeDate(2092, 12, 31);
    case dfStartOfWeek:
    case dfEndOfWeek: {
      // DayOfWeek counts from Sunday (1); the week starts on Monday.
      const int sinceMonday = (platform::base::DayOfWeek(now) + 5) % 7;
      const TDateTime monday = platform::base::DateOf(now) - sinceMonday;
      return rule == dfStartOfWeek ? monday : monday + 6;
    }
    case dfStartOfYear: return EncodeDate(year, 1, 1);
    case dfEndOfYear: return EncodeDate(year, 12, 31);
    // Going back 12 months changes only the year; the month is not used after this.
    case dfStartOfLastYear: MonthsBefore(year, month, 12); return EncodeDate(year, 1, 1);
    case dfEndofLastYear: MonthsBefore(year, month, 12); return EncodeDate(year, 12, 31);
  }
  // Reached only for a value outside the listed rules; it answers the current time like dfToday.
  return now;
}

TKivDateTimeEdit::TKivDateTimeEdit(TComponent* owner) : TFamilyControl(owner) { Format = "mm/dd/yyyy"; }

std::string TKivDateTimeEdit::DateText() const {
  if (EditType != platform::ui::TEditType::etDate) return {};
  try {
    // A date that FormatDate rejects yields empty text instead of an exception.
    return FormatDate(Date());
  } catch (const platform::base::Exception&) {
    return {};
  }
}

TDateTime TKivDateTimeEdit::DefaultTheDate() const {
  return DateOfRule(dateDefaults_, platform::base::GetClock().Now());
}

void TKivDateTimeEdit::FSetText(std::string_view text) {
  if (EditType != platform::ui::TEditType::etDate) {
    SetDate(DefaultTheDate());
    return;
  }
  // Empty text leaves the current date as it is; unreadable text falls back to the rule's date.
  if (text.empty()) return;
  TDateTime date = 0;
  SetDate(ReadDate(std::string(text), date) ? date : DefaultTheDate());
}

bool TKivDateTimeEdit::ReadDate(const std::string& text, TDateTime& date) const {
  if (EditType != platform::ui::TEditType::etDate) return false;
  std::string t = text;
  // A month and year gets the first of the month: "03/2024" has its slash at 2 and becomes
  // "03/01/2024".
  if (t.size() == 7 || t.size() == 5) {
    // A month and a year: the first of that month.
    const size_t slash = t.find('/');
    t.insert(slash == std::string::npos ? 0 : slash, "/01");
  }
  return platform::base::TryStrToDate(t, date);
}

void TKivDateTimeEdit::SetDateDefaults(TDateDefaults rule) {
  dateDefaults_ = rule;
  SetDate(DefaultTheDate());
  if (rule != dfNone) FSetText(platform::base::DateToStr(Date()));
}

void TKivDateTimeEdit::SetHasChanged(bool value) {
  // Keeps the edit's modified flag and the change tracking in step.
  SetModified(value);
  TChangeTracked::SetHasChanged(value);
}

void TKivDateTimeEdit::Change() {
  TDateTimeEdit::Change();
  SetHasChanged(true);
}

void TKivDateTimeEdit::KeyPress(char& key) {
  // An Enter key taken by EnterAdvances is not passed on to the base edit.
  if (EnterAdvances(*this, key, AdvanceOnEnter)) return;
  TDateTimeEdit::KeyPress(key);
}

void TKivDateTimeEdit::ContextPopup() {
  // The menu is created on first use, owned by the parent when there is one.
  if (!PopupMenu()) {
    TComponent* owner = Parent() ? static_cast<TComponent*>(Parent()) : this;
    SetPopupMenu(new platform::ui::TPopupMenu(owner));
  }
  platform::ui::TPopupMenu* menu = PopupMenu();
  // Cleared first so that repeated popups do not add the items again.
  menu->Clear();
  for (size_t i = 0; i < kQuickDates.size(); ++i) {
    const TDateDefaults rule = kQuickDates[i].rule;
    // Item tags start at 1, and each handler captures its own rule by value.
    menu->Add(kQuickDates[i].caption, static_cast<int>(i + 1), [this, rule](TComponent*) { SetDateDefaults(rule); });
  }
  TDateTimeEdit::ContextPopup();
}

}  // namespace profiles
