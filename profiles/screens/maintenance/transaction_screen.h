// File: profiles/screens/maintenance/transaction_screen.h
// TfrmTransMaint: the transaction profile screen "Transaction Maintenance" (maint_screen.h):
// one row of the table Trans per three-character code with its name and transaction type
// (1 to 9), one "ap" record of type "007" without address data, and the type's value in the
// host's extra field "0070706". The table keeps no alpha code: a save writes it into the "ap"
// record, and a load shows the host's extra field "0070702".
//
//   auto screen = std::make_unique<TfrmTransMaint>(nullptr);
//   screen->strTrn = "001";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowTrnProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/ui/list_controls.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kTransactionScreen;
inline constexpr std::string_view kTrnTypeField = "0070706";
inline constexpr std::string_view kTrnAlphaField = "0070702";
// The refusal of a save with no transaction type chosen.
inline constexpr std::string_view kNoTransactionType = "Must select a Transaction Type before saving";

class TfrmTransMaint final : public TMaintScreen {
public:
  explicit TfrmTransMaint(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmTransMaint"; }

  std::string& strTrn = strCurrent;

  TApNumber* apTrn;
  TAutoAdvanceEdit* edtTrnName;
  TAutoAdvanceEdit* edtAlpha;
  platform::ui::TComboBox* cbTransType;  // the nine types, by value "1" to "9"

  // ClearField: empties code, name and alpha; the type "New Issue".
  void ClearField() override;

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
// ShowTrnProfile: the transaction screen on the code of number ("" or a code not on file:
// the agency's first transaction); 2 without the view right ("Access Denied."), else the
// modal result. The number is not copied back.
__attribute__((visibility("default"))) int32_t ShowTrnProfile(char* number);
}
