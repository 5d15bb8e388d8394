/*
 * Keeps an INI name table in the machine folder that maps database names to Windows folders, and
 * turns a name or a path into a shared connection whose agency schema has been checked.
 * ReadNameTable and DatabaseNames only read the table. EditEngineTable does every change as read,
 * edit, then save under the process-wide mutex from Lock(), which ConnectDatabaseFile also holds
 * while it opens a file. DatabaseHostFile resolves a name through the table, or a path directly,
 * to the database file in an existing folder. ConnectDatabaseFile hands out one live connection
 * per canonical file, and KeptConnection caches one connection and resolves again only when its
 * inputs change.
 */
#include "platform/pvdb/databases.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/base/text.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/schema.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace platform::pvdb {
namespace {

using platform::base::SameText;
using platform::base::Trim;
using platform::winenv::IniText;

constexpr std::string_view kSection = "Databases";

std::string NameTablePathIn(const std::string& machineFolder) {
  return machineFolder + "/" + std::string(kNameTableFileName);
}
std::string NameTablePath() { return NameTablePathIn(platform::winenv::MachineFolder()); }

// ReadNameTable: the name table as it is on disk (empty when there is none yet). Raises
// kPvIoError for a file that exists but cannot be read, so a save never replaces it.
IniText ReadNameTable(const std::string& path) {
  std::string bytes;
  const uint32_t err = platform::winenv::HostReadFile(path, bytes);
  // A missing file reads as an empty table, so the first registration creates the file.
  if (err == platform::winenv::kErrorFileNotFound) return IniText();
  if (err != platform::winenv::kErrorSuccess) {
    throw EPvDatabaseError(kPvIoError, "Unable to read the database name table [" + path + "]");
  }
  return IniText(bytes);
}

void SaveNameTable(const std::string& path, const IniText& table) {
  if (platform::winenv::HostWriteFileAtomic(path, table.Text()) != platform::winenv::kErrorSuccess) {
    throw EPvDatabaseError(kPvIoError, "Unable to save the database name table [" + path + "]");
  }
}

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

}  // namespace

// Any read failure yields an empty list here, unlike ReadNameTable, so an unreadable table looks
// to lookups like one with no names.
std::vector<std::pair<std::string, std::string>> DatabaseNames() {
  std::string bytes;
  if (platform::winenv::HostReadFile(NameTablePath(), bytes) != platform::winenv::kErrorSuccess) return {};
  return IniText(bytes).Entries(kSection);
}

std::optional<std::string> LookupDatabaseName(std::string_view name) {
  const std::string wanted = Trim(name);
  // Keys compare trimmed and case-insensitively, in file order, so of two lines "Riz" and "RIZ"
  // the earlier one wins.
  for (const auto& [key, value] : DatabaseNames()) {
    if (SameText(key, wanted)) return value;
  }
  return std::nullopt;
}

void RegisterDatabaseName(std::string_view name, std::string_view winFolder) {
  const std::string key = Trim(name);
  // Characters that would break the INI line structure are refused, and so is any text
  // IsDatabasePath would treat as a path, because lookups never consult the table for such text.
  if (key.empty() || key.find_first_of("=[]\r\n") != std::string::npos || IsDatabasePath(key)) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "'" + key + "' is not a valid database name");
  }
  const std::string folder(winFolder);
  if (folder.find_first_of("\r\n") != std::string::npos) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "'" + folder + "' is not a valid database folder");
  }
  EditEngineTable([&](IniText& table) {
    table.WriteString(kSection, key, folder);  // replaces the name's line, else adds one
    // Answering true saves even when the value was already the same.
    return true;
  });
}

bool UnregisterDatabaseName(std::string_view name) {
  const std::string key = Trim(name);
  bool removed = false;
  // The loop removes every line with the key, duplicates included, and answering false skips the
  // save when nothing was found.
  EditEngineTable([&](IniText& table) {
    while (table.DeleteKey(kSection, key)) removed = true;
    return removed;
  });
  return removed;
}

IniText ReadEngineTable() { return ReadNameTable(NameTablePath()); }

// The lock is held across read, edit and save, so two edits in this process cannot lose each
// other's change. The edit runs under this non-recursive mutex, so it must not call
// EditEngineTable or ConnectDatabaseFile.
void EditEngineTable(const std::function<bool(IniText&)>& edit) {
  std::lock_guard<std::mutex> guard(Lock());
  const std::string path = NameTablePath();
  IniText table = ReadNameTable(path);
  if (edit(table)) SaveNameTable(path, table);
}

bool IsDatabasePath(std::string_view nameOrPath) {
  // A slash, backslash or colon anywhere, or a leading dot, makes the text a path: "C:\x",
  // "\\srv\s" and "..\x" are paths, while "RIZ.UZAVA" stays a name.
  return nameOrPath.find_first_of("\\/:") != std::string_view::npos || nameOrPath.starts_with(".");
}

std::string DatabaseHostFile(std::string_view nameOrPath) {
  std::string text = Trim(nameOrPath);
  if (text.empty()) throw EPvDatabaseError(kPvDatabaseNotFound, "No database name given");
  std::string winFolder = text;
  if (!IsDatabasePath(text)) {
    std::optional<std::string> folder = LookupDatabaseName(text);
    if (!folder) throw EPvDatabaseError(kPvDatabaseNotFound, "Database name [" + text + "] is not defined");
    winFolder = *folder;
  }
  std::string host;
  // A nonzero result means the Windows path has no host counterpart.
  if (platform::winenv::ResolvePath(winFolder, host) != 0) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "Database [" + text + "]: folder [" + winFolder + "] not found");
  }
  // The error_code overload makes a failed status check count as "not a directory" instead of
  // throwing filesystem_error.
  std::error_code ec;
  if (!std::filesystem::is_directory(host, ec)) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "Database [" + text + "]: folder [" + winFolder + "] not found");
  }
  // Only the folder must exist; the database file itself is not checked here.
  return (std::filesystem::path(host) / std::string(kDatabaseFileName)).string();
}

