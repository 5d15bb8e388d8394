#include "platform/pvdb/data_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"
#include "testkit/temp_machine.h"

namespace platform::pvdb {
namespace {

// Data sources sit beside the database names in one table: the local engine's (this computer
// by any spelling), and those of the engine computers the table lists; names are kept once.
TEST(DataSourcesTest, LocalAndListedEngines) {
  testkit::TempMachine machine;
  machine.SetSetting("Machine", "ComputerName", "AGENCY01");
  RegisterDatabaseName("RIZUZAVA", "C:\\Orl\\data\\sqltable");
  EXPECT_TRUE(IsLocalEngine("agency01"));
  EXPECT_TRUE(IsEngineComputer(""));
  EXPECT_FALSE(IsEngineComputer("DBSERVER"));

  EXPECT_TRUE(AddDataSource("AGENCY01", "RIZUZAVA", "RIZUZAVA"));
  EXPECT_FALSE(AddDataSource("", "rizuzava", "OTHER")) << "the name is taken";
  EXPECT_TRUE(AddDataSource("", "AGY", "AGY"));
  AddEngineComputer("DBSERVER");
  AddEngineComputer("dbserver");
  EXPECT_TRUE(IsEngineComputer("DbServer"));
  EXPECT_TRUE(DataSourceNames("DBSERVER").empty());
  EXPECT_TRUE(AddDataSource("DBSERVER", "RIZUZAVA", "RIZUZAVA"));

  EXPECT_EQ(DataSourceNames(""), (std::vector<std::string>{"RIZUZAVA", "AGY"}));
  EXPECT_EQ(DataSources("dbserver"), (std::vector<std::pair<std::string, std::string>>{{"RIZUZAVA", "RIZUZAVA"}}));
  EXPECT_EQ(LookupDatabaseName("RIZUZAVA"), "C:\\Orl\\data\\sqltable") << "the name table is kept";

  for (const char* bad : {"", "A;B", "[X]", "A=B"})
    EXPECT_THROW(AddDataSource("", bad, "RIZUZAVA"), EPvDatabaseError) << bad;
  EXPECT_THROW(AddDataSource("", "X", ""), EPvDatabaseError);
}

}  // namespace
}  // namespace platform::pvdb
