// File: profiles/core/save_journal.cpp
#include "profiles/core/save_journal.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>

#include "platform/base/busy_wait.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/save_locks.h"

namespace profiles {

namespace winenv = platform::winenv;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

// This is the first byte of a journal file. Pending means its run may still need putting back;
// done means the file only needs removing. Settle checks this byte before decoding the rest.
constexpr char kPending = 'P';
constexpr char kDone = 'D';
// Journals are named run-<process id>-<sequence>.jnl in the record-file folder, and Journals lists
// them by this mask.
constexpr std::string_view kMask = "run-*.jnl";

// The journal's text: each field its length in decimal, ':', its bytes.
void Put(std::string& out, std::string_view field) {
  // The length prefix lets a field hold any byte, ':' included. For example, "abc" becomes "3:abc"
  // and an empty field becomes "0:".
  out += std::to_string(field.size());
  out += ':';
  out += field;
}
void PutValue(std::string& out, const Value& v) {
  // Each value is one field whose first byte tags its kind (n, i, f or t) and whose rest is its
  // text, and GetValue reverses this. For example, the integer 42 becomes "3:i42".
  switch (v.kind()) {
    case Value::Kind::kNull:
      Put(out, "n");
      break;
    case Value::Kind::kInteger:
      Put(out, "i" + std::to_string(v.integer()));
      break;
    case Value::Kind::kFloat: {
      char buffer[64];
      // GetValue's from_chars reads this text back to the identical double, so SameRow's equality
      // test still matches the stored row.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, v.real()).ptr;  // shortest exact form
      Put(out, "f" + std::string(buffer, end));
      break;
    }
    case Value::Kind::kText:
      Put(out, "t" + v.text());
      break;
  }
}
// An absent row is the single field "-", and a present one is its count followed by each value. So
// an empty present row ("1:0") stays distinct from an absent one ("1:-").
void PutValues(std::string& out, bool present, const std::vector<Value>& values) {
  Put(out, present ? std::to_string(values.size()) : "-");
  if (present) {
    for (const Value& v : values) PutValue(out, v);
  }
}

// Walks the journal text left to right, with at_ as the cursor. Each Get consumes one
// length-prefixed field. Malformed or short input returns false, and Decode then rejects the whole
// journal.
class TReader {
public:
  explicit TReader(std::string_view text) : text_(text) {}
  bool Get(std::string& field) {
    const size_t colon = text_.find(':', at_);
    if (colon == std::string_view::npos) return false;
    size_t length = 0;
    const auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + colon, length);
    // The length must be all digits up to the colon, and the field must fit in the text that
    // remains. A journal cut short therefore fails here instead of reading past its end.
    if (ec != std::errc() || end != text_.data() + colon || colon + 1 + length > text_.size()) return false;
    field.assign(text_.substr(colon + 1, length));
    at_ = colon + 1 + length;
    return true;
  }
  bool GetNumber(int64_t& n) {
    std::string field;
    if (!Get(field)) return false;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n);
    // The whole field must be the number, so "12x" fails.
    return ec == std::errc() && end == field.data() + field.size();
  }
  bool GetValue(Value& v) {
    std::string field;
    // An empty field has no kind tag and is rejected.
    if (!Get(field) || field.empty()) return false;
    const std::string_view rest = std::string_view(field).substr(1);
    switch (field[0]) {
      case 'n':
        v = Value();
        return true;
      case 't':
        v = Value(std::string(rest));
        return true;
      case 'i': {
        int64_t n = 0;
        if (std::from_chars(rest.data(), rest.data() + rest.size(), n).ec != std::errc()) return false;
        v = Value(n);
        return true;
      }
      case 'f': {
        double d = 0;
        if (std::from_chars(rest.data(), rest.data() + rest.size(), d).ec != std::errc()) return false;
        v = Value(d);
        return true;
      }
      default:
        return false;
    }
  }
  bool GetValues(bool& present, std::vector<Value>& values) {
    std::string count;
    if (!Get(count)) return false;
    // Any count other than "-" means present. A negative or non-numeric count then fails below.
    present = count != "-";
    values.clear();
    if (!present) return true;
    int64_t n = 0;
    if (std::from_chars(count.data(), count.data() + count.size(), n).ec != std::errc() || n < 0) return false;
    values.resize(static_cast<size_t>(n));
    for (Value& v : values) {
      if (!GetValue(v)) return false;
    }
    return true;
  }
  // Decode requires this, so bytes trailing the last put-back make the journal undecodable.
  bool AtEnd() const { return at_ == text_.size(); }

