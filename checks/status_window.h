// File: checks/status_window.h
// TfrmStat, the "Print Status" window of a check run: a panel with the progress text and a
// Cancel button behind the library's cancel flag. Showing it clears the flag; Cancel sets it
// and leaves the window open. fUpdateStatus (exported) shows a text and lets pending messages
// run, so a click on Cancel reaches the flag while the main program works.
//
//   auto* stat = new TfrmStat(owner);
//   frmStat = stat;
//   stat->Show();
//   UpdateStatus("Adding Check 001-12345");   // the cancel flag
#pragma once

#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace checks {

class TfrmStat : public platform::ui::TForm {
public:
  explicit TfrmStat(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmStat"; }

  platform::ui::TPanel* Panel1;   // lowered inner bevel; "Processing checks"
  platform::ui::TButton* Button1;  // "Cancel"

private:
  void FormShow(platform::ui::TComponent* sender);
  void Button1Click(platform::ui::TComponent* sender);
};

// UpdateStatus: the body of fUpdateStatus: without a status window, the cancel flag; else the
// text into Panel1, pending messages processed, then the cancel flag.
int UpdateStatus(std::string_view text);

}  // namespace checks
