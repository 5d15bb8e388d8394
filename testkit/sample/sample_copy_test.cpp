#include "testkit/sample/sample_copy.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace testkit {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOrdinaryUser = 65534;  // "nobody"

// A source tree (a file, a folder with a file, a shared-memory file) and a destination beside
// it, in a temporary folder removed afterwards.
class CopyTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "copytree-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    Write(From() / "a.txt", "alpha");
    Write(From() / "sub" / "b.txt", "beta");
    Write(From() / "sub" / "data.db-shm", "shared memory");
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
  }

  fs::path From() const { return base_ / "from"; }
  fs::path To() const { return base_ / "to"; }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path base_;
};

TEST_F(CopyTreeTest, CopiesEveryFileButSharedMemory) {
  // Rule: files and folders arrive with their contents; the shared-memory file stays behind.
  ASSERT_EQ(CopyTree(From(), To()), "");
  EXPECT_EQ(Read(To() / "a.txt"), "alpha");
  EXPECT_EQ(Read(To() / "sub" / "b.txt"), "beta");
  EXPECT_FALSE(fs::exists(To() / "sub" / "data.db-shm"));
}

TEST_F(CopyTreeTest, EachFailureIsReported) {
  // Rule: a folder or file that cannot be made is reported with its path, wherever it comes in
  // the walk (a later call never wipes out the failure), and nothing after it is copied over it.
  struct Case {
    const char* what;
    std::function<void(const fs::path& to)> block;
    std::string failingPath;  // under the destination
  };
  const std::vector<Case> cases = {
      {"the destination is a file", [](const fs::path& to) { Write(to, "in the way"); }, ""},
      {"a folder's place taken by a file", [](const fs::path& to) { Write(to / "sub", "in the way"); }, "sub"},
      {"a file's place taken by a folder", [](const fs::path& to) { Write(to / "a.txt" / "inner", ""); }, "a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(To(), ec);
    c.block(To());
    const std::string error = CopyTree(From(), To());
    const fs::path failing = c.failingPath.empty() ? To() : To() / c.failingPath;
    EXPECT_NE(error.find(": " + failing.string() + ": "), std::string::npos) << error;
  }
}

TEST_F(CopyTreeTest, AnUnwritableDestinationIsReported) {
  // Rule: a destination folder that may not be written fails the copy with its path. The
  // superuser writes into any folder, so the copy runs with an ordinary user's file rights
  // (setfsuid changes only this thread's file-access checks, and fails harmlessly for others).
  fs::create_directories(To());
  fs::permissions(To(), fs::perms::owner_read | fs::perms::owner_exec);
  const auto userBefore = static_cast<uid_t>(::setfsuid(kOrdinaryUser));
  if (static_cast<uid_t>(::setfsuid(kOrdinaryUser)) == 0) {  // still the superuser: no right to change it
    fs::permissions(To(), fs::perms::owner_all);
    GTEST_SKIP() << "the superuser without the right to take an ordinary user's file rights writes anywhere";
  }
  const std::string error = CopyTree(From(), To() / "inner");
  ::setfsuid(userBefore);
  fs::permissions(To(), fs::perms::owner_all);
  EXPECT_NE(error.find(": " + (To() / "inner").string() + ": "), std::string::npos) << error;
}

}  // namespace
}  // namespace testkit
