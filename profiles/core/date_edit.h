// File: profiles/core/date_edit.h
// TKivDateTimeEdit: the date field of the profile screens: the platform's date edit with the
// family's Enter advance and changed flag, a text form of its date that the screens read
// (DateText) and write (FSetText), and a right-click menu of quick dates.
//
//   auto* dteBirth = new TKivDateTimeEdit(form);  dteBirth->SetParent(form);
//   dteBirth->Format = "MM/dd/yyyy";
//   dteBirth->FSetText("03/2026");       // 03/01/2026: a month and year mean its first day
//   dteBirth->DateText();                // "03/01/2026"
//   UserRightClick(*dteBirth);           // "Today", "Start of Week", ... "End of Time"
//
// "Now" is the clock in force (platform/base/clock.h). Callers: the client-contact screen, on
// the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/ui/date_edit.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

// TDateDefaults: the quick-date rules (one byte).
enum TDateDefaults : uint8_t {
  dfNone,
  dfToday,
  dfStartOfMonth,
  dfEndOfMonth,
  dfStartOfLastMonth,
  dfEndOfLastMonth,
  dfStartOfTime,
  dfEndOfTime,
  dfStartOfWeek,
  dfEndOfWeek,
  dfStartOfYear,
  dfEndOfYear,
  dfStartOfLastYear,
  dfEndofLastYear,
};

// DateOfRule: the date a rule gives at the moment now (dfNone and dfToday: now itself;
// periods end on their last day; the month and year before are now less one and twelve
// months, a day past the end of the shorter month becoming its last day).
platform::base::TDateTime DateOfRule(TDateDefaults rule, platform::base::TDateTime now);

class TKivDateTimeEdit : public TFamilyControl<platform::ui::TDateTimeEdit> {
public:
  explicit TKivDateTimeEdit(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TKivDateTimeEdit"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  bool AdvanceOnEnter = false;

  // DateText: the published text: the date in the display format; empty for a date that
  // cannot be formatted and for a time edit.
  std::string DateText() const;
  // FSetText: the date from a text: "m/yyyy" or "m/yy" means the first of that month; any
  // other text is read with the short-date format; a text that is no date gives the date of
  // the current rule; an empty text changes nothing. A time edit takes the rule's date.
  void FSetText(std::string_view text);

  TDateDefaults DateDefaults() const { return dateDefaults_; }
  // SetDateDefaults: stores the rule and sets its date (dfNone: now).
  void SetDateDefaults(TDateDefaults rule);
  // DefaultTheDate: the date of the current rule.
  platform::base::TDateTime DefaultTheDate() const;

  // SetHasChanged: also sets the modified flag; the old text is DateText.
  void SetHasChanged(bool value) override;
  std::string TrackedText() const override { return DateText(); }

  void Change() override;
  void KeyPress(char& key) override;
  // ContextPopup: the right click: the quick-date menu (DoPopupMenu).
  void ContextPopup() override;
  void DoPopupMenu() { ContextPopup(); }

protected:
  // ReadDate: a typed text is read as FSetText reads one ("m/yyyy": the first of that month).
  bool ReadDate(const std::string& text, platform::base::TDateTime& date) const override;

private:
  TDateDefaults dateDefaults_ = dfNone;
};

}  // namespace profiles
