// File: platform/winenv/odbc_installer.h
// The ODBC installer's data sources as Windows keeps them in the registry: a system data
// source under HKLM\SOFTWARE\ODBC\ODBC.INI (a user one under HKCU), one key per data source
// with its attributes as string values and "Driver", and its name under "ODBC Data Sources"
// with the driver's name. libodbccp32.so ("odbccp32.dll") exports it as SQLConfigDataSource.
//
//   OdbcConfigDataSource(kOdbcAddSystemDsn, "Pervasive ODBC Client Interface",
//                        std::string("DSN=RIZUZAVA\0ServerName=DBSERVER\0\0", 35));
//
// Fault kind (machine.ini [Faults]):
//   odbcfail = RIZUZAVA | 11     adding or changing data source RIZUZAVA fails with that
//                                installer error (default 11, request failed); nothing written
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::winenv {

// Requests (SQLConfigDataSource's fRequest).
inline constexpr uint16_t kOdbcAddDsn = 1;
inline constexpr uint16_t kOdbcConfigDsn = 2;
inline constexpr uint16_t kOdbcRemoveDsn = 3;
inline constexpr uint16_t kOdbcAddSystemDsn = 4;
inline constexpr uint16_t kOdbcConfigSystemDsn = 5;
inline constexpr uint16_t kOdbcRemoveSystemDsn = 6;

// Installer errors (SQLInstallerError's codes).
inline constexpr uint32_t kOdbcErrorGeneral = 1;
inline constexpr uint32_t kOdbcErrorInvalidRequestType = 5;
inline constexpr uint32_t kOdbcErrorInvalidName = 7;
inline constexpr uint32_t kOdbcErrorInvalidKeywordValue = 8;
inline constexpr uint32_t kOdbcErrorInvalidDsn = 9;
inline constexpr uint32_t kOdbcErrorRequestFailed = 11;

inline constexpr std::string_view kFaultOdbcFail = "odbcfail";
inline constexpr std::string_view kOdbcIniKey = "SOFTWARE\\ODBC\\ODBC.INI";
inline constexpr std::string_view kOdbcDataSourcesKey = "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources";

// ParseOdbcAttributes: "key=value" items each ended by a NUL, the list by a second NUL (a
// list without its final NUL ends at its end); false for an item without "=".
bool ParseOdbcAttributes(std::string_view list, std::vector<std::pair<std::string, std::string>>& items);

// OdbcConfigDataSource: carries out a request for a driver with its attribute list (which must
// name the data source as "DSN="): 0, or an installer error. Adding or configuring writes the
// data source's key (its attributes and "Driver") and its "ODBC Data Sources" line; removing
// deletes both.
uint32_t OdbcConfigDataSource(uint16_t request, std::string_view driver, std::string_view attributes);

}  // namespace platform::winenv