private:
  std::string_view text_;
  size_t at_ = 0;
};

// Holds a decoded journal: the record it concerns, the database, the record files to reopen, and
// the put-backs in the order they were written.
struct TJournalText {
  std::string record;
  std::string database;
  std::vector<std::string> recordFiles;
  std::vector<TPutBack> putBacks;
};

// Writes the pending marker, then the fields in exactly the order Decode reads them. Changing one
// side without the other makes every existing journal undecodable.
std::string Encode(const TJournalText& j) {
  std::string out(1, kPending);
  Put(out, j.record);
  Put(out, j.database);
  Put(out, std::to_string(j.recordFiles.size()));
  for (const std::string& f : j.recordFiles) Put(out, f);
  Put(out, std::to_string(j.putBacks.size()));
  for (const TPutBack& p : j.putBacks) {
    Put(out, std::string(1, static_cast<char>(p.kind)));
    Put(out, p.file);
    Put(out, p.name);
    Put(out, p.key);
    Put(out, std::to_string(p.keyLength));
    // before is written twice: here as a flag, and below as the presence marker of was. Decode
    // takes p.before from this flag and discards the other.
    Put(out, p.before ? "1" : "0");
    Put(out, p.bytes);
    PutValues(out, p.before, p.was);
    PutValues(out, p.after, p.now);
    Put(out, p.type);
    Put(out, std::to_string(p.how));
  }
  return out;
}

// Expects the text after the status byte. It fills j and returns true only when every field parses
// and nothing follows the last put-back.
bool Decode(std::string_view text, TJournalText& j) {
  TReader r(text);
  int64_t count = 0;
  if (!r.Get(j.record) || !r.Get(j.database) || !r.GetNumber(count) || count < 0) return false;
  j.recordFiles.resize(static_cast<size_t>(count));
  for (std::string& f : j.recordFiles) {
    if (!r.Get(f)) return false;
  }
  if (!r.GetNumber(count) || count < 0) return false;
  j.putBacks.resize(static_cast<size_t>(count));
  for (TPutBack& p : j.putBacks) {
    std::string kind, before, type;
    int64_t keyLength = 0, how = 0;
    bool wasPresent = false;
    if (!r.Get(kind) || kind.size() != 1 || !r.Get(p.file) || !r.Get(p.name) || !r.Get(p.key) ||
        !r.GetNumber(keyLength) || !r.Get(before) || !r.Get(p.bytes) || !r.GetValues(wasPresent, p.was) ||
        !r.GetValues(p.after, p.now) || !r.Get(p.type) || !r.GetNumber(how)) {
      return false;
    }
    // The kind byte is cast back as it stands. A byte naming no Kind reaches the fallback at the
    // end of PutBackOne.
    p.kind = static_cast<TPutBack::Kind>(kind[0]);
    p.keyLength = static_cast<int32_t>(keyLength);
    // Only "1" counts as a row having existed before the run.
    p.before = before == "1";
    p.how = static_cast<int>(how);
  }
  return r.AtEnd();
}

