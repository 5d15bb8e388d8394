/*
 * Carries out ODBC installer requests on data sources kept in the machine's registry.
 * OdbcConfigDataSource first splits the NUL-separated attribute list with ParseOdbcAttributes and
 * checks the request, the DSN and the driver. It then consults an odbcfail fault, and only after
 * that writes anything: the data source key with a "Driver" value found by DriverFile and the
 * other attributes, then the data source's line in the list. A removal deletes the list line and
 * the key tree instead, and a newly created key is deleted again when a later write fails.
 */
#include "platform/winenv/odbc_installer.h"

#include <exception>

#include "platform/base/text.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/registry.h"

namespace platform::winenv {
namespace {

constexpr std::string_view kOdbcInstKey = "SOFTWARE\\ODBC\\ODBCINST.INI\\";

// Returns 0 when no odbcfail fault names this DSN; otherwise the fault's trimmed argument as a
// number. A blank argument, or one stoul rejects by throwing, gives 11, and an argument of "0"
// gives 0, which fails nothing.
uint32_t FaultError(const std::string& dsn) {
  std::optional<std::string> argument = MachineFault(kFaultOdbcFail, dsn);
  if (!argument) return 0;
  const std::string text = platform::base::Trim(*argument);
  try {
    return text.empty() ? kOdbcErrorRequestFailed : static_cast<uint32_t>(std::stoul(text));
  } catch (const std::exception&) {
    return kOdbcErrorRequestFailed;
  }
}

// DriverFile: the driver's file as ODBCINST.INI names it, else the driver's name.
std::string DriverFile(std::string_view driver) {
  RegKey key;
  RegValue value;
  if (key.Open(RegRoot::kLocalMachine, std::string(kOdbcInstKey) + std::string(driver)) == 0 &&
      key.QueryValue("Driver", value) == 0 && !value.text.empty())
    return value.text;
  return std::string(driver);
}

}  // namespace

bool ParseOdbcAttributes(std::string_view list, std::vector<std::pair<std::string, std::string>>& items) {
  items.clear();
  size_t at = 0;
  // A NUL where an item would start is the list's closing second NUL. For example,
  // "DSN=A\0X=1\0\0" yields the items at offsets 0..5 and 6..9, then stops at offset 10.
  while (at < list.size() && list[at] != '\0') {
    size_t end = list.find('\0', at);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(at, end - at);
    const size_t eq = item.find('=');
    // An empty key ("=v") is refused like an item without "="; an empty value is kept.
    if (eq == std::string_view::npos || eq == 0) return false;
    items.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
    at = end + 1;
  }
  return true;
}

uint32_t OdbcConfigDataSource(uint16_t request, std::string_view driver, std::string_view attributes) {
  // Only requests 1 to 6 are accepted; 4 and above are system data sources under HKLM, the rest
  // user ones under HKCU.
  if (request < kOdbcAddDsn || request > kOdbcRemoveSystemDsn) return kOdbcErrorInvalidRequestType;
  const RegRoot root = request >= kOdbcAddSystemDsn ? RegRoot::kLocalMachine : RegRoot::kCurrentUser;
  const bool remove = request == kOdbcRemoveDsn || request == kOdbcRemoveSystemDsn;
  std::vector<std::pair<std::string, std::string>> items;
  if (!ParseOdbcAttributes(attributes, items)) return kOdbcErrorInvalidKeywordValue;
  std::string dsn;
  for (const auto& [key, value] : items)
    if (platform::base::SameText(key, "DSN")) dsn = platform::base::Trim(value);
  if (dsn.empty() || dsn.find_first_of("\\[]{}(),;?*=!@") != std::string::npos) return kOdbcErrorInvalidDsn;
  if (!remove && platform::base::Trim(driver).empty()) return kOdbcErrorInvalidName;
  // The fault is checked after validation but before any registry write, so a faulted request
  // leaves nothing written.
  if (uint32_t err = FaultError(dsn)) return err;

  const std::string dsnKey = std::string(kOdbcIniKey) + "\\" + dsn;
  if (remove) {
    RegKey list;
    // A failure to open the list or delete its line is ignored; only the deletion of the key tree
    // decides the result.
    if (list.Open(root, kOdbcDataSourcesKey) == 0) (void)list.DeleteValue(dsn);
    return RegDeleteKeyTree(root, dsnKey) == 0 ? 0 : kOdbcErrorRequestFailed;
  }
  RegKey key;
  bool created = false;
  if (key.Create(root, dsnKey, &created) != 0) return kOdbcErrorRequestFailed;
  // Values absent from the list are left in place, so a configure request keeps the other
  // attributes; the DSN item itself is not stored as a value.
  uint32_t err = key.SetValue("Driver", RegValue::String(DriverFile(driver)));
  for (const auto& [name, value] : items) {
    if (err != 0) break;
    if (!platform::base::SameText(name, "DSN")) err = key.SetValue(name, RegValue::String(value));
  }
  RegKey list;
  if (err == 0) err = list.Create(root, kOdbcDataSourcesKey);
  // The list line holds the driver's name as given, not its file.
  if (err == 0) err = list.SetValue(dsn, RegValue::String(driver));
  if (err != 0) {
    // An existing key that was being configured keeps whatever values were written before the
    // failure.
    if (created) (void)RegDeleteKeyTree(root, dsnKey);  // a half-written new data source goes
    return kOdbcErrorRequestFailed;
  }
  return 0;
}

}  // namespace platform::winenv
