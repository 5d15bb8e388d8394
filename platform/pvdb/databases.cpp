#include "platform/pvdb/databases.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/text.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/schema.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"

namespace platform::pvdb {
namespace {

using platform::base::SameText;
using platform::base::Trim;

constexpr std::string_view kSection = "Databases";

std::string NameTablePath() {
  return (std::filesystem::path(platform::winenv::MachineFolder()) / std::string(kNameTableFileName)).string();
}

// The whole file as lines, so a save keeps comments and other sections as they were.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\r\n";
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      throw EPvDatabaseError(kPvIoError, "Unable to write the database name table [" + path + "]");
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw EPvDatabaseError(kPvIoError, "Unable to save the database name table [" + path + "]");
  }
}

bool IsSectionLine(const std::string& line, std::string* name) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  if (name) *name = Trim(t.substr(1, t.size() - 2));
  return true;
}

// Entry: splits "name = value"; false for blank lines, comments and sections.
bool Entry(const std::string& line, std::string& key, std::string& value) {
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DatabaseNames() {
  std::vector<std::pair<std::string, std::string>> out;
  bool inSection = false;
  for (const std::string& line : ReadLines(NameTablePath())) {
    std::string section;
    if (IsSectionLine(line, &section)) {
      inSection = SameText(section, kSection);
      continue;
    }
    std::string key, value;
    if (inSection && Entry(line, key, value)) out.emplace_back(key, value);
  }
  return out;
}

std::optional<std::string> LookupDatabaseName(std::string_view name) {
  const std::string wanted = Trim(name);
  for (const auto& [key, value] : DatabaseNames()) {
    if (SameText(key, wanted)) return value;
  }
  return std::nullopt;
}

void RegisterDatabaseName(std::string_view name, std::string_view winFolder) {
  const std::string key = Trim(name);
  if (key.empty() || key.find_first_of("=[]\r\n") != std::string::npos || IsDatabasePath(key)) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "'" + key + "' is not a valid database name");
  }
  const std::string folder(winFolder);
  if (folder.find_first_of("\r\n") != std::string::npos) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "'" + folder + "' is not a valid database folder");
  }
  std::lock_guard<std::mutex> guard(Lock());
  const std::string path = NameTablePath();
  std::vector<std::string> lines = ReadLines(path);
  std::vector<std::string> out;
  bool inSection = false, sawSection = false, written = false;
  for (const std::string& line : lines) {
    std::string section;
    if (IsSectionLine(line, &section)) {
      if (inSection && !written) {
        out.push_back(key + " = " + folder);
        written = true;
      }
      inSection = SameText(section, kSection);
      sawSection = sawSection || inSection;
      out.push_back(line);
      continue;
    }
    std::string k, v;
    if (inSection && Entry(line, k, v) && SameText(k, key)) {
      if (!written) out.push_back(key + " = " + folder);
      written = true;
      continue;
    }
    out.push_back(line);
  }
  if (!written) {
    if (!sawSection) out.push_back(std::string("[").append(kSection).append("]"));
    if (inSection || !sawSection) {
      out.push_back(key + " = " + folder);
    } else {
      // The section exists but is not the last one: add the entry right after its header.
      for (size_t i = 0; i < out.size(); ++i) {
        std::string section;
        if (IsSectionLine(out[i], &section) && SameText(section, kSection)) {
          out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, key + " = " + folder);
          break;
        }
      }
    }
  }
  WriteLines(path, out);
}

bool UnregisterDatabaseName(std::string_view name) {
  const std::string key = Trim(name);
  std::lock_guard<std::mutex> guard(Lock());
  const std::string path = NameTablePath();
  std::vector<std::string> out;
  bool inSection = false, removed = false;
  for (const std::string& line : ReadLines(path)) {
    std::string section;
    if (IsSectionLine(line, &section)) inSection = SameText(section, kSection);
    std::string k, v;
    if (inSection && Entry(line, k, v) && SameText(k, key)) {
      removed = true;
      continue;
    }
    out.push_back(line);
  }
  if (removed) WriteLines(path, out);
  return removed;
}

bool IsDatabasePath(std::string_view nameOrPath) {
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
  if (platform::winenv::ResolvePath(winFolder, host) != 0) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "Database [" + text + "]: folder [" + winFolder + "] not found");
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(host, ec)) {
    throw EPvDatabaseError(kPvDatabaseNotFound, "Database [" + text + "]: folder [" + winFolder + "] not found");
  }
  return (std::filesystem::path(host) / std::string(kDatabaseFileName)).string();
}

std::shared_ptr<PvConnection> ConnectDatabaseFile(const std::string& hostFile, const std::string& displayName) {
  static std::map<std::string, std::weak_ptr<PvConnection>> open;
  std::lock_guard<std::mutex> guard(Lock());
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(hostFile, ec).string();
  if (ec) key = hostFile;
  if (auto it = open.find(key); it != open.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  std::shared_ptr<PvConnection> connection = OpenSqliteDatabase(hostFile, displayName);
  EnsureAgencySchema(*connection);
  open[key] = connection;
  return connection;
}

std::shared_ptr<PvConnection> ConnectDatabase(std::string_view nameOrPath) {
  return ConnectDatabaseFile(DatabaseHostFile(nameOrPath), Trim(nameOrPath));
}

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
        if (!stored.FindIndex(index.name)) connection.Execute(CreateIndexStatement{def.name, index}, {});
      }
    }
    connection.SetSchemaVersion(kAgencySchemaVersion);
  });
}

}  // namespace platform::pvdb
