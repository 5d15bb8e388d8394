// File: checks/checks_main.cpp
// Loading of libchecks.so. The library imports its host calls by name from the host's
// libraries it is linked against: the table below makes the dynamic loader resolve each one
// when the library is loaded, so a host that lacks one fails the load, as a missing import
// does. At load the library then binds the profile library core's host calls and its own
// (checks/host_table.h); a binding that fails is written to standard error, and the exports
// then refuse their work. Last it takes the profile screens of Tellary, which it is linked
// against by name, into its dispatch table.
//
// For tests that load the library with dlopen, C entries set the library's own copies of the
// UI driver slot and the clock, and run checks as fPrintChecks does without its dialog.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "checks/host_table.h"
#include "checks/print_run.h"
#include "platform/base/clock.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/library.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/show_dispatch.h"

extern "C" {
__attribute__((visibility("default"))) void CorvaneTestSetUiDriver(platform::ui::UiDriver* driver) {
  platform::ui::SetUiDriver(driver);
}
__attribute__((visibility("default"))) void CorvaneTestSetClock(platform::base::Clock* clock) {
  platform::base::SetClock(clock);
}
// ChecksTestRunCheckRuns: checks::RunCheckRuns over count ranges.
__attribute__((visibility("default"))) void ChecksTestRunCheckRuns(const char* databaseName, const char* bank,
                                                                   const char* checkNumber,
                                                                   const checks::PrintRange* ranges, int32_t count) {
  checks::RunCheckRuns(databaseName, bank, checkNumber,
                       std::vector<checks::PrintRange>(ranges, ranges + (count > 0 ? count : 0)));
}
}

namespace checks {
namespace {

#define CHECKS_HOST_IMPORT(library, name) reinterpret_cast<const void*>(&platform::host::api::name),
[[maybe_unused]] __attribute__((used)) const void* const kHostImports[] = {
    PROFILES_HOST_CALLS(CHECKS_HOST_IMPORT) CHECKS_HOST_CALLS(CHECKS_HOST_IMPORT)};
#undef CHECKS_HOST_IMPORT

// RegisterTellaryShows: the profile screens a right-click on a bank or operator number opens
// are Tellary's; the library is linked against it by name, so it is loaded already. Each of
// the eight exports it has goes into this library's dispatch table; one it lacks stays
// unregistered and answers "no screen", logged.
void RegisterTellaryShows() {
  using profiles::TShowExport;
  platform::winenv::Library tellary;
  if (tellary.Attach("Tellary.dll") != 0) {
    std::fprintf(stderr, "checks: libTellary.so is not loaded; profile screens cannot be opened\n");
    return;
  }
  for (TShowExport which : {TShowExport::ShowBankProfile, TShowExport::ShowClsProfile, TShowExport::ShowCmpProfile,
                            TShowExport::ShowDptProfile, TShowExport::ShowGLProfile, TShowExport::ShowPrdProfile,
                            TShowExport::ShowTrnProfile, TShowExport::ShowVendorProfile}) {
    using Export = std::remove_pointer_t<profiles::TShowNumberExport>;
    if (auto* fn = tellary.Entry<Export>(profiles::ShowExportName(which))) {
      (void)profiles::RegisterShowExport(which, fn);
    }
  }
  // Only this handle goes with tellary: the library stays loaded as this one's dependency.
}

__attribute__((constructor)) void ChecksLoad() {
  RegisterTellaryShows();
  platform::ui::Application().Title = "checks";  // completes the dialog's settings key
  if (!host_calls::BindChecksHostCalls()) std::fprintf(stderr, "checks: %s\n", host_calls::ChecksBindError().c_str());
}

}  // namespace
}  // namespace checks
