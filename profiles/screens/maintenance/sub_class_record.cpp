// File: profiles/screens/maintenance/sub_class_record.cpp
#include "profiles/screens/maintenance/sub_class_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"

namespace profiles {

namespace {

constexpr size_t kItemWidth = platform::base::kItemCodeWidth;

// Place: a field's offset in the record.
size_t Place(const rExtApRec& rec, const char* field) {
  // Offset found by pointer difference from the record's first byte, so field must point inside
  // rec.
  return static_cast<size_t>(field - reinterpret_cast<const char*>(&rec));
}

}  // namespace

// Clears padding and every field alike, so a new record has no stray bytes after Name's
// terminator.
void ZeroRecord(rExtApRec& rec) { std::memset(static_cast<void*>(&rec), 0, sizeof rec); }

void LayText(char* buffer, size_t size, size_t offset, size_t width, std::string_view text) {
  // A null buffer, or an offset at or past the end, writes nothing.
  if (buffer == nullptr || offset >= size) return;
  // Copies the fewest of text length, width and room left: size 40, offset 14, width 25 and a
  // 30-character name copy 25 bytes.
  const size_t n = std::min({text.size(), width, size - offset});
  std::memcpy(buffer + offset, text.data(), n);
  // When n equals width, the terminator lands on the first byte of the next place; in the 25-byte
  // example it falls at byte 39, still inside.
  if (offset + n < size) buffer[offset + n] = '\0';
}

void LaySubClassFields(rExtApRec& rec, std::string_view agency, std::string_view cls, std::string_view number,
                       std::string_view alpha, std::string_view name) {
  char* bytes = reinterpret_cast<char*>(&rec);
  const std::string parent = platform::base::StoredCode(cls, kItemWidth);
  // Each field is bounded by the whole record rather than by itself, so a full-width value's
  // terminator may spill into the following field.
  const auto lay = [&](const char* field, size_t width, std::string_view text) {
    LayText(bytes, sizeof rec, Place(rec, field), width, text);
  };
  // The order matters: each later field overwrites the terminator the previous full-width field
  // left on its first byte, so reordering would zero the start of a field already laid.
  lay(rec.FileNum1, sizeof rec.FileNum1, kExtSubclass);
  lay(rec.AgyNum1, sizeof rec.AgyNum1, agency);
  lay(rec.Num1, sizeof rec.Num1, parent);
  lay(rec.ExtNum, sizeof rec.ExtNum, number);
  lay(rec.Seq, sizeof rec.Seq, "00");
  lay(rec.FileNum2, sizeof rec.FileNum2, kExtSubclass);
  lay(rec.AgyNum2, sizeof rec.AgyNum2, agency);
  lay(rec.AlphaCode, sizeof rec.AlphaCode, alpha);
  lay(rec.Num2, sizeof rec.Num2, number);
  // ExtApType is one byte wide; the terminator after its blank falls on Name's first byte, which
  // Name then overwrites.
  lay(&rec.ExtApType, 1, " ");
  lay(rec.Name, sizeof rec.Name, name);
}

TSubClassRow SubClassRow(std::string_view agency, std::string_view cls, std::string_view number,
                         std::string_view name) {
  // Value-initialised, so every byte no LayText reaches stays zero.
  TSubClassRow row{};
  // Each place keeps room for its terminator: agency 2 + 1, class 3 + 1, number 6 + 1, name 25 + 1.
  LayText(row.data(), row.size(), 0, 2, agency);
  // Trimmed here, while the record's Num1 holds the class padded by StoredCode.
  LayText(row.data(), row.size(), 3, 3, platform::base::Trim(cls));
  LayText(row.data(), row.size(), 7, 6, number);
  LayText(row.data(), row.size(), 14, 25, name);
  return row;
}

TPutBack SubClassRowPutBack(const std::string& agency, const std::string& cls, const std::string& number,
                            const std::string* name) {
  TPutBack p;
  p.kind = TPutBack::Kind::kSubClassRow;
  p.key = agency + "|" + cls + "|" + number;
  // before tells whether a row existed; with no name, bytes stays empty.
  p.before = name != nullptr;
  if (name != nullptr) {
    const TSubClassRow row = SubClassRow(agency, cls, number, *name);
    p.bytes.assign(row.data(), row.size());
  }
  return p;
}

int16_t WriteSubClassRecord(int16_t extApHandle, std::string_view agency, std::string_view cls,
                            std::string_view number, std::string_view alpha, std::string_view name) {
  const std::string key = ExtApKey(kExtSubclass, agency, cls, number);
  rExtApRec rec;
  int32_t len = kExtApRecordLength;
  std::string k = key;
  // k is a writable copy of key for the read.
  const int16_t found = btrGetEqual(extApHandle, &rec, &len, k.data(), 0, 0);
  host_calls::WriteDebugLog("status (" + std::to_string(found) + " reading equal to [" + key + "]");
  // On a miss, the record starts from zero bytes; a found record keeps its bytes beyond the laid
  // fields.
  if (found != 0) ZeroRecord(rec);
  LaySubClassFields(rec, agency, cls, number, alpha, name);
  const int16_t status = RewriteRecord(extApHandle, &rec, kExtApRecordLength, key.data(), kExtApKeyLength);
  host_calls::WriteDebugLog("status (" + std::to_string(status) + " inserting [" + key + "]");
  return status;
}

int16_t WriteSubClassRecordIn(TStoreRun& run, int16_t extApHandle, std::string_view agency, std::string_view cls,
                              std::string_view number, std::string_view alpha, std::string_view name) {
  std::string key = ExtApKey(kExtSubclass, agency, cls, number);
  rExtApRec rec;
  int32_t len = kExtApRecordLength;
  const bool stored = btrGetEqual(extApHandle, &rec, &len, key.data(), 0, 0) == 0;
  // Keeps only the bytes read when a record was stored, else an empty image.
  const std::string before(reinterpret_cast<const char*>(&rec), stored ? static_cast<size_t>(len) : 0);
  const int16_t status = WriteSubClassRecord(extApHandle, agency, cls, number, alpha, name);
  // A failed write journals nothing and registers no undo.
  if (status != 0) return status;
  JournalRecordIn(run, extApHandle, key, static_cast<int32_t>(kExtApKeyLength), before, stored);
  // The undo captures copies of before and key, and succeeds only when PutBackRecord answers 0.
  run.OnUndo("The subclass [" + key + "]", [extApHandle, before, key, stored] {
    return PutBackRecord(extApHandle, before.data(), static_cast<int32_t>(before.size()), key.data(),
                         static_cast<int32_t>(kExtApKeyLength), stored) == 0;
  }, {}, extApHandle);
  return 0;
}

}  // namespace profiles
