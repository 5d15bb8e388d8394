// File: platform/ui/spin_edit.h
// The spin edit: a whole number between MinValue and MaxValue, typed as digits (a leading
// minus when MinValue is negative) or stepped by Increment with the Up and Down keys or the
// spin buttons. Leaving the edit puts an out-of-range or unreadable text back into range.
//
//   auto* spin = new TSpinEdit(form); spin->SetParent(form);
//   spin->MaxValue = 99;
//   spin->SetValue(3);        spin->Text() == "3"
//   spin->StepFromUser(true); spin->Value() == 4   (OnChange fired)
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/edits.h"

namespace platform::ui {

class TSpinEdit : public TCustomEdit {
public:
  explicit TSpinEdit(TComponent* owner);
  std::string ClassName() const override { return "TSpinEdit"; }

  // The range; MinValue = MaxValue = 0 means no limit.
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  int64_t Increment = 1;

  // Value: the number the text holds, kept in range; MinValue (or 0) when it holds none.
  int64_t Value() const;
  // SetValue: the value, kept in range, as its text.
  void SetValue(int64_t value);
  // StepFromUser: a click on the up (or down) button: the value moves by Increment.
  void StepFromUser(bool up);

  void DefaultKeyDown(uint16_t key, TShiftState shift) override;  // Up and Down step
  void DefaultKeyPress(char key) override;                        // digits, minus, control
  void DoExit() override;

private:
  int64_t Clamped(int64_t value) const;
  bool Limited() const { return MinValue != 0 || MaxValue != 0; }
};

}  // namespace platform::ui
