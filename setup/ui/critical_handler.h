// File: setup/ui/critical_handler.h
// CriticalHandler: the Retry/Ignore/Cancel error box (TfrmCriticalHandler, "Error") for a
// step that failed and may be tried again. Logs "CriticalHandler(\"<text>\")" and the button
// pressed, as report lines.
//
//   switch (CriticalHandler(windows.CriticalHandler(), "Unable to copy " + file)) { case mrRetry: ... }
//
// The box is the run's (SetupWindows::CriticalHandler), handed in by the caller.
// Unattended answer: Cancel. Who may call it: the copy engine.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/ui/form_parts.h"

namespace setup {

class TfrmCriticalHandler;

// CriticalHandler: shows the text in box; answers 4 (Retry), 5 (Ignore) or 2 (Cancel).
int CriticalHandler(TfrmCriticalHandler& box, std::string_view text);

class TfrmCriticalHandler : public TDebugKeyDialog {
public:
  explicit TfrmCriticalHandler(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmCriticalHandler"; }

  platform::ui::TLabel* Label1;
  platform::ui::TLabel* lblMessage;
  platform::ui::TButton* btnCancel;
  platform::ui::TButton* btnIgnore;
  platform::ui::TButton* btnRetry;
};

}  // namespace setup
