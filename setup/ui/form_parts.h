// File: setup/ui/form_parts.h
// Small helpers the installer's windows are built with: a control placed on its parent with
// its name and caption, a button with its modal result and keys, and the debug-log key count
// that lets support open the debug log from a dialog button (two releases of D with Ctrl
// alone held).
//
//   auto* ok = AddButton(form, "btnOk", "OK", mrOk, /*isDefault=*/true, /*isCancel=*/false);
//   keys_.Watch(*ok, /*resetAfterOpening=*/true);
//
// Who may call it: the installer's window classes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

// AddControl: a new T owned by owner and placed on parent, with its name and caption.
template <class T>
T* AddControl(platform::ui::TComponent* owner, platform::ui::TWinControl* parent, std::string_view name,
              std::string_view caption = {}) {
  auto* control = new T(owner);
  control->SetName(std::string(name));
  control->SetParent(parent);
  if (!caption.empty()) control->SetCaption(caption);
  return control;
}

// AddButton: a button on the form with its modal result; isDefault takes Enter, isCancel Escape.
platform::ui::TButton* AddButton(platform::ui::TWinControl* form, std::string_view name, std::string_view caption,
                                 int modalResult, bool isDefault = false, bool isCancel = false);

// IsDebugKeyRelease: the release of D with Ctrl alone held (Ctrl+Shift+D does not count).
bool IsDebugKeyRelease(uint16_t key, platform::ui::TShiftState shift);

// TDebugKeyCount: a window's count of debug-key releases. Watch adds a button: each release
// on it adds one, and at two the debug log window is shown through OpensDebugLogWith's
// function, which the run's windows (windows.h) give each window they make (the count then
// starts again when resetAfterOpening). counts, when set, decides whether a release counts at
// that moment.
class TDebugKeyCount {
public:
  void Watch(platform::ui::TButton& button, bool resetAfterOpening, std::function<bool()> counts = {});
  void Reset() { count_ = 0; }
  int Count() const { return count_; }
  // OpensDebugLogWith: how this window shows the debug log (none: the releases are counted,
  // nothing opens).
  void OpensDebugLogWith(std::function<void()> show) { showDebugLog_ = std::move(show); }

private:
  int count_ = 0;
  std::function<void()> showDebugLog_;
};

// TDebugKeyDialog: a dialog whose debug-key count starts again each time it is shown. An
// unattended run answers it as a person would: the visible, enabled button whose modal result
// is the dialog's UnattendedResult is pressed, so its "User pressed ..." line reaches the log
// (the modal result alone when no such button is there).
class TDebugKeyDialog : public platform::ui::TForm {
public:
  explicit TDebugKeyDialog(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TDebugKeyDialog"; }
  TDebugKeyCount& DebugKeys() { return keys_; }

protected:
  void DoShow() override {
    keys_.Reset();
    platform::ui::TForm::DoShow();
  }
  TDebugKeyCount keys_;
};

// DebugKeyReleased: one release counted on count; shows the debug log (showDebugLog, when set)
// at two. Used by the windows above and by the wizard's Next button (RunWizard::nextKeyCount).
void DebugKeyReleased(int& count, bool resetAfterOpening, const std::function<void()>& showDebugLog);

}  // namespace setup