// TRecordFiles: a handle of its own on each record file a journal names (writes through it
// join the locks' transaction of that file in this process).
class TRecordFiles {
public:
  // Closes every handle this object opened, so record files stay open only for one settle or one
  // put-back.
  ~TRecordFiles() {
    for (const auto& [path, handle] : handles_) CloseRecordFile(handle);
  }
  // Open: every file; false with why when one does not open.
  bool Open(const std::vector<std::string>& paths, std::string& why) {
    for (const std::string& path : paths) {
      // A path named more than once is opened only once.
      if (handles_.count(path) != 0) continue;
      // Each file gets a fresh handle. On a failed open that handle is destroyed, and the files
      // opened so far are closed by the destructor.
      const auto handle = static_cast<int16_t>(KettrelOapi());
      if (const int16_t status = btrOpen(handle, "", path.c_str(), 1, 1, 0); status != 0) {
        btrDestroy(handle);
        why = "the record file " + path + " did not open, status is " + host_calls::InterpretStatus(status);
        return false;
      }
      handles_[path] = handle;
    }
    return true;
  }
  // A result of -1 tells PutBackOne that the record's file was never opened.
  int16_t Handle(const std::string& path) const {
    const auto it = handles_.find(path);
    return it == handles_.end() ? int16_t{-1} : it->second;
  }
  std::vector<int16_t> Handles() const {
    std::vector<int16_t> all;
    for (const auto& [path, handle] : handles_) all.push_back(handle);
    return all;
  }

private:
  std::map<std::string, int16_t> handles_;
};

// SameRow: the table's current row holds values, field by field.
bool SameRow(TPvTable& t, const std::vector<Value>& values) {
  // A row with a different field count never matches; otherwise each field is compared with
  // Value's ==.
  if (static_cast<size_t>(t.FieldCount()) != values.size()) return false;
  for (int i = 0; i < t.FieldCount(); ++i) {
    if (!(t.Fields(i).AsValue() == values[static_cast<size_t>(i)])) return false;
  }
  return true;
}
// Scans from the first row and leaves the cursor on the match, which the Edit or Delete in
// PutRowBack then acts on.
bool FindRow(TPvTable& t, const std::vector<Value>& values) {
  for (t.First(); !t.Eof(); t.Next()) {
    if (SameRow(t, values)) return true;
  }
  return false;
}
// SetRow: the row's fields set to values; a row edited keeps its own number (an
// auto-increment field), a row made again takes the one it had.
void SetRow(TPvTable& t, const std::vector<Value>& values, bool again) {
  // Values beyond the table's field count are ignored, and fewer values leave the remaining fields
  // unchanged.
  for (int i = 0; i < t.FieldCount() && static_cast<size_t>(i) < values.size(); ++i) {
    platform::pvdb::TPvField& field = t.Fields(i);
    if (!again && field.DataType() == platform::pvdb::FieldType::kAutoInc) continue;
    field.SetValue(values[static_cast<size_t>(i)]);
  }
}

// PutRowBack: the row the run left (now) made what it was (was), or removed when there was
// none; a row the run removed made again. A store already as it was is left alone.
void PutRowBack(const TPutBack& p) {
  // There are four cases. If the run's row (now) is found and a row existed before, it is edited
  // back to was. If it is found and no row existed before, it is deleted. If it is not found and
  // was is missing, was is reinserted with its old number. Otherwise nothing happens, so a
  // repeated put-back changes nothing further.
  TPvTable t("pvtPutBack");
  t.SetDatabaseName(p.file);
  t.SetTableName(p.name);
  t.Open();
  if (p.after && FindRow(t, p.now)) {
    if (p.before) {
      t.Edit();
      SetRow(t, p.was, false);
      t.Post();
    } else {
      t.Delete();
    }
  } else if (p.before && !FindRow(t, p.was)) {
    t.Insert();
    SetRow(t, p.was, true);
    t.Post();
  }
  t.Close();
}

