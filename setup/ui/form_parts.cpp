// File: setup/ui/form_parts.cpp
#include "setup/ui/form_parts.h"


namespace setup {

namespace ui = platform::ui;

ui::TButton* AddButton(ui::TWinControl* form, std::string_view name, std::string_view caption, int modalResult,
                       bool isDefault, bool isCancel) {
  auto* button = AddControl<ui::TButton>(form, form, name, caption);
  button->ModalResult = modalResult;
  button->Default = isDefault;
  button->Cancel = isCancel;
  // Every button made here takes Tab focus.
  button->SetTabStop(true);
  return button;
}

// Equality with ssCtrl requires Ctrl alone; Ctrl+Shift or Ctrl+Alt fail.
bool IsDebugKeyRelease(uint16_t key, ui::TShiftState shift) { return key == 'D' && shift == ui::ssCtrl; }

void DebugKeyReleased(int& count, bool resetAfterOpening, const std::function<void()>& showDebugLog) {
  // The first release makes count 1 and returns; the second makes 2 and goes on. Without the
  // reset, every later release (3, 4, ...) opens the log again.
  if (++count < 2) return;
  if (resetAfterOpening) count = 0;
  // With no function set, releases are still counted.
  if (showDebugLog) showDebugLog();
}

TDebugKeyDialog::TDebugKeyDialog(ui::TComponent* owner) : ui::TForm(owner) {
  // The handler walks the controls in order and clicks the first matching button. If none match,
  // nothing is clicked.
  OnUnattended = [](ui::TForm& form) {
    for (int i = 0; i < form.ControlCount(); ++i) {
      auto* button = dynamic_cast<ui::TButton*>(form.Controls(i));
      if (button != nullptr && button->ModalResult == form.UnattendedAnswer() && button->Visible() &&
          button->Enabled()) {
        button->Click();
        return;
      }
    }
  };
}

void TDebugKeyCount::Watch(ui::TButton& button, bool resetAfterOpening, std::function<bool()> counts) {
  // Captures this, so the count must outlive the button's handler. Any earlier OnKeyUp on the
  // button is replaced.
  button.OnKeyUp = [this, resetAfterOpening, counts = std::move(counts)](ui::TComponent*, uint16_t& key,
                                                                        ui::TShiftState shift) {
    if (!IsDebugKeyRelease(key, shift)) return;
    // A release that counts() refuses is not counted at all.
    if (counts && !counts()) return;
    DebugKeyReleased(count_, resetAfterOpening, showDebugLog_);
  };
}

}  // namespace setup
