// File: setup/script/options_test.cpp
#include "setup/script/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace ui = platform::ui;

class OptionsTest : public SetupWindowsTest {
protected:
  OptionTargets Targets() { return {run_.options, run_.paths, run_.kit, run_.kind}; }
  void Parse() { ParseCommandLine(Targets(), run_.outcome, RunWindows()); }
  // ExpectNote: the not-known note for an argument as typed, answered OK.
  void ExpectNote(const std::string& typed) {
    const std::string text = "Command-line option \"" + typed + "\" is not known.";
    script_.ExpectForm("Note", [text](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), text);
      ui::UserClick(form, "btnOk");
    });
  }
};

// The command line as one table: the arguments, what they set, the log lines they leave and
// the arguments that get the not-known note.
TEST_F(OptionsTest, CommandLineTable) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const RunState&)> check;
    std::vector<std::string> logged;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {{"/NOSTOP"}, [](const RunState& r) { EXPECT_TRUE(r.options.noStop); }, {"ParamStr(1)=\"/NOSTOP\""}, {}},
      {{"nostop"}, [](const RunState& r) { EXPECT_TRUE(r.options.noStop); }, {}, {}},
      {{"_debug", "\\superlog"}, [](const RunState& r) { EXPECT_TRUE(r.options.debug && r.options.superLog); }, {}, {}},
      {{"-cD:\\Data\\Orlfiles.ndx"}, [](const RunState& r) { EXPECT_EQ(r.paths.indexFile, "d:\\data\\orlfiles.ndx"); }, {}, {}},
      {{"-opath=C:\\Orlenne\\", "-tpath=C:\\Tmp\\", "-broot=E:\\"},
       [](const RunState& r) {
         EXPECT_EQ(r.paths.orlenne, "c:\\orlenne");
         EXPECT_TRUE(r.options.forceOPath);
         EXPECT_EQ(r.paths.temp, "c:\\tmp");
         EXPECT_TRUE(r.options.forceTPath);
         EXPECT_EQ(r.paths.backupRoot, "e:");
       },
       {}, {}},
      {{"-nobackup", "-backup=acx"},
       [](const RunState& r) {
         EXPECT_TRUE(r.options.runBackup && r.options.backupGetAll && r.options.backupCompress);
         EXPECT_FALSE(r.options.backupGetAttachments || r.options.backupAllowFailure);
       },
       {"Bad backup option: \"-backup=acx\""}, {"-backup=acx"}},
      {{"-nobackup", "-backupnow"}, [](const RunState& r) { EXPECT_TRUE(r.options.runBackup); },
       {"Bad backup option: \"-backupnow\""}, {"-backupnow"}},
      {{"-backup=", "-backup=tf"},
       [](const RunState& r) { EXPECT_TRUE(r.options.runBackup && r.options.backupGetAttachments && r.options.backupAllowFailure); },
       {}, {}},
      {{"-internet", "-xyz"}, [](const RunState& r) { EXPECT_TRUE(r.options.internet && r.options.internetRespawn); },
       {"Unknown option: \"-xyz\""}, {}},
      {{"-xyz", "-internet"}, [](const RunState& r) { EXPECT_TRUE(r.options.internetRespawn); }, {"Unknown option: \"-xyz\""},
       {"-xyz"}},
      {{"-internet", "-internet2"}, [](const RunState& r) { EXPECT_TRUE(r.options.internet && !r.options.internetRespawn); }, {}, {}},
      {{"-proxy=Proxy.Local", "-proxyport=8080"},
       [](const RunState& r) {
         EXPECT_EQ(r.options.proxy, "proxy.local");
         EXPECT_EQ(r.options.proxyPort, 8080);
       },
       {}, {}},
      {{"-proxyport=80a", "-proxyport="}, [](const RunState& r) { EXPECT_EQ(r.options.proxyPort, 0); },
       {"Unknown option: \"-proxyport=80a\""}, {"-proxyport=80a", "-proxyport="}},
      {{"-nofatal"}, [](const RunState& r) { EXPECT_TRUE(r.options.noFatal && r.options.backupAllowFailure); }, {}, {}},
      {{"-startdisk=abc", "-startdisk=3", "-startdisk=x"}, [](const RunState& r) { EXPECT_EQ(r.kit.startDisk, 3); },
       {"Unknown option: \"-startdisk=abc\""}, {"-startdisk=abc", "-startdisk=x"}},
      {{""}, [](const RunState&) {}, {"ParamStr(1)=\"\"", "Unknown option: \"-\""}, {""}},
      {{"-quillet", "-beta2", "-nobg"},
       [](const RunState& r) {
         EXPECT_EQ(r.kit.systemType, kSystemQuillet);
         EXPECT_EQ(r.kind.version, InstallVersion::beta2);
       },
       {}, {}},
      {{"-nocobwright", "-noadduser", "-runadduser", "-ftp", "-http"},
       [](const RunState& r) {
         EXPECT_FALSE(r.options.runCobwright);
         EXPECT_TRUE(r.options.runAdduser);
         EXPECT_FALSE(r.options.ftp);
       },
       {}, {}},
      {{"-Source=F:\\Kit\\", "-script=F:\\Kit\\My.lst", "-kivini=C:\\Cfg\\kiv.ini"},
       [](const RunState& r) {
         EXPECT_EQ(r.paths.source, "f:\\kit");
         EXPECT_TRUE(r.options.forceSourcePath);
         EXPECT_EQ(r.paths.scriptFile, "f:\\kit\\my.lst");
         EXPECT_EQ(r.paths.kivIniFile, "c:\\cfg\\kiv.ini");
       },
       {}, {}},
  };
  for (const Case& c : cases) {
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    RunLog& runLog = runInForce.log;
    run.options.paramStr = {"C:\\Kit\\setup.exe"};
    run.options.paramStr.insert(run.options.paramStr.end(), c.args.begin(), c.args.end());
    for (const std::string& note : c.notes) ExpectNote(note);
    ParseCommandLine({run.options, run.paths, run.kit, run.kind}, run.outcome, RunWindows());
    const std::string what = c.args.front();
    c.check(run);
    // Each argument the note tells of is an error of the run: it goes on, but not as a success.
    EXPECT_EQ(run.outcome.errorCount, static_cast<int>(c.notes.size())) << what;
    EXPECT_EQ(run.outcome.fatalCount, 0) << what;
    std::vector<std::string> texts;
    for (const std::string& line : runLog.log.memo) texts.push_back(line.substr(kPrefixLength));
    for (const std::string& line : c.logged) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << what << ": " << line;
    }
    EXPECT_EQ(texts.front(), "ParamStr(0)=\"C:\\Kit\\setup.exe\"") << what;
    EXPECT_EQ(script_.Problems(), "") << what;
  }
}

