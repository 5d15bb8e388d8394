// File: platform/kettrel/trace.h
// The record manager's own debug trace: one timestamped line per failed call, naming the
// call, the handle, the caller's source and line (BFSetKettrelSourceFile), the path and the
// status. The trace goes to the host file named by CORVANE_KETTREL_TRACE (appended); without
// it nothing is written. A failed write is ignored: tracing never changes a call's result.
//
//   TraceLine("btrOpen(3) status 12 at Tellary.BankPro:120 path C:\\DATA\\ap: no such file");
//
// Callers: the C interface.
#pragma once

#include <string_view>

namespace platform::kettrel {

// The environment variable naming the trace file.
inline constexpr const char* kTraceVariable = "CORVANE_KETTREL_TRACE";

void TraceLine(std::string_view text);

}  // namespace platform::kettrel
