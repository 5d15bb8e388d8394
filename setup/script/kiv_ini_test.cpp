// File: setup/script/kiv_ini_test.cpp
#include "setup/script/kiv_ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/windows.h"

namespace setup {
namespace {

namespace ui = platform::ui;

// KivIniFileName gives this path because the fixture sets the root to "C:\\Orlenne" and leaves
// kivIniFile blank.
constexpr const char* kKivIni = "C:\\Orlenne\\programs\\kiv.ini";
// The CRLF line ends, the comment line, the blanks in "Other = keep  " and the blank line before
// [Paths] let each test check that an edit leaves the rest of the file byte for byte; a new key in
// [Settings] lands after "Other" and before that blank line.
const std::string kOriginal =
    "; the product's settings\r\n"
    "[Settings]\r\n"
    "G_fOld=1\r\n"
    "Other = keep  \r\n"
    "\r\n"
    "[Paths]\r\n"
    "Report=c:\\old\r\n";

// Each test starts with kOriginal in the file and the root set.
class KivIniTest : public SetupWindowsTest {
protected:
  KivIniTest() {
    run_.paths.orlenne = "C:\\Orlenne";
    machine_.WriteFile(kKivIni, kOriginal);
  }
  // Reads the raw bytes, so comparisons see line ends and spacing.
  std::string File() const { return machine_.ReadFile(kKivIni); }
  // install is copied into KivIniRun by value while the other members are references, so Edits()
  // must be called after run_.kind.install is set, as the loop below does.
  KivIniRun Edits() { return {run_.options, run_.paths, run_.kind.install, run_.outcome, RunWindows()}; }
};

// The value forms against the three install types; the rest of the file stays byte for byte.
TEST_F(KivIniTest, ValueFormsByInstallType) {
  // The prefixes and "*delete*" are compared with their letter case, so "new:3" and "*DELETE*" are
  // written as plain values, and a value keeps any further ";" ("c:\\a;b").
  struct Case {
    TInstallType type;
    const char* line;
    std::string file;
  } cases[] = {
      {itNew, "Settings;G_fUseX;UPDATE:1", kOriginal},
      {itUpdate, "Settings;G_fUseX;UPDATE:1",
       "; the product's settings\r\n[Settings]\r\nG_fOld=1\r\nOther = keep  \r\nG_fUseX=1\r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itUpgrade, "Settings;G_fUseX;UPDATE:1", kOriginal},
      {itUpgrade, "Settings;G_fOld;UPGRADE:2",
       "; the product's settings\r\n[Settings]\r\nG_fOld=2\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itNew, "Settings;G_fOld;NEW:3",
       "; the product's settings\r\n[Settings]\r\nG_fOld=3\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itUpdate, "Settings;G_fOld;new:3",
       "; the product's settings\r\n[Settings]\r\nG_fOld=new:3\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itUpdate, "Settings;G_fOld;*delete*",
       "; the product's settings\r\n[Settings]\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itUpdate, "Settings;G_fOld;*DELETE*",
       "; the product's settings\r\n[Settings]\r\nG_fOld=*DELETE*\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\old\r\n"},
      {itUpdate, "Paths;Report;c:\\a;b",
       "; the product's settings\r\n[Settings]\r\nG_fOld=1\r\nOther = keep  \r\n\r\n[Paths]\r\nReport=c:\\a;b\r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from the original file, so one case's edit cannot change the next.
    machine_.WriteFile(kKivIni, kOriginal);
    run_.kind.install = c.type;
    // An edit skipped because its prefix names another install type still answers true.
    EXPECT_TRUE(SetKivIni(c.line, Edits())) << c.line;
    EXPECT_EQ(File(), c.file) << c.line;
  }
  // Neither skipped nor applied edits count as errors.
  EXPECT_EQ(run_.outcome.errorCount, 0);
}

// Only 500 characters after the first ";" count; -nokivini applies nothing but reads go on;
// -kivini= names another file.
TEST_F(KivIniTest, CutNoKivIniAndOtherFile) {
  const std::string key = "LongKey";
  const std::string value(600, 'v');
  // The line is "Paths;LongKey;" followed by 600 v's; only 500 characters after the first ";" are
  // kept, so "LongKey;" takes 8 of them.
  EXPECT_TRUE(SetKivIni("Paths;" + key + ";" + value, Edits()));
  platform::winenv::IniFile ini(kKivIni);
  // Worked: 500 - 7 - 1 = 492 v's are stored.
  EXPECT_EQ(ini.ReadString("Paths", key, ""), std::string(kKivIniEditLimit - key.size() - 1, 'v'));

  machine_.WriteFile(kKivIni, kOriginal);
  // -nokivini makes SetKivIni answer true without touching the file, yet ReadKivIniInt still sees
  // G_fOld=1.
  run_.options.noKivIni = true;
  EXPECT_TRUE(SetKivIni("Settings;G_fOld;*delete*", Edits()));
  EXPECT_EQ(File(), kOriginal);
  EXPECT_EQ(ReadKivIniInt(run_.paths, "Settings", "G_fOld"), 1);

  run_.options.noKivIni = false;
  // A non-blank kivIniFile redirects every edit and read; the empty file gets the section created.
  run_.paths.kivIniFile = "D:\\Cfg\\kiv.ini";
  machine_.WriteFile("D:\\Cfg\\kiv.ini", "");
  EXPECT_TRUE(SetKivIni("Settings;G_fDownLoadSystem;1", Edits()));
  EXPECT_EQ(machine_.ReadFile("D:\\Cfg\\kiv.ini"), "[Settings]\r\nG_fDownLoadSystem=1\r\n");
  // The lower-cased section and key still find the entry written with other letter case.
  EXPECT_EQ(ReadKivIniInt(run_.paths, "settings", "g_fdownloadsystem"), 1);
  EXPECT_EQ(File(), kOriginal);
}

// ReadKivIniInt: decimal integers only; anything else reads 0.
TEST_F(KivIniTest, ReadKivIniInt) {
  // B, F and C show that trailing text, a leading "$" and an empty value read 0; E shows
  // surrounding blanks do not stop the read.
  machine_.WriteFile(kKivIni, "[Settings]\r\nA=12\r\nB=12abc\r\nC=\r\nD=-3\r\nE= 7 \r\nF=$10\r\n");
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"A", 12}, {"B", 0}, {"C", 0}, {"D", -3}, {"E", 7}, {"F", 0}, {"Missing", 0}};
  for (const Case& c : cases) EXPECT_EQ(ReadKivIniInt(run_.paths, "Settings", c.key), c.value) << c.key;
}

// Two failed writes: logged each, counted twice, one warning.
TEST_F(KivIniTest, FailedWritesWarnOnce) {
  // Every write to the file fails; the error number shows in the log lines checked below.
  machine_.AddFault("denywrite", kKivIni);
  // Only one form is expected: the second failure finds outcome.kivIniWarned set and shows no
  // warning.
  script_.ExpectForm("Warning", [](ui::TForm& form) {
    EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(),
              "Internal error: Unable to modify the configuration file. Please contact technical support and report "
              "this error. Setup is able to continue.");
    ui::UserClick(form, "btnOk");
  });
  EXPECT_FALSE(SetKivIni("Settings;A;1", Edits()));
  EXPECT_FALSE(SetKivIni("Settings;G_fOld;*delete*", Edits()));
  EXPECT_EQ(run_.outcome.errorCount, 2);
  EXPECT_EQ(File(), kOriginal);
  const std::vector<std::string> texts = MemoTexts();
  // The log quotes the text after the first ";", not the section.
  EXPECT_EQ(texts[0], "Can't set kiv.ini: \"A;1\", GetLastError()=5");
  EXPECT_EQ(texts.back(), "Can't set kiv.ini: \"G_fOld;*delete*\", GetLastError()=5");
  EXPECT_EQ(script_.Problems(), "");
}

// Blanks around the section or the key are not part of the names: the edit changes (or
// deletes) the key the file holds instead of adding a second one that the first would hide.
TEST_F(KivIniTest, BlanksAroundSectionAndKey) {
  run_.kind.install = itUpdate;
  // Blanks and a tab around the section and key are trimmed, so the existing G_fOld is changed and
  // Report deleted rather than new keys added.
  EXPECT_TRUE(SetKivIni(" Settings ; G_fOld ;2", Edits()));
  EXPECT_TRUE(SetKivIni("Paths\t;Report ;*delete*", Edits()));
  // Deleting Report removes its whole line; the [Paths] header stays.
  EXPECT_EQ(File(), "; the product's settings\r\n[Settings]\r\nG_fOld=2\r\nOther = keep  \r\n\r\n[Paths]\r\n");
  EXPECT_EQ(ReadKivIniInt(run_.paths, "Settings", "G_fOld"), 2);
}

// Lines that cannot be split are fatal errors; under -nofatal they are skipped and the section
// walk goes on.
TEST_F(KivIniTest, SplitErrors) {
  // A missing first ";" and an empty or blank section both give error 1.
  for (const char* line : {"NoSemicolon", ";Key;Value", "  ;Key;Value"}) {
    script_.ExpectForm("Fatal Error", [](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), "Error in SetKivIni(): 1: No semicolon in KivIni");
      form.SetModalResult(ui::mrOk);
    });
    EXPECT_FALSE(SetKivIni(line, Edits()));
  }
  // A missing second ";" and an empty or blank key both give error 2.
  for (const char* line : {"Settings;KeyOnly", "Settings;;Value", "Settings; ;Value"}) {
    script_.ExpectForm("Fatal Error", [](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), "Error in SetKivIni(): 2: No semicolon in KivIni");
      form.SetModalResult(ui::mrOk);
    });
    EXPECT_FALSE(SetKivIni(line, Edits()));
  }
  EXPECT_EQ(File(), kOriginal);
  // Without -nofatal the fatal boxes mark the run as terminating.
  EXPECT_TRUE(run_.outcome.terminating);
  EXPECT_EQ(script_.Problems(), "");
}

