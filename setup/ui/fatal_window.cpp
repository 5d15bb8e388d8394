// File: setup/ui/fatal_window.cpp
#include "setup/ui/fatal_window.h"

namespace setup {

namespace ui = platform::ui;

// The caller fills lblMessage before showing the form; the label wraps long text rather than
// widening the window.
TfrmFatalError::TfrmFatalError(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmFatalError");
  SetCaption("Fatal Error");
  BorderStyle = ui::TFormBorderStyle::bsSingle;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  BitBtn1 = AddButton(this, "BitBtn1", "&Close", ui::mrOk);
  // Ctrl+D releases on Close count toward the debug log. This form derives from TForm, so its
  // count is not reset on show.
  keys_.Watch(*BitBtn1, /*resetAfterOpening=*/true);
  // The same modal result Close gives.
  UnattendedResult = ui::mrOk;
}

}  // namespace setup