bool PutExtraFieldBack(const TPutBack& p) {
  const std::string saved = host_calls::GetChainAgy();
  // The extra field is read and written under the agency held in p.file. The host's chain agency
  // is switched to it only when it differs, and restored afterwards whatever the outcome.
  const bool swap = saved != p.file;
  if (swap) host_calls::Calls().SetChainAgy(p.file.c_str());
  // A field the run never wrote (or one already put back) is left alone.
  const bool put = host_calls::GetDBDEFN2Data(p.name, " ", p.key, "") == p.bytes ? true
                   : p.how == 1 ? host_calls::Calls().PutDBDataExportWrapper(p.name.c_str(), p.bytes.c_str(),
                                                                          p.key.c_str(), "") == 0
                              : host_calls::PutDBDEFN2Data(p.name, p.type, p.bytes, p.key, "") == 0;
  // If the field already holds the saved bytes, nothing is written and it counts as stored.
  // Otherwise, how 1 writes through the export wrapper and any other value writes through
  // PutDBDEFN2Data with the saved type; each succeeds on 0.
  if (swap) host_calls::Calls().SetChainAgy(saved.c_str());
  return put;
}

// A row that existed before is written back whole through iUpdateSubClsTable, from a
// zero-terminated copy of its bytes. A row that did not exist before is deleted by the agency,
// class and number packed into p.key.
bool PutSubClassRowBack(const TPutBack& p) {
  if (p.before) {
    std::string row = p.bytes;
    row.push_back('\0');
    return host_calls::Calls().iUpdateSubClsTable(row.data()) == 0;
  }
  // key: agency|class|number
  const size_t a = p.key.find('|'), b = p.key.find('|', a == std::string::npos ? a : a + 1);
  if (a == std::string::npos || b == std::string::npos) return false;
  const std::string agency = p.key.substr(0, a), cls = p.key.substr(a + 1, b - a - 1), number = p.key.substr(b + 1);
  // 1: the main program has no row of it, as it was before the run.
  return host_calls::Calls().iDeleteSubClassRec(agency.c_str(), cls.c_str(), number.c_str()) <= 1;
}

// PutBackOne: one store put back; false with why when it could not be.
bool PutBackOne(const TPutBack& p, const TRecordFiles& files, std::string& why) {
  // Dispatches on the store's kind. Exceptions from the table or host calls become why, so
  // PutBackAll retries them like any other failure.
  try {
    switch (p.kind) {
      case TPutBack::Kind::kRecord: {
        const int16_t handle = files.Handle(p.file);
        if (handle < 0) {
          why = "its file is not open";
          return false;
        }
        // PutBackRecord gets the saved bytes, the key, its length and whether the record existed
        // before. A non-zero status is turned into text for the log.
        const int16_t status = PutBackRecord(handle, p.bytes.data(), static_cast<int32_t>(p.bytes.size()),
                                             p.key.data(), p.keyLength, p.before);
        if (status != 0) why = "status is " + host_calls::InterpretStatus(status);
        return status == 0;
      }
      case TPutBack::Kind::kRow:
        // A row put-back reports no failure of its own; it fails only through an exception from
        // the table.
        PutRowBack(p);
        return true;
      case TPutBack::Kind::kExtraField:
        if (!PutExtraFieldBack(p)) why = "the main program did not store it";
        // why is empty on entry because PutBackAll clears it before each try.
        return why.empty();
      case TPutBack::Kind::kSubClassRow:
        if (!PutSubClassRowBack(p)) why = "the main program did not take it";
        return why.empty();
    }
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  // Reached when p.kind holds a byte naming no Kind, which a decoded journal can carry.
  why = "the journal names a store of no known kind";
  return false;
}

// PutBackAll: every store, newest first, each retried while it fails up to the wait; each
// one that could not be is logged naming the record and the store.
bool PutBackAll(const std::string& record, const std::vector<TPutBack>& putBacks, const TRecordFiles& files) {
  // Stores are undone newest first, so a later store is undone before an earlier one. Each store
  // is retried until it succeeds or Pause returns false, and then the next store is tried
  // regardless.
  platform::base::BusyWait wait;
  bool all = true;
  for (auto it = putBacks.rbegin(); it != putBacks.rend(); ++it) {
    std::string why;
    for (;;) {
      why.clear();
      // When the wait runs out, why keeps the reason from the last try, which is logged below.
      if (PutBackOne(*it, files, why) || !wait.Pause()) break;
    }
    if (!why.empty()) {
      // One failed store does not stop the rest; the result is false when any store failed.
      host_calls::LogError(record + ": " + it->Store() + " could not be put back: " + why, kExportErrorCode);
      all = false;
    }
  }
  return all;
}

// Stores: the stores of a journal as a log line names them, each kind once with its count
// ("2 records, the row of Bank, the extra field 0090525"), short enough for one log line.
std::string Stores(const std::vector<TPutBack>& putBacks) {
  // Groups entries by their Store() text, except records, which are counted together; groups keep
  // their first-seen order. For example, three records and two rows of Bank give "3 records, the
  // row of Bank (2)".
  std::vector<std::pair<std::string, int>> kinds;
  for (const TPutBack& p : putBacks) {
    const std::string store = p.kind == TPutBack::Kind::kRecord ? std::string("records") : p.Store();
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == store; });
    if (it == kinds.end()) {
      kinds.emplace_back(store, 1);
    } else {
      ++it->second;
    }
  }
  std::string list;
  for (const auto& [store, count] : kinds) {
    std::string item = store == "records" ? std::to_string(count) + (count == 1 ? " record" : " records")
                       : count == 1       ? store
                                          : store + " (" + std::to_string(count) + ")";
    list += (list.empty() ? "" : ", ") + item;
  }
  constexpr size_t kLongest = 120;
  // A list longer than 120 characters is cut to 117 characters plus "...", making 120.
  if (list.size() > kLongest) list = list.substr(0, kLongest - 3) + "...";
  // A journal with no put-backs is described as "nothing".
  return list.empty() ? "nothing" : list;
}

