// File: platform/winenv/registry_hive.h
// One registry hive in memory and its text file. The registry functions (registry.h) load a
// hive, change it and save it back; nothing else should need this header except tests.
//
// The file is 8-bit text (the system's Windows-1252), one key per block, keys in
// case-insensitive order, values in the order they were first written:
//
//   WINENV REGISTRY 1
//   [Software\Halvern\Cobwright]
//   @=sz:"the default value"
//   "Identity"=sz:"Name=Ace Agency\r\n"
//   "Path"=expand:"%SystemRoot%\\system32"
//   "Local"=dword:00000001
//   "Blob"=hex:00,ff,10
//
// In quoted texts \\ \" \r \n \t and \xHH stand for a backslash, a quote, CR, LF, tab and
// any other control byte; other bytes stand for themselves. Blank lines and lines starting
// with ";" are ignored. Every key is listed, also an empty one; the root key is "[]".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::winenv {

// RegType: the value types, numbered as Windows numbers them.
enum class RegType : uint32_t {
  kString = 1,        // REG_SZ
  kExpandString = 2,  // REG_EXPAND_SZ (a text with %VARIABLE% references, kept unexpanded)
  kBinary = 3,        // REG_BINARY
  kDWord = 4,         // REG_DWORD
};

// RegValue: one value with its type. text holds REG_SZ and REG_EXPAND_SZ, bytes holds
// REG_BINARY, dword holds REG_DWORD; the other members stay empty.
struct RegValue {
  RegType type = RegType::kString;
  std::string text;
  std::string bytes;
  uint32_t dword = 0;

  static RegValue String(std::string_view text);
  static RegValue ExpandString(std::string_view text);
  static RegValue Binary(std::string_view bytes);
  static RegValue DWord(uint32_t value);
  bool operator==(const RegValue&) const = default;
};

// RegKeyNode: a key of the tree: its name as first created, its values and its subkeys
// (indexed by the upper-cased name).
struct RegKeyNode {
  std::string name;
  std::vector<std::pair<std::string, RegValue>> values;
  std::map<std::string, RegKeyNode> subkeys;

  RegValue* FindValue(std::string_view valueName);
  const RegValue* FindValue(std::string_view valueName) const;
  void SetValue(std::string_view valueName, const RegValue& value);
  bool DeleteValue(std::string_view valueName);
};

// SplitKeyPath: the components of a key path ("Software\\Halvern\\"): empty components
// (doubled, leading or trailing backslashes) are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path);

// RegistryHive: a tree of keys under one root.
class RegistryHive {
public:
  RegKeyNode& Root() { return root_; }
  const RegKeyNode& Root() const { return root_; }

  // FindKey: the key at path, or nullptr ("" is the root).
  RegKeyNode* FindKey(std::string_view path);
  const RegKeyNode* FindKey(std::string_view path) const;

  // CreateKey: the key at path, made with its missing parents; created tells whether it was
  // new.
  RegKeyNode& CreateKey(std::string_view path, bool& created);

  // DeleteKeyTree: removes the key at path with all its subkeys; false when there is none.
  // The root cannot be deleted (false).
  bool DeleteKeyTree(std::string_view path);

  // ToText / FromText: the file form. FromText answers false (and leaves the hive empty) on
  // a line it cannot read, and then sets errorLine to that line's number (1-based).
  std::string ToText() const;
  bool FromText(std::string_view text, size_t& errorLine);

private:
  RegKeyNode root_;
};

// KeyIndex: the index of a key or value name in the maps and comparisons (upper-cased).
std::string KeyIndex(std::string_view name);

}  // namespace platform::winenv
