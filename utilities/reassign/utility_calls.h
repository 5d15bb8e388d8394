// File: utilities/reassign/utility_calls.h
// The host library calls of the reassignment program, linked from `utility` by name, with
// their short strings marshalled: 8-bit std::string in and out.
//
//   SelectIndexFile("orlfiles.ndx");
//   std::string ap = OrlfilePath("ap");
//   FatalError("Unable to open ApRead file " + ap + ", status is " + InterpretStatus(12));
//
// A text longer than a short string holds is refused (EConvertError), never cut.
// Callers: the main form and its runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reassign {

// SelectIndexFile: SetOrlfilesName2: later OrlfilePath calls of this process read that file.
void SelectIndexFile(const std::string& fileName);
// OrlfilePath: GetOrlfilePath: the index file's value of a key ("ap", "sqlname", ...).
std::string OrlfilePath(std::string_view key);
// LeftPad: the value blank-filled on the left to width (a longer value is kept).
std::string LeftPad(std::string_view value, int32_t width);
// InterpretStatus: a readable text for a record-manager status.
std::string InterpretStatus(int32_t status);
// FatalError: the host shows and logs the message; the caller goes on when it returns.
void FatalError(std::string_view message);

}  // namespace reassign
