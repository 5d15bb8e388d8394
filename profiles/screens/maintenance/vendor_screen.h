// File: profiles/screens/maintenance/vendor_screen.h
// TfrmVend: the vendor profile screen "Vendor Maintenance" (maint_screen.h). Vendors share
// the "ap" profile type "003" with the companies; the record's kind byte tells them apart
// ('V' vendor, 'C' company), and a company's number is refused: the screen says so, empties
// itself and writes nothing, the company's record untouched. Besides the address page it
// keeps a page of 1099 information, a default bank (a list of the agency's banks from the
// SQL database) and check type for vouchers, and 14 extra fields of the vendor, written for
// the vendor made the main program's context company.
//
//   auto screen = std::make_unique<TfrmVend>(nullptr);
//   screen->strCurrent = "006";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowVendorProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/page_control.h"
#include "profiles/core/sql_lookup_combo.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kVendorScreen;
inline constexpr std::string_view kIsCompany = " is already defined as a company";

// FormatSSN: a stored social security number as shown: trimmed, and nine characters get
// their dashes ("123456789" -> "123-45-6789"); one without digits (the blank masked
// "   -  -") is blank; anything else is shown as stored.
std::string FormatSSN(std::string_view stored);

class TfrmVend final : public TMaintScreen {
public:
  explicit TfrmVend(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmVend"; }

  std::string& strVendor = strCurrent;

  platform::ui::TPageControl* pgVendor;
  platform::ui::TTabSheet* tabBasic;
  platform::ui::TTabSheet* tab1099;

  // "Basic Information".
  TApNumber* apVendor;
  TAutoAdvanceEdit* edtVendorName;
  TAutoAdvanceEdit* edtAlpha;
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
  platform::ui::TMaskEdit* edtPhone;
  platform::ui::TMaskEdit* edtFax;
  TAutoAdvanceEdit* edtContact;
  TAutoAdvanceEdit* edtEmail;
  platform::ui::TComboBox* cbActiveStatue;
  TAutoAdvanceEdit* edtWebsite;
  TKivPVSQLCombobox* fldBank;
  platform::ui::TComboBox* cbChkType;
  // "1099 Information".
  TAutoAdvanceEdit* edt1099Name;
  TAutoAdvanceEdit* edt1099Addr;
  TAutoAdvanceEdit* edt1099City;
  TPKMStateComboBox* cb1099State;
  TKivZipCodeEdit* edt1099Zip;
  platform::ui::TNumericEdit* d1099Amt;
  platform::ui::TComboBox* cbBillingMethod;
  platform::ui::TComboBox* cbOrganization;
  TAutoAdvanceMaskEdit* fld1099FedID;
  TAutoAdvanceMaskEdit* fld1099SSN;
  TPKMComboBox* cbTen99Form;

  void ClearField() override;
  // EnableFields: History, Delete and Save; Create New keeps its state (a refused company
  // number leaves it usable).
  void EnableFields(bool fFlag) override;
  // ClearModifiedFlag: also makes the 1099 amount's value the one a change is counted from.
  void ClearModifiedFlag() override;

private:
  void PrepareTables() override;
  bool RefuseLocated() override;
  void LoadFields(platform::pvdb::TPvTable& table) override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
};

}  // namespace profiles

extern "C" {
// ShowVendorProfile: the vendor screen on the vendor of number; 2 without the edit right
// ("Access Denied."), else the modal result.
__attribute__((visibility("default"))) int32_t ShowVendorProfile(char* number);
}
