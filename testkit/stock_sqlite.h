// File: testkit/stock_sqlite.h
// RunStockSqlite: runs the stock sqlite3 command-line program on a database file, as a person
// inspecting or editing a record file or a table would, so tests show what such an outside
// client sees and can do. Tests only.
//
//   std::string out;
//   EXPECT_EQ(testkit::RunStockSqlite(hostFile, "SELECT count(*) FROM records;", out), 0);
#pragma once

#include <string>

namespace testkit {

// RunStockSqlite: "sqlite3 -batch -bail -cmd '.timeout 10000' hostFile sql" (an argument
// vector, no shell); output receives its standard output and error together. Like any client,
// it waits for a lock another holds for an instant (a connection opening or closing the
// write-ahead log) instead of failing at once. Answers the exit code (-1 when it could
// not be started or did not exit normally).
int RunStockSqlite(const std::string& hostFile, const std::string& sql, std::string& output);

}  // namespace testkit
