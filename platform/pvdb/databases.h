// File: platform/pvdb/databases.h
// Named databases. As the engine's named databases do, a name table kept in the machine
// maps a database name ("RIZUZAVA", the value of "riskdb" or "sqlname") to a folder; a
// Windows path works as a name too. Each database is one file, kDatabaseFileName, in its
// folder, created with the agency schema on first use.
//
// The name table is the file "pvdb.ini" in the machine folder, one section:
//
//   [Databases]
//   RIZUZAVA = C:\Corvane\Data\sqltable
//   RizUzava2 = C:\Other\sqltable
//
// Names compare case-insensitively. Saves go through a temporary file and a rename.
//
//   RegisterDatabaseName("RIZUZAVA", "C:\\Corvane\\Data\\sqltable");
//   auto db = ConnectDatabase("RizUzava");                 // the same database
//   auto same = ConnectDatabase("c:\\corvane\\data\\SQLTABLE");
//
// Who may call it: the components of this folder; set-up code that creates databases; tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pvdb/engine.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"

namespace platform::pvdb {

inline constexpr std::string_view kDatabaseFileName = "pvdb.sqlite";
inline constexpr std::string_view kNameTableFileName = "pvdb.ini";
inline constexpr std::string_view kDefaultDatabaseName = "RIZUZAVA";

// RegisterDatabaseName: adds or replaces a name (raises kPvIoError when the table cannot be saved).
void RegisterDatabaseName(std::string_view name, std::string_view winFolder);
// UnregisterDatabaseName: removes a name; false when it was not there.
bool UnregisterDatabaseName(std::string_view name);
// LookupDatabaseName: the folder of a name (Windows path), or nullopt.
std::optional<std::string> LookupDatabaseName(std::string_view name);
// DatabaseNames: the name table in file order.
std::vector<std::pair<std::string, std::string>> DatabaseNames();

// ReadEngineTable: the whole name-table file, for the engine's other lists kept beside the
// names (data_sources.h); empty when there is none yet. Raises kPvIoError when it cannot be read.
platform::winenv::IniText ReadEngineTable();
// EditEngineTable: reads the file, applies edit and saves it when edit answers true (under the
// name table's lock; raises kPvIoError when it cannot be read or saved).
void EditEngineTable(const std::function<bool(platform::winenv::IniText&)>& edit);

// IsDatabasePath: true when the text is a path ("C:\...", "\\server\share\...", "..\x")
// rather than a name.
bool IsDatabasePath(std::string_view nameOrPath);

// DatabaseHostFile: the host file of a database given by name or Windows path. Raises
// kPvDatabaseNotFound for an unknown name, a path that does not resolve, or a folder that
// does not exist.
std::string DatabaseHostFile(std::string_view nameOrPath);

// ConnectDatabase: the connection of a database given by name or Windows path, shared by all
// components of the process that use the same file, with the agency schema in place.
std::shared_ptr<PvConnection> ConnectDatabase(std::string_view nameOrPath);
// ConnectDatabaseFile: the same for a host file (tests and benchmarks).
std::shared_ptr<PvConnection> ConnectDatabaseFile(const std::string& hostFile, const std::string& displayName);

// KeptConnection: a database's connection held for a component that connects to the same name
// again and again (a query opened once a record): it resolves the name anew only when the
// name, the machine or the name table changed since, so a re-registered name takes effect at
// the next connect. Holds the connection (and so the database file) until it is reset,
// destroyed or given another name. Not thread-safe.
class KeptConnection {
public:
  std::shared_ptr<PvConnection> Connect(std::string_view nameOrPath);
  void Reset();

private:
  std::string name_;       // the name or path as given
  std::string tablePath_;  // the name table it was resolved through
  platform::winenv::HostFileVersion table_;
  std::shared_ptr<PvConnection> connection_;
};

// CheckWritable: raises the error a write of the database (a name or a Windows path) would
// meet now, changing nothing (PvConnection::ProbeWrite): it is read-only, or another
// connection holds its write lock.
void CheckWritable(std::string_view nameOrPath);

// CheckTableFault: raises the error a tablefail fault of the machine's table (winenv/machine.h)
// gives this operation ("post", "delete" or "statement") on the table of the database (a name
// or a Windows path, matched against the fault's by the file they name); nothing when none.
void CheckTableFault(std::string_view database, std::string_view table, std::string_view operation);

// EnsureAgencySchema: creates every table and index of the agency schema that the database
// lacks (one write transaction; safe against another process doing the same).
void EnsureAgencySchema(PvConnection& connection);

}  // namespace platform::pvdb
