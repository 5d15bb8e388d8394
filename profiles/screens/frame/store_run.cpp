// File: profiles/screens/frame/store_run.cpp
#include "profiles/screens/frame/store_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "platform/base/busy_wait.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/save_locks.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/typed_fields.h"

namespace profiles {

using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

// A key buffer of the record manager: the key, blanks after it.
std::string KeyBuffer(std::string key) {
  key.resize(key.size() + 256, ' ');
  return key;
}

// GetEqualOn: the record of key (up to length bytes) read on handle, which then stands on it;
// false when it is not on file.
bool GetEqualOn(int16_t handle, const std::string& key, int32_t length) {
  std::string record(static_cast<size_t>(length) + 512, '\0');
  int32_t len = static_cast<int32_t>(record.size());
  std::string keyBuffer = KeyBuffer(key);
  return btrGetEqual(handle, record.data(), &len, keyBuffer.data(), 0, 0) == 0;
}

// Refused: why, when there is a reason, refused as "<what> was not <verb>: <why>" (or the
// screen's own refusal before why); true when refused.
bool Refused(const std::string& why, std::string_view what, std::string_view refusal, std::string_view verb) {
  if (why.empty()) return false;
  RefuseWrite(refusal.empty() ? RefusalText(what, verb, why) : std::string(refusal) + why);
  return true;
}

void (*runHook)(int moment) = nullptr;

void At(TRunMoment moment) {
  if (runHook != nullptr) runHook(static_cast<int>(moment));
}

// RowValues: the table's current row, field by field.
std::vector<Value> RowValues(TPvTable& table) {
  std::vector<Value> values;
  for (int i = 0; i < table.FieldCount(); ++i) values.push_back(table.Fields(i).AsValue());
  return values;
}

// JournalRow: a row of table as it was (was, when there was one) and as the run leaves it
// (now, when it leaves one).
void JournalRow(TStoreRun& run, TPvTable& table, const std::vector<Value>* was, const std::vector<Value>* now) {
  TPutBack p;
  p.kind = TPutBack::Kind::kRow;
  p.file = table.DatabaseName();
  p.name = table.TableName();
  p.before = was != nullptr;
  if (was != nullptr) p.was = *was;
  p.after = now != nullptr;
  if (now != nullptr) p.now = *now;
  run.Journal(std::move(p));
}

}  // namespace

TStoreRun::~TStoreRun() { (void)Undo(); }

std::vector<TPutBack> TStoreRun::PutBacks() const {
  std::vector<TPutBack> all = putBacks_;
  for (const TLater& later : laters_) {
    if (later.journal) all.push_back(later.journal());
  }
  return all;
}

void TStoreRun::ReadRowsAgain() {
  for (TPvTable* table : tables_) {
    try {
      if (table->Active()) table->Refresh();
    } catch (const std::exception& e) {
      host_calls::LogError("A table could not read its row again: " + std::string(e.what()), kExportErrorCode);
    }
  }
}

void TStoreRun::Forgo() {
  ReadRowsAgain();
  tables_.clear();
  undos_.clear();
  laters_.clear();
  putBacks_.clear();
}

void TStoreRun::OnUndo(std::string what, std::function<bool()> undo, std::string database, int16_t handle) {
  undos_.push_back({std::move(what), std::move(undo), std::move(database), handle});
}

void TStoreRun::Wrote(TPvTable& table) {
  if (std::find(tables_.begin(), tables_.end(), &table) == tables_.end()) tables_.push_back(&table);
}

bool TStoreRun::Later(std::string why, std::function<bool()> write, std::function<bool()> undo,
                      std::function<TPutBack()> journal) {
  laters_.push_back({std::move(why), std::move(write), std::move(undo), std::move(journal)});
  return deferring_ || WriteLater();
}

