// File: setup/engine/begin_file_copy_test.cpp
#include "setup/engine/begin_file_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/engine/copy_steps.h"
#include "setup/script/file_list.h"
#include "setup/sources/szdd.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
namespace ui = platform::ui;
using platform::base::TDateTime;

constexpr TDateTime kDate = 46000.5;  // 2025-12-09 12:00

// A product folder C:\Orl and a kit on D:\kit, one folder per disk (test mode) or all in one.
class BeginFileCopyTest : public SetupWindowsTest {
protected:
  BeginFileCopyTest() {
    UpdateOfOrl();
    run_.paths.source = "D:\\kit";
    run_.paths.temp = "C:\\TEMP\\";
    run_.options.testMode = true;
    run_.kit.script.paths = {"", "\\programs"};
  }
  RunSources sources_;  // the payload and downloads of the fixture's run
  CopyEngineHooks hooks_ = RunEngineHooks(sources_, run_.options, run_.paths, run_.kit, run_.kind);
  // Kit: adds an entry and its distribution file (compressed unless flags hold u).
  InstallFile& Kit(const std::string& name, const std::string& bytes, int disk = 1, const std::string& flags = "",
                   int chunk = 0) {
    InstallFile f;
    f.ExpandedName = name;
    f.fDontCompress = flags.find('u') != std::string::npos;
    f.fReadOnly = flags.find('r') != std::string::npos;
    f.fDataFile = flags.find('d') != std::string::npos;
    f.CompressedName = f.fDontCompress ? name : name.substr(0, name.size() - 1) + "_";
    f.Disk = disk;
    f.Path = 1;
    f.ChunkNumber = chunk;
    f.Size = static_cast<int32_t>(bytes.size());
    f.Date = kDate;
    machine_.WriteFile(KitPath(f), f.fDontCompress ? bytes : SzddCompress(bytes, name.back()));
    run_.kit.script.files.push_back(f);
    run_.kit.script.diskCount = std::max(run_.kit.script.diskCount, disk);
    return run_.kit.script.files.back();
  }
  std::string KitPath(const InstallFile& f) const {
    return run_.options.testMode ? "D:\\kit\\disk" + std::to_string(f.Disk) + "\\" + f.CompressedName
                            : "D:\\kit\\" + f.CompressedName;
  }
  bool Run() {
    PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
    return BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig, hooks_, RunWindows());
  }
  std::string Installed(const std::string& name) const { return machine_.ReadFile("C:\\Orl\\programs\\" + name); }
  void Answer(const std::string& caption, const std::string& button, const std::string& text = {}) {
    script_.ExpectForm(caption, [button, text](ui::TForm& form) {
      if (!text.empty()) {
        const std::string shown = ui::FindControl(form, "lblMessage").Caption();
        EXPECT_EQ(shown, text);
      }
      ui::UserClick(form, button);
    });
  }
  void AnswerInsert(const std::string& text, const std::string& button) {
    script_.ExpectForm("Insert Disk", [text, button](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblDisk").Caption(), text);
      ui::UserClick(form, button);
    });
  }
};

// Installed files are stamped at the script's Date + 0.25 day (1980-02-29 when that is
// earlier), written as UTC: the same whatever the machine's zone, in summer and in winter.
TEST_F(BeginFileCopyTest, FilesAreStampedSixHoursAfterTheirDateInAnyZone) {
  using platform::base::EncodeDate;
  const TDateTime winter = EncodeDate(2026, 1, 15) + 0.5;
  const TDateTime summer = EncodeDate(2026, 7, 1) + 0.5;
  const TDateTime early = EncodeDate(1970, 1, 1);
  for (const char* zone : {"America/Chicago", "Asia/Tokyo", "UTC"}) {
    SCOPED_TRACE(zone);
    machine_.SetSetting("Machine", "TimeZone", zone);
    run_.kit.script.files.clear();
    for (const char* name : {"winter.txt", "summer.txt", "early.txt"})
      (void)winenv::DeleteFileAt(std::string("C:\\Orl\\programs\\") + name);
    Kit("winter.txt", "w", 1, "u").Date = winter;
    Kit("summer.txt", "s", 1, "u").Date = summer;
    Kit("early.txt", "e", 1, "u").Date = early;
    EXPECT_TRUE(Run());
    const struct {
      const char* name;
      TDateTime stamp;
    } files[] = {{"winter.txt", winter + 0.25}, {"summer.txt", summer + 0.25}, {"early.txt", EncodeDate(1980, 2, 29)}};
    for (const auto& f : files) {
      TDateTime stamped = 0;
      ASSERT_EQ(winenv::GetLastWriteTimeUtc(std::string("C:\\Orl\\programs\\") + f.name, stamped), 0u);
      EXPECT_NEAR(stamped, f.stamp, 0.5 / 86400) << f.name;
    }
  }
}

