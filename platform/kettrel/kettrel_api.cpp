// File: platform/kettrel/kettrel_api.cpp
// The exported calls: each takes the one lock (ApiGuard), finds its handle, works through
// FileHandle, copies results into the caller's buffers, traces a failure and answers a
// status. No exception leaves an export.
#include "platform/kettrel/kettrel_api.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/single_threaded.h>

#include "platform/kettrel/handle_table.h"
#include "platform/kettrel/record_paths.h"
#include "platform/kettrel/trace.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"

namespace platform::kettrel {

namespace {

// The version records btrVersion answers: this record manager, then no requester and no
// server engine (zero records).
constexpr int16_t kEngineVersion = 1;
constexpr int16_t kEngineRevision = 0;
constexpr char kEnginePlatform = 'U';

// A function-local static, so the one mutex is built on first use, whichever export comes first.
std::mutex& ApiLock() {
  static std::mutex lock;
  return lock;
}

// ApiGuard: holds the one lock for a call. A process that has never started a second thread
// cannot have a call under way elsewhere (only this thread could start one, and no call does),
// so there the lock is skipped: get-next runs once per record.
class ApiGuard {
public:
  // __libc_single_threaded is glibc's flag, nonzero while the process has one thread; it is read
  // once at construction, so the destructor unlocks only when the constructor locked.
  ApiGuard() : locked_(__libc_single_threaded == 0) {
    if (locked_) ApiLock().lock();
  }
  ~ApiGuard() {
    if (locked_) ApiLock().unlock();
  }
  ApiGuard(const ApiGuard&) = delete;
  ApiGuard& operator=(const ApiGuard&) = delete;

private:
  bool locked_;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable();  // lives until the process ends
  return *table;
}

// TraceNoThrow: a trace line; a failure to build or write it is ignored.
void TraceNoThrow(const std::string& call, int32_t h, const HandleEntry* entry, Status status,
                  std::string_view detail) noexcept {
  try {
    // A line reads like "btrGetEqual(3) status 4 at Tellary.BankPro:120 path C:\DATA\ap: detail",
    // where the source, path and detail parts appear only when they are non-empty.
    std::string line = call + "(" + std::to_string(h) + ") status " + std::to_string(status);
    if (entry != nullptr && !entry->source.empty()) line += " at " + entry->source + ":" + std::to_string(entry->line);
    if (entry != nullptr && !entry->path.empty()) line += " path " + entry->path;
    if (!detail.empty()) line += ": " + std::string(detail);
    TraceLine(line);
  } catch (...) {
  }
}

// Key-not-found and end-of-file are ordinary answers to a search or a scan, so they are not
// traced.
bool IsFailure(Status status) { return status != kSuccess && status != kKeyNotFound && status != kEndOfFile; }

// OnHandle: runs body(entry, detail) for a known handle under the lock; an unknown handle
// answers kFileNotOpen and any exception kIoError. Failures are traced.
template <typename Body>
Status OnHandle(const char* call, int32_t h, Body&& body) noexcept {
  // The guard sits inside the try, so the lock is released before a caught exception is traced.
  try {
    ApiGuard guard;
    HandleEntry* entry = Handles().Find(h);
    std::string detail;
    if (entry == nullptr) detail = "unknown handle";
    // An unknown handle never reaches body, so the caller's checks can take entry as non-null.
    const Status status = entry != nullptr ? body(*entry, detail) : kFileNotOpen;
    if (IsFailure(status)) {
      // entry is non-null here, because a null entry yields kFileNotOpen, never kIoError; the
      // store's message fills the detail only when the body set none.
      if (status == kIoError && detail.empty()) detail = entry->file.LastError();
      TraceNoThrow(call, h, entry, status, detail);
    }
    return status;
  } catch (const std::exception& e) {
    TraceNoThrow(call, h, nullptr, kIoError, e.what());
  } catch (...) {
    TraceNoThrow(call, h, nullptr, kIoError, "unexpected exception");
  }
  return kIoError;
}

// Data may be null only with a zero length; for example, (nullptr, 0) passes, but (nullptr, 10)
// and any negative length fail.
bool ValidBuffer(const void* data, const int32_t* len) {
  return len != nullptr && *len >= 0 && (data != nullptr || *len == 0);
}

// CopyOut: the record into the caller's buffer, as much as fits; len becomes the bytes copied.
void CopyOut(std::string_view record, void* data, int32_t* len) {
  // *len is non-negative here, because every caller checks ValidBuffer first. A 160-byte record
  // into a 100-byte buffer copies 100 bytes and sets *len to 100; a 60-byte record into a 100-byte
  // buffer sets *len to 60.
  const size_t count = std::min(record.size(), static_cast<size_t>(*len));
  if (count > 0) std::memcpy(data, record.data(), count);
  *len = static_cast<int32_t>(count);
}

// Checks run in order: file open, then key number, then buffers. A keyNumber of 5 on a file with
// two keys answers kInvalidKeyNumber even when the buffers are null.
Status Read(const char* call, int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, Seek seek) {
  return OnHandle(call, h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    const uint32_t keyLength = entry.file.KeyLength(keyNumber);
    if (keyLength == 0) return kInvalidKeyNumber;
    if (!ValidBuffer(data, len) || (seek != Seek::kFirst && key == nullptr)) return kBadDataLength;
    std::string_view value;
    // Exactly the key's length is read from the caller's key buffer; kFirst never reads it, so a
    // null key is accepted only there.
    if (seek != Seek::kFirst) value = std::string_view(static_cast<const char*>(key), keyLength);
    std::string record;
    const Status status = entry.file.Get(keyNumber, seek, value, record);
    if (status != kSuccess) return status;
    CopyOut(record, data, len);
    // The key of the record found is written back, KeyLength bytes long, so that a greater or less
    // seek tells the caller where it landed.
    if (key != nullptr) {
      const std::string found = entry.file.KeyOfRecord(keyNumber, record);
      std::memcpy(key, found.data(), found.size());
    }
    return kSuccess;
  });
}

// The machine fault that fails a chosen write of a record file (see winenv/machine.h).
constexpr std::string_view kFaultRecordFail = "recordfail";

// WriteFault: the status a fault of the machine's table gives this write (insert, update or
// delete) of the handle's file: a recordfail entry's status, kAccessDenied for denywrite,
// kSuccess when none applies.
Status WriteFault(const HandleEntry& entry, std::string_view operation, std::string& detail) {
  winenv::MachineSnapshot snapshot;  // one look at machine.ini for the whole check
  // A recordfail entry is consulted first, so it takes precedence over denywrite for the same
  // path.
  if (std::optional<std::string> argument = winenv::MachineFault(kFaultRecordFail, entry.path)) {
    // A code of 0 counts as no fault, so the check falls through to denywrite.
    if (std::optional<int> code = winenv::FaultOperationCode(*argument, operation, kIoError); code && *code != 0) {
      detail = "machine fault recordfail";
      return static_cast<Status>(*code);
    }
  }
  if (winenv::WriteDeniedByFault(entry.path)) {
    detail = "machine fault denywrite";
    return kAccessDenied;
  }
  return kSuccess;
}

// Only called after ValidBuffer has passed, so *len is non-negative and data covers it.
std::string_view RecordOf(const void* data, const int32_t* len) {
  return std::string_view(static_cast<const char*>(data), static_cast<size_t>(*len));
}

}  // namespace

}  // namespace platform::kettrel

