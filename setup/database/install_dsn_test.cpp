// InstallRizuzavaDSN through the engine library and the ODBC installer stand-ins, loaded as the
// setup program loads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pvdb/data_sources.h"
#include "platform/pvdb/databases.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/registry.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/database/pervasive_setup.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
namespace pvdb = platform::pvdb;

class InstallDsnTest : public SetupTest {
protected:
  // The root ends in a backslash; Settings and the expected database path both show it trimmed to
  // one separator.
  InstallDsnTest() { run_.paths.orlenne = "C:\\Orl\\"; }

  // Settings: pconfig.ini naming the engine computer and the two data-source names.
  void Settings(const std::string& host, const std::string& hostDsn = "", const std::string& localDsn = "") {
    // Only DBHostName is always written; an empty data-source name leaves its key out of
    // pconfig.ini.
    std::string text = "[Settings]\r\nDBHostName=" + host + "\r\n";
    if (!hostDsn.empty()) text += "DBHostDSN=" + hostDsn + "\r\n";
    if (!localDsn.empty()) text += "DBLocalDSN=" + localDsn + "\r\n";
    std::string root = run_.paths.orlenne;
    while (!root.empty() && root.back() == '\\') root.pop_back();
    machine_.WriteFile(root + "\\programs\\pconfig.ini", text);
  }
  // The lines of the run from "InstallRizuzavaDSN()" on, without the pconfig reading.
  std::vector<std::string> Trace() const {
    // Keeps the routine's own trace by dropping the pconfig reading, the computer-name line and
    // "Unable to get " lines.
    std::vector<std::string> lines;
    for (const std::string& line : MemoTexts())
      if (line.find("PConfig") == std::string::npos && line.find("ComputerName is") == std::string::npos &&
          !line.starts_with("Unable to get "))
        lines.push_back(line);
    return lines;
  }
  std::string Registry(const std::string& key, const std::string& name) const {
    winenv::RegKey k;
    winenv::RegValue v;
    if (k.Open(winenv::RegRoot::kLocalMachine, key) != 0 || k.QueryValue(name, v) != 0) return "<none>";
    return v.text;
  }
  bool HasDataSourceKey(const std::string& dsn) const {
    winenv::RegKey k;
    return k.Open(winenv::RegRoot::kLocalMachine, "SOFTWARE\\ODBC\\ODBC.INI\\" + dsn) == 0;
  }
  // A workstation whose engine computer DBSERVER holds these data sources.
  void Server(const std::vector<std::string>& dsns) {
    // Each data source is added on DBSERVER with its own name as the database name.
    pvdb::AddEngineComputer("DBSERVER");
    for (const std::string& dsn : dsns) EXPECT_TRUE(pvdb::AddDataSource("DBSERVER", dsn, dsn));
  }
};

// The engine computer (named in another case) creates the database in the product's
// data\sqltable and its data source; the agency tables then open by that name. A second run
// finds it present.
TEST_F(InstallDsnTest, EngineComputerCreatesDatabaseAndDataSource) {
  // "testpc" matches the machine's name in another case, so the engine-computer branch (Point 7A)
  // runs without a server.
  Settings("testpc");
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  // No Point 4, 5 or 7B: this path creates the database and data source locally and never contacts
  // a server.
  const std::vector<std::string> expected = {"InstallRizuzavaDSN()",
                                             "InstallRizuzavaDSN() Point 1",
                                             "InstallRizuzavaDSN() Point 2",
                                             "InstallRizuzavaDSN() Point 3",
                                             "InstallRizuzavaDSN() Point 6",
                                             "InstallRizuzavaDSN() DSNs=\"\"",
                                             "InstallRizuzavaDSN() Point 7A",
                                             "Connection #-1",
                                             "DBHostDSN = RIZUZAVA",
                                             "Databasepath = C:\\Orl\\data\\sqltable",
                                             "Exit InstallRizuzavaDSN()"};
  EXPECT_EQ(Trace(), expected);
  // The lower-case name finds the database registered at the product's data\sqltable.
  EXPECT_EQ(pvdb::LookupDatabaseName("rizuzava"), "C:\\Orl\\data\\sqltable");
  EXPECT_EQ(pvdb::DataSourceNames(""), std::vector<std::string>{"RIZUZAVA"});
  auto db = pvdb::ConnectDatabase("RIZUZAVA");
  EXPECT_EQ(db->Describe("Customer").name.empty(), false);
  EXPECT_TRUE(machine_.ReadFile("C:\\Orl\\data\\sqltable\\pvdb.sqlite").size() > 0);

  // Only the log is cleared; run_.pconfig is kept from the first run, unlike the next-run resets
  // in other tests.
  runLog_.log.memo.clear();
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  EXPECT_TRUE(Logged("InstallRizuzavaDSN() DSNs=\"RIZUZAVA\""));
  EXPECT_FALSE(Logged("InstallRizuzavaDSN() Point 7A"));
  EXPECT_TRUE(Logged("Exit InstallRizuzavaDSN()"));
  // Nothing was opened on a server, so the closing Point 8 must not appear.
  EXPECT_FALSE(Logged("InstallRizuzavaDSN() Point 8")) << "no server connection to close";
}

