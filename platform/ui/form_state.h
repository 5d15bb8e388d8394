// File: platform/ui/form_state.h
// Settings kept for forms: window positions (TFormState) and other choices such as the
// printer (TRegIniFile), in sections of values. The store is the machine's registry by
// default; tests and callers may give any SettingsStore.
//
// Registry layout: TRegIniFile's Path is a key under HKEY_CURRENT_USER ("Corvane"; empty
// means "Software\Temp\" followed by the application title); a section is a subkey of it;
// integers are DWORD values (a string value holding a number reads as well).
//
//   TRegIniFile reg(form); reg.Path = "Corvane";
//   TFormState state(form); state.RegIniFile = &reg; state.Section = "BankMaint";
//   state.RestoreState(*form);   // in FormShow
//   state.SaveState(*form);      // in FormClose
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/component.h"
#include "platform/winenv/registry.h"

namespace platform::ui {

class TForm;

// SettingsStore: values by key path, section and name.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> ReadString(std::string_view key, std::string_view name) = 0;
  virtual std::optional<int64_t> ReadInteger(std::string_view key, std::string_view name) = 0;
  // Writes answer false when the value could not be stored.
  [[nodiscard]] virtual bool WriteString(std::string_view key, std::string_view name, std::string_view value) = 0;
  [[nodiscard]] virtual bool WriteInteger(std::string_view key, std::string_view name, int64_t value) = 0;
};

// MemorySettingsStore: values held in memory (keys and names case-insensitive).
class MemorySettingsStore : public SettingsStore {
public:
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override;
  std::optional<int64_t> ReadInteger(std::string_view key, std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override;
  bool WriteInteger(std::string_view key, std::string_view name, int64_t value) override;

private:
  static std::string Id(std::string_view key, std::string_view name);
  std::map<std::string, std::string> values_;
};

// RegistrySettingsStore: values of the machine's registry under one root.
class RegistrySettingsStore : public SettingsStore {
public:
  explicit RegistrySettingsStore(platform::winenv::RegRoot root = platform::winenv::RegRoot::kCurrentUser)
      : root_(root) {}
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override;
  std::optional<int64_t> ReadInteger(std::string_view key, std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override;
  bool WriteInteger(std::string_view key, std::string_view name, int64_t value) override;

private:
  // Query: the value of that name under the key, nullopt when either is missing.
  std::optional<platform::winenv::RegValue> Query(std::string_view key, std::string_view name) const;

  platform::winenv::RegRoot root_;
};

// TRegIniFile: the settings component: sections of values under Path.
class TRegIniFile : public TComponent {
public:
  explicit TRegIniFile(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TRegIniFile"; }

  std::string Path;
  // SetStore: where the values live (nullptr: the registry under HKEY_CURRENT_USER).
  void SetStore(SettingsStore* store) { store_ = store; }
  // RootKey: the key sections hang under (Path, or the default "Software\Temp\<title>").
  std::string RootKey() const;

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view fallback);
  int64_t ReadInteger(std::string_view section, std::string_view ident, int64_t fallback);
  bool ReadBool(std::string_view section, std::string_view ident, bool fallback);
  [[nodiscard]] bool WriteString(std::string_view section, std::string_view ident, std::string_view value);
  [[nodiscard]] bool WriteInteger(std::string_view section, std::string_view ident, int64_t value);
  [[nodiscard]] bool WriteBool(std::string_view section, std::string_view ident, bool value);

private:
  SettingsStore& Store();
  std::string KeyOf(std::string_view section) const;

  SettingsStore* store_ = nullptr;
  RegistrySettingsStore registry_;
};

// TFormState: a form's position, size and window state in a section of a TRegIniFile
// (values "Left", "Top", "Width", "Height", "WindowState": 0 normal, 1 minimized,
// 2 maximized).
class TFormState : public TComponent {
public:
  explicit TFormState(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TFormState"; }
  TRegIniFile* RegIniFile = nullptr;
  std::string Section;
  // RestoreState: puts back what was saved (nothing when nothing was).
  void RestoreState(TForm& form);
  // SaveState: true when every value was stored.
  [[nodiscard]] bool SaveState(const TForm& form);
};

}  // namespace platform::ui
