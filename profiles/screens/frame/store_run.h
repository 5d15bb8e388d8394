// File: profiles/screens/frame/store_run.h
// The one save and the one delete of every record screen, and the undo log they write through,
// so that a save or delete is stored whole or not at all.
//
//   TRecordSave save{.what = "Bank",
//                    .locate = [&] { return LocateCurrent(); },
//                    .allowed = [&](bool onFile) { return onFile ? EditSec : EntrySec; },
//                    .conflict = [&](bool onFile) { return kept.Conflict(...); },
//                    .database = table.DatabaseName(), .recordFiles = {apHandle},
//                    .write = [&](TStoreRun& run, bool onFile) {
//                      return PostRowIn(run, table, onFile, fill, "Bank") &&
//                             PutRecordIn(run, apFile, image, ...) == 0;
//                    },
//                    .audit = [&](bool onFile) { WriteAuditRecord(...); },
//                    .done = [&] { KeepShown(); ClearModifiedFlag(); }};
//   if (!RunRecordSave(save)) return;   // refused or failed: told, nothing stored
//
// The order is the same on every screen: every field typed into takes its text by its own
// rule (a refusal keeps the text and stores nothing), the screen's reading of what they took
// (its typed-code step, its questions, the values the other parts use), the journals of runs
// that did not end settled (TSaveJournal), locate the record shown, the rights, the write
// locks of the table database and the record files and the extra fields' lock (TSaveLocks:
// every wait falls before the first write; a run that names none says why in noLocks), the
// refusals (a record another workstation changed, deleted or added since it was shown), every
// write (row, record files, follow-on writes) each with its undo and its journal entry, the
// journal written, the extra fields, the commit of the table and then the record files, the
// audit and the journal done (still under the extra fields' lock), then the screen's own end
// (the record kept as now stored, the change flags cleared). A lock not had, a write or a
// commit that fails is told; the table's and record files' writes are rolled back, every
// store the journal holds is put back under the extra fields' lock, no audit record is
// written and the edits stay. A store that cannot be put back is left journaled for the next
// settle, and the person is told the change stands in part until then.
//
// Callers: the record screens, on the user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "profiles/core/save_journal.h"

namespace platform::ui {
class TForm;
}

namespace profiles {

class TScreenRecordFile;

// TStoreRun: the writes of one save or delete so far, each with what takes it back. Leaving
// the run without Keep takes back everything written, newest first.
class TStoreRun {
public:
  TStoreRun() = default;
  ~TStoreRun();
  TStoreRun(const TStoreRun&) = delete;
  TStoreRun& operator=(const TStoreRun&) = delete;

  // OnUndo: undo takes back the write just done; it answers false when it could not (logged
  // with 76 by the run). database or handle name the store written (a table's database, a
  // record file's handle), so that a rollback of that store's transaction stands for the undo.
  void OnUndo(std::string what, std::function<bool()> undo, std::string database = {}, int16_t handle = -1);
  // Wrote: table posted or deleted through; it reads its row again after a rollback.
  void Wrote(platform::pvdb::TPvTable& table);
  // Later: a write to a store outside the transactions (the host's extra fields). While the
  // run defers (DeferLater: a save or delete under its locks) it is made only once the run's
  // journal is written, before the locked stores are committed (WriteLater), so that a run
  // ended before then leaves nothing of it and one ended after is put back by the journal;
  // otherwise at once. write answers false when it failed (why: the reason a refusal gives then, "the
  // extra field 0020210 could not be written"); undo takes it back as OnUndo's does. False
  // when a write made at once failed.
  // journal, when given, answers the store's state before the write for the run's journal
  // (asked when the journal is written, before the write is made).
  bool Later(std::string why, std::function<bool()> write, std::function<bool()> undo,
             std::function<TPutBack()> journal = {});
  void DeferLater() { deferring_ = true; }
  // WriteLater: the deferred writes in order; false at the first that fails (Failed() says
  // why), the ones made before it then taken back with the rest by Undo.
  bool WriteLater();
  const std::string& Failed() const { return failed_; }
  // Journal: a store the run writes, as it was before, for the run's journal (TSaveJournal):
  // what a settle puts back should the run not end.
  void Journal(TPutBack putBack) { putBacks_.push_back(std::move(putBack)); }
  // PutBacks: every store journaled so far, the deferred writes' included (their state read now).
  std::vector<TPutBack> PutBacks() const;
  // Stood: how many of PutBacks' stores the run has written: the journaled ones and the
  // deferred writes made before one failed (a deferred write that failed stored nothing).
  size_t Stood() const { return putBacks_.size() + latersWritten_; }
  // Keep: every write stays.
  void Keep() {
    undos_.clear();
    laters_.clear();
    putBacks_.clear();
    latersWritten_ = 0;
  }
  // Forgo: the writes are put back by the journal, not by their undos: the tables written read
  // their rows again and every undo is dropped.
  void Forgo();
  // Undo: every write taken back, newest first (the deferred ones never made); false when one
  // could not be.
  bool Undo() { return UndoOutside({}, {}); }
  // UndoOutside: after database's and handles' transactions were rolled back, the writes to
  // every other store taken back, newest first; the tables written read their rows again.
  bool UndoOutside(std::string_view database, const std::vector<int16_t>& handles);

private:
  // ReadRowsAgain: every table written reads its row again (after a rollback its cursor still
  // stands on a row its transaction wrote).
  void ReadRowsAgain();

