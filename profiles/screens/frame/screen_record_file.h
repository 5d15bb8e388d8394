// File: profiles/screens/frame/screen_record_file.h
// TScreenRecordFile: one record file ("ap", "extap") a screen holds from its creation to its
// close: a record-manager handle, opened at the path the host's index gives for the file's
// key with the screen's source name; a failed open is told through FatalError ("Unable to open
// extap file <path>, status is <text>") and the screen goes on without the file. Every screen
// holds its "ap" and "extap" handles in one of these: it closes the file once (a handle whose
// open failed is only released) and its destructor releases what its owner did not close.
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

  // How a failed open is told: through FatalError, or not at all (the caller tells it).
  enum class TFailure { kReport, kQuiet };

  // Open: a new handle (its number logged as "<Key>FilePtr returned as (n)", "ApFilePtr" for
  // "ap"), then the file at its index path; answers the open's status (0 open). A holder that
  // is open already is closed first.
  int16_t Open(std::string_view key, const char* sourceName, int32_t line, TFailure failure = TFailure::kReport);
  // Close: closes and releases the handle (only releases it when the open failed).
  void Close();

  int32_t Handle() const { return handle_; }
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }
  // Key: the file's index key as opened ("ap", "extap").
  const std::string& Key() const { return key_; }

private:
  int32_t handle_ = 0;
  std::string key_;
  bool open_ = false;
  std::string path_;
};

}  // namespace profiles
