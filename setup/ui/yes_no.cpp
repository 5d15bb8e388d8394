// File: setup/ui/yes_no.cpp
#include "setup/ui/yes_no.h"

#include "setup/core/install_log.h"

namespace setup {

namespace ui = platform::ui;

TfrmYesNoWindow::TfrmYesNoWindow(ui::TComponent* owner) : TDebugKeyDialog(owner) {
  SetName("frmYesNoWindow");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  // As the Cancel button, No also answers Escape, giving mrNo.
  btnNo = AddButton(this, "btnNo", "&No", ui::mrNo, false, /*isCancel=*/true);
  btnYes = AddButton(this, "btnYes", "&Yes", ui::mrYes, /*isDefault=*/true);
  // Each button writes its press to the log before its modal result closes the dialog.
  btnYes->OnClick = [](ui::TComponent*) { WriteLogAndReport("User pressed Yes."); };
  btnNo->OnClick = [](ui::TComponent*) { WriteLogAndReport("User pressed No."); };
  keys_.Watch(*btnNo, /*resetAfterOpening=*/true);
  UnattendedResult = ui::mrNo;
}

int YesNo(TfrmYesNoWindow& box, std::string_view caption, std::string_view text, int unattended) {
  box.SetCaption(caption);
  box.lblMessage->SetCaption(text);
  // Any value other than mrYes becomes mrNo; for example, passing mrCancel gives an unattended
  // answer of No.
  box.UnattendedResult = unattended == ui::mrYes ? ui::mrYes : ui::mrNo;
  // The question is logged before the dialog opens, so it comes ahead of the line for the button
  // pressed.
  WriteLogAndReport("YesNo(\"" + std::string(caption) + "\", \"" + std::string(text) + "\")");
  return box.ShowModal();
}

}  // namespace setup
