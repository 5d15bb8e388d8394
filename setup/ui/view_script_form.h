// File: setup/ui/view_script_form.h
// TfrmViewScript: "View Script File": the loaded script's lines (Script, given by the script
// loader from the run's kit, RunKit::scriptLines) appended to its memo when shown (modally,
// under -debug).
//
//   windows.ViewScript().Script = run.kit.scriptLines;   // the loader, under -debug
//   windows.ViewScript().ShowModal();
//
// Unattended answer: closed (Cancel).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

class TfrmViewScript : public platform::ui::TForm {
public:
  explicit TfrmViewScript(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmViewScript"; }

  std::vector<std::string> Script;  // the lines to show
  platform::ui::TMemo* mmoMemo;
  platform::ui::TStatusBar* StatusBar1;

protected:
  void DoShow() override;
};

}  // namespace setup