bool TStoreRun::WriteLater() {
  std::vector<TLater> laters = std::move(laters_);
  laters_.clear();
  for (TLater& later : laters) {
    if (!later.write()) {
      failed_ = later.why;
      return false;
    }
    OnUndo(later.why, std::move(later.undo));
    if (later.journal) ++latersWritten_;
    if (deferring_) At(TRunMoment::kExtraFieldWritten);
  }
  return true;
}

bool TStoreRun::UndoOutside(std::string_view database, const std::vector<int16_t>& handles) {
  if (!database.empty() || !handles.empty()) {
    // The rolled-back tables' cursors still stand on rows their transaction wrote.
    ReadRowsAgain();
  }
  tables_.clear();
  laters_.clear();
  putBacks_.clear();
  bool all = true;
  while (!undos_.empty()) {
    TUndo last = std::move(undos_.back());
    undos_.pop_back();
    const bool rolledBack =
        (!database.empty() && !last.database.empty() && platform::base::SameText(last.database, database)) ||
        (last.handle >= 0 && std::find(handles.begin(), handles.end(), last.handle) != handles.end());
    if (rolledBack) continue;
    bool undone = false;
    try {
      undone = last.undo();
    } catch (const std::exception& e) {
      host_calls::LogError(last.what + " could not be taken back: " + e.what(), kExportErrorCode);
      all = false;
      continue;
    }
    if (!undone) {
      host_calls::LogError(last.what + " could not be taken back", kExportErrorCode);
      all = false;
    }
  }
  return all;
}

bool PostRowIn(TStoreRun& run, TPvTable& table, bool existing, const std::function<void(TPvTable&)>& fill,
               std::string_view refusal) {
  auto undo = std::make_shared<TPostUndo>(table, existing);
  const std::vector<Value> was = existing ? RowValues(table) : std::vector<Value>();
  try {
    if (existing) {
      table.Edit();
    } else {
      table.Insert();
    }
    fill(table);
    table.Post();
  } catch (const std::exception& e) {
    // A refused row: nothing of it is written and the screen keeps the edits.
    if (table.State() == platform::pvdb::DataSetState::kEdit ||
        table.State() == platform::pvdb::DataSetState::kInsert) {
      table.Cancel();
    }
    RefuseWrite(std::string(refusal) + PlainReason(e));
    return false;
  }
  // The undo finds the row again by its values: the cursor may have moved meanwhile.
  const std::vector<Value> posted = RowValues(table);
  JournalRow(run, table, existing ? &was : nullptr, &posted);
  run.OnUndo("The row of " + table.TableName(), [&table, undo, posted] {
    bool onRow = true;
    for (int i = 0; i < table.FieldCount() && onRow; ++i) onRow = table.Fields(i).AsValue() == posted[static_cast<size_t>(i)];
    if (!onRow) {
      onRow = false;
      for (table.First(); !table.Eof(); table.Next()) {
        bool same = true;
        for (int i = 0; i < table.FieldCount() && same; ++i) same = table.Fields(i).AsValue() == posted[static_cast<size_t>(i)];
        if (same) {
          onRow = true;
          break;
        }
      }
    }
    return onRow && undo->Undo();
  }, table.DatabaseName());
  run.Wrote(table);
  return true;
}

bool DeleteRowIn(TStoreRun& run, TPvTable& table, std::string_view what) {
  const std::vector<Value> row = RowValues(table);
  try {
    table.Delete();
  } catch (const std::exception& e) {
    // A row another user changed or deleted since it was read stays as they left it.
    RefuseWrite(RefusalText(what, "deleted", PlainReason(e)));
    return false;
  }
  run.OnUndo("The deleted row of " + std::string(what), [&table, row] {
    table.Insert();
    for (int i = 0; i < table.FieldCount(); ++i) {
      platform::pvdb::TPvField& field = table.Fields(i);
      if (field.DataType() == platform::pvdb::FieldType::kAutoInc) continue;
      field.SetValue(row[static_cast<size_t>(i)]);
    }
    table.Post();
    return true;
  }, table.DatabaseName());
  JournalRow(run, table, &row, nullptr);
  run.Wrote(table);
  return true;
}