TEST_F(BeginFileCopyTest, InstallsAKitAndASecondRunInstallsNothing) {
  // The machine's zone plays no part in the stamps and their comparison.
  machine_.SetSetting("Machine", "TimeZone", "UTC-6");
  const std::string program(30000, 'p');
  const std::string part1 = "first part of the joined file ";
  Kit("ap.exe", program, 1, "r");
  Kit("readme.txt", "plain text", 1, "u");
  Kit("big.dat", part1, 1, "ru", 1);
  Kit("big.002", "second part", 2, "u", 2);
  machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "old program");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\programs\\ap.exe", kDate - 10), 0u);
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\programs\\ap.exe", winenv::kFileAttributeReadOnly), 0u);

  EXPECT_TRUE(Run());
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(Installed("ap.exe"), program);
  EXPECT_EQ(Installed("readme.txt"), "plain text");
  EXPECT_EQ(Installed("big.dat"), part1 + "second part");
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.@@@"));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.002"));
  EXPECT_NE(winenv::GetFileAttributesOf("C:\\Orl\\programs\\ap.exe") & winenv::kFileAttributeReadOnly, 0u);
  EXPECT_EQ(winenv::GetFileAttributesOf("C:\\Orl\\programs\\readme.txt") & winenv::kFileAttributeReadOnly, 0u);
  TDateTime stamped = 0;
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\Orl\\programs\\readme.txt", stamped), 0u);
  EXPECT_NEAR(stamped, kDate + 0.25, 0.5 / 86400);
  EXPECT_TRUE(winenv::DirectoryExists("C:\\Orl\\orltmp"));
  EXPECT_TRUE(winenv::DirectoryExists("C:\\Orl\\download\\archive"));
  EXPECT_TRUE(Logged("Running in test mode; not asking for disk."));
  EXPECT_TRUE(Logged("Installation complete, 4 files, " + std::to_string(30000 + 10 + part1.size() + 11) + " bytes"));
  EXPECT_EQ(run_.outcome.errorCount, 0);

  // The same kit again installs nothing, the joined file (dated to part 1's date) included.
  runLog_.log.memo.clear();
  EXPECT_TRUE(Run());
  for (const InstallFile& f : run_.kit.script.files) EXPECT_FALSE(f.fInstallThis) << f.ExpandedName;
  EXPECT_TRUE(Logged("C:\\Orl\\programs\\big.dat: fInstallThis=FALSE: fDataFile=False, fOldExists=True, Our date is "
                     "older, Chunk is 1, sizes different."));
  EXPECT_TRUE(Logged("Installation complete, 0 files, 0 bytes"));
  EXPECT_EQ(Installed("big.dat"), part1 + "second part");
}

// A joined file keeps part 1's date to the two seconds of a DOS date; with an odd-second script
// date a second run still takes it for this kit's own.
TEST_F(BeginFileCopyTest, JoinedFileOfAnOddSecondDateIsNotInstalledAgain) {
  const TDateTime odd = kDate + 37.0 / 86400;  // 12:00:37
  Kit("big.dat", "part one, ", 1, "u", 1).Date = odd;
  Kit("big.002", "part two", 1, "u", 2).Date = odd;
  EXPECT_TRUE(Run());
  TDateTime stamped = 0;
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\Orl\\programs\\big.dat", stamped), 0u);
  EXPECT_NEAR(stamped, kDate + 36.0 / 86400, 0.001 / 86400);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_FALSE(run_.kit.script.files[0].fInstallThis);
  EXPECT_FALSE(run_.kit.script.files[1].fInstallThis);
}

// A run killed after the join put its file in place but before it deleted the parts: the next
// run removes the parts of this kit's join; parts beside a file that is not this kit's join stay.
TEST_F(BeginFileCopyTest, PartsLeftBesideThisKitsJoinAreRemoved) {
  Kit("big.dat", "part one, ", 1, "u", 1);
  Kit("big.002", "part two", 1, "u", 2);
  ASSERT_TRUE(Run());
  machine_.WriteFile("C:\\Orl\\programs\\big.@@@", "part one, ");
  machine_.WriteFile("C:\\Orl\\programs\\big.002", "part two");
  runLog_.log.memo.clear();
  EXPECT_TRUE(Run());
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.@@@"));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.002"));
  EXPECT_EQ(Installed("big.dat"), "part one, part two");
  EXPECT_TRUE(Logged("Removed chunk file left by an earlier run: C:\\Orl\\programs\\big.002"));
  for (const std::string& line : MemoTexts()) EXPECT_EQ(line.find("Highly unusual"), std::string::npos) << line;

  // A joined file of another length is not this kit's: its neighbour stays and is reported.
  machine_.WriteFile("C:\\Orl\\programs\\big.dat", "part one, part two!");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\programs\\big.dat", DosDateTime(kDate)), 0u);
  machine_.WriteFile("C:\\Orl\\programs\\big.002", "part two");
  runLog_.log.memo.clear();
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(winenv::FileExists("C:\\Orl\\programs\\big.002"));
  EXPECT_TRUE(Logged("Highly unusual situation: A chunked filename is already present for "
                     "\"C:\\Orl\\programs\\big.002\"."));
}

