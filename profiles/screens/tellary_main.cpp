// File: profiles/screens/tellary_main.cpp
// Loading of libTellary.so. The library imports every host call by name from the host's
// libraries it is linked against: the table below makes the dynamic loader resolve each one
// when the library is loaded, so a host that lacks one fails the load, as a missing import
// does. At load the library then binds its host calls (profiles/core/host_calls.h); a
// binding that fails (a library or export the facade reports missing) is written to
// standard error, and the library's exports then refuse their work. Last it registers its
// screens' exports with the dispatch its own number controls call.
#include <cstdio>

#include "profiles/core/host_calls.h"
#include "profiles/screens/export_frame.h"

namespace profiles {
namespace {

#define TELLARY_HOST_IMPORT(library, name) reinterpret_cast<const void*>(&platform::host::api::name),
[[maybe_unused]] __attribute__((used)) const void* const kHostImports[] = {
    PROFILES_HOST_CALLS(TELLARY_HOST_IMPORT)};
#undef TELLARY_HOST_IMPORT

__attribute__((constructor)) void TellaryLoad() {
  if (!host::BindHostCalls()) std::fprintf(stderr, "Tellary: %s\n", host::BindError().c_str());
  RegisterScreenExports();
}

}  // namespace
}  // namespace profiles
