// File: profiles/screens/maintenance/company_login.h
// TfrmAddLogin: the dialog "Policy Viewer Login Setup" in which an operator with the edit
// right on companies keeps the per-operator logins of one company at its policy-viewer
// website: the rows of the table CmpPrdView (agency, company, operator; user ID and
// password). It lists the company's logins, fills one in for editing (an operator left or a
// row double-clicked), adds or changes one on OK and deletes one. When leaving the operator
// fills in another operator's stored login, the focus stays there: the click that left it (OK,
// Delete) acts only once the person has seen that login. The passwords are shown
// masked, on the fields and in the list, and never written to a log.
//
//   auto dialog = std::make_unique<TfrmAddLogin>(companyScreen);
//   dialog->sAgy = "01";
//   dialog->sCmp = "  5";
//   dialog->ShowModal();
//
// Callers: the company screen's Add Login button, on the user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/db_grid.h"
#include "profiles/screens/frame/shown_record.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

inline constexpr std::string_view kLoginIncomplete = "You must fill in all information.";

class TfrmAddLogin final : public platform::ui::TForm {
public:
  explicit TfrmAddLogin(platform::ui::TComponent* owner);
  ~TfrmAddLogin() override;
  std::string ClassName() const override { return "TfrmAddLogin"; }

  std::string sAgy;  // the current agency
  std::string sCmp;  // the company, right-justified to 3

  TApNumber* apPrd;
  TApPanel* ApPanel1;
  TAutoAdvanceEdit* edtUserID;
  TAutoAdvanceEdit* edtPass;
  platform::ui::TButton* RzBitBtn1;  // "&OK"
  platform::ui::TButton* RzBitBtn2;  // "&Cancel"
  platform::ui::TButton* btnDelete;
  platform::ui::TDBGrid* RzDBGrid1;
  platform::ui::TStatusBar* StatusBar1;

  // fCheckForPrd: the stored login of an operator; false when there is none.
  bool fCheckForPrd(std::string_view oper, std::string& userId, std::string& password);
  // fSave: adds or changes the login of an operator; true when it was posted.
  bool fSave(std::string_view oper, std::string_view userId, std::string_view password);

  void FormShow();
  void apPrdExit();
  void RzDBGrid1DblClick();
  void btnOkayClick();
  void btnDeleteClick();

private:
  // LocateLogin: the table on the row of (sAgy, sCmp, oper).
  bool LocateLogin(std::string_view oper);
  void ClearEntry();
  // KeepShown: the login of oper, now filled in, kept as shown (a new one when not on file):
  // a save or delete over another workstation's change, delete or add of it is refused.
  void KeepShown(std::string_view oper);
  // OperKey: an operator code in its stored form.
  static std::string OperKey(std::string_view oper);
  TShownRow shown_;
  // CompanyGone: why no login may be saved for the company: its row is not on file now. A
  // save refuses that only for a company on file when the dialog was shown (companyShown_).
  std::string CompanyGone();
  bool companyShown_ = false;
  std::string shownOper_;  // the operator whose login is filled in ("" none)
};

}  // namespace profiles
