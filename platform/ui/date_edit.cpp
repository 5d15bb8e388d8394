/*
 * Holds a date and the text that shows it. SetDate formats the date into the text. When the focus
 * leaves, CanExit refuses a changed text that reads as no date, then DoExit's CommitText reads the
 * text back into the date and rewrites it in the display format. ReadDate is the one place a text
 * is parsed, so overriding it changes both the exit check and the commit.
 */
#include "platform/ui/date_edit.h"

#include "platform/base/regional.h"
#include "platform/base/text.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

using platform::base::TDateTime;

TDateTimeEdit::TDateTimeEdit(TComponent* owner) : TCustomEdit(owner) {}

std::string TDateTimeEdit::FormatDate(TDateTime date) const {
  // Date 0 and a blank text stand for each other, as ReadText does the other way.
  if (date == 0) return {};
  std::string fmt = Format;
  if (fmt.empty()) {
    // Without a Format, etDate uses the regional short-date format and etTime the long-time
    // format.
    fmt = EditType == TEditType::etDate ? platform::base::Regional().ShortDateFormat
                                        : platform::base::Regional().LongTimeFormat;
  }
  return platform::base::FormatDateTime(fmt, date);
}

void TDateTimeEdit::SetDate(TDateTime date) {
  date_ = date;
  SetText(FormatDate(date));
}

bool TDateTimeEdit::ReadDate(const std::string& text, TDateTime& date) const {
  // Only etDate reads a text, so for etTime any non-blank text fails.
  return EditType == TEditType::etDate && platform::base::TryStrToDate(text, date);
}

bool TDateTimeEdit::ReadText() {
  const std::string t = platform::base::Trim(Text());
  if (t.empty()) {
    date_ = 0;
    return true;
  }
  TDateTime d = 0;
  // On a failed read, date_ keeps the last good date.
  if (!ReadDate(t, d)) return false;
  date_ = d;
  return true;
}

bool TDateTimeEdit::CanExit() {
  if (!TCustomEdit::CanExit()) return false;
  const std::string t = platform::base::Trim(Text());
  TDateTime d = 0;
  // Only a changed, non-blank etDate text that reads as no date is refused. An unchanged, blank or
  // readable text passes.
  if (!Modified() || EditType != TEditType::etDate || t.empty() || ReadDate(t, d)) return true;
  const std::string format = Format.empty() ? platform::base::Regional().ShortDateFormat : Format;
  SystemRefusal("\"" + t + "\" refused: the field takes a date (" + format + ")");
  return false;
}

void TDateTimeEdit::CommitText() {
  if (!Modified()) return;
  ReadText();
  SetText(FormatDate(date_));
  // The edit stays marked as changed after the text is rewritten, whatever SetText does to the
  // flag.
  SetModified(true);
}

void TDateTimeEdit::DoExit() {
  // The commit runs before the inherited DoExit, so OnExit sees the read date and the formatted
  // text.
  CommitText();
  TCustomEdit::DoExit();
}

}  // namespace platform::ui
