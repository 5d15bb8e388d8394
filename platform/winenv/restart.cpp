/*
 * Keeps delayed file operations in the binary Session Manager value, using Windows' layout of
 * NUL-ended source/target pairs, and keeps a restart request as a DWORD under the WinEnv key.
 * ScheduleFileOperation reads the current list through PendingFileOperations, appends one
 * operation, re-encodes the whole list with Encode and writes it back. PendingFileOperations reads
 * it back with Decode. ApplyRestart runs each recorded operation through Carry, then the [rename]
 * entries of wininit.ini, then clears the value, the ini file and the request.
 */
#include "platform/winenv/restart.h"

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

namespace {

constexpr std::string_view kNtPrefix = "\\??\\";
constexpr std::string_view kWinEnvKey = "SOFTWARE\\Corvane\\WinEnv";
constexpr std::string_view kRestartValue = "RestartRequest";

std::string Encode(const std::vector<PendingFileOperation>& operations) {
  std::string data;
  for (const PendingFileOperation& op : operations) {
    data += std::string(kNtPrefix) + op.source;
    data += '\0';
    if (!op.target.empty()) {
      data += (op.replaceExisting ? "!" : "") + std::string(kNtPrefix) + op.target;
    }
    data += '\0';
  }
  data += '\0';
  return data;
}

bool Decode(std::string_view data, std::vector<PendingFileOperation>& operations) {
  operations.clear();
  if (data.empty() || data.back() != '\0') return false;
  data.remove_suffix(1);
  std::vector<std::string> texts;
  while (!data.empty()) {
    const size_t nul = data.find('\0');
    if (nul == std::string_view::npos) return false;
    texts.emplace_back(data.substr(0, nul));
    data.remove_prefix(nul + 1);
  }
  if (texts.size() % 2 != 0) return false;
  for (size_t i = 0; i < texts.size(); i += 2) {
    PendingFileOperation op;
    std::string_view source = texts[i];
    std::string_view target = texts[i + 1];
    if (!source.starts_with(kNtPrefix)) return false;
    op.source = source.substr(kNtPrefix.size());
    if (!target.empty()) {
      // The "!" marking leave to replace comes before the prefix, so it is stripped before the
      // prefix is checked.
      op.replaceExisting = target.starts_with('!');
      if (op.replaceExisting) target.remove_prefix(1);
      if (!target.starts_with(kNtPrefix)) return false;
      op.target = target.substr(kNtPrefix.size());
    }
    operations.push_back(std::move(op));
  }
  return true;
}

// Carry: one operation on the machine's files; a failure is noted.
void Carry(std::string_view source, std::string_view target, bool replaceExisting,
           uint32_t& first, std::vector<std::string>* failures) {
  // An empty target means a deletion, and the replace flag only matters for moves.
  const uint32_t rc = target.empty()
                          ? DeleteFileAt(source)
                          : MoveFileTo(source, target, replaceExisting ? kMoveReplaceExisting : 0);
  if (rc == kErrorSuccess) return;
  // Only the first failure's code is kept for the caller's answer; later ones reach only the
  // failures list.
  if (first == kErrorSuccess) first = rc;
  if (failures != nullptr) {
    failures->push_back(std::string(source) + " -> " + std::string(target) + ": " +
                        platform::base::IntToStr(rc));
  }
}

}  // namespace

uint32_t ScheduleFileOperation(std::string_view source, std::string_view target,
                               bool replaceExisting) {
  PendingFileOperation op;
  op.replaceExisting = replaceExisting && !target.empty();  // a deletion replaces nothing
  if (const uint32_t rc = NormalizeWinPath(source, op.source); rc != kErrorSuccess) return rc;
  if (!target.empty()) {
    if (const uint32_t rc = NormalizeWinPath(target, op.target); rc != kErrorSuccess) return rc;
  }
  std::vector<PendingFileOperation> operations;
  // Reading the stored list first keeps earlier operations in order. A malformed stored value
  // stops the call with its code instead of being overwritten.
  if (const uint32_t rc = PendingFileOperations(operations); rc != kErrorSuccess) return rc;
  operations.push_back(std::move(op));
  RegKey key;
  if (const uint32_t rc = key.Create(RegRoot::kLocalMachine, kSessionManagerKey); rc != kErrorSuccess) {
    return rc;
  }
  return key.SetValue(kPendingRenamesValue, RegValue::Binary(Encode(operations)));
}

