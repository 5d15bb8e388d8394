// File: platform/ui/numeric_edit.h
// The numeric edit (the Raize numeric edit): typing takes digits, a leading minus and,
// unless IntegerOnly, one decimal separator; the text shows Value in DisplayFormat (a
// picture of FormatFloat, with an optional ";negative" section) whenever the code sets
// the value and when the edit is left.
//
//   auto* edt = new TNumericEdit(form); edt->SetParent(form);
//   edt->SetValue(-1234);   edt->Text() == "(1,234)"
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

  void DefaultKeyPress(char key) override;
  void DoExit() override;
};

}  // namespace platform::ui
