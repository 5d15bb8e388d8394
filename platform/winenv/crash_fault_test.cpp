// File: platform/winenv/crash_fault_test.cpp
// The crash fault: a process writing the named file dies by SIGKILL once the count is reached,
// with exactly that many bytes written where it wrote in place, and a file it was replacing intact.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// DiesBySigkill: runs work in a child process; true when the child was killed by SIGKILL.
bool DiesBySigkill(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The bytes of the host files beside a file (a writer's temporary file included, which the
// machine's own listing does not show).
std::vector<std::string> LeftBeside(testkit::TempMachine& machine, const std::string& folder, const std::string& name) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath(folder))) {
    if (entry.path().filename() == name) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    left.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return left;
}

// Each way of writing a file stops at the count: WriteWholeFile, a copy onto the file, and a
// handle's writes. A replaced file stays whole and nothing of its replacement is left; a
// handle writing in place leaves the count.
TEST(CrashFaultTest, KillsAtTheCount) {
  const std::string payload(10000, 'n');
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"WriteWholeFile", [&] { (void)WriteWholeFile("C:\\app\\main.exe", payload); }},
      {"CopyFileTo", [&] { (void)CopyFileTo("C:\\kit\\main.exe", "C:\\app\\main.exe", false); }},
      {"WinFile", [&] {
         WinFile f;
         if (f.Open("C:\\app\\main.exe", kGenericWrite, 0, Disposition::kCreateAlways) != 0) return;
         for (int i = 0; i < 10; ++i) (void)f.Write(payload.data(), 1000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempMachine machine;
    machine.WriteFile("C:\\app\\main.exe", "old program");
    machine.WriteFile("C:\\kit\\main.exe", payload);
    machine.AddFault("crash", "C:\\app\\main.exe", "4096");
    EXPECT_TRUE(DiesBySigkill(c.write));
    if (std::string(c.name) == "WinFile") {
      EXPECT_EQ(machine.ReadFile("C:\\app\\main.exe"), std::string(4096, 'n')) << "written in place";
      continue;
    }
    EXPECT_EQ(machine.ReadFile("C:\\app\\main.exe"), "old program");
    // The replacement was written to a file that had no name yet: nothing of it is left.
    EXPECT_TRUE(LeftBeside(machine, "C:\\app", "main.exe").empty());
  }
}

// A new file is written without a name until it is whole: a writer killed on the way leaves
// nothing, not even a temporary file for the next open to remove.
TEST(CrashFaultTest, ANewFileKilledOnTheWayLeavesNothing) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\app\\keep", "");
  machine.AddFault("crash", "C:\\app\\main.exe", "4096");
  EXPECT_TRUE(DiesBySigkill([] {
    const std::string payload(10000, 'n');
    FileReplacement out;
    if (out.Open("C:\\app\\main.exe") != 0) return;
    (void)out.Write(payload.data(), payload.size());
    (void)out.Commit(Flush::kNoFlush);
  }));
  EXPECT_TRUE(LeftBeside(machine, "C:\\app", "keep").empty());
}

// Below the count nothing happens; other files are not affected.
TEST(CrashFaultTest, BelowTheCountAndOtherFiles) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\app\\keep", "");
  machine.AddFault("crash", "C:\\app\\main.exe", "4096");
  EXPECT_FALSE(DiesBySigkill([] { (void)WriteWholeFile("C:\\app\\main.exe", std::string(4095, 'x')); }));
  EXPECT_EQ(machine.ReadFile("C:\\app\\main.exe").size(), 4095u);
  EXPECT_FALSE(DiesBySigkill([] { (void)WriteWholeFile("C:\\app\\other.exe", std::string(9000, 'x')); }));
}

// "placed": the process dies right after the file or folder took its name, by a replacement,
// a copy or a move; what was placed stays whole (with the date and read-only bit a replacement
// was given), and nothing else is left. A mask names a file whose name a run makes up.
TEST(CrashFaultTest, KillsOnceInPlace) {
  const std::string payload(10000, 'n');
  const TDateTime stamp = platform::base::EncodeDate(2026, 3, 1) + 0.25;
  struct Case {
    const char* name;
    const char* subject;
    std::function<void()> place;
    const char* placed;
  } cases[] = {
      {"FileReplacement", "C:\\app\\main.exe",
       [&] {
         FileReplacement out;
         if (out.Open("C:\\app\\main.exe") != 0 || out.Write(payload.data(), payload.size()) != 0) return;
         out.SetLastWriteTimeUtc(stamp);
         out.SetReadOnly();
         (void)out.Commit(Flush::kNoFlush);
       },
       "C:\\app\\main.exe"},
      {"CopyFileTo", "C:\\app\\main.exe", [&] { (void)CopyFileTo("C:\\kit\\main.exe", "C:\\app\\main.exe", false); },
       "C:\\app\\main.exe"},
      {"MoveFileTo a folder", "C:\\app\\moved", [&] { (void)MoveFileTo("C:\\kit", "C:\\app\\moved"); },
       "C:\\app\\moved\\main.exe"},
      {"a mask", "C:\\app\\T*\\S*.x", [&] { (void)WriteWholeFile("C:\\app\\T0042\\S0042.x", payload); },
       "C:\\app\\T0042\\S0042.x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempMachine machine;
    machine.WriteFile("C:\\app\\main.exe", "old program");
    machine.WriteFile("C:\\app\\T0042\\keep", "");
    machine.WriteFile("C:\\kit\\main.exe", payload);
    machine.AddFault("crash", c.subject, "placed");
    EXPECT_TRUE(DiesBySigkill(c.place));
    EXPECT_EQ(machine.ReadFile(c.placed), payload);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine.HostPath("C:\\app")))
      EXPECT_FALSE(IsTempFileName(entry.path().filename().string())) << entry.path();
    if (std::string(c.name) == "FileReplacement") {
      TDateTime written = 0;
      ASSERT_EQ(GetLastWriteTimeUtc(c.placed, written), 0u);
      EXPECT_NEAR(written, stamp, 0.5 / 86400);
      EXPECT_NE(GetFileAttributesOf(c.placed) & kFileAttributeReadOnly, 0u);
    }
  }
  // A byte count is not a placement, nor the reverse.
  testkit::TempMachine machine;
  machine.AddFault("crash", "C:\\app\\main.exe", "placed");
  EXPECT_FALSE(DiesBySigkill([] { (void)WinFile().Open("C:\\app\\main.exe", kGenericWrite, 0, Disposition::kCreateAlways); }));
}

// "deleted": the process dies right after the file was deleted; a write to the file and the
// deletion of another one go on.
TEST(CrashFaultTest, KillsOnceDeleted) {
  testkit::TempMachine machine;
  machine.WriteFile("C:\\app\\main.exe", "old program");
  machine.WriteFile("C:\\app\\other.exe", "another program");
  machine.AddFault("crash", "C:\\app\\main.exe", "deleted");
  EXPECT_FALSE(DiesBySigkill([] {
    (void)WriteWholeFile("C:\\app\\main.exe", std::string(5000, 'n'));
    (void)DeleteFileAt("C:\\app\\other.exe");
  }));
  EXPECT_EQ(machine.ReadFile("C:\\app\\main.exe"), std::string(5000, 'n'));
  EXPECT_FALSE(FileExists("C:\\app\\other.exe"));
  EXPECT_TRUE(DiesBySigkill([] { (void)DeleteFileAt("C:\\app\\main.exe"); }));
  EXPECT_FALSE(FileExists("C:\\app\\main.exe"));
}

}  // namespace
}  // namespace platform::winenv
