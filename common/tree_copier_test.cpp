#include "common/tree_copier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/base/errors.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

namespace winenv = platform::winenv;

struct Event {
  int32_t kind, index, count;
  int64_t amount, total;
  std::string text;
};

class TreeCopierTest : public ::testing::Test {
protected:
  // Drive E: is the backup disk, with plenty of room unless a test says otherwise.
  void SetUp() override { SetFree(uint64_t{1} << 40); }

  void SetFree(uint64_t bytes) { machine.SetDrive('E', "e, free=" + std::to_string(bytes)); }

  TCopyCallback Recorder() {
    return [this](int32_t kind, int32_t index, int32_t count, int64_t amount, int64_t total,
                  const std::string& text) { events.push_back({kind, index, count, amount, total, text}); };
  }
  std::vector<Event> Kind(int32_t kind) const {
    std::vector<Event> out;
    for (const Event& e : events) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }
  std::vector<std::string> Texts(int32_t kind) const {
    std::vector<std::string> out;
    for (const Event& e : Kind(kind)) out.push_back(e.text);
    return out;
  }

  testkit::TempMachine machine;
  std::vector<Event> events;
};

// One source copies into Dest itself; with a second and third source each tree goes under
// Dest\A, Dest\B and Dest\C.
TEST_F(TreeCopierTest, LayoutsForOneTwoAndThreeSources) {
  machine.WriteFile("C:\\d\\top.txt", "top");
  machine.WriteFile("C:\\d\\sub\\deep.txt", "deep!");
  machine.WriteFile("C:\\e\\other.txt", "o");
  ASSERT_EQ(winenv::ForceFolders("C:\\d\\empty"), 0u);

  EXPECT_EQ(CopyTree("C:\\d\\", "", "", "E:\\bak\\", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\top.txt"), "top");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\sub\\deep.txt"), "deep!");
  EXPECT_TRUE(winenv::DirectoryExists("E:\\bak\\empty"));
  const std::vector<std::string> listed = {"C:\\d", "C:\\d\\empty", "C:\\d\\sub"};
  EXPECT_EQ(Texts(kCopyListing), listed);
  const std::vector<Event> listing = Kind(kCopyListing);
  EXPECT_EQ(listing[0].amount, 1);   // a source
  EXPECT_EQ(listing[2].amount, 3);   // third in the folder list
  ASSERT_EQ(Kind(kCopyComplete).size(), 1u);
  EXPECT_EQ(Kind(kCopyComplete)[0].amount, 8);
  EXPECT_EQ(Kind(kCopyComplete)[0].index, 2);

  events.clear();
  EXPECT_EQ(CopyTree("C:\\d", "C:\\e", "", "E:\\two", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\two\\A\\top.txt"), "top");
  EXPECT_EQ(machine.ReadFile("E:\\two\\A\\sub\\deep.txt"), "deep!");
  EXPECT_EQ(machine.ReadFile("E:\\two\\B\\other.txt"), "o");
  EXPECT_FALSE(winenv::PathExists("E:\\two\\top.txt"));

  events.clear();
  machine.WriteFile("C:\\f\\third.txt", "3");
  EXPECT_EQ(CopyTree("C:\\d", "C:\\e\\", "C:\\f", "E:\\three", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\three\\A\\sub\\deep.txt"), "deep!");
  EXPECT_EQ(machine.ReadFile("E:\\three\\B\\other.txt"), "o");
  EXPECT_EQ(machine.ReadFile("E:\\three\\C\\third.txt"), "3");
  EXPECT_EQ(Texts(kCopyListing),
            (std::vector<std::string>{"C:\\d", "C:\\d\\empty", "C:\\d\\sub", "C:\\e", "C:\\f"}));
}

// Every folder of a deeper tree is listed once, in the order found: a folder's subfolders
// are listed (depth first) before its next sibling, and every file is copied once.
TEST_F(TreeCopierTest, DeepTreeListsEachFolderOnce) {
  machine.WriteFile("C:\\d\\a\\a1\\x.txt", "x");
  machine.WriteFile("C:\\d\\a\\a2\\y.txt", "y");
  machine.WriteFile("C:\\d\\b\\b1\\z.txt", "z");
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak", 1, nullptr, Recorder()), kCopyResultDone);
  const std::vector<std::string> listed = {"C:\\d",         "C:\\d\\a",   "C:\\d\\a\\a1", "C:\\d\\a\\a2",
                                           "C:\\d\\b",     "C:\\d\\b\\b1"};
  EXPECT_EQ(Texts(kCopyListing), listed);
  EXPECT_EQ(Kind(kCopyProgress).size(), 3u);
  EXPECT_TRUE(Kind(kCopyFileFailed).empty());
  EXPECT_EQ(machine.ReadFile("E:\\bak\\a\\a2\\y.txt"), "y");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\b\\b1\\z.txt"), "z");
}

// A drive root ("D:\\") is listed from the drive's root, also while the current folder lies
// deeper on that drive, and a drive root as destination takes the tree at its root; a second
// source on the root's drive is covered by it.
TEST_F(TreeCopierTest, DriveRootSourceListsTheRoot) {
  machine.WriteFile("D:\\root.txt", "root");
  machine.WriteFile("D:\\Work\\here.txt", "here");
  machine.WriteFile("D:\\Work\\Inner\\deep.txt", "deep");
  ASSERT_EQ(winenv::ForceFolders("E:\\Elsewhere"), 0u);
  ASSERT_EQ(winenv::SetCurrentFolder("D:\\Work\\Inner"), 0u);

  EXPECT_EQ(CopyTree("D:\\", "D:\\Work", "", "E:\\bak", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\root.txt"), "root");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\Work\\here.txt"), "here");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\Work\\Inner\\deep.txt"), "deep");
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\deep.txt"));
  EXPECT_EQ(Texts(kCopyListing).front(), "D:");
  EXPECT_TRUE(Kind(kCopyFileFailed).empty());
  EXPECT_TRUE(Kind(kCopyFolderFailed).empty());

  events.clear();
  ASSERT_EQ(winenv::SetCurrentFolder("E:\\Elsewhere"), 0u);
  EXPECT_EQ(CopyTreeEx("D:\\Work", "", "", "E:\\", kCopyRecurse | kCopyNoExistReport, nullptr, Recorder()),
            kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\here.txt"), "here");
  EXPECT_EQ(machine.ReadFile("E:\\Inner\\deep.txt"), "deep");
  EXPECT_FALSE(winenv::PathExists("E:\\Elsewhere\\here.txt"));
  EXPECT_TRUE(Kind(kCopyFolderFailed).empty());
}

// A further source already listed (the first by another spelling, or inside it) is dropped;
// a third source keeps its own letter.
TEST_F(TreeCopierTest, CoveredSourcesAreDropped) {
  machine.WriteFile("C:\\d\\top.txt", "top");
  machine.WriteFile("C:\\d\\sub\\deep.txt", "deep");
  machine.WriteFile("C:\\f\\third.txt", "3");
  const struct {
    const char* src2;
    const char* src3;
    std::vector<std::string> files;
  } cases[] = {
      {"c:\\D\\", "", {"top.txt", "sub\\deep.txt"}},
      {"C:\\d\\sub", "C:\\d", {"top.txt", "sub\\deep.txt"}},
      {"C:\\d\\sub", "C:\\f", {"A\\top.txt", "A\\sub\\deep.txt", "C\\third.txt"}},
  };
  int run = 0;
  for (const auto& c : cases) {
    const std::string dest = "E:\\run" + std::to_string(++run);
    events.clear();
    EXPECT_EQ(CopyTree("C:\\d", c.src2, c.src3, dest, 1, nullptr, Recorder()), kCopyResultDone) << dest;
    for (const std::string& f : c.files) EXPECT_TRUE(winenv::FileExists(dest + "\\" + f)) << dest << " " << f;
    EXPECT_EQ(Kind(kCopyComplete)[0].index, static_cast<int32_t>(c.files.size())) << dest;
    EXPECT_FALSE(winenv::PathExists(dest + "\\B")) << dest;
  }
}

// Without Recurse only the top-level files of each source are copied and no subfolder is made.
TEST_F(TreeCopierTest, WithoutRecurseOnlyTopLevelFiles) {
  machine.WriteFile("C:\\d\\top.txt", "top");
  machine.WriteFile("C:\\d\\sub\\deep.txt", "deep");
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\bak", 0, nullptr, Recorder()), kCopyResultDone);
  EXPECT_TRUE(winenv::FileExists("E:\\bak\\top.txt"));
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\sub"));
  EXPECT_EQ(Texts(kCopyListing), std::vector<std::string>{"C:\\d"});
}

// The stride is 1 up to 30 files, else the nearest candidate to the root with no common divisor.
TEST(CopyStrideTest, NearestCoprimeToTheRoot) {
  const struct {
    int64_t n, stride;
  } cases[] = {{0, 1}, {1, 1}, {30, 1}, {31, 6}, {36, 7}, {100, 11}, {35, 6}, {42, 5}, {210, 13}};
  for (const auto& c : cases) EXPECT_EQ(CopyStride(c.n), c.stride) << c.n;
}

// Files are visited in size order by the stride: 31 files go 0, 6, 12, ... of the sorted list;
// a few files go smallest first. Each kind-2 report counts the files handled before it.
TEST_F(TreeCopierTest, VisitsSortedFilesByTheStride) {
  for (int files : {5, 31}) {
    const std::string src = "C:\\s" + std::to_string(files);
    for (int i = files; i >= 1; --i) {
      machine.WriteFile(src + "\\f" + std::to_string(i) + ".dat", std::string(static_cast<size_t>(i), 'x'));
    }
    events.clear();
    EXPECT_EQ(CopyTree(src, "", "", "E:\\o" + std::to_string(files), 1, nullptr, Recorder()),
              kCopyResultDone);
    const std::vector<Event> copies = Kind(kCopyProgress);
    ASSERT_EQ(copies.size(), static_cast<size_t>(files));
    const int stride = files == 31 ? 6 : 1;
    int64_t before = 0;
    for (int k = 0; k < files; ++k) {
      const int size = (k * stride) % files + 1;  // sorted position p holds the file of size p + 1
      EXPECT_EQ(copies[k].text, "f" + std::to_string(size) + ".dat") << files << " visit " << k;
      EXPECT_EQ(copies[k].index, k);
      EXPECT_EQ(copies[k].count, files);
      EXPECT_EQ(copies[k].amount, before);
      EXPECT_EQ(copies[k].total, int64_t{files} * (files + 1) / 2);
      before += size;
    }
  }
}

// Exactly Total plus 1 GiB free passes; one byte less fails with 5, and the empty
// destination the run made is removed again (one that was there before stays).
TEST_F(TreeCopierTest, FreeSpaceEdge) {
  machine.WriteFile("C:\\d\\a.bin", std::string(1000, 'a'));
  SetFree(1000 + kFreeSpaceMargin - 1);
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak\\new", 1, nullptr, Recorder()), kCopyResultNoSpace);
  ASSERT_EQ(Kind(kCopyNoSpace).size(), 1u);
  EXPECT_EQ(Kind(kCopyNoSpace)[0].amount, 1000);
  EXPECT_EQ(Kind(kCopyNoSpace)[0].total, static_cast<int64_t>(1000 + kFreeSpaceMargin - 1));
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\new"));
  EXPECT_TRUE(Kind(kCopyProgress).empty());

  ASSERT_EQ(winenv::ForceFolders("E:\\kept"), 0u);
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\kept", kCopyRecurse | kCopyNoExistReport, nullptr, nullptr),
            kCopyResultNoSpace);
  EXPECT_TRUE(winenv::DirectoryExists("E:\\kept"));

  SetFree(1000 + kFreeSpaceMargin);
  events.clear();
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak\\new", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\new\\a.bin").size(), 1000u);
}

// An existing destination is reported as kind 9 (not with option 4); an existing target file
// is never overwritten: kind 4 with error 80 and "source to target", and the run still ends with 3.
TEST_F(TreeCopierTest, ExistingTargetsAreReportedNotOverwritten) {
  machine.WriteFile("C:\\d\\a.txt", "new");
  machine.WriteFile("C:\\d\\b.txt", "b");
  machine.WriteFile("E:\\bak\\a.txt", "old");
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak", 1, nullptr, Recorder()), kCopyResultDone);
  ASSERT_EQ(Kind(kCopyDestExists).size(), 1u);
  EXPECT_EQ(Kind(kCopyDestExists)[0].text, "E:\\bak");
  ASSERT_EQ(Kind(kCopyFileFailed).size(), 1u);
  EXPECT_EQ(Kind(kCopyFileFailed)[0].amount, 80);
  EXPECT_EQ(Kind(kCopyFileFailed)[0].text, "C:\\d\\a.txt to E:\\bak\\\\a.txt");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\a.txt"), "old");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\b.txt"), "b");

  events.clear();
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\bak", kCopyRecurse | kCopyNoExistReport, nullptr, Recorder()),
            kCopyResultDone);
  EXPECT_TRUE(Kind(kCopyDestExists).empty());
  EXPECT_EQ(Kind(kCopyFileFailed).size(), 2u);

  // Moving onto an existing target fails too (183, as a move answers) and keeps both files,
  // large ones too.
  const std::string big(kProgressCopyThreshold, 'n');
  machine.WriteFile("C:\\d\\big.bin", big);
  machine.WriteFile("E:\\bak\\big.bin", "old big");
  events.clear();
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\bak", kCopyRecurse | kCopyMove, nullptr, Recorder()),
            kCopyResultDone);
  ASSERT_EQ(Kind(kCopyFileFailed).size(), 3u);
  for (const Event& e : Kind(kCopyFileFailed)) EXPECT_EQ(e.amount, 183) << e.text;  // already exists
  EXPECT_EQ(machine.ReadFile("E:\\bak\\a.txt"), "old");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\big.bin"), "old big");
  EXPECT_EQ(machine.ReadFile("C:\\d\\a.txt"), "new");
  EXPECT_EQ(machine.ReadFile("C:\\d\\big.bin"), big);
}

