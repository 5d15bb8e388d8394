// File: utilities/reassign/utility_calls.h
// The host calls of the reassignment program: the `utility` exports it is linked against by
// name, put into the one host-call layer (profiles/core/host_calls.h) when the main form is
// made, so the program calls them through the layer's typed wrappers and its one
// rule for texts too long for a short string.
//
//   host_calls::SetOrlfilesName2("orlfiles.ndx");
//   std::string ap = host_calls::GetOrlfilePath("ap");
//
// Callers: the main form and its runs.
#pragma once

#include "profiles/core/host_calls.h"

namespace reassign {

namespace host_calls = profiles::host_calls;

// REASSIGN_HOST_CALLS(X): the calls the program links, as X(library, name).
#define REASSIGN_HOST_CALLS(X)         \
  X("utility.dll", SetOrlfilesName2)   \
  X("utility.dll", GetOrlfilePath)     \
  X("utility.dll", LeftPad)            \
  X("utility.dll", InterpretStatus)    \
  X("utility.dll", FatalError)         \
  X("utility.dll", LogError)

// LinkUtilityCalls: the linked calls into the host-call layer (the form does it when it is
// made; again does no harm).
void LinkUtilityCalls();

}  // namespace reassign
