// File: profiles/screens/maintenance/department_screen.h
// TfrmDept: the department profile screen "Department Maintenance" (maint_screen.h): one row
// of the table Department per two-character code, with address, phone, fax, e-mail and
// contact, and one "ap" record of type "005". The table keeps no alpha code: a save writes
// it into the "ap" record only, and a load shows the host's extra field "0050510". A save
// also keeps the phone and fax digits in the extra fields "0050070" and "0050071", keyed by
// the code as typed, trimmed.
//
//   auto screen = std::make_unique<TfrmDept>(nullptr);   // opens Department and "ap"
//   screen->strDpt = "01";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowDptProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/ui/mask_edit.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kDepartmentScreen;
// The extra fields: phone and fax digits (written), the alpha code (read).
inline constexpr std::string_view kDeptPhoneField = "0050070";
inline constexpr std::string_view kDeptFaxField = "0050071";
inline constexpr std::string_view kDeptAlphaField = "0050510";

class TfrmDept final : public TMaintScreen {
public:
  explicit TfrmDept(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmDept"; }

  std::string& strDpt = strCurrent;

  TApNumber* apDpt;
  TAutoAdvanceEdit* edtDptName;
  TAutoAdvanceEdit* edtAlpha;
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
  TAutoAdvanceEdit* edtEmail;
  platform::ui::TMaskEdit* edtPhone;
  platform::ui::TMaskEdit* edtFax;
  TAutoAdvanceEdit* edtContact;

  // ClearField: empties the code (and strLastNum), name, address, state, ZIP, fax, contact
  // and alpha; the e-mail and phone keep their text for the next department.
  void ClearField() override;

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
};

}  // namespace profiles

extern "C" {
// ShowDptProfile: the department screen on the department of number ("" or a code not on
// file: the agency's first department); 2 without the view right ("Access Denied."), else
// the modal result. The number is not copied back.
__attribute__((visibility("default"))) int32_t ShowDptProfile(char* number);
}
