// File: setup/ui/debug_log_form.cpp
#include "setup/ui/debug_log_form.h"

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

TfrmDebugLog::TfrmDebugLog(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmDebugLog");
  SetCaption("Debug Log");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  mmoDebugLog = AddControl<ui::TMemo>(this, this, "mmoDebugLog");
  // The memo is read-only so a person cannot edit it; lines arrive through AddLine and SetLines.
  mmoDebugLog->SetReadOnly(true);
  mmoDebugLog->ScrollBars = ui::TScrollStyle::ssBoth;
  // With wrapping off and both scroll bars, each log line stays on one row and scrolls sideways
  // when long.
  mmoDebugLog->WordWrap = false;
  UnattendedResult = ui::mrCancel;
}

}  // namespace setup
