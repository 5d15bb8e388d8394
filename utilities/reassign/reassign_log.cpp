// File: utilities/reassign/reassign_log.cpp
#include "utilities/reassign/reassign_log.h"

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/winenv/paths.h"

namespace reassign {

using platform::base::DateToStr;
using platform::base::GetClock;
using platform::base::TimeToStr;
using platform::winenv::Disposition;

// Appends run lines to reassign.txt in the current folder. Open moves to the end of the existing
// file and writes a blank line and a run header. Write stamps each entry with the clock's time and
// date, and Close writes the end-of-run line. Every line goes through Line, which drops output
// once a write fails; failed_ then stays set until the next Open.
std::string TReassignLog::Path() {
  return platform::base::IncludeTrailingBackslash(platform::winenv::CurrentFolder()) + std::string(kLogFileName);
}

uint32_t TReassignLog::Open() {
  failed_ = false;
  uint32_t err = file_.Open(Path(), platform::winenv::kGenericRead | platform::winenv::kGenericWrite,
                            platform::winenv::kShareRead, Disposition::kOpenAlways);
  int64_t size = 0;
  if (err == 0) err = file_.Size(size);
  // Seeking to the current size makes the new run follow earlier runs instead of overwriting them.
  if (err == 0) err = file_.Seek(size);
  if (err != 0) {
    file_.Close();
    return err;
  }
  platform::base::TDateTime now = GetClock().Now();
  Line("");
  Line("Reassign Run on " + DateToStr(now) + " at " + TimeToStr(now));
  return 0;
}

void TReassignLog::Write(std::string_view text) {
  platform::base::TDateTime now = GetClock().Now();
  Line("[" + TimeToStr(now) + " - " + DateToStr(now) + "] | " + std::string(text));
}

void TReassignLog::Close() {
  if (!file_.IsOpen()) return;
  Line("End run ------------------------------");
  file_.Close();
}

void TReassignLog::Line(std::string_view line) {
  if (!file_.IsOpen() || failed_) return;
  std::string bytes = std::string(line) + "\r\n";
  if (file_.Write(bytes.data(), bytes.size()) != 0) failed_ = true;
}

}  // namespace reassign
