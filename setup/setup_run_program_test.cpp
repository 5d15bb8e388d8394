// File: setup/setup_run_program_test.cpp
// The setup program end to end on temporary machines: an installed product of build 8100 on
// C:, a test-mode kit of build 8200 on D: (setup/kit/sample_machine.h), the program started
// from the kit as an unattended run, and what it left in the tree, the log, kiv.ini, the
// backup, the registry and the outbox. The machine's clock is simulated, so the wizard's
// timers cost no real time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <map>
#include <memory>
#include <set>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/machine_time.h"
#include "platform/winenv/process.h"
#include "platform/winenv/registry.h"
#include "setup/kit/sample_machine.h"
#include "setup/script/installations.h"
#include "testkit/loopback_server.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

constexpr const char* kRoot = "C:\\orlenne";
constexpr const char* kCommand = "D:\\disk1\\setup.exe -source=D:\\ -testmode -nostop -backup=c";

class SetupRunProgramTest : public ::testing::Test {
protected:
  SetupRunProgramTest() {
    machine_.SetSetting("Machine", "UIMode", "automatic");
    machine_.SetSetting("Machine", "Clock", "simulated");
    machine_.SetSetting("Telvo", "Outbox", "C:\\Telvo\\Outbox");
  }

  // Build: the installed tree (unless a new install) and the kit with the program on it.
  void Build(bool newInstall = false) {
    ASSERT_FALSE(testkit::BuiltProgram("setup").empty()) << "run the tests through ctest";
    kit::SampleTreeOptions tree;
    tree.winenvProgram = testkit::BuiltProgram("winenv");
    if (!newInstall) {
      ASSERT_EQ(kit::MakeInstalledTree(tree), "");
    }
    kit::SampleKitOptions options;
    options.newInstall = newInstall;
    options.winenvProgram = tree.winenvProgram;
    ASSERT_EQ(kit::MakeDiskKit(options, expansion_), "");
    machine_.WriteFile("D:\\disk1\\setup.strings", "742=8200\r\n743=1\r\n");
    std::filesystem::create_symlink(testkit::BuiltProgram("setup"), machine_.HostPath("D:\\disk1") + "/setup.exe");
  }

  // Run: the program started as a person starts it from the kit; its exit status.
  uint32_t Run(const std::string& commandLine) {
    winenv::Process process;
    if (uint32_t err = winenv::StartProcess(commandLine, "D:\\disk1", process); err != 0) return 1000 + err;
    if (process.Wait(120000) != 0) return 998;
    uint32_t code = 0;
    (void)process.GetExitCode(code);
    return code;
  }

  // ExpectMovedIndex: the moved tree's index file names the moved tree's folders.
  void ExpectMovedIndex() {
    IndexFileState index;
    SetOrlfilesName(index, "D:\\orlenne\\programs\\orlfiles.ndx");
    const std::string risk = GetOrlfilesEntry(index, "riskdb");
    EXPECT_EQ(risk.rfind("d:\\orlenne\\", 0), 0u) << risk;
    for (const auto& [key, path] : index.pairs) EXPECT_EQ(path.find("c:\\orlenne"), std::string::npos) << key;
  }

  // Told: the program started through the kit's link as a shell starts it (in D:\disk1); its
  // exit status and what it said on standard error.
  testkit::ProgramRun Told(const std::vector<std::string>& args) const {
    testkit::ProgramOptions shell;
    shell.prefix = {"/bin/sh", "-c", "cd \"$1\" && shift 2 && exec ./setup.exe \"$@\"", "sh",
                    machine_.HostPath("D:\\disk1")};
    shell.environment["CORVANE_PROGRAM"] = std::nullopt;
    return testkit::RunProgram("setup", args, shell);
  }

  std::string Installed(const std::string& relative) const { return machine_.ReadFile(std::string(kRoot) + "\\" + relative); }
  std::string Log() const { return machine_.ReadFile(std::string(kRoot) + "\\install.log"); }
  bool Logged(const std::string& text) const { return Log().find(" " + text + "\r\n") != std::string::npos; }

  std::vector<std::string> Listing(const std::string& folder, const std::string& mask = "*.*") const {
    std::vector<winenv::FileInfo> entries;
    std::vector<std::string> names;
    if (winenv::ListFolder(folder, mask, entries) != 0) return names;
    for (const auto& e : entries) {
      if (e.name != "." && e.name != "..") names.push_back(e.name);
    }
    return names;
  }

  // ScriptLine: the kit's setup.lst line of a distribution file ("name," or "name:N,"), split
  // at its commas; Rewrite puts the fields back.
  std::vector<std::string> ScriptLine(const std::string& start) const {
    const std::string script = machine_.ReadFile("D:\\disk1\\setup.lst");
    const size_t at = script.find("\r\n" + start);
    std::vector<std::string> fields;
    if (at == std::string::npos) return fields;
    const std::string line = script.substr(at + 2, script.find("\r\n", at + 2) - at - 2);
    for (size_t from = 0, comma; from <= line.size(); from = comma + 1) {
      comma = std::min(line.find(',', from), line.size());
      fields.push_back(line.substr(from, comma - from));
    }
    return fields;
  }
  void ReplaceInScript(const std::string& text, const std::string& by) {
    std::string script = machine_.ReadFile("D:\\disk1\\setup.lst");
    const size_t at = script.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    machine_.WriteFile("D:\\disk1\\setup.lst", script.replace(at, text.size(), by));
  }
  static std::string Joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : ",") + f;
    return line;
  }
  // ScriptDate: the Date of a files line (yyyymmddhhnnss).
  platform::base::TDateTime ScriptDate(const std::string& start) const {
    const std::string d = ScriptLine(start).at(4);
    auto n = [&d](size_t at, size_t len) { return static_cast<uint16_t>(std::stoi(d.substr(at, len))); };
    return platform::base::EncodeDate(n(0, 4), n(4, 2), n(6, 2)) + platform::base::EncodeTime(n(8, 2), n(10, 2), n(12, 2), 0);
  }

  testkit::TempMachine machine_;
  kit::KitExpansion expansion_;
};

// An update from the disk kit: the tree equals the kit's expansion byte for byte, the move
// list ran, the log, kiv.ini and backup are there, the temporary folders were cleaned, and the
// report reached the outbox with the agency cobwright named; its request file and registry key
// are gone.
TEST_F(SetupRunProgramTest, UpdateFromDiskKit) {
  Build();
  ASSERT_EQ(Run(kCommand), 0u) << Log();
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(Installed(relative), bytes) << relative;
  }
  for (const std::string& relative : expansion_.gone) {
    EXPECT_FALSE(winenv::PathExists(std::string(kRoot) + "\\" + relative)) << relative;
  }
  EXPECT_NE(winenv::GetFileAttributesOf("C:\\orlenne\\programs\\norlmain.exe") & winenv::kFileAttributeReadOnly, 0u);
  for (const char* text : {"Dechunking forms.dat", "Sample kit build 8200",
                           "Post-install build numbers: Norlmain 8200, ostwick 8200, brevik1 8200",
                           "Leaving program through finish button.", "TelvoXML returned 0"}) {
    EXPECT_TRUE(Logged(text)) << text;
  }
  const std::string kiv = Installed("programs\\kiv.ini");
  EXPECT_NE(kiv.find("G_fUseNewMenus=1"), std::string::npos) << kiv;
  EXPECT_NE(kiv.find("G_fDownLoadSystem=0"), std::string::npos) << kiv;

  const std::vector<std::string> backups = Listing(kRoot, "data.bak.*");
  ASSERT_EQ(backups.size(), 1u);
  const std::vector<std::string> zips = Listing(std::string(kRoot) + "\\" + backups[0]);
  ASSERT_EQ(zips.size(), 1u);
  EXPECT_EQ(zips[0], backups[0] + ".zip");

  EXPECT_EQ(Listing("C:\\orlenne\\orltmp"), (std::vector<std::string>{"keep", "recent.tmp"}));
  EXPECT_EQ(Listing("C:\\orlenne\\orltmp\\keep"), (std::vector<std::string>{"nested.tmp"}));

  const std::vector<std::string> outbox = Listing("C:\\Telvo\\Outbox");
  ASSERT_EQ(outbox.size(), 1u);
  const std::string request = machine_.ReadFile("C:\\Telvo\\Outbox\\" + outbox[0]);
  for (const char* text : {"<Name>Harbor Point Insurance</Name>", "<HomePhone>2075550142</HomePhone>",
                           "<Setup>8200</Setup>", "<Norlmain>8200</Norlmain>", "<Title>Setup Report</Title>",
                           "<!-- Agency: 01 Score: 0.75 -->"}) {
    EXPECT_NE(request.find(text), std::string::npos) << text << "\n" << request;
  }
  std::vector<std::string> keys;
  winenv::RegKey cobwright;
  if (cobwright.Open(winenv::RegRoot::kCurrentUser, "Software\\Halvern\\Cobwright") == 0) {
    EXPECT_EQ(cobwright.EnumSubKeys(keys), 0u);
  }
  EXPECT_TRUE(keys.empty()) << "the run's main-agency key stays behind";
}

