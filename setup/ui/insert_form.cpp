// File: setup/ui/insert_form.cpp
#include "setup/ui/insert_form.h"

namespace setup {

namespace ui = platform::ui;

TfrmInsert::TfrmInsert(ui::TComponent* owner) : TDebugKeyDialog(owner) {
  SetName("frmInsert");
  SetCaption("Insert Disk");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  lblDisk = AddControl<ui::TLabel>(this, this, "lblDisk");
  lblDisk->WordWrap = true;
  // OK is the default, so Enter confirms that the disk is in.
  btnOk = AddButton(this, "btnOk", "OK", ui::mrOk, /*isDefault=*/true);
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  // Only Cancel counts debug-key releases. The count restarts after opening the log and, through
  // TDebugKeyDialog, on each show.
  keys_.Watch(*btnCancel, /*resetAfterOpening=*/true);
  // The unattended handler presses the visible Cancel button.
  UnattendedResult = ui::mrCancel;
}

}  // namespace setup
