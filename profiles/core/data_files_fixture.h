// File: profiles/core/data_files_fixture.h
// Tests only: a temporary machine with the agency database "RIZUZAVA", a small host of the
// test's own (current agency, data paths, rights, settings file, the debug and error logs it
// was told) installed as the library's host calls, and a scripted UI driver. The data module
// is freed and the data paths emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/base/short_string.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "testkit/temp_machine.h"

namespace profiles::testing {

// FakeHost: what the test host answers and what it was told.
struct FakeHost {
  static inline std::string agency = "01";
  static inline std::string riskdb = "RIZUZAVA";
  static inline std::string sqlname = "RIZUZAVA";
  static inline std::string dserver = "TESTSERVER";
  static inline std::string globalIni;
  static inline std::array<int32_t, 4> rights = {0, 0, 0, 0};
  static inline std::vector<std::string> debugLog;
  static inline std::vector<std::string> errorLog;
};

namespace fake {

using platform::base::FromShortString;

inline void Put(unsigned char* result, const std::string& s) {
  if (!platform::base::TryToShortString(s, result)) result[0] = 0;
}
inline void GetOrlfilePath(unsigned char* result, const unsigned char* key) {
  const std::string k = FromShortString(key);
  Put(result, k == "riskdb" ? FakeHost::riskdb : k == "sqlname" ? FakeHost::sqlname
                                               : k == "dserver" ? FakeHost::dserver : "");
}
inline void GetCurrentAgency(unsigned char* result) { Put(result, FakeHost::agency); }
inline const char* GetGlobalININame() { return FakeHost::globalIni.c_str(); }
inline void WriteDebugLog(const unsigned char* line) { FakeHost::debugLog.push_back(FromShortString(line)); }
inline void LogError(const unsigned char* message, int32_t code) {
  FakeHost::errorLog.push_back(FromShortString(message) + " [" + std::to_string(code) + "]");
}
inline void MakeString(unsigned char* result, const unsigned char* value) {
  std::string quoted = "'";
  for (char c : FromShortString(value)) {
    quoted.push_back(c);
    if (c == '\'') quoted.push_back(c);
  }
  Put(result, quoted + "'");
}
inline void LeftPad(unsigned char* result, const unsigned char* value, int32_t width) {
  std::string s = FromShortString(value);
  if (static_cast<int32_t>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  Put(result, s);
}
inline void GetSecuritySettings(const char*, const char*, uint8_t* unused, int32_t* rights4) {
  *unused = 0;
  for (size_t i = 0; i < 4; ++i) rights4[i] = FakeHost::rights[i];
}

}  // namespace fake

inline host_calls::HostCalls FakeHostCalls() {
  host_calls::HostCalls calls;
  calls.GetOrlfilePath = fake::GetOrlfilePath;
  calls.GetCurrentAgency = fake::GetCurrentAgency;
  calls.GetGlobalININame = fake::GetGlobalININame;
  calls.WriteDebugLog = fake::WriteDebugLog;
  calls.LogError = fake::LogError;
  calls.MakeString = fake::MakeString;
  calls.LeftPad = fake::LeftPad;
  calls.RightJust = fake::LeftPad;
  calls.GetSecuritySettings = fake::GetSecuritySettings;
  return calls;
}

// HostTest: the fake host installed; no database.
class HostTest : public ::testing::Test {
protected:
  void SetUp() override {
    FakeHost::agency = "01";
    FakeHost::riskdb = "RIZUZAVA";
    FakeHost::sqlname = "RIZUZAVA";
    FakeHost::globalIni.clear();
    FakeHost::rights = {0, 0, 0, 0};
    FakeHost::debugLog.clear();
    FakeHost::errorLog.clear();
    host_calls::SetHostCalls(FakeHostCalls());
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  }
  void TearDown() override {
    if (DataFiles != nullptr) {
      OpenCount = 1;
      FreeDataFiles();
    }
    OpenCount = 0;
    ClearDataPaths();
    host_calls::ResetHostCalls();
    EXPECT_EQ(script_.Problems(), "");
  }

  testkit::TempMachine machine_;
  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useScript_{script_};
};

// DataTest: the fake host and the database RIZUZAVA in C:\Data\sqltable.
class DataTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    machine_.WriteFile("C:\\Data\\sqltable\\readme.txt", "agency tables");
    platform::pvdb::RegisterDatabaseName("RIZUZAVA", "C:\\Data\\sqltable");
  }

  // Exec: one SQL statement on RIZUZAVA.
  void Exec(const std::string& sql) {
    platform::pvdb::TPvQuery q("exec");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL(sql);
    q.ExecSQL();
  }
  // Count: the rows of a table that pass a WHERE condition.
  int64_t Count(const std::string& table, const std::string& where) {
    platform::pvdb::TPvQuery q("count");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("Select * from " + table + " where " + where);
    q.Open();
    return q.RecordCount();
  }
};

}  // namespace profiles::testing
