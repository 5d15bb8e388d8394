// File: checks/check_screen.h
// TfrmCheckScreen, the modal "Print Checks" dialog of fPrintChecks: the bank, the range of
// check numbers and dates, the operator and the options of a check run, the printer, and the
// Print button that hands the range to the main program (print_run.h). The dialog remembers
// the print-number choice and the printer of the user in the registry ("PrintChkNum",
// "PrinterDevice", "PrinterDriver" under the brand's "\Carrowdene\Checks" section) and gives
// the main program its previous printer back when it closes.
//
//   TfrmCheckScreen dlg(nullptr);
//   DataModule1 = new TDataModule1(&dlg);
//   dlg.ShowModal();
//
// Who may call it: fPrintChecks, on the main program's user-interface thread.
#pragma once

#include <string>

#include "platform/ui/date_edit.h"
#include "platform/ui/form_state.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"

namespace checks {

struct PrintRange;

class TfrmCheckScreen : public platform::ui::TForm {
public:
  explicit TfrmCheckScreen(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmCheckScreen"; }

  platform::ui::TGroupBox* GroupBox1;
  profiles::TApNumber* apBank;  // "Bank"
  profiles::TApPanel* ApPanel1;
  profiles::TAutoAdvanceEdit* edtStartChk;  // "Starting Check"
  profiles::TAutoAdvanceEdit* edtEndChk;    // "to"
  platform::ui::TComboBox* cbDateMethod;    // "Entry Date", "Check Date"
  platform::ui::TDateTimeEdit* edtStartDate;
  platform::ui::TDateTimeEdit* edtEndDate;
  profiles::TApNumber* apOpr;  // "Operator"; blank stands for every operator
  profiles::TApPanel* ApPanel2;
  platform::ui::TComboBox* cbPrintChkNum;  // "Yes", "No"
  platform::ui::TCheckBox* chkReprintChk;
  platform::ui::TCheckBox* chkPauseChk;  // hidden and disabled: always 0
  platform::ui::TButton* RzButton1;      // "&Print"
  platform::ui::TButton* RzButton2;      // "Printe&r"
  platform::ui::TButton* RzButton3;      // "&Cancel"
  platform::ui::TStatusBar* RzStatusBar1;
  platform::ui::TRegIniFile* theRegKey;

  // The printer current when the dialog was shown (201-byte buffers of the host).
  char OrgDevice[201] = {};
  char OrgDriver[201] = {};

  // SettingsSection: brand name + "\Carrowdene\Checks".
  static std::string SettingsSection();
  // fCheckFields: the bank and the operator, checked from their texts as they stand, hold valid
  // data, and both check numbers are digits (else the message, false).
  bool fCheckFields();
  // RangeOfFields: the range as the main program is handed it (texts padded and formatted).
  PrintRange RangeOfFields() const;
  // Printing: a Print is running (Print, Printer and Cancel are ignored meanwhile).
  bool Printing() const { return printing_; }

private:
  void FormShow(platform::ui::TComponent* sender);
  void FormClose(platform::ui::TComponent* sender, platform::ui::TCloseAction& action);
  void FormCloseQuery(platform::ui::TComponent* sender, bool& canClose);
  void RzButton1Click(platform::ui::TComponent* sender);
  void RzButton2Click(platform::ui::TComponent* sender);
  void RzButton3Click(platform::ui::TComponent* sender);
  void cbPrintChkNumChange(platform::ui::TComponent* sender);

  bool printing_ = false;
};

}  // namespace checks
