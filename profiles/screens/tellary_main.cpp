// File: profiles/screens/tellary_main.cpp
// Loading of libTellary.so. The library imports every host call by name from the host's
// libraries it is linked against: the table below makes the dynamic loader resolve each one
// when the library is loaded, so a host that lacks one fails the load, as a missing import
// does. At load the library then binds its host calls (profiles/core/host_calls.h); a
// binding that fails (a library or export the facade reports missing) is written to
// standard error, and the library's exports then refuse their work. Last it registers its
// screens' exports with the dispatch its own number controls call.
//
// For tests that load the library with dlopen, C entries set the library's own copies of the
// UI driver slot, the clock, the regional settings and the attachment-tag number source.
#include <cstdio>

#include "platform/base/clock.h"
#include "platform/base/regional.h"
#include "platform/ui/ui_driver.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/library_exports.h"

extern "C" {
__attribute__((visibility("default"))) void CorvaneTestSetUiDriver(platform::ui::UiDriver* driver) {
  platform::ui::SetUiDriver(driver);
}
__attribute__((visibility("default"))) void CorvaneTestSetClock(platform::base::Clock* clock) {
  platform::base::SetClock(clock);
}
__attribute__((visibility("default"))) void CorvaneTestSetRegional(platform::base::RegionalSettings* settings) {
  platform::base::SetRegional(settings);
}
__attribute__((visibility("default"))) void TellaryTestSetAttachTagNumberSource(
    profiles::TAttachTagNumberSource* source) {
  profiles::SetAttachTagNumberSource(source);
}
__attribute__((visibility("default"))) void TellaryTestSetRunHook(void (*hook)(int moment)) {
  profiles::SetRunHook(hook);
}
__attribute__((visibility("default"))) void TellaryTestSetJournalFiles(int on) { profiles::SetJournalFiles(on != 0); }
}

namespace profiles {
namespace {

#define TELLARY_HOST_IMPORT(library, name) reinterpret_cast<const void*>(&platform::host::api::name),
[[maybe_unused]] __attribute__((used)) const void* const kHostImports[] = {
    PROFILES_HOST_CALLS(TELLARY_HOST_IMPORT)};
#undef TELLARY_HOST_IMPORT

__attribute__((constructor)) void TellaryLoad() {
  if (!host_calls::BindHostCalls()) std::fprintf(stderr, "Tellary: %s\n", host_calls::BindError().c_str());
  RegisterScreenExports();
}

}  // namespace
}  // namespace profiles
