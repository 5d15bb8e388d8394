// File: setup/ui/view_script_form.cpp
#include "setup/ui/view_script_form.h"

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

// Runs the script lines without wrapping and lets both scroll bars show, so each line appears
// whole and a long line scrolls sideways instead of breaking.
TfrmViewScript::TfrmViewScript(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmViewScript");
  SetCaption("View Script File");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  Position = ui::TPosition::poScreenCenter;
  mmoMemo = AddControl<ui::TMemo>(this, this, "mmoMemo");
  mmoMemo->ScrollBars = ui::TScrollStyle::ssBoth;
  mmoMemo->WordWrap = false;
  StatusBar1 = AddControl<ui::TStatusBar>(this, this, "StatusBar1");
  // An unattended run closes the viewer with Cancel.
  UnattendedResult = ui::mrCancel;
}

void TfrmViewScript::DoShow() {
  // Lines are added only here, at show time, so Script must be filled before ShowModal is called.
  for (const std::string& line : Script) mmoMemo->AddLine(line);
  ui::TForm::DoShow();
}

}  // namespace setup
