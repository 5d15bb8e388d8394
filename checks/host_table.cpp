// File: checks/host_table.cpp
#include "checks/host_table.h"

#include "profiles/core/host_calls.h"

namespace checks::host_calls {
namespace {

// A function-local static, so the binding exists on first use whatever order the library's globals
// are built in, and every call shares one table and one error.
profiles::host_calls::CallTableBinding<ChecksHostCalls>& State() {
  static profiles::host_calls::CallTableBinding<ChecksHostCalls> binding;
  return binding;
}

}  // namespace

bool BindChecksHostCalls() {
  if (!profiles::host_calls::BindHostCalls()) {
    // The core's error is kept as this library's, and its own table is never tried.
    State().error = profiles::host_calls::BindError();
    return false;
  }
  // The lambda's body is the call list expanded with PROFILES_BIND_HOST_CALL.
  return State().Bind([](ChecksHostCalls& calls, std::string& error) { CHECKS_HOST_CALLS(PROFILES_BIND_HOST_CALL) });
}

// True only while both bindings hold.
bool ChecksBound() { return State().bound && profiles::host_calls::IsBound(); }
const std::string& ChecksBindError() { return State().error; }
const ChecksHostCalls& ChecksCalls() { return State().calls; }

}  // namespace checks::host_calls