using namespace platform::kettrel;

extern "C" {

// Creating a handle opens nothing; a full table answers 0 and is traced under handle 0.
int32_t KettrelOapi(void) {
  try {
    ApiGuard guard;
    const int32_t handle = Handles().Create();
    if (handle == 0) TraceNoThrow("KettrelOapi", 0, nullptr, kFileNotOpen, "every handle number is in use");
    return handle;
  } catch (...) {
    TraceNoThrow("KettrelOapi", 0, nullptr, kIoError, "unexpected exception");
    return 0;
  }
}

// Any status from the body is dropped, as the function returns nothing; an unknown handle is still
// traced by OnHandle.
void BFSetKettrelSourceFile(int32_t h, const char* source, int32_t line) {
  (void)OnHandle("BFSetKettrelSourceFile", h, [&](HandleEntry& entry, std::string&) -> Status {
    entry.source = source != nullptr ? source : "";
    entry.line = line;
    return kSuccess;
  });
}

int16_t btrOpen(int32_t h, const char* /*owner*/, const char* path, uint16_t /*option1*/, uint16_t option2,
                uint16_t /*option3*/) {
  return OnHandle("btrOpen", h, [&](HandleEntry& entry, std::string& detail) -> Status {
    // Closing first, and recording the path before any check, means a failed open leaves the
    // handle closed while its trace lines name the path that was tried.
    entry.file.Close();
    entry.path = path != nullptr ? path : "";
    if (path == nullptr) {
      detail = "no path given";
      return kFileNotFound;
    }
    std::string hostPath;
    if (const Status status = ResolveRecordPath(path, hostPath, detail); status != kSuccess) return status;
    // Any nonzero option2 opens the file for writing; 0 opens it read-only.
    return entry.file.Open(hostPath, option2 == 0, detail);
  });
}

int16_t btrGetEqual(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t /*lock*/) {
  return Read("btrGetEqual", h, data, len, key, keyNumber, Seek::kEqual);
}

int16_t btrGetGreater(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t /*lock*/) {
  return Read("btrGetGreater", h, data, len, key, keyNumber, Seek::kGreater);
}

int16_t btrGetGreaterOrEqual(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t /*lock*/) {
  return Read("btrGetGreaterOrEqual", h, data, len, key, keyNumber, Seek::kGreaterOrEqual);
}

int16_t btrGetLess(int32_t h, void* data, int32_t* len, void* key, int16_t keyNumber, int16_t /*lock*/) {
  return Read("btrGetLess", h, data, len, key, keyNumber, Seek::kLess);
}

int16_t btrGetFirst(int32_t h, void* data, int32_t* len, int16_t keyNumber, int16_t /*lock*/) {
  return Read("btrGetFirst", h, data, len, nullptr, keyNumber, Seek::kFirst);
}

int16_t btrGetNext(int32_t h, void* data, int32_t* len, int16_t /*lock*/) {
  // The view from GetNext is valid only until the handle's next call, so it is copied out before
  // this call returns.
  return OnHandle("btrGetNext", h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    if (!ValidBuffer(data, len)) return kBadDataLength;
    std::string_view record;
    const Status status = entry.file.GetNext(record);
    if (status == kSuccess) CopyOut(record, data, len);
    return status;
  });
}