// An update with -runadduser sets the workstation up after the copy: the set-up's steps run in
// order, the start-up batch files, access method and Btrieve settings are written, the report
// engine's folder joins the machine's Path, and the run ends on the done page.
TEST_F(SetupRunProgramTest, UpdateWithTheWorkstationSetUp) {
  Build();
  // The sample kit ships none of the system libraries: the set-up cannot find or register
  // them, and the run that logged those errors ends saying so, with exit status 1.
  ASSERT_EQ(Run(std::string(kCommand) + " -runadduser"), 1u) << Log();
  EXPECT_TRUE(Logged("Error: Cannot find c:\\orlenne\\programs\\nwcalls.dll. Please contact technical support."))
      << Log();
  EXPECT_TRUE(Logged("Unable to register acbtrv32.ocx, GetLastError()=126"));
  EXPECT_NE(Log().find(" Done install, G_iErrorCount="), std::string::npos);
  const std::string log = Log();
  size_t at = 0;
  for (const char* text : {"Running adduser-in-setup", "modifying start menu from adduser-in-setup",
                           "Setting registry from adduser-in-setup", "Copying Smithware dlls from adduser-in-setup",
                           "Copying Crystal Reports dlls from adduser-in-setup", "Finishing adduser-in-setup",
                           "Leaving program through finish button."}) {
    const size_t found = log.find(" " + std::string(text) + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << text << " missing or out of order\n" << log;
    at = found;
  }
  EXPECT_NE(Installed("programs\\orlfrw.bat").find("orlform %1 %2"), std::string::npos);
  EXPECT_TRUE(winenv::FileExists("C:\\orlenne\\programs\\bmethod.txt"));
  winenv::RegKey btrieve;
  EXPECT_EQ(btrieve.Open(winenv::RegRoot::kLocalMachine,
                         "SOFTWARE\\Btrieve Technologies\\Microkernel Workstation Engine\\Version  6.15\\"
                         "Microkernel Interface\\Settings"),
            0u);
  EXPECT_NE(machine_.ReadFile(winenv::WindowsFolder() + "\\crw.ini").find("MaxRecordMemory=2048"), std::string::npos);
  winenv::RegKey environment;
  winenv::RegValue path;
  ASSERT_EQ(environment.Open(winenv::RegRoot::kLocalMachine,
                             "System\\CurrentControlSet\\Control\\Session Manager\\Environment"),
            0u);
  ASSERT_EQ(environment.QueryValue("Path", path), 0u) << "the machine had no Path: it gets one";
  EXPECT_NE(path.text.find("\\Business Objects\\Common\\3.5\\bin"), std::string::npos) << path.text;
}

// A new install from the new-install kit, unattended, needs a brand and a drive it cannot
// choose: it ends on the page it cannot leave, with the fatal error, and installs nothing.
TEST_F(SetupRunProgramTest, UnattendedNewInstallStopsWhereAChoiceIsNeeded) {
  Build(/*newInstall=*/true);
  EXPECT_EQ(Run(kCommand), 1u);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_TRUE(Listing("C:\\Telvo\\Outbox").empty()) << "the run was never started";
}

// The kit as a download mirror serves it: the files of both disks side by side, the script as
// SETUP.LST. Downloads go to C:\TEMP, which the machine reports as its temporary folder.
class SetupMirrorRunTest : public SetupRunProgramTest {
protected:
  static constexpr const char* kRestarted = "C:\\TEMP\\setup-dl-0123456789abcdef";

  void Mirror(testkit::LoopbackServer& server) {
    machine_.SetSetting("Machine", "TempFolder", "C:\\TEMP");
    machine_.WriteFile("C:\\TEMP\\keep", "");
    ASSERT_EQ(winenv::DeleteFileAt("C:\\TEMP\\keep"), 0u);
    for (const char* disk : {"D:\\disk1", "D:\\disk2"}) {
      for (const std::string& name : Listing(disk)) {
        if (name == "setup.exe" || name == "setup.strings") continue;
        const std::string bytes = machine_.ReadFile(std::string(disk) + "\\" + name);
        server.AddFile("/kit/" + (name == "setup.lst" ? std::string("SETUP.LST") : name), bytes);
      }
    }
    ASSERT_TRUE(server.Start());
    machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  }
  // RunRestarted: the program as an internet re-start leaves it: setup.exe and SETUP.LST in a
  // private download folder of C:\TEMP, started from there with -internet2.
  uint32_t RunRestarted(const std::string& options, const std::string& folder = kRestarted) {
    machine_.WriteFile(folder + "\\SETUP.LST", "the first instance's copy");
    std::filesystem::create_symlink(testkit::BuiltProgram("setup"), machine_.HostPath(folder) + "/setup.exe");
    return Run(folder + "\\setup.exe -internet2 " + options);
  }
};

// An internet update of the two-disk sample kit from a loopback mirror, run by the instance a
// re-start began, as a technician runs it (no test mode): no disk is asked for, both disks and
// the move list are done, the tree equals the kit's expansion, and C:\TEMP is empty afterwards
// (this run's downloads and the first instance's folder with setup.exe and SETUP.LST are gone).
TEST_F(SetupMirrorRunTest, InternetUpdateOfTheSampleKit) {
  Build();
  testkit::LoopbackServer server;
  Mirror(server);
  ASSERT_EQ(RunRestarted("-nostop -nobackup"), 0u) << Log();
  for (const auto& [relative, bytes] : expansion_.files) EXPECT_EQ(Installed(relative), bytes) << relative;
  for (const std::string& relative : expansion_.gone) {
    EXPECT_FALSE(winenv::PathExists(std::string(kRoot) + "\\" + relative)) << relative;
  }
  EXPECT_TRUE(Logged("--- Installing disk 2"));
  EXPECT_TRUE(Logged("Installing downloaded files; not asking for disk.")) << Log();
  EXPECT_FALSE(Logged("Asking for disk."));
  EXPECT_TRUE(Logged(std::string("Download folder ") + kRestarted + " taken over from the instance that started this one"));
  EXPECT_TRUE(Logged("Leaving program through finish button."));
  EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{}) << Log();
  EXPECT_EQ(Listing(kRestarted), std::vector<std::string>{});
}

// Killed while it downloads a file of the kit: nothing is installed yet; the next run (a new
// re-start, in a download folder of its own) ends with exit status 0 and the kit's tree, and
// removes the killed run's download folder.
TEST_F(SetupMirrorRunTest, KilledDuringADownload) {
  Build();
  const std::string old = Installed("programs\\ostwick.dll");
  testkit::LoopbackServer server;
  Mirror(server);
  machine_.AddFault("crash", std::string(kRestarted) + "\\ostwick.dl_", "100");
  const uint32_t killed = RunRestarted("-testmode -nostop -nobackup");
  EXPECT_NE(killed, 0u);
  EXPECT_NE(killed, 1u) << "the run ended by itself instead of being killed";
  EXPECT_EQ(Installed("programs\\ostwick.dll"), old);
  machine_.ClearFaults();
  const std::string next = "C:\\TEMP\\setup-dl-fedcba9876543210";
  ASSERT_EQ(RunRestarted("-testmode -nostop -nobackup", next), 0u) << Log();
  for (const auto& [relative, bytes] : expansion_.files) EXPECT_EQ(Installed(relative), bytes) << relative;
  EXPECT_FALSE(winenv::PathExists(kRestarted)) << Log();
  EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{}) << Log();
}

// setup -internet hands over to the server's newest setup program and ends with 0 half a second
// after it started it, whatever the re-started run then does (here it fails at once): the
// first process's status tells only that the hand-over happened.
TEST_F(SetupMirrorRunTest, InternetRestartEndsWithTheHandOver) {
  Build();
  testkit::LoopbackServer server;
  server.AddFile("/kit/setup.exe", "#!/bin/sh\nexit 1\n");
  Mirror(server);
  EXPECT_EQ(Run("D:\\disk1\\setup.exe -internet -testmode -nostop -nobackup"), 0u) << Log();
  EXPECT_NE(Log().find(" Respawning setup \"C:\\TEMP\\setup-dl-"), std::string::npos) << Log();
  EXPECT_FALSE(Logged("Leaving program through finish button."));
}

// A mirror answering 302 (with its page) for one file, or for SETUP.LST: a failed download,
// never a file; the run ends with its fatal error and exit status 1, the installed program
// unchanged and C:\TEMP empty.
TEST_F(SetupMirrorRunTest, RedirectingMirror) {
  Build();
  const std::string old = Installed("programs\\ostwick.dll");
  for (const char* redirected : {"/kit/ostwick.dl_", "/kit/SETUP.LST"}) {
    SCOPED_TRACE(redirected);
    testkit::LoopbackServer server;
    server.SetFault(redirected, {.status = 302});
    Mirror(server);
    EXPECT_EQ(Run("D:\\disk1\\setup.exe -internet2 -testmode -nostop -nobackup"), 1u);
    EXPECT_TRUE(Logged(std::string(redirected) == "/kit/SETUP.LST"
                           ? "Unable to download setup.lst: Setup cannot continue. Retry the update later, or contact "
                             "technical support for more information."
                           : "Exception during download. Setup cannot continue."))
        << Log();
    EXPECT_TRUE(Logged("Exception during get: \"The server answered 302 (redirect refused)\""));
    EXPECT_FALSE(Logged("Installation complete, 15 files, 28100 bytes"));
    EXPECT_EQ(Installed("programs\\ostwick.dll"), old);
    EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{});
  }
}

