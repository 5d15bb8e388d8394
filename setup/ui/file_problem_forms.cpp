// File: setup/ui/file_problem_forms.cpp
#include "setup/ui/file_problem_forms.h"

#include "setup/core/brand.h"
#include "setup/core/install_log.h"

namespace setup {

namespace ui = platform::ui;

TFileProblemForm::TFileProblemForm(ui::TComponent* owner, const RunOptions& options, int shortHeight, int tallHeight)
    : TDebugKeyDialog(owner), options_(options), shortHeight_(shortHeight), tallHeight_(tallHeight) {
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  Height = shortHeight;
  // The TDebugKeyDialog handler presses the visible, enabled Cancel button, so its click logs
  // "User pressed Cancel."
  UnattendedResult = ui::mrCancel;
}

void TFileProblemForm::DoShow() {
  // options_.noFatal is read at every show, so a change to it between shows is picked up.
  btnIgnore->SetVisible(options_.noFatal);
  // These three steps collapse the form on every show, undoing a Details click from the previous
  // showing.
  btnDetails->SetEnabled(true);
  mmoDetails->SetEnabled(false);
  Height = shortHeight_;
  // The base resets the debug-key count before the form appears.
  TDebugKeyDialog::DoShow();
}

namespace {

// WireButtons: the buttons' log lines, the Details action and the debug keys on Details.
void WireButtons(TFileProblemForm& form, TDebugKeyCount& keys) {
  // The height is copied into the lambda by value. The form is captured by reference, which holds
  // because the lambda lives on the form's own button.
  const int tallHeight = form.TallHeight();
  form.btnRetry->OnClick = [](ui::TComponent*) { WriteLog("User pressed Retry."); };
  form.btnIgnore->OnClick = [](ui::TComponent*) { WriteLog("User pressed Ignore."); };
  form.btnCancel->OnClick = [](ui::TComponent*) { WriteLog("User pressed Cancel."); };
  // The caller fills mmoDetails beforehand. This only enables the memo and grows the window.
  form.btnDetails->OnClick = [&form, tallHeight](ui::TComponent*) {
    form.mmoDetails->SetEnabled(true);
    form.Height = tallHeight;
    // The focus leaves the button before it is disabled.
    if (form.btnRetry->CanFocus()) form.FocusControl(form.btnRetry);
    // Disabled so the form expands once per showing; DoShow enables it again.
    form.btnDetails->SetEnabled(false);
  };
  // Ctrl+D on Details counts toward the debug log, and the count starts again after each opening.
  keys.Watch(*form.btnDetails, /*resetAfterOpening=*/true);
}

}  // namespace

TfrmLockedFiles::TfrmLockedFiles(ui::TComponent* owner, const RunOptions& options)
    : TFileProblemForm(owner, options, 201, 327) {
  SetName("frmLockedFiles");
  SetCaption("Files are locked");
  lblLockMessage = AddControl<ui::TLabel>(this, this, "lblLockMessage");
  lblLockMessage->WordWrap = true;
  Label1 = AddControl<ui::TLabel>(this, this, "Label1",
                                  "Press Retry if you have cleared the locks and want to check them again. Press "
                                  "Cancel to halt the installation.");
  mmoDetails = AddControl<ui::TMemo>(this, this, "mmoDetails");
  mmoDetails->SetReadOnly(true);
  mmoDetails->ScrollBars = ui::TScrollStyle::ssVertical;
  btnDetails = AddButton(this, "btnDetails", "&Details >>", ui::mrNone);
  btnIgnore = AddButton(this, "btnIgnore", "&Ignore", ui::mrIgnore);
  // Hidden until DoShow decides by -nofatal.
  btnIgnore->SetVisible(false);
  btnRetry = AddButton(this, "btnRetry", "&Retry", ui::mrRetry);
  // Cancel takes Escape. No button here is the default, so Enter presses none of them.
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  // This must come after all four buttons exist, because WireButtons dereferences each of them at
  // once.
  WireButtons(*this, keys_);
}

TfrmCantWriteFiles::TfrmCantWriteFiles(ui::TComponent* owner, const RunOptions& options)
    : TFileProblemForm(owner, options, 192, 341) {
  SetName("frmCantWriteFiles");
  SetCaption("Unable to write files");
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  Label1 = AddControl<ui::TLabel>(this, this, "Label1",
                                  "Press Retry if you think this problem has been corrected. To cancel the install, "
                                  "press Cancel.");
  btnRetry = AddButton(this, "btnRetry", "&Retry", ui::mrRetry);
  btnIgnore = AddButton(this, "btnIgnore", "&Ignore", ui::mrIgnore);
  btnIgnore->SetVisible(false);
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  btnDetails = AddButton(this, "btnDetails", "&Details >>", ui::mrNone);
  mmoDetails = AddControl<ui::TMemo>(this, this, "mmoDetails");
  // DoShow keeps the memo disabled until Details is pressed.
  mmoDetails->ScrollBars = ui::TScrollStyle::ssVertical;
  WireButtons(*this, keys_);
}

void TfrmCantWriteFiles::DoShow() {
  // Built at each show because it includes BrandName. It is set before the base DoShow, so the
  // form appears with it.
  lblMessage->SetCaption("Setup is unable to obtain write access to some files. Probably a user is running " +
                         BrandName +
                         ". If all users appear to be logged out, restarting the server should clear this problem. "
                         "Contact technical support if you need more information.");
  TFileProblemForm::DoShow();
}

}  // namespace setup
