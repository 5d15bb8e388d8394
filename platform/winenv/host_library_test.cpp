#include "platform/winenv/host_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/winenv/curl_library.h"
#include "platform/winenv/zip_library.h"

namespace platform::winenv {
namespace {

// A library that cannot be loaded, or is not the one asked for, answers false with the
// loader's reason, and the table is left empty: for each library loaded at its first use.
TEST(HostLibraryTest, MissingLibraryOrFunctionAnswersWhy) {
  struct Case {
    const char* file;
    const char* reason;  // a part of the loader's message
    // Loads file into an empty table: whether it loaded, and whether the table stayed empty.
    std::function<bool(const char* file, std::string& why, bool& empty)> load;
  };
  const auto curl = [](const char* file, std::string& why, bool& empty) {
    CurlLibrary lib;
    const bool loaded = LoadCurlLibrary(file, lib, why);
    empty = lib.global_init == nullptr && lib.easy_init == nullptr;
    return loaded;
  };
  const auto zip = [](const char* file, std::string& why, bool& empty) {
    ZipLibrary lib;
    const bool loaded = LoadZipLibrary(file, lib, why);
    empty = lib.close == nullptr && lib.open_from_source == nullptr;
    return loaded;
  };
  for (const Case& c : {Case{"libcurl-absent.so.4", "libcurl-absent.so.4", curl},
                        Case{"libm.so.6", "curl_global_init", curl},
                        Case{"libzip-absent.so.4", "libzip-absent.so.4", zip}, Case{"libm.so.6", "zip_close", zip}}) {
    SCOPED_TRACE(std::string(c.file) + " for " + c.reason);
    std::string why;
    bool empty = false;
    EXPECT_FALSE(c.load(c.file, why, empty));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_TRUE(empty);
  }
}

}  // namespace
}  // namespace platform::winenv