// Switched by SetJournalFiles. When it is off, Write creates no file, SettleRuns returns true at
// once, and RunsJournaled is false.
bool journalFiles = true;

std::string JournalPath(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// RemoveJournal: the file closed and removed (one another settle holds is left to it).
void RemoveJournal(winenv::WinFile& file, const std::string& path) {
  (void)file.Close();
  (void)winenv::DeleteFileAt(path);
}

// Overwrites only the first byte, changing pending to done. A journal that then fails to be
// removed is only removed, not put back again, by the next settle.
bool MarkDone(winenv::WinFile& file) {
  const char done = kDone;
  return file.Seek(0) == 0 && file.Write(&done, 1) == 0;
}

// Settle: one journal of a run that is gone (file: opened by this process, alone): put back
// under the locks of its stores, marked done and removed; logged. A journal marked done is
// only removed.
bool Settle(winenv::WinFile& file, const std::string& path) {
  // Reads in 4096-byte blocks until a short block marks the end; a read error leaves the journal
  // untouched and fails.
  std::string text;
  for (char buffer[4096];;) {
    size_t done = 0;
    if (file.Read(buffer, sizeof buffer, done) != 0) return false;
    text.append(buffer, done);
    if (done < sizeof buffer) break;
  }
  // A done journal belongs to a run that completed or was already put back, so it only needs
  // removing.
  if (!text.empty() && text[0] == kDone) {
    RemoveJournal(file, path);
    return true;
  }
  TJournalText j;
  // Decoding starts after the status byte, which has already been checked.
  if (text.empty() || !Decode(std::string_view(text).substr(1), j)) {
    // A journal cut short was never complete: its run had not yet written a store.
    host_calls::LogError("A save journal that was never complete was removed: " + path, kExportErrorCode);
    RemoveJournal(file, path);
    return true;
  }
  // The record files are opened before the locks are taken, because Take needs their handles.
  TRecordFiles files;
  std::string why;
  if (!files.Open(j.recordFiles, why)) {
    host_calls::LogError(j.record + ": a save or delete that did not end could not be put back: " + why,
                         kExportErrorCode);
    return false;
  }
  TSaveLocks locks;
  // Takes the database lock, the record-file locks and the extra-fields lock. On failure the
  // journal stays pending for a later settle.
  if (!locks.Take(j.database, files.Handles(), ExtraFieldsLock())) {
    host_calls::LogError(j.record + ": a save or delete that did not end could not be put back: " + locks.Error(),
                         kExportErrorCode);
    return false;
  }
  // The journal is marked done and removed only when every put-back succeeded and the locks
  // commit. Otherwise the locks are released uncommitted and the journal is kept, so the next
  // settle tries again.
  const bool back = PutBackAll(j.record, j.putBacks, files);
  if (!back || !locks.Commit()) {
    // PutBackAll has already logged each store that failed, so only a commit failure is logged
    // here.
    if (back) host_calls::LogError(j.record + ": the put-back could not be stored: " + locks.Error(), kExportErrorCode);
    locks.Release();
    return false;
  }
  (void)MarkDone(file);
  // The journal is removed before the locks are released, and the success is logged with the
  // stores that were put back.
  RemoveJournal(file, path);
  locks.Release();
  host_calls::LogError(j.record + ": a save or delete that did not end was put back: " + Stores(j.putBacks),
                       kExportErrorCode);
  return true;
}

// Journals: the names of the journals in folder.
std::vector<std::string> Journals(const std::string& folder) {
  // Lists only files matching the run mask. An empty folder name or a listing error gives no
  // names, which SettleRuns takes as nothing to settle.
  std::vector<winenv::FileInfo> entries;
  std::vector<std::string> names;
  if (folder.empty() || winenv::ListFolder(folder, kMask, entries) != 0) return names;
  for (const winenv::FileInfo& e : entries) {
    if (!e.IsDirectory()) names.push_back(e.name);
  }
  return names;
}

}  // namespace

