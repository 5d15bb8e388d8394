// File: platform/host/host_context.cpp
#include "platform/host/host_context.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/base/text.h"
#include "platform/host/host_files.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace platform::host {
namespace {

using platform::base::Trim;
using platform::winenv::IniText;

// The context lives in the host's state folder and is read through KeptContext, so repeated
// ContextValue calls reread it only when the file has changed.
constexpr std::string_view kContextFile = "context.ini";
// Each row of rights.txt holds an agency, a security item and a four-character rights text such as
// "-EAV".
constexpr std::string_view kRightsFile = "rights.txt";

// KeptIni: an INI file of the host's as this process last read it, kept while the file is
// unchanged (a save renames a new file over it).
class KeptIni {
public:
  // Load: the file's text (empty when it cannot be read); readable tells whether it could.
  IniText Load(const std::string& winPath, bool* readable = nullptr) {
    platform::winenv::MachineSnapshot snapshot;  // one look at machine.ini for the whole load
    std::string hostPath;
    // When the Windows path cannot be resolved, nothing is kept, so every Load of that path reads
    // the file afresh.
    const bool resolved = platform::winenv::ResolvePath(winPath, hostPath) == 0;
    std::lock_guard<std::mutex> guard(lock_);
    // The file is reread when the path was not resolved, differs from the kept one, or has a new
    // version since it was remembered.
    if (!resolved || winPath_ != winPath || !version_.Unchanged(hostPath)) {
      // Clearing the kept path first means that a failed read below leaves nothing marked as kept.
      winPath_.clear();
      // The version is taken before the read: a save meanwhile shows at the next look.
      if (resolved) version_.Remember(hostPath);
      std::string bytes;
      const uint32_t err = platform::winenv::ReadWholeFile(winPath, bytes);
      ini_ = err == 0 ? IniText(bytes) : IniText();
      readable_ = err == 0;
      // A missing file stays kept as empty text until its version changes, while any other read
      // error is left unkept so that the next Load tries again.
      if (resolved && (err == 0 || err == platform::winenv::kErrorFileNotFound)) winPath_ = winPath;
    }
    if (readable != nullptr) *readable = readable_;
    // Callers get a copy of the kept text, so WriteValue can change its copy without touching the
    // kept one.
    return ini_;
  }
  // Forget: read afresh at the next Load (this process saves the file: another may save
  // between that save and the next look).
  void Forget() {
    std::lock_guard<std::mutex> guard(lock_);
    // With the kept path empty, the comparison in the next Load fails and forces a fresh read.
    winPath_.clear();
  }

private:
  std::mutex lock_;
  std::string winPath_;  // empty: nothing kept
  platform::winenv::HostFileVersion version_;
  IniText ini_;
  bool readable_ = false;
};

KeptIni& KeptContext() {
  // It is never destroyed, so calls made while static objects are torn down at exit still find it.
  static KeptIni* kept = new KeptIni();  // lives until the process ends
  return *kept;
}

// This is a separate cache from the context's, because one KeptIni keeps a single path and the two
// files would otherwise push each other out.
KeptIni& KeptGlobalIni() {
  static KeptIni* kept = new KeptIni();
  return *kept;
}

IniText LoadContext() { return KeptContext().Load(StatePath(kContextFile)); }

// SaveContext: false (and the reason on standard error) when the context cannot be saved.
bool SaveContext(const IniText& ini) {
  std::string path = StatePath(kContextFile);
  std::string folder = path.substr(0, path.find_last_of('\\'));
  uint32_t err = platform::winenv::ForceFolders(folder);
  // Forget runs before the write, so the next Load rereads the file even when the write fails.
  KeptContext().Forget();
  if (err == 0) {
    err = platform::winenv::WriteWholeFile(path, ini.Text(), platform::winenv::Flush::kFlush,
                                           platform::winenv::WhenHeld::kWait);
  }
  if (err != 0) {
    std::fprintf(stderr, "corvane host: cannot save %s: %s (error %u)\n",
                 platform::base::AnsiToUtf8(path).c_str(),
                 platform::base::AnsiToUtf8(platform::winenv::FileErrorText(err, path)).c_str(), err);
  }
  return err == 0;
}

// Each call loads and saves the whole file, so setting three values means three saves.
bool WriteValue(std::string_view section, std::string_view key, std::string_view value) {
  IniText ini = LoadContext();
  ini.WriteString(section, key, value);
  return SaveContext(ini);
}

// These defaults apply only when the key is missing from [Context]; a key present with an empty
// value reads as empty.
std::string Default(std::string_view key) {
  if (key == kCurrentAgency || key == kChainAgy) return "01";
  if (key == kChainAgyType) return "A";
  if (key == kChainOpr) return "ADM";
  if (key == kChainPrdSec || key == kCheckReportDigit || key == kCheckAskFlag) return "1";
  if (key == kPrinterDevice) return "Generic Printer";
  if (key == kPrinterDriver) return "winspool";
  if (key == kPrinterPort) return "LPT1:";
  return "";
}

}  // namespace

std::string ContextValue(std::string_view key) {
  std::optional<std::string> value = LoadContext().Value("Context", key);
  return value ? *value : Default(key);
}

// The match ignores case and returns the canonical spelling, so "chainagy" becomes "ChainAgy" and
// the file never holds two spellings of one key.
std::string_view ContextKey(std::string_view key) {
  for (std::string_view known : kContextKeys) {
    if (platform::base::SameText(known, key)) return known;
  }
  return {};
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // The test covers tab, CR and LF, which are all below 0x20.
    return b < 0x20 || b == 0x7F;
  });
}

bool SetContext(std::string_view key, std::string_view value) {
  const std::string_view known = ContextKey(key);
  if (known.empty() || HasControlCharacter(value)) {
    std::fprintf(stderr, "corvane host: a context value was refused (an unknown key or a control character)\n");
    return false;
  }
  return WriteValue("Context", known, value);
}