// A target whose name differs only by case from one in its folder is the same file to Windows:
// it is reported as existing and not written, whether it was there before the copy or the copy
// made it (a host folder may hold both "A.txt" and "a.txt"), in a folder of many files too.
TEST_F(TreeCopierTest, TargetsDifferingOnlyByCaseAreExisting) {
  for (int i = 0; i < 40; ++i) machine.WriteFile("C:\\d\\f" + std::to_string(i) + ".dat", "f");
  machine.WriteFile("C:\\d\\A.txt", "upper");
  std::ofstream(machine.HostPath("C:\\d") + "/a.txt") << "lower";
  machine.WriteFile("C:\\d\\b.txt", "new");
  machine.WriteFile("E:\\bak\\B.TXT", "old");
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\bak", kCopyRecurse | kCopyNoExistReport, nullptr, Recorder()),
            kCopyResultDone);
  std::vector<std::string> failed;
  for (const Event& e : Kind(kCopyFileFailed)) {
    EXPECT_EQ(e.amount, 80) << e.text;  // the file exists
    failed.push_back(e.text.substr(0, e.text.find(" to ")));
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath("E:\\bak"))) {
    const std::string name = entry.path().filename().string();
    if (name[0] != 'f') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);  // B.TXT and the first of A.txt and a.txt copied
  EXPECT_EQ(names[0], "B.TXT");
  const std::string copied = names[1];
  ASSERT_TRUE(copied == "A.txt" || copied == "a.txt") << copied;
  EXPECT_EQ(machine.ReadFile("E:\\bak\\" + copied), copied == "A.txt" ? "upper" : "lower");
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{"C:\\d\\" + std::string(copied == "A.txt" ? "a.txt" : "A.txt"),
                                              "C:\\d\\b.txt"}));
  EXPECT_EQ(machine.ReadFile("E:\\bak\\B.TXT"), "old");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\f39.dat"), "f");
}

