// File: profiles/screens/frame/store_run.cpp
#include "profiles/screens/frame/store_run.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/screens/frame/shown_record.h"

namespace profiles {

using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

constexpr const char* kSequences[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"};

// A key buffer of the record manager: the key, blanks after it.
std::string KeyBuffer(std::string key) {
  key.resize(key.size() + 256, ' ');
  return key;
}

bool Refused(const std::string& conflict, std::string_view what, std::string_view refusal, std::string_view verb) {
  if (conflict.empty()) return false;
  const std::string start = refusal.empty() ? std::string(what) + " was not " + std::string(verb) + ": " : std::string(refusal);
  RefuseWrite(start + conflict);
  return true;
}

}  // namespace

TStoreRun::~TStoreRun() { (void)Undo(); }

void TStoreRun::OnUndo(std::string what, std::function<bool()> undo) {
  undos_.push_back({std::move(what), std::move(undo)});
}

bool TStoreRun::Undo() {
  bool all = true;
  while (!undos_.empty()) {
    TUndo last = std::move(undos_.back());
    undos_.pop_back();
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
    RefuseWrite(std::string(refusal) + e.what());
    return false;
  }
  // The undo finds the row again by its values: the cursor may have moved meanwhile.
  std::vector<Value> posted;
  for (int i = 0; i < table.FieldCount(); ++i) posted.push_back(table.Fields(i).AsValue());
  run.OnUndo("The row of " + std::string(refusal), [&table, undo, posted] {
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
  });
  return true;
}

bool DeleteRowIn(TStoreRun& run, TPvTable& table, std::string_view what) {
  std::vector<Value> row;
  for (int i = 0; i < table.FieldCount(); ++i) row.push_back(table.Fields(i).AsValue());
  table.Delete();
  run.OnUndo("The deleted row of " + std::string(what), [&table, row] {
    table.Insert();
    for (int i = 0; i < table.FieldCount(); ++i) {
      platform::pvdb::TPvField& field = table.Fields(i);
      if (field.DataType() == platform::pvdb::FieldType::kAutoInc) continue;
      field.SetValue(row[static_cast<size_t>(i)]);
    }
    table.Post();
    return true;
  });
  return true;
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
  run.OnUndo("The record [" + key + "]", [handle, before, key, keyLength, existed] {
    return PutBackRecord(handle, before.data(), static_cast<int32_t>(before.size()), key.data(), keyLength, existed) == 0;
  });
  return 0;
}

int16_t DeleteRecordsIn(TStoreRun& run, int16_t handle, std::string_view keyPrefix14, int32_t recordLength) {
  const std::string prefix(keyPrefix14.substr(0, 14));
  std::vector<std::string> stored;
  for (const char* seq : kSequences) {
    std::string record(static_cast<size_t>(recordLength) + 512, '\0');
    int32_t len = static_cast<int32_t>(record.size());
    std::string key = KeyBuffer(prefix + seq);
    if (btrGetEqual(handle, record.data(), &len, key.data(), 0, 0) == 0) {
      record.resize(static_cast<size_t>(len));
      stored.push_back(std::move(record));
    }
  }
  const int32_t keyLength = static_cast<int32_t>(prefix.size()) + 2;
  // Every record written back that is gone, also after a delete that failed half-way.
  auto putBack = [handle, stored, keyLength] {
    bool all = true;
    for (const std::string& record : stored) {
      all = PutBackRecord(handle, record.data(), static_cast<int32_t>(record.size()), record.data(), keyLength,
                          true) == 0 && all;
    }
    return all;
  };
  const int16_t status = DeleteProfileRecords(handle, prefix.c_str(), recordLength);
  if (status != 0) {
    if (!putBack()) host_calls::LogError("The records [" + prefix + "] could not be put back", kExportErrorCode);
    return status;
  }
  run.OnUndo("The records [" + prefix + "]", putBack);
  return 0;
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
  TExtraField before{host_calls::GetChainAgy(), std::string(fieldCode), std::string(key), ""};
  before.value = ReadExtraField(before);
  TExtraField field = before;
  field.value = std::string(value);
  const std::string t(type);
  if (!PutExtraFieldNow(field, t, how)) return false;
  run.OnUndo("The extra field " + field.code + " of [" + field.key + "]",
             [before, t, how] { return PutExtraFieldNow(before, t, how); });
  return true;
}

bool RunRecordSave(const TRecordSave& save) {
  const bool onFile = save.locate();
  if (save.allowed && !save.allowed(onFile)) return false;
  if (save.conflict && Refused(save.conflict(onFile), save.what, save.refusal, "saved")) return false;
  TStoreRun run;
  if (!save.write(run, onFile)) return false;  // the run takes back what was written
  run.Keep();
  if (save.audit) save.audit(onFile);
  if (save.done) save.done(onFile);
  return true;
}

bool RunRecordDelete(const TRecordDelete& del) {
  if (!del.locate()) return false;
  if (del.conflict && Refused(del.conflict(), del.what, del.refusal, "deleted")) return false;
  TStoreRun run;
  if (!del.write(run)) return false;
  run.Keep();
  if (del.audit) del.audit();
  if (del.done) del.done();
  return true;
}

}  // namespace profiles
