// File: platform/winenv/paths_test.cpp
#include "platform/winenv/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

class PathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(Host("c/Data/Sub"));
    std::filesystem::create_directories(Host("c/Data/DUP"));
    std::filesystem::create_directories(Host("c/Data/Dup"));
    std::filesystem::create_directories(Host("share/Kit"));
    std::ofstream(Host("c/Data/AP.DAT")) << "x";
  }
  std::string Host(const std::string& rel) const { return machine_.Folder() + "/" + rel; }

  testkit::TempMachine machine_;
};

// A path leads out of the machine when a link on its way (as far as it exists) ends in a host
// folder that is no drive's: a link to another drive's folder, or within the drive, does not.
TEST_F(PathsTest, LinksThatLeadOutOfTheMachine) {
  namespace fs = std::filesystem;
  const fs::path outside = machine_.Folder() + "-outside";
  fs::create_directories(outside / "inner");
  fs::create_directory_symlink(outside, Host("c/Data/Out"));
  fs::create_directory_symlink(Host("share/Kit"), Host("c/Data/KitLink"));
  fs::create_directory_symlink(Host("c/Data/Sub"), Host("c/Data/SubLink"));
  const std::pair<const char*, bool> cases[] = {
      {"C:\\Data\\Out", true},           {"C:\\Data\\Out\\inner\\x.pff", true}, {"C:\\Data\\Out\\new\\deeper", true},
      {"C:\\Data\\KitLink\\x", false},   {"C:\\Data\\SubLink", false},           {"C:\\Data\\Sub\\new\\x", false},
      {"C:\\Missing\\x\\y", false},      {"C:\\", false},                        {"Q:\\Data", false}};
  for (const auto& [path, out] : cases) EXPECT_EQ(LeadsOutOfMachine(path), out) << path;
  fs::remove_all(outside);
}

// Windows paths map to host paths per component, case-insensitively, confined to the drive.
// A listed name that a Windows path cannot reach as it stands is told with its reason; every
// other name, a leading blank or an inner dot included, is none.
TEST(ListedNames, Problems) {
  const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"ap", ""}, {" lead.dat", ""}, {"a.b.c", ""}, {"console.txt", ""}, {"LPT0.dat", ""}, {".", ""}, {"..", ""},
      {"report 2024.", "it ends with a dot"}, {"report 2024 ", "it ends with a blank"},
      {"a:b", "it holds \":\""}, {"a\\b", "it holds \"\\\""}, {"what?", "it holds \"?\""},
      {"new\nline", "it holds a line feed (LF)"}, {"cr\r", "it holds a carriage return (CR)"},
      {"tab\t", "it holds the control character 0x09"}, {"con.txt", "it names the device CON"},
      {"LPT1.dat", "it names the device LPT1"}, {"nul.", "it ends with a dot"}, {"Aux", "it names the device AUX"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedNameProblem(c.name), c.problem) << c.name;
}

