// File: setup/ui/file_problem_forms.h
// The two windows of the pre-copy checks, filled and shown modally by their callers (the lock
// test and the write check of the copy engine), which act on the result:
//   TfrmLockedFiles     "Files are locked": the caller sets lblLockMessage and the lines of
//                       mmoDetails (the locks found).
//   TfrmCantWriteFiles  "Unable to write files": the caller sets the text of mmoDetails;
//                       lblMessage is set on show (it names the brand).
// Both answer Retry (4), Cancel (2) or, only under -nofatal where the button shows, Ignore (5).
// Each opens collapsed; Details grows it and enables the details memo.
//
//   TfrmLockedFiles& w = windows.LockedFiles();
//   w.lblLockMessage->SetCaption(message);
//   w.mmoDetails->SetLines(lockLines);
//   switch (w.ShowModal()) { ... }
//
// Unattended answer: Cancel.
#pragma once

#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "setup/core/run_state.h"
#include "setup/ui/form_parts.h"

namespace setup {

// TFileProblemForm: what both windows share: the buttons, the details memo, the heights. Ignore
// is offered under the run's -nofatal (options.noFatal when shown).
class TFileProblemForm : public TDebugKeyDialog {
public:
  TFileProblemForm(platform::ui::TComponent* owner, const RunOptions& options, int shortHeight, int tallHeight);
  std::string ClassName() const override { return "TFileProblemForm"; }

  platform::ui::TLabel* Label1 = nullptr;
  platform::ui::TMemo* mmoDetails = nullptr;
  platform::ui::TButton* btnDetails = nullptr;
  platform::ui::TButton* btnIgnore = nullptr;
  platform::ui::TButton* btnRetry = nullptr;
  platform::ui::TButton* btnCancel = nullptr;

  // TallHeight: the height with the details shown.
  int TallHeight() const { return tallHeight_; }

protected:
  void DoShow() override;

private:
  const RunOptions& options_;
  int shortHeight_;
  int tallHeight_;
};

class TfrmLockedFiles : public TFileProblemForm {
public:
  TfrmLockedFiles(platform::ui::TComponent* owner, const RunOptions& options);
  std::string ClassName() const override { return "TfrmLockedFiles"; }

  platform::ui::TLabel* lblLockMessage;
};

class TfrmCantWriteFiles : public TFileProblemForm {
public:
  TfrmCantWriteFiles(platform::ui::TComponent* owner, const RunOptions& options);
  std::string ClassName() const override { return "TfrmCantWriteFiles"; }

  platform::ui::TLabel* lblMessage;

protected:
  void DoShow() override;
};

}  // namespace setup
