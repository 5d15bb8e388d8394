// File: profiles/screens/maintenance/producer_screen.h
// TfrmPrdProfile: the producer profile screen "Operator Maintenance" (maint_screen.h). The
// producers are also the operators who sign on: besides name, address and e-mail each has a
// security level and password (seen and changed only by users with the delete right), a
// restriction of client and dashboard access, a default department and commission, and
// opens the main program's commission window and the two signature editors.
//
// Its particulars: showing it never steps to the first producer (the producer comes from the
// export or the signed-on operator); its own number exit; the default commission marks
// unsaved work through its change event and adds its own last line to the change list; the
// seven-button EnableFields; the security level and password are extra fields of the
// producer, the password never reaches a log, an audit text or a message.
//
//   auto screen = std::make_unique<TfrmPrdProfile>(nullptr);
//   screen->strCurrent = "JD";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowPrdProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kProducerScreen;
// Extra fields of a producer read back on load.
inline constexpr std::string_view kSecurityLevelField = "0020201";
inline constexpr std::string_view kPasswordField = "0020202";
inline constexpr std::string_view kCommissionField = "0020991";
inline constexpr std::string_view kBadDepartment = "Must enter a valid Department Code before saving";

class TfrmPrdProfile final : public TMaintScreen {
public:
  explicit TfrmPrdProfile(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmPrdProfile"; }

  std::string& strPrd = strCurrent;
  // strCommissionPrevText: the commission's text at the last ClearModifiedFlag.
  std::string strCommissionPrevText;

  platform::ui::TLabel* lblOpr;
  TApNumber* apPrd;
  TAutoAdvanceEdit* edtAlpha;
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
  platform::ui::TMaskEdit* edtPhone;
  platform::ui::TComboBox* cbService;
  platform::ui::TComboBox* cbPayable;
  TApNumber* apDpt;
  TApPanel* ApPanel2;  // the default department's name
  TAutoAdvanceEdit* edtEmail;
  platform::ui::TMaskEdit* edtSecurity;
  platform::ui::TMaskEdit* edtPassword;
  platform::ui::TComboBox* cbActiveStatue;
  platform::ui::TButton* btnCommission;
  platform::ui::TButton* btnEmailSig;
  platform::ui::TButton* btnFormSig;
  platform::ui::TNumericEdit* edtCommission;
  TAutoAdvanceEdit* edtPrdName;
  TAutoAdvanceEdit* edtReplyTo;
  platform::ui::TCheckBox* ckReplyTo;
  platform::ui::TComboBox* cbOnlyCSR;

  void ClearField() override;
  // fForSaveFlag: the walk without the number control (a typed number is not unsaved work).
  bool fForSaveFlag() const override;
  void EnableFields(bool fFlag) override;
  std::string ChangedLog() const override;
  void ClearModifiedFlag() override;

  void apPrdExit();
  void btnCommissionClick();
  void btnEmailSigClick();
  void btnFormSigClick();

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  bool ValidateForSave() override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
  // ShowSecurity: the security level and password editable, and the restriction list shown,
  // only for a user with the delete right.
  void ShowSecurity();
  std::string savedAlpha_;
};

}  // namespace profiles

extern "C" {
// ShowPrdProfile: the producer screen on the producer of number (blank: the signed-on
// operator, GetChainOpr); 2 without the view right ("Access Denied."), else the modal result.
__attribute__((visibility("default"))) int32_t ShowPrdProfile(char* number);
}
