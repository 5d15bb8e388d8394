// File: profiles/core/kettrel_loader.cpp
#include "profiles/core/kettrel_loader.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/kettrel/kettrel_api.h"
#include "platform/winenv/library.h"
#include "profiles/core/profile_records.h"

namespace profiles {
namespace {

struct LoaderState {
  bool lookedUp = false;
  SourceRecorder recorder = nullptr;
  std::function<SourceRecorder()> lookup;
};

LoaderState& State() {
  static LoaderState state{false, nullptr, FindSourceRecorder};
  return state;
}

}  // namespace

// Loads kettrel.dll into a static library kept for the life of the process and returns its
// BFSetKettrelSourceFile entry. A failed load (non-zero from Load) gives null, and because the
// library is then still not loaded, the next call tries to load it again.
SourceRecorder FindSourceRecorder() {
  static platform::winenv::Library library;
  if (!library.IsLoaded() && library.Load("kettrel.dll") != 0) return nullptr;
  return library.Entry<void(int32_t, const char*, int32_t)>("BFSetKettrelSourceFile");
}

// The lookup runs at most once until SetSourceRecorderLookup resets the state. lookedUp is set
// even when the lookup yields null, so after a failed lookup every later call quietly does
// nothing.
void SetKettrelSourceFile(int16_t handle, const char* sourceName, int32_t line) {
  LoaderState& state = State();
  if (!state.lookedUp) {
    state.lookedUp = true;
    state.recorder = state.lookup ? state.lookup() : nullptr;
  }
  if (state.recorder != nullptr) state.recorder(static_cast<int32_t>(handle), sourceName, line);
}

namespace {

// The paths of the handles btrOpenWithSource opened (the user-interface thread's).
std::map<int16_t, std::string>& OpenPaths() {
  static std::map<int16_t, std::string> paths;
  return paths;
}

}  // namespace

// Empty for a handle that btrOpenWithSource never opened, or that CloseRecordFile has closed.
std::string RecordFilePath(int16_t handle) {
  const auto it = OpenPaths().find(handle);
  return it == OpenPaths().end() ? std::string() : it->second;
}

// The source file and line are handed to the recorder before the open. The path is kept only when
// the open returns 0, and it replaces any path kept earlier for the same handle.
int16_t btrOpenWithSource(int16_t handle, const char* ownerName, const char* path, uint16_t option1,
                          uint16_t option2, uint16_t option3, const char* sourceName, int32_t line) {
  SetKettrelSourceFile(handle, sourceName, line);
  const int16_t status = btrOpen(handle, ownerName, path, option1, option2, option3);
  if (status == 0) OpenPaths()[handle] = path;
  return status;
}

// Clears lookedUp and the recorder, so the next SetKettrelSourceFile runs the new lookup.
void SetSourceRecorderLookup(std::function<SourceRecorder()> lookup) {
  LoaderState& state = State();
  state.lookedUp = false;
  state.recorder = nullptr;
  state.lookup = std::move(lookup);
}

namespace {

// WriteByKey: get-equal on a copy of key, then update the found record, or insert when it is
// not found and insertMissing.
int16_t WriteByKey(int16_t handle, const void* record, int32_t length, const void* key, int32_t keyLength,
                   bool insertMissing, RewriteStep* failedStep) {
  // The record read back is thrown away; the get-equal is only there to find out whether the key
  // exists. The buffer is the record length plus 512, with at least 1 + 512 = 513 bytes.
  std::vector<char> scratch(static_cast<size_t>(length > 0 ? length : 1) + 512);
  std::vector<char> keyCopy(static_cast<const char*>(key), static_cast<const char*>(key) + keyLength);
  // The key is padded with 256 spaces beyond keyLength, so a 6-byte key such as "    17" goes in a
  // 262-byte buffer.
  keyCopy.resize(keyCopy.size() + 256, ' ');
  int32_t len = static_cast<int32_t>(scratch.size());
  int16_t status = btrGetEqual(handle, scratch.data(), &len, keyCopy.data(), 0, 0);
  RewriteStep step = RewriteStep::kWrite;
  // btrGetEqual overwrote len with the length it read, so it is set back to the caller's record
  // length before the write.
  len = length;
  if (status == 0) {
    status = btrUpdate(handle, record, &len);
  } else if (status == kStatusKeyNotFound && insertMissing) {
    status = btrInsert(handle, record, &len, 0);
  } else {
    // Any other get failure, including key-not-found when insertMissing is false, reports
    // kReadBack. A failed update or insert reports kWrite.
    step = RewriteStep::kReadBack;
  }
  if (failedStep != nullptr) *failedStep = status == 0 ? RewriteStep::kNone : step;
  return status;
}

}  // namespace

int16_t RewriteRecord(int16_t handle, const void* record, int32_t length, const void* key, int32_t keyLength,
                      RewriteStep* failedStep) {
  return WriteByKey(handle, record, length, key, keyLength, true, failedStep);
}

int16_t UpdateRecord(int16_t handle, const void* record, int32_t length, const void* key, int32_t keyLength,
                     RewriteStep* failedStep) {
  return WriteByKey(handle, record, length, key, keyLength, false, failedStep);
}

int16_t PutBackRecord(int16_t handle, const void* before, int32_t length, const void* key, int32_t keyLength,
                      bool existed) {
  // When the record existed, its earlier image is written back, and it is inserted again if it has
  // gone. Otherwise the record now at the key is deleted, and a key that is not found counts as
  // success (0).
  if (existed) return RewriteRecord(handle, before, length, key, keyLength);
  std::vector<char> scratch(static_cast<size_t>(length > 0 ? length : 1) + 512);
  std::string k(static_cast<const char*>(key), static_cast<size_t>(keyLength));
  k.resize(k.size() + 256, ' ');
  int32_t len = static_cast<int32_t>(scratch.size());
  int16_t status = btrGetEqual(handle, scratch.data(), &len, k.data(), 0, 0);
  if (status == 0) status = btrDelete(handle);
  return status == kStatusKeyNotFound ? 0 : status;
}

int16_t DeleteSequenceRecords(int16_t handle, std::string_view keyPrefix, int32_t recordLength,
                              const DeleteFound& deleteFound, const std::function<void(const std::string& key)>& looking) {
  // Tries the keys prefix+"00" through prefix+"09". A key whose get fails is skipped, and the
  // first non-zero status from deleteFound stops the loop and is returned.
  static constexpr const char* kSequences[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"};
  std::string record;
  for (const char* seq : kSequences) {
    const std::string key = std::string(keyPrefix) + seq;
    if (looking) looking(key);
    std::string keyBuffer = key;
    keyBuffer.resize(keyBuffer.size() + 256, ' ');
    // The buffer is cleared to zeros for every key, and deleteFound sees only the len bytes that
    // were read.
    record.assign(static_cast<size_t>(recordLength > 0 ? recordLength : 1) + 512, '\0');
    int32_t len = static_cast<int32_t>(record.size());
    if (btrGetEqual(handle, record.data(), &len, keyBuffer.data(), 0, 0) != 0) continue;
    const int16_t status = deleteFound(std::string_view(record.data(), static_cast<size_t>(len)));
    if (status != 0) return status;
  }
  return 0;
}

int16_t ClaimNewItemNumber(const NextItemNumber& next, const ClaimItemNumber& claim, std::string& number,
                           int tries) {
  // status starts as duplicate-key so the loop runs at least once when tries > 0. The loop retries
  // only while claim reports a duplicate key. With tries 0 the result is kStatusDuplicateKey and
  // number stays empty.
  int16_t status = kStatusDuplicateKey;
  number.clear();
  for (int attempt = 0; attempt < tries && status == kStatusDuplicateKey; ++attempt) {
    number = next();
    if (number.empty()) return kNoItemNumber;
    status = claim(number);
  }
  return status;
}

int16_t InsertNewItem(int16_t handle, int32_t length, const NextItemNumber& next, const FillNewItem& fill,
                      std::string& number, int tries) {
  std::vector<char> record(static_cast<size_t>(length > 0 ? length : 1), ' ');
  return ClaimNewItemNumber(
      next,
      [&](const std::string& claimed) {
        // The record is blanked again on every attempt, so fields filled for a number that was
        // refused do not carry into the next one.
        std::fill(record.begin(), record.end(), ' ');
        fill(claimed, record.data());
        int32_t len = length;
        return btrInsert(handle, record.data(), &len, 0);
      },
      number, tries);
}

int16_t GetApEqual(int32_t handle, bool open, std::string_view key, void* record) {
  if (!open) return kStatusFileNotOpen;
  // The key is cut or space-padded to exactly kApKeyBufferLength, and the read is limited to
  // kApRecordLength bytes.
  std::string keyBuffer(key.substr(0, kApKeyBufferLength));
  keyBuffer.resize(kApKeyBufferLength, ' ');
  int32_t len = kApRecordLength;
  return btrGetEqual(handle, record, &len, keyBuffer.data(), 0, 0);
}

void CloseRecordFile(int16_t handle) {
  // The path is forgotten before the handle is closed and destroyed, so RecordFilePath answers
  // empty from here on.
  OpenPaths().erase(handle);
  btrClose(handle);
  btrDestroy(handle);
}

}  // namespace profiles