// A split file whose later part is named like the joined file (or like part 1's ".@@@" place)
// would be installed over the installed file before the join could refuse it: the kit is
// refused before anything is written, and the installed file stays as it was.
TEST_F(BeginFileCopyTest, PartNamedLikeTheJoinedFileIsRefusedBeforeAnythingIsWritten) {
  // Named like the joined file, the part is a second line installing it.
  const std::pair<const char*, std::string> cases[] = {
      {"big.dat", "Error in setup.lst: two lines install C:\\Orl\\programs\\big.dat (big.dat and big.002)."},
      {"BIG.@@@", "Error in setup.lst: a part of C:\\Orl\\programs\\big.dat is to be installed as "
                  "C:\\Orl\\programs\\BIG.@@@, the joined file itself."}};
  for (const auto& [partName, refusal] : cases) {
    SCOPED_TRACE(partName);
    run_.kit.script.files.clear();
    runLog_.log.memo.clear();
    run_.outcome.fatalCount = 0;
    run_.options.noFatal = true;
    machine_.WriteFile("C:\\Orl\\programs\\big.dat", "the installed big.dat");
    ASSERT_EQ(winenv::SetFileTimes("C:\\Orl\\programs\\big.dat", kDate - 10), 0u);
    Kit("big.dat", "part one, ", 1, "u", 1);
    Kit("big.002", "part two", 1, "u", 2).ExpandedName = partName;
    ExpectFatal(refusal + " Setup cannot continue.");
    EXPECT_FALSE(Run());
    EXPECT_EQ(run_.outcome.fatalCount, 1);
    EXPECT_EQ(Installed("big.dat"), "the installed big.dat");
    EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.@@@"));
    EXPECT_FALSE(winenv::DirectoryExists("C:\\Orl\\orltmp"));
    if (partName == std::string("BIG.@@@")) {
      EXPECT_TRUE(Logged("Dechunking refused: part \"C:\\Orl\\programs\\BIG.@@@\" is the joined file itself. I=1"));
    }
  }
  EXPECT_EQ(script_.Problems(), "");
}

// Temporary files a killed earlier run left in the product's folders are removed before the
// engine writes there; one a running process holds stays.
TEST_F(BeginFileCopyTest, RemovesTemporaryFilesOfAKilledRun) {
  Kit("ap.exe", "program");
  machine_.WriteFile("C:\\Orl\\programs\\.~cv-big.dat.join", "half a join");
  machine_.WriteFile("C:\\Orl\\.~cv-ap.exe.tmp", "half a copy");
  machine_.WriteFile("C:\\Orl\\programs\\.~cv-held.tmp", "");
  winenv::WinFile held;
  ASSERT_EQ(held.Open("C:\\Orl\\programs\\.~cv-held.tmp", winenv::kGenericRead | winenv::kGenericWrite, 0,
                      winenv::Disposition::kOpenExisting),
            0u);
  EXPECT_TRUE(Run());
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\.~cv-big.dat.join"));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\.~cv-ap.exe.tmp"));
  EXPECT_TRUE(winenv::FileExists("C:\\Orl\\programs\\.~cv-held.tmp"));
  EXPECT_TRUE(Logged("Removed temporary file left by an earlier run: C:\\Orl\\programs\\.~cv-big.dat.join"));
  EXPECT_EQ(Installed("ap.exe"), "program");
}