// Move mode moves every file across disks, large ones with progress notices; the folders stay.
TEST_F(TreeCopierTest, MoveModeMovesFilesWithProgress) {
  const std::string big(3 * kProgressCopyThreshold, 'b');
  machine.WriteFile("C:\\d\\big.bin", big);
  machine.WriteFile("C:\\d\\sub\\small.txt", "s");
  EXPECT_EQ(CopyTreeEx("C:\\d", "", "", "E:\\bak", kCopyRecurse | kCopyMove, nullptr, Recorder()),
            kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\big.bin"), big);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\sub\\small.txt"), "s");
  EXPECT_FALSE(winenv::PathExists("C:\\d\\big.bin"));
  EXPECT_FALSE(winenv::PathExists("C:\\d\\sub\\small.txt"));
  EXPECT_TRUE(winenv::DirectoryExists("C:\\d\\sub"));
  // The big file: its own notice, then progress notices rising to the whole amount.
  std::vector<Event> big_notices;
  for (const Event& e : Kind(kCopyProgress)) {
    if (e.text == "big.bin") big_notices.push_back(e);
  }
  ASSERT_GE(big_notices.size(), 2u);
  EXPECT_EQ(big_notices.front().amount, 1);
  EXPECT_EQ(big_notices.back().amount, 1 + static_cast<int64_t>(big.size()));
  for (size_t i = 1; i < big_notices.size(); ++i) EXPECT_GE(big_notices[i].amount, big_notices[i - 1].amount);
  EXPECT_TRUE(Kind(kCopyFileFailed).empty());
}

