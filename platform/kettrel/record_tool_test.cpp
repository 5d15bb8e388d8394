// File: platform/kettrel/record_tool_test.cpp
#include "platform/kettrel/record_tool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "testkit/temp_machine.h"

namespace platform::kettrel {
namespace {

struct ToolRun {
  int code = 0;
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolRun run;
  run.code = RunKettrelTool(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(RecordToolTest, CreateLoadAndListInKeyOrder) {
  // Rule: create makes a file from a key spec, load adds one record per line, list shows
  // every record in the order of the chosen key as hex and text.
  testkit::TempMachine machine;
  machine.WriteFile("C:\\fixtures\\ap.txt", "0002bb-second\r\n0001cc-first-\n0003aa-third-\n");
  EXPECT_EQ(RunTool({"create", "C:\\fixtures\\ap", "13", "0+4;4+2 dup"}).code, 0);
  const ToolRun load = RunTool({"load", "c:\\FIXTURES\\AP", machine.HostPath("C:\\fixtures\\ap.txt")});
  EXPECT_EQ(load.code, 0) << load.err;
  EXPECT_EQ(load.out, "loaded 3 records\n");

  const ToolRun byKey0 = RunTool({"list", "C:\\fixtures\\ap"});
  ASSERT_EQ(byKey0.code, 0) << byKey0.err;
  EXPECT_EQ(byKey0.out,
            "#1  13 bytes\n"
            "  0000  30 30 30 31 63 63 2d 66 69 72 73 74 2d           |0001cc-first-|\n"
            "#2  13 bytes\n"
            "  0000  30 30 30 32 62 62 2d 73 65 63 6f 6e 64           |0002bb-second|\n"
            "#3  13 bytes\n"
            "  0000  30 30 30 33 61 61 2d 74 68 69 72 64 2d           |0003aa-third-|\n"
            "3 records\n");
  const ToolRun byKey1 = RunTool({"list", "C:\\fixtures\\ap", "1"});
  ASSERT_EQ(byKey1.code, 0);
  EXPECT_LT(byKey1.out.find("0003aa"), byKey1.out.find("0002bb"));
  EXPECT_LT(byKey1.out.find("0002bb"), byKey1.out.find("0001cc"));
}

TEST(RecordToolTest, RefusedLoadWritesNothingAndNamesTheLine) {
  // Rule: a load is all or nothing: a line of another length or a repeated unique key refuses
  // the whole file and names the line.
  testkit::TempMachine machine;
  ASSERT_EQ(RunTool({"create", "C:\\ap", "6", "0+4"}).code, 0);
  machine.WriteFile("C:\\short.txt", "0001aa\n0002b\n");
  machine.WriteFile("C:\\dup.txt", "0001aa\n0002bb\n0001cc\n");
  const ToolRun shortLine = RunTool({"load", "C:\\ap", machine.HostPath("C:\\short.txt")});
  EXPECT_EQ(shortLine.code, 1);
  EXPECT_NE(shortLine.err.find("line 2 refused, nothing loaded: status 22"), std::string::npos) << shortLine.err;
  const ToolRun dup = RunTool({"load", "C:\\ap", machine.HostPath("C:\\dup.txt")});
  EXPECT_EQ(dup.code, 1);
  EXPECT_NE(dup.err.find("line 3 refused, nothing loaded: status 5"), std::string::npos) << dup.err;
  EXPECT_EQ(RunTool({"list", "C:\\ap"}).out, "0 records\n");
}

TEST(RecordToolTest, UsageAndFileErrorsAnswerTheirExitCodes) {
  // Rule: a usage error or a refused argument (a bad key specification) exits 2; a failing
  // command exits 1 with the status.
  testkit::TempMachine machine;
  ASSERT_EQ(RunTool({"create", "C:\\ap", "6", "0+4"}).code, 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"list"}, {"frobnicate", "C:\\ap"}, {"create", "C:\\x", "ten", "0+4"}, {"create", "C:\\x", "-1", "0+4"},
           {"list", "C:\\ap", "key"}, {"create", "C:\\x", "6", "zero"}, {"create", "C:\\x", "6", "0+9"}}) {
    EXPECT_EQ(RunTool(args).code, 2) << (args.empty() ? "" : args[0]);
  }
  const ToolRun exists = RunTool({"create", "C:\\ap", "6", "0+4"});
  EXPECT_EQ(exists.code, 1);
  EXPECT_NE(exists.err.find("status 59"), std::string::npos) << exists.err;
  const ToolRun missing = RunTool({"list", "C:\\nothing"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot open C:\\nothing: status 12"), std::string::npos) << missing.err;
  EXPECT_EQ(RunTool({"list", "C:\\ap", "1"}).code, 1) << "no key 1";
}

TEST(RecordToolTest, LoadSaysWhenAnotherProcessHoldsTheFile) {
  // Rule: while another connection holds the file for writing, a load waits its time and then
  // says the file is locked, not that a line was refused; nothing is loaded.
  testkit::TempMachine machine;
  base::SimulatedClock clock;
  base::ScopedClock useClock{clock};
  ASSERT_EQ(RunTool({"create", "C:\\ap", "6", "0+4"}).code, 0);
  machine.WriteFile("C:\\lines.txt", "0001aa\n");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(machine.HostPath("C:\\ap").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const ToolRun locked = RunTool({"load", "C:\\ap", machine.HostPath("C:\\lines.txt")});
  EXPECT_EQ(locked.code, 1);
  EXPECT_NE(locked.err.find("cannot load into C:\\ap, nothing loaded: status 2, I/O error (another process holds the file locked)"),
            std::string::npos)
      << locked.err;
  EXPECT_EQ(locked.err.find("line 1"), std::string::npos);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(RunTool({"list", "C:\\ap"}).out, "0 records\n");
  const ToolRun load = RunTool({"load", "C:\\ap", machine.HostPath("C:\\lines.txt")});
  EXPECT_EQ(load.out, "loaded 1 record\n") << load.err;
}

}  // namespace
}  // namespace platform::kettrel
