// File: profiles/screens/maintenance/bank_screen.h
// TfrmBank: the bank profile screen "Bank Maintenance", the smallest complete maintenance
// screen (maint_screen.h): one row of the table Bank, one "ap" record of type "009" per bank,
// and the bank's next check number, kept in the row's NextCheck and in the host's extra field
// "0090525" (the number shown less one, five digits).
//
//   auto screen = std::make_unique<TfrmBank>(nullptr);   // opens Bank and "ap"
//   screen->strCurrent = "  4";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowBankProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

// The bank screen's constants.
extern const TMaintScreenConstants kBankScreen;
// The extra field of the next check number, and the refusal of one below 1.
inline constexpr std::string_view kNextCheckField = "0090525";
inline constexpr std::string_view kNextCheckTooLow = "Next Check Number must be at least 1.";

class TfrmBank final : public TMaintScreen {
public:
  explicit TfrmBank(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmBank"; }

  std::string& strBank = strCurrent;

  TApNumber* apBnk;
  TAutoAdvanceEdit* edtBankName;
  TAutoAdvanceEdit* edtAlpha;
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
  TAutoAdvanceEdit* edtEmail;
  platform::ui::TMaskEdit* edtPhone;
  platform::ui::TNumericEdit* edtNextChk;
  platform::ui::TComboBox* cbActiveStatue;

  void ClearField() override;
  void NewItemStarted() override;

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  bool ValidateForSave() override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
};

}  // namespace profiles

extern "C" {
// ShowBankProfile: the bank screen on the bank of number ("" or a number not on file: the
// agency's first bank); 2 without the view right ("Access Denied."), else the modal result.
// The number is not copied back.
__attribute__((visibility("default"))) int32_t ShowBankProfile(char* number);
}