  struct TUndo {
    std::string what;
    std::function<bool()> undo;
    std::string database;
    int16_t handle = -1;
  };
  struct TLater {
    std::string why;
    std::function<bool()> write;
    std::function<bool()> undo;
    std::function<TPutBack()> journal;
  };
  std::vector<TUndo> undos_;
  std::vector<TLater> laters_;
  std::vector<TPutBack> putBacks_;
  bool deferring_ = false;
  size_t latersWritten_ = 0;  // deferred writes with a journal entry, made
  std::string failed_;
  std::vector<platform::pvdb::TPvTable*> tables_;
};

// PostRowIn: the table's current row (existing) or a new row (inserted) filled and posted;
// undone by writing the row back as it was, or deleting the new one. A post the table refuses
// is shown and logged as refusal + its reason ("Bank was not saved: ..."); false then, nothing
// of the row stays.
bool PostRowIn(TStoreRun& run, platform::pvdb::TPvTable& table, bool existing,
               const std::function<void(platform::pvdb::TPvTable&)>& fill, std::string_view refusal);
// DeleteRowIn: the table's current row deleted; undone by inserting it again. A delete the
// table refuses is shown and logged as "<what> was not deleted: <reason>"; false then.
bool DeleteRowIn(TStoreRun& run, platform::pvdb::TPvTable& table, std::string_view what);
// PutRecordIn: one record written by its key (RewriteRecord); undone by putting the record
// back as it was, or deleting it when it was not stored. Answers the write's status (0 done);
// the caller tells the person of a failure.
[[nodiscard]] int16_t PutRecordIn(TStoreRun& run, int16_t handle, const void* record, int32_t length,
                                  int32_t keyLength);
// JournalNewRow: the table's current row, which the run just inserted, for the run's journal
// (taken back by removing it).
void JournalNewRow(TStoreRun& run, platform::pvdb::TPvTable& table);
// JournalRecordIn: a record of the file open on handle (key, keyLength bytes of it) as it was
// before the run's write (before: its bytes, when it existed), for the run's journal.
void JournalRecordIn(TStoreRun& run, int16_t handle, std::string_view key, int32_t keyLength, std::string before,
                     bool existed);
// InsertedRecordIn: a record of recordLength bytes the caller just inserted (insert only)
// under key, taken back by deleting it.
void InsertedRecordIn(TStoreRun& run, int16_t handle, std::string_view key, int32_t recordLength);
// DeleteRecordsIn: the records of one profile or item, sequences "00" to "09" after keyPrefix
// (an "ap" profile's 14 characters, an "extap" item's 17), each deleted when found; undone by
// writing back every one of them that is gone. Answers 0 or the first failing status.
[[nodiscard]] int16_t DeleteRecordsIn(TStoreRun& run, int16_t handle, std::string_view keyPrefix,
                                      int32_t recordLength);
// DeleteRecordsOf: DeleteRecordsIn on a screen's record file; a file not open or a delete
// that fails is told as a fatal error ("Unable to delete from <key> file <path>, status is
// <text>"). False then.
bool DeleteRecordsOf(TStoreRun& run, const TScreenRecordFile& file, std::string_view keyPrefix, int32_t recordLength);
// DeleteExtApItemOf: the records "00" to "09" of one "extap" item deleted by
// DeleteExtApProfile (profileType, parentNum, itemNum as it takes them: its key, its trace) on
// a screen's "extap" file, each delete taken back like DeleteRecordsIn's; a file not open or
// a delete that fails is told as DeleteRecordsOf tells it. False then.
bool DeleteExtApItemOf(TStoreRun& run, const TScreenRecordFile& file, std::string_view profileType,
                       std::string_view parentNum, std::string_view itemNum);

// RecordOnFile: the record of key (length bytes) is on file; false when it is not or the
// file is not open.
bool RecordOnFile(const TScreenRecordFile& file, std::string_view key, int32_t length);

// ParentConflict: why an item (a contact, an insured) may not be saved under its parent, read
// in the parent's "ap" record of apType, agency and number (kept in the locks of the save):
// "its <word> <number> was deleted by another user" when it is not on file; "" when it is,
// or when the file is not open (nothing to judge on).
std::string ParentConflict(const TScreenRecordFile& ap, std::string_view apType, std::string_view agency,
                           std::string_view number, std::string_view word);
// ParentRowConflict: the same for a parent judged by its row (an insured for its risk
// locations, a company for its rates and logins): its row of table in database (the save's
// own, so read in its lock) found by Locate on fields and values.
std::string ParentRowConflict(std::string_view database, std::string_view table, std::string_view fields,
                              const std::vector<platform::pvdb::Value>& values, std::string_view number,
                              std::string_view word);

// TChainAgencySwap: the main program's context agency is agency while the swap lives (extra
// fields belong to a profile within the context agency); the one before comes back.
class TChainAgencySwap {
public:
  explicit TChainAgencySwap(const std::string& agency);
  ~TChainAgencySwap();
  TChainAgencySwap(const TChainAgencySwap&) = delete;
  TChainAgencySwap& operator=(const TChainAgencySwap&) = delete;

private:
  std::string saved_;
};

// TExtraField: one extra field of a record: the context agency it was read or written under,
// its code, key and value.
struct TExtraField {
  std::string agency;
  std::string code;
  std::string key;
  std::string value;
};
// ReadExtraField: the field's value as stored now (GetDBDEFN2Data under its agency).
std::string ReadExtraField(const TExtraField& field);
// ExtraFieldsAsKept: every field still holds its value (read under its agency, the context
// agency moved once for a run of fields of the same agency).
bool ExtraFieldsAsKept(const std::vector<TExtraField>& fields);

// TExtraFieldPut: how an extra field is written: through the data dictionary (PutDBDEFN2Data)
// or the main program's wrapper (PutDBDataExportWrapper, the bank's next check number).
enum class TExtraFieldPut { kDictionary, kWrapper };
// PutExtraFieldIn: one extra field written (type: "$" for amounts, else a blank) under the
// context agency of now, as a later write of the run (made once its journal, which holds the
// field's value before, is written; a failure then takes the whole run back and is told by
// it); undone by writing the value it had, under the same agency. False when a write made at once was not stored by the
// main program (the caller tells the person).
[[nodiscard]] bool PutExtraFieldIn(TStoreRun& run, std::string_view fieldCode, std::string_view type,
                                   std::string_view value, std::string_view key,
                                   TExtraFieldPut how = TExtraFieldPut::kDictionary);

// TRecordSave: one screen's save in its parts; RunRecordSave runs them in the one order.
struct TRecordSave {
  // screen: the form whose typed fields take their text first, whichever key or button
  // started the save (TypedFieldsTaken; a refusal ends the run, nothing stored); nullptr: a
  // run that reads no field a person types. read: the screen's steps on what they took,
  // before anything is located (the typed-code step, its questions, its reading of the fields
  // into what the other parts use); false ends the run (the person told by the screen).
  platform::ui::TForm* screen = nullptr;
  std::function<bool()> read = {};
  // what: the record's kind as refusals name it ("Bank" was not saved: ...); refusal, when
  // given, is what a refusal starts with instead.
  std::string_view what = {};
  std::string_view refusal = {};
  // locate: the stores put on the record saved; true when it is on file.
  std::function<bool()> locate = {};
  // allowed: the rights for a save of a record on file (onFile) or a new one; false: refused,
  // the person told.
  std::function<bool(bool onFile)> allowed = {};
  // conflict: why the record as kept may not be written ("" when it may).
  std::function<std::string(bool onFile)> conflict = {};
  // database, recordFiles: the table database (DatabaseName) and the handles of the record
  // files (one each) the writes go to, locked before the conflict is looked for.
  std::string database = {};
  std::vector<int16_t> recordFiles = {};
  // noLocks: a run that names no store to lock (neither database nor recordFiles) says here
  // why it needs none; one that names none without saying so is refused as a fault of the
  // screen, nothing written.
  std::string_view noLocks = {};
  // write: every write of the save in order, each through the run; false when one failed
  // (the person told).
  std::function<bool(TStoreRun& run, bool onFile)> write = {};
  // audit: the audit and log records of the stored save (after the commit; one the host could
  // not write is told by the host, and the save stands).
  std::function<void(bool onFile)> audit = {};
  // done: the screen's end of a stored save (the record kept as stored, the flags cleared).
  std::function<void(bool onFile)> done = {};
};
// RunRecordSave: true when the save is stored whole; false when it was refused or failed
// (told, logged, nothing of it stored).
bool RunRecordSave(const TRecordSave& save);

// TRunMoment: where a save or delete stands: it has located the record shown and waits for its
// locks (another workstation's commit may fall here); it has made every write under them and
// not yet journaled (a kill here leaves nothing of it); it has written its journal
// (kJournaled), then each extra field (kExtraFieldWritten), committed the table
// (kTableCommitted) and each record file (kRecordFileCommitted), and so every store
// (kCommitted; the extra fields' lock still held); it has written its audit record and marked
// its journal done (kAudited). A kill from kJournaled up to kAudited is put back whole by the
// next settle; one after kAudited leaves the run stored whole.
enum class TRunMoment : int {
  kWaitingForLocks = 0,
  kWritten = 1,
  kCommitted = 2,
  kJournaled = 3,
  kExtraFieldWritten = 4,
  kTableCommitted = 5,
  kRecordFileCommitted = 6,
  kAudited = 7,
};
// SetRunHook (tests): hook runs in every save and delete at each moment; nullptr: none.
void SetRunHook(void (*hook)(int moment));

// TRecordDelete: one screen's delete in its parts, as TRecordSave's ("<what> was not deleted").
struct TRecordDelete {
  platform::ui::TForm* screen = nullptr;  // the typed fields taken first, as TRecordSave's
  std::function<bool()> read = {};        // then the screen's steps (the typed code, the questions)
  std::string_view what = {};
  std::string_view refusal = {};
  std::function<bool()> locate = {};  // true when the record's row is on file
  // left: with no row on file, whether the records kept beside it ("ap"/"extap") still are: a
  // delete killed between its table's and its record files' commits leaves them so. The
  // delete then removes them (write finds no row); the row's conflict is not judged, the row
  // being gone as the delete would leave it. Unset: a record without its row is not on file.
  std::function<bool()> left = {};
  std::function<std::string()> conflict = {};  // why it may not be deleted
  std::string database = {};                    // the stores locked, as TRecordSave's
  std::vector<int16_t> recordFiles = {};
  std::string_view noLocks = {};                // why a run naming no store needs no lock
  std::function<bool(TStoreRun& run)> write = {};  // every delete and follow-on write
  std::function<void()> audit = {};
  std::function<void()> done = {};
};
// RunRecordDelete: true when the record is deleted whole (or what its row left); false when
// it is not on file, refused or failed (told, nothing of it deleted).
bool RunRecordDelete(const TRecordDelete& del);

}  // namespace profiles
