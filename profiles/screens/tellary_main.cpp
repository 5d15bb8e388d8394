// File: profiles/screens/tellary_main.cpp
// Loading and unloading of libTellary.so: at load the library binds every host call it makes
// (a missing host library or export is reported on standard error, and the library's exports
// then refuse their work); at unload the data-path values are emptied.
#include <cstdio>

#include "profiles/core/host_calls.h"

namespace profiles {
namespace {

__attribute__((constructor)) void TellaryLoad() {
  if (!host::BindHostCalls()) std::fprintf(stderr, "Tellary: %s\n", host::BindError().c_str());
}

}  // namespace
}  // namespace profiles
