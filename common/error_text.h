// File: common/error_text.h
// Win32ErrorText: the short English text of a Windows or service-control error code that the
// setup wizard writes into its log ("Backup: Copy Failed: Sharing violation [...]").
// Any caller may use it.
//
//   Win32ErrorText(1060);  // "The specified service does not exist as an installed service"
//   Win32ErrorText(999);   // "Error code 999"
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Win32ErrorText: the text of a known code, else "Error code " and the code in decimal.
std::string Win32ErrorText(uint32_t code);

}  // namespace common