uint32_t PendingFileOperations(std::vector<PendingFileOperation>& operations) {
  operations.clear();
  RegKey key;
  uint32_t rc = key.Open(RegRoot::kLocalMachine, kSessionManagerKey);
  // A missing key or value is not an error here: it means nothing is recorded.
  if (rc == kErrorFileNotFound) return kErrorSuccess;
  if (rc != kErrorSuccess) return rc;
  RegValue value;
  rc = key.QueryValue(kPendingRenamesValue, value);
  if (rc == kErrorFileNotFound) return kErrorSuccess;
  if (rc != kErrorSuccess) return rc;
  // A value of another type counts as malformed, like one that fails to decode. The list is
  // cleared so the caller never gets a partial one.
  if (value.type != RegType::kBinary || !Decode(value.bytes, operations)) {
    operations.clear();
    return kErrorInvalidData;
  }
  return kErrorSuccess;
}

uint32_t RequestSystemRestart(uint32_t flags) {
  RegKey key;
  if (const uint32_t rc = key.Create(RegRoot::kLocalMachine, kWinEnvKey); rc != kErrorSuccess) {
    return rc;
  }
  return key.SetValue(kRestartValue, RegValue::DWord(flags));
}

bool RestartRequested(uint32_t* flags) {
  RegKey key;
  RegValue value;
  // A failure to open, a failure to read, or a value that is not a DWORD all count as no request.
  if (key.Open(RegRoot::kLocalMachine, kWinEnvKey) != kErrorSuccess ||
      key.QueryValue(kRestartValue, value) != kErrorSuccess || value.type != RegType::kDWord) {
    return false;
  }
  if (flags != nullptr) *flags = value.dword;
  return true;
}

uint32_t ApplyRestart(std::vector<std::string>* failures) {
  uint32_t first = kErrorSuccess;
  std::vector<PendingFileOperation> operations;
  if (const uint32_t rc = PendingFileOperations(operations); rc != kErrorSuccess) return rc;
  for (const PendingFileOperation& op : operations) {
    Carry(op.source, op.target, op.replaceExisting, first, failures);
  }
  RegKey key;
  // The value is removed even when some operations failed, since each failure has already been
  // noted. An error while removing it returns before wininit.ini is touched.
  if (!operations.empty() && key.Open(RegRoot::kLocalMachine, kSessionManagerKey) == kErrorSuccess) {
    if (const uint32_t rc = key.DeleteValue(kPendingRenamesValue); rc != kErrorSuccess) return rc;
  }

  const std::string wininit = WindowsFolder() + "\\wininit.ini";
  if (FileExists(wininit)) {
    // Every line in file order: several libraries each add their own "NUL=" line.
    const IniFile ini(wininit);
    IniText text;
    if (const uint32_t rc = ini.Load(text); rc != kErrorSuccess) return rc;
    // name is the destination and value the source. Every move taken from wininit.ini may replace
    // its target.
    for (const auto& [name, value] : text.Entries("rename")) {
      if (platform::base::SameText(name, "NUL")) {
        Carry(value, "", false, first, failures);
      } else {
        Carry(value, name, true, first, failures);
      }
    }
    if (const uint32_t rc = DeleteFileAt(wininit); rc != kErrorSuccess) return rc;
  }

  if (key.Open(RegRoot::kLocalMachine, kWinEnvKey) == kErrorSuccess) {
    const uint32_t rc = key.DeleteValue(kRestartValue);
    // A restart request that was never recorded is not a failure.
    if (rc != kErrorSuccess && rc != kErrorFileNotFound) return rc;
  }
  // 0 when everything succeeded, otherwise the first failure's code, e.g. 183 when a move met a
  // target it could not replace.
  return first;
}

}  // namespace platform::winenv