void JournalNewRow(TStoreRun& run, TPvTable& table) {
  const std::vector<Value> now = RowValues(table);
  JournalRow(run, table, nullptr, &now);
}

void JournalRecordIn(TStoreRun& run, int16_t handle, std::string_view key, int32_t keyLength, std::string before,
                     bool existed) {
  TPutBack p;
  p.kind = TPutBack::Kind::kRecord;
  p.file = RecordFilePath(handle);
  p.key = std::string(key.substr(0, static_cast<size_t>(std::max(keyLength, 0))));
  p.keyLength = keyLength;
  p.before = existed;
  if (existed) p.bytes = std::move(before);
  run.Journal(std::move(p));
}

int16_t PutRecordIn(TStoreRun& run, int16_t handle, const void* record, int32_t length, int32_t keyLength) {
  const std::string key(static_cast<const char*>(record), static_cast<size_t>(keyLength));
  std::string before(static_cast<size_t>(length) + 512, '\0');
  int32_t len = static_cast<int32_t>(before.size());
  std::string keyBuffer = KeyBuffer(key);
  const bool existed = btrGetEqual(handle, before.data(), &len, keyBuffer.data(), 0, 0) == 0;
  before.resize(existed ? static_cast<size_t>(len) : 0);
  const int16_t status = RewriteRecord(handle, record, length, key.data(), keyLength);
  if (status != 0) return status;
  JournalRecordIn(run, handle, key, keyLength, before, existed);
  run.OnUndo("The record [" + key + "]", [handle, before, key, keyLength, existed] {
    return PutBackRecord(handle, before.data(), static_cast<int32_t>(before.size()), key.data(), keyLength, existed) == 0;
  }, {}, handle);
  return 0;
}

void InsertedRecordIn(TStoreRun& run, int16_t handle, std::string_view key, int32_t recordLength) {
  const std::string k(key);
  JournalRecordIn(run, handle, k, static_cast<int32_t>(k.size()), {}, false);
  run.OnUndo("The new record [" + k + "]", [handle, k, recordLength] {
    return GetEqualOn(handle, k, recordLength) && btrDelete(handle) == 0;
  }, {}, handle);
}

namespace {

// DeletedTakenBack: the deletes deleteAll makes on handle through the delete it is given, each
// record deleted kept; undone by writing back every one of them (keyLength: their key's
// length). A delete that fails puts back at once those before it and answers its status.
int16_t DeletedTakenBack(TStoreRun& run, int16_t handle, std::string what, int32_t keyLength,
                         const std::function<int16_t(const DeleteFound&)>& deleteAll) {
  std::vector<std::string> stored;
  const int16_t status = deleteAll([&](std::string_view record) {
    const int16_t deleted = btrDelete(handle);
    if (deleted == 0) stored.emplace_back(record);
    return deleted;
  });
  auto putBack = [handle, stored, keyLength] {
    bool all = true;
    for (const std::string& record : stored) {
      all = PutBackRecord(handle, record.data(), static_cast<int32_t>(record.size()), record.data(), keyLength,
                          true) == 0 && all;
    }
    return all;
  };
  if (status != 0) {
    if (!putBack()) host_calls::LogError(what + " could not be put back", kExportErrorCode);
    return status;
  }
  for (const std::string& record : stored) JournalRecordIn(run, handle, record, keyLength, record, true);
  run.OnUndo(std::move(what), std::move(putBack), {}, handle);
  return 0;
}

// DeletedFrom: status told for file as a fatal error when it is not 0; true when it is.
bool DeletedFrom(const TScreenRecordFile& file, int16_t status) {
  if (status != 0) {
    host_calls::FatalError("Unable to delete from " + file.Key() + " file " + file.Path() + ", status is " +
                           host_calls::InterpretStatus(status));
  }
  return status == 0;
}

}  // namespace

