// File: profiles/core/data_paths.h
// The data-path values of the profile library: where the Pervasive tables and their server
// are. Empty when the library is loaded, emptied again when it is unloaded; filled from the
// host's index file (utility GetOrlfilePath) by InitRiskPath and by each Show* export.
//
//   profiles::InitRiskPath();                 // also the export InitRiskPath of libTellary.so
//   table.SetDatabaseName(profiles::riskdb);
//
// Paths of the record files are not kept: a screen asks GetOrlfilePath("ap") when it opens
// the file. Callers: the data module, the exports and the screens, on the UI thread.
#pragma once

#include <string>

namespace profiles {

// riskdb: the database (name or path) of every table of the data module and the screens.
extern std::string riskdb;
// sqlname: the database name of the SQL query components.
extern std::string sqlname;
// dserver: the server name given to both sessions of the data module.
extern std::string dserver;

extern "C" {
// InitRiskPath (exported): riskdb, sqlname, dserver := GetOrlfilePath("riskdb"),
// ("sqlname"), ("dserver"), in this order; an empty answer is taken unchanged. Without a
// bound host (the library's initialisation failed) the values are emptied.
__attribute__((visibility("default"))) void InitRiskPath(void);
}

// ClearDataPaths: empties the three values. (An unloaded library's values go with it; a
// library loaded again starts with empty ones.)
void ClearDataPaths();

}  // namespace profiles
