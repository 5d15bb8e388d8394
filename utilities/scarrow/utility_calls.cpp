// File: utilities/scarrow/utility_calls.cpp
#include "utilities/scarrow/utility_calls.h"

#include "platform/host/exports/utility.h"

namespace scarrow {

void LinkUtilityCalls() {
  host_calls::HostCalls calls;
  // Expands PROFILES_LINK_HOST_CALL once for each listed call: InterpretStatus, FatalError, then
  // LogError.
  SCARROW_HOST_CALLS(PROFILES_LINK_HOST_CALL)
  host_calls::SetHostCalls(calls);
}

}  // namespace scarrow
