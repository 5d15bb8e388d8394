#include "platform/winenv/shell_open.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

constexpr const char* kEchoArgs =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n";

// ScopedDisplay: a desktop session for the test's duration (or none).
class ScopedDisplay {
public:
  explicit ScopedDisplay(const char* display) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
      ::unsetenv(name);
    }
    if (display != nullptr) ::setenv("DISPLAY", display, 1);
  }
  ~ScopedDisplay() {
    for (const Saved& s : saved_) {
      if (s.had) {
        ::setenv(s.name, s.value.c_str(), 1);
      } else {
        ::unsetenv(s.name);
      }
    }
  }

private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

class ShellOpenTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

// A program opens as a started process with its parameters and working folder; a relative
// name is found in the start folder.
TEST_F(ShellOpenTest, ProgramsStartWithTheirParameters) {
  machine_.WriteFile("C:\\Work\\echoargs.exe", kEchoArgs);
  Process p;
  ASSERT_EQ(ShellOpen("echoargs.exe", "one \"two three\" $(x)", "C:\\Work", p), 0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Work\\args.txt"), "[one]\n[two three]\n[$(x)]\n");
}

// Missing files and folders answer the shell's codes; with no opener a document or an
// address is recorded and answered "no association".
TEST_F(ShellOpenTest, FailuresAndUnopenedRequests) {
  machine_.WriteFile("C:\\Docs\\readme.txt", "text");
  machine_.WriteFile("C:\\Docs\\notes.txt", "not a program");
  const ScopedDisplay noDesktop(nullptr);
  const struct {
    const char* target;
    const char* startDir;
    uint32_t code;
  } cases[] = {
      {"", "", kShellFileNotFound},
      {"C:\\Docs\\missing.txt", "", kShellFileNotFound},
      {"C:\\NoFolder\\x.txt", "", kShellPathNotFound},
      {"C:\\Docs\\missing.exe", "", kShellFileNotFound},
      {"C:\\Docs\\readme.txt", "", kShellNoAssociation},
      {"readme.txt", "C:\\Docs", kShellNoAssociation},
      {"https://help.example.com/wiki/Main_Page", "", kShellNoAssociation},
  };
  for (const auto& c : cases) {
    Process p;
    EXPECT_EQ(ShellOpen(c.target, "", c.startDir, p), c.code) << c.target;
    EXPECT_FALSE(p.IsStarted()) << c.target;
  }
  const std::vector<ShellRequest> expected = {
      {"C:\\Docs\\readme.txt", "", ""},
      {"readme.txt", "", "C:\\Docs"},
      {"https://help.example.com/wiki/Main_Page", "", ""},
  };
  EXPECT_EQ(RecordedShellRequests(), expected);
}

// With a desktop session the opener gets the document's host path, or the address, as one
// argument.
TEST_F(ShellOpenTest, OpenerGetsTheHostPath) {
  const std::string out = machine_.Folder() + "/opened.txt";
  const std::string opener = machine_.Folder() + "/opener";
  machine_.WriteFile("C:\\Docs\\my notes.txt", "text");
  {
    FILE* f = std::fopen(opener.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "#!/bin/sh\nprintf '[%%s]\\n' \"$@\" >> '%s'\n", out.c_str());
    std::fclose(f);
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  }
  machine_.SetSetting("Shell", "Opener", opener);
  const ScopedDisplay desktop(":99");
  for (const char* target : {"C:\\Docs\\my notes.txt", "mailto:desk@example.com?subject=a b"}) {
    Process p;
    ASSERT_EQ(ShellOpen(target, "", "", p), 0u) << target;
    ASSERT_EQ(p.Wait(kInfinite), 0u);
  }
  std::string opened;
  {
    FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    opened.assign(buffer, n);
  }
  EXPECT_EQ(opened, "[" + machine_.HostPath("C:\\Docs\\my notes.txt") +
                        "]\n[mailto:desk@example.com?subject=a b]\n");
  EXPECT_TRUE(RecordedShellRequests().empty());
}

// A desktop helper starts only in a desktop session, never when the machine's opener is
// "none", and only by a bare name from the system's program folders.
TEST_F(ShellOpenTest, DesktopProgramsFollowTheOpenerRule) {
  {
    const ScopedDisplay none(nullptr);
    Process p;
    EXPECT_EQ(StartDesktopProgram("true", {}, p), kShellNoAssociation);
    EXPECT_FALSE(p.IsStarted());
  }
  const ScopedDisplay desktop(":99");
  for (const char* name : {"no-such-helper-program", "../bin/true", "/bin/true", ""}) {
    Process p;
    EXPECT_EQ(StartDesktopProgram(name, {}, p), kShellNoAssociation) << name;
  }
  {
    Process p;
    ASSERT_EQ(StartDesktopProgram("true", {"--subject", "a b"}, p), 0u);
    ASSERT_EQ(p.Wait(kInfinite), 0u);
  }
  machine_.SetSetting("Shell", "Opener", "none");
  Process p;
  EXPECT_EQ(StartDesktopProgram("true", {}, p), kShellNoAssociation);
}

// A program the machine names under the caller's setting is used as it is, with or without a
// desktop session; "none" means no program, and a named program that is not there is said.
TEST_F(ShellOpenTest, ANamedDesktopProgramIsUsedAsItIs) {
  const ScopedDisplay none(nullptr);
  Process p;
  EXPECT_EQ(StartDesktopProgram("true", {}, p, "Mailer"), kShellNoAssociation);  // unset: the desktop rule
  machine_.SetSetting("Shell", "Mailer", "true");
  ASSERT_EQ(StartDesktopProgram("xdg-email", {"a@b.example"}, p, "Mailer"), 0u);
  ASSERT_EQ(p.Wait(kInfinite), 0u);
  Process q;
  machine_.SetSetting("Shell", "Mailer", "/bin/false");
  ASSERT_EQ(StartDesktopProgram("xdg-email", {}, q, "Mailer"), 0u);
  ASSERT_EQ(q.Wait(kInfinite), 0u);
  uint32_t code = 0;
  ASSERT_EQ(q.GetExitCode(code), 0u);
  EXPECT_EQ(code, 1u);
  for (const char* missing : {"/no/such/mailer", "no-such-mailer-program", "../bin/true"}) {
    machine_.SetSetting("Shell", "Mailer", missing);
    Process r;
    EXPECT_EQ(StartDesktopProgram("xdg-email", {}, r, "Mailer"), kShellFileNotFound) << missing;
  }
  machine_.SetSetting("Shell", "Mailer", "none");
  const ScopedDisplay desktop(":99");
  Process r;
  EXPECT_EQ(StartDesktopProgram("true", {}, r, "Mailer"), kShellNoAssociation);
}

}  // namespace
}  // namespace platform::winenv