// The filter sees every entry with its folder and source; a folder it refuses is neither
// listed nor entered, a file it refuses is not copied.
TEST_F(TreeCopierTest, FilterLeavesOutFoldersAndFiles) {
  machine.WriteFile("C:\\d\\keep.txt", "k");
  machine.WriteFile("C:\\d\\skip.tmp", "t");
  machine.WriteFile("C:\\d\\cache\\inner.txt", "i");
  machine.WriteFile("C:\\d\\data\\ap.dat", "ap");
  machine.WriteFile("C:\\e\\x.txt", "x");
  std::vector<std::string> seen;
  const TCopyFilter filter = [&seen](const std::string& dir, const std::string& root, const TSearchRec& e) {
    seen.push_back(dir + "|" + root + "|" + e.name);
    return e.name != "cache" && e.name != "skip.tmp";
  };
  EXPECT_EQ(CopyTree("C:\\d", "C:\\e", "", "E:\\bak", 1, filter, Recorder()), kCopyResultDone);
  EXPECT_TRUE(winenv::FileExists("E:\\bak\\A\\keep.txt"));
  EXPECT_TRUE(winenv::FileExists("E:\\bak\\A\\data\\ap.dat"));
  EXPECT_TRUE(winenv::FileExists("E:\\bak\\B\\x.txt"));
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\A\\skip.tmp"));
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\A\\cache"));
  EXPECT_EQ(Texts(kCopyListing), (std::vector<std::string>{"C:\\d", "C:\\d\\data", "C:\\e"}));
  const std::vector<std::string> expected = {
      "C:\\d|C:\\d|.",          "C:\\d|C:\\d|..",          "C:\\d|C:\\d|cache",
      "C:\\d|C:\\d|data",       "C:\\d|C:\\d|keep.txt",    "C:\\d|C:\\d|skip.tmp",
      "C:\\d\\data|C:\\d|.",    "C:\\d\\data|C:\\d|..",    "C:\\d\\data|C:\\d|ap.dat",
      "C:\\e|C:\\e|.",          "C:\\e|C:\\e|..",          "C:\\e|C:\\e|x.txt",
  };
  EXPECT_EQ(seen, expected);
}

