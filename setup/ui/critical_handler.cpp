// File: setup/ui/critical_handler.cpp
#include "setup/ui/critical_handler.h"

#include "setup/core/install_log.h"

namespace setup {

namespace ui = platform::ui;

TfrmCriticalHandler::TfrmCriticalHandler(ui::TComponent* owner) : TDebugKeyDialog(owner) {
  SetName("frmCriticalHandler");
  SetCaption("Error");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  Label1 = AddControl<ui::TLabel>(this, this, "Label1",
                                  "Select Retry to attempt the operation again. Select Ignore to ignore this error "
                                  "and continue installing. Select cancel to exit the installer.");
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  // Cancel is the form's cancel button, so Escape ends the box with mrCancel and logs the Cancel
  // press, as a click would.
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  btnIgnore = AddButton(this, "btnIgnore", "&Ignore", ui::mrIgnore);
  btnRetry = AddButton(this, "btnRetry", "&Retry", ui::mrRetry);
  // Each press writes a report line before the button's modal result closes the box, so the log
  // names the answer right after the CriticalHandler line.
  btnRetry->OnClick = [](ui::TComponent*) { WriteLogAndReport("User pressed Retry."); };
  btnIgnore->OnClick = [](ui::TComponent*) { WriteLogAndReport("User pressed Ignore."); };
  btnCancel->OnClick = [](ui::TComponent*) { WriteLogAndReport("User pressed Cancel."); };
  // Ctrl+D releases on Cancel count toward opening the debug log, and the count starts again each
  // time the box is shown.
  keys_.Watch(*btnCancel, /*resetAfterOpening=*/true);
  UnattendedResult = ui::mrCancel;
}

int CriticalHandler(TfrmCriticalHandler& box, std::string_view text) {
  box.lblMessage->SetCaption(text);
  WriteLogAndReport("CriticalHandler(\"" + std::string(text) + "\")");
  // The result is mrRetry, mrIgnore or mrCancel, from the button pressed; unattended, it is
  // mrCancel.
  return box.ShowModal();
}

}  // namespace setup
