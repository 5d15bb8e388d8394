// File: platform/host/corvane_host_command_test.cpp
// The corvane-host command, run as scripts and the demo run it, on the test's machine and
// product root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "platform/report/pdf_writer.h"
#include "platform/winenv/files.h"
#include "testkit/run_program.h"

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
  const testkit::ProgramRun run = testkit::RunProgram("corvane-host", args);
  return {run.exitCode, run.out};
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
  // printed: the PDFs of the host's print folder, one path a line; a report a killed print
  // left unfinished under its temporary name is none of them.
  std::string pdf;
  ASSERT_EQ(platform::report::PrintToFolder(platform::report::Document{}, PrintFolder(), "chkprt1", pdf), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile(PrintFolder() + "\\.~cv-chkprt1-2.pdf.tmp", "%PDF-1.5 cut"), 0u);
  EXPECT_EQ(RunCommand({"printed"}).output, pdf + "\n");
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

TEST(CorvaneHostCommand, SeedRefusesAMachineHoldingDataUnlessAskedToResetIt) {
  // Rule: seed on a machine that holds data refuses in one line and changes nothing (a
  // person's edit and the audit trail stay); seed --reset says what it removed and seeds
  // afresh.
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  ScopedHostRoot root(TestRootName());
  const testkit::ProgramRun first = testkit::RunProgram("corvane-host", {"seed"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "seeded agencies 01 and 02 in " + root.Root() + "\n");
  auto bankName = [] {
    platform::pvdb::TPvTable bank("bank");
    bank.SetDatabaseName(IndexEntry("riskdb"));
    bank.SetTableName("Bank");
    bank.Open();
    EXPECT_TRUE(bank.Locate("AgyCode;Number", {"01", "  1"}));
    return bank.FieldByName("Name").AsString();
  };
  {
    platform::pvdb::TPvTable bank("bank");
    bank.SetDatabaseName(IndexEntry("riskdb"));
    bank.SetTableName("Bank");
    bank.Open();
    ASSERT_TRUE(bank.Locate("AgyCode;Number", {"01", "  1"}));
    bank.Edit();
    bank.FieldByName("Name").SetAsString("A Person's Edit");
    bank.Post();
  }
  ASSERT_TRUE(WriteAuditRecord({2, 129, 1, "     1", "     1", "Edited Bank", ""}));

  const testkit::ProgramRun again = testkit::RunProgram("corvane-host", {"seed"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "corvane-host: " + root.Root() + " already holds data (" + root.Root() +
                           "\\programs\\orlfiles.ndx); nothing was changed (corvane-host seed --reset replaces it "
                           "with the sample)\n");
  EXPECT_EQ(bankName(), "A Person's Edit");
  EXPECT_EQ(ReadAuditTrail().size(), 1u);

  const testkit::ProgramRun reset = testkit::RunProgram("corvane-host", {"seed", "--reset"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_EQ(reset.out.rfind("reset " + root.Root() + ": removed " + root.Root() + "\\programs\\orlfiles.ndx, ", 0), 0u)
      << reset.out;
  EXPECT_NE(reset.out.find(", " + root.Root() + "\\DATA\nseeded agencies 01 and 02 in " + root.Root() + "\n"),
            std::string::npos)
      << reset.out;
  EXPECT_EQ(bankName(), "First National Bank");
  EXPECT_TRUE(ReadAuditTrail().empty());
  EXPECT_EQ(testkit::RunProgram("corvane-host", {"seed", "--again"}).exitCode, 2);
}

TEST(CorvaneHostCommand, AMachineThatCannotBeWrittenIsSaidInOneLine) {
  // Rule: on a machine whose product root cannot be written, every command that writes says
  // so in one line, exit code 1, and writes nothing; the commands that only read go on.
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  ScopedHostRoot root(TestRootName());
  testing::SharedMachine().AddFault("denywrite", root.Root());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"seed"}, {"set", "ChainOpr", "JD"}, {"open", "ShowBankProfile", "1"}, {"clear-logs"}}) {
    SCOPED_TRACE(args[0]);
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("corvane-host: cannot save " + root.Root() + "\\data\\host: Access is denied. The machine ", 0),
              0u)
        << run.err;
  }
  EXPECT_EQ(testkit::RunProgram("corvane-host", {"audit"}).exitCode, 0);
  testing::SharedMachine().ClearFaults();
  EXPECT_FALSE(platform::winenv::DirectoryExists(root.Root()));
}

}  // namespace
}  // namespace platform::host
