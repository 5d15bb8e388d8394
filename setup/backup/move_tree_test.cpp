#include "setup/backup/move_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/winenv/dde.h"
#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/run_log.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

struct ExitedAtOnce {
  int status;
};

class MoveTreeTest : public SetupWindowsTest {
protected:
  MoveTreeTest() {
    run_.paths.move = "C:\\orlenne";
    run_.paths.orlenne = "E:\\orlenne";
    run_.paths.windows = "C:\\WINDOWS";
    runLog_.ExitProcess = [](int status) { throw ExitedAtOnce{status}; };
    machine_.SetDrive('E', "e");
    run_.kit.script.paths = {"", "\\programs", "\\data"};
    AddFile("norlmain.exe", 1);
    AddFile("README.", 0);
    AddFile("ap.dat", 2);
    run_.kit.script.dataFiles.push_back({"data\\ap.dat"});
    for (const char* path : {"C:\\orlenne\\programs\\norlmain.exe", "C:\\orlenne\\README", "C:\\orlenne\\data\\ap.dat",
                             "C:\\orlenne\\data\\notes.txt", "C:\\orlenne\\install.log",
                             "C:\\orlenne\\data\\archive\\old.dat"}) {
      machine_.WriteFile(path, std::string("old ") + path);
    }
    machine_.WriteFile("C:\\orlenne\\programs\\secret.cfg", "hidden");
    EXPECT_EQ(winenv::SetAttributes("C:\\orlenne\\programs\\secret.cfg",
                                    winenv::kFileAttributeHidden | winenv::kFileAttributeReadOnly),
              0u);
  }
  void AddFile(const std::string& name, int path) {
    InstallFile f;
    f.CompressedName = name;
    f.ExpandedName = name;
    f.Path = path;
    run_.kit.script.files.push_back(f);
  }
  bool Exists(const std::string& path) const { return winenv::FileExists(path); }
  // MarkedMoved: the new folder's marker says that the move from the old tree is done.
  static bool MarkedMoved() {
    MoveMarker marker;
    return ReadMoveMarker("E:\\orlenne", marker) && marker.moved && marker.MovedFrom("C:\\orlenne") &&
           !UnfinishedMoveFrom("E:\\orlenne", "C:\\orlenne");
  }
};

// The move copies every file (hidden ones too, install.log not), then erases from the old tree
// only the program files the script names: data files, unnamed files, install.log and every
// folder stay. The old group and the one desktop link present go; the new folder's marker is
// there while the files are copied, says at the end that the move is done, and goes once the
// update that follows has run.
TEST_F(MoveTreeTest, MovesTheTreeAndErasesOnlyProgramFiles) {
  machine_.WriteFile("C:\\WINDOWS\\profiles\\all users\\desktop\\Halvern.lnk", "link");
  for (const char* name : {"aa.dll", "zz.dll"}) {
    AddFile(name, 1);
    machine_.WriteFile(std::string("C:\\orlenne\\programs\\") + name, "a program file");
  }

  EXPECT_TRUE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));

  EXPECT_EQ(run_.outcome.errorCount, 0);
  EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\programs\\norlmain.exe"), "old C:\\orlenne\\programs\\norlmain.exe");
  for (const char* path : {"E:\\orlenne\\README", "E:\\orlenne\\data\\ap.dat", "E:\\orlenne\\data\\notes.txt",
                           "E:\\orlenne\\data\\archive\\old.dat"}) {
    EXPECT_TRUE(Exists(path)) << path;
  }
  EXPECT_EQ(winenv::GetFileAttributesOf("E:\\orlenne\\programs\\secret.cfg") &
                (winenv::kFileAttributeHidden | winenv::kFileAttributeReadOnly),
            winenv::kFileAttributeHidden | winenv::kFileAttributeReadOnly);
  // install.log is the log's own business (it carries the old one over), not the walk's.
  EXPECT_FALSE(Logged("Copying C:\\orlenne\\install.log to E:\\orlenne\\install.log"));
  EXPECT_TRUE(MarkedMoved());
  EndFinishedMove("E:\\orlenne");
  EXPECT_FALSE(Exists("E:\\orlenne\\move.unfinished"));

  EXPECT_FALSE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_FALSE(Exists("C:\\orlenne\\README"));  // named "README." in the script
  for (const char* path : {"C:\\orlenne\\data\\ap.dat", "C:\\orlenne\\data\\notes.txt", "C:\\orlenne\\install.log",
                           "C:\\orlenne\\programs\\secret.cfg", "C:\\orlenne\\data\\archive\\old.dat"}) {
    EXPECT_TRUE(Exists(path)) << path;
  }
  EXPECT_TRUE(winenv::DirectoryExists("C:\\orlenne\\programs"));
  EXPECT_TRUE(Logged("Deleting file C:\\orlenne\\README"));
  EXPECT_TRUE(Logged("...C:\\orlenne has been nuked."));
  // The main program goes last: until then the start-up finds the old tree.
  const std::vector<std::string> texts = MemoTexts();
  const auto lastDeleted = std::find_if(texts.rbegin(), texts.rend(),
                                        [](const std::string& line) { return line.rfind("Deleting file ", 0) == 0; });
  ASSERT_NE(lastDeleted, texts.rend());
  EXPECT_EQ(*lastDeleted, "Deleting file C:\\orlenne\\programs\\norlmain.exe");

  EXPECT_EQ(winenv::RecordedDdeMacros(), std::vector<std::string>{"[DeleteGroup(\"The Halvern\")]"});
  EXPECT_FALSE(Exists("C:\\WINDOWS\\profiles\\all users\\desktop\\Halvern.lnk"));
}

