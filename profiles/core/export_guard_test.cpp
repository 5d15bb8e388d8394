// The export guard and the bounded copy-back every export of the library uses.
#include "profiles/core/export_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "profiles/core/data_files_fixture.h"

namespace profiles {
namespace {

using testing::FakeHost;

class ExportGuardTest : public testing::HostTest {};

// The guard answers the work's result; anything raised, derived from std::exception or not,
// gives the documented failure and one error line under the export's name with 76; without
// bound host calls the work does not run at all.
TEST_F(ExportGuardTest, CatchesEverythingAndLogs) {
  EXPECT_EQ(GuardedExport("ShowX", 2, [] { return 1; }), 1);
  EXPECT_EQ(GuardedExport("ShowX", 2, []() -> int { throw std::runtime_error("table gone"); }), 2);
  EXPECT_EQ(GuardedExport("ShowX", 2, []() -> int { throw 42; }), 2);
  EXPECT_EQ(FakeHost::errorLog, (std::vector<std::string>{"ShowX: table gone [76]", "ShowX: unknown exception [76]"}));
  host_calls::ResetHostCalls();
  bool ran = false;
  EXPECT_EQ(GuardedExport("ShowX", 2,
                          [&] {
                            ran = true;
                            return 1;
                          }),
            2);
  EXPECT_FALSE(ran);
}

// The copy-back writes at most size - 1 characters and the terminator, and nothing for a null
// buffer or a size that is not positive.
TEST(CopyBack, StaysInsideTheBuffer) {
  struct Case {
    long long size;
    const char* written;  // nullptr: nothing
  } cases[] = {{-5, nullptr}, {0, nullptr}, {1, ""}, {4, "   "}, {7, "   123"}, {20, "   123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string buffer(24, '#');
    const size_t n = CopyBack(buffer.data() + 2, c.size, "   123");
    EXPECT_EQ(buffer.substr(0, 2), "##");
    if (c.written == nullptr) {
      EXPECT_EQ(n, 0u);
      EXPECT_EQ(buffer, std::string(24, '#'));
      continue;
    }
    const std::string w = c.written;
    EXPECT_EQ(n, w.size());
    EXPECT_EQ(buffer.substr(2, w.size()), w);
    EXPECT_EQ(buffer[2 + w.size()], '\0');
    EXPECT_EQ(buffer.substr(3 + w.size()), std::string(24 - 3 - w.size(), '#'));
  }
  EXPECT_EQ(CopyBack(nullptr, 10, "x"), 0u);
}

}  // namespace
}  // namespace profiles
