// File: setup/ui/release_notes_form.cpp
#include "setup/ui/release_notes_form.h"

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

TfrmReleaseNotes::TfrmReleaseNotes(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmReleaseNotes");
  SetCaption("Release Notes");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  rnMemo = AddControl<ui::TMemo>(this, this, "rnMemo");
  rnMemo->SetReadOnly(true);
  rnMemo->ScrollBars = ui::TScrollStyle::ssVertical;
  panButtons = AddControl<ui::TPanel>(this, this, "panButtons");
  // Owned by the form but placed on the panel.
  btnClose = AddControl<ui::TButton>(this, panButtons, "btnClose", "&Close");
  btnClose->SetTabStop(true);
  // The button has no ModalResult; it closes the window through Close instead.
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // The form derives from TForm, not TDebugKeyDialog, so no button presses itself unattended and
  // no debug keys are watched.
  UnattendedResult = ui::mrCancel;
}

}  // namespace setup