int16_t btrInsert(int32_t h, const void* data, int32_t* len, int16_t /*lock*/) {
  return OnHandle("btrInsert", h, [&](HandleEntry& entry, std::string& detail) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    if (!ValidBuffer(data, len)) return kBadDataLength;
    // A machine fault answers before FileHandle is reached, so the faulted write leaves the file,
    // the current record and the position untouched.
    if (const Status fault = WriteFault(entry, "insert", detail); fault != kSuccess) return fault;
    return entry.file.Insert(RecordOf(data, len));
  });
}

int16_t btrUpdate(int32_t h, const void* data, int32_t* len) {
  return OnHandle("btrUpdate", h, [&](HandleEntry& entry, std::string& detail) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    if (!ValidBuffer(data, len)) return kBadDataLength;
    if (const Status fault = WriteFault(entry, "update", detail); fault != kSuccess) return fault;
    return entry.file.Update(RecordOf(data, len));
  });
}

// Delete takes no buffer, so only the open check and the fault check precede it.
int16_t btrDelete(int32_t h) {
  return OnHandle("btrDelete", h, [&](HandleEntry& entry, std::string& detail) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    if (const Status fault = WriteFault(entry, "delete", detail); fault != kSuccess) return fault;
    return entry.file.Delete();
  });
}

