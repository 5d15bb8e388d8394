// File: setup/ui/view_script_form.h
// TfrmViewScript: "View Script File": holds the loaded script's lines (Script, filled by the
// script loader) and, when shown (modally, under -debug), appends them to its memo.
//
//   ViewScriptWindow().Script = lines;   // the loader
//   ViewScriptWindow().ShowModal();      // -debug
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

  std::vector<std::string> Script;  // the script's lines, owned by the window
  platform::ui::TMemo* mmoMemo;
  platform::ui::TStatusBar* StatusBar1;

protected:
  void DoShow() override;
};

}  // namespace setup
