// File: setup/script/setup_script_test.cpp
#include "setup/script/setup_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/release_notes_form.h"
#include "setup/ui/windows.h"

namespace setup {
namespace {

namespace ui = platform::ui;

// The date field of every file line: its fourteen digits are read as year, month, day, hour,
// minute and second, so FilesSection expects EncodeDate(2021, 2, 15) plus EncodeTime(13, 45, 10,
// 0).
constexpr const char* kDate = "20210215134510";

// Utf16: text with its byte-order mark, little- or big-endian.
std::string Utf16(std::u16string_view text, bool little) {
  // The byte-order mark comes first: FF FE for little-endian, FE FF for big-endian. The loader can
  // only tell the two orders apart from these bytes, since the text after them is the same.
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += little ? lo : hi;
    bytes += little ? hi : lo;
  }
  return bytes;
}

// Every test ends by expecting script_.Problems() to be empty. run_ is the fixture's run, while
// RunInForce gives a pass its own run, so flags and tables do not carry from one case to the next.
class SetupScriptTest : public SetupWindowsTest {
protected:
  // Parse replaces scriptLines as a whole. That is the member LoadSetupScript fills, so these
  // tests skip the file and hand lines straight to ParseSetupScript.
  void Parse(const std::vector<std::string>& lines) {
    SetupRun().kit.scriptLines = lines;
    // The run in force: a test may put one of its own in force for a case.
    ParseSetupScript({SetupRun().options, SetupRun().paths, SetupRun().kit, SetupRun().kind}, SetupRun().wizard, RunWindows());
  }
  // Builds a seven-field files line: name, disk 1, path index 2, size 1000, kDate, flags, expanded
  // name. With no expanded name the name is used again, so FileLine("a.dll", "r") gives
  // "a.dll,1,2,1000,20210215134510,r,a.dll".
  static std::string FileLine(const std::string& name, const std::string& flags = "",
                              const std::string& expanded = "") {
    return name + ",1,2,1000," + kDate + "," + flags + "," + (expanded.empty() ? name : expanded);
  }
};

// A marker with blanks and capitals starts its section; the fields of a file line are read, the
// expanded name keeping its commas; a second section of a kind appends.
TEST_F(SetupScriptTest, FilesSection) {
  // "file.exe:1" is chunk 1, and "file.ex2:2" is chunk 2 following it, which keeps the chunk order
  // rule. The second line's blanks before disk " 3" and path " 2" are still read, and "R" counts
  // as "r". The third line's expanded name keeps its comma because it is the last field.
  Parse({"; a comment", "", "  *FILES*  ", "file.exe:1,1,2,1000," + std::string(kDate) + ",r,FILE.EXE",
         "file.ex2:2, 3, 2,800," + std::string(kDate) + ",R,FILE.EX2", "  *EndFiles*",
         "*files*", "notes.txt,2,0,5," + std::string(kDate) + ",RU,Notes, Version 2.txt", "*endfiles*"});
  const auto& files = run_.kit.script.files;
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].CompressedName, "file.exe");
  EXPECT_EQ(files[0].ChunkNumber, 1);
  EXPECT_EQ(files[1].ChunkNumber, 2);
  EXPECT_EQ(files[1].Disk, 3);
  EXPECT_TRUE(files[0].fReadOnly && files[1].fReadOnly);
  EXPECT_EQ(files[0].Disk, 1);
  EXPECT_EQ(files[0].Path, 2);
  EXPECT_EQ(files[1].Size, 800);
  EXPECT_EQ(files[0].Date, platform::base::EncodeDate(2021, 2, 15) + platform::base::EncodeTime(13, 45, 10, 0));
  EXPECT_EQ(files[0].ExpandedName, "FILE.EXE");
  EXPECT_EQ(files[2].ExpandedName, "Notes, Version 2.txt");
  EXPECT_TRUE(files[2].fReadOnly && files[2].fDontCompress);
  // diskCount is the highest disk named: 3 from the second line, not the 2 on the last line.
  EXPECT_EQ(run_.kit.script.diskCount, 3);
  EXPECT_EQ(script_.Problems(), "");
}

