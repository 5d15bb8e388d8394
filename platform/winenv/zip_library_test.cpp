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

// A library that cannot be loaded, or is not libzip, answers false with the loader's reason,
// and the table is left empty.
TEST(ZipLibraryTest, MissingLibraryOrFunctionAnswersWhy) {
  struct Case {
    const char* file;
    const char* reason;  // a part of the loader's message
  };
  for (const Case& c : {Case{"libzip-absent.so.4", "libzip-absent.so.4"}, Case{"libm.so.6", "zip_close"}}) {
    SCOPED_TRACE(c.file);
    ZipLibrary lib;
    std::string why;
    EXPECT_FALSE(LoadZipLibrary(c.file, lib, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(lib.close, nullptr);
    EXPECT_EQ(lib.open_from_source, nullptr);
  }
}

}  // namespace
}  // namespace platform::winenv
