/*
 * Keeps the four registry hives as text files under the machine folder and backs RegKey and
 * RegDeleteKeyTree with them. Reads go through LoadHive, which hands out a shared, immutable hive
 * parsed from the file and reuses it while the file stays unchanged. Each change goes through
 * ChangeHive, which takes a per-hive file lock, loads the hive, edits a private copy and saves it
 * through SaveHive only when the edit reports a change. SaveHive replaces both the file and the
 * cached hive. The fault-table checks Denied and DeniedBeneath run before the lock is taken, so a
 * denied call never touches the hive.
 */
#include "platform/winenv/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::SameText;

namespace {

// The roots in the enum's declaration order. g_hives is sized from this array and CacheOf indexes
// it by the enum's value, so the two must stay in step.
constexpr RegRoot kRoots[] = {RegRoot::kLocalMachine, RegRoot::kCurrentUser,
                              RegRoot::kClassesRoot, RegRoot::kUsers};

std::string RegistryFolder() { return MachineFolder() + "/registry"; }

// ValidKeyPath: key names hold no control characters (they would break the hive's lines).
bool ValidKeyPath(std::string_view path) {
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Denied: the fault table denies changes to the key or to one of its parents.
bool Denied(RegRoot root, std::string_view path) {
  MachineSnapshot machine;
  std::vector<std::string> parts = SplitKeyPath(path);
  // Walks from the key up to the root, trying both root spellings at each level. For HKLM and
  // "A\B" it checks HKLM\A\B, then HKLM\A, then the bare HKLM, and the same with
  // HKEY_LOCAL_MACHINE, so denying a root denies every key in it.
  for (;;) {
    std::string joined;
    for (const std::string& part : parts) joined += "\\" + part;
    if (MachineFault(kFaultRegDeny, std::string(RootShortName(root)) + joined) ||
        MachineFault(kFaultRegDeny, std::string(RootLongName(root)) + joined)) {
      return true;
    }
    if (parts.empty()) return false;
    parts.pop_back();
  }
}

// DeniedBeneath: the fault table denies a key at or beneath path (deleting the tree would
// remove it).
bool DeniedBeneath(RegRoot root, std::string_view path) {
  const std::vector<std::string> parts = SplitKeyPath(path);
  // Scans the regdeny entries itself rather than asking MachineFault, because it needs entries
  // whose key lies below path, not only the one path names.
  for (const auto& [kind, entry] : MachineSection("Faults")) {
    if (!SameText(platform::base::Trim(kind), kFaultRegDeny)) continue;
    RegRoot faultRoot;
    std::string faultKey;
    // Only the text before the first '|' names the key. Without a '|', find gives npos and substr
    // takes the whole entry.
    const std::string subject = platform::base::Trim(entry.substr(0, entry.find('|')));
    if (!ParseRegistryPath(subject, faultRoot, faultKey) || faultRoot != root) continue;
    const std::vector<std::string> faultParts = SplitKeyPath(faultKey);
    // A fault key with fewer parts than path cannot lie beneath it. Example: path "Software"
    // matches a fault on HKLM\software\X, since "Software" and "software" compare equal ignoring
    // case.
    if (faultParts.size() < parts.size()) continue;
    bool under = true;
    for (size_t i = 0; i < parts.size() && under; ++i) under = SameText(parts[i], faultParts[i]);
    if (under) return true;
  }
  return false;
}

// A hive as last read from its file, kept until the file changes (an outside program's save
// renames a new file over it).
struct CachedHive {
  // The file version seen when hive was last read or written; Unchanged compares it with the file
  // as it is now.
  HostFileVersion file;
  std::shared_ptr<const RegistryHive> hive;
};

std::mutex g_hiveMutex;
CachedHive g_hives[std::size(kRoots)];

CachedHive& CacheOf(RegRoot root) { return g_hives[static_cast<size_t>(root)]; }

// LoadHive: the hive as stored now (empty when its file was never written).
uint32_t LoadHive(RegRoot root, std::shared_ptr<const RegistryHive>& hive) {
  const std::string path = HiveFilePath(root);
  // The mutex covers the cache check, the read and the parse, so threads loading the same hive
  // take turns on its slot.
  std::lock_guard<std::mutex> lock(g_hiveMutex);
  CachedHive& cached = CacheOf(root);
  if (cached.hive && cached.file.Unchanged(path)) {
    hive = cached.hive;
    return kErrorSuccess;
  }
  // Cleared before reading, so a failed read or parse leaves no stale hive behind and the next
  // call tries the file again.
  cached.hive.reset();
  RemoveStaleWriterTemp(path);
  std::string text;
  const uint32_t rc = cached.file.Read(path, text);
  if (rc != kErrorSuccess && rc != kErrorFileNotFound) return rc;  // a hive never written is empty
  // A missing file leaves text empty, which FromText accepts as a hive holding only its root.
  auto parsed = std::make_shared<RegistryHive>();
  size_t errorLine = 0;
  if (!parsed->FromText(text, errorLine)) {
    std::fprintf(stderr, "winenv: registry hive %s cannot be read (line %zu)\n", path.c_str(),
                 errorLine);
    return kErrorRegistryCorrupt;
  }
  cached.hive = std::move(parsed);
  hive = cached.hive;
  return kErrorSuccess;
}

// SaveHive: the hive written to a temporary file beside its file and renamed over it; on
// any failure the old hive stays. The saved hive is kept as the one read.
uint32_t SaveHive(RegRoot root, std::shared_ptr<const RegistryHive> hive) {
  const std::string path = HiveFilePath(root);
  // Checked before the lock and before anything is touched, so the injected failure leaves both
  // the file and the cache as they were.
  if (MachineFault(kFaultRegSave, RootShortName(root))) {
    std::fprintf(stderr, "winenv: injected save failure of %s\n", path.c_str());
    return kErrorWriteFault;
  }
  std::lock_guard<std::mutex> lock(g_hiveMutex);
  CachedHive& cached = CacheOf(root);
  // Dropped before writing, so a failed write leaves no cached hive claiming to match the file,
  // and the next LoadHive rereads it.
  cached.hive.reset();
  if (const uint32_t rc = HostWriteFileAtomic(path, hive->ToText()); rc != kErrorSuccess) return rc;
  // Recording the version just written lets the next LoadHive reuse this hive instead of parsing
  // its own output.
  cached.file.Remember(path);
  cached.hive = std::move(hive);
  return kErrorSuccess;
}

// HiveLock: an exclusive lock on the hive for one read-change-save, across processes.
class HiveLock {
public:
  explicit HiveLock(RegRoot root) {
    const std::string folder = RegistryFolder();
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      error_ = LogOsError(errno, "mkdir", folder);
      return;
    }
    // The lock lives in a separate .lock file, because a lock on the .reg file would not carry
    // over once a save renames a new file over it.
    const std::string path = folder + "/" + std::string(RootShortName(root)) + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error_ = LogOsError(errno, "open", path);
      return;
    }
    // Blocks until no other holder remains. A signal interrupting the wait retries it instead of
    // failing.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = LogOsError(errno, "flock", path);
        return;
      }
    }
  }
  // Closing the descriptor releases the flock. An object whose flock failed still closes its file
  // here.
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  uint32_t Error() const { return error_; }