TEST_F(PathsTest, ResolvesThroughTheDriveTable) {
  struct Case {
    std::string win;
    uint32_t code;
    std::string host;  // relative to the machine folder
  } cases[] = {
      {"C:\\Data\\AP.DAT", kErrorSuccess, "c/Data/AP.DAT"},
      {"c:\\data\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:/Data//\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:\\Data\\.\\Sub\\..\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:\\..\\..\\Data\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:\\Data\\..\\..\\..\\..", kErrorSuccess, "c"},
      {"C:\\", kErrorSuccess, "c"},
      {"C:", kErrorSuccess, "c"},
      {"Data\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"\\Data\\ap.dat", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:\\Data\\new file.txt", kErrorSuccess, "c/Data/new file.txt"},
      {"C:\\Data\\ap.dat.", kErrorSuccess, "c/Data/AP.DAT"},
      {"C:\\Data\\DUP", kErrorSuccess, "c/Data/DUP"},
      {"C:\\Data\\Dup", kErrorSuccess, "c/Data/Dup"},
      {"C:\\Data\\dup", kErrorSuccess, "c/Data/DUP"},  // the first of several in name order
      {"F:\\kit", kErrorSuccess, "share/Kit"},
      {"\\\\server\\share\\KIT", kErrorSuccess, "share/Kit"},
      {"\\\\SERVER\\Share", kErrorSuccess, "share"},
      {"C:\\Missing\\new.txt", kErrorPathNotFound, ""},
      {"", kErrorPathNotFound, ""},
      {"C:\\Data\\AP.DAT\\x", kErrorPathNotFound, ""},
      {"Q:\\Data", kErrorPathNotFound, ""},
      {"\\\\other\\share\\x", kErrorPathNotFound, ""},
      {"\\\\server", kErrorPathNotFound, ""},
      {"C:\\Data\\CON", kErrorInvalidName, ""},
      {"C:\\nul.txt", kErrorInvalidName, ""},
      {"C:\\Data\\lpt1", kErrorInvalidName, ""},
      {"C:\\Data\\a<b", kErrorInvalidName, ""},
      {"C:\\Data\\a?b", kErrorInvalidName, ""},
      {std::string("C:\\Data\\a\0b", 11), kErrorInvalidName, ""},
      {"\\\\.\\PhysicalDrive0", kErrorInvalidName, ""},
      {"\\/\\\\\\\\.\\t", kErrorInvalidName, ""},  // collapses to the device namespace
  };
  for (const Case& c : cases) {
    std::string host = "unchanged";
    EXPECT_EQ(ResolvePath(c.win, host), c.code) << c.win;
    const std::string expected = c.code == kErrorSuccess ? Host(c.host) : "unchanged";
    EXPECT_EQ(host, expected) << c.win;
  }
}

// A drive marked not ready answers 21; an unmapped letter never reaches the host's root.
TEST_F(PathsTest, NotReadyAndUnmappedDrives) {
  machine_.SetDrive('A', "floppy, removable, notready");
  std::string host;
  EXPECT_EQ(ResolvePath("A:\\x.txt", host), kErrorNotReady);
  machine_.RemoveDrive('D');
  EXPECT_EQ(ResolvePath("D:\\", host), kErrorPathNotFound);
  // A person learns that the drive or share is not mapped, not merely that a path is missing.
  EXPECT_EQ(PathErrorText("d:\\kit\\setup.exe", kErrorPathNotFound),
            "drive D: is not mapped on this machine (machine.ini [Drives])");
  EXPECT_EQ(PathErrorText("\\\\other\\docs\\a.txt", kErrorPathNotFound),
            "\\\\other\\docs is not mapped on this machine (machine.ini [Drives])");
  EXPECT_EQ(PathErrorText("C:\\No\\x.txt", kErrorPathNotFound), Win32ErrorText(kErrorPathNotFound));
  EXPECT_EQ(PathErrorText("A:\\x.txt", kErrorNotReady), Win32ErrorText(kErrorNotReady));
  EXPECT_FALSE(DriveReady("A:\\"));
  EXPECT_TRUE(DriveReady("C:\\"));
  // A CD-ROM drive with no disc keeps its type; its volume is not ready.
  machine_.SetDrive('E', "e, cdrom, notready, label=KIT");
  EXPECT_EQ(GetDriveTypeOf("E:\\"), kDriveCdrom);
  std::string label;
  uint32_t serial = 0;
  EXPECT_EQ(GetVolumeInformation("E:\\", label, serial), kErrorNotReady);
  EXPECT_EQ(GetVolumeInformation("Q:\\", label, serial), kErrorPathNotFound);
  ASSERT_EQ(GetVolumeInformation("c", label, serial), kErrorSuccess);
  EXPECT_EQ(label, "");
}

