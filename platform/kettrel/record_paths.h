// File: platform/kettrel/record_paths.h
// The host path of a record file named by a Windows path, through the machine's drive table.
//
//   std::string host, message;
//   if (ResolveRecordPath("C:\\DATA\\ap", host, message) == kSuccess) ...
//
// Callers: the C interface and the kettrel tool.
#pragma once

#include <string>
#include <string_view>

#include "platform/kettrel/status.h"

namespace platform::kettrel {

// ResolveRecordPath: answers kSuccess, or kFileNotFound for a path that names no place on
// the machine (unmapped drive, missing folder, drive not ready, bad name); message tells why.
[[nodiscard]] Status ResolveRecordPath(std::string_view winPath, std::string& hostPath, std::string& message);

}  // namespace platform::kettrel
