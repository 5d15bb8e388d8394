// File: platform/pvdb/test_fixture.h
// Tests only: a temporary machine with the database "RIZUZAVA" in C:\Data\sqltable.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "testkit/temp_machine.h"

namespace platform::pvdb {

class PvdbTest : public ::testing::Test {
protected:
  void SetUp() override {
    machine_.WriteFile("C:\\Data\\sqltable\\readme.txt", "agency tables");
    RegisterDatabaseName("RIZUZAVA", "C:\\Data\\sqltable");
  }

  // Exec: runs one SQL statement on RIZUZAVA and answers the rows affected.
  int64_t Exec(const std::string& sql) {
    TPvQuery q("exec");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL(sql);
    q.ExecSQL();
    return q.RowsAffected();
  }

  // OpenTable: a table of RIZUZAVA, open.
  void OpenTable(TPvTable& t, const std::string& table, const std::string& index = {}) {
    t.SetDatabaseName("RIZUZAVA");
    t.SetTableName(table);
    t.SetIndexName(index);
    t.Open();
  }

  testkit::TempMachine machine_;
};

// ErrorCode: the code of the EPvDatabaseError that fn raises, or 0 when it raises none.
template <typename Fn>
int ErrorCode(Fn&& fn) {
  try {
    fn();
  } catch (const EPvDatabaseError& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace platform::pvdb
