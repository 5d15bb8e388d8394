// File: setup/core/private_folder.cpp
#include "setup/core/private_folder.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {

// How many random names MakePrivateRunFolder tries. Only a name that already exists leads to
// another try; any other create error ends the loop at once.
constexpr int kNameAttempts = 8;
constexpr size_t kHexDigits = 16;

// The lock file in a run folder, held shared by every process of the run that uses the folder.
constexpr std::string_view kRunLockName = ".~cv-run.lock";

// The locks this process holds, by folder.
std::map<std::string, winenv::WinFile>& HeldLocks() {
  // Keyed by the folder text exactly as the caller spelled it. RemovePrivateRunFolder and
  // HandOverPrivateRunFolder therefore find an entry only when given the same string that made or
  // adopted it.
  static std::map<std::string, winenv::WinFile> locks;
  return locks;
}

std::string LockOf(std::string_view folder) { return std::string(folder) + "\\" + std::string(kRunLockName); }

// IsRunFolderName: "setup-" + a kind of letters (kind itself when given) + "-" + 16 lower-case
// hex digits.
bool IsRunFolderName(std::string_view name, std::string_view kind = {}) {
  constexpr std::string_view kStart = "setup-";
  // The shortest name is 24 characters: "setup-" (6), one letter and a dash (the 2), then 16 hex
  // digits. The prefix is compared with SameText.
  if (name.size() < kStart.size() + 2 + kHexDigits || !platform::base::SameText(name.substr(0, kStart.size()), kStart))
    return false;
  // Middle is everything between "setup-" and the dash before the digits. For
  // "setup-dl-3f9a01c2b7e4d655" (25 characters), that is substr(6, 25-6-16-1 = 2), giving "dl",
  // and name[8] is the dash.
  const std::string_view middle = name.substr(kStart.size(), name.size() - kStart.size() - kHexDigits - 1);
  if (name[name.size() - kHexDigits - 1] != '-' || middle.empty()) return false;
  if (!kind.empty() && !platform::base::SameText(middle, kind)) return false;
  for (char c : middle) {
    // Letters only, so a middle holding a digit, dash or backslash never matches.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  for (char c : name.substr(name.size() - kHexDigits)) {
    // Lower-case digits only, as RandomHex prints them.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string RandomHex() {
  std::random_device device;
  char text[17];
  // Two 32-bit draws, each zero-padded to 8 lower-case hex digits, give exactly 16 characters plus
  // the terminating NUL in text[17].
  std::snprintf(text, sizeof text, "%08x%08x", device(), device());
  return text;
}

}  // namespace

std::string MakePrivateRunFolder(const RunPaths& paths, std::string_view kind) {
  // paths.temp ends in a backslash; it is stripped so each join below adds exactly one.
  const std::string temp = platform::base::ExcludeTrailingBackslash(paths.temp);
  uint32_t err = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string folder = temp + "\\setup-" + std::string(kind) + "-" + RandomHex();
    err = winenv::CreateFolder(folder);
    // A name collision tries a fresh random name; err keeps the last code for the log line after
    // the loop.
    if (err == winenv::kErrorAlreadyExists) continue;
    if (err != 0) break;
    std::string host;
    std::error_code ec;
    if (winenv::ResolvePath(folder, host) == 0) {
      // The replace option sets exactly owner read, write and execute (0700), dropping every group
      // and other bit.
      std::filesystem::permissions(host, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    }
    // When the folder cannot be made private, it is removed and "" answered, without trying
    // another name.
    if (ec) {
      WriteLog("Unable to make folder " + folder + " private: " + ec.message());
      (void)winenv::RemoveFolder(folder);
      return {};
    }
    winenv::WinFile lock;
    // kCreateNew needs the file to be new in this fresh folder; kShareRead lets other processes
    // open it only for reading while this handle is open.
    if (const uint32_t lockErr = lock.Open(LockOf(folder), winenv::kGenericRead, winenv::kShareRead,
                                           winenv::Disposition::kCreateNew);
        lockErr != 0) {
      // The run goes on without it: a folder without its lock is never taken for abandoned.
      WriteLog("Unable to make the lock of " + folder + ": " + winenv::Win32ErrorText(lockErr));
      return folder;
    }
    // The handle is moved into HeldLocks so that it outlives this call.
    HeldLocks()[folder] = std::move(lock);
    return folder;
  }
  WriteLog("Unable to make a private folder in " + temp + ": " + winenv::Win32ErrorText(err));
  return {};
}

