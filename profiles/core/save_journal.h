// File: profiles/core/save_journal.h
// The journal of one save or delete: before its first store stands, the run writes (one file,
// flushed once, in the data folder beside the "ap" record file) every store's state before it:
// each table row or its absence, each record's bytes or absence, each extra field's value, the
// main program's subclass row. The run holds the file open (locked) while it lives; once what
// it claims stands (every store written and the audit record written) it marks the journal
// done and removes it. A journal whose run is gone (killed, or a take-back that failed) is
// settled by the next save, delete or screen open of any workstation: under the locks a save
// takes (TSaveLocks) every store is put back as the journal holds it, so that what stands is
// all of the run, audited, or none of it; one line in the error log names the record and the
// stores put back.
//
//   TSaveJournal journal;
//   if (!journal.Write("Bank", riskdb, {apPath}, putBacks)) ...;   // before the first store stands
//   ... commits, extra fields, audit ...
//   journal.Done();                                                // last
//
//   SettleRuns();   // before a screen reads: the journals of runs that are gone put back
//
// Callers: the frame's save and delete (profiles/screens/frame/store_run), the exports
// (GuardedExport) before a screen opens; on the user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/value.h"

namespace platform::winenv {
class WinFile;
}

namespace profiles {

// TPutBack: one store of a run as it was before the run, and what the run made of it.
struct TPutBack {
  enum class Kind : char {
    kRecord = 'R',       // a record-file record: file (path), key; before: bytes (was) or none
    kRow = 'T',          // a table row: file (database), name (table); was / now: its values or none
    kExtraField = 'X',   // an extra field: file (agency), name (code), key, type, how; bytes: its value before
    kSubClassRow = 'S',  // the main program's subclass row: key (agency|class|number); bytes: row before, or none
  };
  Kind kind = Kind::kRecord;
  std::string file;
  std::string name;
  std::string key;
  int32_t keyLength = 0;
  bool before = false;  // the store held it before the run (record, row, subclass row)
  bool after = false;   // a row: the run leaves one (now)
  std::string bytes;
  std::vector<platform::pvdb::Value> was, now;
  std::string type;
  int how = 0;  // an extra field: 0 through the data dictionary, 1 through the main program's wrapper

  // Store: how the log names the store ("the record [<key>]", "the row of Bank", "the extra field 0090525").
  std::string Store() const;
};

// RecordFileFolder: the Windows folder of the "ap" record file ("" without a bound host or an
// "ap" entry), where the journals and the extra fields' lock live.
std::string RecordFileFolder();
// ExtraFieldsLock: the lock file of the extra fields, "dbdefn2.lck" in that folder ("" when
// there is none to lock in).
std::string ExtraFieldsLock();

// TSaveJournal: the journal of the running save or delete.
class TSaveJournal {
public:
  TSaveJournal();
  ~TSaveJournal();  // a journal not Done is left to the next settle (Leave)
  TSaveJournal(const TSaveJournal&) = delete;
  TSaveJournal& operator=(const TSaveJournal&) = delete;

  // Write: the journal made, written whole and flushed, and kept open (locked) by this
  // process. record names the record ("Bank [ap key]"); database and recordFiles are the
  // stores the settle locks. False with Error() when it could not be written (nothing left).
  bool Write(std::string_view record, std::string_view database, const std::vector<std::string>& recordFiles,
             const std::vector<TPutBack>& putBacks);
  bool Written() const;
  const std::string& Error() const { return error_; }
  // PutBack: the first stood stores of the journal (those the run wrote) put back as the
  // journal holds them, newest first, each retried while busy up to the run's wait; under the
  // extra fields' lock the caller holds. False when one could not be (each logged naming the
  // record and the store).
  bool PutBack(size_t stood);
  // Done: the journal marked done, closed and removed: nothing of it is settled any more.
  void Done();
  // Leave: closed as it stands, for the next settle to put back.
  void Leave();

private:
  std::unique_ptr<platform::winenv::WinFile> file_;
  std::string path_;
  std::string record_;
  std::vector<TPutBack> putBacks_;
  std::string error_;
};

// SettleRuns: every journal in the data folder whose run is gone is settled: its stores put
// back under the locks of a save (waited for as a save waits), the journal removed and one
// line logged ("<record>: a save or delete that did not end was put back: <stores>"). A
// journal of a run still going is waited for (as a save waits for its locks) when
// waitForLive. True when no journal is left; false when one could not be settled or a live
// one outlasted the wait (logged).
// folder: the data folder when the caller knows it ("": RecordFileFolder()).
bool SettleRuns(bool waitForLive, std::string_view folder = {});
// SetJournalFiles (benchmarks): off, a run keeps its journal in memory only (no file, no
// settle): the same save without its journal, to measure what the journal costs.
void SetJournalFiles(bool on);
// RunsJournaled: a journal stands in the data folder (a run going on, or
// one gone and not yet settled).
bool RunsJournaled();

}  // namespace profiles
