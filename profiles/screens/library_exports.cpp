// File: profiles/screens/library_exports.cpp
#include "profiles/screens/library_exports.h"

#include "profiles/core/export_guard.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/maintenance/bank_screen.h"
#include "profiles/screens/maintenance/class_screen.h"
#include "profiles/screens/contacts/cmp_contacts_screen.h"
#include "profiles/screens/maintenance/company_screen.h"
#include "profiles/screens/contacts/contact_find.h"
#include "profiles/screens/maintenance/department_screen.h"
#include "profiles/screens/maintenance/gl_screen.h"
#include "profiles/screens/clients/named_insured_find.h"
#include "profiles/screens/maintenance/producer_screen.h"
#include "profiles/screens/maintenance/sub_class_screen.h"
#include "profiles/screens/maintenance/transaction_screen.h"
#include "profiles/screens/maintenance/vendor_screen.h"

namespace profiles {

// Each line pairs one TShowExport key with the screen function of the same name, thirteen in all,
// so every one of these screens can be reached through the dispatch table.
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

// The version text is copied into the caller's buffer as at most size - 1 characters and a
// terminating zero, so size 4 gives "8.1" and size 7 or more gives all of "8.10.1"; extern "C"
// keeps the name unmangled, so the main program can look it up by name in the loaded library.
void GetWPToolsVersion(char* buffer, int32_t size) { profiles::CopyBack(buffer, size, profiles::kWPToolsVersion); }

}  // extern "C"