int16_t DeleteRecordsIn(TStoreRun& run, int16_t handle, std::string_view keyPrefix, int32_t recordLength) {
  const std::string prefix(keyPrefix);
  return DeletedTakenBack(run, handle, "The records [" + prefix + "]", static_cast<int32_t>(prefix.size()) + 2,
                          [&](const DeleteFound& deleteFound) {
                            return DeleteSequenceRecords(handle, prefix, recordLength, deleteFound);
                          });
}

bool DeleteRecordsOf(TStoreRun& run, const TScreenRecordFile& file, std::string_view keyPrefix, int32_t recordLength) {
  return DeletedFrom(file, file.IsOpen() ? DeleteRecordsIn(run, static_cast<int16_t>(file.Handle()), keyPrefix,
                                                           recordLength)
                                         : kStatusFileNotOpen);
}

bool DeleteExtApItemOf(TStoreRun& run, const TScreenRecordFile& file, std::string_view profileType,
                       std::string_view parentNum, std::string_view itemNum) {
  if (!file.IsOpen()) return DeletedFrom(file, kStatusFileNotOpen);
  const auto handle = static_cast<int16_t>(file.Handle());
  const std::string what =
      "The records of item [" + std::string(profileType) + "][" + std::string(parentNum) + "][" + std::string(itemNum) + "]";
  return DeletedFrom(file, DeletedTakenBack(run, handle, what, kExtApKeyLength, [&](const DeleteFound& deleteFound) {
                       return DeleteExtApProfile(profileType, parentNum, itemNum, handle, deleteFound);
                     }));
}

bool RecordOnFile(const TScreenRecordFile& file, std::string_view key, int32_t length) {
  return file.IsOpen() && GetEqualOn(static_cast<int16_t>(file.Handle()), std::string(key), length);
}

namespace {

std::string ParentGone(std::string_view word, std::string_view number) {
  return "its " + std::string(word) + " " + platform::base::Trim(number) + " was deleted by another user";
}

}  // namespace

std::string ParentConflict(const TScreenRecordFile& ap, std::string_view apType, std::string_view agency,
                           std::string_view number, std::string_view word) {
  if (!ap.IsOpen()) return {};
  rApRec parent;
  const int16_t status = GetApEqual(ap.Handle(), true, ApKey(apType, agency, number), &parent);
  if (status != kStatusKeyNotFound) return {};
  return ParentGone(word, number);
}

std::string ParentRowConflict(std::string_view database, std::string_view table, std::string_view fields,
                              const std::vector<Value>& values, std::string_view number, std::string_view word) {
  TPvTable rows("pvtParent");
  rows.SetDatabaseName(database);
  rows.SetTableName(table);
  rows.Open();
  return rows.Locate(fields, values) ? std::string() : ParentGone(word, number);
}

TChainAgencySwap::TChainAgencySwap(const std::string& agency) : saved_(host_calls::GetChainAgy()) {
  host_calls::Calls().SetChainAgy(agency.c_str());
}

TChainAgencySwap::~TChainAgencySwap() { host_calls::Calls().SetChainAgy(saved_.c_str()); }

std::string ReadExtraField(const TExtraField& field) {
  if (field.agency == host_calls::GetChainAgy()) return host_calls::GetDBDEFN2Data(field.code, " ", field.key, "");
  TChainAgencySwap swap(field.agency);
  return host_calls::GetDBDEFN2Data(field.code, " ", field.key, "");
}

bool ExtraFieldsAsKept(const std::vector<TExtraField>& fields) {
  std::unique_ptr<TChainAgencySwap> swap;
  std::string current = host_calls::GetChainAgy();
  for (const TExtraField& f : fields) {
    if (f.agency != current) {
      swap.reset();
      swap = std::make_unique<TChainAgencySwap>(f.agency);
      current = f.agency;
    }
    if (host_calls::GetDBDEFN2Data(f.code, " ", f.key, "") != f.value) return false;
  }
  return true;
}