// Names are compared whole: AGY does not stand for RIZUZAVA, nor the reverse.
TEST_F(InstallDsnTest, OtherNamesDoNotCount) {
  Settings("TESTPC");
  // AGY goes on the local engine (empty computer name). It must not be taken as the wanted name,
  // so Point 7A still runs.
  ASSERT_TRUE(pvdb::AddDataSource("", "AGY", "AGY"));
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  EXPECT_TRUE(Logged("InstallRizuzavaDSN() DSNs=\"AGY\""));
  EXPECT_TRUE(Logged("InstallRizuzavaDSN() Point 7A"));
  // RIZUZAVA was created beside AGY because AGY did not match.
  EXPECT_EQ(pvdb::DataSourceNames(""), (std::vector<std::string>{"AGY", "RIZUZAVA"}));

  run_.pconfig = {};  // the next run
  runLog_.log.memo.clear();
  // DBHostDSN "agy" makes the wanted name AGY, present in another case, so nothing is created.
  Settings("TESTPC", "agy");
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  EXPECT_TRUE(Logged("InstallRizuzavaDSN() DSNs=\"AGY;RIZUZAVA\""));
  EXPECT_FALSE(Logged("InstallRizuzavaDSN() Point 7A")) << "agy is present in another case";
}

// A UNC product root keeps its folder; a root without a drive takes the current drive's.
TEST_F(InstallDsnTest, DatabasePathOfOtherRoots) {
  struct Case {
    const char* root;
    const char* path;
  };
  for (const Case& c : {Case{"\\\\server\\share\\orlenne\\", "\\\\server\\share\\orlenne\\data\\sqltable"},
                        Case{"\\Orl", "C:\\Orl\\data\\sqltable"}}) {
    // Each case resets pconfig, the log and the registered database, so the path is worked out
    // afresh.
    run_.pconfig = {};  // the next run
    runLog_.log.memo.clear();
    (void)pvdb::UnregisterDatabaseName("RIZUZAVA");
    run_.paths.orlenne = c.root;
    // Each case gets its own DBHostDSN: c.root[1] is '\\' only for the UNC root, giving "DB1"
    // there and "DB2" for "\Orl".
    Settings("TESTPC", "DB" + std::to_string(c.root[1] == '\\' ? 1 : 2));
    InstallRizuzavaDSN(run_.paths, run_.pconfig);
    // The UNC root is kept as is, and "\Orl" takes the current drive, C:.
    EXPECT_TRUE(Logged(std::string("Databasepath = ") + c.path)) << c.root;
  }
}

