#include "platform/winenv/library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// Windows library names map to our shared-library file names.
TEST(SharedLibraryNameTest, MapsWindowsNames) {
  const struct {
    const char* windows;
    const char* host;
  } cases[] = {
      {"Kettrel.dll", "libKettrel.so"},
      {"Telvo2.dll", "libTelvo2.so"},
      {"w3dbav78.dll", "libw3dbav78.so"},
      {"odbccp32.dll", "libodbccp32.so"},
      {"C:\\WINDOWS\\system32\\acbtrv32.ocx", "libacbtrv32.so"},
      {"Tellary", "libTellary.so"},
  };
  for (const auto& c : cases) EXPECT_EQ(SharedLibraryName(c.windows), c.host) << c.windows;
}

// The facade loads a library of the build's program folder by its Windows name (in any
// case), finds its entries, and reports missing libraries and entries, also those the fault
// table names missing.
class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A real shared library (the C math library) stands in for one of ours, as libMathy.so
    // in a folder named by CORVANE_BUILD_BIN.
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info), 0);
    std::string bytes;
    ASSERT_EQ(HostReadFile(info.dli_fname, bytes), 0u);
    folder_ = machine_.Folder() + "/bin";
    ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    ASSERT_EQ(HostWriteFileAtomic(folder_ + "/libMathy.so", bytes), 0u);
    const char* saved = std::getenv("CORVANE_BUILD_BIN");
    hadBin_ = saved != nullptr;
    if (hadBin_) savedBin_ = saved;
    ::setenv("CORVANE_BUILD_BIN", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (hadBin_) {
      ::setenv("CORVANE_BUILD_BIN", savedBin_.c_str(), 1);
    } else {
      ::unsetenv("CORVANE_BUILD_BIN");
    }
  }

  testkit::TempMachine machine_;
  std::string folder_;
  bool hadBin_ = false;
  std::string savedBin_;
};

TEST_F(LibraryTest, LoadsByWindowsNameAndFindsEntries) {
  Library lib;
  ASSERT_EQ(lib.Load("MATHY.DLL"), 0u);
  EXPECT_EQ(lib.HostPath(), folder_ + "/libMathy.so");
  auto* cosine = lib.Entry<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  void* address = nullptr;
  EXPECT_EQ(lib.FindEntry("NoSuchEntry", address), 127u);
  EXPECT_EQ(address, nullptr);
  lib.Unload();
  EXPECT_EQ(lib.FindEntry("cos", address), 6u);

  EXPECT_EQ(lib.Load("Absent.dll"), 126u);
  EXPECT_FALSE(lib.IsLoaded());
}

TEST_F(LibraryTest, FaultTableMakesLibrariesAndEntriesMissing) {
  machine_.AddFault("missingentry", "mathy.dll!cos");
  Library lib;
  ASSERT_EQ(lib.Load("C:\\Windows\\Mathy.dll"), 0u);
  EXPECT_EQ(lib.Entry<double(double)>("cos"), nullptr);
  EXPECT_NE(lib.Entry<double(double)>("sin"), nullptr);

  machine_.AddFault("missinglib", "Mathy.dll");
  Library other;
  EXPECT_EQ(other.Load("Mathy.dll"), 126u);
}

// Attach finds a library only when the process has it loaded already by its name (a library
// it is linked against); it never loads one.
TEST_F(LibraryTest, AttachNeverLoads) {
  Library lib;
  EXPECT_EQ(lib.Attach("Mathy.dll"), 126u);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Attach(""), 126u);
}

}  // namespace
}  // namespace platform::winenv
