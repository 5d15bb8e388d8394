// File: utilities/scarrow/utility_calls.h
// The calls Scarrow makes into the host's `utility` library (libutility.so, linked by name),
// with the texts marshalled to and from the library's length-prefixed short strings. A text
// too long for a short string is refused by the library's rules: FatalError then shows the
// first 255 bytes rather than nothing, InterpretStatus answers the bare number.
//
//   scarrow::FatalError("Unable to open from AP file " + path + ", status is " +
//                       scarrow::InterpretStatus(status));
//
// Callers: the delete-agency form, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scarrow {

// FatalError: the host shows and logs the message; the caller goes on when it returns.
void FatalError(std::string_view message);
// InterpretStatus: the readable text of a record-manager status.
std::string InterpretStatus(int32_t status);

}  // namespace scarrow