// A mirror answering 200 with a page of its own for a compressed file (a captive portal's
// "Sign in"): the page is refused at its first bytes, every file is downloaded before anything
// is written, so the run ends with exit status 1 with neither norlmain (listed before it) nor
// kiv.ini changed.
TEST_F(SetupMirrorRunTest, PageInPlaceOfACompressedFile) {
  Build();
  const std::string program = Installed("programs\\norlmain.exe");
  const std::string old = Installed("programs\\ostwick.dll");
  const std::string kivIni = Installed("programs\\kiv.ini");
  machine_.WriteFile("D:\\disk1\\ostwick.dl_", "<html><body>Sign in to the network</body></html>");
  testkit::LoopbackServer server;
  Mirror(server);
  EXPECT_EQ(Run("D:\\disk1\\setup.exe -internet2 -testmode -nostop -nobackup"), 1u);
  EXPECT_TRUE(Logged("Exception during download. Setup cannot continue.")) << Log();
  EXPECT_TRUE(Logged("Exception during get: \"The server sent a file that is not compressed (no SZDD signature)\""));
  EXPECT_FALSE(Logged("Installation complete, 15 files, 28100 bytes"));
  EXPECT_EQ(Installed("programs\\ostwick.dll"), old);
  EXPECT_EQ(Installed("programs\\norlmain.exe"), program);
  EXPECT_EQ(Installed("programs\\kiv.ini"), kivIni);
}

// A one-file distribution: setupkit append puts the script and every file of the kit into the
// program; the update installs from the program alone, and its restored files are gone after.
TEST_F(SetupRunProgramTest, OneFileDistribution) {
  Build();
  machine_.SetSetting("Machine", "TempFolder", "C:\\TEMP");
  machine_.WriteFile("C:\\TEMP\\keep", "");
  ASSERT_EQ(winenv::DeleteFileAt("C:\\TEMP\\keep"), 0u);
  machine_.WriteFile("F:\\OneFile\\keep", "");
  std::vector<std::string> args = {"append", testkit::BuiltProgram("setup"), machine_.HostPath("F:\\OneFile") + "/setup.exe"};
  for (const char* disk : {"D:\\disk1", "D:\\disk2"}) {
    for (const std::string& name : Listing(disk)) {
      if (name != "setup.exe" && name != "setup.strings") args.push_back(machine_.HostPath(std::string(disk) + "\\" + name));
    }
  }
  const testkit::ProgramRun made = testkit::RunProgram("setupkit", args);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  winenv::Process process;
  ASSERT_EQ(winenv::StartProcess("F:\\OneFile\\setup.exe -testmode -nostop -nobackup", "F:\\OneFile", process), 0u);
  ASSERT_EQ(process.Wait(120000), 0u);
  uint32_t code = 0;
  ASSERT_EQ(process.GetExitCode(code), 0u);
  EXPECT_EQ(code, 0u) << Log();
  for (const auto& [relative, bytes] : expansion_.files) EXPECT_EQ(Installed(relative), bytes) << relative;
  EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{});
}

// Started from outside every drive (the built program itself), the report still names the
// setup build: the string table beside the program file.
TEST_F(SetupRunProgramTest, SetupBuildFromOutsideTheDrives) {
  Build();
  std::string table;
  ASSERT_EQ(winenv::HostReadFile(testkit::BuiltProgram("setup") + ".strings", table), 0u);
  const size_t at = table.find("742=");
  ASSERT_NE(at, std::string::npos);
  const std::string build = table.substr(at + 4, table.find_first_of("\r\n", at) - at - 4);
  const testkit::ProgramRun run = testkit::RunProgram("setup", {"-source=D:\\", "-testmode", "-nostop", "-nobackup"});
  ASSERT_EQ(run.exitCode, 0) << Log();
  EXPECT_TRUE(Logged("ParamStr(0)=\"\""));
  const std::vector<std::string> outbox = Listing("C:\\Telvo\\Outbox");
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_NE(machine_.ReadFile("C:\\Telvo\\Outbox\\" + outbox[0]).find("<Setup>" + build + "</Setup>"), std::string::npos);
}

// Started from a shell through the kit's link (setup.exe on D: linked to the built program, as
// the demo starts it), the program's path is the link's: the log names it, not "".
TEST_F(SetupRunProgramTest, ProgramPathThroughTheKitsLink) {
  Build();
  testkit::ProgramOptions shell;
  shell.prefix = {"/bin/sh", "-c", "cd \"$1\" && shift 2 && exec ./setup.exe \"$@\"", "sh", machine_.HostPath("D:\\disk1")};
  shell.environment["CORVANE_PROGRAM"] = std::nullopt;
  const testkit::ProgramRun run = testkit::RunProgram("setup", {"-source=D:\\", "-testmode", "-nostop", "-nobackup"}, shell);
  ASSERT_EQ(run.exitCode, 0) << run.err << Log();
  EXPECT_TRUE(Logged("ParamStr(0)=\"D:\\disk1\\setup.exe\"")) << Log();
}

// Switches as a technician mistypes them. A path switch that cannot be used (a character outside
// Windows-1252 in the product's folder, a -kivini= folder that does not exist) is refused before
// anything is written: exit status 1, its reason on standard error, the tree as it was. Switches
// that are not known (misspelt, a bad letter or number, an empty argument) are told on standard
// error and counted: the update goes on without them and ends with exit status 1.
TEST_F(SetupRunProgramTest, SwitchesNotKnownOrNotUsable) {
  Build();
  const std::string old = Installed("programs\\norlmain.exe");
  const std::vector<std::string> common = {"-source=D:\\", "-testmode", "-nostop", "-backup=c"};
  const std::pair<std::string, std::string> refused[] = {
      {"-opath=C:\\orlenne\xCE\xA9",
       "Command-line option \"-opath=C:\\orlenne?\" names a path with a character outside Windows-1252"},
      {"-kivini=C:\\nowhere\\kiv.ini", "The settings file \"c:\\nowhere\\kiv.ini\" named by -kivini= cannot be written"},
  };
  for (const auto& [argument, reason] : refused) {
    std::vector<std::string> args = common;
    args.push_back(argument);
    const testkit::ProgramRun run = testkit::RunProgram("setup", args);
    EXPECT_EQ(run.exitCode, 1) << argument << "\n" << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_EQ(Installed("programs\\norlmain.exe"), old) << argument;
    EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{}) << argument;
  }

  std::vector<std::string> args = common;
  for (const char* mistyped : {"-nobakup", "-backup=x", "-startdisk=abc", ""}) args.push_back(mistyped);
  const testkit::ProgramRun run = testkit::RunProgram("setup", args);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  for (const char* mistyped : {"-nobakup", "-backup=x", "-startdisk=abc", ""}) {
    EXPECT_NE(run.err.find("Command-line option \"" + std::string(mistyped) + "\" is not known."), std::string::npos)
        << mistyped << "\n" << run.err;
  }
  for (const auto& [relative, bytes] : expansion_.files) EXPECT_EQ(Installed(relative), bytes) << relative;
  EXPECT_TRUE(Logged("Done install, G_iErrorCount=4")) << Log();
  EXPECT_TRUE(Logged("Leaving program through finish button."));
}

// A run that goes on past its errors (pconfig.ini cannot be written) does not end as a
// success: the done page's error wording, exit status 1.
TEST_F(SetupRunProgramTest, CountedErrorsEndWithStatusOne) {
  Build();
  machine_.AddFault("writefail", "C:\\orlenne\\programs\\pconfig.ini", "0");
  EXPECT_EQ(Run(std::string(kCommand)), 1u) << Log();
  EXPECT_TRUE(Logged("Leaving program through finish button."));
  EXPECT_NE(Log().find(" Done install, G_iErrorCount="), std::string::npos) << Log();
  EXPECT_FALSE(winenv::FileExists("C:\\orlenne\\programs\\pconfig.ini"));
}

// A move (-movekiv) run unattended goes to the first other drive offered (D:, the kit's): the
// tree lands there and the kit is installed there, the old tree keeps its data files only, and
// the backup is made in the new place.
TEST_F(SetupRunProgramTest, UnattendedMoveToTheFirstOtherDrive) {
  Build();
  const std::string data = Installed("data\\ap");
  ASSERT_EQ(Run(std::string(kCommand) + " -movekiv"), 0u) << machine_.ReadFile("D:\\orlenne\\install.log");
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\" + relative), bytes) << relative;
  }
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_EQ(Installed("data\\ap"), data);
  EXPECT_EQ(Listing("D:\\orlenne", "data.bak.*").size(), 1u);
  ExpectMovedIndex();
}

