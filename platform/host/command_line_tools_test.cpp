// File: platform/host/command_line_tools_test.cpp
// The command-line tools (winenv, kettrel, corvane-host) as a new user meets them, run as
// built: bad input of every kind answers its exit code and a message that says what is wrong,
// and leaves the machine on disk exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace platform::host {
namespace {

namespace fs = std::filesystem;


class CommandLineToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testkit::BuiltProgram("winenv").empty()) << "run the tests through ctest";
    Ok("kettrel", {"create", "C:\\ap", "6", "0+4"});
    machine_.WriteFile("C:\\lines\\good.txt", "0001aa\n0002bb\n");
    machine_.WriteFile("C:\\lines\\short.txt", "0003cc\n0004d\n");
    machine_.WriteFile("C:\\lines\\dir\\keep.txt", "");
    Ok("kettrel", {"load", "C:\\ap", machine_.HostPath("C:\\lines\\good.txt")});
    Ok("corvane-host", {"set", "ChainOpr", "JD"});
    Ok("winenv", {"reg", "set", "HKLM\\SOFTWARE\\Corvane", "Brand", "REG_SZ", "Halvern"});
    damaged_ = machine_.Folder() + "/damaged";
    fs::create_directory(damaged_);
    std::ofstream(damaged_ + "/machine.ini", std::ios::binary) << std::string("[Drives]\nC=c\n\0\x01\x02\xff", 17);
  }

  testkit::ProgramRun Run(const std::string& tool, const std::vector<std::string>& args,
                          const std::optional<std::string>& machineFolder = std::nullopt) {
    testkit::ProgramOptions options;
    options.environment["CORVANE_HOST_ROOT"] = "C:\\HT";
    if (machineFolder) options.environment["CORVANE_MACHINE"] = *machineFolder;
    return testkit::RunProgram(tool, args, options);
  }
  void Ok(const std::string& tool, const std::vector<std::string>& args) {
    const testkit::ProgramRun run = Run(tool, args);
    ASSERT_EQ(run.exitCode, 0) << tool << " " << args[0] << ": " << run.err;
  }

  testkit::TempMachine machine_;
  std::string damaged_;
};

TEST_F(CommandLineToolsTest, BadInputIsRefusedClearlyAndChangesNothing) {
  const std::string missing = machine_.Folder() + "/no-such-machine";
  const std::string file = machine_.Folder() + "/machine.ini";
  const std::string folderInput = machine_.HostPath("C:\\lines\\dir");
  const std::string shortLines = machine_.HostPath("C:\\lines\\short.txt");
  const std::string arrow = "\xE2\x86\x92";  // U+2192, not in the 8-bit code page
  const std::string notHeld = "(U+2192) is not in the system's 8-bit code page (Windows-1252)";
  const struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::optional<std::string> machine;
    int exitCode;
    std::string message;  // in standard error
  } cases[] = {
      // A machine folder that is not there is never made; a damaged machine.ini is named.
      {"winenv", {"path", "C:\\x"}, missing, 3, "machine folder " + missing + " does not exist (CORVANE_MACHINE)"},
      {"kettrel", {"list", "C:\\ap"}, missing, 1, "machine folder " + missing + " does not exist"},
      {"corvane-host", {"show"}, missing, 1, "machine folder " + missing + " does not exist"},
      {"winenv", {"reg", "get", "HKLM\\SOFTWARE"}, file, 3, "does not exist: it is a file (CORVANE_MACHINE)"},
      {"corvane-host", {"show"}, file, 1, "does not exist: it is a file"},
      {"winenv", {"path", "C:\\x"}, damaged_, 13, damaged_ + "/machine.ini is not a text file"},
      {"kettrel", {"list", "C:\\ap"}, damaged_, 1, "machine.ini is not a text file"},
      // A drive the machine does not map says so.
      {"winenv", {"path", "Q:\\x"}, std::nullopt, 3, "drive Q: is not mapped on this machine"},
      {"kettrel", {"list", "Q:\\ap"}, std::nullopt, 1, "status 12, File not found (drive Q: is not mapped"},
      // Text the 8-bit code page cannot hold is refused, never stored as "?".
      {"winenv", {"reg", "set", "HKLM\\SOFTWARE\\Corvane", "Brand", "REG_SZ", "Hal" + arrow}, std::nullopt, 87, notHeld},
      {"winenv", {"reg", "set", "HKLM\\SOFTWARE\\" + arrow, "Brand", "REG_SZ", "x"}, std::nullopt, 87, notHeld},
      {"kettrel", {"create", "C:\\ap" + arrow, "6", "0+4"}, std::nullopt, 2, notHeld},
      {"corvane-host", {"set", "ChainOpr", "J" + arrow}, std::nullopt, 2, notHeld},
      // Host settings: no line breaks or control characters, no unknown keys.
      {"corvane-host", {"set", "ChainOpr", "JD\nAgency=99"}, std::nullopt, 2, "argument 3 holds a control character or line break"},
      {"corvane-host", {"set", "Chain\tOpr", "JD"}, std::nullopt, 2, "argument 2 holds a control character"},
      {"corvane-host", {"set", "ChainOperator", "JD"}, std::nullopt, 2, "\"ChainOperator\" is not a context key"},
      {"corvane-host", {"rights", "01", "502", "ABCD"}, std::nullopt, 2, "four letters D, E, A, V or '-'"},
      // Record files: status texts with their numbers, a missing key, a folder as input.
      {"kettrel", {"list", "C:\\nothing"}, std::nullopt, 1, "cannot open C:\\nothing: status 12, File not found"},
      {"kettrel", {"list", "C:\\ap", "1"}, std::nullopt, 1, "C:\\ap has no key 1 (its keys are 0)"},
      {"kettrel", {"load", "C:\\ap", folderInput}, std::nullopt, 1, folderInput + " is a folder; load takes a file of lines"},
      {"kettrel", {"load", "C:\\ap", shortLines}, std::nullopt, 1,
       "line 2 refused, nothing loaded: status 22, Data buffer length too short (its length does not fit the file)"},
      {"kettrel", {"create", "C:\\ap", "6", "0+4"}, std::nullopt, 1, "status 59, File already exists"},
      {"kettrel", {"create", "C:\\new", "6", "0+9"}, std::nullopt, 2, "status 27, Invalid key position"},
      // Usage errors point at the help.
      {"winenv", {"frob"}, std::nullopt, 87, "(winenv --help explains them)"},
      {"kettrel", {"lsit", "C:\\ap"}, std::nullopt, 2, "(kettrel --help explains them)"},
      {"corvane-host", {"sett", "ChainOpr", "JD"}, std::nullopt, 2, "(corvane-host --help explains them)"},
  };
  for (const Case& c : cases) {
    const std::map<std::string, std::string> before = testkit::FolderSnapshot(machine_.Folder());
    const testkit::ProgramRun run = Run(c.tool, c.args, c.machine);
    const std::string what = c.tool + " " + c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << what << "\n" << run.err;
    EXPECT_TRUE(testkit::FolderSnapshot(machine_.Folder()) == before) << what << " changed the machine on disk";
  }
  // What was stored before is still there, unchanged.
  EXPECT_EQ(Run("winenv", {"reg", "get", "HKLM\\SOFTWARE\\Corvane", "Brand"}).out, "Halvern\n");
  EXPECT_NE(Run("corvane-host", {"show"}).out.find("ChainOpr=JD\n"), std::string::npos);
  EXPECT_NE(Run("kettrel", {"list", "C:\\ap"}).out.find("2 records"), std::string::npos);
}

