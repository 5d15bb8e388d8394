// File: setup/ui/splash_form.cpp
#include "setup/ui/splash_form.h"

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

TfrmSplash::TfrmSplash(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSplash");
  BorderStyle = ui::TFormBorderStyle::bsNone;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  // The panel caption is the splash text, which ChangeMessage replaces.
  Panel1 = AddControl<ui::TPanel>(this, this, "Panel1", "Initializing...");
  // The splash has no buttons; Cancel is only its unattended modal result.
  UnattendedResult = ui::mrCancel;
}

}  // namespace setup