// A copy that fails (a file the new place holds already, a copy the full disk stops) stops the
// move before anything of the old tree is erased: the fatal error says the installation is left
// in place, and the marker stays in the new folder. The next move into that folder resumes: its
// copies replace what the stopped one copied, and the move ends whole.
TEST_F(MoveTreeTest, AFailedCopyStopsTheMoveAndTheNextResumes) {
  run_.options.noFatal = true;
  const std::string stopped =
      "The move to E:\\orlenne did not finish: 1 file could not be copied. The installation in C:\\orlenne is left in "
      "place; setup run again with -movekiv resumes the move.";
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"already there", [this] { machine_.WriteFile("E:\\orlenne\\programs\\norlmain.exe", "already there"); }},
      {"disk full", [this] { machine_.AddFault("copyfail", "C:\\orlenne\\programs\\norlmain.exe", "4"); }},
  };
  for (const auto& [name, fault] : cases) {
    SCOPED_TRACE(name);
    (void)winenv::RemoveTree("E:\\orlenne");
    run_.outcome = RunOutcome();
    TheRunLog().log.memo.clear();
    fault();
    ExpectFatal(stopped);
    EXPECT_FALSE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
    EXPECT_EQ(run_.paths.orlenne, "E:\\orlenne");  // -nofatal: Next tries the move again
    EXPECT_GE(run_.outcome.errorCount, 1);
    for (const char* path : {"C:\\orlenne\\programs\\norlmain.exe", "C:\\orlenne\\README"}) {
      EXPECT_EQ(machine_.ReadFile(path), std::string("old ") + path);
    }
    EXPECT_FALSE(Logged("Nuking path C:\\orlenne..."));
    EXPECT_TRUE(UnfinishedMoveFrom("E:\\orlenne", "C:\\orlenne"));
    EXPECT_FALSE(UnfinishedMoveFrom("E:\\orlenne", "D:\\orlenne"));

    machine_.ClearFaults();
    run_.outcome = RunOutcome();
    EXPECT_TRUE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
    EXPECT_EQ(run_.outcome.errorCount, 0);
    EXPECT_TRUE(Logged("Resuming the move from C:\\orlenne to E:\\orlenne"));
    EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\programs\\norlmain.exe"), "old C:\\orlenne\\programs\\norlmain.exe");
    EXPECT_FALSE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
    EXPECT_TRUE(MarkedMoved());
    // Put the old tree back for the next case.
    machine_.WriteFile("C:\\orlenne\\programs\\norlmain.exe", "old C:\\orlenne\\programs\\norlmain.exe");
    machine_.WriteFile("C:\\orlenne\\README", "old C:\\orlenne\\README");
  }
  EXPECT_EQ(script_.Problems(), "");
}