// A file is copied no further than the size it was listed with (one that grows after the
// listing, a log being written, is copied as listed), and a pipe or a link to a device fails as
// kind 4 without being waited on or read without end; the rest is copied.
TEST_F(TreeCopierTest, CopiesStopAtTheListedSizeAndOnlyRegularFiles) {
  machine.WriteFile("C:\\d\\grows.log", "listed");
  machine.WriteFile("C:\\d\\plain.txt", "plain");
  std::filesystem::create_symlink("/dev/zero", machine.HostPath("C:\\d") + "/zero.dat");
  ASSERT_EQ(::mkfifo((machine.HostPath("C:\\d") + "/pipe").c_str(), 0644), 0);
  bool grown = false;
  const TCopyCallback grow = [&](int32_t kind, int32_t, int32_t, int64_t, int64_t, const std::string& text) {
    events.push_back({kind, 0, 0, 0, 0, text});
    if (kind == kCopyProgress && !grown) {
      grown = true;
      std::ofstream(machine.HostPath("C:\\d\\grows.log"), std::ios::app) << " and more written since";
    }
  };
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak", 1, nullptr, grow), kCopyResultDone);
  EXPECT_EQ(machine.ReadFile("E:\\bak\\grows.log"), "listed");
  EXPECT_EQ(machine.ReadFile("E:\\bak\\plain.txt"), "plain");
  std::vector<std::string> failed;
  for (const std::string& text : Texts(kCopyFileFailed)) failed.push_back(text.substr(0, text.find(" to ")));
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{"C:\\d\\pipe", "C:\\d\\zero.dat"}));
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\zero.dat"));
}

