#include "platform/ui/date_edit.h"

#include "platform/base/regional.h"
#include "platform/base/text.h"

namespace platform::ui {

using platform::base::TDateTime;

TDateTimeEdit::TDateTimeEdit(TComponent* owner) : TCustomEdit(owner) {}

std::string TDateTimeEdit::FormatDate(TDateTime date) const {
  if (date == 0) return {};
  std::string fmt = Format;
  if (fmt.empty()) {
    fmt = EditType == TEditType::etDate ? platform::base::Regional().ShortDateFormat
                                        : platform::base::Regional().LongTimeFormat;
  }
  return platform::base::FormatDateTime(fmt, date);
}

void TDateTimeEdit::SetDate(TDateTime date) {
  date_ = date;
  SetText(FormatDate(date));
}

bool TDateTimeEdit::ReadText() {
  const std::string t = platform::base::Trim(Text());
  if (t.empty()) {
    date_ = 0;
    return true;
  }
  TDateTime d = 0;
  if (EditType != TEditType::etDate || !platform::base::TryStrToDate(t, d)) return false;
  date_ = d;
  return true;
}

void TDateTimeEdit::DoExit() {
  if (Modified()) {
    ReadText();
    SetText(FormatDate(date_));
    SetModified(true);
  }
  TCustomEdit::DoExit();
}

}  // namespace platform::ui
