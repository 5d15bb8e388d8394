// File: checks/renum_dialog.cpp
#include "checks/renum_dialog.h"

#include "checks/form_controls.h"
#include "checks/host_table.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/host_calls.h"

namespace checks {

namespace ui = platform::ui;
using platform::ui::TComponent;

namespace {

constexpr const char* kAuto = "AUTO";

}  // namespace

// Builds a "From" group, disabled and only showing the check's current bank and number, and a "To"
// group for the new bank and number; Okay closes with mrOk and Cancel with mrCancel.
TfrmRenumChk::TfrmRenumChk(TComponent* owner) : ui::TForm(owner) {
  SetName("frmRenumChk");
  SetCaption("Re-number Check");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;

  GroupBox1 = MakeControl<ui::TGroupBox>(this, this, "GroupBox1");
  GroupBox1->SetCaption(" From ");
  ApNumber2 = MakeControl<profiles::TApNumber>(GroupBox1, this, "ApNumber2");
  ApPanel2 = MakeControl<profiles::TApPanel>(GroupBox1, this, "ApPanel2");
  AutoAdvanceEdit2 = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox1, this, "AutoAdvanceEdit2");
  FieldLabel(GroupBox1, this, "lblFromBank", "Bank", ApNumber2);
  FieldLabel(GroupBox1, this, "lblFromNum", "Check Number", AutoAdvanceEdit2);
  GroupBox2 = MakeControl<ui::TGroupBox>(this, this, "GroupBox2");
  GroupBox2->SetCaption(" To ");
  apToBnk = MakeControl<profiles::TApNumber>(GroupBox2, this, "apToBnk");
  ApPanel1 = MakeControl<profiles::TApPanel>(GroupBox2, this, "ApPanel1");
  edtToNum = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox2, this, "edtToNum");
  FieldLabel(GroupBox2, this, "lblToBank", "Bank", apToBnk);
  FieldLabel(GroupBox2, this, "lblToNum", "Check Number", edtToNum);
  // Both bank edits get the same setup: bank type, the profile code width, blank not allowed, and
  // each its own panel.
  for (auto [edit, panel] : {std::pair{ApNumber2, ApPanel2}, std::pair{apToBnk, ApPanel1}}) {
    edit->SetApType(profiles::atBank);
    edit->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
    edit->SetIfBlank(profiles::ibBlankIsInvalid);
    edit->SetApPanel(panel);
  }
  ApNumber2->SetEnabled(false);
  AutoAdvanceEdit2->SetEnabled(false);
  // Five matches the zero padding to 5 that edtToNumExit applies before asking the main program.
  edtToNum->SetMaxLength(5);
  edtToNum->SetText(kAuto);
  // Leaving either the bank or the number runs the same on-file check, so changing the bank after
  // a number asks again.
  apToBnk->OnExit = [this](TComponent* sender) { edtToNumExit(sender); };
  edtToNum->OnExit = [this](TComponent* sender) { edtToNumExit(sender); };

  Button1 = MakeControl<ui::TButton>(this, this, "Button1");
  Button1->SetCaption("&Okay");
  Button1->ModalResult = ui::mrOk;
  Button1->OnClick = [this](TComponent* sender) { Button1Click(sender); };
  Button2 = MakeControl<ui::TButton>(this, this, "Button2");
  Button2->SetCaption("&Cancel");
  Button2->ModalResult = ui::mrCancel;
  StatusBar1 = MakeControl<ui::TStatusBar>(this, this, "StatusBar1");
  OnShow = [this](TComponent* sender) { FormShow(sender); };
  UnattendedResult = ui::mrCancel;
}

// strOldBnk and strOldNum must be set before the dialog is shown; each show starts the new bank
// from the old one and resets the number to "AUTO".
void TfrmRenumChk::FormShow(TComponent*) {
  apToBnk->SetText(strOldBnk);
  ApNumber2->SetText(strOldBnk);
  AutoAdvanceEdit2->SetText(strOldNum);
  strNewNum = kAuto;
  edtToNum->SetText(kAuto);
}

bool TfrmRenumChk::edtToNumExit(TComponent*) {
  // These cases need no call to the main program, so Okay is simply enabled.
  if (edtToNum->Text() == kAuto || platform::base::Trim(apToBnk->Text()).empty()) {
    Button1->SetEnabled(true);
    return true;
  }
  const std::string bank = profiles::host_calls::LeftPad(platform::base::StoredCode(apToBnk->Text(), platform::base::kProfileCodeWidth),
                                                                   static_cast<int32_t>(platform::base::kProfileCodeWidth));
  // For example, "1001" becomes "01001".
  const std::string number = profiles::host_calls::LeftPadZero(edtToNum->Text(), 5);
  // Once a bank and number are found free, further exits with the same text, such as Okay right
  // after leaving the number, make no second call.
  if (bank + number == lastFree_) return true;  // asked already, nothing changed since
  // A nonzero answer is taken as "no such check on file".
  if (host_calls::ChecksCalls().iCheckForCheck(bank.c_str(), number.c_str()) != 0) {
    lastFree_ = bank + number;
    Button1->SetEnabled(true);
    return true;
  }
  // Clearing the remembered key makes the next exit ask again.
  lastFree_.clear();
  Button1->SetEnabled(false);
  ui::ShowMessage("Check " + number + " to bank " + bank + " is already on file");
  edtToNum->SetText(kAuto);
  return false;
}

void TfrmRenumChk::Button1Click(TComponent* sender) {
  // Okay by its accelerator leaves no field: the on-file check runs here too.
  if (!edtToNumExit(sender)) {
    // mrNone keeps the dialog open, and strNewBnk and strNewNum are left unset.
    SetModalResult(ui::mrNone);
    return;
  }
  strNewBnk = apToBnk->Text();
  strNewNum = edtToNum->Text();
}

}  // namespace checks
