// File: utilities/reassign/utility_calls.cpp
#include "utilities/reassign/utility_calls.h"

#include "platform/host/exports/utility.h"

namespace reassign {

// The call list applies PROFILES_LINK_HOST_CALL to each listed export against calls, and the
// filled set is then installed as the layer's.
void LinkUtilityCalls() {
  host_calls::HostCalls calls;
  REASSIGN_HOST_CALLS(PROFILES_LINK_HOST_CALL)
  host_calls::SetHostCalls(calls);
}

}  // namespace reassign
