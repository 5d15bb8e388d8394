// File: profiles/screens/library_exports.cpp
#include "profiles/screens/library_exports.h"

#include "profiles/core/export_guard.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/bank_screen.h"
#include "profiles/screens/class_screen.h"
#include "profiles/screens/cmp_contacts_screen.h"
#include "profiles/screens/company_screen.h"
#include "profiles/screens/contact_find.h"
#include "profiles/screens/department_screen.h"
#include "profiles/screens/gl_screen.h"
#include "profiles/screens/named_insured_find.h"
#include "profiles/screens/producer_screen.h"
#include "profiles/screens/sub_class_screen.h"
#include "profiles/screens/transaction_screen.h"
#include "profiles/screens/vendor_screen.h"

namespace profiles {

void RegisterScreenExports() {
  RegisterShowExport(TShowExport::ShowBankProfile, &ShowBankProfile);
  RegisterShowExport(TShowExport::ShowPrdProfile, &ShowPrdProfile);
  RegisterShowExport(TShowExport::ShowVendorProfile, &ShowVendorProfile);
  RegisterShowExport(TShowExport::ShowDptProfile, &ShowDptProfile);
  RegisterShowExport(TShowExport::ShowTrnProfile, &ShowTrnProfile);
  RegisterShowExport(TShowExport::ShowClsProfile, &ShowClsProfile);
  RegisterShowExport(TShowExport::ShowGLProfile, &ShowGLProfile);
  RegisterShowExport(TShowExport::ShowCmpProfile, &ShowCmpProfile);
  RegisterShowExport(TShowExport::ShowSubClassProfile, &ShowSubClassProfile);
  RegisterShowExport(TShowExport::ShowNISearch, &ShowNISearch);
  RegisterShowExport(TShowExport::ShowCmpContactProfile, &ShowCmpContactProfile);
  RegisterShowExport(TShowExport::ShowCmpContactSearch, &ShowCmpContactSearch);
  RegisterShowExport(TShowExport::ShowContactSearch, &ShowContactSearch);
}

}  // namespace profiles

extern "C" {

void GetWPToolsVersion(char* buffer, int32_t size) { profiles::CopyBack(buffer, size, profiles::kWPToolsVersion); }

}  // extern "C"