// A move whose copy fails (the new drive fills while data\ap is copied) erases nothing: the old
// tree stays whole, its own log and the report say so, exit status 1, no file problem asked.
// The next run recognises the unfinished move by its marker, resumes it into the same folder
// and ends with exit status 0 and the moved tree.
TEST_F(SetupRunProgramTest, FailedMoveIsResumed) {
  Build();
  const std::string main = Installed("programs\\norlmain.exe");
  const std::vector<std::string> args = {"-source=D:\\", "-testmode", "-nostop", "-backup=c", "-movekiv"};
  machine_.AddFault("writefail", "D:\\orlenne\\data\\ap", "10");
  const testkit::ProgramRun failed = testkit::RunProgram("setup", args);
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  EXPECT_NE(failed.err.find("The installation in c:\\orlenne is left in place"), std::string::npos) << failed.err;
  EXPECT_EQ(failed.err.find("User canceled"), std::string::npos) << failed.err;
  EXPECT_EQ(Installed("programs\\norlmain.exe"), main);
  EXPECT_TRUE(Logged("The move to D:\\orlenne did not finish: 1 file could not be copied. The installation in "
                     "c:\\orlenne is left in place; setup run again with -movekiv resumes the move."))
      << Log();
  for (const std::string& log : {Log(), machine_.ReadFile("D:\\orlenne\\install.log")}) {
    EXPECT_EQ(log.find("Nuking path"), std::string::npos) << log;
  }
  EXPECT_TRUE(winenv::FileExists("D:\\orlenne\\move.unfinished"));
  const std::vector<std::string> outbox = Listing("C:\\Telvo\\Outbox");
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_NE(machine_.ReadFile("C:\\Telvo\\Outbox\\" + outbox[0]).find("is left in place"), std::string::npos);

  machine_.ClearFaults();
  const testkit::ProgramRun resumed = testkit::RunProgram("setup", args);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err << machine_.ReadFile("D:\\orlenne\\install.log");
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\" + relative), bytes) << relative;
  }
  EXPECT_NE(machine_.ReadFile("D:\\orlenne\\install.log").find("Resuming the move from c:\\orlenne to D:\\orlenne"),
            std::string::npos);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_FALSE(winenv::PathExists("D:\\orlenne\\move.unfinished"));
  ExpectMovedIndex();
}

// A move whose index file cannot be rewritten (a record write of the rewrite fails) erases
// nothing: exit status 1 with the old tree in place, the copied index file as it was copied and
// nothing of the rewrite beside it. The next run resumes and ends with the moved tree; what a
// run killed during the rewrite's record writes leaves (the temporary file with its record
// journals) is gone.
TEST_F(SetupRunProgramTest, FailedIndexRewriteIsResumed) {
  Build();
  const std::string command = std::string(kCommand) + " -movekiv";
  const std::string index = Installed("programs\\orlfiles.ndx");
  machine_.AddFault("recordfail", "D:\\orlenne\\programs\\.~cv-orlfiles.ndx.new", "update");
  EXPECT_EQ(Run(command), 1u) << Log();
  EXPECT_TRUE(Logged("The move to D:\\orlenne did not finish: the paths in D:\\orlenne\\programs\\orlfiles.ndx could not "
                     "be rewritten. The installation in c:\\orlenne is left in place; setup run again with -movekiv "
                     "resumes the move."))
      << Log();
  EXPECT_TRUE(winenv::FileExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\programs\\orlfiles.ndx"), index);
  for (const auto& entry : std::filesystem::directory_iterator(machine_.HostPath("D:\\orlenne\\programs")))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".~cv")) << entry.path();

  machine_.ClearFaults();
  for (const char* ending : {"", "-wal", "-shm"})
    machine_.WriteFile(std::string("D:\\orlenne\\programs\\.~cv-orlfiles.ndx.new") + ending, "half a rewrite");
  ASSERT_EQ(Run(command), 0u) << machine_.ReadFile("D:\\orlenne\\install.log");
  ExpectMovedIndex();
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_FALSE(winenv::PathExists("D:\\orlenne\\move.unfinished"));
  for (const auto& entry : std::filesystem::directory_iterator(machine_.HostPath("D:\\orlenne\\programs")))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".~cv")) << entry.path();
}

// A move list that names one file twice (in another case, through ".\\"): the file is left
// alone with a log line, never deleted; the run ends well.
TEST_F(SetupRunProgramTest, MoveOfAFileOntoItself) {
  Build();
  const std::string old = Installed("programs\\old.dll");
  ReplaceInScript("\\programs\\old.dll,\\programs\\old.bak,\r\n",
                  "\\programs\\old.dll,\\programs\\OLD.DLL,\r\n\\programs\\old.dll,\\programs\\.\\old.dll,o\r\n");
  ASSERT_EQ(Run(std::string(kCommand) + " -nobackup"), 0u) << Log();
  EXPECT_EQ(Installed("programs\\old.dll"), old);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\old.bak"));
  std::string log = Log();
  for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* same : {"old.dll", ".\\old.dll"}) {
    EXPECT_NE(log.find(std::string("no move: c:\\orlenne\\programs\\old.dll; it is the same file as "
                                   "c:\\orlenne\\programs\\") + same + "\r\n"),
              std::string::npos)
        << same << "\n" << log;
  }
  EXPECT_EQ(log.find("deleting file c:\\orlenne\\programs\\old.dll"), std::string::npos);
}

// A machine whose zone is not the host's (nine hours ahead of UTC, or behind it on a host in
// that zone): the files are stamped at their script Date + 0.25 day as UTC, and an installed
// copy four hours newer than its Date is replaced while one seven hours newer is kept.
TEST_F(SetupRunProgramTest, FileDatesOnAMachineInAnotherZone) {
  const double now = static_cast<double>(std::time(nullptr));
  std::shared_ptr<const winenv::TimeZone> host = winenv::MachineTimeZone();
  ASSERT_NE(host, nullptr);
  const bool hostInTokyo = host->OffsetAt(static_cast<int64_t>(now)) == 9 * 3600;
  machine_.SetSetting("Machine", "TimeZone", hostInTokyo ? "America/Chicago" : "Asia/Tokyo");
  Build();
  const std::string oldBrevik = Installed("programs\\brevik1.dll");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\orlenne\\programs\\ostwick.dll", ScriptDate("ostwick.dl_,") + 4.0 / 24), 0u);
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\orlenne\\programs\\brevik1.dll", ScriptDate("brevik1.dl_,") + 7.0 / 24), 0u);
  ASSERT_EQ(Run(std::string(kCommand) + " -nobackup"), 0u) << Log();
  EXPECT_EQ(Installed("programs\\ostwick.dll"), expansion_.files.at("programs\\ostwick.dll"));
  EXPECT_EQ(Installed("programs\\brevik1.dll"), oldBrevik);
  EXPECT_NE(Log().find(" Installation complete, 14 files, "), std::string::npos) << Log();
  for (const char* name : {"norlmain.ex_,", "ostwick.dl_,", "readme.txt,"}) {
    const std::string relative = std::string(name) == "readme.txt," ? "readme.txt"
                                 : std::string(name) == "norlmain.ex_," ? "programs\\norlmain.exe"
                                                                         : "programs\\ostwick.dll";
    platform::base::TDateTime stamped = 0;
    ASSERT_EQ(winenv::GetLastWriteTimeUtc(std::string(kRoot) + "\\" + relative, stamped), 0u);
    EXPECT_NEAR(stamped, ScriptDate(name) + 0.25, 0.5 / 86400) << relative;
  }
}

// Failure runs: each ends with exit status 1 and its fatal error in the log, and leaves the
// installed program as it was.
class SetupFailureRunTest : public SetupRunProgramTest {
protected:
  void ExpectFailedRun(const std::string& logged) {
    const std::string old = Installed("programs\\norlmain.exe");
    EXPECT_EQ(Run(kCommand), 1u);
    EXPECT_TRUE(Logged(logged)) << Log();
    EXPECT_EQ(Installed("programs\\norlmain.exe"), old);
  }
};

// Distribution files that do not give the script's bytes: a server's page under a compressed
// name, and a valid packed file of another program (ostwick.dl_ copied over norlmain.ex_:
// 3200 bytes where the script says 7000). Neither is installed; the run fails.
TEST_F(SetupFailureRunTest, PageUnderACompressedName) {
  Build();
  machine_.WriteFile("D:\\disk1\\norlmain.ex_", "<html><body>Sign in to the network</body></html>");
  ExpectFailedRun("User canceled install following file copy error.");
  EXPECT_NE(Log().find("norlmain.exe. Possibly the installation file is corrupt."), std::string::npos) << Log();
}

TEST_F(SetupFailureRunTest, AnotherProgramsPackedFile) {
  Build();
  ASSERT_EQ(winenv::CopyFileTo("D:\\disk1\\ostwick.dl_", "D:\\disk1\\norlmain.ex_", false), 0u);
  ExpectFailedRun("User canceled install following file copy error.");
  EXPECT_NE(Log().find("norlmain.exe: it expands to 3200 bytes, the script says 7000"), std::string::npos) << Log();
  EXPECT_NE(Log().find("norlmain.exe. Possibly the installation file is corrupt."), std::string::npos);
}

// A part of the split file placed on the agency's data file (forms.003 installed as data\ap):
// refused before anything is written; data\ap and the program stay as they were.
TEST_F(SetupFailureRunTest, ChunkPartOnADataFile) {
  Build();
  const std::string data = Installed("data\\ap");
  std::vector<std::string> part = ScriptLine("forms.003:3,");
  ASSERT_EQ(part.size(), 7u);
  const std::string line = Joined(part);
  part[2] = "2";
  part[6] = "ap";
  ReplaceInScript(line, Joined(part));
  ExpectFailedRun("Fatal Error:");
  EXPECT_NE(Log().find("\\data\\ap is in the place of a part of "), std::string::npos) << Log();
  EXPECT_NE(Log().find("\\data\\ap\" would be written over a file that is not a part of this kit."), std::string::npos)
      << Log();
  EXPECT_EQ(Installed("data\\ap"), data);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\forms.@@@"));
}

// Destinations the kit cannot be installed to as it stands are refused before the first write,
// naming the file: a name that is a device's, a split file's part whose place holds a file of
// another origin, two lines installing one file, a path-list folder that is a link out of the
// machine. No backup is made, pconfig.ini is not written, the program stays as it was.
enum class Refusal { kDeviceName, kForeignPart, kTwoLines, kLinkOut };

