// Tests of the rights routine.
#include "profiles/core/rights.h"

#include <gtest/gtest.h>

#include "profiles/core/data_files_fixture.h"

namespace profiles {
namespace {

using testing::FakeHost;
using testing::HostTest;

TEST_F(HostTest, SecurityFlagsReadTheHostsArrayAsDeleteEditAddView) {
  // The host's four integers are delete, edit, add and view; each flag is set when its
  // integer is non-zero, whatever the other three say.
  struct Case {
    std::array<int32_t, 4> host;
    bool view, add, edit, del;
  } cases[] = {
      {{1, 0, 0, 0}, false, false, false, true},
      {{0, 1, 0, 0}, false, false, true, false},
      {{0, 0, 1, 0}, false, true, false, false},
      {{0, 0, 0, 1}, true, false, false, false},
      {{0, 0, 0, -1}, true, false, false, false},
      {{7, 7, 7, 7}, true, true, true, true},
      {{0, 0, 0, 0}, false, false, false, false},
  };
  for (const Case& c : cases) {
    FakeHost::rights = c.host;
    bool view = !c.view, add = !c.add, edit = !c.edit, del = !c.del;
    GetSecurityFlags("01", kSecurityBank, view, add, edit, del);
    EXPECT_EQ(view, c.view);
    EXPECT_EQ(add, c.add);
    EXPECT_EQ(edit, c.edit);
    EXPECT_EQ(del, c.del);
  }
}

}  // namespace
}  // namespace profiles
