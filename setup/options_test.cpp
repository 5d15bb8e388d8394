// File: setup/options_test.cpp
#include "setup/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "setup/setup_test_fixture.h"

namespace setup {
namespace {

namespace ui = platform::ui;

// Each test gets its run state through the fixture's run_ unless a case installs its own, and
// script_ answers the forms the code under test shows, in the order they were queued.
class OptionsTest : public SetupTest {
protected:
  // ExpectNote: the not-known note for an argument as typed, answered OK.
  void ExpectNote(const std::string& typed) {
    // The note shows the argument as typed, so an empty argument gives a pair of empty quotes and
    // a refused one shows its "?" in place.
    const std::string text = "Command-line option \"" + typed + "\" is not known.";
    // Queues one expected form; pressing OK lets ParseCommandLine go on past the note, so one call
    // can raise several notes in a row.
    script_.ExpectForm("Note", [text](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), text);
      ui::UserClick(form, "btnOk");
    });
  }
};

// The command line as one table: the arguments, what they set, the log lines they leave and
// the arguments that get the not-known note.
TEST_F(OptionsTest, CommandLineTable) {
  // One row per command line: check looks at the settings, logged lists lines that must appear
  // somewhere in the log after the prefix is cut, and notes lists, in order, the arguments
  // expected to raise the note.
  struct Case {
    std::vector<std::string> args;
    std::function<void(const RunState&)> check;
    std::vector<std::string> logged;
    std::vector<std::string> notes;
  };
  // The rows show the parsing rules: option names match in any case and with "/", "-", "_" or "\"
  // or no prefix at all. Path values are lowercased and lose their trailing backslash, so
  // "-broot=E:\" gives "e:". The later of two conflicting options wins. A bad value leaves the
  // last good one, so "-startdisk=3" survives a following "-startdisk=x". "-beta2" gives
  // InstallVersion 4. After "-internet", an unknown option is only logged, with no note. In
  // "-backup=acx", a and c still take effect before x is refused.
  const std::vector<Case> cases = {
      {{"/NOSTOP"}, [](const RunState& r) { EXPECT_TRUE(r.G_fNoStop); }, {"ParamStr(1)=\"/NOSTOP\""}, {}},
      {{"nostop"}, [](const RunState& r) { EXPECT_TRUE(r.G_fNoStop); }, {}, {}},
      {{"_debug", "\\superlog"}, [](const RunState& r) { EXPECT_TRUE(r.G_fDebug && r.G_fSuperLog); }, {}, {}},
      {{"-cD:\\Data\\Orlfiles.ndx"}, [](const RunState& r) { EXPECT_EQ(r.strIndexFile, "d:\\data\\orlfiles.ndx"); }, {}, {}},
      {{"-opath=C:\\Orlenne\\", "-tpath=C:\\Tmp\\", "-broot=E:\\"},
       [](const RunState& r) {
         EXPECT_EQ(r.strOrlennePath, "c:\\orlenne");
         EXPECT_TRUE(r.G_fForceOPath);
         EXPECT_EQ(r.strTempPath, "c:\\tmp");
         EXPECT_TRUE(r.G_fForceTPath);
         EXPECT_EQ(r.strBackupRoot, "e:");
       },
       {}, {}},
      {{"-nobackup", "-backup=acx"},
       [](const RunState& r) {
         EXPECT_TRUE(r.G_fRunBackup && r.G_fBackupGetAll && r.G_fBackupCompress);
         EXPECT_FALSE(r.G_fBackupGetAttachments || r.G_fBackupAllowFailure);
       },
       {"Bad backup option: \"-backup=acx\""}, {"-backup=acx"}},
      {{"-nobackup", "-backupnow"}, [](const RunState& r) { EXPECT_TRUE(r.G_fRunBackup); },
       {"Bad backup option: \"-backupnow\""}, {"-backupnow"}},
      {{"-backup=", "-backup=tf"},
       [](const RunState& r) { EXPECT_TRUE(r.G_fRunBackup && r.G_fBackupGetAttachments && r.G_fBackupAllowFailure); },
       {}, {}},
      {{"-internet", "-xyz"}, [](const RunState& r) { EXPECT_TRUE(r.G_fInternet && r.G_fInternetRespawn); },
       {"Unknown option: \"-xyz\""}, {}},
      {{"-xyz", "-internet"}, [](const RunState& r) { EXPECT_TRUE(r.G_fInternetRespawn); }, {"Unknown option: \"-xyz\""},
       {"-xyz"}},
      {{"-internet", "-internet2"}, [](const RunState& r) { EXPECT_TRUE(r.G_fInternet && !r.G_fInternetRespawn); }, {}, {}},
      {{"-proxy=Proxy.Local", "-proxyport=8080"},
       [](const RunState& r) {
         EXPECT_EQ(r.strProxy, "proxy.local");
         EXPECT_EQ(r.iProxyPort, 8080);
       },
       {}, {}},
      {{"-proxyport=80a", "-proxyport="}, [](const RunState& r) { EXPECT_EQ(r.iProxyPort, 0); },
       {"Unknown option: \"-proxyport=80a\""}, {"-proxyport=80a", "-proxyport="}},
      {{"-nofatal"}, [](const RunState& r) { EXPECT_TRUE(r.G_fNoFatal && r.G_fBackupAllowFailure); }, {}, {}},
      {{"-startdisk=abc", "-startdisk=3", "-startdisk=x"}, [](const RunState& r) { EXPECT_EQ(r.StartDisk, 3); },
       {"Unknown option: \"-startdisk=abc\""}, {"-startdisk=abc", "-startdisk=x"}},
      {{""}, [](const RunState&) {}, {"ParamStr(1)=\"\"", "Unknown option: \"-\""}, {""}},
      {{"-quillet", "-beta2", "-nobg"},
       [](const RunState& r) {
         EXPECT_EQ(r.SystemType, kSystemQuillet);
         EXPECT_EQ(r.InstallVersion, 4);
       },
       {}, {}},
      {{"-nocobwright", "-noadduser", "-runadduser", "-ftp", "-http"},
       [](const RunState& r) {
         EXPECT_FALSE(r.G_fRunCobwright);
         EXPECT_TRUE(r.G_fRunAdduser);
         EXPECT_FALSE(r.G_fFTP);
       },
       {}, {}},
      {{"-Source=F:\\Kit\\", "-script=F:\\Kit\\My.lst", "-kivini=C:\\Cfg\\kiv.ini"},
       [](const RunState& r) {
         EXPECT_EQ(r.strSourcePath, "f:\\kit");
         EXPECT_TRUE(r.G_fForceSourcePath);
         EXPECT_EQ(r.strScriptFile, "f:\\kit\\my.lst");
         EXPECT_EQ(r.strKivIniFile, "c:\\cfg\\kiv.ini");
       },
       {}, {}},
  };
  // Each case starts from a fresh RunState, so defaults such as G_fRunBackup true are what a
  // case's arguments change.
  for (const Case& c : cases) {
    RunState run;
    // ParseCommandLine reaches the state only through SetupRun(), so this scope makes the fresh
    // one current and restores the previous one when the iteration ends.
    ScopedSetupRun use(run);
    run.ParamStr = {"C:\\Kit\\setup.exe"};
    run.ParamStr.insert(run.ParamStr.end(), c.args.begin(), c.args.end());
    // The notes must be queued before parsing, because they are shown during ParseCommandLine.
    for (const std::string& note : c.notes) ExpectNote(note);
    ParseCommandLine();
    // The case's first argument labels every failure message, so a failing row can be found in the
    // table.
    const std::string what = c.args.front();
    c.check(run);
    std::vector<std::string> texts;
    // The memo keeps lines in the log file's form; cutting kPrefixLength characters leaves the
    // text the table compares against.
    for (const std::string& line : run.log.memo) texts.push_back(line.substr(kPrefixLength));
    for (const std::string& line : c.logged) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << what << ": " << line;
    }
    // Whatever the arguments are, the first log line of a parse records ParamStr(0).
    EXPECT_EQ(texts.front(), "ParamStr(0)=\"C:\\Kit\\setup.exe\"") << what;
    // Checked after every case, so a note left unanswered shows up against the row that queued it.
    EXPECT_EQ(script_.Problems(), "") << what;
  }
}

