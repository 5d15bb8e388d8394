// libodbccp32.so: the ODBC installer's SQLConfigDataSource and SQLInstallerError over the
// machine's registry (odbc_installer.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "platform/winenv/machine.h"
#include "platform/winenv/odbc_installer.h"

#define ODBC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

thread_local uint32_t g_lastError = 0;

// ListLength: the attribute list up to and with its closing double NUL (a single NUL after an
// empty list).
size_t ListLength(const char* list) {
  if (list == nullptr) return 0;
  size_t n = 0;
  while (list[n] != '\0' || (n > 0 && list[n - 1] != '\0')) ++n;
  return n;
}

}  // namespace

// SQLConfigDataSource: 1 (TRUE) when the request was carried out, 0 (FALSE) otherwise; the
// reason is then read with SQLInstallerError.
ODBC_EXPORT int32_t SQLConfigDataSource(void* /*parent*/, uint16_t request, const char* driver,
                                        const char* attributes) {
  try {
    platform::winenv::MachineSnapshot snapshot;
    const std::string list(attributes != nullptr ? std::string(attributes, ListLength(attributes)) : std::string());
    g_lastError = platform::winenv::OdbcConfigDataSource(request, driver != nullptr ? driver : "", list);
  } catch (const std::exception&) {
    g_lastError = platform::winenv::kOdbcErrorGeneral;
  }
  return g_lastError == 0 ? 1 : 0;
}

// SQLInstallerError: the error of the last failed call of this thread (record 1 only): 0
// (SQL_SUCCESS) with the code, 100 (SQL_NO_DATA) when there is none.
ODBC_EXPORT int16_t SQLInstallerError(uint16_t record, uint32_t* errorCode, char* message, uint16_t messageMax,
                                      uint16_t* messageLength) {
  if (record != 1 || g_lastError == 0) return 100;
  if (errorCode != nullptr) *errorCode = g_lastError;
  const std::string text = "installer error " + std::to_string(g_lastError);
  if (messageLength != nullptr) *messageLength = static_cast<uint16_t>(text.size());
  if (message != nullptr && messageMax > 0) {
    const size_t n = std::min<size_t>(text.size(), messageMax - 1u);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
  }
  return 0;
}
