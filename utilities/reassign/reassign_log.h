// File: utilities/reassign/reassign_log.h
// TReassignLog: the run log reassign.txt in the current folder, 8-bit text lines appended to
// what is there. Times come from the injected clock, dates and times in the regional
// short-date and long-time formats.
//
//   TReassignLog log;
//   if (log.Open() != 0) ... the run ends with a message ...
//   log.Write("changing CltCSR (agy [01] from [  1] to [  2])");   // "[time - date] | ..."
//   log.Close();                                                   // "End run ---..."
//
// A write that fails turns the log off for the rest of the run (Failed() tells), so a run
// whose records are half changed still makes its matching SQL change. Callers: the main form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/winenv/files.h"

namespace reassign {

inline constexpr std::string_view kLogFileName = "reassign.txt";

class TReassignLog {
public:
  // Path: the log's Windows path, reassign.txt in the current folder.
  static std::string Path();
  // Open: opens (or creates) the log and writes an empty line and "Reassign Run on " + date
  // + " at " + time. 0 or the Windows error code.
  [[nodiscard]] uint32_t Open();
  bool IsOpen() const { return file_.IsOpen(); }
  // Write: "[" + time + " - " + date + "] | " + text, written through at once.
  void Write(std::string_view text);
  // Close: "End run ------------------------------", then closes; nothing when not open.
  void Close();
  // Failed: a write of this run failed (the lines after it were not written).
  bool Failed() const { return failed_; }

private:
  void Line(std::string_view line);
  platform::winenv::WinFile file_;
  bool failed_ = false;
};

}  // namespace reassign
