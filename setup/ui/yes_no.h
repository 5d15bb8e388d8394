// File: setup/ui/yes_no.h
// YesNo: the installer's Yes/No question (TfrmYesNoWindow, stay-on-top), with its own
// caption. Logs "YesNo(\"<caption>\", \"<text>\")" and the answer, both as report lines.
//
//   if (YesNo(windows.YesNo(), "Exit Setup", "Do you want to exit setup?", /*unattended=*/mrYes) == mrYes) ...
//
// The box is the run's (SetupWindows::YesNo), handed in by the caller. Each call names the
// answer an unattended run gives (mrYes or mrNo).
// Who may call it: any code of the installer that was handed the run's windows.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/ui/form_parts.h"

namespace setup {

class TfrmYesNoWindow;

// YesNo: asks in box; answers 6 (Yes) or 7 (No).
int YesNo(TfrmYesNoWindow& box, std::string_view caption, std::string_view text, int unattended);

class TfrmYesNoWindow : public TDebugKeyDialog {
public:
  explicit TfrmYesNoWindow(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmYesNoWindow"; }

  platform::ui::TLabel* lblMessage;
  platform::ui::TButton* btnNo;
  platform::ui::TButton* btnYes;
};

}  // namespace setup