// ApplyKivIniSection walks every *kivini* section of the script in order; an empty section
// closes with a warning; a section with no end is fatal; under -nofatal a bad line is skipped.
TEST_F(KivIniTest, ApplySections) {
  // Under -nofatal the box for "bad line" lets the walk go on to "Settings;B;2".
  run_.options.noFatal = true;
  // Markers match after trimming and regardless of letter case; the path list is passed over; A is
  // written twice, so the last section's 3 stands.
  const std::vector<std::string> script = {"*pathlist*", "\\programs", "*endpathlist*",
                                          "  *KIVINI*  ", "Settings;A;1", "bad line", "Settings;B;2", " *EndKivIni* ",
                                          "*kivini*", "*endkivini*",
                                          "*kivini*", "Settings;A;3", "*endkivini*"};
  // One box is expected: the one for "bad line".
  script_.ExpectForm("Fatal Error", [](ui::TForm& form) { form.SetModalResult(ui::mrOk); });
  ApplyKivIniSection(script, Edits());
  platform::winenv::IniFile ini(kKivIni);
  EXPECT_EQ(ini.ReadString("Settings", "A", ""), "3");
  EXPECT_EQ(ini.ReadString("Settings", "B", ""), "2");
  std::vector<std::string> texts = MemoTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Warning: Empty section in setup.lst: *kivini*"), texts.end());

  run_.options.noFatal = false;
  // No closing marker: C and D are applied before the walk runs past the end.
  const std::vector<std::string> unended = {"*kivini*", "Settings;C;1", "Settings;D;1"};
  script_.ExpectForm("Fatal Error", [](ui::TForm& form) {
    EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), "Cannot find *endkivini* entry in setup.lst");
    form.SetModalResult(ui::mrOk);
  });
  ApplyKivIniSection(unended, Edits());
  // D was written before the fatal error stopped the walk.
  EXPECT_EQ(ini.ReadString("Settings", "D", ""), "1");
  EXPECT_TRUE(run_.outcome.terminating);
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