class SetupRefusalTest : public SetupFailureRunTest, public ::testing::WithParamInterface<Refusal> {
protected:
  void RenameInScript(const std::string& start, const std::string& expanded) {
    std::vector<std::string> line = ScriptLine(start);
    ASSERT_EQ(line.size(), 7u);
    const std::string was = Joined(line);
    line[6] = expanded;
    ReplaceInScript(was, Joined(line));
  }
};

TEST_P(SetupRefusalTest, RefusedBeforeTheFirstWrite) {
  namespace fs = std::filesystem;
  const fs::path outside = machine_.Folder() + "-outside";
  Build();
  std::string refusal;
  switch (GetParam()) {
    case Refusal::kDeviceName:
      RenameInScript("readme.txt,", "aux.txt");
      refusal = "\\aux.txt is named like a device (\"aux.txt\"), not a file.";
      break;
    case Refusal::kForeignPart:
      machine_.WriteFile("C:\\orlenne\\programs\\forms.003", "someone else's forms.003");
      refusal = "\\programs\\forms.003 is in the place of a part of ";
      break;
    case Refusal::kTwoLines:
      RenameInScript("ostwick.strings,", "norlmain.strings");
      refusal = "Error in setup.lst: two lines install ";
      break;
    case Refusal::kLinkOut: {
      fs::create_directories(outside);
      const std::string staticFolder = machine_.HostPath("C:\\orlenne\\static");
      fs::remove_all(staticFolder);
      fs::create_directory_symlink(outside, staticFolder);
      refusal = "\\static leads out of this machine";
      break;
    }
  }
  const std::string pconfig = std::string(kRoot) + "\\programs\\pconfig.ini";
  ASSERT_FALSE(winenv::FileExists(pconfig));
  ExpectFailedRun("Fatal Error:");
  EXPECT_NE(Log().find(refusal), std::string::npos) << Log();
  EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{});
  EXPECT_FALSE(winenv::FileExists(pconfig)) << "written before the refusal";
  EXPECT_FALSE(fs::exists(outside / "Fixer.pff"));
  fs::remove_all(outside);
}

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) {
  static const char* const kNames[] = {"DeviceName", "ForeignPart", "TwoLines", "LinkOut"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kits, SetupRefusalTest,
                         ::testing::Values(Refusal::kDeviceName, Refusal::kForeignPart, Refusal::kTwoLines,
                                           Refusal::kLinkOut),
                         RefusalName);

// Only regular files are read or copied: a link to /dev/zero and a pipe in the product's
// folders are left out of the backup (logged), which completes and compresses; a pipe in the
// place of setup.lst is refused at once, never waited on.
TEST_F(SetupFailureRunTest, LinksAndPipesAreNeitherCopiedNorWaitedOn) {
  Build();
  const std::string programs = machine_.HostPath("C:\\orlenne\\programs");
  std::filesystem::create_symlink("/dev/zero", programs + "/zero.dat");
  ASSERT_EQ(::mkfifo((machine_.HostPath("C:\\orlenne\\data") + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(Run(kCommand), 0u) << Log();
  EXPECT_NE(Log().find("programs\\zero.dat: a symbolic link\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("data\\pipe: not a regular file or folder\r\n"), std::string::npos) << Log();
  EXPECT_EQ(Listing(kRoot, "data.bak.*").size(), 1u);

  const std::string script = machine_.HostPath("D:\\disk1\\setup.lst");
  std::filesystem::remove(script);
  ASSERT_EQ(::mkfifo(script.c_str(), 0644), 0);
  EXPECT_EQ(Run(kCommand), 1u);
  EXPECT_NE(Log().find("setup.lst\" cannot be read: "), std::string::npos) << Log();
}

// Every run that does not end well says why on standard error, the reason with the fatal text:
// a script too large, not a regular file or in use; a backup that failed, with its file and
// what failed it (the update stopped before it changed the product); a run that went on past
// errors it counted (a backup failure allowed, pconfig.ini not written) ends with a last line
// giving their count and the first of them.
TEST_F(SetupFailureRunTest, EveryRunThatDoesNotEndWellSaysWhy) {
  Build();
  const std::string script = machine_.ReadFile("D:\\disk1\\setup.lst");
  const std::string program = Installed("programs\\norlmain.exe");
  const std::string scriptHost = machine_.HostPath("D:\\disk1\\setup.lst");
  const std::string cannotLocate = "Fatal Error: Cannot locate the setup.lst file. Setup cannot continue. Script file \"";
  const struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> options;
    std::vector<std::string> said;  // parts of standard error, in any case
    bool updated;                   // the kit was installed
    bool lastLine = false;          // said's last part is standard error's last line
  } cases[] = {
      {"a script of 16 MiB and a byte", [&] { machine_.WriteFile("D:\\disk1\\setup.lst", std::string((16 << 20) + 1, ';')); },
       {}, {cannotLocate, "setup.lst\" holds 16777217 bytes, more than 16777216; it is not read."}, false},
      {"a pipe in the script's place", [&] {
         std::filesystem::remove(scriptHost);
         ASSERT_EQ(::mkfifo(scriptHost.c_str(), 0644), 0);
       },
       {}, {cannotLocate, "setup.lst\" cannot be read: "}, false},
      {"a script in use", [&] { machine_.AddFault("inuse", "D:\\disk1\\setup.lst"); },
       {}, {cannotLocate, "setup.lst\" cannot be read: The process cannot access the file because it is being used by another process."},
       false},
      {"a failed backup", [&] { machine_.AddFault("copyfail", "C:\\orlenne\\programs\\ostwick.dll", "0:5"); },
       {}, {"Fatal Error: Error: Backup failed: Failed to back up file \"ostwick.dll\". Setup cannot continue. (c:\\orlenne\\programs\\ostwick.dll: Access is denied.)"},
       false},
      {"a failed backup, failures allowed", [&] { machine_.AddFault("copyfail", "C:\\orlenne\\programs\\ostwick.dll", "0:5"); },
       {"-backup=cf"}, {"Errors: 1 counted; the first: Error: the backup copy failed; setup goes on without a backup (Failed to back up file \"ostwick.dll\")"},
       true, true},
      {"pconfig.ini not written", [&] { machine_.AddFault("writefail", "C:\\orlenne\\programs\\pconfig.ini", "0"); },
       {"-nobackup"}, {"; the first: Unable to write c:\\orlenne\\programs\\pconfig.ini: There is not enough space on the disk."},
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    std::vector<std::string> args = {"-source=D:\\", "-testmode", "-nostop"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.options.empty()) args.push_back("-backup=c");
    const testkit::ProgramRun run = Told(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string err = platform::base::LowerCase(run.err);
    for (const std::string& part : c.said) {
      const std::string lower = platform::base::LowerCase(part);
      size_t found = 0;
      for (size_t at = err.find(lower); at != std::string::npos; at = err.find(lower, at + 1)) ++found;
      EXPECT_EQ(found, 1u) << part << "\n" << run.err;
    }
    if (c.lastLine) {
      const std::string last = platform::base::LowerCase(c.said.back());
      EXPECT_TRUE(err.size() > last.size() + 1 && err.compare(err.size() - last.size() - 1, last.size(), last) == 0)
          << run.err;
    }
    EXPECT_EQ(Installed("programs\\norlmain.exe"), c.updated ? expansion_.files.at("programs\\norlmain.exe") : program);
    EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{});
    machine_.ClearFaults();
    if (std::filesystem::is_fifo(scriptHost)) std::filesystem::remove(scriptHost);
    machine_.WriteFile("D:\\disk1\\setup.lst", script);
  }
}

TEST_F(SetupFailureRunTest, MissingKitFile) {
  Build();
  ASSERT_EQ(winenv::DeleteFileAt("D:\\disk1\\norlmain.ex_"), 0u);
  ExpectFailedRun("User canceled install following file copy error.");
  EXPECT_EQ(Listing("C:\\Telvo\\Outbox").size(), 1u) << "a started run reports also when it failed";
}

// A backup copy that fails (a file that cannot be read, a full disk while it writes) stops the
// run and leaves no backup; the next run's backup is the only one, under the day's name.
TEST_F(SetupFailureRunTest, FailedBackup) {
  const std::string today = "data.bak." + platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  Build();
  for (const auto& [subject, argument] : {std::pair<std::string, std::string>{"C:\\orlenne\\data\\ap", "0"},
                                          {"C:\\orlenne\\" + today + "\\data\\ap", "100"}}) {
    SCOPED_TRACE(subject);
    machine_.AddFault(subject.find(today) == std::string::npos ? "copyfail" : "writefail", subject, argument);
    ExpectFailedRun("Error: Backup failed: Failed to back up file \"ap\". Setup cannot continue.");
    EXPECT_FALSE(Logged("Installation complete, 15 files, 28100 bytes"));
    EXPECT_TRUE(Logged("Backup: removed the incomplete copy c:\\orlenne\\" + today)) << Log();
    EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{});
    machine_.ClearFaults();
  }
  ASSERT_EQ(Run(kCommand), 0u) << Log();
  EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{today});
}

TEST_F(SetupFailureRunTest, CancelAtTheWriteCheck) {
  Build();
  machine_.AddFault("denywrite", "C:\\orlenne\\programs\\ostwick.dll");
  ExpectFailedRun("User terminated program following can't-write files.");
}

// Crash safety: setup killed (the crash fault) at one point of the update: while it writes a
// file, or right after it put one in place. After the kill every installed file holds its old
// or its new content whole; the same command run again ends with exit status 0 and the tree a
// run without the kill leaves (every file's bytes, the installed files' dates and read-only
// bits), and nothing of the killed run is left.
class SetupCrashTest : public SetupRunProgramTest {
protected:
  // Tree: every file below the root (host listing, so a writer's temporary files show), the
  // backups left out.
  std::map<std::string, std::string> Tree(const std::string& winRoot = kRoot) const {
    std::map<std::string, std::string> files;
    const std::filesystem::path root = machine_.HostPath(winRoot);
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
      const std::string relative = std::filesystem::relative(it->path(), root).string();
      if (relative.rfind("data.bak.", 0) == 0) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      files[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }
  static std::string Relative(const std::string& winRelative) {
    std::string r = winRelative;
    for (char& c : r) c = c == '\\' ? '/' : c;
    return r;
  }

  // Finished: what a run leaves of a tree to compare with another run's: every file's bytes
  // (the logs aside, and the sample cobwright's record of its own runs), and for the installed
  // files their last-write time and read-only bit.
  std::map<std::string, std::string> Finished(const std::string& root = kRoot) const {
    std::map<std::string, std::string> state = Tree(root);
    std::erase_if(state, [](const auto& file) {
      const std::string& name = file.first;
      return name == "install.log" || name.rfind("install.", 0) == 0 || name == "programs/cobwright.args";
    });
    for (const auto& [relative, bytes] : expansion_.files) {
      const auto it = state.find(Relative(relative));
      if (it == state.end()) continue;
      platform::base::TDateTime written = 0;
      (void)winenv::GetLastWriteTimeUtc(root + "\\" + relative, written);
      const bool readOnly = (winenv::GetFileAttributesOf(root + "\\" + relative) &
                             winenv::kFileAttributeReadOnly) != 0;
      it->second += "\n[written " + std::to_string(std::llround(written * 86400.0)) + (readOnly ? ", read-only]" : "]");
    }
    return state;
  }

  // SaveMachine / RestoreMachine: the machine folder (drives, registry) copied aside with its
  // files' times and modes, and put back as it was.
  void SaveMachine() {
    saved_ = machine_.Folder() + ".saved";
    CopyHostTree(machine_.Folder(), saved_);
  }
  void RestoreMachine() {
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Folder())) std::filesystem::remove_all(entry.path());
    CopyHostTree(saved_, machine_.Folder());
    machine_.ClearFaults();
  }
  static void CopyHostTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path target = to / it->path().lexically_relative(from);
      if (it->is_symlink()) {
        fs::copy_symlink(it->path(), target);
      } else if (it->is_directory()) {
        fs::create_directories(target);
      } else {
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::status(it->path()).permissions());
        fs::last_write_time(target, fs::last_write_time(it->path()));
      }
    }
  }
  ~SetupCrashTest() override {
    if (!saved_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(saved_, ignored);
    }
  }

  std::string saved_;  // the machine folder's copy

  // CleanRun: the tree a run without faults leaves on the built machine, which is then put back.
  std::map<std::string, std::string> CleanRun() {
    SaveMachine();
    EXPECT_EQ(Run(kCommand), 0u) << Log();
    std::map<std::string, std::string> clean = Finished();
    RestoreMachine();
    return clean;
  }

  // KillAndRerun: the update killed by the crash fault (subject, count: a byte count or
  // "placed") after logging killedWhile (a part of a log line, any case), then run again.
  void KillAndRerun(const std::string& subject, const std::string& count, const std::string& killedWhile) {
    Build();
    const std::map<std::string, std::string> clean = CleanRun();
    const std::map<std::string, std::string> before = Tree();
    machine_.AddFault("crash", subject, count);
    const uint32_t killed = Run(kCommand);
    EXPECT_NE(killed, 0u);
    EXPECT_NE(killed, 1u) << "the run ended by itself instead of being killed";
    EXPECT_NE(platform::base::LowerCase(Log()).find(platform::base::LowerCase(killedWhile)), std::string::npos)
        << "not killed where expected";
    const std::map<std::string, std::string> after = Tree();
    for (const auto& [relative, bytes] : expansion_.files) {
      const std::string host = Relative(relative);
      const auto now = after.find(host);
      if (now == after.end()) continue;  // not installed yet
      const auto old = before.find(host);
      EXPECT_TRUE(now->second == bytes || (old != before.end() && now->second == old->second))
          << relative << " holds neither its old nor its new content (" << now->second.size() << " bytes)";
    }

    machine_.ClearFaults();
    ASSERT_EQ(Run(kCommand), 0u) << Log();
    const std::map<std::string, std::string> done = Finished();
    for (const auto& [relative, bytes] : expansion_.files) {
      const auto it = done.find(Relative(relative));
      ASSERT_NE(it, done.end()) << relative;
      EXPECT_EQ(it->second.substr(0, bytes.size()), bytes) << relative;
    }
    for (const auto& [relative, state] : clean) {
      const auto it = done.find(relative);
      if (it == done.end()) {
        ADD_FAILURE() << relative << " is missing";
      } else {
        EXPECT_TRUE(it->second == state) << relative << " differs from the clean run's: "
                                         << it->second.substr(std::min(it->second.size(), it->second.rfind('\n'))) << " / "
                                         << state.substr(std::min(state.size(), state.rfind('\n')));
      }
    }
    for (const auto& [relative, state] : done) EXPECT_EQ(clean.count(relative), 1u) << relative << " left by the killed run";
    ExpectBackupsWhole(/*sameData=*/false);
    // What a clean run leaves beside the tree: each backup its archive alone (a killed
    // compression's copy gave way to the re-run's), one log, no temporary file in the outbox.
    for (const std::string& backup : Listing(kRoot, "data.bak.*"))
      EXPECT_EQ(Listing(std::string(kRoot) + "\\" + backup), std::vector<std::string>{backup + ".zip"}) << backup;
    EXPECT_EQ(Listing(kRoot, "install.*"), std::vector<std::string>{"install.log"});
    for (const std::string& name : Listing("C:\\Telvo\\Outbox"))
      EXPECT_FALSE(winenv::IsTempFileName(name)) << name << " left in the outbox";
    // Nor does the agency's identity stay in the registry, where the file utility wrote it.
    winenv::RegKey identities;
    std::vector<std::string> keys;
    if (identities.Open(winenv::RegRoot::kCurrentUser, "Software\\Halvern\\Cobwright") == 0) {
      ASSERT_EQ(identities.EnumSubKeys(keys), 0u);
    }
    EXPECT_EQ(keys, std::vector<std::string>{}) << "an identity key left under HKEY_CURRENT_USER\\Software\\Halvern\\Cobwright";
  }
  // ExpectBackupsWhole: every backup folder is either whole and uncompressed (the data folder's
  // files there, no archive) or holds its own archive alone, which reads back consistent; no
  // writer's temporary file is left in any of them. With sameData (a kill before anything was
  // installed) every backup holds the same data files.
  void ExpectBackupsWhole(bool sameData) const {
    const std::filesystem::path root = machine_.HostPath(kRoot);
    std::set<std::string> reference;  // the data folder's files of one backup
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("data.bak.", 0) != 0) continue;
      std::set<std::string> files;
      for (const auto& f : std::filesystem::recursive_directory_iterator(entry.path())) {
        if (f.is_regular_file()) files.insert(std::filesystem::relative(f.path(), entry.path()).string());
      }
      for (const std::string& f : files) EXPECT_EQ(f.find(".~cv-"), std::string::npos) << name << "/" << f;
      std::set<std::string> data;
      if (files == std::set<std::string>{name + ".zip"}) {
        int error = 0;
        zip_t* za = zip_open((entry.path() / (name + ".zip")).c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
        ASSERT_NE(za, nullptr) << name << ".zip does not read back: " << error;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
          const std::string inside = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
          if (inside.rfind(name + "/data/", 0) == 0 && inside.back() != '/') data.insert(inside.substr(name.size() + 1));
        }
        zip_discard(za);
      } else {
        for (const std::string& f : files) {
          EXPECT_FALSE(f.ends_with(".zip")) << name << " holds an archive beside its files: " << f;
          if (f.rfind("data/", 0) == 0) data.insert(f);
        }
      }
      EXPECT_FALSE(data.empty()) << name << " holds no data files";
      if (reference.empty()) reference = data;
      if (sameData) {
        EXPECT_EQ(data, reference) << name << " differs from another backup";
      }
    }
  }
};

