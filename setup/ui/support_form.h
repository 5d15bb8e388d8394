// File: setup/ui/support_form.h
// TfrmSupport: "Support Options": the run's switches as 21 check boxes (group "Options") and
// its paths as 5 edits (group "Paths and Files"), shown modally at start under -support.
// On show every box and edit takes the current setting of the records it was made for (the
// run's options, paths and kit); OK stores them all back (an edit
// with text sets its path, without a trailing backslash, and its force flag; an empty one
// clears both); Cancel changes nothing. Checking a box of an exclusive group clears the
// others: -forcenew/-forceupdate/-forceupgrade, -forcemicro/-forcerequest,
// -nooverwrite/-forceoverwrite, -halvern/-quillet.
//
//   if (SupportWindow().ShowModal() == mrOk) ...   // the settings are stored already
//
// Unattended answer: OK with every setting left as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/core/run_state.h"

namespace setup {

// One check box of the dialog: its name, caption, hint and the switch it shows (none for the
// two brand boxes, which show SystemType).
struct SupportBox {
  const char* name;
  const char* caption;
  const char* hint;
  bool RunOptions::*flag;
};

// SupportBoxes: the boxes in the dialog's order.
const std::vector<SupportBox>& SupportBoxes();

class TfrmSupport : public platform::ui::TForm {
public:
  TfrmSupport(platform::ui::TComponent* owner, RunOptions& options, RunPaths& paths, RunKit& kit);
  std::string ClassName() const override { return "TfrmSupport"; }

  platform::ui::TGroupBox* grpOptions;
  platform::ui::TGroupBox* grpPaths;
  platform::ui::TCheckBox* chkHalvern;
  platform::ui::TCheckBox* chkQuillet;
  platform::ui::TEdit* edtSourcePath;
  platform::ui::TEdit* edtOrlennePath;
  platform::ui::TEdit* edtWindowsPath;
  platform::ui::TEdit* edtScriptFilename;
  platform::ui::TEdit* edtKivIniLoc;
  platform::ui::TButton* btnOk;
  platform::ui::TButton* btnCancel;

protected:
  void DoShow() override;

private:
  platform::ui::TCheckBox* Box(const char* name) const;
  void BoxClicked(platform::ui::TCheckBox* box);
  void StoreSettings();

  RunOptions& options_;
  RunPaths& paths_;
  RunKit& kit_;
  bool loading_ = false;
};

}  // namespace setup
