/*
 * Checks Win32ErrorText on codes present in the text table, including its first and last rows and
 * its longest texts, and on codes between rows, past the last row and at the top of the unsigned
 * range.
 */
#include "common/error_text.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// Known codes answer their own text; every other code answers "Error code " and the number.
TEST(Win32ErrorTextTest, AnswersTheTableTextElseTheNumber) {
  const struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "Success"},
      {2, "File not found"},
      {32, "Sharing violation"},
      {80, "File already exists"},
      {123, "The filename, directory name, or volume label syntax is incorrect"},
      {997, "I/O Pending"},
      {1060, "The specified service does not exist as an installed service"},
      {1081, "This service runs in the same process as the service control manager. Therefore, the "
             "service control manager cannot take action if this service's process terminates "
             "unexpectedly"},
      {1084, "This service cannot be started in Safe Mode"},
      {2250, "Not connected"},
      {1, "Error code 1"},
      {999, "Error code 999"},
      {1085, "Error code 1085"},
      {4294967295u, "Error code 4294967295"},
  };
  // The code is streamed into each failure so that a failing row can be found.
  for (const auto& c : cases) EXPECT_EQ(Win32ErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace common