// Killed while it writes the backup's archive: the backup stays whole and uncompressed, and
// the re-run removes the archive's temporary file and makes its own compressed backup.
TEST_F(SetupCrashTest, KilledWritingTheBackupArchive) {
  const std::string today = platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  KillAndRerun("C:\\orlenne\\data.bak." + today + "A\\.~cv-data.bak." + today + ".zip.tmp", "200",
               "Backup: compressing c:\\orlenne\\data.bak." + today + " into data.bak." + today + ".zip");
  // The killed run's whole copy gives way to the re-run's archive.
  const std::vector<std::string> backups = Listing(kRoot, "data.bak.*");
  EXPECT_EQ(backups.size(), 1u);
  std::string log = Log();
  for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(log.find("removed temporary file left by an earlier run: c:\\orlenne\\data.bak." + today + "a\\.~cv-data.bak." +
                     today + ".zip.tmp"),
            std::string::npos);
  EXPECT_NE(log.find("backup: removed the uncompressed copy c:\\orlenne\\data.bak." + today +
                     " left by a compression that was stopped"),
            std::string::npos)
      << log;
  ExpectBackupsWhole(/*sameData=*/true);
}

// Killed while it copies the tree into the backup folder: the re-run removes that partial copy
// (it was marked incomplete) and makes a whole backup of its own.
TEST_F(SetupCrashTest, KilledCopyingTheBackup) {
  const std::string today = platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  KillAndRerun("C:\\orlenne\\data.bak." + today + "\\data\\ap", "10",
               "Backup: copying c:\\orlenne into c:\\orlenne\\data.bak." + today);
  EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{"data.bak." + today + "A"});
  std::string log = Log();
  for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(log.find("backup: removed the incomplete copy c:\\orlenne\\data.bak." + today + " left by an earlier run"),
            std::string::npos);
}