// Script options come after the command line and win where both set the same setting; a
// script line that is not known only logs.
TEST_F(OptionsTest, ScriptOptionOverridesTheCommandLine) {
  run_.ParamStr = {"C:\\Kit\\setup.exe", "-nobackup"};
  ParseCommandLine();
  EXPECT_FALSE(run_.G_fRunBackup);
  // ProcessOption runs after ParseCommandLine and sets the same field, which is how the script's
  // "-backup" undoes the command line's "-nobackup".
  EXPECT_TRUE(ProcessOption("-backup"));
  EXPECT_TRUE(run_.G_fRunBackup);
  // A name without a dash is logged with one added, and neither this call nor the empty one raises
  // a note, since none is queued.
  EXPECT_FALSE(ProcessOption("bogus"));
  EXPECT_FALSE(ProcessOption(""));
  EXPECT_TRUE(Logged("Unknown option: \"-bogus\""));
  EXPECT_EQ(script_.Problems(), "");
}

// The source folder: the program's folder; "\disk1" dropped under -testmode; the "setup"
// subfolder taken when only it holds setup.lst; empty for a program outside the drives.
TEST_F(OptionsTest, SourceFolder) {
  run_.ParamStr = {"E:\\Kit\\Disk1\\setup.exe", "-testmode"};
  ParseCommandLine();
  // Under -testmode the trailing "\Disk1" is dropped in any case, and this path keeps its case,
  // unlike a "-source=" value.
  EXPECT_EQ(run_.strSourcePath, "E:\\Kit");

  run_.ParamStr = {"E:\\Kit\\Disk1\\setup.exe"};
  // run_ persists between parses in this test, so the switch must be cleared by hand before the
  // next one.
  run_.G_fTestMode = false;
  ParseCommandLine();
  EXPECT_EQ(run_.strSourcePath, "E:\\Kit\\Disk1");

  // Only the "setup" subfolder holds setup.lst here, so the source moves into it.
  machine_.WriteFile("C:\\Kit\\setup\\setup.lst", "[Options]");
  run_.ParamStr = {"C:\\Kit\\setup.exe"};
  ParseCommandLine();
  EXPECT_EQ(run_.strSourcePath, "C:\\Kit\\setup");
  // Once the program's own folder holds setup.lst too, that folder wins.
  machine_.WriteFile("C:\\Kit\\setup.lst", "[Options]");
  ParseCommandLine();
  EXPECT_EQ(run_.strSourcePath, "C:\\Kit");

  run_.ParamStr = {""};
  ParseCommandLine();
  EXPECT_EQ(run_.strSourcePath, "");
  // An empty program path still leaves its ParamStr(0) log line.
  EXPECT_EQ(MemoTexts().back(), "ParamStr(0)=\"\"");
}

