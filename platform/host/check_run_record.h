// File: platform/host/check_run_record.h
// What a check run is about to change in the check register, written before it marks its
// checks printed and removed when the run has settled (the report saved and accepted, the
// flags given back, or a failure), so that a run ended by a crash or a kill is settled by the
// next start: its checks get the flags they had before it, on the lines it marked that still
// hold its marks.
//
// Each running run keeps its own record in <root>\data\host\checkruns\ (run-1.txt, ...),
// held open for as long as the process runs it, shared, so that another run can read which
// checks it holds; a record whose run ended without settling is one nobody holds. One line a
// check: bank, number, the printed and issued flags before the run (a byte each), where its
// register line starts, and that line as the run marked it. Records are written, read and
// removed under the register's lock (check_register_file.h).
//
//   CheckRunRecord record;
//   if (record.Begin(entries) != 0) ... nothing marked ...
//   ... mark, print, give back ...
//   record.Settle();
//   for (FoundRun& run : FindCheckRuns()) ... run.live: its checks are being printed ...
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
  int64_t offset = 0;      // where its register line starts
  std::string markedLine;  // the register line (without its line end) as the run marked it
};

class CheckRunRecord {
public:
  CheckRunRecord() = default;
  ~CheckRunRecord();  // settles a record still held
  CheckRunRecord(const CheckRunRecord&) = delete;
  CheckRunRecord& operator=(const CheckRunRecord&) = delete;

  // Begin: a new record holding entries, on the disk before the call returns. 0 or a Windows
  // error code (then there is no record).
  [[nodiscard]] uint32_t Begin(const std::vector<CheckRunEntry>& entries);
  // Settle: the record emptied and removed; the run has nothing left to give back.
  void Settle();
  // Narrow: the record holding entries alone from now on (the checks still to be given back,
  // when the run cannot give them back itself). 0 or a Windows error code.
  [[nodiscard]] uint32_t Narrow(const std::vector<CheckRunEntry>& entries);
  // Keep: the record let go as it is, for the next start to settle (the run could not).
  void Keep();
  bool Held() const { return file_.IsOpen(); }

private:
  platform::winenv::WinFile file_;
  std::string path_;
};

// FoundRun: a record as found: its run is going on (live: a process holds it), or it ended
// without settling; then the record is held by this process until Done (or its end), so that
// two starts never settle one run twice.
struct FoundRun {
  std::string path;
  bool live = false;
  // unreadable: a line of it is no entry (a record nobody wrote so); what it is, else "".
  std::string unreadable;
  std::vector<CheckRunEntry> entries;  // its whole lines
  // cutLine: its last line, not written whole (the run ended while writing its record, before
  // it marked anything): the fields it holds; empty when there is none.
  std::vector<std::string> cutLine;
  platform::winenv::WinFile file;
  // Done: the record emptied and removed, once it is settled.
  void Done();
};

// FindCheckRuns (under the register's lock): the records there are, live ones included. An
// empty record of an ended run (one that settled as it ended) is removed at once and not
// answered.
std::vector<FoundRun> FindCheckRuns();

}  // namespace platform::host