// Host paths under a drive map back to Windows paths; others do not map.
TEST_F(PathsTest, MapsHostPathsBack) {
  struct Case {
    std::string host;
    bool ok;
    std::string win;
  } cases[] = {
      {Host("c/Data/AP.DAT"), true, "C:\\Data\\AP.DAT"},
      {Host("c"), true, "C:\\"},
      {Host("c/"), true, "C:\\"},
      {Host("share/Kit/a.cab"), true, "F:\\Kit\\a.cab"},
      {Host("c/Data/../Data//AP.DAT"), true, "C:\\Data\\AP.DAT"},
      {Host("c/../d/x"), true, "D:\\x"},
      {Host("cc/x"), false, ""},
      {machine_.Folder(), false, ""},
      {"/etc/passwd", false, ""},
      {"relative/path", false, ""},
  };
  for (const Case& c : cases) {
    std::string win;
    EXPECT_EQ(HostToWinPath(c.host, win), c.ok) << c.host;
    if (c.ok) {
      EXPECT_EQ(win, c.win) << c.host;
    }
  }
}

// Two letters on one host folder: the deepest folder wins, then the lowest letter.
TEST_F(PathsTest, BackMappingPrefersTheDeepestDrive) {
  machine_.SetDrive('G', "c/Data");
  machine_.SetDrive('B', "c");
  std::string win;
  ASSERT_TRUE(HostToWinPath(Host("c/Data/AP.DAT"), win));
  EXPECT_EQ(win, "G:\\AP.DAT");
  ASSERT_TRUE(HostToWinPath(Host("c/x"), win));
  EXPECT_EQ(win, "B:\\x");
}

// Names are Windows-1252 inside and UTF-8 on the host; accented letters fold their case too.
TEST_F(PathsTest, AccentedNamesMapBothWays) {
  std::ofstream(Host("c/Data/Caf\xC3\xA9.txt")) << "x";  // "Café.txt" in UTF-8
  std::string host;
  ASSERT_EQ(ResolvePath("C:\\Data\\CAF\xC9.TXT", host), kErrorSuccess);
  EXPECT_EQ(host, Host("c/Data/Caf\xC3\xA9.txt"));
  std::string win;
  ASSERT_TRUE(HostToWinPath(host, win));
  EXPECT_EQ(win, "C:\\Data\\Caf\xE9.txt");
  ASSERT_EQ(ResolvePath("C:\\Data\\new\xE9.txt", host), kErrorSuccess);
  EXPECT_EQ(host, Host("c/Data/new\xC3\xA9.txt"));
}

// With a folder index in force a name not spelt as stored resolves as it does without one (the
// same lookup on another thread, which has no index), across winenv's own creations, renames
// and deletions and a change made on the host that shows in the folder's times.
TEST_F(PathsTest, FolderIndexResolvesAsTheFolderDoes) {
  const auto unindexed = [](const std::string& win) {
    std::string host;
    std::thread([&] { (void)ResolvePath(win, host); }).join();
    return host;
  };
  const auto changeOnHost = [this] {
    std::ofstream(Host("c/Data/Other.txt")) << "x";
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};  // a time no change of this run has
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("c/Data").c_str(), times, 0), 0);
  };
  struct Step {
    std::function<void()> change;
    std::string win;
    std::string host;  // relative to the machine folder
  } steps[] = {
      {nullptr, "C:\\Data\\ap.dat", "c/Data/AP.DAT"},
      {nullptr, "C:\\Data\\dup", "c/Data/DUP"},
      {nullptr, "C:\\Data\\new.txt", "c/Data/new.txt"},
      {[] { ASSERT_EQ(WriteWholeFile("C:\\Data\\NEW.TXT", "n"), kErrorSuccess); }, "C:\\Data\\new.txt", "c/Data/NEW.TXT"},
      {[] { ASSERT_EQ(MoveFileTo("C:\\Data\\NEW.TXT", "C:\\Data\\Moved.txt"), kErrorSuccess); }, "C:\\Data\\new.txt",
       "c/Data/new.txt"},
      {nullptr, "C:\\Data\\MOVED.TXT", "c/Data/Moved.txt"},
      {[] { ASSERT_EQ(CopyFileTo("C:\\Data\\Moved.txt", "C:\\Data\\Copy.txt", true), kErrorSuccess); }, "C:\\Data\\copy.TXT",
       "c/Data/Copy.txt"},
      {[] { ASSERT_EQ(CreateFolder("C:\\Data\\Made"), kErrorSuccess); }, "C:\\Data\\MADE", "c/Data/Made"},
      {[] { ASSERT_EQ(DeleteFileAt("C:\\Data\\AP.DAT"), kErrorSuccess); }, "C:\\Data\\ap.dat", "c/Data/ap.dat"},
      {[] { ASSERT_EQ(RemoveFolder("C:\\Data\\DUP"), kErrorSuccess); }, "C:\\Data\\dup", "c/Data/Dup"},
      {changeOnHost, "C:\\Data\\OTHER.TXT", "c/Data/Other.txt"},
  };
  FolderIndex index;
  for (const Step& step : steps) {
    if (step.change) step.change();
    std::string host;
    ASSERT_EQ(ResolvePath(step.win, host), kErrorSuccess) << step.win;
    EXPECT_EQ(host, Host(step.host)) << step.win;
    EXPECT_EQ(unindexed(step.win), Host(step.host)) << step.win;
  }
}

