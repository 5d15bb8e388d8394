// File: profiles/screens/frame/screen_record_file.cpp
#include "profiles/screens/frame/screen_record_file.h"

#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/save_journal.h"

namespace profiles {

int16_t TScreenRecordFile::Open(std::string_view key, const char* sourceName, int32_t line, TFailure failure) {
  Close();
  key_ = key;
  handle_ = KettrelOapi();
  const std::string name = key == "ap" ? "Ap" : key == "extap" ? "ExtAp" : std::string(key);
  host_calls::WriteDebugLog(name + "FilePtr returned as (" + std::to_string(handle_) + ")");
  path_ = host_calls::GetOrlfilePath(key);
  // A screen reads only what stands whole: the runs that did not end are put back first, and
  // one going on is waited for.
  if (const size_t slash = path_.find_last_of('\\'); slash != std::string::npos) {
    (void)SettleRuns(true, std::string_view(path_).substr(0, slash));
  }
  const int16_t status =
      btrOpenWithSource(static_cast<int16_t>(handle_), "", path_.c_str(), 1, 1, 0, sourceName, line);
  open_ = status == 0;
  if (!open_ && failure == TFailure::kReport) {
    host_calls::FatalError("Unable to open " + std::string(key) + " file " + path_ + ", status is " +
                     host_calls::InterpretStatus(status));
  }
  return status;
}

void TScreenRecordFile::Close() {
  if (handle_ == 0) return;
  if (open_) {
    CloseRecordFile(static_cast<int16_t>(handle_));
  } else {
    btrDestroy(handle_);
  }
  handle_ = 0;
  open_ = false;
}

}  // namespace profiles