namespace {

bool PutExtraFieldNow(const TExtraField& field, const std::string& type, TExtraFieldPut how) {
  auto put = [&] {
    if (how == TExtraFieldPut::kWrapper) {
      return host_calls::Calls().PutDBDataExportWrapper(field.code.c_str(), field.value.c_str(), field.key.c_str(),
                                                        "") == 0;
    }
    return host_calls::PutDBDEFN2Data(field.code, type, field.value, field.key, "") == 0;
  };
  if (field.agency == host_calls::GetChainAgy()) return put();
  TChainAgencySwap swap(field.agency);
  return put();
}

}  // namespace

bool PutExtraFieldIn(TStoreRun& run, std::string_view fieldCode, std::string_view type, std::string_view value,
                     std::string_view key, TExtraFieldPut how) {
  TExtraField field{host_calls::GetChainAgy(), std::string(fieldCode), std::string(key), std::string(value)};
  const std::string t(type);
  // The value before is read when the write is made, under the field's agency.
  auto before = std::make_shared<TExtraField>(field);
  return run.Later(
      "the extra field " + field.code + " could not be written",
      [field, before, t, how] {
        before->value = ReadExtraField(*before);
        return PutExtraFieldNow(field, t, how);
      },
      [before, t, how] { return PutExtraFieldNow(*before, t, how); },
      [before, t, how] {
        TPutBack p;
        p.kind = TPutBack::Kind::kExtraField;
        p.file = before->agency;
        p.name = before->code;
        p.key = before->key;
        p.bytes = ReadExtraField(*before);
        p.type = t;
        p.how = how == TExtraFieldPut::kWrapper ? 1 : 0;
        return p;
      });
}

namespace {

// TLockedRun: the write locks of one save or delete, the writes made under them and their
// journal. No box is shown while it lives: the refusals and failures of the run are kept and
// shown once every lock is given back (Release).
class TLockedRun {
public:
  TLockedRun(std::string_view what, std::string_view refusal, std::string_view verb)
      : what_(what), refusal_(refusal), verb_(verb) {
    run_.DeferLater();
  }
  ~TLockedRun() { Abandon(); }
  TLockedRun(const TLockedRun&) = delete;
  TLockedRun& operator=(const TLockedRun&) = delete;

