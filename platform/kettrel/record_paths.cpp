// File: platform/kettrel/record_paths.cpp
#include "platform/kettrel/record_paths.h"

#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace platform::kettrel {

// Every error the drive table reports becomes kFileNotFound; the message gives the winenv text for
// the specific cause.
Status ResolveRecordPath(std::string_view winPath, std::string& hostPath, std::string& message) {
  const uint32_t code = winenv::ResolvePath(winPath, hostPath);
  if (code == winenv::kErrorSuccess) return kSuccess;
  message = winenv::PathErrorText(winPath, code);
  return kFileNotFound;
}

}  // namespace platform::kettrel