// A move stopped during its erase (the marker says the copy was whole) is resumed by finishing
// the erase alone: the new tree, which may have changed since (its data written), is never
// copied over again from the partly erased old tree, and an old program file already gone is
// no failure.
TEST_F(MoveTreeTest, AMoveStoppedInItsEraseOnlyFinishesIt) {
  ASSERT_TRUE(ReplicateTree(run_.kit, run_.outcome, kCopyEveryFile, run_.paths.move, run_.paths.orlenne));
  MoveMarker marker;
  ASSERT_TRUE(ReadMoveMarker("E:\\orlenne", marker));
  EXPECT_EQ(marker.from, "C:\\orlenne");
  EXPECT_FALSE(marker.erasing);
  machine_.WriteFile("E:\\orlenne\\move.unfinished", "C:\\orlenne\r\nerasing\r\n");
  ASSERT_EQ(winenv::DeleteFileAt("C:\\orlenne\\README"), 0u);
  machine_.WriteFile("E:\\orlenne\\data\\ap.dat", "written in the new place");
  TheRunLog().log.memo.clear();

  EXPECT_TRUE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
  EXPECT_EQ(run_.outcome.errorCount, 0);
  EXPECT_TRUE(Logged("Resuming the move from C:\\orlenne to E:\\orlenne: the copy was whole; erasing the rest"));
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                           [](const std::string& line) { return line.rfind("Copying ", 0) == 0; }));
  EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\data\\ap.dat"), "written in the new place");
  EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\README"), "old C:\\orlenne\\README");
  EXPECT_FALSE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_TRUE(Exists("C:\\orlenne\\data\\ap.dat"));
  EXPECT_TRUE(MarkedMoved());

  // An old folder removed meanwhile leaves nothing to erase: the move ends.
  machine_.WriteFile("E:\\orlenne\\move.unfinished", "C:\\orlenne\r\nerasing\r\n");
  ASSERT_EQ(winenv::RemoveTree("C:\\orlenne"), 0u);
  EXPECT_TRUE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
  EXPECT_EQ(run_.outcome.errorCount, 0);
  EXPECT_TRUE(MarkedMoved());
  EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\data\\ap.dat"), "written in the new place");
}

// A file or folder whose host name the Windows view cannot open (a copy from another system,
// a share) could not be carried, and the move would leave it behind: the move is refused
// before its first write, naming it, so that it can be renamed; nothing is made in the new
// place and the old tree is as it was. Links that lead nowhere are logged and left in place.
TEST_F(MoveTreeTest, ANameWindowsCannotOpenRefusesTheMoveBeforeItsFirstWrite) {
  namespace fs = std::filesystem;
  run_.options.noFatal = true;
  const struct {
    const char* folder;
    std::string name;
    std::string shown;  // as the texts name it (a line end shown as <LF>)
    const char* why;
  } cases[] = {
      {"data", "report 2024.", "report 2024.", "it ends with a dot"},
      {"programs", "report 2024 ", "report 2024 ", "it ends with a blank"},
      {"data", "a:b.dat", "a:b.dat", "it holds \":\""},
      {"programs", "back\\slash.dat", "back\\slash.dat", "it holds \"\\\""},
      {"data", "new\nline.dat", "new<LF>line.dat", "it holds a line feed (LF)"},
      {"programs", "con.txt", "con.txt", "it names the device CON"},
      {"data", "LPT1.dat", "LPT1.dat", "it names the device LPT1"},
      {"programs", "nul.", "nul.", "it ends with a dot"},
      {"data\\archive", "aux", "aux", "it names the device AUX"},
  };
  const fs::path data = machine_.HostPath("C:\\orlenne\\data");
  fs::create_symlink(data / "nowhere", data / "dangling");
  fs::create_symlink("loop", data / "loop");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const fs::path odd = fs::path(machine_.HostPath(std::string("C:\\orlenne\\") + c.folder)) / c.name;
    std::ofstream(odd) << "a file of another system";
    run_.outcome = RunOutcome();
    TheRunLog().log.memo.clear();
    const std::string path = std::string("C:\\orlenne\\") + c.folder + "\\\"" + c.shown + "\"";
    ExpectFatal("The move to E:\\orlenne cannot be made: Windows cannot open " + path + ": " + c.why +
                ". Rename it and run setup with -movekiv again. The installation in C:\\orlenne is left in place; "
                "nothing was moved.");
    EXPECT_FALSE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
    EXPECT_EQ(run_.paths.orlenne, "E:\\orlenne");
    EXPECT_FALSE(winenv::PathExists("E:\\orlenne"));
    EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\norlmain.exe"), "old C:\\orlenne\\programs\\norlmain.exe");
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_TRUE(Logged("Move: cannot carry " + path + ": " + c.why));
    EXPECT_TRUE(Logged("Move: leaving C:\\orlenne\\data\\dangling in place: a symbolic link to nothing"));
    EXPECT_TRUE(Logged("Move: leaving C:\\orlenne\\data\\loop in place: a symbolic link that loops"));
    fs::remove(odd);
  }
  // Renamed (here: gone), the move goes through; the links stay behind.
  EXPECT_TRUE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
  EXPECT_TRUE(MarkedMoved());
  EXPECT_TRUE(fs::is_symlink(data / "dangling"));
  EXPECT_EQ(script_.Problems(), "");
}