// A link back to an ancestor is listed once: the run ends and each file is copied once.
TEST_F(TreeCopierTest, LinkLoopIsListedOnce) {
  machine.WriteFile("C:\\d\\a.txt", "a");
  machine.WriteFile("C:\\d\\sub\\b.txt", "b");
  std::filesystem::create_directory_symlink(machine.HostPath("C:\\d"), machine.HostPath("C:\\d\\sub\\loop"));
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(Texts(kCopyListing), (std::vector<std::string>{"C:\\d", "C:\\d\\sub"}));
  EXPECT_EQ(Kind(kCopyProgress).size(), 2u);
  EXPECT_FALSE(winenv::PathExists("E:\\bak\\sub\\loop"));
}

// A destination that cannot be created ends the run with 8; a subfolder that cannot be made
// is kind 7 and its files fail as kind 4, while the rest is copied.
TEST_F(TreeCopierTest, CreationFailures) {
  machine.WriteFile("C:\\d\\a.txt", "a");
  machine.WriteFile("C:\\d\\sub\\b.txt", "b");
  machine.AddFault("denycreate", "E:\\");
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak", 1, nullptr, Recorder()), kCopyResultDestFailed);
  ASSERT_EQ(Kind(kCopyDestFailed).size(), 1u);
  EXPECT_EQ(Kind(kCopyDestFailed)[0].amount, 5);
  EXPECT_EQ(Kind(kCopyDestFailed)[0].text, "E:\\bak");
  EXPECT_TRUE(Kind(kCopyProgress).empty());

  machine.ClearFaults();
  machine.AddFault("denycreate", "E:\\bak2\\sub");
  events.clear();
  EXPECT_EQ(CopyTree("C:\\d", "", "", "E:\\bak2", 1, nullptr, Recorder()), kCopyResultDone);
  EXPECT_EQ(Texts(kCopyFolderFailed), std::vector<std::string>{"E:\\bak2\\sub"});
  ASSERT_EQ(Kind(kCopyFileFailed).size(), 1u);
  EXPECT_EQ(Kind(kCopyFileFailed)[0].text, "C:\\d\\sub\\b.txt to E:\\bak2\\sub\\b.txt");
  EXPECT_TRUE(winenv::FileExists("E:\\bak2\\a.txt"));
}

// An empty first source is a programming error.
TEST_F(TreeCopierTest, EmptyFirstSourceIsAnAssertion) {
  EXPECT_THROW(CopyTree("", "C:\\e", "", "E:\\bak", 1, nullptr, nullptr), platform::base::EAssertionFailed);
  EXPECT_THROW(CopyTree("\\", "", "", "E:\\bak", 1, nullptr, nullptr), platform::base::EAssertionFailed);
}

}  // namespace
}  // namespace common
