// File: platform/host/check_run_record.h
// What a check run is about to change in the check register, written before it marks its
// checks printed and removed when the run has settled (the report saved and accepted, the
// flags given back, or a failure), so that a run ended by a crash or a kill is settled by the
// next start: its checks get the flags they had before it.
//
// Each running run keeps its own record in <root>\data\host\checkruns\ (run-1.txt, ...),
// held open exclusively for as long as the process runs it; a record that can be opened is one
// whose run ended without settling. One line a check: bank, number, the printed and issued
// flags before the run, and the check's register line as the run marked it.
//
//   CheckRunRecord record;
//   if (record.Begin(entries) != 0) ... nothing marked ...
//   ... mark, print, give back ...
//   record.Settle();
//   for (UnsettledRun& run : TakeUnsettledRuns()) ... give run.entries their flags back ...
//
// Who may call it: the host's check run (check_store.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winenv/files.h"

namespace platform::host {

struct CheckRunEntry {
  std::string bank;
  std::string number;
  std::string printedBefore;
  std::string issuedBefore;
  std::string markedLine;  // the register line (without its line end) as the run marked it
};

class CheckRunRecord {
public:
  CheckRunRecord() = default;
  ~CheckRunRecord();  // settles a record still held
  CheckRunRecord(const CheckRunRecord&) = delete;
  CheckRunRecord& operator=(const CheckRunRecord&) = delete;

  // Begin: a new record holding entries, on disk before the call returns. 0 or a Windows
  // error code (then there is no record).
  [[nodiscard]] uint32_t Begin(const std::vector<CheckRunEntry>& entries);
  // Settle: the record emptied and removed; the run has nothing left to give back.
  void Settle();
  // Keep: the record let go as it is, for the next start to settle (the run could not).
  void Keep();
  bool Held() const { return file_.IsOpen(); }

private:
  platform::winenv::WinFile file_;
  std::string path_;
};

// UnsettledRun: the record of a run that ended without settling, held by this process until
// Done (or its end), so that two starts never settle one run twice.
struct UnsettledRun {
  std::string path;
  std::vector<CheckRunEntry> entries;
  platform::winenv::WinFile file;
  // Done: the record emptied and removed, once its checks have their flags back.
  void Done();
};

// TakeUnsettledRuns: the records no running run holds. An empty record (a run that settled
// as it ended) is removed at once and not answered.
std::vector<UnsettledRun> TakeUnsettledRuns();

}  // namespace platform::host
