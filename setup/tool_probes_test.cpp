// File: setup/tool_probes_test.cpp
// The programs as a new user meets them, run as built on a machine of their own: what cannot
// be done answers a non-zero exit status and a message that says why (the file looked for,
// the switch not known, the drive not mapped, the fatal error's text), --help answers 0, and
// a refused run leaves the machine as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace setup {
namespace {

namespace fs = std::filesystem;


size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(ToolProbesTest, RefusalsAndFailuresSayWhyWithTheirExitStatus) {
  ASSERT_FALSE(testkit::BuiltProgram("setup").empty()) << "run the tests through ctest";
  const struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::function<void(testkit::TempMachine&)> prepare;
    int exitCode;
    std::string message;   // in standard error (standard output for --help)
    bool unchanged = true;  // the machine on disk as it was before the run
  } cases[] = {
      {"a key past the record", "kettrel", {"create", "C:\\new", "6", "0+9"}, {}, 2,
       "bad key specification for C:\\new: status 27, Invalid key position"},
      {"a key specification that is no list of keys", "kettrel", {"create", "C:\\new", "6", "zero"}, {}, 2,
       "bad key specification"},
      {"a context that cannot be saved", "corvane-host", {"set", "ChainOpr", "JD"},
       [](testkit::TempMachine& m) { m.AddFault("denycreate", "C:\\HT"); }, 1, "cannot save C:\\HT\\"},
      {"a context on a full disk", "corvane-host", {"set", "ChainOpr", "JD"},
       [](testkit::TempMachine& m) { m.AddFault("writefail", "C:\\HT\\data\\host\\context.ini", "0"); }, 1,
       "There is not enough space on the disk.", false},
      {"unknown switches", "reassign", {"/x", "-quiet", "/a01"}, {}, 2,
       "reassign: unknown switches \"/x\", \"-quiet\" (reassign --help lists them)"},
      {"an index file not there", "reassign", {"/cC:\\nothing.ndx"}, {}, 1,
       "the index file c:\\nothing.ndx does not exist"},
      {"no /c and no index file in the current folder", "reassign", {}, {}, 1,
       "the index file C:\\orlfiles.ndx does not exist"},
      {"a file that is no index file", "reassign", {"/cC:\\notes.txt"},
       [](testkit::TempMachine& m) { m.WriteFile("C:\\notes.txt", "a note, not an index file\n"); }, 1,
       "reassign: c:\\notes.txt is not an index file: Not a record file (30)"},
      {"setup's usage", "setup", {"--help"}, {}, 0, "usage: setup"},
      {"setupkit's usage", "setupkit", {"--help"}, {}, 0, "usage: setupkit"},
      {"a machine with a product tree", "setupkit", {"sample"},
       [](testkit::TempMachine& m) { m.WriteFile("C:\\ORLENNE\\data\\ap", "client records"); }, 1,
       "C:\\orlenne already exists (a product tree or agency data)"},
      {"a kit drive not mapped", "setupkit", {"sample"}, [](testkit::TempMachine& m) { m.RemoveDrive('D'); }, 1,
       "drive D: is not mapped on this machine"},
      {"a machine zone that names no zone", "setup", {"-testmode", "-nostop"},
       [](testkit::TempMachine& m) { m.SetSetting("Machine", "TimeZone", "America/Chicgo"); }, 1,
       "setup: machine.ini [Machine] TimeZone = \"America/Chicgo\": no such time zone in /usr/share/zoneinfo"},
      {"a machine zone outside the zone folder", "winenv", {"path", "C:\\"},
       [](testkit::TempMachine& m) { m.SetSetting("Machine", "TimeZone", "../../etc/passwd"); }, 13,
       "winenv: machine.ini [Machine] TimeZone = \"../../etc/passwd\": a zone name has no empty"},
      {"a source drive not mapped", "setup", {"-source=Q:\\", "-testmode", "-nostop"}, {}, 1,
       "Fatal Error: Cannot locate the setup.lst file: drive Q: is not mapped on this machine", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempMachine machine;
    if (c.prepare) c.prepare(machine);
    const auto before = testkit::FolderSnapshot(machine.Folder());
    testkit::ProgramOptions options;
    options.environment["CORVANE_HOST_ROOT"] = "C:\\HT";
    options.environment["CORVANE_MACHINE"] = machine.Folder();
    const testkit::ProgramRun run = testkit::RunProgram(c.program, c.args, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    const std::string& said = c.exitCode == 0 ? run.out : run.err;
    EXPECT_EQ(Count(said, c.message), 1u) << said;
    if (c.unchanged) {
      EXPECT_TRUE(testkit::FolderSnapshot(machine.Folder()) == before) << "the machine changed";
    }
  }
}

// setupkit compress, split, append and pack refuse a name that the setup script, the install
// step, extraction or restore cannot carry, naming the character or device, and write nothing.
TEST(ToolProbesTest, SetupkitRefusesNamesAKitCannotCarry) {
  testkit::TempMachine machine;
  const struct {
    const char* name;
    const char* said;
  } names[] = {
      {"a,b.dat", "holds \",\""},  {"a:b.dat", "holds \":\""},          {" lead.dat", "begins with a blank"},
      {"trail.dat ", "ends with a blank"}, {"cr\r.dat", "holds a carriage return (CR)"}, {"lf\n.dat", "holds a line feed (LF)"},
      {"star*.dat", "holds \"*\""}, {"what?.dat", "holds \"?\""},        {"lt<.dat", "holds \"<\""},
      {"gt>.dat", "holds \">\""},   {"pipe|.dat", "holds \"|\""},        {"quote\".dat", "holds \"\"\""},
      {"con.dat", "names the device CON"}, {"Lpt1", "names the device LPT1"},
      {"ctl\x01.dat", "holds the control character 0x01"}, {"end.dat\x1F", "holds the control character 0x1F"},
      {"dot.dat.", "ends with a dot"}, {"back\\slash.dat", "holds \"\\\""}, {"up..x.dat", "holds \"..\""},
  };
  const std::string in = machine.DriveFolder('C') + "/in";
  const std::string out = machine.DriveFolder('C') + "/out";
  fs::create_directories(in);
  fs::create_directories(out);
  std::ofstream(in + "/plain.dat") << "plain";
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    std::ofstream(in + "/" + n.name) << "bytes";
    // Every name through split and compress (as the file and as the packed file); a few through
    // append and pack, which check the same way.
    std::vector<std::vector<std::string>> commands = {{"split", in + "/" + n.name, "2", out},
                                                      {"compress", in + "/" + n.name, out + "/one.ex_"},
                                                      {"compress", in + "/plain.dat", out + "/" + n.name}};
    const std::string_view name(n.name);
    if (name.find_first_of(",\"\r\x01") != std::string_view::npos || name.starts_with("con")) {
      commands.push_back({"append", in + "/plain.dat", out + "/one.exe", in + "/" + n.name});
      commands.push_back({"pack", "C:\\out\\kit.pff", "C:\\in\\plain.dat", std::string("C:\\in\\") + n.name});
    }
    for (const auto& args : commands) {
      testkit::ProgramOptions options;
      options.environment["CORVANE_MACHINE"] = machine.Folder();
      const testkit::ProgramRun run = testkit::RunProgram("setupkit", args, options);
      EXPECT_EQ(run.exitCode, 2) << args[0] << ": " << run.err;
      EXPECT_NE(run.err.find(std::string("the name \"") + n.name + "\" " + n.said), std::string::npos)
          << args[0] << ": " << run.err;
      EXPECT_TRUE(fs::is_empty(out)) << args[0];
    }
  }
}

// setupkit sample checks the machine before it writes: a machine folder that is not there is
// named; a run that fails part way removes what it made, so that it can be run again.
TEST(ToolProbesTest, SampleChecksTheMachineAndCanBeRetried) {
  testkit::TempMachine machine;
  testkit::ProgramOptions options;
  options.environment["CORVANE_MACHINE"] = machine.Folder() + "/missing";
  testkit::ProgramRun run = testkit::RunProgram("setupkit", {"sample"}, options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("machine folder " + machine.Folder() + "/missing does not exist"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(machine.Folder() + "/missing"));

  options.environment["CORVANE_MACHINE"] = machine.Folder();
  machine.AddFault("denycreate", "D:\\disk2");
  run = testkit::RunProgram("setupkit", {"sample"}, options);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(fs::exists(machine.DriveFolder('C') + "/orlenne"));
  EXPECT_FALSE(fs::exists(machine.DriveFolder('D') + "/disk1"));
  machine.ClearFaults();
  run = testkit::RunProgram("setupkit", {"sample"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(machine.DriveFolder('C') + "/orlenne/programs"));
  EXPECT_TRUE(fs::exists(machine.DriveFolder('D') + "/disk2"));
}

}  // namespace
}  // namespace setup