// Flags: unknown letters log the field once each; inconsistent pairs are logged and kept.
TEST_F(SetupScriptTest, FlagsAndInconsistentPairs) {
  // "rx" mixes a known letter with an unknown one. The pairs "ad", "ae" and "de" are the three
  // inconsistent combinations. "bgnpsw" sets six flags at once.
  Parse({"*files*", FileLine("a.dll", "rx"), FileLine("b.dll", "ad"), FileLine("c.dll", "ae"), FileLine("d.dll", "de"),
         FileLine("e.dll", "bgnpsw"), "*endfiles*"});
  const auto& files = run_.kit.script.files;
  ASSERT_EQ(files.size(), 5u);
  EXPECT_TRUE(files[0].fReadOnly);
  // The unknown-flag message quotes the whole field "rx" and appears exactly once in the memo,
  // while the known "r" still takes effect.
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Flags list \"rx\" contains unknown flags."), 1);
  EXPECT_TRUE(Logged("Inconsistent flags: fAlwaysInstall and fDataFile: b.dll"));
  // An inconsistent pair is only logged: both flags stay set and the line is kept, not refused.
  EXPECT_TRUE(files[1].fAlwaysInstall && files[1].fDataFile);
  EXPECT_TRUE(Logged("Inconsistent flags: fAlwaysInstall and fIfExists: c.dll"));
  EXPECT_TRUE(Logged("Inconsistent flags: fDataFile and fIfExists: d.dll"));
  const InstallFile& e = files[4];
  EXPECT_TRUE(e.fBtrieveFile && e.fExcludeUpgrade && e.fNetwareSystem && e.fExcludeUpdate && e.fShareable &&
              e.fExcludeNew);
}

// Sizes run to 2,147,483,647 (the field is 32 bits signed); 0 is a size, and leading zeros count
// for nothing.
TEST_F(SetupScriptTest, SizesUpToTheLargest) {
  // 2147483647 is the largest signed 32-bit value. One more, 2147483648, is refused in
  // UnsafeAndMalformedLinesAreRefused. "0000000000012" has thirteen digits but reads as 12, so
  // digit count alone does not refuse a size.
  Parse({"*files*", "big.cab,1,0,2147483647," + std::string(kDate) + ",,big.cab",
         "billion.cab,1,0,1000000000," + std::string(kDate) + ",,billion.cab",
         "empty.txt,2,0,0," + std::string(kDate) + ",u,empty.txt",
         "padded.cab,1,0,0000000000012," + std::string(kDate) + ",,padded.cab", "*endfiles*"});
  ASSERT_EQ(run_.kit.script.files.size(), 4u);
  EXPECT_EQ(run_.kit.script.files[0].Size, 2147483647);
  EXPECT_EQ(run_.kit.script.files[1].Size, 1000000000);
  EXPECT_EQ(run_.kit.script.files[2].Size, 0);
  EXPECT_EQ(run_.kit.script.files[3].Size, 12);
  EXPECT_EQ(script_.Problems(), "");
}