private:
  int fd_ = -1;
  uint32_t error_ = kErrorSuccess;
};

// ChangeHive: loads the hive under its lock, lets change edit it (answering a code and
// whether anything changed) and saves it when something did.
uint32_t ChangeHive(RegRoot root,
                    const std::function<uint32_t(RegistryHive&, bool& changed)>& change) {
  // Held until this function returns, so the load, the edit and the save form one step that no
  // other HiveLock holder can interleave with.
  HiveLock lock(root);
  if (lock.Error() != kErrorSuccess) return lock.Error();
  std::shared_ptr<const RegistryHive> stored;
  if (const uint32_t rc = LoadHive(root, stored); rc != kErrorSuccess) return rc;
  // The loaded hive is shared and const, and other callers may hold it, so the edit works on a
  // copy. A failed or unchanged edit therefore leaves the cache untouched.
  auto hive = std::make_shared<RegistryHive>(*stored);
  bool changed = false;
  const uint32_t rc = change(*hive, changed);
  // Returning without a save keeps the file's version, so cached readers stay current.
  if (rc != kErrorSuccess || !changed) return rc;
  return SaveHive(root, std::move(hive));
}

}  // namespace

std::string_view RootShortName(RegRoot root) {
  switch (root) {
    case RegRoot::kLocalMachine: return "HKLM";
    case RegRoot::kCurrentUser: return "HKCU";
    case RegRoot::kClassesRoot: return "HKCR";
    case RegRoot::kUsers: return "HKU";
  }
  return "HKCU";
}

std::string_view RootLongName(RegRoot root) {
  switch (root) {
    case RegRoot::kLocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::kCurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::kClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::kUsers: return "HKEY_USERS";
  }
  return "HKEY_CURRENT_USER";
}

bool ParseRegistryPath(std::string_view fullPath, RegRoot& root, std::string& subKey) {
  const size_t slash = fullPath.find('\\');
  // With no backslash, slash is npos and head is the whole text. So "hklm" gives kLocalMachine
  // with an empty subKey, and "HKEY_CURRENT_USER\Software\X" gives kCurrentUser with "Software\X".
  const std::string_view head = fullPath.substr(0, slash);
  for (const RegRoot candidate : kRoots) {
    if (SameText(head, RootShortName(candidate)) || SameText(head, RootLongName(candidate))) {
      root = candidate;
      subKey = slash == std::string_view::npos ? "" : std::string(fullPath.substr(slash + 1));
      return true;
    }
  }
  return false;
}

std::string HiveFilePath(RegRoot root) {
  return RegistryFolder() + "/" + std::string(RootShortName(root)) + ".reg";
}

