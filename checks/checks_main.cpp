// File: checks/checks_main.cpp
// Loading of libchecks.so. The library imports its host calls by name from the host's
// libraries it is linked against: the table below makes the dynamic loader resolve each one
// when the library is loaded, so a host that lacks one fails the load, as a missing import
// does. At load the library then binds the profile library core's host calls and its own
// (checks/host_table.h); a binding that fails is written to standard error, and the exports
// then refuse their work.
#include <cstdio>

#include "checks/host_table.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/host_calls.h"

namespace checks {
namespace {

#define CHECKS_HOST_IMPORT(library, name) reinterpret_cast<const void*>(&platform::host::api::name),
[[maybe_unused]] __attribute__((used)) const void* const kHostImports[] = {
    PROFILES_HOST_CALLS(CHECKS_HOST_IMPORT) CHECKS_HOST_CALLS(CHECKS_HOST_IMPORT)};
#undef CHECKS_HOST_IMPORT

__attribute__((constructor)) void ChecksLoad() {
  platform::ui::Application().Title = "checks";  // completes the dialog's settings key
  if (!host::BindChecksHostCalls()) std::fprintf(stderr, "checks: %s\n", host::ChecksBindError().c_str());
}

}  // namespace
}  // namespace checks
