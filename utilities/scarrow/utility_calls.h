// File: utilities/scarrow/utility_calls.h
// The host calls Scarrow makes: the `utility` exports it is linked against by name, put into
// the one host-call layer (profiles/core/host_calls.h) when the form is made,
// so the program calls them through the layer's typed wrappers and its one rule for texts too
// long for a short string.
//
//   host_calls::FatalError("Unable to open from AP file " + path + ", status is " +
//                          host_calls::InterpretStatus(status));
//
// Callers: the delete-agency form, on the user-interface thread.
#pragma once

#include "profiles/core/host_calls.h"

namespace scarrow {

namespace host_calls = profiles::host_calls;

// SCARROW_HOST_CALLS(X): the calls the program links, as X(library, name).
#define SCARROW_HOST_CALLS(X)          \
  X("utility.dll", InterpretStatus)    \
  X("utility.dll", FatalError)         \
  X("utility.dll", LogError)

// LinkUtilityCalls: the linked calls into the host-call layer (the form does it when it is
// made; again does no harm).
void LinkUtilityCalls();

}  // namespace scarrow
