// File: profiles/core/tellary_library_test.cpp
// libTellary.so as the main program loads it: with dlopen from the build's program folder,
// against the stand-in host's libraries, which it names and binds at load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/base/clock.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/scripted_driver.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/sample/sample_copy.h"
#include "testkit/exported_names.h"

namespace profiles {
namespace {

using platform::host::testing::ScopedHostRoot;
using platform::host::testing::SharedMachine;
using platform::host::testing::TestRootName;

// Lookups: the keys the host was asked for through GetOrlfilePath, in order.
std::vector<std::string> Lookups() {
  std::vector<std::string> keys;
  for (const auto& entry : platform::host::ReadJournal()) {
    if (entry.size() >= 2 && entry[0] == "GetOrlfilePath") keys.push_back(entry[1]);
  }
  return keys;
}

class TellaryLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    ASSERT_EQ(testkit::CopySampleData(), "");
  }
  void TearDown() override { SharedMachine().ClearFaults(); }
  // Load: the library, once per test program (CTest runs each test in a process of its own).
  void* Load() { return testing::Tellary().module; }
  ScopedHostRoot root_{TestRootName()};
};

TEST_F(TellaryLibrary, LoadsAgainstTheHostAndFillsItsDataPaths) {
  // The library loads with the host's libraries, which it names, and its InitRiskPath asks
  // the host for "riskdb", "sqlname" and "dserver", in this order.
  void* module = Load();
  ASSERT_NE(module, nullptr) << testing::Tellary().error;
  for (const char* host : {"libnorlmain.so", "libutility.so", "libpkm_cb.so", "libSorvex.so", "libRimdell.so",
                           "libwizards.so", "libexpress.so", "libBrevik1.so", "libOstwick.so", "libTamsin.so"}) {
    void* loaded = dlopen(host, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr) << host << " is not loaded with the library";
    if (loaded != nullptr) dlclose(loaded);
  }
  auto initRiskPath = reinterpret_cast<void (*)()>(dlsym(module, "InitRiskPath"));
  ASSERT_NE(initRiskPath, nullptr);
  initRiskPath();
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"riskdb", "sqlname", "dserver"}));
  // Tests reach the library's own UI driver slot and clock through C test entries; nothing of
  // its C++ inside is exported.
  platform::ui::ScriptedDriver script;
  platform::base::SimulatedClock clock;
  EXPECT_TRUE(testing::ScopedTellaryUiDriver(script).Installed());
  EXPECT_TRUE(testing::ScopedTellaryClock(clock).Installed());
  const std::vector<std::string> exported =
      testkit::ExportedNames(std::string(std::getenv("CORVANE_BUILD_BIN")) + "/libTellary.so");
  EXPECT_NE(std::find(exported.begin(), exported.end(), "InitRiskPath"), exported.end());
  EXPECT_EQ(testkit::CxxNames(exported), std::vector<std::string>{});
}

TEST_F(TellaryLibrary, MissingHostExportFailsItsInitialisation) {
  // With an export of the host missing, the library's initialisation fails: it binds
  // nothing and its exports ask the host for nothing. The fault must be in place before the
  // library binds, and a library that failed to bind stays so for its process, so the case
  // runs in a fresh process of this program (run alone there, it loads the library first).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SharedMachine().AddFault("missingentry", "pkm_cb.dll!GetChainOpr");
        std::string problem;
        if (Load() == nullptr) {
          problem = "the library did not load: " + testing::Tellary().error;
        } else if (auto initRiskPath = testing::TellaryEntry<void (*)()>("InitRiskPath"); initRiskPath == nullptr) {
          problem = "InitRiskPath is not exported";
        } else {
          initRiskPath();
          if (!Lookups().empty()) problem = "the unbound library asked the host for its data paths";
        }
        if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(problem.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace profiles