uint32_t RegKey::Open(RegRoot root, std::string_view subKey) {
  // Marked closed first, so any failure below leaves the key closed rather than still naming its
  // old path.
  open_ = false;
  if (!ValidKeyPath(subKey)) return kErrorInvalidParameter;
  std::shared_ptr<const RegistryHive> hive;
  if (const uint32_t rc = LoadHive(root, hive); rc != kErrorSuccess) return rc;
  // Opening only reads the hive, so the fault table is not consulted here.
  if (hive->FindKey(subKey) == nullptr) return kErrorFileNotFound;
  root_ = root;
  path_ = subKey;
  open_ = true;
  return kErrorSuccess;
}

uint32_t RegKey::Create(RegRoot root, std::string_view subKey, bool* created) {
  open_ = false;
  if (created != nullptr) *created = false;
  if (!ValidKeyPath(subKey)) return kErrorInvalidParameter;
  // Denial is judged before the hive lock is taken, and it applies even when the key already
  // exists.
  if (Denied(root, subKey)) return kErrorAccessDenied;
  bool made = false;
  const uint32_t rc = ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    hive.CreateKey(subKey, made);
    // Finding an existing key is not a change, so this path does not rewrite the hive.
    changed = made;
    return kErrorSuccess;
  });
  if (rc != kErrorSuccess) return rc;
  if (created != nullptr) *created = made;
  root_ = root;
  path_ = subKey;
  open_ = true;
  return kErrorSuccess;
}

// The returned hive owns the node that key points into. Callers keep it in scope while they use
// key, even if a save replaces the cached hive meanwhile.
uint32_t RegKey::Read(std::shared_ptr<const RegistryHive>& hive, const RegKeyNode*& key) const {
  key = nullptr;
  if (!open_) return kErrorInvalidHandle;
  if (const uint32_t rc = LoadHive(root_, hive); rc != kErrorSuccess) return rc;
  key = hive->FindKey(path_);
  return key == nullptr ? kErrorKeyDeleted : kErrorSuccess;
}

uint32_t RegKey::QueryValue(std::string_view name, RegValue& value) const {
  std::shared_ptr<const RegistryHive> hive;
  const RegKeyNode* key = nullptr;
  if (const uint32_t rc = Read(hive, key); rc != kErrorSuccess) return rc;
  const RegValue* found = key->FindValue(name);
  if (found == nullptr) return kErrorFileNotFound;
  value = *found;
  return kErrorSuccess;
}

uint32_t RegKey::SetValue(std::string_view name, const RegValue& value) {
  if (!open_) return kErrorInvalidHandle;
  if (Denied(root_, path_)) return kErrorAccessDenied;
  return ChangeHive(root_, [&](RegistryHive& hive, bool& changed) {
    RegKeyNode* key = hive.FindKey(path_);
    if (key == nullptr) return kErrorKeyDeleted;
    const RegValue* old = key->FindValue(name);
    // Writing a value equal to the stored one reports no change, so nothing is saved.
    changed = old == nullptr || !(*old == value);
    if (changed) key->SetValue(name, value);
    return kErrorSuccess;
  });
}

uint32_t RegKey::DeleteValue(std::string_view name) {
  if (!open_) return kErrorInvalidHandle;
  if (Denied(root_, path_)) return kErrorAccessDenied;
  return ChangeHive(root_, [&](RegistryHive& hive, bool& changed) {
    RegKeyNode* key = hive.FindKey(path_);
    if (key == nullptr) return kErrorKeyDeleted;
    changed = key->DeleteValue(name);
    // An absent name answers 2, and since nothing changed, nothing is saved.
    return changed ? kErrorSuccess : kErrorFileNotFound;
  });
}

uint32_t RegKey::EnumSubKeys(std::vector<std::string>& names) const {
  names.clear();
  std::shared_ptr<const RegistryHive> hive;
  const RegKeyNode* key = nullptr;
  if (const uint32_t rc = Read(hive, key); rc != kErrorSuccess) return rc;
  // Subkeys are keyed by their upper-cased name, so they come out in that order, while child.name
  // keeps their first spelling.
  for (const auto& [index, child] : key->subkeys) names.push_back(child.name);
  return kErrorSuccess;
}

uint32_t RegKey::EnumValues(std::vector<std::string>& names) const {
  names.clear();
  std::shared_ptr<const RegistryHive> hive;
  const RegKeyNode* key = nullptr;
  if (const uint32_t rc = Read(hive, key); rc != kErrorSuccess) return rc;
  for (const auto& [name, value] : key->values) names.push_back(name);
  return kErrorSuccess;
}

uint32_t RegDeleteKeyTree(RegRoot root, std::string_view subKey) {
  if (!ValidKeyPath(subKey)) return kErrorInvalidParameter;
  // An empty or all-backslash path names the hive's root, which is refused. DeniedBeneath also
  // refuses the delete when a denied key lies inside the tree.
  if (SplitKeyPath(subKey).empty() || Denied(root, subKey) || DeniedBeneath(root, subKey)) {
    return kErrorAccessDenied;
  }
  return ChangeHive(root, [&](RegistryHive& hive, bool& changed) {
    changed = hive.DeleteKeyTree(subKey);
    return changed ? kErrorSuccess : kErrorFileNotFound;
  });
}

}  // namespace platform::winenv