bool IsPrivateRunFolder(const RunPaths& paths, std::string_view folder, std::string_view kind) {
  const std::string temp = platform::base::ExcludeTrailingBackslash(paths.temp);
  // The folder must be temp, one backslash and a bare run name. Indexing folder[temp.size()] is in
  // range because the size test comes first. A deeper path fails because its backslash is neither
  // a letter nor a hex digit.
  if (temp.empty() || folder.size() <= temp.size() + 1 || folder[temp.size()] != '\\' ||
      !platform::base::SameText(folder.substr(0, temp.size()), temp) ||
      !IsRunFolderName(folder.substr(temp.size() + 1), kind)) {
    return false;
  }
  // A matching name is not enough: it must exist as a directory.
  return winenv::DirectoryExists(folder);
}

void AdoptPrivateRunFolder(std::string_view folder) {
  winenv::WinFile lock;
  // The handle inherited from the starting run comes first. Only when that fails is the lock file
  // opened here, kOpenAlways accepting an existing or new file. If both fail, nothing is recorded.
  if (lock.AdoptInherited(LockOf(folder)) != 0 &&
      lock.Open(LockOf(folder), winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenAlways) != 0) {
    return;
  }
  HeldLocks()[std::string(folder)] = std::move(lock);
}

uint32_t RemovePrivateRunFolder(std::string_view folder, std::string_view keep) {
  if (folder.empty()) return 0;
  HeldLocks().erase(std::string(folder));  // this run's own lock first: a file held open cannot be deleted
  std::vector<winenv::FileInfo> entries;
  uint32_t first = winenv::ListFolder(folder, "*", entries);
  // Any other listing error is kept in first, and the removal of the folder is still tried.
  if (first == winenv::kErrorPathNotFound) return 0;  // gone already
  for (const winenv::FileInfo& entry : entries) {
    // Subfolders are not entered, so a folder holding one fails RemoveFolder and that error is
    // answered.
    if (entry.IsDirectory()) continue;
    const std::string path = std::string(folder) + "\\" + entry.name;
    if (!keep.empty() && platform::base::SameText(path, keep)) continue;
    (void)winenv::SetAttributes(path, winenv::kFileAttributeNormal);
    if (const uint32_t err = winenv::DeleteFileAt(path); err != 0 && first == 0) first = err;
  }
  if (const uint32_t err = winenv::RemoveFolder(folder); err != 0 && first == 0) first = err;
  return first;
}

void HandOverPrivateRunFolder(std::string_view folder) {
  const auto held = HeldLocks().find(std::string(folder));
  if (held == HeldLocks().end()) return;
  // On failure the entry stays, so this process still holds the lock.
  if (const uint32_t err = held->second.KeepOpenInStartedPrograms(); err != 0)
    WriteLog("Unable to hand the lock of " + std::string(folder) + " over: " + winenv::Win32ErrorText(err));
}

void RemoveAbandonedRunFolders(const RunPaths& paths) {
  const std::string temp = platform::base::ExcludeTrailingBackslash(paths.temp);
  std::vector<winenv::FileInfo> entries;
  // Only names starting "setup-" are listed. An empty temp or a failed listing ends quietly.
  if (temp.empty() || winenv::ListFolder(temp, "setup-*", entries) != 0) return;
  for (const winenv::FileInfo& entry : entries) {
    // Reparse points are not entered. The name may carry any kind.
    if (!entry.IsDirectory() || (entry.attributes & winenv::kFileAttributeReparsePoint) != 0 ||
        !IsRunFolderName(entry.name)) {
      continue;
    }
    const std::string folder = temp + "\\" + entry.name;
    // Only folders HoldsAbandonedTemp reports, judged by the run lock file, are removed.
    if (!HoldsAbandonedTemp(folder, kRunLockName)) continue;
    if (const uint32_t err = RemovePrivateRunFolder(folder); err != 0) {
      WriteLog("Unable to remove folder left by an earlier run: " + folder + ": " + winenv::Win32ErrorText(err));
    } else {
      WriteLog("Removed folder left by an earlier run: " + folder);
    }
  }
}

}  // namespace setup