// Script options come after the command line and win where both set the same setting; a
// script line that is not known only logs.
TEST_F(OptionsTest, ScriptOptionOverridesTheCommandLine) {
  run_.options.paramStr = {"C:\\Kit\\setup.exe", "-nobackup"};
  Parse();
  EXPECT_FALSE(run_.options.runBackup);
  EXPECT_TRUE(ProcessOption("-backup", Targets()));
  EXPECT_TRUE(run_.options.runBackup);
  EXPECT_FALSE(ProcessOption("bogus", Targets()));
  EXPECT_FALSE(ProcessOption("", Targets()));
  EXPECT_TRUE(Logged("Unknown option: \"-bogus\""));
  EXPECT_EQ(script_.Problems(), "");
}

// The source folder: the program's folder; "\disk1" dropped under -testmode; the "setup"
// subfolder taken when only it holds setup.lst; empty for a program outside the drives.
TEST_F(OptionsTest, SourceFolder) {
  run_.options.paramStr = {"E:\\Kit\\Disk1\\setup.exe", "-testmode"};
  Parse();
  EXPECT_EQ(run_.paths.source, "E:\\Kit");

  run_.options.paramStr = {"E:\\Kit\\Disk1\\setup.exe"};
  run_.options.testMode = false;
  Parse();
  EXPECT_EQ(run_.paths.source, "E:\\Kit\\Disk1");

  machine_.WriteFile("C:\\Kit\\setup\\setup.lst", "[Options]");
  run_.options.paramStr = {"C:\\Kit\\setup.exe"};
  Parse();
  EXPECT_EQ(run_.paths.source, "C:\\Kit\\setup");
  machine_.WriteFile("C:\\Kit\\setup.lst", "[Options]");
  Parse();
  EXPECT_EQ(run_.paths.source, "C:\\Kit");

  run_.options.paramStr = {""};
  Parse();
  EXPECT_EQ(run_.paths.source, "");
  EXPECT_EQ(MemoTexts().back(), "ParamStr(0)=\"\"");
}

// The program's own path comes through the drive table; outside every drive it is empty and
// the source folder with it. Arguments arrive as 8-bit text.
TEST_F(OptionsTest, ProgramParamStr) {
  const char* argv[] = {"setup", "-source=E:\\Caf\xC3\xA9"};
  EXPECT_EQ(ProgramParamStr(2, argv), (std::vector<std::string>{"", "-source=E:\\Caf\xE9"}));
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  ASSERT_NE(bin, nullptr);
  machine_.SetDrive('X', bin);
  const std::vector<std::string> params = ProgramParamStr(1, argv);
  ASSERT_EQ(params.size(), 1u);
  // The test program itself, as Windows names it.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(params[0], "X:\\" + self + ".exe");
  run_.options.paramStr = params;
  Parse();
  EXPECT_EQ(run_.paths.source, "X:");
}

// An argument holding a character Windows-1252 cannot hold is never applied with "?" in its
// place: another switch gets the not-known note and is counted; a path switch (here the
// backup's folder, or the product's) is a fatal error, so the run never works on another folder.
TEST_F(OptionsTest, ArgumentsOutsideTheCodePageAreRefused) {
  const char* argv[] = {"setup", "-proxy=\xCE\xA9", "-nostop", "-source=E:\\Caf\xC3\xA9", "/BROOT=C:\\\xCE\xA9" "bak"};
  std::vector<bool> refused;
  run_.options.paramStr = ProgramParamStr(5, argv, &refused);
  run_.options.paramRefused = refused;
  EXPECT_EQ(refused, (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(run_.options.paramStr[4], "/BROOT=C:\\?bak");
  ExpectNote("-proxy=?");
  ExpectFatal("Command-line option \"/BROOT=C:\\?bak\" names a path with a character outside Windows-1252; setup "
              "cannot use it.");
  Parse();
  EXPECT_EQ(run_.options.proxy, "");
  EXPECT_EQ(run_.paths.backupRoot, "");
  EXPECT_TRUE(run_.options.noStop);
  EXPECT_EQ(run_.paths.source, "e:\\caf\xE9");
  EXPECT_TRUE(Logged("Unknown option: \"-proxy=?\" (a character outside Windows-1252)"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_EQ(run_.outcome.fatalCount, 1);
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