// Every point of a move (-movekiv to D:) where a kill can stop it: the new folder's marker in
// place, a file copied into the new folder, the index file copied; its rewrite (the temporary
// copy on the way and in place, the rewritten file renamed into place before the marker says
// that the copy is whole); the erase of the old tree (program files deleted, the main program
// last). Until the erase began the old installation is whole where it was. The same -movekiv
// run again resumes the move, or finishes its erase (from the new tree, once the old main
// program is gone), and ends with exit status 0 and the trees a move without the kill leaves:
// every file at the new root, the index naming only the new root, the old tree's program files
// gone, no marker and no temporary file in either tree.
struct MoveKillPoint {
  const char* name;
  std::string subject;  // the crash fault's subject
  std::string count;    // a byte count, "placed" or "deleted"
  bool indexMoved;      // the rewritten index file is in place when the kill comes
  bool erasing;         // the kill falls in the erase of the old tree
};

void PrintTo(const MoveKillPoint& point, std::ostream* out) { *out << point.subject << " | " << point.count; }

std::vector<MoveKillPoint> MoveKillPoints() {
  const std::string temp = "D:\\orlenne\\programs\\.~cv-orlfiles.ndx.new";
  std::vector<MoveKillPoint> points = {
      {"MarkerPlaced", "D:\\orlenne\\move.unfinished", "placed", false, false},
      {"CopyingADataFile", "D:\\orlenne\\data\\ap", "10", false, false},
      {"IndexFileCopied", "D:\\orlenne\\programs\\orlfiles.ndx", "placed", false, false},
      {"IndexCopyOnTheWay", temp, "100", false, false},
      {"IndexCopyInPlace", temp, "placed", false, false},
      // The marker's second writing ("c:\orlenne" and a line end are its first 12 bytes), once
      // the rewritten index is in place.
      {"RewrittenIndexInPlace", "D:\\orlenne\\move.unfinished", "13", true, false},
  };
  // Each program file the erase deletes, in its order; the main program last.
  for (const char* file : {"brevik1.dll", "brevik1.strings", "cobwright.exe", "cobwright.identity", "forms.dat",
                           "norlmain.strings", "options.txt", "ostwick.dll", "ostwick.strings", "norlmain.exe"}) {
    points.push_back({nullptr, std::string("C:\\orlenne\\programs\\") + file, "deleted", true, true});
  }
  return points;
}

std::string MoveKillPointName(const ::testing::TestParamInfo<MoveKillPoint>& info) {
  if (info.param.name != nullptr) return info.param.name;
  std::string name = "Erased_" + info.param.subject.substr(info.param.subject.rfind('\\') + 1);
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class SetupMoveKillPointTest : public SetupCrashTest, public ::testing::WithParamInterface<MoveKillPoint> {
protected:
  std::string Logs() const { return Log() + machine_.ReadFile("D:\\orlenne\\install.log"); }
  // Settled: a tree as Finished gives it, the start-up's record of the access method aside.
  std::map<std::string, std::string> Settled(const std::string& root) const {
    std::map<std::string, std::string> state = Finished(root);
    state.erase("programs/bmethod.txt");
    return state;
  }
  // ExpectMovedTrees: the moved tree whole at the new root with its index naming it, the old
  // tree's program files gone, no marker, and both trees as a move without a kill leaves them
  // (so no temporary file in either).
  void ExpectMovedTrees(const std::map<std::string, std::string>& cleanNew,
                        const std::map<std::string, std::string>& cleanOld) {
    for (const auto& [relative, bytes] : expansion_.files) {
      EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\" + relative), bytes) << relative;
    }
    ExpectMovedIndex();
    EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
    EXPECT_FALSE(winenv::PathExists("D:\\orlenne\\move.unfinished"));
    const std::pair<std::string, const std::map<std::string, std::string>&> trees[] = {{"D:\\orlenne", cleanNew},
                                                                                          {kRoot, cleanOld}};
    for (const auto& [root, clean] : trees) {
      SCOPED_TRACE(root);
      const std::map<std::string, std::string> done = Settled(root);
      for (const auto& [relative, state] : clean) {
        const auto it = done.find(relative);
        if (it == done.end()) {
          ADD_FAILURE() << relative << " is missing";
        } else {
          EXPECT_TRUE(it->second == state) << relative << " differs from the clean move's";
        }
      }
      for (const auto& [relative, state] : done)
        EXPECT_EQ(clean.count(relative), 1u) << relative << " left by the killed run";
    }
  }
  // CleanMove: the trees a move without a kill leaves on the built machine, which is then put back.
  using Trees = std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>;
  Trees CleanMove(const std::string& command) {
    SaveMachine();
    EXPECT_EQ(Run(command), 0u) << Logs();
    auto clean = std::pair{Settled("D:\\orlenne"), Settled(kRoot)};
    RestoreMachine();
    return clean;
  }
};

TEST_P(SetupMoveKillPointTest, RerunEndsWithTheMovedTree) {
  const MoveKillPoint& point = GetParam();
  Build();
  const std::string command = std::string(kCommand) + " -movekiv";
  const auto [cleanNew, cleanOld] = CleanMove(command);
  const std::map<std::string, std::string> before = Settled(kRoot);

  machine_.AddFault("crash", point.subject, point.count);
  const uint32_t killed = Run(command);
  EXPECT_NE(killed, 0u);
  EXPECT_NE(killed, 1u) << "the run ended by itself instead of being killed";
  EXPECT_EQ(Logs().find("Nuking path") != std::string::npos, point.erasing) << Logs();
  if (winenv::FileExists("D:\\orlenne\\programs\\orlfiles.ndx")) {
    IndexFileState index;
    SetOrlfilesName(index, "D:\\orlenne\\programs\\orlfiles.ndx");
    EXPECT_EQ(GetOrlfilesEntry(index, "riskdb").rfind("d:\\orlenne\\", 0) == 0, point.indexMoved);
  } else {
    EXPECT_FALSE(point.indexMoved);
  }
  if (!point.erasing) {
    EXPECT_EQ(Settled(kRoot), before) << "the old installation changed before the erase";
  }

  machine_.ClearFaults();
  ASSERT_EQ(Run(command), 0u) << Logs();
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("D:\\orlenne\\" + relative), bytes) << relative;
  }
  ExpectMovedTrees(cleanNew, cleanOld);
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, SetupMoveKillPointTest, ::testing::ValuesIn(MoveKillPoints()), MoveKillPointName);

// Killed once the move is done, in the update that follows it (backing up the moved tree): the
// moved tree's marker says that the move is done, so the same -movekiv run again says so on
// standard error and runs the update of the moved tree instead of moving it once more, ending as
// a move without the kill (the marker gone).
TEST_F(SetupMoveKillPointTest, KilledInTheUpdateAfterAFinishedMove) {
  Build();
  const std::string command = std::string(kCommand) + " -movekiv";
  const auto [cleanNew, cleanOld] = CleanMove(command);
  const std::string today = platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  machine_.AddFault("crash", "D:\\orlenne\\data.bak." + today + "\\data\\ap", "10");
  const uint32_t killed = Run(command);
  EXPECT_NE(killed, 0u);
  EXPECT_NE(killed, 1u) << "the run ended by itself instead of being killed";
  EXPECT_NE(Logs().find("...c:\\orlenne has been nuked."), std::string::npos) << Logs();
  EXPECT_TRUE(winenv::FileExists("D:\\orlenne\\move.unfinished"));
  machine_.ClearFaults();
  const testkit::ProgramRun rerun = Told({"-source=D:\\", "-testmode", "-nostop", "-backup=c", "-movekiv"});
  ASSERT_EQ(rerun.exitCode, 0) << rerun.err << Logs();
  EXPECT_NE(platform::base::LowerCase(rerun.err)
                .find("the move from c:\\orlenne to d:\\orlenne is done; setup goes on with the update of d:\\orlenne."),
            std::string::npos)
      << rerun.err;
  EXPECT_EQ(Logs().find("Replicating tree structure from D:\\orlenne"), std::string::npos) << "moved once more";
  ExpectMovedTrees(cleanNew, cleanOld);
}

