/*
 * Keeps data sources and engine computers as sections of the engine table. The local engine's data
 * sources are under "Data sources", and each other computer has an "Engine <name>" section. Reads
 * go through ReadEngineTable. Changes go through EditEngineTable with a callback that returns true
 * after changing the table and false when it left it alone. Names are trimmed before any check or
 * write.
 */
#include "platform/pvdb/data_sources.h"

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"
#include "platform/winenv/machine_facts.h"

namespace platform::pvdb {
namespace {

using platform::base::SameText;
using platform::base::Trim;
using platform::winenv::IniText;

constexpr std::string_view kLocalSection = "Data sources";
constexpr std::string_view kEnginePrefix = "Engine ";

// Every spelling of the local engine, including empty, maps to the one local section; "DBSERVER"
// on another machine gives "Engine DBSERVER".
std::string SectionOf(std::string_view computer) {
  return IsLocalEngine(computer) ? std::string(kLocalSection) : std::string(kEnginePrefix) + Trim(computer);
}

// Refuses empty names and the characters that would break the table's line format, raising
// kPvDatabaseNotFound.
void CheckName(const std::string& name, std::string_view what) {
  if (name.empty() || name.find_first_of("=[];\r\n") != std::string::npos)
    throw EPvDatabaseError(kPvDatabaseNotFound, "'" + name + "' is not a valid " + std::string(what));
}

}  // namespace

bool IsLocalEngine(std::string_view computer) {
  const std::string name = Trim(computer);
  return name.empty() || SameText(name, platform::winenv::ComputerName());
}

bool IsEngineComputer(std::string_view computer) {
  return IsLocalEngine(computer) || ReadEngineTable().SectionExists(SectionOf(computer));
}

void AddEngineComputer(std::string_view computer) {
  const std::string name = Trim(computer);
  CheckName(name, "computer name");
  // The local engine is never given a section of its own.
  if (IsLocalEngine(name)) return;
  EditEngineTable([&](IniText& table) {
    const std::string section = SectionOf(name);
    if (table.SectionExists(section)) return false;
    // An empty section lists the computer: a placeholder entry made and removed adds it.
    table.WriteString(section, "-", "");
    (void)table.DeleteKey(section, "-");
    return true;
  });
}

std::vector<std::pair<std::string, std::string>> DataSources(std::string_view computer) {
  return ReadEngineTable().Entries(SectionOf(computer));
}

std::vector<std::string> DataSourceNames(std::string_view computer) {
  std::vector<std::string> names;
  for (const auto& [name, database] : DataSources(computer)) names.push_back(name);
  return names;
}

bool AddDataSource(std::string_view computer, std::string_view name, std::string_view database) {
  const std::string key = Trim(name);
  const std::string value = Trim(database);
  CheckName(key, "data source name");
  CheckName(value, "database name");
  bool added = false;
  EditEngineTable([&](IniText& table) {
    const std::string section = SectionOf(computer);
    // When the name is already present the table is left as is and the call answers false.
    if (table.ValueExists(section, key)) return false;
    table.AddEntry(section, key, value);
    added = true;
    return true;
  });
  return added;
}

}  // namespace platform::pvdb