// Gives the log's name for one store; a record is named by its key with trailing blanks trimmed.
std::string TPutBack::Store() const {
  switch (kind) {
    case Kind::kRecord:
      return "the record [" + platform::base::TrimRight(key) + "]";
    case Kind::kRow:
      return "the row of " + name;
    case Kind::kExtraField:
      return "the extra field " + name;
    case Kind::kSubClassRow:
      return "the subclass table's row";
  }
  return "a store";
}

// Returns the folder of the host's "ap" record file, up to its last backslash. It is empty when
// the host calls are not bound or the path has no backslash. Journals and the extra-fields lock
// live in this folder.
std::string RecordFileFolder() {
  if (!host_calls::IsBound()) return {};
  const std::string ap = host_calls::GetOrlfilePath("ap");
  const size_t slash = ap.find_last_of('\\');
  return slash == std::string::npos ? std::string() : ap.substr(0, slash);
}

std::string ExtraFieldsLock() {
  const std::string folder = RecordFileFolder();
  // With no folder the lock name is empty, and TSaveLocks gets it as is.
  return folder.empty() ? std::string() : folder + "\\dbdefn2.lck";
}

TSaveJournal::TSaveJournal() = default;

// Destruction only closes the file, so a pending journal stays behind for a later settle to put
// back.
TSaveJournal::~TSaveJournal() { Leave(); }

