// File: setup/ui/building_list_form.cpp
#include "setup/ui/building_list_form.h"

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

TfrmBuildingList::TfrmBuildingList(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBuildingList");
  // No border or caption: the panel is a bare, screen-centred message rather than a dialog a
  // person answers.
  BorderStyle = ui::TFormBorderStyle::bsNone;
  Position = ui::TPosition::poScreenCenter;
  panWorking = AddControl<ui::TPanel>(this, this, "panWorking", "Building file list...");
  // This is the answer given when no person drives the UI.
  UnattendedResult = ui::mrCancel;
}

}  // namespace setup