// The program's own path comes through the drive table; outside every drive it is empty and
// the source folder with it. Arguments arrive as 8-bit text.
TEST_F(OptionsTest, ProgramParamStr) {
  const char* argv[] = {"setup", "-source=E:\\Caf\xC3\xA9"};
  // Element 0 is empty because "setup" lies outside every mapped drive, and the second argument's
  // bytes come back converted to the single-byte form the expectation spells out.
  EXPECT_EQ(ProgramParamStr(2, argv), (std::vector<std::string>{"", "-source=E:\\Caf\xE9"}));
  // The test needs this environment variable set to the folder holding the test binary; otherwise
  // it stops here.
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  ASSERT_NE(bin, nullptr);
  machine_.SetDrive('X', bin);
  const std::vector<std::string> params = ProgramParamStr(1, argv);
  ASSERT_EQ(params.size(), 1u);
  // The path comes from the running program itself, mapped through drive X, and not from argv[0].
  EXPECT_EQ(params[0], "X:\\setup_test.exe");
  run_.ParamStr = params;
  ParseCommandLine();
  // A program at a drive's root gives the bare drive as its source folder, without a backslash.
  EXPECT_EQ(run_.strSourcePath, "X:");
}

// An argument holding a character Windows-1252 cannot hold is refused with the not-known note,
// as the program's README says, never applied with "?" in its place.
TEST_F(OptionsTest, ArgumentsOutsideTheCodePageAreRefused) {
  // Only the second argument holds a character outside Windows-1252; the others either fit or
  // convert.
  const char* argv[] = {"setup", "-broot=C:\\\xCE\xA9" "bak", "-nostop", "-source=E:\\Caf\xC3\xA9"};
  std::vector<bool> refused;
  run_.ParamStr = ProgramParamStr(4, argv, &refused);
  run_.ParamRefused = refused;
  EXPECT_EQ(refused, (std::vector<bool>{false, true, false, false}));
  // The refused argument stays in ParamStr with "?" in place of the character, so logs and the
  // note can show it.
  EXPECT_EQ(run_.ParamStr[1], "-broot=C:\\?bak");
  ExpectNote("-broot=C:\\?bak");
  ParseCommandLine();
  // The refused -broot= never sets the backup root, while the arguments around it still apply.
  EXPECT_EQ(run_.strBackupRoot, "");
  EXPECT_TRUE(run_.G_fNoStop);
  EXPECT_EQ(run_.strSourcePath, "e:\\caf\xE9");
  EXPECT_TRUE(Logged("Unknown option: \"-broot=C:\\?bak\" (a character outside Windows-1252)"));
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
