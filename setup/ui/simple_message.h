// File: setup/ui/simple_message.h
// SMessage: the installer's message box, its own window TfrmSimpleMessage rather than the
// system's: a text with OK (kinds 0-2) or OK and Cancel (kinds 3-5), captioned "Warning",
// "Note" or "Error" by kind. Logs "SMessage(\"<text>\", <kind name>)" and the button pressed.
//
//   if (SMessage(windows.SimpleMessage(), "Insufficient disk space on C:. Continue?", smOkCancelWarn) != mrOk)
//     return;
//
// The box is the run's (SetupWindows::SimpleMessage), handed in by the caller.
// Unattended answer: OK, unless the call names another (unattended = mrCancel).
// Who may call it: any code of the installer that was handed the run's windows.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/ui/form_parts.h"

namespace setup {

enum TSMessageKind { smOkWarn, smOkNote, smOkError, smOkCancelWarn, smOkCancelNote, smOkCancelError };

// SMessageKindName: "smOkWarn" ... "smOkCancelError".
std::string SMessageKindName(TSMessageKind kind);

class TfrmSimpleMessage;

// SMessage: shows the text in box and answers 1 (OK) or 2 (Cancel). A kind outside 0-5 is the
// failed assertion "Bad SMessage kind" and answers Cancel.
int SMessage(TfrmSimpleMessage& box, std::string_view text, TSMessageKind kind, int unattended = platform::ui::mrOk);

class TfrmSimpleMessage : public TDebugKeyDialog {
public:
  explicit TfrmSimpleMessage(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmSimpleMessage"; }

  platform::ui::TLabel* lblMessage;
  platform::ui::TButton* btnOk;
  platform::ui::TButton* btnCancel;
};

}  // namespace setup