// Normalising needs no disk: it folds separators, dots and case of the letter.
TEST_F(PathsTest, NormalizesWithoutTheDisk) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"c:\\a\\\\b\\", "C:\\a\\b"},
      {"c:/a/./b/../c", "C:\\a\\c"},
      {"C:\\..", "C:\\"},
      {"\\\\srv\\sh\\..\\..\\x", "\\\\srv\\sh\\x"},
      {"\\\\?\\C:\\a", "C:\\a"},
      {"a\\b", "C:\\a\\b"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(NormalizeWinPath(c.in, out), kErrorSuccess) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// The current folder is where relative paths start; it must be an existing folder.
TEST_F(PathsTest, CurrentFolder) {
  ASSERT_EQ(SetCurrentFolder("c:\\data"), kErrorSuccess);
  EXPECT_EQ(CurrentFolder(), "C:\\data");
  std::string host;
  ASSERT_EQ(ResolvePath("ap.dat", host), kErrorSuccess);
  EXPECT_EQ(host, Host("c/Data/AP.DAT"));
  ASSERT_EQ(ResolvePath("C:sub", host), kErrorSuccess);
  EXPECT_EQ(host, Host("c/Data/Sub"));
  EXPECT_EQ(SetCurrentFolder("C:\\Data\\AP.DAT"), kErrorDirectory);
  EXPECT_EQ(SetCurrentFolder("C:\\Nowhere"), kErrorFileNotFound);
  EXPECT_EQ(CurrentFolder(), "C:\\data");
}

// Drive facts come from the table: types, labels, UNC names, the logical drive mask.
TEST_F(PathsTest, DriveFacts) {
  machine_.SetDrive('E', "e, cdrom, label=KIT 1");
  EXPECT_EQ(GetDriveTypeOf("C:\\"), kDriveFixed);
  EXPECT_EQ(GetDriveTypeOf("f"), kDriveRemote);
  EXPECT_EQ(GetDriveTypeOf("E:"), kDriveCdrom);
  EXPECT_EQ(GetDriveTypeOf("\\\\server\\share\\"), kDriveRemote);
  EXPECT_EQ(GetDriveTypeOf("Q:\\"), kDriveNoRootDir);
  EXPECT_EQ(VolumeLabel("E:\\"), "KIT 1");
  EXPECT_EQ(LogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5));
  std::string unc;
  ASSERT_EQ(ExpandUncFileName("f:\\Kit\\a.cab", unc), kErrorSuccess);
  EXPECT_EQ(unc, "\\\\server\\share\\Kit\\a.cab");
  ASSERT_EQ(ExpandUncFileName("c:\\Data", unc), kErrorSuccess);
  EXPECT_EQ(unc, "C:\\Data");
}

}  // namespace
}  // namespace platform::winenv
