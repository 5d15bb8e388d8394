// File: platform/ui/spin_edit.cpp
#include "platform/ui/spin_edit.h"

#include <charconv>
#include <system_error>

#include "platform/base/text.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetTextValue("0"); }

// With both bounds 0 any value passes. Otherwise it is pinned to [MinValue, MaxValue], so with
// 1..10 a value of 15 gives 10.
int64_t TSpinEdit::Clamped(int64_t value) const {
  if (!Limited()) return value;
  if (value < MinValue) return MinValue;
  if (value > MaxValue) return MaxValue;
  return value;
}

int64_t TSpinEdit::Value() const {
  const std::string text = platform::base::Trim(Text());
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole trimmed text must parse. "12a", "", "+5" or a number beyond int64 gives MinValue
  // when limited, else 0.
  if (ec != std::errc() || end != text.data() + text.size()) return Limited() ? MinValue : 0;
  return Clamped(v);
}

void TSpinEdit::SetValue(int64_t value) { SetText(std::to_string(Clamped(value))); }

void TSpinEdit::StepFromUser(bool up) {
  if (ReadOnly() || !Enabled()) return;
  const int64_t before = Value();
  // The step is added to the already clamped value and clamped again, so stepping up at MaxValue
  // stays at MaxValue.
  SetValue(up ? before + Increment : before - Increment);
  SetModified(true);
}

void TSpinEdit::DefaultKeyDown(uint16_t key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    StepFromUser(key == VK_UP);
    return;
  }
  TCustomEdit::DefaultKeyDown(key, shift);
}

void TSpinEdit::DefaultKeyPress(char key) {
  const bool ok = static_cast<unsigned char>(key) < 0x20 || platform::base::IsAsciiDigit(key) ||
                  (key == '-' && SelStart() == 0 && (!Limited() || MinValue < 0));
  if (ok) {
    TCustomEdit::DefaultKeyPress(key);
  } else {
    SystemRefusal("\"" + std::string(1, key) + "\" refused: the field takes a whole number");
  }
}

void TSpinEdit::DoExit() {
  const std::string shown = std::to_string(Value());
  // Only a text that differs from the value's plain form is rewritten. "007" becomes "7", and
  // "500" with MaxValue 99 becomes "99". Modified is kept as it was.
  if (Text() != shown) {
    const bool modified = Modified();
    SetText(shown);
    SetModified(modified);
  }
  TCustomEdit::DoExit();
}

}  // namespace platform::ui
