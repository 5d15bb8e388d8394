// File: setup/ui/fatal_window.h
// TfrmFatalError: the window of the installer's failure path (fatal.h), made for each fatal
// error and shown through the run log's window hooks (window_hooks.h), which the run's
// windows set.
// Who may call it: the window layer (windows.cpp).
#pragma once

#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/ui/form_parts.h"

namespace setup {

// TfrmFatalError: "Fatal Error": the message and a Close button (OK), made for each fatal
// error. Unattended answer: Close.
class TfrmFatalError : public platform::ui::TForm {
public:
  explicit TfrmFatalError(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmFatalError"; }
  TDebugKeyCount& DebugKeys() { return keys_; }

  platform::ui::TLabel* lblMessage;
  platform::ui::TButton* BitBtn1;

private:
  TDebugKeyCount keys_;
};

}  // namespace setup
