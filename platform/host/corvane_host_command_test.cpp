// File: platform/host/corvane_host_command_test.cpp
// The corvane-host command, run as scripts and the demo run it, on the test's machine and
// product root.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"

extern char** environ;

namespace platform::host {
namespace {

using testing::ScopedHostRoot;
using testing::TestRootName;

struct CommandRun {
  int exitCode = -1;
  std::string output;
};

// RunCommand: corvane-host with the arguments (an argument vector, no shell); its standard
// output and exit code.
CommandRun RunCommand(const std::vector<std::string>& args) {
  CommandRun run;
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  if (bin == nullptr) return run;
  std::string program = std::string(bin) + "/corvane-host";
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CorvaneHostCommand, ControlsTheHostAndShowsWhatItWasTold) {
  // The command seeds, sets context and rights, queues answers, and lists what the host keeps;
  // a malformed request is refused with the usage and exit code 2.
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  ScopedHostRoot root(TestRootName());
  EXPECT_EQ(RunCommand({"seed"}).exitCode, 0);
  EXPECT_EQ(IndexEntry("ap"), root.Root() + "\\DATA\\AP");
  EXPECT_EQ(RunCommand({"set", "ChainOpr", "JD"}).exitCode, 0);
  EXPECT_EQ(ContextValue(kChainOpr), "JD");
  EXPECT_EQ(RunCommand({"rights", "01", "502", "-EAV"}).exitCode, 0);
  EXPECT_EQ(GetRights("01", "502"), (Rights{false, true, true, true}));
  EXPECT_EQ(RunCommand({"rights", "01", "502", "ABCD"}).exitCode, 2);
  EXPECT_EQ(RunCommand({"answer", "search", "ok", "17"}).exitCode, 0);
  EXPECT_EQ(ShowHostDialog("search", "Client Search", "", true).text, "17");
  WriteAuditRecord({8, 129, 1, "     2", "     2", "Bank added", ""});
  CommandRun audit = RunCommand({"audit"});
  EXPECT_EQ(audit.exitCode, 0);
  EXPECT_NE(audit.output.find("8\t129\t1\t     2\t     2\tBank added"), std::string::npos) << audit.output;
  EXPECT_EQ(RunCommand({"no-such-command"}).exitCode, 2);
}

TEST(CorvaneHostCommand, SeededMachineAnswersSqlNameQueriesWithTheTablesRows) {
  // After `corvane-host seed` a query on the "sqlname" database and a table on "riskdb" read
  // one store: for each agency table, the query's rows are the table's rows, in its order.
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  ScopedHostRoot root(TestRootName());
  ASSERT_EQ(RunCommand({"seed"}).exitCode, 0);
  for (const char* table : {"Agency", "Bank", "Producer", "Department", "Vendor", "GLCodes", "SubClass", "Customer"}) {
    platform::pvdb::TPvTable rows("rows");
    rows.SetDatabaseName(IndexEntry("riskdb"));
    rows.SetTableName(table);
    rows.Open();
    std::vector<std::string> fromTable;
    for (; !rows.Eof(); rows.Next()) {
      fromTable.push_back(rows.FieldByName("AgyCode").AsString() + "|" + rows.Fields(1).AsString() + "|" +
                          rows.Fields(2).AsString());
    }
    const std::string& index = rows.Definition().indexes.front().columns.back();
    platform::pvdb::TPvQuery query("query");
    query.SetDatabaseName(IndexEntry("sqlname"));
    query.SetSQL(std::string("Select * from ") + table + " order by AgyCode, \"" + index + "\"");
    query.Open();
    std::vector<std::string> fromQuery;
    for (; !query.Eof(); query.Next()) {
      fromQuery.push_back(query.FieldByName("AgyCode").AsString() + "|" + query.Fields(1).AsString() + "|" +
                          query.Fields(2).AsString());
    }
    EXPECT_GE(fromTable.size(), 2u) << table;
    EXPECT_EQ(fromQuery, fromTable) << table;
  }
}

}  // namespace
}  // namespace platform::host