// Keeps the record and put-backs even when no file is written, so PutBack still works. With a
// folder, it writes the encoded journal to a new file named by process id and a per-process count.
// For example, the third write of process 4120 creates run-4120-3.jnl.
bool TSaveJournal::Write(std::string_view record, std::string_view database,
                         const std::vector<std::string>& recordFiles, const std::vector<TPutBack>& putBacks) {
  static int sequence = 0;
  error_.clear();
  record_ = record;
  putBacks_ = putBacks;
  const std::string folder = journalFiles ? RecordFileFolder() : std::string();
  if (folder.empty()) return true;  // no shared data folder: nothing another workstation settles
  path_ = JournalPath(folder, "run-" + std::to_string(getpid()) + "-" + std::to_string(++sequence) + ".jnl");
  const std::string text = Encode({std::string(record), std::string(database), recordFiles, putBacks});
  file_ = std::make_unique<winenv::WinFile>();
  // Opened shared with no one: held while this process lives, so no settle takes it for one gone.
  uint32_t err = file_->Open(path_, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kCreateAlways);
  // A failed open, write or flush removes the partial file, sets error_ and returns false, after
  // which Written() is false.
  if (err == 0) err = file_->Write(text.data(), text.size());
  if (err == 0) err = file_->Flush();
  if (err != 0) {
    error_ = "its journal " + path_ + " could not be written: " + winenv::Win32ErrorText(err);
    RemoveJournal(*file_, path_);
    file_.reset();
    return false;
  }
  return true;
}

// True only while a journal file is held open. It is false when no folder was found, journal files
// are off, or Done or Leave has run.
bool TSaveJournal::Written() const { return file_ != nullptr && file_->IsOpen(); }

// Undoes only the first stood put-backs, capped at the list's size. It opens the record files
// those put-backs name, and PutBackAll undoes them newest first. The journal file itself is left
// as it is.
bool TSaveJournal::PutBack(size_t stood) {
  const std::vector<TPutBack> written(putBacks_.begin(),
                                      putBacks_.begin() + static_cast<std::ptrdiff_t>(std::min(stood, putBacks_.size())));
  TRecordFiles files;
  std::vector<std::string> paths;
  for (const TPutBack& p : written) {
    if (p.kind == TPutBack::Kind::kRecord) paths.push_back(p.file);
  }
  std::string why;
  if (!files.Open(paths, why)) {
    host_calls::LogError(record_ + " could not be put back: " + why, kExportErrorCode);
    return false;
  }
  return PutBackAll(record_, written, files);
}

// The run ended normally. The journal is marked done before removal, so a leftover file is only
// removed by a later settle.
void TSaveJournal::Done() {
  if (file_ == nullptr) return;
  (void)MarkDone(*file_);
  RemoveJournal(*file_, path_);
  file_.reset();
}

// Closes without marking done, so the journal stays pending. A later SettleRuns, now able to open
// it alone, puts the run back.
void TSaveJournal::Leave() {
  if (file_ == nullptr) return;
  (void)file_->Close();
  file_.reset();
}

void SetJournalFiles(bool on) { journalFiles = on; }

// Settles every journal it can open alone; a sharing violation means another holder still has it.
// Returns false when any settle failed and true once no held journal remains. With waitForLive, it
// rescans the folder after each pause until held journals are gone or the wait ends.
bool SettleRuns(bool waitForLive, std::string_view dataFolder) {
  if (!journalFiles) return true;
  const std::string folder = dataFolder.empty() ? RecordFileFolder() : std::string(dataFolder);
  platform::base::BusyWait wait;
  for (;;) {
    bool live = false, failed = false;
    for (const std::string& name : Journals(folder)) {
      const std::string path = JournalPath(folder, name);
      winenv::WinFile file;
      const uint32_t err =
          file.Open(path, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting);
      if (err == winenv::kErrorSharingViolation) {
        live = true;  // its run goes on (or another workstation settles it)
      } else if (err == 0) {
        // Settle runs first in this expression, so every journal is still tried after one has
        // failed.
        failed = !Settle(file, path) || failed;
      }
    }
    if (failed) return false;
    if (!live) return true;
    if (!waitForLive || !wait.Pause()) return false;  // a run still going holds its journal
  }
}

// True when journal files are on and any journal, held or not, lies in the record-file folder.
bool RunsJournaled() {
  return journalFiles && !Journals(RecordFileFolder()).empty();
}

}  // namespace profiles
