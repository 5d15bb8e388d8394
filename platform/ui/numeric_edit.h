// File: platform/ui/numeric_edit.h
// The numeric edit (the Raize numeric edit): typing and pasting take digits, a leading
// minus and, unless IntegerOnly, one decimal separator (anything else is refused); the text shows Value in DisplayFormat (a
// picture of FormatFloat, with an optional ";negative" section) whenever the code sets
// the value and when the edit is left.
//
//   auto* edt = new TNumericEdit(form); edt->SetParent(form);
//   edt->SetValue(-1234);   edt->Text() == "(1,234)"
//   ... a person enters the edit and types 5 ...
//   edt->ValueChangedSinceEnter() == true
#pragma once

#include <string>

#include "platform/ui/edits.h"

namespace platform::ui {

class TNumericEdit : public TCustomEdit {
public:
  explicit TNumericEdit(TComponent* owner);
  std::string ClassName() const override { return "TNumericEdit"; }

  bool IntegerOnly = true;
  bool AllowBlank = false;
  std::string DisplayFormat = ",0;(,0)";

  // Value: the number the text holds (thousands separators and parentheses allowed);
  // 0 for a blank or unreadable text.
  double Value() const;
  int64_t IntValue() const;
  void SetValue(double value);
  // FormatValue: a number as DisplayFormat shows it (through FormatFloat).
  std::string FormatValue(double value) const;

  // ValueChangedSinceEnter: the value differs from the one the edit held when a person last
  // entered it. Text the code sets (a screen loading a record) becomes the value compared
  // against, so only what was typed since counts; the edit's own reformatting on exit does not.
  bool ValueChangedSinceEnter() const { return Value() != enterValue_; }

  void DefaultKeyPress(char key) override;
  // SetSelText: a pasted text goes in only when the result is still a number.
  void SetSelText(std::string_view text) override;
  void DoEnter() override;
  // CanExit: a typed text that holds no number ("-", ".") is refused (a blank one is 0). The
  // value is read from the text as it stands, so nothing needs taking before the edit is left,
  // where it shows its number in DisplayFormat.
  bool CanExit() override;
  void DoExit() override;

protected:
  void SetTextValue(std::string text) override;

private:
  // Takes: whether typed text may replace the selection: digits, a minus at the start when
  // the text has none, and (unless IntegerOnly) one decimal separator in the whole text.
  bool Takes(std::string_view typed) const;
  void RefuseNumber(std::string_view typed) const;
  double enterValue_ = 0;
  bool reformatting_ = false;
};

}  // namespace platform::ui