std::shared_ptr<PvConnection> ConnectDatabaseFile(const std::string& hostFile, const std::string& displayName) {
  // Holds weak pointers so the map never keeps a connection alive. An expired entry stays until
  // its key is opened again and overwritten.
  static std::map<std::string, std::weak_ptr<PvConnection>> open;
  std::lock_guard<std::mutex> guard(Lock());
  std::error_code ec;
  // Different spellings of one file (".." parts, links) collapse to one key. If canonicalising
  // fails, the raw text is the key, so that file can get a separate connection.
  std::string key = std::filesystem::weakly_canonical(hostFile, ec).string();
  if (ec) key = hostFile;
  if (auto it = open.find(key); it != open.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  // Opening and the schema check run under the lock, so two threads asking for the same file
  // cannot both open it.
  std::shared_ptr<PvConnection> connection = OpenSqliteDatabase(hostFile, displayName);
  EnsureAgencySchema(*connection);
  open[key] = connection;
  return connection;
}

std::shared_ptr<PvConnection> ConnectDatabase(std::string_view nameOrPath) {
  return ConnectDatabaseFile(DatabaseHostFile(nameOrPath), Trim(nameOrPath));
}

std::shared_ptr<PvConnection> KeptConnection::Connect(std::string_view nameOrPath) {
  // The machine folder as the environment names it: only the name table's version is checked
  // (one system call); resolving the name anew goes through the machine as read.
  const std::string tablePath = NameTablePathIn(platform::winenv::MachineFolderPath());
  // Reuse needs the exact same text (case-sensitive), the same table path and, for a name, an
  // unchanged table file. A path never depends on the table.
  if (connection_ && nameOrPath == name_ && tablePath == tablePath_ &&
      (IsDatabasePath(nameOrPath) || table_.Unchanged(tablePath))) {
    return connection_;
  }
  // If ConnectDatabase raises below, the object is left empty and the next call connects afresh.
  Reset();
  // The table's version is taken before the name is resolved through it: a change made
  // meanwhile shows at the next connect.
  table_.Remember(tablePath);
  connection_ = ConnectDatabase(nameOrPath);
  name_ = std::string(nameOrPath);
  tablePath_ = tablePath;
  return connection_;
}

void KeptConnection::Reset() {
  connection_.reset();
  name_.clear();
  tablePath_.clear();
}

void CheckWritable(std::string_view nameOrPath) { ConnectDatabase(nameOrPath)->ProbeWrite(); }

void CheckTableFault(std::string_view database, std::string_view table, std::string_view operation) {
  constexpr std::string_view kFaultTableFail = "tablefail";
  const std::vector<std::pair<std::string, std::string>> faults = platform::winenv::MachineFaults(kFaultTableFail);
  std::optional<std::string> hostFile;  // the database's file, resolved when a fault needs it
  for (const auto& [subject, argument] : faults) {
    // The last backslash splits the subject, so the database part of "C:\Data\db\Clients" may
    // itself be a path.
    const size_t separator = subject.find_last_of('\\');
    if (separator == std::string::npos || !SameText(Trim(subject.substr(separator + 1)), Trim(table))) continue;
    const std::optional<int> code = platform::winenv::FaultOperationCode(argument, operation, kPvIoError);
    if (!code) continue;
    const std::string faultDatabase = Trim(subject.substr(0, separator));
    // A match by text comes first. Otherwise both sides resolve to host files, so a fault naming a
    // database also hits a call that gives its folder path. This caller's file is resolved at most
    // once.
    bool same = SameText(faultDatabase, Trim(database));
    if (!same) {
      try {
        if (!hostFile) hostFile = DatabaseHostFile(database);
        same = DatabaseHostFile(faultDatabase) == *hostFile;
      } catch (const EPvDatabaseError&) {
        same = false;  // a fault naming no database applies to none
      }
    }
    if (same) {
      throw EPvDatabaseError(*code, "Table '" + std::string(table) + "' of database [" + std::string(database) +
                                        "] refused the " + std::string(operation) + " (machine fault tablefail)");
    }
  }
}

// A current version skips the write transaction entirely.
void EnsureAgencySchema(PvConnection& connection) {
  if (connection.SchemaVersion() >= kAgencySchemaVersion) return;
  connection.RunInTransaction([&] {
    for (const TableDef& def : AgencySchema()) {
      if (!connection.HasTable(def.name)) {
        connection.Execute(CreateTableStatement{def}, {});
        continue;
      }
      const TableDef stored = connection.Describe(def.name);  // a copy: creating an index refreshes the cache
      for (const IndexDef& index : def.indexes) {
        // Indexes are matched by name only; an existing index with other columns is left as it is.
        if (!stored.FindIndex(index.name)) connection.Execute(CreateIndexStatement{def.name, index}, {});
      }
    }
    // The version is set inside the same transaction, so a failure keeps the old version and the
    // next connect tries again.
    connection.SetSchemaVersion(kAgencySchemaVersion);
  });
}

}  // namespace platform::pvdb