namespace {

// Shared by the waiting and non-waiting begins; only kFileLocked gets a detail of its own in the
// trace.
int16_t BeginTransactionOn(const char* call, int32_t h, bool wait) {
  return OnHandle(call, h, [&](HandleEntry& entry, std::string& detail) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    const Status status = entry.file.BeginTransaction(wait);
    if (status == kFileLocked) detail = "another process holds the file";
    return status;
  });
}

}  // namespace

int16_t btrBeginTransaction(int32_t h) { return BeginTransactionOn("btrBeginTransaction", h, true); }

int16_t btrTryTransaction(int32_t h) { return BeginTransactionOn("btrTryTransaction", h, false); }

int16_t btrEndTransaction(int32_t h) {
  return OnHandle("btrEndTransaction", h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    return entry.file.EndTransaction();
  });
}

int16_t btrAbortTransaction(int32_t h) {
  return OnHandle("btrAbortTransaction", h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    return entry.file.AbortTransaction();
  });
}

int16_t btrVersion(int32_t h, void* buffer15) {
  return OnHandle("btrVersion", h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    if (buffer15 == nullptr) return kBadDataLength;
    unsigned char records[15] = {};
    // Each 16-bit value goes out low byte first, so version 1 becomes bytes 01 00; bytes 5 to 14,
    // the other two records, stay zero.
    records[0] = static_cast<unsigned char>(kEngineVersion & 0xff);
    records[1] = static_cast<unsigned char>((kEngineVersion >> 8) & 0xff);
    records[2] = static_cast<unsigned char>(kEngineRevision & 0xff);
    records[3] = static_cast<unsigned char>((kEngineRevision >> 8) & 0xff);
    records[4] = static_cast<unsigned char>(kEnginePlatform);
    std::memcpy(buffer15, records, sizeof records);
    return kSuccess;
  });
}

// Close keeps the handle's number, so the same handle can be opened again; only btrDestroy
// releases the number.
int16_t btrClose(int32_t h) {
  return OnHandle("btrClose", h, [&](HandleEntry& entry, std::string&) -> Status {
    if (!entry.file.IsOpen()) return kFileNotOpen;
    entry.file.Close();
    return kSuccess;
  });
}

void btrDestroy(int32_t h) {
  try {
    ApiGuard guard;
    // Destroy ignores an unknown number, so destroying a handle twice is harmless.
    Handles().Destroy(h);
  } catch (...) {
    TraceNoThrow("btrDestroy", h, nullptr, kIoError, "unexpected exception");
  }
}

// Needs no handle. The key spec is parsed and the path resolved outside the lock, which is taken
// only around the file creation.
int16_t btrCreateFile(const char* path, int32_t recordLength, const char* keySpec) {
  std::string detail;
  Status status = kIoError;
  try {
    std::vector<KeyDef> keys;
    std::string hostPath;
    if (path == nullptr) {
      status = kFileNotFound;
      detail = "no path given";
    } else if (keySpec == nullptr || !ParseKeySpec(keySpec, keys, detail)) {
      status = kInvalidKeyPosition;
      if (detail.empty()) detail = "no key specification given";
    } else if ((status = ResolveRecordPath(path, hostPath, detail)) == kSuccess) {
      ApiGuard guard;
      status = RecordStore::Create(hostPath, recordLength, keys, detail);
    }
  } catch (const std::exception& e) {
    status = kIoError;
    detail = e.what();
  } catch (...) {
    status = kIoError;
    detail = "unexpected exception";
  }
  if (status != kSuccess) {
    try {
      // No handle entry exists here, so the path is folded into the detail for the trace line.
      TraceNoThrow("btrCreateFile", 0, nullptr, status, std::string(path != nullptr ? path : "") + ": " + detail);
    } catch (...) {
    }
  }
  return status;
}

}  // extern "C"