  // Take: every lock the writes need, all or none, before the first of them; a lock not had
  // is told. A run that names a store to lock also takes the extra fields' lock, which it
  // holds until it has written its audit record and its journal is done (Finish), or its
  // writes are put back: another save then judges only on stores this one has finished with.
  // The journals of runs that did not end are settled first; while another run's journal
  // stands, the locks are given back and taken again after a pause, as a lock is waited for.
  bool Take(const std::string& database, const std::vector<int16_t>& recordFiles) {
    database_ = database;
    recordFiles_ = recordFiles;
    if (database.empty() && recordFiles.empty()) return true;
    platform::base::BusyWait wait;
    for (;;) {
      const bool settled = SettleRuns(false);
      locked_ = locks_.Take(database, recordFiles, ExtraFieldsLock());
      if (!locked_) {
        Tell(locks_.Error());
        return false;
      }
      if (settled && !RunsJournaled()) return true;
      locked_ = false;
      locks_.Release();
      if (!wait.Pause()) {
        Tell("A save or delete of another workstation did not end and could not be put back");
        return false;
      }
    }
  }
  TStoreRun& Run() { return run_; }
  // Refuse: conflict, when there is one, told; the locks then keep nothing.
  bool Refuse(const std::string& conflict) { return Refused(conflict, what_, refusal_, verb_); }
  // Moved: the record located again under the locks is on file where it was not (added
  // elsewhere) or no longer (deleted elsewhere): refused.
  bool Moved(bool before, bool now) {
    if (before == now) return false;
    return Refuse(now ? "Record was added by another user" : "Record was deleted by another user");
  }
  // Commit: the journal of every store the run writes, then the extra fields, then the
  // table's and the record files' commits. A step that fails is told; every store is then put
  // back as the journal holds it, under the extra fields' lock still held.
  bool Commit() {
    if (const std::vector<TPutBack> putBacks = run_.PutBacks(); !putBacks.empty()) {
      if (!journal_.Write(RecordName(putBacks), database_, RecordFilePaths(putBacks), putBacks)) {
        Tell(journal_.Error());
        Abandon();
        return false;
      }
      At(TRunMoment::kJournaled);
    }
    if (!run_.WriteLater()) return TakeBack(run_.Failed());
    if (locked_ && !locks_.Commit([](bool table) {
          At(table ? TRunMoment::kTableCommitted : TRunMoment::kRecordFileCommitted);
        })) {
      locked_ = false;
      return TakeBack(locks_.Error());
    }
    locked_ = false;
    At(TRunMoment::kCommitted);
    run_.Keep();
    return true;
  }
  // Finish: audit (the run's audit records) written while the extra fields' lock is held, then
  // the journal marked done: the run stands whole and audited.
  void Finish(const std::function<void()>& audit) {
    if (audit) audit();
    journal_.Done();
    At(TRunMoment::kAudited);
  }
  // Release: what was not committed rolled back and taken back, every lock (the extra fields'
  // last) given back; then the boxes of the run are shown.
  void Release() {
    Abandon();
    boxes_.ShowHeld();
  }

private:
  void Tell(const std::string& why) { (void)Refused(why, what_, refusal_, verb_); }
  // TakeBack: after why, the uncommitted writes rolled back and every store put back as the
  // journal holds it, before the extra fields' lock is given back. What cannot be put back
  // stays journaled for the next settle, and the person is told what stands.
  bool TakeBack(const std::string& why) {
    locks_.Rollback();
    locked_ = false;
    // Only what stood is put back: a deferred write that failed, and those after it, stored nothing.
    const bool back = journal_.PutBack(run_.Stood());
    run_.Forgo();
    if (back) {
      journal_.Done();
      Tell(why);
    } else {
      journal_.Leave();
      host_calls::LogError(what_ + " was not saved whole: " + why, kExportErrorCode);
      RefuseWrite(what_ + " was " + verb_ + " in part; it is put back when this record is next opened");
    }
    return false;
  }
  // Abandon: the table's and the record files' writes rolled back, the rest taken back; then
  // the extra fields' lock given back. A journal written is done with: nothing of it stands.
  void Abandon() {
    if (locked_) {
      locked_ = false;
      locks_.Rollback();
      (void)run_.UndoOutside(database_, recordFiles_);
    } else {
      (void)run_.Undo();
    }
    journal_.Done();
    locks_.Release();
  }
  // RecordName: the record as the journal's log line names it: its kind and the key of its
  // first record, or its first row's first values.
  std::string RecordName(const std::vector<TPutBack>& putBacks) const {
    for (const TPutBack& p : putBacks) {
      if (p.kind == TPutBack::Kind::kRecord) return what_ + " [" + platform::base::TrimRight(p.key) + "]";
    }
    for (const TPutBack& p : putBacks) {
      if (p.kind != TPutBack::Kind::kRow) continue;
      const std::vector<Value>& row = p.before ? p.was : p.now;
      std::string values;
      for (size_t i = 0; i < row.size() && i < 3; ++i) {
        values += (i == 0 ? "" : ",") + (row[i].IsText() ? platform::base::Trim(row[i].text())
                                           : row[i].IsInteger() ? std::to_string(row[i].integer()) : std::string());
      }
      return what_ + " [" + values + "]";
    }
    return what_;
  }
  static std::vector<std::string> RecordFilePaths(const std::vector<TPutBack>& putBacks) {
    std::vector<std::string> paths;
    for (const TPutBack& p : putBacks) {
      if (p.kind == TPutBack::Kind::kRecord && std::find(paths.begin(), paths.end(), p.file) == paths.end()) {
        paths.push_back(p.file);
      }
    }
    return paths;
  }