// A script that lists no files (none, or an empty section) is fatal after the parse: its own
// error from disk, the download's error under -internet.
TEST_F(SetupScriptTest, NoFilesIsFatal) {
  // Two modes times two empty shapes makes four passes, each in its own run.
  for (bool internet : {false, true}) {
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"*pathlist*", "\\programs", "*endpathlist*"},
          std::vector<std::string>{"*files*", "*endfiles*"}}) {
      RunInForce<> runInForce;
      RunState& run = runInForce.run;
      run.options.internet = internet;
      Parse(lines);
      // ExpectFatal is armed only after the parse. An empty file list passes ParseSetupScript and
      // becomes fatal only in CheckScriptFiles, with the download wording under -internet.
      ExpectFatal(internet ? "Error downloading setup script: Setup cannot continue. Retry the update later, or contact "
                             "technical support for more information."
                           : "Error in setup.lst: the script lists no files to install. Setup cannot continue.");
      CheckScriptFiles(run.options, run.kit);
      EXPECT_TRUE(run.outcome.terminating);
      EXPECT_TRUE(Logged("The setup script lists no files."));
      EXPECT_EQ(script_.Problems(), "");
      // Clears the application's terminated state so the next pass can reach its own fatal error.
      platform::ui::Application().ResetTerminated();
    }
  }
  // Back on the fixture's run_, a single file line is enough for CheckScriptFiles to pass without
  // terminating.
  Parse({"*files*", FileLine("a.dll"), "*endfiles*"});
  CheckScriptFiles(run_.options, run_.kit);
  EXPECT_FALSE(run_.outcome.terminating);
}

// A chunk part 2 or more must follow the part before it.
TEST_F(SetupScriptTest, ChunksOutOfOrder) {
  // "whole.cab" carries no chunk, so "part.cab:3" has no part 2 before it and stops the parse.
  // "never.cab" is never read, and only "whole.cab" reaches the table.
  ExpectFatal("File chunks are out of order.");
  Parse({"*files*", FileLine("whole.cab"), FileLine("part.cab:3"), FileLine("never.cab"), "*endfiles*"});
  EXPECT_EQ(run_.kit.script.files.size(), 1u);
  EXPECT_EQ(script_.Problems(), "");
}

// The 4002nd file line stops the parse.
TEST_F(SetupScriptTest, TooManyFiles) {
  // 4002 file lines between the markers. The table ends at kMaxScriptFiles entries, so the line
  // that breaks the bound is not added.
  std::vector<std::string> lines = {"*files*"};
  for (int n = 0; n < 4002; ++n) lines.push_back(FileLine("f" + std::to_string(n) + ".dat"));
  lines.push_back("*endfiles*");
  ExpectFatal("Too many files in distribution");
  Parse(lines);
  EXPECT_EQ(run_.kit.script.files.size(), kMaxScriptFiles);
  EXPECT_EQ(script_.Problems(), "");
}

// Paths, moves and data files; "orlenne\" is dropped from data files; "\" names the root.
TEST_F(SetupScriptTest, PathsMovesAndDataFiles) {
  // superLog makes the parse log each data file and each move with its flags, which the Logged
  // checks below rely on.
  run_.options.superLog = true;
  // "\\" becomes "" for the root and "\\programs\\" loses its trailing backslash. "OeD" shows move
  // flags are read without case. "\\a.txt,\\b.txt," is valid with an empty flags field because it
  // still has three fields. "ORLENNE\\" is stripped without case, "data\\extap.btr" stays as it
  // is, and "\\data\\jcki" loses its leading backslash.
  Parse({"*pathlist*", "\\", "\\programs\\", "\\data", "*endpathlist*",
         "*movefiles*", "\\programs\\old.dll,\\programs\\new.dll,OeD", "\\a.txt,\\b.txt,", "*endmovefiles*",
         "*datafiles*", "ORLENNE\\DATA\\AP.BTR", "data\\extap.btr", "\\data\\jcki", "*enddatafiles*"});
  EXPECT_EQ(run_.kit.script.paths, (std::vector<std::string>{"", "\\programs", "\\data"}));
  ASSERT_EQ(run_.kit.script.moves.size(), 2u);
  EXPECT_EQ(run_.kit.script.moves[0].SourceFile, "\\programs\\old.dll");
  EXPECT_EQ(run_.kit.script.moves[0].DestFile, "\\programs\\new.dll");
  EXPECT_TRUE(run_.kit.script.moves[0].fOverwrite && run_.kit.script.moves[0].fIfExists && run_.kit.script.moves[0].fDeleteIfExists);
  EXPECT_FALSE(run_.kit.script.moves[1].fOverwrite);
  ASSERT_EQ(run_.kit.script.dataFiles.size(), 3u);
  EXPECT_EQ(run_.kit.script.dataFiles[0].FileName, "DATA\\AP.BTR");
  EXPECT_EQ(run_.kit.script.dataFiles[1].FileName, "data\\extap.btr");
  EXPECT_EQ(run_.kit.script.dataFiles[2].FileName, "data\\jcki");  // a leading backslash names the same file
  EXPECT_TRUE(Logged("DataFile=\"DATA\\AP.BTR\""));
  EXPECT_TRUE(Logged("MoveFile SourceFile=\"\\programs\\old.dll\""));
  EXPECT_TRUE(Logged("     fDeleteIfExists is set"));
}

