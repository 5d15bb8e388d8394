/*
 * Exercises OdbcConfigDataSource against a temporary machine's registry. It covers adding a system
 * data source, reconfiguring it with a driver registered in ODBCINST.INI, adding a user one, and
 * removing one. It also covers rejecting malformed requests, and failing through an odbcfail fault
 * or a denied registry key.
 */
#include "platform/winenv/odbc_installer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/winenv/registry.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// Appends the NUL that closes the attribute list.
std::string List(std::string_view items) { return std::string(items) + std::string(1, '\0'); }

bool KeyExists(RegRoot root, const std::string& key) {
  RegKey k;
  return k.Open(root, key) == 0;
}

// Adding, changing and removing a data source, system and user; bad requests change nothing.
TEST(OdbcInstallerTest, DataSourcesInTheRegistry) {
  testkit::TempMachine machine;
  // The 35 bytes stop before Description's NUL, which List supplies, so all three items parse and
  // the empty Description value is still written.
  const std::string attributes = List(std::string("DSN=AGY\0ServerName=PC1\0Description=\0", 35));
  ASSERT_EQ(OdbcConfigDataSource(kOdbcAddSystemDsn, "Pervasive ODBC Client Interface", attributes), 0u);
  RegKey key;
  RegValue value;
  ASSERT_EQ(key.Open(RegRoot::kLocalMachine, "SOFTWARE\\ODBC\\ODBC.INI\\AGY"), 0u);
  ASSERT_EQ(key.QueryValue("ServerName", value), 0u);
  EXPECT_EQ(value.text, "PC1");
  ASSERT_EQ(key.QueryValue("Description", value), 0u);
  EXPECT_EQ(value.text, "");
  EXPECT_FALSE(KeyExists(RegRoot::kCurrentUser, "SOFTWARE\\ODBC\\ODBC.INI\\AGY"));

  // The driver's file as ODBCINST.INI names it; a change keeps the other attributes.
  RegKey driver;
  ASSERT_EQ(driver.Create(RegRoot::kLocalMachine, "SOFTWARE\\ODBC\\ODBCINST.INI\\Client"), 0u);
  ASSERT_EQ(driver.SetValue("Driver", RegValue::String("C:\\PVSW\\BIN\\W3ODBCCI.DLL")), 0u);
  // The 24 bytes take in the literal's own terminating NUL, so together with List's NUL the list
  // ends in extra NULs and parsing stops at the first pair.
  ASSERT_EQ(OdbcConfigDataSource(kOdbcConfigSystemDsn, "Client", List(std::string("DSN=AGY\0ServerName=PC2\0", 24))),
            0u);
  // This reads through the key that was opened before the change.
  ASSERT_EQ(key.QueryValue("Driver", value), 0u);
  EXPECT_EQ(value.text, "C:\\PVSW\\BIN\\W3ODBCCI.DLL");
  ASSERT_EQ(key.QueryValue("ServerName", value), 0u);
  EXPECT_EQ(value.text, "PC2");
  // Description was not in this list, yet it still exists.
  ASSERT_EQ(key.QueryValue("Description", value), 0u);

  ASSERT_EQ(OdbcConfigDataSource(kOdbcAddDsn, "Client", List(std::string("DSN=Mine\0", 9))), 0u);
  // Request 1 is a user data source, so it lands under HKCU.
  EXPECT_TRUE(KeyExists(RegRoot::kCurrentUser, "SOFTWARE\\ODBC\\ODBC.INI\\Mine"));

  ASSERT_EQ(OdbcConfigDataSource(kOdbcRemoveSystemDsn, "", List(std::string("DSN=AGY\0", 8))), 0u);
  EXPECT_FALSE(KeyExists(RegRoot::kLocalMachine, "SOFTWARE\\ODBC\\ODBC.INI\\AGY"));
  RegKey sources;
  ASSERT_EQ(sources.Open(RegRoot::kLocalMachine, kOdbcDataSourcesKey), 0u);
  // Querying AGY returns 2 rather than 0: the removal also took its line out of the list.
  EXPECT_EQ(sources.QueryValue("AGY", value), 2u);

  struct Case {
    uint16_t request;
    std::string attributes;
    uint32_t error;
  };
  // In order: request 9 lies outside 1..6, the list names no DSN, the DSN holds a backslash, and
  // an item lacks "=".
  const Case cases[] = {
      {9, List(std::string("DSN=X\0", 6)), kOdbcErrorInvalidRequestType},
      {kOdbcAddSystemDsn, List(std::string("ServerName=PC1\0", 15)), kOdbcErrorInvalidDsn},
      {kOdbcAddSystemDsn, List(std::string("DSN=a\\b\0", 8)), kOdbcErrorInvalidDsn},
      {kOdbcAddSystemDsn, List(std::string("DSN=X\0NoEquals\0", 15)), kOdbcErrorInvalidKeywordValue},
  };
  for (const Case& c : cases) EXPECT_EQ(OdbcConfigDataSource(c.request, "Client", c.attributes), c.error);

  // A fault fails the data source it names, leaving nothing; a denied registry key the same.
  machine.AddFault(std::string(kFaultOdbcFail), "RIZUZAVA", "7");
  EXPECT_EQ(OdbcConfigDataSource(kOdbcAddSystemDsn, "Client", List(std::string("DSN=RIZUZAVA\0", 13))), 7u);
  // The fault is cleared so that the next request reaches the registry instead of stopping at the
  // fault.
  machine.ClearFaults();
  // With the list key denied, the add fails after creating the data source key, which is then
  // deleted again, as the next check shows.
  machine.AddFault("regdeny", "HKLM\\SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources");
  EXPECT_EQ(OdbcConfigDataSource(kOdbcAddSystemDsn, "Client", List(std::string("DSN=RIZUZAVA\0", 13))),
            kOdbcErrorRequestFailed);
  EXPECT_FALSE(KeyExists(RegRoot::kLocalMachine, "SOFTWARE\\ODBC\\ODBC.INI\\RIZUZAVA"));
}

}  // namespace
}  // namespace platform::winenv