// A workstation adds the system data source for the server's database: its attributes as the
// ODBC installer keeps them, its name under "ODBC Data Sources"; the server connection closes.
TEST_F(InstallDsnTest, WorkstationAddsClientDataSource) {
  // DBHostName DBSERVER is not this machine, so this is a workstation. DBLocalDSN names the client
  // data source LOCALRIZ.
  Settings("DBSERVER", "", "LOCALRIZ");
  // The server must list the data source the workstation looks for, here RIZUZAVA.
  Server({"AGY", "RIZUZAVA"});
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  const std::vector<std::string> tail = {"InstallRizuzavaDSN() Point 4",
                                         "InstallRizuzavaDSN() Point 6",
                                         "InstallRizuzavaDSN() DSNs=\"\"",
                                         "InstallRizuzavaDSN() Point 7B",
                                         "Server DSNs=\"AGY;RIZUZAVA\"",
                                         "SQLConfigDataSource returned 1",
                                         "InstallRizuzavaDSN() Point 8",
                                         "Exit InstallRizuzavaDSN()"};
  std::vector<std::string> trace = Trace();
  ASSERT_GE(trace.size(), tail.size());
  // Only the last lines are compared; the earlier trace is not checked here.
  EXPECT_EQ(std::vector<std::string>(trace.end() - static_cast<long>(tail.size()), trace.end()), tail);

  const std::string key = "SOFTWARE\\ODBC\\ODBC.INI\\LOCALRIZ";
  // Each attribute is compared as the registry holds it; the translation values must exist as
  // empty strings, not be absent.
  const std::pair<const char*, const char*> values[] = {
      {"ServerName", "DBSERVER"},      {"TCPPort", "1583"},
      {"ServerDSN", "RIZUZAVA"},       {"ArrayFetchOn", "0"},
      {"ArrayBufferSize", "0"},        {"AutoDoubleQuote", "0"},
      {"Description", "Pervasive ODBC Client Interface"},
      {"TranslationDLL", ""},          {"TranslationOption", ""},
      {"Driver", "Pervasive ODBC Client Interface"}};
  for (const auto& [name, value] : values) EXPECT_EQ(Registry(key, name), value) << name;
  EXPECT_EQ(Registry("SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "LOCALRIZ"), "Pervasive ODBC Client Interface");
  winenv::RegKey k;
  std::vector<std::string> names;
  ASSERT_EQ(k.Open(winenv::RegRoot::kLocalMachine, key), 0u);
  ASSERT_EQ(k.EnumValues(names), 0u);
  // Enumeration order: Driver first, then the attributes in the order they were written.
  EXPECT_EQ(names, (std::vector<std::string>{"Driver", "ServerName", "TCPPort", "ServerDSN", "ArrayFetchOn",
                                              "ArrayBufferSize", "AutoDoubleQuote", "Description", "TranslationDLL",
                                              "TranslationOption"}));
}

// Each failure's log line, and whether the routine's exit line follows it.
TEST_F(InstallDsnTest, Failures) {
  struct Case {
    const char* name;
    bool workstation;
    // Each fault is a kind and a subject, with an optional argument after '|' (a return code for
    // pvfail, an error code for odbcfail).
    std::vector<std::pair<std::string, std::string>> faults;  // kind, subject | argument
    std::vector<std::string> serverDsns;
    // The line expected for this case; exitLogged says whether the routine still reaches its exit
    // line afterwards.
    const char* logged;
    bool exitLogged;
  };
  // Some failures are logged and passed over (missing engine library, a failed start, the name
  // missing on the server, installer failures); the rest stop before the exit line. A pvfail
  // without a code is expected to log Ret=1.
  const Case cases[] = {
      {"no engine library", false, {{"missinglib", "w3dbav78.dll"}}, {},
       "Error: Can't load library \"w3dbav78.dll\"", true},
      {"an entry missing", false, {{"missingentry", "w3dbav78.dll!PvCreateDSN"}}, {},
       "Error: Can't locate an entry point in w3dbav78.dll", false},
      {"start fails", false, {{"pvfail", "PvStart|3"}}, {},
       "PvStart returned error code 3, attempting to continue anyway", true},
      {"no server", true, {}, {}, "Error: Can't connect to server \"DBSERVER\", Ret=4", false},
      {"local list", false, {{"pvfail", "PvListDSNs|9"}}, {}, "Error: Can't get list of DSNs, Ret=9", false},
      {"database", false, {{"pvfail", "PvCreateDatabase|7"}}, {}, "Error: Can't add Database, Ret=7", false},
      {"data source", false, {{"pvfail", "PvCreateDSN"}}, {}, "Error: Can't add DSN, Ret=1", false},
      {"server list", true, {{"pvfail", "PvListDSNs@DBSERVER|11"}}, {"RIZUZAVA"},
       "Error: Can't get list of server DSNs, Ret=11", false},
      {"not on server", true, {}, {"AGY"}, "Error: Can't find DSN RIZUZAVA on server DBSERVER", true},
      {"no installer", true, {{"missinglib", "odbccp32.dll"}}, {"RIZUZAVA"},
       "Error: Can't load library odbccp32.dll", true},
      {"no installer call", true, {{"missingentry", "odbccp32.dll!SQLConfigDataSource"}}, {"RIZUZAVA"},
       "Can't find SQLConfigDataSource in odbccp32.dll", true},
      {"installer fails", true, {{"odbcfail", "RIZUZAVA|11"}}, {"RIZUZAVA"}, "GetLastError()=11", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_.pconfig = {};  // the next run
    runLog_.log.memo.clear();
    machine_.ClearFaults();
    (void)std::remove(std::string(winenv::MachineFolder() + "/pvdb.ini").c_str());
    Settings(c.workstation ? "DBSERVER" : "TESTPC");
    if (!c.serverDsns.empty()) Server(c.serverDsns);
    for (const auto& [kind, subject] : c.faults) {
      const size_t bar = subject.find('|');
      // With no '|' the argument is empty; otherwise the subject is split at the first '|'.
      machine_.AddFault(kind, subject.substr(0, bar), bar == std::string::npos ? "" : subject.substr(bar + 1));
    }
    InstallRizuzavaDSN(run_.paths, run_.pconfig);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(Logged("Exit InstallRizuzavaDSN()"), c.exitLogged);
    // A server connection, once open, is always closed; the local engine has none.
    EXPECT_EQ(Logged("InstallRizuzavaDSN() Point 8"), c.workstation && std::string(c.name) != "no server");
  }
  // Checked after all cases: no case, not even the failing installer call, left a RIZUZAVA
  // data-source key.
  EXPECT_FALSE(HasDataSourceKey("RIZUZAVA")) << "a failed installer call leaves no data source";
}

// A data-source list longer than the first 8193-byte buffer is read whole.
TEST_F(InstallDsnTest, LongListReadWhole) {
  Settings("TESTPC");
  std::string expected;
  // Written straight into pvdb.ini: 700 names of 13 characters plus separators and ";RIZUZAVA"
  // make 9,808 bytes, more than the first buffer.
  std::string table = "[Data sources]\r\n";
  for (int i = 0; i < 700; ++i) {
    const std::string name = "AGENCYDSN" + std::to_string(1000 + i);
    table += name + "=" + name + "\r\n";
    expected += (expected.empty() ? "" : ";") + name;
  }
  std::FILE* file = std::fopen((winenv::MachineFolder() + "/pvdb.ini").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(table.c_str(), file);
  std::fclose(file);
  ASSERT_TRUE(pvdb::AddDataSource("", "RIZUZAVA", "RIZUZAVA"));
  expected += ";RIZUZAVA";
  // Guards that the list really exceeds the first buffer, so the test reads past it.
  ASSERT_GT(expected.size(), 8193u);
  InstallRizuzavaDSN(run_.paths, run_.pconfig);
  EXPECT_TRUE(Logged("InstallRizuzavaDSN() DSNs=\"" + expected + "\""));
  // RIZUZAVA comes last, past the first buffer, so its being found shows the whole list was read.
  EXPECT_FALSE(Logged("InstallRizuzavaDSN() Point 7A")) << "RIZUZAVA lies past the first 8 KiB";
}

}  // namespace
}  // namespace setup