// The brand's links go from the shell's user and common desktop folders too, where the
// workstation set-up makes them; other links there stay.
TEST_F(MoveTreeTest, DesktopLinksOfTheShellFoldersGo) {
  machine_.SetSetting("SpecialFolders", "16", "C:\\Users\\tester\\Desktop");
  machine_.SetSetting("SpecialFolders", "25", "C:\\Users\\Public\\Desktop");
  for (const char* path : {"C:\\Users\\tester\\Desktop\\Halvern.lnk", "C:\\Users\\tester\\Desktop\\Halvern Help.lnk",
                           "C:\\Users\\Public\\Desktop\\Halvern.lnk", "C:\\Users\\Public\\Desktop\\Other.lnk"})
    machine_.WriteFile(path, "link");
  DeleteDesktopLinks(run_.paths);
  EXPECT_FALSE(Exists("C:\\Users\\tester\\Desktop\\Halvern.lnk"));
  EXPECT_FALSE(Exists("C:\\Users\\tester\\Desktop\\Halvern Help.lnk"));
  EXPECT_FALSE(Exists("C:\\Users\\Public\\Desktop\\Halvern.lnk"));
  EXPECT_TRUE(Exists("C:\\Users\\Public\\Desktop\\Other.lnk"));
}

// A new folder inside the tree being moved (a letter mapped into it) is refused before any
// folder is made or file copied.
TEST_F(MoveTreeTest, TargetInsideTheSourceIsRefusedFirst) {
  machine_.SetDrive('E', "c/orlenne");
  ExpectFatal("The new folder (E:\\orlenne) lies inside the installation being moved (C:\\orlenne).");
  EXPECT_THROW(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()), ExitedAtOnce);
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\orlenne"));
  EXPECT_TRUE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
}

// A second letter for C:'s folder is the same place: the move ends setup at once with status
// 2 and the old tree whole, as does an erase of a path too short to be a product folder.
TEST_F(MoveTreeTest, ImmediateEnds) {
  machine_.SetDrive('E', "c");
  ExpectFatal("From path (C:\\orlenne) and to path (E:\\orlenne) map to same drive.");
  try {
    MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow());
    ADD_FAILURE() << "setup went on";
  } catch (const ExitedAtOnce& e) {
    EXPECT_EQ(e.status, kImmediateExitStatus);
  }
  EXPECT_TRUE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_FALSE(Exists("C:\\orlenne\\chk321_z.1"));

  ExpectFatal("Erasing directory with path too short: Path=\"C:\\o\".");
  EXPECT_THROW(EraseTreeFiles(run_.kit, run_.outcome, kEraseProgramFiles, "C:\\o", "C:\\o"), ExitedAtOnce);
}

// A folder that cannot be made stops the move: the fatal error names it, what was copied so
// far stays, and nothing of the old tree is erased.
TEST_F(MoveTreeTest, AFolderNotMadeKeepsTheOldTree) {
  machine_.AddFault("denycreate", "E:\\orlenne\\data");
  run_.options.noFatal = true;
  ExpectFatal("Unable to create \"E:\\orlenne\\data\" while moving; the old installation is left in place.");
  EXPECT_FALSE(MoveInstallation(run_.paths, run_.kit, run_.outcome, BuildingListWindow()));
  EXPECT_TRUE(Exists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_TRUE(Exists("C:\\orlenne\\README"));
  EXPECT_FALSE(Logged("Nuking path C:\\orlenne..."));
}

// DeleteFileLogged clears read-only first; a file it cannot delete is logged and stays.
TEST_F(MoveTreeTest, DeleteFileLogged) {
  ASSERT_EQ(winenv::SetAttributes("C:\\orlenne\\README", winenv::kFileAttributeReadOnly), 0u);
  DeleteFileLogged("C:\\orlenne\\README");
  EXPECT_FALSE(Exists("C:\\orlenne\\README"));
  machine_.AddFault("inuse", "C:\\orlenne\\data\\ap.dat");
  DeleteFileLogged("C:\\orlenne\\data\\ap.dat");
  EXPECT_TRUE(Logged("Warning: DeleteFile of C:\\orlenne\\data\\ap.dat failed, GetLastError()=32"));
  EXPECT_TRUE(Exists("C:\\orlenne\\data\\ap.dat"));
}

}  // namespace
}  // namespace setup
