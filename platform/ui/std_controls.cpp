/*
 * Standard controls that report changes through Click. Buttons, check boxes, radio buttons and
 * radio groups fire it when pressed or when their state actually changes; setting an unchanged
 * state fires nothing. Buttons use their parent form to note the click, set its modal result and
 * route Enter and Escape presses through PressFromKey. An image keeps only the path of an existing
 * regular file, and a progress bar keeps its position between Min and Max.
 */
#include "platform/ui/std_controls.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ui/forms.h"

namespace platform::ui {

bool TImage::LoadFromFile(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw. A missing path or a failed check leaves the picture
  // empty and returns false.
  pictureFile_ = std::filesystem::is_regular_file(path, error) ? path : std::string();
  return !pictureFile_.empty();
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  Width = 75;
  Height = 25;
}

void TButton::Click() {
  if (TForm* form = ParentForm()) {
    form->NoteButtonClicked(Caption());
    // mrNone leaves the form's modal result alone; any other value is passed to the form.
    if (ModalResult != mrNone) form->SetModalResult(ModalResult);
  }
  TWinControl::Click();
}

bool TButton::DialogKey(uint16_t key, TShiftState) {
  if (key == VK_RETURN) {
    TForm* form = ParentForm();
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // Enter presses this button when it has the focus. It also presses it when it is Default and
    // the focused control is not a button, so Enter on another focused button goes to that button
    // instead.
    const bool active = focused == this || (Default && !(focused && focused->IsButtonControl()));
    if (!active) return false;
    Press();
    return true;
  }
  if (key == VK_ESCAPE && Cancel) {
    Press();
    return true;
  }
  return false;
}

void TButton::Press() {
  if (TForm* form = ParentForm()) {
    // With a parent form the press goes through the form; without one the button clicks directly.
    form->PressFromKey(*this);
  } else {
    Click();
  }
}

void TButton::DefaultKeyPress(char key) {
  if (key == ' ') Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Click();
}

void TCheckBox::SetChecked(bool checked) {
  SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      // The grayed state is reached only with AllowGrayed. The cycle is then unchecked, checked,
      // grayed, unchecked.
      SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbUnchecked);
      break;
  }
}

void TCheckBox::DefaultKeyPress(char key) {
  if (key == ' ') Toggle();
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
      // Checking one radio button unchecks its siblings under the same parent. Unchecking fires no
      // Click and does not recurse further.
      if (other && other != this) other->SetChecked(false);
    }
  }
  if (checked) Click();
}

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TRadioGroup::SetItemIndex(int index) {
  // Any index outside the items becomes -1, meaning no selection; for example, 5 with 3 items
  // clears the group.
  if (index < -1 || index >= static_cast<int>(Items.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Click();
}

void TRadioGroup::DefaultKeyDown(uint16_t key, TShiftState) {
  const int n = static_cast<int>(Items.size());
  if (n == 0) return;
  // Arrows stop at the ends instead of wrapping. With no selection (-1), both Down and Up pick
  // item 0.
  if (key == VK_DOWN || key == VK_RIGHT) SetItemIndex(std::min(n - 1, itemIndex_ + 1));
  if (key == VK_UP || key == VK_LEFT) SetItemIndex(std::max(0, itemIndex_ - 1));
}

// std::max keeps the range non-empty: with Min 10 and Max 5, every position becomes 10.
void TProgressBar::SetPosition(int position) { position_ = std::clamp(position, Min, std::max(Min, Max)); }

}  // namespace platform::ui
