// File: profiles/screens/maintenance/agency_screen.h
// TfrmAgyPro: the agency profile screen "Agency Maintenance" (maint_screen.h). It browses
// every agency of the Agency table (no agency filter), uses the agency code as its number,
// keeps each agency's forms, numbering and accounting set-up in the row and in 29 extra
// fields of the saved agency, tells the main program about every saved agency (iInitAgency)
// and records whether the product prints the 2015 client statement in the global settings
// file ("G_fUse2015ClientStatement" of section "Settings").
//
// The extra fields belong to the agency they describe: loading and saving make the shown
// agency the main program's context agency for the reads and writes and restore the one
// before afterwards, also when a step fails.
//
//   auto screen = std::make_unique<TfrmAgyPro>(nullptr);
//   screen->strCurrent = "2";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowAgyProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/page_control.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kAgencyScreen;
// The global setting of the statement form and its section.
inline constexpr std::string_view kUse2015StatementKey = "G_fUse2015ClientStatement";
inline constexpr std::string_view kSettingsSection = "Settings";

class TfrmAgyPro final : public TMaintScreen {
public:
  explicit TfrmAgyPro(platform::ui::TComponent* owner);
  ~TfrmAgyPro() override;
  std::string ClassName() const override { return "TfrmAgyPro"; }

  std::string& strAgy = strCurrent;
  // fUse2015Statement: the global statement setting as read at creation.
  bool fUse2015Statement = false;

  platform::ui::TPageControl* pgAgency;
  platform::ui::TTabSheet* tabBasic;
  platform::ui::TTabSheet* tabForms;
  platform::ui::TTabSheet* tabAccounting;

  // "Basic Info".
  TApNumber* apAgy;
  TAutoAdvanceEdit* edtAgyName;
  TAutoAdvanceEdit* edtAlpha;
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
  platform::ui::TMaskEdit* edtPhone;
  platform::ui::TMaskEdit* edtFax;
  TAutoAdvanceEdit* edtContact;
  TAutoAdvanceEdit* edtFedID;
  TAutoAdvanceEdit* edtStateLic;
  platform::ui::TComboBox* cbAgyType;
  // "Forms/Numbering Setups".
  platform::ui::TComboBox* cbAddrForm;
  platform::ui::TComboBox* cbAddrState;
  platform::ui::TComboBox* cbAddrInv;
  platform::ui::TComboBox* cbEnterBy;
  platform::ui::TNumericEdit* edtInvCopy;
  platform::ui::TComboBox* cbShowCmp;
  platform::ui::TComboBox* cbInvForm;
  platform::ui::TComboBox* cbChkForm;
  platform::ui::TComboBox* cbStateForm;
  platform::ui::TNumericEdit* dClt;
  platform::ui::TNumericEdit* dJrn;
  platform::ui::TNumericEdit* dInv;
  platform::ui::TNumericEdit* dCash;
  platform::ui::TNumericEdit* dVoucher;
  platform::ui::TNumericEdit* dAdjInv;
  // "Accounting Setups".
  platform::ui::TComboBox* cbFiscalYear;
  TApNumber* apVendor;
  TApNumber* apRetained;
  TApNumber* apProfit;
  TApNumber* apCashTrn;
  TApNumber* apChkTrn;
  platform::ui::TComboBox* cbLateCharge;
  platform::ui::TComboBox* cbAllow;
  platform::ui::TComboBox* cbStatementDelivery;

  void ClearField() override;
  // ClearModifiedFlag: also makes the numeric edits' values the ones a change is counted from.
  void ClearModifiedFlag() override;
  // ChangedLog: the pattern's list without the Federal ID, which stays out of the audit trail
  // (a change of it still asks to save).
  std::string ChangedLog() const override;

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  bool ValidateForSave() override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void BeforeApWrite() override;
  void SaveUndone() override { RestoreChain(); }
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
  // RestoreChain: the context agency the save found, back once the saved agency's fields are
  // written (or the screen goes).
  void RestoreChain();
  std::string savedChain_;
  bool chainMoved_ = false;
  std::string ApAgency() const override;
  platform::ui::TComboBox* MakePageList(platform::ui::TWinControl* page, const char* name, const char* hint,
                                        std::initializer_list<std::pair<const char*, const char*>> items);
  platform::ui::TNumericEdit* MakeNextNumber(const char* name, const char* hint);
  TApNumber* MakeAccount(const char* name, TApType kind, int width, TIfBlank ifBlank);
};

}  // namespace profiles

extern "C" {
// ShowAgyProfile: the agency screen on the agency of code (blank: the main program's context
// agency, GetChainAgy); 2 without the view right ("Access Denied."), else the modal result.
__attribute__((visibility("default"))) int32_t ShowAgyProfile(char* code);
}
