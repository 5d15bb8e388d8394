// File: profiles/screens/frame/screen_record_file.h
// TScreenRecordFile: one record file ("ap", "extap") a screen holds from its creation to its
// close: a record-manager handle, opened at the path the host's index gives for the file's
// key with the screen's source name; a failed open is told through FatalError ("Unable to open
// extap file <path>, status is <text>") and the screen goes on without the file.
//
//   TScreenRecordFile extAp;
//   extAp.Open("extap", "Tellary.NIPro", __LINE__);   // logs "ExtApFilePtr returned as (n)"
//   if (extAp.IsOpen()) btrGetEqual(extAp.Handle(), ...);
//   extAp.Close();                                     // btrClose and btrDestroy; again: nothing
//
// Callers: the profile screens, on the user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace profiles {

class TScreenRecordFile {
public:
  TScreenRecordFile() = default;
  ~TScreenRecordFile() { Close(); }
  TScreenRecordFile(const TScreenRecordFile&) = delete;
  TScreenRecordFile& operator=(const TScreenRecordFile&) = delete;

  // Open: a new handle (its number logged as "<Key>FilePtr returned as (n)", "ApFilePtr" for
  // "ap"), then the file at its index path; answers the open's status (0 open).
  int16_t Open(std::string_view key, const char* sourceName, int32_t line);
  // Close: closes and releases the handle (only releases it when the open failed).
  void Close();

  int32_t Handle() const { return handle_; }
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }

private:
  int32_t handle_ = 0;
  bool open_ = false;
  std::string path_;
};

}  // namespace profiles
