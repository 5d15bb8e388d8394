/*
 * Keeps settings as values by key path and name in a SettingsStore. MemorySettingsStore holds them
 * in a map under case-folded ids, and RegistrySettingsStore reads and writes registry values under
 * one root. TRegIniFile turns a section into a key path under its RootKey and sends each read and
 * write to the store it was given, or to its own registry store when none was set. TFormState
 * saves a form's bounds and window state as five integers in one section of a TRegIniFile, and
 * restores them with the form's current values as fallbacks.
 */
#include "platform/ui/form_state.h"

#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"

namespace platform::ui {

using platform::winenv::RegKey;
using platform::winenv::RegType;
using platform::winenv::RegValue;

// ---- MemorySettingsStore ----

std::string MemorySettingsStore::Id(std::string_view key, std::string_view name) {
  // Both parts are upper-cased so "GLMaint" and "glmaint" reach one entry; the '\x01' keeps key
  // "A" with name "BC" apart from key "AB" with name "C".
  return platform::base::AnsiUpperCase(key) + '\x01' + platform::base::AnsiUpperCase(name);
}

std::optional<std::string> MemorySettingsStore::ReadString(std::string_view key, std::string_view name) {
  auto it = values_.find(Id(key, name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> MemorySettingsStore::ReadInteger(std::string_view key, std::string_view name) {
  auto s = ReadString(key, name);
  int64_t v = 0;
  // A missing value and text that is not a whole number both give nullopt, so the caller's
  // fallback applies.
  if (!s || !platform::base::TryStrToInt(*s, v)) return std::nullopt;
  return v;
}

bool MemorySettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  values_[Id(key, name)] = std::string(value);
  return true;
}

bool MemorySettingsStore::WriteInteger(std::string_view key, std::string_view name, int64_t value) {
  return WriteString(key, name, platform::base::IntToStr(value));
}

// ---- RegistrySettingsStore ----

std::optional<RegValue> RegistrySettingsStore::Query(std::string_view key, std::string_view name) const {
  RegKey k;
  if (k.Open(root_, key) != 0) return std::nullopt;
  RegValue v;
  if (k.QueryValue(name, v) != 0) return std::nullopt;
  return v;
}

std::optional<std::string> RegistrySettingsStore::ReadString(std::string_view key, std::string_view name) {
  const std::optional<RegValue> found = Query(key, name);
  if (!found) return std::nullopt;
  const RegValue& v = *found;
  // A DWORD read as a string gives its number as text: 640 gives "640".
  if (v.type == RegType::kDWord) return platform::base::IntToStr(v.dword);
  if (v.type == RegType::kString || v.type == RegType::kExpandString) return v.text;
  return std::nullopt;
}

std::optional<int64_t> RegistrySettingsStore::ReadInteger(std::string_view key, std::string_view name) {
  const std::optional<RegValue> found = Query(key, name);
  if (!found) return std::nullopt;
  const RegValue& v = *found;
  // A DWORD holds a signed 32-bit number, as the platform writes integers.
  if (v.type == RegType::kDWord) return static_cast<int32_t>(v.dword);
  int64_t n = 0;
  // A string value holding a number, such as "1" from WriteString, reads as that integer; any
  // other type gives nullopt.
  if ((v.type == RegType::kString || v.type == RegType::kExpandString) &&
      platform::base::TryStrToInt(v.text, n)) {
    return n;
  }
  return std::nullopt;
}

bool RegistrySettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  RegKey k;
  if (k.Create(root_, key) != 0) return false;
  return k.SetValue(name, RegValue::String(value)) == 0;
}

bool RegistrySettingsStore::WriteInteger(std::string_view key, std::string_view name, int64_t value) {
  RegKey k;
  if (k.Create(root_, key) != 0) return false;
  // The value passes through int32_t to the DWORD's bits: -8 is stored as 4294967288, and
  // ReadInteger's cast to int32_t gives -8 back.
  return k.SetValue(name, RegValue::DWord(static_cast<uint32_t>(static_cast<int32_t>(value)))) == 0;
}

// ---- TRegIniFile ----

SettingsStore& TRegIniFile::Store() { return store_ ? *store_ : registry_; }

std::string TRegIniFile::RootKey() const {
  std::string root = Path.empty() ? "Software\\Temp\\" + Application().Title : Path;
  while (!root.empty() && root.front() == '\\') root.erase(0, 1);
  while (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
}

std::string TRegIniFile::KeyOf(std::string_view section) const {
  std::string s(section);
  while (!s.empty() && s.front() == '\\') s.erase(0, 1);
  // A section that is empty, or only backslashes, names the root itself; "\Checks" under Path
  // "Corvane" gives "Corvane\Checks".
  return s.empty() ? RootKey() : RootKey() + "\\" + s;
}

std::string TRegIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view fallback) {
  auto v = Store().ReadString(KeyOf(section), ident);
  return v ? *v : std::string(fallback);
}

int64_t TRegIniFile::ReadInteger(std::string_view section, std::string_view ident, int64_t fallback) {
  auto v = Store().ReadInteger(KeyOf(section), ident);
  return v ? *v : fallback;
}

bool TRegIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) {
  // The bool is kept as 1 or 0; any non-zero integer reads as true.
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

bool TRegIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  return Store().WriteString(KeyOf(section), ident, value);
}

bool TRegIniFile::WriteInteger(std::string_view section, std::string_view ident, int64_t value) {
  return Store().WriteInteger(KeyOf(section), ident, value);
}

bool TRegIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  return WriteInteger(section, ident, value ? 1 : 0);
}

// ---- TFormState ----

void TFormState::RestoreState(TForm& form) {
  if (!RegIniFile) return;
  // Each bound falls back to the form's current value, so with nothing saved the form keeps its
  // own layout.
  form.Left = static_cast<int>(RegIniFile->ReadInteger(Section, "Left", form.Left));
  form.Top = static_cast<int>(RegIniFile->ReadInteger(Section, "Top", form.Top));
  form.Width = static_cast<int>(RegIniFile->ReadInteger(Section, "Width", form.Width));
  form.Height = static_cast<int>(RegIniFile->ReadInteger(Section, "Height", form.Height));
  const int64_t ws = RegIniFile->ReadInteger(Section, "WindowState", static_cast<int>(form.WindowState));
  // A saved state outside 0..2 is ignored and the current state is kept.
  if (ws >= 0 && ws <= 2) form.WindowState = static_cast<TWindowState>(ws);
}

bool TFormState::SaveState(const TForm& form) {
  if (!RegIniFile) return false;
  bool ok = RegIniFile->WriteInteger(Section, "Left", form.Left);
  // The write comes before "&& ok", so every value is written even after one fails; the result is
  // true only when all five were stored.
  ok = RegIniFile->WriteInteger(Section, "Top", form.Top) && ok;
  ok = RegIniFile->WriteInteger(Section, "Width", form.Width) && ok;
  ok = RegIniFile->WriteInteger(Section, "Height", form.Height) && ok;
  ok = RegIniFile->WriteInteger(Section, "WindowState", static_cast<int>(form.WindowState)) && ok;
  return ok;
}

}  // namespace platform::ui
