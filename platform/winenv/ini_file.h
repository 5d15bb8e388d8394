// File: platform/winenv/ini_file.h
// INI files with Windows profile semantics: sections and keys compare case-insensitively,
// the first match wins, values are trimmed, lines starting with ";" are comments. Edits change
// only the line they concern: every other line, comment, blank line and line ending stays
// byte for byte. Any module may use these.
//
//   IniFile ini("C:\\KIV\\kiv.ini");
//   std::string brand = ini.ReadString("Settings", "Brand", "Halvern");
//   if (uint32_t err = ini.WriteString("Settings", "Brand", "Quillet")) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::winenv {

// IniText: the text of one INI file held as its lines; reads and edits in memory.
class IniText {
public:
  IniText() = default;
  explicit IniText(std::string_view text);

  // Text: the file's bytes (the lines as read, with edits applied).
  std::string Text() const;
  bool Modified() const { return modified_; }

  // Value: the trimmed value of the first key in the first section of that name.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // ReadInteger: the value as an integer (decimal, "$" or "0x" hex); fallback when missing or
  // not a number.
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const;
  // ReadBool: ReadInteger(section, key, fallback ? 1 : 0) != 0, as the original's ReadBool.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Sections: the section names in file order, each once (first spelling).
  std::vector<std::string> Sections() const;
  // Keys: the keys of the first section of that name, in order.
  std::vector<std::string> Keys(std::string_view section) const;
  // Entries: every "key = value" line of every section of that name, in file order (duplicates
  // kept), trimmed; for tables where every line counts.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // WriteString: replaces the value of the first matching key (keeping its spelling and the
  // text up to the value), else adds "key=value" after the section's last entry, else appends
  // the section at the end.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // AddEntry: adds "key=value" after the section's last entry even when the key exists (for
  // tables where every line counts), creating the section when missing.
  void AddEntry(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // DeleteKey: removes the first matching key line; false when there was none.
  bool DeleteKey(std::string_view section, std::string_view key);
  // EraseSection: removes the first section of that name with all its lines; false when none.
  bool EraseSection(std::string_view section);

private:
  struct Line {
    std::string text;  // without its line ending
    std::string eol;   // "\r\n", "\n" or "" (the last line)
  };
  // The [begin, end) line range of the first section of that name, the end being the next
  // section header or the end of the file. begin is the header line.
  std::optional<std::pair<size_t, size_t>> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(size_t begin, size_t end, std::string_view key) const;
  std::string NewlineStyle() const;
  void InsertEntry(std::string_view section, std::string_view key, std::string_view value, bool replace);

  std::vector<Line> lines_;
  bool modified_ = false;
};

// IniFile: an INI file named by a Windows path. Every read reads the file (a missing file reads
// as empty); every write reads, edits and saves it whole (temporary file + rename), creating
// it when missing. Writes answer 0 or a Windows error code.
class IniFile {
public:
  explicit IniFile(std::string winPath) : path_(std::move(winPath)) {}
  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t fallback) const;
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // the keys
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

  [[nodiscard]] uint32_t WriteString(std::string_view section, std::string_view key,
                                     std::string_view value);
  [[nodiscard]] uint32_t WriteInteger(std::string_view section, std::string_view key, int64_t value);
  [[nodiscard]] uint32_t WriteBool(std::string_view section, std::string_view key, bool value);
  [[nodiscard]] uint32_t DeleteKey(std::string_view section, std::string_view key);
  [[nodiscard]] uint32_t EraseSection(std::string_view section);

  // Load / Save: the whole file as IniText, for several edits in one save. Load answers 0 for a
  // missing file (empty text); Save writes only when the text was modified.
  [[nodiscard]] uint32_t Load(IniText& text) const;
  [[nodiscard]] uint32_t Save(const IniText& text) const;

private:
  std::string path_;
};

}  // namespace platform::winenv
