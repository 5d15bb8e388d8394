// File: platform/pvdb/data_sources.h
// The engine's data sources and the engine computers this machine reaches, kept in the name
// table's file (databases.h) beside the database names:
//
//   [Data sources]            ; the local engine's: data source = database name
//   RIZUZAVA = RIZUZAVA
//   [Engine DBSERVER]         ; engine computer DBSERVER (listed by its section, even empty)
//   RIZUZAVA = RIZUZAVA       ; and its data sources
//
// The local engine is this machine's computer name; a computer is reachable when it is the
// local one or has an "Engine" section. Names compare case-insensitively.
//
//   AddDataSource("", "RIZUZAVA", "RIZUZAVA");            // the local engine
//   DataSourceNames("DBSERVER");                           // {"RIZUZAVA", ...}
//
// Who may call it: the engine library stand-in (exports/w3dbav78.cpp) and tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::pvdb {

// IsLocalEngine: computer is empty or this machine's computer name.
bool IsLocalEngine(std::string_view computer);
// IsEngineComputer: the local engine, or a computer the table lists.
bool IsEngineComputer(std::string_view computer);
// AddEngineComputer: lists a computer (its section, empty) unless it is there already.
void AddEngineComputer(std::string_view computer);

// DataSources: the data sources of an engine computer ("" for the local one) with their
// database names, in file order.
std::vector<std::pair<std::string, std::string>> DataSources(std::string_view computer);
// DataSourceNames: their names only.
std::vector<std::string> DataSourceNames(std::string_view computer);
// AddDataSource: adds a data source naming a database; false when one of that name exists
// (nothing changed). Raises kPvIoError when the table cannot be saved, kPvDatabaseNotFound
// for a name that cannot be kept ("=", "[", "]", ";" or a line break in it, or empty).
bool AddDataSource(std::string_view computer, std::string_view name, std::string_view database);

}  // namespace platform::pvdb
