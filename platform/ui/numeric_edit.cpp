/*
 * Keeps a text edit to a number. Value reads the digits, the decimal separator and any sign mark
 * out of the text and ignores the rest of what it shows. SetValue writes a number back through
 * FormatValue, and Takes checks each keystroke and paste against the text left around the
 * selection. DoEnter and SetTextValue record the value that ValueChangedSinceEnter compares
 * against. DoExit rewrites the text in DisplayFormat with reformatting_ set, so that rewrite
 * leaves the recorded value and the Modified flag unchanged.
 */
#include "platform/ui/numeric_edit.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/base/number_text.h"
#include "platform/base/regional.h"
#include "platform/base/text.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

TNumericEdit::TNumericEdit(TComponent* owner) : TCustomEdit(owner) { SetTextValue("0"); }

std::string TNumericEdit::FormatValue(double value) const {
  return platform::base::FormatFloat(DisplayFormat.empty() ? "0" : DisplayFormat, value);
}

double TNumericEdit::Value() const {
  const char dec = platform::base::Regional().DecimalSeparator;
  std::string digits;
  bool negative = false;
  // Any character that is not a digit, the regional separator or a sign mark is skipped, so
  // thousands separators and a closing parenthesis drop out. A '-' or '(' anywhere makes the value
  // negative. With IntegerOnly the separator is dropped as well, so "12.5" with '.' as separator
  // reads as 125.
  for (char c : Text()) {
    if (platform::base::IsAsciiDigit(c)) digits += c;
    else if (c == dec && !IntegerOnly) digits += '.';
    else if (c == '-' || c == '(') negative = true;
  }
  // The digits are plain ASCII with "." for the separator: read locale-free.
  double v = 0;
  // An empty digit string, from a blank text or a text of only "-", fails to parse and gives 0.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), v).ec != std::errc()) return 0;
  return negative ? -v : v;
}

// std::llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t TNumericEdit::IntValue() const { return static_cast<int64_t>(std::llround(Value())); }

void TNumericEdit::SetValue(double value) {
  if (IntegerOnly) value = std::round(value);
  SetText(FormatValue(value));
}

bool TNumericEdit::Takes(std::string_view typed) const {
  const char dec = platform::base::Regional().DecimalSeparator;
  // What stays of the text around the selection (its display format's marks included).
  std::string kept = Text();
  // SelStart must not be past the end of the text, or erase throws std::out_of_range. The erased
  // characters are the ones the typed text would replace.
  kept.erase(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
  bool separator = !IntegerOnly && kept.find(dec) != std::string::npos;
  for (size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (platform::base::IsAsciiDigit(c)) continue;
    // A minus passes only as the first typed character, with the caret at the start, and only when
    // the kept text has no minus. So "-" typed at position 0 of "5" gives "-5", but a second minus
    // is refused.
    if (c == '-' && i == 0 && SelStart() == 0 && kept.find('-') == std::string::npos) continue;
    if (c == dec && !IntegerOnly && !separator) {
      separator = true;
      continue;
    }
    return false;
  }
  return true;
}

void TNumericEdit::DefaultKeyPress(char key) {
  // Keys that type no character (Backspace, Enter, Escape) keep their own meaning.
  if (static_cast<unsigned char>(key) < 0x20 || Takes(std::string(1, key))) {
    TCustomEdit::DefaultKeyPress(key);
  } else {
    RefuseNumber(std::string(1, key));
  }
}

void TNumericEdit::SetSelText(std::string_view text) {
  if (Takes(text)) {
    TCustomEdit::SetSelText(text);
  } else {
    RefuseNumber(text);
  }
}

void TNumericEdit::RefuseNumber(std::string_view text) const {
  SystemRefusal("\"" + std::string(text) + "\" refused: the field takes " + (IntegerOnly ? "a whole number" : "a number"));
}

void TNumericEdit::SetTextValue(std::string text) {
  TCustomEdit::SetTextValue(std::move(text));
  // During DoExit's reformat reformatting_ is set, so the rewritten text keeps enterValue_. Any
  // other text set by code becomes the new value compared against.
  if (!reformatting_) enterValue_ = Value();
}

void TNumericEdit::DoEnter() {
  enterValue_ = Value();
  TCustomEdit::DoEnter();
}

bool TNumericEdit::CanExit() {
  if (!TCustomEdit::CanExit()) return false;
  if (!Modified()) return true;
  const std::string t = platform::base::Trim(Text());
  // Unmodified text passes without a check. A modified text needs just one digit to be left; a
  // text such as "-" or "." is refused and keeps the focus.
  if (t.empty() || t.find_first_of("0123456789") != std::string::npos) return true;
  RefuseNumber(t);
  return false;
}

void TNumericEdit::DoExit() {
  if (!(AllowBlank && platform::base::Trim(Text()).empty())) {
    const bool modified = Modified();
    reformatting_ = true;
    SetValue(Value());
    reformatting_ = false;
    // Modified is saved before the rewrite and restored after it, so reformatting alone never
    // changes the flag.
    SetModified(modified);
  }
  TCustomEdit::DoExit();
}

}  // namespace platform::ui
