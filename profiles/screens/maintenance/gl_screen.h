// File: profiles/screens/maintenance/gl_screen.h
// TfrmGLMaint: the G/L account profile screen "General Ledger (G/L) Maintenance"
// (maint_screen.h): one row of the table GLCodes per four-character account code with its
// name, alpha code, type and sub-type, sub-account type, inquiry option, report subtotal and
// "Use as Vendor" flag; one "ap" record of type "008" without address data; and six extra
// fields of the host written on every save (none read back). An account's classification
// (type, sub-type, sub-accounts) is fixed once it is stored: a load locks those lists, and
// only an empty screen (Create New, a new code, a delete) unlocks them. A delete needs the
// operator's password again.
//
//   auto screen = std::make_unique<TfrmGLMaint>(nullptr);
//   screen->strGL = "1000";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowGLProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kGLScreen;

class TfrmGLMaint final : public TMaintScreen {
public:
  explicit TfrmGLMaint(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmGLMaint"; }

  std::string& strGL = strCurrent;

  TApNumber* apGL;
  TAutoAdvanceEdit* edtGLName;
  TAutoAdvanceEdit* edtAlpha;
  platform::ui::TComboBox* cbGLType;      // A, L, C, I, E
  platform::ui::TComboBox* cbGLSubType;   // filled by the type rules
  platform::ui::TComboBox* cbSubAcct;     // "000" none, or the sub-accounts' profile type
  platform::ui::TComboBox* cbGLInq;       // T, M, A
  platform::ui::TComboBox* cbReportSubT;  // D, N
  platform::ui::TCheckBox* ckCmpAsVend;   // "Use as Vendor"

  // ClearField: an empty asset account: the lists unlocked, type "Asset" with its first
  // sub-type, no sub-accounts, "Totals Only", "Department Sub-Totals", no vendor flag.
  void ClearField() override;
  // cbGLTypeChange: the type rules: the sub-types of the type chosen; a capital account has
  // none and no sub-accounts (and then the vendor-flag rule runs).
  void cbGLTypeChange();
  // cbSubAcctChange: the vendor-flag rule: "Use as Vendor" shows for company sub-accounts,
  // never on the accounts 2110 and 1130.
  void cbSubAcctChange();

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
  void LockClassification(bool locked);

  // The classification a save writes: the lists' values, or, for a stored row whose type
  // is empty (the lists then show nothing of its own), the stored values unchanged.
  struct Classification {
    std::string type, subType, subAcct;
  };
  Classification Chosen() const;
  std::optional<Classification> stored_;
  std::string savedAlpha_;  // the alpha code of the save in progress
};

}  // namespace profiles

extern "C" {
// ShowGLProfile: the G/L account screen on the account of number ("" or a code not on file:
// the agency's first account); 2 without the view right ("Access Denied."), else the modal
// result. The number is not copied back.
__attribute__((visibility("default"))) int32_t ShowGLProfile(char* number);
}
