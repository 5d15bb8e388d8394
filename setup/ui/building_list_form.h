// File: setup/ui/building_list_form.h
// TfrmBuildingList: the borderless working panel ("Building file list...") shown without
// blocking while the copy engine builds its file list.
#pragma once

#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

class TfrmBuildingList : public platform::ui::TForm {
public:
  explicit TfrmBuildingList(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmBuildingList"; }

  platform::ui::TPanel* panWorking;
};

}  // namespace setup
