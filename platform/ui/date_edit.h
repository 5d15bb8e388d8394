// File: platform/ui/date_edit.h
// The date edit (the Raize date-time edit): a date (or time) with a display format. The
// text is the date in Format (the regional short-date format when empty); a person types
// the text, which is read with the regional short-date rules when the edit is left. A typed
// text that is no date (02/30/2026) is refused there: the focus and the text stay until it is
// corrected, and the date stays the last good one. A blank text is date 0.
//
//   auto* dte = new TDateTimeEdit(form); dte->SetParent(form);
//   dte->Format = "MM/dd/yyyy"; dte->SetDate(EncodeDate(2026, 3, 31));
#pragma once

#include <string>

#include "platform/base/datetime.h"
#include "platform/ui/edits.h"

namespace platform::ui {

enum class TEditType { etDate, etTime };

class TDateTimeEdit : public TCustomEdit {
public:
  explicit TDateTimeEdit(TComponent* owner);
  std::string ClassName() const override { return "TDateTimeEdit"; }

  TEditType EditType = TEditType::etDate;
  std::string Format;

  platform::base::TDateTime Date() const { return date_; }
  // SetDate: the date and its text (0 gives a blank text).
  void SetDate(platform::base::TDateTime date);
  // FormatDate: a date as the edit shows it.
  std::string FormatDate(platform::base::TDateTime date) const;
  // ReadText: takes the typed text as the date when it reads as one; true when it did.
  bool ReadText();

  bool CanExit() override;
  void CommitText() override;
  void DoExit() override;

protected:
  // ReadDate: the date a (trimmed, non-empty) text gives; false when it gives none.
  virtual bool ReadDate(const std::string& text, platform::base::TDateTime& date) const;

private:
  platform::base::TDateTime date_ = 0;
};

}  // namespace platform::ui