  std::string what_, refusal_, verb_;
  std::string database_;
  std::vector<int16_t> recordFiles_;
  bool locked_ = false;
  // Destroyed last: the boxes kept are shown after the locks are given back.
  platform::ui::TBoxesHeld boxes_;
  TSaveLocks locks_;
  TSaveJournal journal_;
  TStoreRun run_;
};

// LocksDeclared: the run names a store to lock, or says why it needs none; otherwise the
// screen's fault is logged and the run refused.
bool LocksDeclared(const std::string& database, const std::vector<int16_t>& recordFiles, std::string_view noLocks,
                   std::string_view what, std::string_view verb) {
  if (!database.empty() || !recordFiles.empty() || !noLocks.empty()) return true;
  host_calls::LogError(std::string(what) + " run names no store to lock and says not why", kExportErrorCode);
  return !Refused("its screen names no store to write", what, {}, verb);
}

// FieldsRead: every field of screen typed into has taken its text, then the screen has read
// what they took; false when a field refused its text or read stopped the run.
bool FieldsRead(platform::ui::TForm* screen, const std::function<bool()>& read) {
  if (screen != nullptr && !TypedFieldsTaken(*screen)) return false;
  return !read || read();
}

}  // namespace

void SetRunHook(void (*hook)(int moment)) { runHook = hook; }

bool RunRecordSave(const TRecordSave& save) {
  if (!FieldsRead(save.screen, save.read)) return false;
  if (!LocksDeclared(save.database, save.recordFiles, save.noLocks, save.what, "saved")) return false;
  (void)SettleRuns(false);  // what a run that did not end left is put back before anything is read
  const bool shown = save.locate();
  if (save.allowed && !save.allowed(shown)) return false;
  // The decision rests on what is stored once every lock is held: the record is located
  // again under them, and what it was found to be before the wait no longer counts.
  bool stored = false;
  bool onFile = shown;
  {
    TLockedRun locked(save.what, save.refusal, "saved");
    stored = [&] {
      At(TRunMoment::kWaitingForLocks);
      if (!locked.Take(save.database, save.recordFiles)) return false;
      onFile = save.locate();
      if (locked.Moved(shown, onFile)) return false;
      if (save.conflict && locked.Refuse(save.conflict(onFile))) return false;
      if (!save.write(locked.Run(), onFile)) return false;  // rolled back and taken back
      At(TRunMoment::kWritten);
      if (!locked.Commit()) return false;
      locked.Finish([&] {
        if (save.audit) save.audit(onFile);
      });
      return true;
    }();
    locked.Release();
  }
  if (!stored) return false;
  if (save.done) save.done(onFile);
  return true;
}

bool RunRecordDelete(const TRecordDelete& del) {
  if (!FieldsRead(del.screen, del.read)) return false;
  if (!LocksDeclared(del.database, del.recordFiles, del.noLocks, del.what, "deleted")) return false;
  (void)SettleRuns(false);
  // Where the record is: its row, or only the records a delete that did not end left.
  enum class TFound { kNone, kRow, kLeft };
  const auto find = [&] {
    if (del.locate()) return TFound::kRow;
    return del.left && del.left() ? TFound::kLeft : TFound::kNone;
  };
  const TFound shown = find();
  if (shown == TFound::kNone) return false;
  bool deleted = false;
  {
    TLockedRun locked(del.what, del.refusal, "deleted");
    deleted = [&] {
      At(TRunMoment::kWaitingForLocks);
      if (!locked.Take(del.database, del.recordFiles)) return false;
      const TFound now = find();
      if (now != shown) {
        (void)locked.Refuse(now == TFound::kRow ? "Record was added by another user"
                                                : "Record was deleted by another user");
        return false;
      }
      if (now == TFound::kRow && del.conflict && locked.Refuse(del.conflict())) return false;
      if (!del.write(locked.Run())) return false;
      At(TRunMoment::kWritten);
      if (!locked.Commit()) return false;
      locked.Finish(del.audit);
      return true;
    }();
    locked.Release();
  }
  if (!deleted) return false;
  if (del.done) del.done();
  return true;
}

}  // namespace profiles
