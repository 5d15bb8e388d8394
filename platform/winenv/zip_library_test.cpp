#include "platform/winenv/zip_library.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::winenv {
namespace {

// The process's libzip loads once, and its functions are libzip's own.
TEST(ZipLibraryTest, LoadsOnceAndCallsTheLibrary) {
  std::string why;
  const ZipLibrary* zip = Zip(&why);
  ASSERT_NE(zip, nullptr) << why;
  EXPECT_EQ(Zip(), zip);
  zip_error_t error;
  zip->error_init(&error);
  zip->error_set(&error, ZIP_ER_NOENT, 0);
  EXPECT_EQ(zip->error_code_zip(&error), ZIP_ER_NOENT);
  EXPECT_STREQ(zip->error_strerror(&error), "No such file");
  zip->error_fini(&error);
}

}  // namespace
}  // namespace platform::winenv
