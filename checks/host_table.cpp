// File: checks/host_table.cpp
#include "checks/host_table.h"

#include "profiles/core/host_calls.h"

namespace checks::host {
namespace {

struct Binding {
  ChecksHostCalls calls;
  bool bound = false;
  std::string error;
};

Binding& State() {
  static Binding binding;
  return binding;
}

}  // namespace

bool BindChecksHostCalls() {
  Binding& state = State();
  if (state.bound) return true;
  if (!profiles::host::BindHostCalls()) {
    state.error = profiles::host::BindError();
    return false;
  }
  ChecksHostCalls calls;
  std::string error;
  CHECKS_HOST_CALLS(PROFILES_BIND_HOST_CALL)
  if (!error.empty()) {
    state.error = error;
    return false;
  }
  state.calls = calls;
  state.bound = true;
  state.error.clear();
  return true;
}

bool ChecksBound() { return State().bound && profiles::host::IsBound(); }
const std::string& ChecksBindError() { return State().error; }
const ChecksHostCalls& ChecksCalls() { return State().calls; }

}  // namespace checks::host
