// File: checks/renum_dialog.h
// TfrmRenumChk, the modal "Re-number Check" dialog of fShowRenumDlg: the check's bank and
// number (shown, not editable) and the bank and number it moves to ("AUTO": the next free
// number). Leaving either new field asks the main program whether such a check is on file
// (iCheckForCheck); one that is keeps Okay disabled until a later exit finds a free number.
//
//   TfrmRenumChk dlg(nullptr);
//   dlg.strOldBnk = "  1";  dlg.strOldNum = "01001";
//   if (dlg.ShowModal() == platform::ui::mrOk) use(dlg.strNewBnk, dlg.strNewNum);
//
// Who may call it: fShowRenumDlg, on the main program's user-interface thread.
#pragma once

#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"

namespace checks {

class TfrmRenumChk : public platform::ui::TForm {
public:
  explicit TfrmRenumChk(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmRenumChk"; }

  std::string strOldBnk;
  std::string strOldNum;
  std::string strNewBnk;
  std::string strNewNum;

  platform::ui::TGroupBox* GroupBox1;  // " From "
  profiles::TApNumber* ApNumber2;
  profiles::TApPanel* ApPanel2;
  profiles::TAutoAdvanceEdit* AutoAdvanceEdit2;
  platform::ui::TGroupBox* GroupBox2;  // " To "
  profiles::TApNumber* apToBnk;
  profiles::TApPanel* ApPanel1;
  profiles::TAutoAdvanceEdit* edtToNum;
  platform::ui::TButton* Button1;  // "&Okay"
  platform::ui::TButton* Button2;  // "&Cancel"
  platform::ui::TStatusBar* StatusBar1;

  // edtToNumExit: Okay enabled for "AUTO", a blank bank or a number not on file; for one on
  // file the message, "AUTO" back in the number and Okay disabled. True when Okay is enabled.
  bool edtToNumExit(platform::ui::TComponent* sender);

private:
  void FormShow(platform::ui::TComponent* sender);
  void Button1Click(platform::ui::TComponent* sender);

  std::string lastFree_;  // padded bank + number last found free
};

}  // namespace checks
