// File: setup/ui/insert_form.h
// TfrmInsert: the "Insert Disk" prompt of the copy engine, made anew for each prompt by the
// run's windows (SetupWindows::InsertDisk, so that its debug keys show the run's debug log). The
// caller sets lblDisk and shows it modally: OK (1) when the disk is in, Cancel (2) to stop
// (the caller then asks whether to exit, YesNo with the unattended answer Yes).
//
//   const std::unique_ptr<TfrmInsert> w = windows.InsertDisk();
//   w->lblDisk->SetCaption("Please insert disk 2 into drive A:");
//   if (w->ShowModal() != mrOk) ...
//
// Unattended answer: Cancel.
#pragma once

#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/ui/form_parts.h"

namespace setup {

class TfrmInsert : public TDebugKeyDialog {
public:
  explicit TfrmInsert(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmInsert"; }

  platform::ui::TLabel* lblDisk;
  platform::ui::TButton* btnOk;
  platform::ui::TButton* btnCancel;
};

}  // namespace setup
