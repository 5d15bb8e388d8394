/*
 * Maps a Windows or service-control error code to a short English text by binary search over a
 * constant table sorted by code. Codes the table lacks get a decimal fallback. Win32ErrorText is
 * the only entry point and keeps no state, so calls need no order.
 */
#include "common/error_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace common {
namespace {

// One table row: a code and its text. The text views a string literal, so it lives for the whole
// program.
struct ErrorText {
  uint32_t code;
  std::string_view text;
};

// Sorted by code for the binary search below.
constexpr std::array kErrorTexts = std::to_array<ErrorText>({
    {0, "Success"},
    {2, "File not found"},
    {3, "Path not found"},
    {5, "Access denied"},
    {8, "Not enough memory"},
    {14, "Out of memory"},
    {15, "Invalid drive"},
    {16, "Current directory"},
    {19, "Write protected"},
    {32, "Sharing violation"},
    {65, "Network access denied"},
    {80, "File already exists"},
    {87, "Invalid parameter"},
    {112, "Disk full"},
    {123, "The filename, directory name, or volume label syntax is incorrect"},
    {145, "Directory not empty"},
    {997, "I/O Pending"},
    {1051, "A stop control has been sent to a service that other running services are dependent on"},
    {1052, "The requested control is not valid for this service"},
    {1053, "The service did not respond to the start or control request in a timely fashion"},
    {1054, "A thread could not be created for the service"},
    {1055, "The service database is locked"},
    {1056, "An instance of the service is already running"},
    {1057, "The account name is invalid or does not exist, or the password is invalid for the account "
           "name specified"},
    {1058, "The service cannot be started, either because it is disabled or because it has no enabled "
           "devices associated with it"},
    {1059, "Circular service dependency was specified"},
    {1060, "The specified service does not exist as an installed service"},
    {1061, "The service cannot accept control messages at this time"},
    {1062, "The service has not been started"},
    {1063, "The service process could not connect to the service controller"},
    {1064, "An exception occurred in the service when handling the control request"},
    {1065, "The service database specified does not exist"},
    {1066, "The service has returned a service-specific error code"},
    {1067, "The process terminated unexpectedly"},
    {1068, "The dependency service or group failed to start"},
    {1069, "The service did not start due to a logon failure"},
    {1070, "After starting, the service hung in a start-pending state"},
    {1071, "The specified service database lock is invalid"},
    {1072, "The specified service has been marked for deletion"},
    {1073, "The specified service already exists"},
    {1074, "The system is currently running with the last-known-good configuration"},
    {1075, "The dependency service does not exist or has been marked for deletion"},
    {1076, "The current boot has already been accepted for use as the last-known-good control set"},
    {1077, "No attempts to start the service have been made since the last boot"},
    {1078, "The name is already in use as either a service name or a service display name"},
    {1079, "The account specified for this service is different from the account specified for other "
           "services running in the same process"},
    {1080, "Failure actions can only be set for Win32 services, not for drivers"},
    {1081, "This service runs in the same process as the service control manager. Therefore, the "
           "service control manager cannot take action if this service's process terminates "
           "unexpectedly"},
    {1082, "No recovery program has been configured for this service"},
    {1083, "The executable program that this service is configured to run in does not implement the "
           "service"},
    {1084, "This service cannot be started in Safe Mode"},
    {1222, "No network"},
    {1336, "Invalid ACL"},
    {2250, "Not connected"},
});

// Checked at compile time: a row added out of code order stops the build instead of making
// lower_bound miss codes. Duplicate codes pass this check, and the search then finds the first of
// them.
static_assert(std::is_sorted(kErrorTexts.begin(), kErrorTexts.end(),
                             [](const ErrorText& a, const ErrorText& b) { return a.code < b.code; }));

}  // namespace

std::string Win32ErrorText(uint32_t code) {
  // lower_bound answers the first row whose code is not below code, or end when every code is
  // below it; e.g. 999 lands on the 1051 row and 4294967295 on end.
  const auto* it = std::lower_bound(kErrorTexts.begin(), kErrorTexts.end(), code,
                                    [](const ErrorText& e, uint32_t c) { return e.code < c; });
  // Only an exact match gives the table text: for 999 the 1051 row fails the equality, so the
  // fallback below answers "Error code 999".
  if (it != kErrorTexts.end() && it->code == code) return std::string(it->text);
  // Unsigned decimal with no sign or padding, so 1 gives "Error code 1" and the largest code gives
  // "Error code 4294967295".
  return "Error code " + std::to_string(code);
}

}  // namespace common