// Names that would leave the product folder, and malformed lines, stop the parse with their
// line number.
TEST_F(SetupScriptTest, UnsafeAndMalformedLinesAreRefused) {
  // The "orlenne" prefix is stripped before the check, so the message quotes "..\\..\\boot.ini". A
  // trailing blank in "2 " is refused, although FilesSection accepts leading blanks. February 30
  // and a ten-digit date are both refused as dates.
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"*pathlist*", "\\programs", "..\\x", "*endpathlist*"},
       "Error in setup.lst, line 3: the path \"..\\x\" leaves the product folder"},
      {{"*pathlist*", "C:\\x", "*endpathlist*"}, "Error in setup.lst, line 2: the path \"C:\\x\" leaves the product folder"},
      {{"*pathlist*", "\\\\srv\\x", "*endpathlist*"},
       "Error in setup.lst, line 2: the path \"\\\\srv\\x\" leaves the product folder"},
      {{"*files*", "a.dll,1,0,5," + std::string(kDate) + ",,a/b"},
       "Error in setup.lst, line 2: the name \"a/b\" is not a file name"},
      {{"*files*", "..,1,0,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the name \"..\" is not a file name"},
      {{"*files*", "a.dll,1,0,5," + std::string(kDate) + ",,..\\..\\win.ini"},
       "Error in setup.lst, line 2: the name \"..\\..\\win.ini\" is not a file name"},
      {{"*movefiles*", "\\a.txt,\\..\\b.txt,o"},
       "Error in setup.lst, line 2: the path \"\\..\\b.txt\" leaves the product folder"},
      // Path-list and move-list entries are joined to the root as they stand: "static" would
      // name C:\orlennestatic, beside the root.
      {{"*pathlist*", "\\programs", "static", "*endpathlist*"},
       "Error in setup.lst, line 3: the path \"static\" does not start with \"\\\""},
      {{"*pathlist*", ""}, "Error in setup.lst, line 2: the path \"\" does not start with \"\\\""},
      {{"*movefiles*", "programs\\a.dll,\\programs\\b.dll,d"},
       "Error in setup.lst, line 2: the path \"programs\\a.dll\" does not start with \"\\\""},
      {{"*movefiles*", "\\programs\\a.dll,programs\\b.dll,o"},
       "Error in setup.lst, line 2: the path \"programs\\b.dll\" does not start with \"\\\""},
      {{"*files*", "a.dll,0,0,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the disk \"0\" is not a disk number (1 or more)"},
      {{"*files*", "a.dll,-1,0,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the disk \"-1\" is not a disk number (1 or more)"},
      {{"*files*", "a.dll,1,0,-5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the size \"-5\" is not a number of bytes"},
      {{"*files*", "a.dll,1,0,2147483648," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the size \"2147483648\" is not a number of bytes"},
      {{"*datafiles*", "orlenne\\..\\..\\boot.ini"},
       "Error in setup.lst, line 2: the path \"..\\..\\boot.ini\" leaves the product folder"},
      {{"*files*", "a.dll,1,0,5," + std::string(kDate) + ",r"}, "Error in setup.lst, line 2: a files line needs seven fields"},
      {{"*movefiles*", "a.txt,b.txt"}, "Error in setup.lst, line 2: a movefiles line needs three fields"},
      {{"*files*", "a.dll,x,0,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the disk \"x\" is not a disk number (1 or more)"},
      {{"*files*", "a.dll,1,2 ,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the path index \"2 \" is not a number of the path list"},
      {{"*files*", "a.dll,1,-1,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the path index \"-1\" is not a number of the path list"},
      {{"*files*", "a.dll,1,0,5k," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the size \"5k\" is not a number of bytes"},
      {{"*files*", "a.dll:x,1,0,5," + std::string(kDate) + ",,a.dll"},
       "Error in setup.lst, line 2: the chunk number of \"a.dll:x\" is not a number"},
      {{"*files*", "a.dll,1,0,5,20210230134510,,a.dll"}, "Error in setup.lst, line 2: the date \"20210230134510\" is not a date"},
      {{"*files*", "a.dll,1,0,5,2021021513,,a.dll"}, "Error in setup.lst, line 2: the date \"2021021513\" is not a date"},
  };
  for (const Case& c : cases) {
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    // Armed before Parse, because these errors fire during the parse itself.
    ExpectFatal(c.message);
    std::vector<std::string> lines = c.lines;
    // A valid path-list section appended after each bad line: finding "\\never" in the table would
    // show the parse ran past its first fatal line.
    lines.push_back("*pathlist*");  // never reached
    lines.push_back("\\never");
    lines.push_back("*endpathlist*");
    Parse(lines);
    EXPECT_TRUE(run.outcome.terminating) << c.message;
    // "\\never" is absent, so parsing stopped at the bad line rather than logging it and going on.
    EXPECT_TRUE(std::find(run.kit.script.paths.begin(), run.kit.script.paths.end(), "\\never") == run.kit.script.paths.end());
    EXPECT_EQ(script_.Problems(), "") << c.message;
    platform::ui::Application().ResetTerminated();
  }
}

// The script ending inside each section gives that section's fatal error, at its first line
// and further in.
TEST_F(SetupScriptTest, UnclosedSections) {
  // Two wordings. File, move and data sections say "Cannot find" when the script ends at once, and
  // "Can't find" once a content line was read. Page sections say "Error in *x* entry" at once,
  // quoting the marker in lower case even when it was opened in mixed case, like "*DoneScreen*".
  struct Case {
    const char* open;
    const char* atStart;
    const char* later;
  } cases[] = {
      {"*pathlist*", "Cannot find *endpathlist* entry in setup.lst", "Cannot find *endpathlist* entry in setup.lst"},
      {"*options*", "Cannot find *endoptions* entry in setup.lst", "Cannot find *endoptions* entry in setup.lst"},
      {"*kivini*", "Cannot find *endkivini* entry in setup.lst", "Cannot find *endkivini* entry in setup.lst"},
      {"*files*", "Cannot find *endfiles* entry in setup.lst", "Can't find *endfiles* entry in setup.lst"},
      {"*movefiles*", "Cannot find *endmovefiles* entry in setup.lst", "Can't find *endmovefiles* entry in setup.lst"},
      {"*datafiles*", "Cannot find *enddatafiles* entry in setup.lst", "Can't find *enddatafiles* entry in setup.lst"},
      {"*welcomescreen*", "Error in *welcomescreen* entry in setup.lst", "Cannot find *endwelcomescreen* entry in setup.lst"},
      {"*releasenotes*", "Error in *releasenotes* entry in setup.lst", "Cannot find *endreleasenotes* entry in setup.lst"},
      {"*custommessage*", "Error in *custommessage* entry in setup.lst", "Cannot find *endcustommessage* entry in setup.lst"},
      {"*DoneScreen*", "Error in *donescreen* entry in setup.lst", "Cannot find *enddonescreen* entry in setup.lst"},
      {"*BannerText*", "Error in *bannertext* entry in setup.lst", "Cannot find *endbannertext* entry in setup.lst"},
      {"*BackgroundText*", "Error in *backgroundtext* entry in setup.lst", "Cannot find *endbackgroundtext* entry in setup.lst"},
      {"*InstallType*", "Error in *installtype* entry in setup.lst", "Cannot find *endinstalltype* entry in setup.lst"},
      {"*PassToLog*", "Error in *passtolog* entry in setup.lst", "Cannot find *endpasstolog* entry in setup.lst"},
  };
  const std::string contentFor = FileLine("a.dll");
  for (const Case& c : cases) {
    for (bool later : {false, true}) {
      RunInForce<> runInForce;
      RunState& run = runInForce.run;
      // The unclosed-section error is expected even with noFatal set.
      run.options.noFatal = true;
      ExpectFatal(later ? c.later : c.atStart);
      std::vector<std::string> lines = {c.open};
      if (later) {
        const std::string open = c.open;
        // Each section gets content it accepts: a full files line, a three-field move, or a path
        // starting with "\\". That leaves the missing end marker as the only fault.
        lines.push_back(open == "*files*"       ? contentFor
                        : open == "*movefiles*" ? "\\a.txt,\\b.txt,"
                        : open == "*pathlist*"  ? "\\content"
                                                : "content");
      }
      Parse(lines);
      EXPECT_EQ(script_.Problems(), "") << c.open << (later ? " later" : " at start");
    }
  }
}

// An empty section closes at once with a warning and swallows nothing after it.
TEST_F(SetupScriptTest, EmptySectionsClose) {
  // The openers mix cases, as "*PassToLog*" shows, while the warning quotes each opener as
  // written.
  const char* pairs[][2] = {{"*options*", "*endoptions*"}, {"*files*", "*endfiles*"},
                            {"*PassToLog*", "*endpasstolog*"}, {"*welcomescreen*", "*endwelcomescreen*"}};
  for (const auto& pair : pairs) {
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    // Only "\\programs" ends up in paths. The closing marker right after the opener was not taken
    // as content, and the path-list section after it was still read.
    Parse({pair[0], pair[1], "*pathlist*", "\\programs", "*endpathlist*"});
    EXPECT_EQ(run.kit.script.paths, std::vector<std::string>{"\\programs"}) << pair[0];
    EXPECT_TRUE(Logged("Warning: Empty section in setup.lst: " + std::string(pair[0]))) << pair[0];
    EXPECT_FALSE(run.outcome.terminating);
  }
}

// Single-line sections: pages by their exact names, junk warnings, install type, custom
// message; release notes as a file or as text; lines passed to the log and the report;
// options applied; unknown directives warned; "<!DOCTYPE" fatal only with -internet.
TEST_F(SetupScriptTest, PageSettingsAndOtherSections) {
  // "donescreen1" is not a known page by its exact name, so it falls back to DoneScreen1 with a
  // log line. "extra" after the welcome page is junk, and the banner text is dropped. "-bogus" is
  // only logged. Without -internet, "<!DOCTYPE html>" and "whatever" are just unknown directives.
  Parse({"*welcomescreen*", "NewWelcome", "extra", "*endwelcomescreen*",
         "*DoneScreen*", "donescreen1", "*enddonescreen*",
         "*InstallType*", "uPdAtE", "*endinstalltype*",
         "*custommessage*", "Call support first.", "*endcustommessage*",
         "*BannerText*", "ignored", "*endbannertext*",
         "*releasenotes*", "This release adds A.", "And B.", "*endreleasenotes*",
         "*PassToLog*", "Kit built 2021-02-15", "*endpasstolog*",
         "*options*", "-NoStop", "-bogus", "*endoptions*",
         "<!DOCTYPE html>", "whatever"});
  EXPECT_EQ(run_.wizard.welcomePage, "NewWelcome");
  EXPECT_TRUE(Logged("Warning: Junk in setup.lst after *welcomescreen*"));
  EXPECT_EQ(run_.wizard.donePage, "DoneScreen1");
  EXPECT_TRUE(Logged("Requested done screen \"donescreen1\" is not on file. Using DoneScreen1."));
  // "uPdAtE" is matched without case and stored as install type 1.
  EXPECT_EQ(run_.kit.scriptInstallType, 1);
  EXPECT_EQ(run_.kit.script.customMessage, "Call support first.");
  EXPECT_TRUE(run_.options.showCustomMessage);
  EXPECT_TRUE(run_.options.releaseNotes);
  // Without a "FILE=" line, the release-notes lines go into the release-notes memo as they stand,
  // one memo line per script line.
  EXPECT_EQ(ReleaseNotesWindow().rnMemo->Lines(), (std::vector<std::string>{"This release adds A.", "And B."}));
  EXPECT_TRUE(Logged("Kit built 2021-02-15"));
  EXPECT_EQ(runLog_.report.first, std::vector<std::string>{"Kit built 2021-02-15"});
  EXPECT_TRUE(run_.options.noStop);
  EXPECT_TRUE(Logged("Unknown option \"-bogus\" in options group."));
  EXPECT_TRUE(Logged("Warning: Unknown directive in setup.lst: <!DOCTYPE html>"));
  EXPECT_TRUE(Logged("Warning: Unknown directive in setup.lst: whatever"));

  // A new run under -internet, where a leading "<!doctype" in any case is fatal and the path list
  // after it is never read.
  RunInForce<> runInForce;
  RunState& run = runInForce.run;
  run.options.internet = true;
  ExpectFatal("Error downloading setup script: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  Parse({"<!doctype html>", "*pathlist*", "\\x", "*endpathlist*"});
  EXPECT_TRUE(run.kit.script.paths.empty());
  // A first release-notes line of "FILE=" hands the rest as releaseNotesParameters. The "more"
  // line after it is not added to the parameters.
  Parse({"*releasenotes*", "FILE=C:\\Kit\\notes.rtf", "more", "*endreleasenotes*"});
  EXPECT_EQ(run.kit.script.releaseNotesParameters, "C:\\Kit\\notes.rtf");
  EXPECT_TRUE(run.options.releaseNotes);
  EXPECT_EQ(script_.Problems(), "");
}

// LoadSetupScript finds setup.lst in the source folder (disk1 under -testmode), honours both
// byte-order marks and LF endings, and fails with its own texts when there is none.
TEST_F(SetupScriptTest, LoadSetupScript) {
  // Four encodings of one script. The first is single-byte with CRLF, with é as the byte E9. The
  // second is UTF-8 with its mark and LF, and no final newline. The last two are UTF-16 in both
  // byte orders, the little-endian one under -testmode. All four must give the same path
  // "\\caf\xE9", so é always ends up as the byte E9.
  struct Case {
    std::string bytes;
    bool testMode;
  } cases[] = {
      {"*pathlist*\r\n\\caf\xE9\r\n*endpathlist*\r\n", false},
      {"\xEF\xBB\xBF*pathlist*\n\\caf\xC3\xA9\n*endpathlist*", false},
      {Utf16(u"*pathlist*\n\\caf\u00E9\n*endpathlist*", true), true},
      {Utf16(u"*pathlist*\n\\caf\u00E9\n*endpathlist*", false), false},
  };
  for (const Case& c : cases) {
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    run.paths.source = "D:\\Kit";
    run.options.testMode = c.testMode;
    // Under -testmode the script is looked for in the disk1 folder below the source folder, not in
    // the source folder itself.
    machine_.WriteFile(c.testMode ? "D:\\Kit\\disk1\\setup.lst" : "D:\\Kit\\setup.lst", c.bytes);
    LoadSetupScript(run.options, run.paths, run.kit, run.outcome, {}, RunWindows());  // the script is on disk
    ParseSetupScript({run.options, run.paths, run.kit, run.kind}, run.wizard, RunWindows());
    EXPECT_EQ(run.kit.script.paths, std::vector<std::string>{"\\caf\xE9"});
    EXPECT_EQ(run.paths.scriptFile, c.testMode ? "D:\\Kit\\disk1\\setup.lst" : "D:\\Kit\\setup.lst");
    // The first memo line reports the script file's date once the load succeeds.
    EXPECT_EQ(MemoTexts()[0].rfind("Script file date is ", 0), 0u);
  }

  RunInForce<> runInForce;
  RunState& run = runInForce.run;
  // No setup.lst on disk and empty sources. The log keeps the full path that was tried, while the
  // user sees only "Cannot locate".
  run.paths.source = "D:\\Nothing";
  ExpectFatal("Cannot locate the setup.lst file. Setup cannot continue.");
  LoadSetupScript(run.options, run.paths, run.kit, run.outcome, {}, RunWindows());  // no payload to take it from
  EXPECT_TRUE(Logged("Script file does not exist. Filename is \"D:\\Nothing\\setup.lst\"."));
  platform::ui::Application().ResetTerminated();

  RunInForce<> netInForce;
  RunState& net = netInForce.run;
  net.options.internet = true;
  net.paths.scriptFile = "D:\\none.lst";
  // A download that brought nothing (the server's own failures are tested with the download).
  ExpectFatal("Unable to download setup script. Firewall or antivirus software may be preventing setup from "
              "connecting to the Internet. Setup cannot continue.");
  // Under -internet the download answers "" (it put no script anywhere) and no payload source is
  // given. The fatal wording points at the connection, not at a missing file.
  LoadSetupScript(net.options, net.paths, net.kit, net.outcome, {[] { return std::string(); }, nullptr}, RunWindows());
  EXPECT_EQ(script_.Problems(), "");
}

// Only a regular setup.lst is read, and only up to its bound: a pipe in its place is refused at
// once (never waited on) and a file past the bound is not read; both as a script not found.
TEST_F(SetupScriptTest, ScriptThatIsNoFileOrTooLongIsNotRead) {
  // Writing "keep" creates the D:\Pipe folder on the host, so mkfifo can put a pipe named
  // setup.lst inside it.
  machine_.WriteFile("D:\\Pipe\\keep", "");
  ASSERT_EQ(::mkfifo((machine_.HostPath("D:\\Pipe") + "/setup.lst").c_str(), 0644), 0);
  machine_.WriteFile("D:\\Long\\setup.lst", "");
  // truncate makes the file one byte past the bound, 16 << 20 = 16777216 plus 1, without writing
  // its bytes. The size alone must refuse it.
  ASSERT_EQ(::truncate(machine_.HostPath("D:\\Long\\setup.lst").c_str(), kMaxScriptBytes + 1), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"D:\\Pipe", "Script file \"D:\\Pipe\\setup.lst\" cannot be read: Access is denied."},
      {"D:\\Long", "Script file \"D:\\Long\\setup.lst\" holds " + std::to_string(kMaxScriptBytes + 1) +
                       " bytes, more than " + std::to_string(kMaxScriptBytes) + "; it is not read."}};
  // Both cases end in the same "Cannot locate" fatal error, with only the logged detail telling
  // them apart, and scriptLines stays empty.
  for (const auto& [source, logged] : cases) {
    SCOPED_TRACE(source);
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    run.paths.source = source;
    ExpectFatal("Cannot locate the setup.lst file. Setup cannot continue.");
    LoadSetupScript(run.options, run.paths, run.kit, run.outcome, {}, RunWindows());
    EXPECT_TRUE(Logged(logged));
    EXPECT_TRUE(run.kit.scriptLines.empty());
    platform::ui::Application().ResetTerminated();
  }
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
