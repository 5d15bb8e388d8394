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
#define CHECKS_HOST_CALL_BIND(library, name)                                                          \
  if (error.empty()) {                                                                                \
    calls.name = reinterpret_cast<decltype(calls.name)>(profiles::host::ResolveHostCall(library, #name, error)); \
  }
  CHECKS_HOST_CALLS(CHECKS_HOST_CALL_BIND)
#undef CHECKS_HOST_CALL_BIND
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

void SetChecksHostCalls(const ChecksHostCalls& calls) {
  State().calls = calls;
  State().bound = true;
  State().error.clear();
}

}  // namespace checks::host