// What killed runs leave, planted as they leave it, is gone after the next run and nothing
// else is lost: writer temporaries deep in an earlier backup, a partial backup copy, an
// uncompressed copy moved aside whose archive is in place, the download folder of a run no
// longer alive; a stale temporary in the product folder is never backed up. The earlier
// backup, the archive and the download folder of a live run stay.
TEST_F(SetupRunProgramTest, TheNextRunRemovesWhatKilledRunsLeft) {
  Build();
  machine_.SetSetting("Machine", "TempFolder", "C:\\TEMP");
  const std::string bak = "C:\\orlenne\\data.bak.20261201";
  machine_.WriteFile(bak + "\\data\\ap", "an earlier backup");
  machine_.WriteFile(bak + "\\data\\sqltable\\.~cv-field.ddf.tmp", "half a copy");
  machine_.WriteFile(bak + "A\\.~cv-backup-incomplete.tmp", "");
  machine_.WriteFile(bak + "A\\data\\ap", "a killed copy");
  machine_.WriteFile(bak + "B\\data.bak.20261201C\\data\\ap", "moved aside, half deleted");
  machine_.WriteFile(bak + "C\\data.bak.20261201C.zip", "its archive");
  machine_.WriteFile("C:\\orlenne\\data\\.~cv-ap.tmp", "a stale temporary");
  const std::string dead = "C:\\TEMP\\setup-dl-0123456789abcdef";
  const std::string live = "C:\\TEMP\\setup-dl-fedcba9876543210";
  for (const std::string& folder : {dead, live}) {
    machine_.WriteFile(folder + "\\.~cv-run.lock", "");
    machine_.WriteFile(folder + "\\ostwick.dl_", "a download");
  }
  winenv::WinFile held;
  ASSERT_EQ(held.Open(live + "\\.~cv-run.lock", winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting),
            0u);
  const std::string ap = Installed("data\\ap");

  ASSERT_EQ(Run(kCommand), 0u) << Log();
  for (const auto& [relative, bytes] : expansion_.files) EXPECT_EQ(Installed(relative), bytes) << relative;
  EXPECT_EQ(Installed("data\\ap"), ap);
  EXPECT_EQ(machine_.ReadFile(bak + "\\data\\ap"), "an earlier backup");
  EXPECT_FALSE(winenv::PathExists(bak + "\\data\\sqltable"));
  EXPECT_FALSE(winenv::PathExists(bak + "A"));
  EXPECT_FALSE(winenv::PathExists(bak + "B"));
  EXPECT_EQ(machine_.ReadFile(bak + "C\\data.bak.20261201C.zip"), "its archive");
  EXPECT_FALSE(winenv::PathExists(dead));
  EXPECT_EQ(machine_.ReadFile(live + "\\ostwick.dl_"), "a download");

  const std::string today = platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  const std::string name = "data.bak." + today;
  ASSERT_EQ(Listing(std::string(kRoot) + "\\" + name), std::vector<std::string>{name + ".zip"});
  int error = 0;
  zip_t* za = zip_open(machine_.HostPath(std::string(kRoot) + "\\" + name + "\\" + name + ".zip").c_str(),
                       ZIP_CHECKCONS | ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr) << error;
  std::set<std::string> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) entries.insert(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  zip_discard(za);
  EXPECT_TRUE(entries.count(name + "/data/ap"));
  for (const std::string& entry : entries) EXPECT_EQ(entry.find(".~cv"), std::string::npos) << entry;
}

// Every point of the update where a kill can stop it: the backup's copy, archive, check and
// swap, each file installed (while written, and once in place), each part of the split file,
// its join, the move list, kiv.ini, pconfig.ini, the report (also its copy into the outbox)
// and the log's pruning.
struct KillPoint {
  const char* name;
  std::string subject;  // the crash fault's subject (below the root unless a drive is named)
  std::string count;    // a byte count, or "placed"
  std::string killedWhile;
};

void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.subject << " | " << point.count; }

std::string Today() { return platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now()); }

std::vector<KillPoint> KillPoints() {
  const std::string bak = "data.bak." + Today();
  std::vector<KillPoint> points = {
      {"ArchiveWrittenNotChecked", bak + "A\\" + bak + ".zip", "placed", "Backup: compressing"},
      {"BackupMovedAside", bak + "A\\" + bak, "placed", "Backup: compressing"},
      {"ArchiveMovedIn", bak + "\\" + bak + ".zip", "placed", "Backup: compressing"},
      {"PConfigIni", "programs\\pconfig.ini", "placed", "SetupPConfig()"},
      {"PConfigIniWritten", "programs\\pconfig.ini", "40", "SetupPConfig()"},
      {"KivIni", "programs\\kiv.ini", "placed", "Settings at start of BeginFileCopy():"},
      {"ExpandingOverAnInstalledFile", "programs\\norlmain.exe", "1000", "to c:\\orlenne\\programs\\norlmain.exe"},
      {"CopyingAnUncompressedFile", "programs\\norlmain.strings", "10", "to c:\\orlenne\\programs\\norlmain.strings"},
      {"ChunkPart1", "programs\\forms.@@@", "placed", "to c:\\orlenne\\programs\\forms.@@@"},
      {"ChunkPart2", "programs\\forms.002", "placed", "to c:\\orlenne\\programs\\forms.002"},
      {"ChunkPart3", "programs\\forms.003", "placed", "to c:\\orlenne\\programs\\forms.003"},
      {"JoiningTheSplitFile", "programs\\.~cv-forms.dat.join", "3000", "Dechunking forms.dat"},
      {"SplitFileJoined", "programs\\forms.dat", "placed", "Dechunking forms.dat"},
      {"MoveListCopying", "programs\\old.bak", "100", "Copying file from c:\\orlenne\\programs\\old.dll"},
      {"MoveListCopied", "programs\\old.bak", "placed", "Copying file from c:\\orlenne\\programs\\old.dll"},
      {"Report", "orltmp\\T*\\S*", "placed", "Leaving program through finish button."},
      {"ReportInTheOutbox", "C:\\Telvo\\Outbox\\S*", "1", "Leaving program through finish button."},
      // The log's pruning, before the run's first line: set aside, then written anew.
      {"InstallLogSetAside", "install.1", "placed", ""},
      {"InstallLogRewritten", "install.log", "10", ""},
  };
  // Each file installed, once in place.
  for (const char* file : {"programs\\norlmain.exe", "programs\\norlmain.strings", "programs\\ostwick.dll",
                           "programs\\ostwick.strings", "programs\\brevik1.dll", "programs\\brevik1.strings", "readme.txt",
                           "programs\\options.txt", "data\\newdata.dat", "programs\\cobwright.exe",
                           "programs\\cobwright.identity", "static\\Fixer.pff"}) {
    points.push_back({nullptr, file, "placed", std::string("to c:\\orlenne\\") + file});
  }
  return points;
}

std::string KillPointName(const ::testing::TestParamInfo<KillPoint>& info) {
  std::string name = info.param.name != nullptr ? info.param.name : "Installed_" + info.param.subject;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class SetupKillPointTest : public SetupCrashTest, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(SetupKillPointTest, RerunEndsWithTheCleanTree) {
  const KillPoint& point = GetParam();
  const std::string subject = point.subject.find(':') == std::string::npos ? std::string(kRoot) + "\\" + point.subject
                                                                            : point.subject;
  KillAndRerun(subject, point.count, point.killedWhile);
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, SetupKillPointTest, ::testing::ValuesIn(KillPoints()), KillPointName);

// A kit whose files do not give the script's bytes is refused before the run writes anything:
// the run ends with exit status 1, and the tree (installed files, kiv.ini, pconfig.ini) is as it
// was, with no backup made and nothing installed from the files before the bad one.
class SetupRefusedKitTest : public SetupCrashTest {
protected:
  void ExpectNothingWritten(const std::string& why) {
    // Left out: the log, the access method start-up records before the first page, and the
    // cobwright stub's record of its run for the setup report.
    const auto settled = [this] {
      std::map<std::string, std::string> tree = Tree();
      std::erase_if(tree, [](const auto& entry) {
        return entry.first.rfind("install.", 0) == 0 || entry.first == "programs/bmethod.txt" ||
               entry.first == "programs/cobwright.args";
      });
      return tree;
    };
    const std::map<std::string, std::string> before = settled();
    EXPECT_EQ(Run(kCommand), 1u);
    EXPECT_TRUE(Logged("User canceled install following file copy error.")) << Log();
    EXPECT_NE(Log().find(why), std::string::npos) << Log();
    const std::map<std::string, std::string> after = settled();
    for (const auto& [relative, bytes] : after) {
      const auto old = before.find(relative);
      EXPECT_TRUE(old != before.end() && old->second == bytes) << relative << " was written";
    }
    for (const auto& [relative, bytes] : before) EXPECT_TRUE(after.count(relative) == 1) << relative << " is gone";
    EXPECT_EQ(Listing(kRoot, "data.bak.*"), std::vector<std::string>{}) << "a backup was made";
    EXPECT_FALSE(Logged("Setting up the database engine did not succeed; setup goes on"));
  }
};

// A server's page under a compressed name (ostwick.dl_, listed after norlmain.ex_).
TEST_F(SetupRefusedKitTest, PageUnderACompressedName) {
  Build();
  machine_.WriteFile("D:\\disk1\\ostwick.dl_", "<html><body>Sign in to the network</body></html>");
  ExpectNothingWritten("ostwick.dll: it is not a compressed distribution file (no SZDD signature)");
}

// A packed file cut short: its header announces the script's length, its stream ends early.
TEST_F(SetupRefusedKitTest, PackedFileCutShort) {
  Build();
  const std::string packed = machine_.ReadFile("D:\\disk1\\ostwick.dl_");
  machine_.WriteFile("D:\\disk1\\ostwick.dl_", packed.substr(0, packed.size() / 2));
  ExpectNothingWritten("ostwick.dll: its compressed data is damaged");
}

}  // namespace
}  // namespace setup
