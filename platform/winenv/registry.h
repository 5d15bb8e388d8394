// File: platform/winenv/registry.h
// The machine's registry: the hives HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
// HKEY_CLASSES_ROOT and HKEY_USERS, each a text file "registry/<HKLM|HKCU|HKCR|HKU>.reg" in
// the machine folder (format in registry_hive.h). Key and value names compare without
// regard to case and keep the spelling they were created with. Every call answers from the
// hive as its file holds it now (what was read is kept until the file changes), and every
// change is saved at once (a temporary file renamed over the hive, under a lock), so that
// outside programs using the `winenv` command see the same registry.
// Any code may call these functions.
//
//   RegKey key;
//   bool created = false;
//   if (key.Create(RegRoot::kLocalMachine, "SOFTWARE\\Btrieve Technologies", &created) == 0)
//     (void)key.SetValue("Local", RegValue::DWord(1));
//
// Results are Windows codes: 0, 2 (no such key or value), 5 (denied by the fault table),
// 87 (a bad name), 1009 (a hive file that cannot be read), 1018 (the key was deleted after
// it was opened), or the code of a failed save.
//
// Fault kinds (machine.ini [Faults]):
//   regdeny = HKLM\SOFTWARE\Btrieve Technologies   creating, writing or deleting that key,
//                                                   its values or anything beneath it answers 5
//   regsave = HKCU        every save of that hive fails (29);
//                         the hive file stays as it was
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winenv/registry_hive.h"

namespace platform::winenv {

constexpr uint32_t kErrorRegistryCorrupt = 1009;  // ERROR_BADDB: a hive file cannot be read
constexpr uint32_t kErrorKeyDeleted = 1018;       // ERROR_KEY_DELETED: the open key is gone

inline constexpr std::string_view kFaultRegDeny = "regdeny";
inline constexpr std::string_view kFaultRegSave = "regsave";

enum class RegRoot { kLocalMachine, kCurrentUser, kClassesRoot, kUsers };

// RootShortName: "HKLM", "HKCU", "HKCR" or "HKU"; RootLongName: "HKEY_LOCAL_MACHINE", ...
std::string_view RootShortName(RegRoot root);
std::string_view RootLongName(RegRoot root);

// ParseRegistryPath: splits "HKLM\Software\X" (short or long root name, any case) into its
// root and the key path under it ("Software\X"). False when the root is not one of the four.
bool ParseRegistryPath(std::string_view fullPath, RegRoot& root, std::string& subKey);

// HiveFilePath: the host path of a hive's file in the current machine.
std::string HiveFilePath(RegRoot root);

// RegKey: an open key, named by its root and path. Closing needs no call; a RegKey that is
// not open answers 6 (invalid handle) to everything.
class RegKey {
public:
  RegKey() = default;

  // Open: opens an existing key for reading and writing ("" is the hive's root); 2 when it
  // does not exist.
  [[nodiscard]] uint32_t Open(RegRoot root, std::string_view subKey);
  // Create: opens the key, creating it and its missing parents; *created tells whether it
  // was new. 5 when the fault table denies the key.
  [[nodiscard]] uint32_t Create(RegRoot root, std::string_view subKey, bool* created = nullptr);
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  RegRoot Root() const { return root_; }
  const std::string& Path() const { return path_; }

  // QueryValue: the value of a name ("" is the key's default value); 2 when absent.
  [[nodiscard]] uint32_t QueryValue(std::string_view name, RegValue& value) const;
  // SetValue: writes a value, replacing any of that name (and its type).
  [[nodiscard]] uint32_t SetValue(std::string_view name, const RegValue& value);
  // DeleteValue: removes a value; 2 when absent.
  [[nodiscard]] uint32_t DeleteValue(std::string_view name);
  // EnumSubKeys: the names of the subkeys, in case-insensitive order.
  [[nodiscard]] uint32_t EnumSubKeys(std::vector<std::string>& names) const;
  // EnumValues: the value names in the order they were first written.
  [[nodiscard]] uint32_t EnumValues(std::vector<std::string>& names) const;

private:
  // Read: the hive as stored now and this key in it (1018 when it is gone).
  uint32_t Read(std::shared_ptr<const RegistryHive>& hive, const RegKeyNode*& key) const;

  RegRoot root_ = RegRoot::kCurrentUser;
  std::string path_;
  bool open_ = false;
};

// RegDeleteKeyTree: removes a key with all its subkeys and values; 2 when it does not
// exist, 5 when it is a hive's root or the fault table denies it.
[[nodiscard]] uint32_t RegDeleteKeyTree(RegRoot root, std::string_view subKey);

}  // namespace platform::winenv