// A load reads its lines one at a time, from a file or from standard input ("-").
TEST_F(CommandLineToolsTest, LoadReadsStandardInput) {
  std::string lines;
  for (int i = 1000; i < 2000; ++i) lines += std::to_string(i) + "zz\n";
  machine_.WriteFile("C:\\lines\\many.txt", lines);
  testkit::ProgramOptions options;
  options.stdinFile = machine_.HostPath("C:\\lines\\many.txt");
  const testkit::ProgramRun run = testkit::RunProgram("kettrel", {"load", "C:\\ap", "-"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "loaded 1000 records\n");
  EXPECT_NE(Run("kettrel", {"list", "C:\\ap"}).out.find("1002 records"), std::string::npos);
}

// --help exits 0 and explains each tool's syntax on standard output.
TEST_F(CommandLineToolsTest, HelpExplainsTheSyntax) {
  const struct {
    std::string tool;
    std::vector<std::string> texts;
  } cases[] = {
      {"winenv", {"usage: winenv path WINPATH", "REG_BINARY (hex digit pairs", "HKLM, HKCU, HKCR or HKU",
                  "CORVANE_MACHINE", "Exit codes: 0 done"}},
      {"kettrel", {"usage: kettrel create", "0 makes a file whose records", "\"0+11;4+2,16+6 dup\"",
                   "<lines file>", "Exit codes: 0 done"}},
      {"corvane-host", {"usage: corvane-host seed", "D (delete), E (edit), A (add), V (view)",
                        "search,\n", "CORVANE_HOST_ROOT", "Exit codes: 0 done"}},
  };
  for (const auto& c : cases) {
    for (const char* flag : {"--help", "-h"}) {
      const testkit::ProgramRun run = Run(c.tool, {flag});
      EXPECT_EQ(run.exitCode, 0) << c.tool << " " << flag;
      EXPECT_EQ(run.err, "") << c.tool;
      for (const std::string& text : c.texts) {
        EXPECT_NE(run.out.find(text), std::string::npos) << c.tool << " " << flag << " lacks " << text;
      }
    }
  }
}

// A record file that the user may only read, in a folder the user may not write, can still be
// listed. Run as an unprivileged user (root reads everything), where the machine allows it.
TEST_F(CommandLineToolsTest, ReadOnlyRecordFileCanBeListed) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
  }
  const std::string data = machine_.DriveFolder('C');
  // The other user must reach the machine's folder and the built program.
  for (const fs::path& start : {fs::path(machine_.Folder()).parent_path(), fs::path(testkit::BuiltProgram("kettrel"))}) {
    for (fs::path entry = start; entry != entry.root_path(); entry = entry.parent_path()) {
      struct stat st {};
      if (::stat(entry.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
        GTEST_SKIP() << entry << " is closed to other users";
      }
    }
  }
  fs::permissions(machine_.Folder(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(machine_.Folder() + "/machine.ini", fs::perms::others_read, fs::perm_options::add);
  fs::permissions(data + "/ap", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::map<std::string, std::string> before = testkit::FolderSnapshot(machine_.Folder());
  testkit::ProgramOptions options;
  options.prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  const testkit::ProgramRun run = testkit::RunProgram("kettrel", {"list", "C:\\ap"}, options);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("|0002bb|"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 records"), std::string::npos) << run.out;
  EXPECT_TRUE(testkit::FolderSnapshot(machine_.Folder()) == before);
}

}  // namespace
}  // namespace platform::host
