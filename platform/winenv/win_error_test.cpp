// File: platform/winenv/win_error_test.cpp
#include "platform/winenv/win_error.h"

#include <gtest/gtest.h>

#include "platform/winenv/registry.h"

namespace platform::winenv {
namespace {

// Every code winenv answers has its Windows text, the registry's own codes included.
TEST(Win32ErrorTextTest, KnowsTheCodesWinenvAnswers) {
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {
      {kErrorRegistryCorrupt, "The configuration registry database is corrupt."},
      {kErrorKeyDeleted, "Illegal operation attempted on a registry key that has been marked for deletion."},
      {kErrorDirectory, "The directory name is invalid."},
      {kErrorRequestAborted, "The request was aborted."},
      {1010, "Unknown error 1010."},
  };
  for (const Case& c : cases) EXPECT_EQ(Win32ErrorText(c.code), c.text) << c.code;
}

// A text with an insert gets it filled; a text without one is left as it is.
TEST(Win32ErrorTextTest, FillsTheInsert) {
  EXPECT_EQ(Win32ErrorText(kErrorBadExeFormat, "C:\\TEMP\\setup.exe"),
            "C:\\TEMP\\setup.exe is not a valid Win32 application.");
  EXPECT_EQ(Win32ErrorText(kErrorFileNotFound, "C:\\x"), "The system cannot find the file specified.");
}

}  // namespace
}  // namespace platform::winenv