TEST_F(BeginFileCopyTest, SpaceCheckOutcomes) {
  run_.options.noSpaceCheck = false;
  Kit("ap.exe", std::string(1000, 'a'));
  machine_.SetDrive('C', machine_.DriveFolder('C') + ", free=536872000");  // the files, the spare 512 MiB and 88 bytes
  EXPECT_TRUE(Run());
  EXPECT_EQ(Installed("ap.exe"), std::string(1000, 'a'));
  EXPECT_TRUE(Logged("GetTotalSpaceNeeded()=1000"));
  EXPECT_TRUE(Logged("Dest drive free space:   0.50000 GB"));

  ASSERT_EQ(winenv::DeleteFileAt("C:\\Orl\\programs\\ap.exe"), 0u);
  machine_.SetDrive('C', machine_.DriveFolder('C') + ", free=536871000");  // 912 bytes short
  run_.paths.orlenneSet = false;
  Answer("Error", "btnOk",
         "There is not enough space on this drive to install the program. Please select a different drive.");
  EXPECT_FALSE(Run());
  EXPECT_FALSE(IsTerminating());
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\ap.exe"));

  run_.paths.orlenneSet = true;
  ExpectFatal("There is not enough space remaining on the drive for this installation. Please contact technical "
              "support for more information.");
  EXPECT_TRUE(Run());  // the run ends through TerminateSetup
  EXPECT_TRUE(IsTerminating());
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\ap.exe"));
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(BeginFileCopyTest, FolderThatCannotBeMade) {
  Kit("ap.exe", "abc");
  run_.kit.script.paths.push_back("\\reports");
  machine_.WriteFile("C:\\Orl\\programs\\keep", "");
  machine_.WriteFile("C:\\Orl\\orltmp\\keep", "");
  machine_.WriteFile("C:\\Orl\\download\\archive\\keep", "");
  machine_.AddFault("denycreate", "C:\\Orl");
  Answer("Error", "btnOk",
         "Unable to make directory \"C:\\Orl\\reports\". Press Ok to attempt to continue, or Cancel to exit install.");
  EXPECT_TRUE(Run());
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_EQ(Installed("ap.exe"), "abc");

  ASSERT_EQ(winenv::DeleteFileAt("C:\\Orl\\programs\\ap.exe"), 0u);
  Answer("Error", "btnCancel");
  ExpectFatal("User canceled install after directory make failed.");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(IsTerminating());
  EXPECT_TRUE(Logged("User cancel after mkdir failure"));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\ap.exe"));
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(BeginFileCopyTest, CopyErrorsRetryIgnoreAndCancel) {
  run_.options.noWriteCheck = true;  // the held file reaches the install step
  Kit("ap.exe", "new bytes");
  machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "old bytes");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\programs\\ap.exe", kDate - 10), 0u);
  machine_.AddFault("inuse", "C:\\Orl\\programs\\ap.exe");
  // Retry while it is held, then it is free.
  script_.ExpectForm("Error", [this](ui::TForm& form) { ui::UserClick(form, "btnRetry"); });
  script_.ExpectForm("Error", [this](ui::TForm& form) {
    machine_.ClearFaults();
    ui::UserClick(form, "btnRetry");
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Installed("ap.exe"), "new bytes");
  EXPECT_EQ(run_.outcome.errorCount, 0);

  // Ignore keeps the old bytes and neither dates nor protects them.
  machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "old bytes");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\programs\\ap.exe", kDate - 10), 0u);
  run_.kit.script.files[0].fReadOnly = true;
  machine_.AddFault("inuse", "C:\\Orl\\programs\\ap.exe");
  Answer("Error", "btnIgnore");
  EXPECT_TRUE(Run());
  machine_.ClearFaults();
  EXPECT_EQ(Installed("ap.exe"), "old bytes");
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_EQ(winenv::GetFileAttributesOf("C:\\Orl\\programs\\ap.exe") & winenv::kFileAttributeReadOnly, 0u);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(run_.kit.script.files[0].fInstallThis);

  // A corrupt distribution file, then Cancel.
  machine_.WriteFile("D:\\kit\\disk1\\ap.ex_", SzddCompress("new bytes", 'e').substr(0, 16));
  Answer("Error", "btnCancel");
  ExpectFatal("User canceled install following file copy error.");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(Installed("ap.exe"), "old bytes");
  EXPECT_TRUE(Logged("Error expanding file D:\\kit\\disk1\\ap.ex_ to C:\\Orl\\programs\\ap.exe"));
  EXPECT_EQ(script_.Problems(), "");
}

// A distribution file that cannot give the script's bytes is a file problem with the corruption
// hint, and nothing of it is installed: a damaged compressed stream (-3), a missing one (-1), a
// server's page or another program's packed file under the compressed name (from the disk or
// downloaded), a stored file shorter than its Size, and a part 1 of a split file short of its
// Size (which would otherwise join into a file shorter than the script's).
TEST_F(BeginFileCopyTest, FilesThatDoNotGiveTheScriptsBytesAreNotInstalled) {
  const std::string page = "<html><body>Sign in to the network</body></html>";
  const CopyEngineHooks hooks = hooks_;
  const struct {
    const char* name;
    std::function<void()> kit;
    std::string destination;
    std::string logged;  // "" when not checked
  } cases[] = {
      {"corrupt stream", [this] {
         Kit("ap.exe", std::string(3000, 'p'));
         machine_.WriteFile("D:\\kit\\disk1\\ap.ex_", SzddCompress(std::string(3000, 'p'), 'e').substr(0, 16));
       }, "ap.exe", ""},
      {"missing file", [this] {
         Kit("ap.exe", "program");  // test mode: a missing file reaches the expansion
         (void)winenv::DeleteFileAt("D:\\kit\\disk1\\ap.ex_");
       }, "ap.exe", ""},
      {"a page under a compressed name", [this, page] {
         Kit("ap.exe", std::string(7000, 'p'));
         machine_.WriteFile("D:\\kit\\disk1\\ap.ex_", page);
       }, "ap.exe",
       "Error expanding file D:\\kit\\disk1\\ap.ex_ to C:\\Orl\\programs\\ap.exe: it is not a compressed distribution "
       "file (no SZDD signature)"},
      {"another program's packed file", [this] {
         Kit("ap.exe", std::string(7000, 'p'));
         machine_.WriteFile("D:\\kit\\disk1\\ap.ex_", SzddCompress(std::string(3200, 'o'), 'l'));
       }, "ap.exe",
       "Error expanding file D:\\kit\\disk1\\ap.ex_ to C:\\Orl\\programs\\ap.exe: it expands to 3200 bytes, the script "
       "says 7000"},
      {"a downloaded page", [this, page] {
         Kit("ap.exe", std::string(7000, 'p'));
         run_.options.internet = true;
         hooks_.downloadFiles = [this, page](TfrmProgress&, std::string&) {
           machine_.WriteFile("C:\\TEMP\\ap.ex_", page);
           return true;
         };
       }, "ap.exe",
       "Error expanding file C:\\TEMP\\ap.ex_ to C:\\Orl\\programs\\ap.exe: it is not a compressed distribution file (no "
       "SZDD signature)"},
      {"stored file short of its Size", [this] {
         Kit("readme.txt", std::string(500, 'r'), 1, "u");
         machine_.WriteFile("D:\\kit\\disk1\\readme.txt", std::string(100, 'r'));
       }, "readme.txt", ""},
      {"part 1 short of its Size", [this] {
         Kit("big.dat", std::string(5000, '1'), 1, "u", 1);
         Kit("big.002", std::string(5000, '2'), 1, "u", 2);
         machine_.WriteFile("D:\\kit\\disk1\\big.dat", std::string(3500, '1'));
       }, "big.@@@", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.kit.script.files.clear();
    machine_.ClearFaults();
    c.kit();
    const std::string shown = "Error installing file C:\\Orl\\programs\\" + c.destination +
                              ". Possibly the installation file is corrupt.";
    Answer("Error", "btnCancel", shown);
    ExpectFatal("User canceled install following file copy error.");
    EXPECT_TRUE(Run());
    EXPECT_TRUE(IsTerminating());
    EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\" + c.destination));
    EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\big.dat"));
    if (!c.logged.empty()) {
      EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(run_.outcome.fatalCount, 1);
    EXPECT_EQ(script_.Problems(), "");
    platform::ui::Application().ResetTerminated();
    run_.outcome.terminating = false;
    run_.options.internet = false;
    run_.outcome.fatalCount = 0;
    hooks_ = hooks;
    runLog_.log.memo.clear();
  }
}

// A part of a split file whose place holds a file that is not a part of this kit (here an
// agency's data file, which the join would overwrite and then delete) is refused before
// anything is written; a part this kit's install step left there (a run stopped before its
// join: the part's Size and stamp) is installed over and joined.
TEST_F(BeginFileCopyTest, PartOverAFileNotOfThisKitIsRefusedBeforeAnythingIsWritten) {
  run_.kit.script.paths.push_back("\\data");
  run_.options.noFatal = true;
  machine_.WriteFile("C:\\Orl\\data\\ap", "the agency's profiles");
  Kit("forms.dat", "part one, ", 1, "u", 1);
  Kit("forms.002", "part two, ", 1, "u", 2);
  Kit("ap", "part three", 1, "u", 3).Path = 2;
  ExpectFatal("Error: C:\\Orl\\data\\ap is in the place of a part of C:\\Orl\\programs\\forms.dat and is not a part "
              "of this kit; it would be overwritten. Setup cannot continue.");
  EXPECT_FALSE(Run());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\data\\ap"), "the agency's profiles");
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs"));
  EXPECT_TRUE(Logged("Dechunking refused: part \"C:\\Orl\\data\\ap\" would be written over a file that is not a part of "
                     "this kit. I=2"));
  EXPECT_EQ(script_.Problems(), "");

  // The same part left by a stopped run of this kit.
  machine_.WriteFile("C:\\Orl\\data\\ap", "part three");
  ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\data\\ap", InstallStamp(kDate)), 0u);
  run_.outcome.fatalCount = 0;
  EXPECT_TRUE(Run());
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  EXPECT_EQ(Installed("forms.dat"), "part one, part two, part three");
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data\\ap"));
}

// A part at its place that holds the kit part's own bytes is this kit's part whatever its date
// (copied there by hand, or left undated by a run stopped right after its rename): it is
// installed over and joined, compressed or not. The same length with other bytes is refused.
TEST_F(BeginFileCopyTest, PartHoldingTheKitsBytesIsThisKitsOwn) {
  run_.options.noFatal = true;
  Kit("forms.dat", "part one, ", 1, "u", 1);
  Kit("forms.002", "part two, ", 1, "", 2);
  Kit("forms.003", "part three", 1, "u", 3);
  machine_.WriteFile("C:\\Orl\\programs\\forms.002", "part two, ");
  machine_.WriteFile("C:\\Orl\\programs\\forms.003", "part three");
  EXPECT_TRUE(Run());
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  EXPECT_EQ(Installed("forms.dat"), "part one, part two, part three");
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\forms.002"));

  machine_.WriteFile("C:\\Orl\\programs\\forms.002", "PART TWO, ");
  ASSERT_EQ(winenv::SetFileTimes("C:\\Orl\\programs\\forms.dat", kDate - 10), 0u);  // an older build's
  ExpectFatal("Error: C:\\Orl\\programs\\forms.002 is in the place of a part of C:\\Orl\\programs\\forms.dat and is "
              "not a part of this kit; it would be overwritten. Setup cannot continue.");
  EXPECT_FALSE(Run());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\forms.002"), "PART TWO, ");
  EXPECT_TRUE(Logged("Dechunking refused: part \"C:\\Orl\\programs\\forms.002\" would be written over a file that is "
                     "not a part of this kit. I=1"));
  EXPECT_EQ(script_.Problems(), "");
}

// Destinations checked before anything is written, each refused naming the file: a device's
// name as a file or folder of the path list (with any extension, any case), two lines for one
// file (any case), a folder of the path list that is a link out of the machine.
TEST_F(BeginFileCopyTest, DestinationsAreCheckedBeforeAnythingIsWritten) {
  namespace fs = std::filesystem;
  const fs::path outside = machine_.Folder() + "-outside";
  fs::create_directories(outside);
  const struct {
    std::vector<std::string> names;  // the files, in programs
    std::string path;                // a further path-list folder
    std::string refusal;
  } cases[] = {
      {{"con"}, "", "Error in setup.lst: C:\\Orl\\programs\\con is named like a device (\"con\"), not a file."},
      {{"ok.txt", "AUX.txt"}, "", "Error in setup.lst: C:\\Orl\\programs\\AUX.txt is named like a device (\"AUX.txt\"), not a file."},
      {{"Com1.dat"}, "", "Error in setup.lst: C:\\Orl\\programs\\Com1.dat is named like a device (\"Com1.dat\"), not a file."},
      {{"lpt9"}, "", "Error in setup.lst: C:\\Orl\\programs\\lpt9 is named like a device (\"lpt9\"), not a file."},
      {{"ok.txt"}, "\\nul.d", "Error in setup.lst: C:\\Orl\\nul.d is named like a device (\"nul.d\"), not a file."},
      {{"a.txt", "b.txt", "A.TXT"}, "", "Error in setup.lst: two lines install C:\\Orl\\programs\\A.TXT (f0.txt and f2.txt)."},
      {{"ok.txt"}, "\\static", "Error: the folder C:\\Orl\\static leads out of this machine (a link to a folder elsewhere)."},
  };
  fs::create_directory_symlink(outside, machine_.HostPath("C:\\Orl") + "/static");
  run_.options.noFatal = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    run_.kit.script.files.clear();
    run_.kit.script.paths = {"", "\\programs"};
    if (!c.path.empty()) run_.kit.script.paths.push_back(c.path);
    run_.outcome.fatalCount = 0;
    // The kit's own files have plain names; the script installs them under the names tried.
    for (const std::string& name : c.names)
      Kit("f" + std::to_string(run_.kit.script.files.size()) + ".txt", "bytes of " + name, 1, "u").ExpandedName = name;
    ExpectFatal(c.refusal + " Setup cannot continue.");
    EXPECT_FALSE(Run());
    EXPECT_EQ(run_.outcome.fatalCount, 1);
    EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs"));
    EXPECT_FALSE(winenv::DirectoryExists("C:\\Orl\\orltmp"));
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(script_.Problems(), "");
  fs::remove_all(outside);
}

TEST_F(BeginFileCopyTest, FatalEntries) {
  struct Case {
    const char* name;
    std::function<void(InstallFile&)> change;
    const char* fatal;
    bool terminates;  // every case ends the run
  };
  const std::vector<Case> cases = {
      {"missing source", [this](InstallFile& f) { ASSERT_EQ(winenv::DeleteFileAt(KitPath(f)), 0u); },
       "Error: A required file is not present on the installation disk.", true},
      {"data file over a copy", [this](InstallFile& f) {
         f.fDataFile = true;
         f.fAlwaysInstall = true;
         run_.options.forceOverwrite = false;
         run_.options.noOverwrite = false;
         machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "data");
       },
       "Error: Setup attempted to write a data file over an existing copy. Please contact and report this error.",
       true},
      {"path above the count", [](InstallFile& f) { f.Path = 3; }, "Path out of range.", true},
      {"no name", [](InstallFile& f) { f.ExpandedName.clear(); }, "ExpandedName not defined.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_.kit.script.files.clear();
    run_.outcome.terminating = false;
    run_.options.testMode = false;
    Kit("ap.exe", "abc");
    c.change(run_.kit.script.files[0]);
    if (c.fatal) ExpectFatal(c.fatal);
    PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
    run_.kit.script.files[0].fInstallThis = true;
    EXPECT_TRUE(BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig, hooks_, RunWindows()));
    EXPECT_EQ(IsTerminating(), c.terminates);
    EXPECT_EQ(script_.Problems(), "");
  }
}

// Unattended, nobody answers the file problem's box and nobody reads the fatal window: standard
// error tells the reason and the file that stopped the run, never a cancel nobody made. The
// log keeps the window's text.
TEST_F(BeginFileCopyTest, UnattendedStopTellsTheReasonAndTheFile) {
  struct Case {
    const char* name;
    std::function<void()> kit;
    std::string said;    // the fatal line on standard error
    std::string logged;  // the window's text, in the log
  };
  const std::string cancelled = "User canceled install following file copy error.";
  const std::vector<Case> cases = {
      {"copy refused", [this] {
         run_.options.noWriteCheck = true;  // the held file reaches the install step
         Kit("ap.exe", "new bytes", 1, "u");
         machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "old bytes");
         ASSERT_EQ(winenv::SetFileTimesUtc("C:\\Orl\\programs\\ap.exe", kDate - 10), 0u);
         machine_.AddFault("inuse", "C:\\Orl\\programs\\ap.exe");
       },
       "Fatal Error: Error copying file D:\\kit\\disk1\\ap.exe to C:\\Orl\\programs\\ap.exe, GetLastError()=32",
       cancelled},
      {"damaged distribution file", [this] {
         Kit("ap.exe", std::string(3000, 'p'));
         machine_.WriteFile("D:\\kit\\disk1\\ap.ex_", SzddCompress(std::string(3000, 'p'), 'e').substr(0, 16));
       },
       "Fatal Error: Error expanding file D:\\kit\\disk1\\ap.ex_ to C:\\Orl\\programs\\ap.exe: its compressed "
       "data is damaged",
       cancelled},
      {"missing distribution file", [this] {
         run_.options.testMode = false;
         Kit("ap.exe", "abc");
         ASSERT_EQ(winenv::DeleteFileAt("D:\\kit\\ap.ex_"), 0u);
       },
       "Fatal Error: A required file is not present on the installation disk: D:\\kit\\ap.ex_",
       "Error: A required file is not present on the installation disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_.kit.script.files.clear();
    run_.outcome = RunOutcome();
    run_.options.testMode = true;
    runLog_.log.memo.clear();
    c.kit();
    std::vector<std::string> said;
    ui::AutomaticDriver automatic([&said](const std::string& line) { said.push_back(line); });
    {
      ui::ScopedUiDriver use(automatic);
      EXPECT_TRUE(Run());
    }
    machine_.ClearFaults();
    EXPECT_TRUE(IsTerminating());
    EXPECT_NE(std::find(said.begin(), said.end(), c.said), said.end()) << testing::PrintToString(said);
    for (const std::string& line : said) EXPECT_EQ(line.find("User canceled"), std::string::npos) << line;
    EXPECT_TRUE(Logged(c.logged));
  }
}

// A stored file that changed after the kit was checked is refused by its copy, before it
// writes anything, and Ignore counts the error.
TEST_F(BeginFileCopyTest, StoredFileChangedSinceTheCheckReplacesNothing) {
  const std::string source = KitPath(Kit("changed.txt", std::string(40, 'c'), 1, "u"));
  run_.outcome.kitCheck.checked = true;  // checked when it still held its 40 bytes
  run_.outcome.kitCheck.disks = {1};
  machine_.WriteFile(source, "now 11 bytes");
  Answer("Error", "btnIgnore",
         "Error installing file C:\\Orl\\programs\\changed.txt. Possibly the installation file is corrupt.");
  EXPECT_TRUE(Run());
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\changed.txt"));
  EXPECT_TRUE(winenv::StaleTempFiles("C:\\Orl\\programs").empty());
  EXPECT_TRUE(Logged("Error copying file " + source +
                     " to C:\\Orl\\programs\\changed.txt: it holds 12 bytes, the script says 40"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(BeginFileCopyTest, PathEqualToTheCountIsTheProductFolder) {
  Kit("root.txt", "in the root", 1, "u").Path = 2;
  EXPECT_TRUE(Run());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\root.txt"), "in the root");
}

// Without test mode the disks come one after another into the same drive: the disk at hand is
// checked before anything is written, and each later disk when it is inserted, before its
// first file is written. Cancel on a bad file of disk 2 leaves its good files uninstalled;
// Ignore passes the bad file over when installing (one error) and installs the rest.
TEST_F(BeginFileCopyTest, LaterDiskIsCheckedWhenInserted) {
  run_.options.testMode = false;
  run_.options.noBeeps = true;
  Kit("one.txt", "1", 1, "u");
  Kit("two.txt", "2", 2, "u");
  Kit("bad.txt", std::string(50, 'b'), 2, "u");
  machine_.WriteFile("D:\\kit\\bad.txt", "short");
  const std::string shown = "Error installing file C:\\Orl\\programs\\bad.txt. Possibly the installation file is corrupt.";
  AnswerInsert("Please insert disk 2.", "btnOk");
  Answer("Error", "btnCancel", shown);
  ExpectFatal("User canceled install following file copy error.");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(Installed("one.txt"), "1");
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\two.txt"));
  EXPECT_TRUE(Logged("Error copying file D:\\kit\\bad.txt to C:\\Orl\\programs\\bad.txt: it holds 5 bytes, the script "
                     "says 50"));
  EXPECT_EQ(script_.Problems(), "");

  platform::ui::Application().ResetTerminated();
  run_.outcome.terminating = false;
  run_.outcome.fatalCount = 0;
  AnswerInsert("Please insert disk 2.", "btnOk");
  Answer("Error", "btnIgnore", shown);
  EXPECT_TRUE(Run());
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(Installed("two.txt"), "2");
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\programs\\bad.txt"));
  EXPECT_EQ(run_.outcome.errorCount, 1);
  EXPECT_TRUE(Logged("Not installing C:\\Orl\\programs\\bad.txt: its distribution file was passed over"));
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(BeginFileCopyTest, DiskPrompts) {
  run_.options.testMode = false;
  Kit("one.txt", "1", 1, "u");
  Kit("three.txt", "3", 3, "u");
  Kit("four.txt", "4", 4, "u");
  run_.kit.script.files.push_back(run_.kit.script.files[0]);  // disk 2 holds only an excluded file
  run_.kit.script.files.back().Disk = 2;
  run_.kit.script.files.back().fExcludeUpdate = true;
  AnswerInsert("Please insert disk 3. Disk 2 is not needed.", "btnOk");
  AnswerInsert("Please insert disk 4.", "btnCancel");
  script_.ExpectForm("Question", [](ui::TForm& form) { ui::UserClick(form, "btnNo"); });
  EXPECT_TRUE(Run());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\four.txt"), "4");
  EXPECT_EQ(ui::GetUiDriver().Beeps(), 2);
  EXPECT_TRUE(Logged("This disk is not required; skipping."));

  run_.options.noBeeps = true;
  AnswerInsert("Please insert disk 3. Disk 2 is not needed.", "btnCancel");
  script_.ExpectForm("Question", [](ui::TForm& form) { ui::UserClick(form, "btnYes"); });
  ExpectFatal("User terminated program.");
  for (const char* name : {"C:\\Orl\\programs\\three.txt", "C:\\Orl\\programs\\four.txt"})
    ASSERT_EQ(winenv::DeleteFileAt(name), 0u);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(IsTerminating());
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\four.txt"));
  EXPECT_EQ(ui::GetUiDriver().Beeps(), 2);
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