// The index file this process named; never shared with other processes.
std::string& ProcessIndexFile() {
  // This is one path per process, held in memory and never written to the context file.
  static std::string path;
  return path;
}

void SetProcessIndexFile(std::string_view path) { ProcessIndexFile() = path; }

// The lookup order is the process's own file, then the context's IndexFile value, then
// orlfiles.ndx in the programs folder.
std::string IndexFilePath() {
  if (!ProcessIndexFile().empty()) return ProcessIndexFile();
  std::string named = ContextValue(kIndexFile);
  return named.empty() ? ProgramsPath("orlfiles.ndx") : named;
}

std::string GlobalIniPath() { return ProgramsPath("kiv.ini"); }

std::optional<std::string> GlobalSetting(std::string_view section, std::string_view key) {
  bool readable = false;
  IniText ini = KeptGlobalIni().Load(GlobalIniPath(), &readable);
  // A missing or unreadable kiv.ini answers nullopt, the same as a missing key.
  if (!readable) return std::nullopt;
  return ini.Value(section, key);
}

void SetGlobalSetting(std::string_view section, std::string_view key, std::string_view value) {
  IniText ini = KeptGlobalIni().Load(GlobalIniPath());
  ini.WriteString(section, key, value);
  KeptGlobalIni().Forget();
  // A failed save is reported only on standard error, and the caller is not told.
  if (uint32_t err = platform::winenv::WriteWholeFile(GlobalIniPath(), ini.Text(), platform::winenv::Flush::kFlush,
                                                      platform::winenv::WhenHeld::kWait)) {
    std::fprintf(stderr, "corvane host: cannot save the settings file %s: %s (error %u)\n",
                 platform::base::AnsiToUtf8(GlobalIniPath()).c_str(),
                 platform::base::AnsiToUtf8(platform::winenv::FileErrorText(err, GlobalIniPath())).c_str(), err);
  }
}

std::string RightsText(const Rights& rights) {
  static constexpr char kLetters[] = "DEAV";
  std::string text;
  // For example, {false, true, true, true} gives "-EAV".
  for (size_t i = 0; i < 4; ++i) text += rights[i] ? kLetters[i] : '-';
  return text;
}

std::optional<Rights> ParseRights(std::string_view text) {
  static constexpr std::string_view kLetters = "DEAV";
  // Each position accepts only its own letter (in either case) or '-': "-eav" parses, but "E-AV"
  // fails because position 0 accepts only D.
  if (text.size() != 4) return std::nullopt;
  Rights rights{};
  for (size_t i = 0; i < 4; ++i) {
    char c = platform::base::AnsiUpperChar(text[i]);
    if (c == kLetters[i]) {
      rights[i] = true;
    } else if (c != '-') {
      return std::nullopt;
    }
  }
  return rights;
}

Rights GetRights(std::string_view agency, std::string_view item) {
  std::string a = Trim(agency), i = Trim(item);
  for (const Fields& row : ReadRecords(StatePath(kRightsFile))) {
    // The first matching row with a parsable rights text wins; a row whose text does not parse is
    // skipped.
    if (row.size() >= 3 && row[0] == a && row[1] == i) {
      if (auto rights = ParseRights(row[2])) return *rights;
    }
  }
  // Rights fall back from the item's own row, to the context's [Rights] Default, to all four
  // granted.
  std::optional<std::string> fallback = LoadContext().Value("Rights", "Default");
  if (fallback) {
    if (auto rights = ParseRights(*fallback)) return *rights;
  }
  return {true, true, true, true};
}

void SetRights(std::string_view agency, std::string_view item, const Rights& rights) {
  std::string a = Trim(agency), i = Trim(item);
  std::vector<Fields> rows = ReadRecords(StatePath(kRightsFile));
  bool found = false;
  // Every matching row is rewritten, so duplicate rows stay in step with each other.
  for (Fields& row : rows) {
    if (row.size() >= 3 && row[0] == a && row[1] == i) {
      row[2] = RightsText(rights);
      found = true;
    }
  }
  if (!found) rows.push_back({a, i, RightsText(rights)});
  // The result of the save is not checked here.
  SaveStateTable(kRightsFile, rows);
}

void SetDefaultRights(const Rights& rights) { WriteValue("Rights", "Default", RightsText(rights)); }

std::optional<int32_t> UserOption(std::string_view key, std::string_view oper) {
  // Options are kept in one section per trimmed operator, for example [Options.ADM].
  std::optional<std::string> value = LoadContext().Value("Options." + Trim(oper), key);
  int64_t n = 0;
  // A value that is not an integer gives nullopt, and the int64 value is narrowed to int32.
  if (!value || !platform::base::TryStrToInt(*value, n)) return std::nullopt;
  return static_cast<int32_t>(n);
}

void SetUserOption(std::string_view key, std::string_view oper, int32_t value) {
  WriteValue("Options." + Trim(oper), key, std::to_string(value));
}

// The kind is trimmed, so a padded and an unpadded file number read the same flag, which defaults
// to false.
bool SnapToUpper(std::string_view fileNum) { return LoadContext().ReadBool("SnapToUpper", Trim(fileNum), false); }
void SetSnapToUpper(std::string_view fileNum, bool upper) { WriteValue("SnapToUpper", Trim(fileNum), upper ? "1" : "0"); }

bool ClientHasStuff(std::string_view client) { return LoadContext().ReadBool("HasStuff", Trim(client), false); }
void SetClientHasStuff(std::string_view client, bool hasStuff) {
  WriteValue("HasStuff", Trim(client), hasStuff ? "1" : "0");
}

}  // namespace platform::host
