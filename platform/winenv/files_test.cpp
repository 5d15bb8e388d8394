// File: platform/winenv/files_test.cpp
#include "platform/winenv/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/busy_wait.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/winenv/win_error.h"
#include "testkit/brief_reader.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

using platform::base::EncodeDate;
using platform::base::EncodeTime;

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    machine_.WriteFile("C:\\Data\\ap.dat", "old contents");
    machine_.WriteFile("C:\\Kit\\ap.dat", "new contents");
  }
  testkit::TempMachine machine_;
};

// Exists, size and attributes tell files from folders and answer 2 for what is missing.
TEST_F(FilesTest, ExistsSizeAndAttributes) {
  EXPECT_TRUE(FileExists("c:\\data\\AP.DAT"));
  EXPECT_FALSE(DirectoryExists("C:\\Data\\ap.dat"));
  EXPECT_TRUE(DirectoryExists("C:\\Data"));
  EXPECT_FALSE(FileExists("C:\\Data"));
  EXPECT_TRUE(PathExists("C:\\Data"));
  EXPECT_FALSE(PathExists("C:\\Data\\none.dat"));
  EXPECT_FALSE(FileExists("Q:\\Data\\ap.dat"));

  int64_t size = -1;
  ASSERT_EQ(GetFileSize64("C:\\Data\\ap.dat", size), kErrorSuccess);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(GetFileSize64("C:\\Data\\none.dat", size), kErrorFileNotFound);
  EXPECT_EQ(GetFileSize64("C:\\None\\none.dat", size), kErrorPathNotFound);
  EXPECT_EQ(GetFileSize64("C:\\Data", size), kErrorAccessDenied);

  EXPECT_EQ(GetFileAttributesOf("C:\\Data"), kFileAttributeDirectory);
  EXPECT_EQ(GetFileAttributesOf("C:\\Data\\ap.dat"), kFileAttributeArchive);
  EXPECT_EQ(GetFileAttributesOf("C:\\Data\\none.dat"), kInvalidFileAttributes);
}

// Read-only is the owner's write bit and refuses writes and deletes with 5, even for root.
TEST_F(FilesTest, ReadOnlyRefusesWritesAndDeletes) {
  ASSERT_EQ(SetAttributes("C:\\Data\\ap.dat", kFileAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(GetFileAttributesOf("C:\\Data\\ap.dat") & kFileAttributeReadOnly, kFileAttributeReadOnly);
  EXPECT_EQ(DeleteFileAt("C:\\Data\\ap.dat"), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "x"), kErrorAccessDenied);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", false), kErrorAccessDenied);
  WinFile f;
  EXPECT_EQ(f.Open("C:\\Data\\ap.dat", kGenericWrite, 0, Disposition::kOpenExisting), kErrorAccessDenied);
  EXPECT_EQ(f.Open("C:\\Data\\ap.dat", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");

  ASSERT_EQ(SetAttributes("C:\\Data\\ap.dat", kFileAttributeNormal), kErrorSuccess);
  EXPECT_EQ(GetFileAttributesOf("C:\\Data\\ap.dat"), kFileAttributeNormal);
  EXPECT_EQ(DeleteFileAt("C:\\Data\\ap.dat"), kErrorSuccess);
}

// A cdrom drive is a pressed disc: creating, writing, renaming or deleting anything on it
// answers 5 and leaves it as it was, it has no free space, and it reads as any drive.
TEST_F(FilesTest, CdromDriveTakesNoWrites) {
  machine_.SetDrive('E', "e");
  machine_.WriteFile("E:\\disk1\\ap.ex_", "packed");
  machine_.SetDrive('E', "e, cdrom, label=KIT, free=734003200");
  machine_.WriteFile("E:\\disk1\\pressed.txt", "as pressed");  // the test machine presses it on
  // A writer's leftover pressed with the disc stays: reading beside it deletes nothing.
  machine_.WriteFile("E:\\disk1\\.~cv-ap.ex_.tmp", "pressed too");
  EXPECT_EQ(machine_.ReadFile("E:\\disk1\\ap.ex_"), "packed");
  EXPECT_EQ(machine_.ReadFile("E:\\disk1\\pressed.txt"), "as pressed");
  EXPECT_EQ(WriteWholeFile("E:\\disk1\\ap.ex_", "x"), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile("E:\\disk1\\new.txt", "x"), kErrorAccessDenied);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "E:\\disk1\\ap.dat", false), kErrorAccessDenied);
  EXPECT_EQ(CreateFolder("E:\\orlenne"), kErrorAccessDenied);
  EXPECT_EQ(ForceFolders("E:\\orlenne\\programs"), kErrorAccessDenied);
  EXPECT_EQ(DeleteFileAt("E:\\disk1\\ap.ex_"), kErrorAccessDenied);
  EXPECT_EQ(MoveFileTo("E:\\disk1\\ap.ex_", "E:\\disk1\\ap.old"), kErrorAccessDenied);
  EXPECT_EQ(SetAttributes("E:\\disk1\\ap.ex_", kFileAttributeReadOnly), kErrorAccessDenied);
  WinFile f;
  EXPECT_EQ(f.Open("E:\\disk1\\ap.ex_", kGenericWrite, 0, Disposition::kOpenExisting), kErrorAccessDenied);
  EXPECT_EQ(f.Open("E:\\disk1\\ap.ex_", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("E:\\disk1\\.~cv-ap.ex_.tmp"), "pressed too");
  EXPECT_EQ(CopyFileTo("E:\\disk1\\ap.ex_", "C:\\Kit\\ap.ex_", true), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("E:\\disk1\\ap.ex_"), "packed");
  EXPECT_FALSE(PathExists("E:\\orlenne"));
  uint64_t free = 1, total = 0, totalFree = 1;
  ASSERT_EQ(GetDiskFreeSpace("E:\\", free, total, totalFree), kErrorSuccess);
  EXPECT_EQ(free, 0u);
  EXPECT_EQ(totalFree, 0u);
}

// A copy never replaces silently: without overwrite an existing target answers 80 and stays.
TEST_F(FilesTest, CopyWithAndWithoutOverwrite) {
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", true), kErrorFileExists);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\AP.DAT", false), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "new contents");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "D:\\ap.dat", true), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("D:\\ap.dat"), "new contents");

  EXPECT_EQ(CopyFileTo("C:\\Kit\\none.dat", "D:\\x.dat", false), kErrorFileNotFound);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "D:\\None\\x.dat", false), kErrorPathNotFound);
  EXPECT_EQ(CopyFileTo("C:\\Kit", "D:\\x.dat", false), kErrorAccessDenied);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\kit\\AP.dat", false), kErrorSharingViolation);
  EXPECT_FALSE(PathExists("D:\\x.dat"));
}

// A copy keeps the source's last-write time and read-only attribute.
TEST_F(FilesTest, CopyKeepsTimeAndAttributes) {
  const TDateTime when = EncodeDate(2001, 7, 4) + EncodeTime(13, 14, 15, 0);
  ASSERT_EQ(SetFileTimes("C:\\Kit\\ap.dat", when), kErrorSuccess);
  ASSERT_EQ(SetAttributes("C:\\Kit\\ap.dat", kFileAttributeReadOnly | kFileAttributeHidden), kErrorSuccess);
  ASSERT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "D:\\ap.dat", true), kErrorSuccess);
  TDateTime got = 0;
  ASSERT_EQ(GetLastWriteTime("D:\\ap.dat", got), kErrorSuccess);
  EXPECT_EQ(platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss", got), "2001-07-04 13:14:15");
  EXPECT_EQ(GetFileAttributesOf("D:\\ap.dat") & kFileAttributeReadOnly, kFileAttributeReadOnly);
}

// Progress is reported up to the total; answering false cancels with 1235 and leaves no target.
TEST_F(FilesTest, CopyWithProgressAndCancel) {
  machine_.WriteFile("C:\\Kit\\big.cab", std::string(300000, 'b'));
  std::vector<int64_t> seen;
  auto record = [&](int64_t copied, int64_t total) {
    EXPECT_EQ(total, 300000);
    seen.push_back(copied);
    return true;
  };
  ASSERT_EQ(CopyFileWithProgress("C:\\Kit\\big.cab", "D:\\big.cab", true, record), kErrorSuccess);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 300000);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  auto cancel = [](int64_t copied, int64_t) { return copied < 100000; };
  EXPECT_EQ(CopyFileWithProgress("C:\\Kit\\big.cab", "D:\\big2.cab", true, cancel), kErrorRequestAborted);
  EXPECT_FALSE(PathExists("D:\\big2.cab"));
  std::vector<FileInfo> left;
  ASSERT_EQ(ListFolder("D:\\", "*.*", left), kErrorSuccess);
  EXPECT_EQ(left.size(), 1u) << "no temporary file stays behind";
}

// A copy in place writes its file under its own name (no temporary name appears beside it),
// keeps the source's time and attributes, never touches an existing target (80), and a copy
// that fails or is cancelled part-way removes what it wrote.
TEST_F(FilesTest, CopyInPlace) {
  const TDateTime when = EncodeDate(2001, 7, 4) + EncodeTime(13, 14, 15, 0);
  ASSERT_EQ(SetFileTimes("C:\\Kit\\ap.dat", when), kErrorSuccess);
  ASSERT_EQ(SetAttributes("C:\\Kit\\ap.dat", kFileAttributeReadOnly), kErrorSuccess);
  ASSERT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "D:\\ap.dat", true, Flush::kNoFlush, Placement::kInPlace), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("D:\\ap.dat"), "new contents");
  TDateTime got = 0;
  ASSERT_EQ(GetLastWriteTime("D:\\ap.dat", got), kErrorSuccess);
  EXPECT_EQ(platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss", got), "2001-07-04 13:14:15");
  EXPECT_EQ(GetFileAttributesOf("D:\\ap.dat") & kFileAttributeReadOnly, kFileAttributeReadOnly);

  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\AP.DAT", false, Flush::kFlush, Placement::kInPlace),
            kErrorFileExists);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");

  machine_.WriteFile("C:\\Kit\\big.cab", std::string(300000, 'b'));
  machine_.AddFault("copyfail", "C:\\Kit\\big.cab", "70000");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", true, Flush::kNoFlush, Placement::kInPlace),
            kErrorDiskFull);
  machine_.ClearFaults();
  bool underItsName = false;
  auto cancel = [&underItsName](int64_t copied, int64_t) {
    if (copied > 0) underItsName = PathExists("D:\\big2.cab");
    return copied < 100000;
  };
  EXPECT_EQ(CopyFileWithProgress("C:\\Kit\\big.cab", "D:\\big2.cab", true, cancel, Flush::kNoFlush,
                                 Placement::kInPlace),
            kErrorRequestAborted);
  EXPECT_TRUE(underItsName) << "the part written is under the file's own name";
  std::vector<FileInfo> left;
  ASSERT_EQ(ListFolder("D:\\", "*.*", left), kErrorSuccess);
  ASSERT_EQ(left.size(), 1u) << "neither a part nor a temporary file stays behind";
  EXPECT_EQ(left[0].name, "ap.dat");
}

// Only regular files are opened, read or copied, and never waited on: a pipe, a link to a
// character device and a device node answer 5 to every way in (nothing is created for the
// copy) and are listed with the device attribute; a link to a regular file is that file. A copy
// goes no further than the size asked for, nor than the size the file had when opened.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedReadOrCopied) {
  const std::string data = machine_.HostPath("C:\\Data");
  ASSERT_EQ(::mkfifo((data + "/pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", data + "/zero.dat");
  std::filesystem::create_symlink(data + "/ap.dat", data + "/link.dat");
  std::vector<std::string> special = {"C:\\Data\\pipe", "C:\\Data\\zero.dat"};
  if (::mknod((data + "/null").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) special.push_back("C:\\Data\\null");
  for (const std::string& path : special) {
    SCOPED_TRACE(path);
    WinFile f;
    EXPECT_EQ(f.Open(path, kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorAccessDenied);
    EXPECT_EQ(f.Open(path, kGenericWrite, 0, Disposition::kOpenAlways), kErrorAccessDenied);
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), kErrorAccessDenied);
    EXPECT_EQ(HostReadFile(machine_.HostPath(path), bytes), kErrorAccessDenied);
    EXPECT_EQ(CopyFileTo(path, "D:\\copy", true), kErrorAccessDenied);
    EXPECT_EQ(CopyFileTo(path, "D:\\copy", true, Flush::kNoFlush, Placement::kInPlace), kErrorAccessDenied);
    EXPECT_FALSE(PathExists("D:\\copy"));
  }
  std::vector<FileInfo> entries;
  ASSERT_EQ(ListFolder("C:\\Data", "*", entries), kErrorSuccess);
  for (const FileInfo& e : entries) {
    const bool device = e.name == "pipe" || e.name == "zero.dat" || e.name == "null";
    EXPECT_EQ((e.attributes & kFileAttributeDevice) != 0, device) << e.name;
  }
  std::string bytes;
  ASSERT_EQ(ReadWholeFile("C:\\Data\\link.dat", bytes), kErrorSuccess);
  EXPECT_EQ(bytes, "old contents");
  ASSERT_EQ(CopyFileTo("C:\\Data\\link.dat", "D:\\link.dat", true, Flush::kNoFlush, Placement::kRenamed, 3),
            kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("D:\\link.dat"), "old");
  ASSERT_EQ(CopyFileWithProgress("C:\\Data\\ap.dat", "D:\\whole.dat", true, nullptr, Flush::kNoFlush,
                                 Placement::kInPlace, 1000),
            kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("D:\\whole.dat"), "old contents");
}

// The temporary files of a folder that no running process holds: a killed copy's (read-only
// like its source), a dead writer's own-named one, and a join's; a held one and other files stay.
TEST_F(FilesTest, StaleTemporaryFilesOfAFolder) {
  machine_.WriteFile("C:\\Kit\\big.cab", std::string(300000, 'b'));
  ASSERT_EQ(SetAttributes("C:\\Kit\\big.cab", kFileAttributeReadOnly), kErrorSuccess);
  machine_.WriteFile("D:\\Orl\\keep.txt", "k");  // the child's target folder exists before it copies
  const pid_t child = ::fork();
  if (child == 0) {
    auto die = [](int64_t copied, int64_t) {
      if (copied > 0) ::kill(::getpid(), SIGKILL);
      return true;
    };
    (void)CopyFileWithProgress("C:\\Kit\\big.cab", "D:\\Orl\\big.cab", false, die);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string folder = machine_.DriveFolder('D') + "/Orl/";
  for (const char* name : {".~cv123-4.tmp", ".~cv-big.dat.join", ".~cv-held.tmp"}) {
    const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const int held = ::open((folder + ".~cv-held.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const std::vector<std::string> expected = {"D:\\Orl\\.~cv-big.cab.tmp", "D:\\Orl\\.~cv-big.dat.join",
                                             "D:\\Orl\\.~cv123-4.tmp"};
  EXPECT_EQ(StaleTempFiles("D:\\Orl\\"), expected);
  EXPECT_EQ(RemoveStaleTempFiles("D:\\Orl"), expected);
  EXPECT_TRUE(StaleTempFiles("D:\\Orl").empty());
  std::vector<FileInfo> left;
  ASSERT_EQ(ListFolder("D:\\Orl", "*.*", left), kErrorSuccess);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[2].name, ".~cv-held.tmp");
  EXPECT_EQ(left[3].name, "keep.txt");
  ::close(held);
  EXPECT_EQ(StaleTempFiles("D:\\Orl"), std::vector<std::string>{"D:\\Orl\\.~cv-held.tmp"});
  EXPECT_TRUE(StaleTempFiles("D:\\Nowhere").empty());
}

// A copy larger than one in-kernel block, and one without flushing, arrive whole.
TEST_F(FilesTest, LargeAndUnflushedCopies) {
  std::string big(17 * 1024 * 1024 + 123, '\0');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  machine_.WriteFile("C:\\Kit\\big.cab", big);
  ASSERT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorSuccess);
  EXPECT_TRUE(machine_.ReadFile("D:\\big.cab") == big);
  ASSERT_EQ(CopyFileTo("C:\\Kit\\big.cab", "C:\\big.cab", false, Flush::kNoFlush), kErrorSuccess);
  ASSERT_EQ(WriteWholeFile("C:\\small.txt", "abc", Flush::kNoFlush), kErrorSuccess);
  EXPECT_EQ(FlushFileSystem("C:\\big.cab"), kErrorSuccess);
  EXPECT_TRUE(machine_.ReadFile("C:\\big.cab") == big);
  EXPECT_EQ(machine_.ReadFile("C:\\small.txt"), "abc");
}

// A writer killed in the middle of a copy leaves its temporary file beside the target; the
// next open or write of the target removes it. A temporary file a live writer holds stays.
TEST_F(FilesTest, KilledWritersTemporaryFileIsRemovedOnNextOpen) {
  machine_.WriteFile("C:\\Kit\\big.cab", std::string(300000, 'b'));
  const std::string target = machine_.HostPath("D:\\big.cab");
  const std::string temp = machine_.DriveFolder('D') + "/.~cv-big.cab.tmp";
  auto killCopy = [](std::string_view to) {
    const pid_t child = ::fork();
    if (child == 0) {
      auto die = [](int64_t copied, int64_t) {
        if (copied > 0) ::kill(::getpid(), SIGKILL);
        return true;
      };
      (void)CopyFileWithProgress("C:\\Kit\\big.cab", to, false, die);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  };
  struct stat st {};
  ASSERT_TRUE(killCopy("D:\\big.cab"));
  ASSERT_EQ(::stat(temp.c_str(), &st), 0) << "the killed copy left its temporary file";
  EXPECT_FALSE(PathExists("D:\\big.cab"));
  ASSERT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorSuccess);
  EXPECT_NE(::stat(temp.c_str(), &st), 0) << "removed by the next copy";

  ASSERT_TRUE(killCopy("D:\\big.cab"));
  ASSERT_EQ(::stat(temp.c_str(), &st), 0);
  WinFile reader;
  ASSERT_EQ(reader.Open("D:\\big.cab", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
  reader.Close();
  EXPECT_NE(::stat(temp.c_str(), &st), 0) << "removed by the next open";
  EXPECT_EQ(machine_.ReadFile("D:\\big.cab"), std::string(300000, 'b'));

  // A live writer's temporary file is left alone.
  const int held = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(reader.Open("D:\\big.cab", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
  reader.Close();
  EXPECT_EQ(::stat(temp.c_str(), &st), 0);
  ASSERT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorSuccess) << "writes beside it";
  ::close(held);
  ASSERT_EQ(reader.Open("D:\\big.cab", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
  EXPECT_NE(::stat(temp.c_str(), &st), 0);
  std::vector<FileInfo> left;
  ASSERT_EQ(ListFolder("D:\\", "*.*", left), kErrorSuccess);
  EXPECT_EQ(left.size(), 1u) << "no temporary file stays behind";
}

// A new file takes its name whole at the commit; one that another process made meanwhile is
// replaced, as an existing file is, and nothing is left beside it.
TEST_F(FilesTest, ReplacementOfAFileMadeWhileItWasWritten) {
  FileReplacement out;
  ASSERT_EQ(out.Open("C:\\Data\\new.dat"), kErrorSuccess);
  ASSERT_EQ(out.Write("ours", 4), kErrorSuccess);
  EXPECT_FALSE(PathExists("C:\\Data\\new.dat")) << "no name before the commit";
  machine_.WriteFile("C:\\Data\\new.dat", "theirs");
  ASSERT_EQ(out.Commit(Flush::kNoFlush), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\new.dat"), "ours");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.HostPath("C:\\Data")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ap.dat", "new.dat"}));
}

// A new file takes a name only whole and only one no file has: a name taken (before the
// write or during it) answers 80 and the file takes the next; nothing is replaced. A new file
// that fails (a write, its close) or is given up takes no name and leaves nothing in its folder.
TEST_F(FilesTest, NewFileTakesOnlyAFreeNameWhole) {
  auto namesIn = [&](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.HostPath(folder)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  {
    NewFile out;
    ASSERT_EQ(out.Open("C:\\Data\\ap.dat"), kErrorSuccess);
    ASSERT_EQ(out.Write("ours", 4), kErrorSuccess);
    machine_.WriteFile("C:\\Data\\ap-2.dat", "theirs, made during the write");
    EXPECT_EQ(out.Place("C:\\Data\\ap.dat"), kErrorFileExists);
    EXPECT_EQ(out.Place("C:\\Data\\ap-2.dat"), kErrorFileExists);
    EXPECT_EQ(out.Place("C:\\Kit\\ap-3.dat"), kErrorInvalidParameter);  // another folder
    ASSERT_EQ(out.Place("C:\\Data\\ap-3.dat"), kErrorSuccess);
  }
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap-2.dat"), "theirs, made during the write");
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap-3.dat"), "ours");
  const std::vector<std::string> before = namesIn("C:\\Data");
  EXPECT_EQ(before, (std::vector<std::string>{"ap-2.dat", "ap-3.dat", "ap.dat"}));

  const struct {
    const char* kind;
    const char* argument;
    uint32_t code;
  } faults[] = {{"writefail", "2", kErrorDiskFull}, {"closefail", ":29", kErrorWriteFault}, {"", "", 0}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.kind);
    if (*f.kind != '\0') machine_.AddFault(f.kind, "C:\\Data\\new.dat", f.argument);
    {
      NewFile out;
      ASSERT_EQ(out.Open("C:\\Data\\new.dat"), kErrorSuccess);
      const uint32_t wrote = out.Write("ours", 4);
      if (*f.kind == '\0') continue;  // given up unplaced
      EXPECT_EQ(wrote == kErrorSuccess ? out.Place("C:\\Data\\new.dat") : wrote, f.code);
      EXPECT_EQ(out.Place("C:\\Data\\new.dat"), f.code) << "a failed file is never placed";
    }
    machine_.ClearFaults();
    EXPECT_EQ(namesIn("C:\\Data"), before);
  }
  EXPECT_EQ(namesIn("C:\\Data"), before);
}

// A move never replaces silently (183) and needs leave to copy across disks (17).
TEST_F(FilesTest, MoveWithAndWithoutReplace) {
  EXPECT_EQ(MoveFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat"), kErrorAlreadyExists);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");
  EXPECT_EQ(machine_.ReadFile("C:\\Kit\\ap.dat"), "new contents");

  EXPECT_EQ(MoveFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", kMoveReplaceExisting), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "new contents");
  EXPECT_FALSE(PathExists("C:\\Kit\\ap.dat"));

  EXPECT_EQ(MoveFileTo("C:\\Data\\ap.dat", "D:\\ap.dat"), kErrorNotSameDevice);
  EXPECT_TRUE(FileExists("C:\\Data\\ap.dat"));
  EXPECT_EQ(MoveFileTo("C:\\Data\\ap.dat", "D:\\ap.dat", kMoveCopyAllowed), kErrorSuccess);
  EXPECT_FALSE(PathExists("C:\\Data\\ap.dat"));
  EXPECT_EQ(machine_.ReadFile("D:\\ap.dat"), "new contents");

  EXPECT_EQ(MoveFileTo("C:\\Data", "C:\\Moved"), kErrorSuccess);
  EXPECT_TRUE(DirectoryExists("C:\\Moved"));
  EXPECT_EQ(MoveFileTo("C:\\Moved", "D:\\Moved", kMoveCopyAllowed), kErrorNotSameDevice);
  EXPECT_EQ(MoveFileTo("C:\\None.dat", "C:\\x.dat"), kErrorFileNotFound);
}

// Renaming to another case of the same name renames the entry itself.
TEST_F(FilesTest, MoveChangingOnlyTheCase) {
  ASSERT_EQ(MoveFileTo("C:\\Data\\ap.dat", "C:\\Data\\AP.DAT"), kErrorSuccess);
  std::vector<FileInfo> list;
  ASSERT_EQ(ListFolder("C:\\Data", "*.dat", list), kErrorSuccess);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "AP.DAT");
}

// An open handle that shares nothing makes every other open, copy, move and delete answer 32.
TEST_F(FilesTest, InUseFileIsRefusedWith32) {
  WinFile holder;
  ASSERT_EQ(holder.Open("C:\\Data\\ap.dat", kGenericRead | kGenericWrite, 0, Disposition::kOpenExisting),
            kErrorSuccess);
  EXPECT_TRUE(FileInUse("C:\\Data\\ap.dat"));
  WinFile other;
  EXPECT_EQ(other.Open("C:\\Data\\ap.dat", kGenericRead, kShareRead | kShareWrite, Disposition::kOpenExisting),
            kErrorSharingViolation);
  EXPECT_EQ(DeleteFileAt("C:\\Data\\ap.dat"), kErrorSharingViolation);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", false), kErrorSharingViolation);
  EXPECT_EQ(CopyFileTo("C:\\Data\\ap.dat", "D:\\copy.dat", false), kErrorSharingViolation);
  EXPECT_EQ(MoveFileTo("C:\\Data\\ap.dat", "C:\\Data\\moved.dat"), kErrorSharingViolation);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "x"), kErrorSharingViolation);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("C:\\Data\\ap.dat", bytes), kErrorSharingViolation);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "");

  holder.Close();
  EXPECT_FALSE(FileInUse("C:\\Data\\ap.dat"));
  EXPECT_EQ(DeleteFileAt("C:\\Data\\ap.dat"), kErrorSuccess);
}

// A replacement that waits for holders (WhenHeld::kWait) waits, with back-off, for a reader
// that lets go within the bound and then replaces the file; one held past the bound answers
// 32 once the bound has passed, the file as it was. A replacement that refuses answers 32 at
// once, and so does an inuse fault, which never lets go, whichever is asked.
TEST_F(FilesTest, AReplacementWaitsForAReaderUpToTheBound) {
  const struct {
    const char* name;
    WhenHeld whenHeld;
    uint64_t holdMs;
    bool fault;
    uint32_t answer;
    uint64_t leastWait, mostWait;  // virtual milliseconds
  } cases[] = {
      {"a reader for 2 s", WhenHeld::kWait, 2000, false, kErrorSuccess, 2000, 2000 + platform::base::kLongestBusyPauseMs},
      {"a reader past the bound", WhenHeld::kWait, 60000, false, kErrorSharingViolation, platform::base::kBusyWaitMs,
       platform::base::kBusyWaitMs},
      {"refused at once", WhenHeld::kRefuse, 2000, false, kErrorSharingViolation, 0, 0},
      {"an inuse fault", WhenHeld::kWait, 0, true, kErrorSharingViolation, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine_.WriteFile("C:\\Data\\ap.dat", "old contents");
    platform::base::SimulatedClock time;
    testkit::BriefReader reader(time, "C:\\Data\\ap.dat", c.holdMs);
    if (c.fault) machine_.AddFault("inuse", "C:\\Data\\ap.dat");
    platform::base::ScopedClock use(reader);
    const uint64_t start = time.TickCount();
    EXPECT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "new contents", Flush::kFlush, c.whenHeld), c.answer);
    EXPECT_GE(time.TickCount() - start, c.leastWait);
    EXPECT_LE(time.TickCount() - start, c.mostWait);
    machine_.ClearFaults();
    EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), c.answer == kErrorSuccess ? "new contents" : "old contents");
    std::vector<FileInfo> entries;
    ASSERT_EQ(ListFolder("C:\\Data", "*.*", entries), kErrorSuccess);
    EXPECT_EQ(entries.size(), 3u) << "no temporary file stays behind";
  }
}

// A file held is named with its holder: the program and its process, reading (a shared lock)
// or writing (an exclusive one), in this process or another; a file no one holds names none,
// and its 32 reads as the system's text.
TEST_F(FilesTest, TheHolderOfAFileInUseIsNamed) {
  std::string program;
  {
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, program);
  }
  const std::string self = program + ", process " + std::to_string(::getpid());
  EXPECT_EQ(FileHolder("C:\\Data\\ap.dat"), "");
  EXPECT_EQ(FileErrorText(kErrorSharingViolation, "C:\\Data\\ap.dat"), Win32ErrorText(kErrorSharingViolation));
  {
    WinFile reader;
    ASSERT_EQ(reader.Open("C:\\Data\\ap.dat", kGenericRead, kShareRead | kShareWrite, Disposition::kOpenExisting),
              kErrorSuccess);
    EXPECT_EQ(FileHolder("C:\\Data\\ap.dat"), self + ", which is reading it");
    EXPECT_EQ(FileErrorText(kErrorSharingViolation, "C:\\Data\\ap.dat"),
              "The file is in use by " + self + ", which is reading it.");
    EXPECT_EQ(FileErrorText(kErrorAccessDenied, "C:\\Data\\ap.dat"), Win32ErrorText(kErrorAccessDenied));
  }
  {
    WinFile writer;
    ASSERT_EQ(writer.Open("C:\\Data\\ap.dat", kGenericWrite, 0, Disposition::kOpenExisting), kErrorSuccess);
    EXPECT_EQ(FileHolder("C:\\Data\\ap.dat"), self + ", which is writing it");
  }
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(release[1]);
    WinFile reader;
    const char ok = reader.Open("C:\\Data\\ap.dat", kGenericRead, kShareRead, Disposition::kOpenExisting) == 0;
    (void)!::write(ready[1], &ok, 1);
    char go = 0;
    (void)!::read(release[0], &go, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  char ok = 0;
  EXPECT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(FileHolder("C:\\Data\\ap.dat"), program + ", process " + std::to_string(child) + ", which is reading it");
  ::close(release[1]);
  ::waitpid(child, nullptr, 0);
  for (const int fd : {ready[0], release[0]}) ::close(fd);
  EXPECT_EQ(FileHolder("C:\\Data\\ap.dat"), "");
}

// A link is an entry of its own: a handle held on the file it points to (another program
// copying a program that a folder links to) neither holds the link nor keeps it from going.
TEST_F(FilesTest, LinkToAFileInUseIsDeleted) {
  std::filesystem::create_symlink(machine_.HostPath("C:\\Kit\\ap.dat"), machine_.HostPath("C:\\Data") + "/setup.exe");
  WinFile holder;
  ASSERT_EQ(holder.Open("C:\\Kit\\ap.dat", kGenericRead, 0, Disposition::kOpenExisting), kErrorSuccess);
  EXPECT_FALSE(FileInUse("C:\\Data\\setup.exe"));
  EXPECT_EQ(DeleteFileAt("C:\\Data\\setup.exe"), kErrorSuccess);
  EXPECT_FALSE(PathExists("C:\\Data\\setup.exe"));
  EXPECT_TRUE(FileInUse("C:\\Kit\\ap.dat"));
}

// A walk below a folder finds the first file in use, held or named by a fault, at any depth;
// removing the tree removes everything else (read-only files too) and answers the first
// failure, and once nothing holds a file the whole tree goes.
TEST_F(FilesTest, FirstFileInUseAndRemoveTree) {
  machine_.WriteFile("C:\\Tree\\a.dat", "a");
  machine_.WriteFile("C:\\Tree\\Sub\\Deep\\held.dat", "h");
  machine_.WriteFile("C:\\Tree\\Sub\\ro.dat", "r");
  machine_.WriteFile("C:\\Tree\\z\\busy.dat", "b");
  ASSERT_EQ(SetAttributes("C:\\Tree\\Sub\\ro.dat", kFileAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(FirstFileInUse("C:\\Tree"), "");
  machine_.AddFault("inuse", "C:\\Tree\\z\\busy.dat");
  EXPECT_EQ(FirstFileInUse("C:\\Tree\\"), "C:\\Tree\\z\\busy.dat");
  WinFile holder;
  ASSERT_EQ(holder.Open("C:\\Tree\\Sub\\Deep\\held.dat", kGenericRead | kGenericWrite, 0, Disposition::kOpenExisting),
            kErrorSuccess);
  EXPECT_EQ(FirstFileInUse("C:\\Tree"), "C:\\Tree\\Sub\\Deep\\held.dat");
  EXPECT_EQ(FirstFileInUse("C:\\Nowhere"), "C:\\Nowhere");

  EXPECT_EQ(RemoveTree("C:\\Tree"), kErrorSharingViolation);
  EXPECT_FALSE(PathExists("C:\\Tree\\a.dat"));
  EXPECT_FALSE(PathExists("C:\\Tree\\Sub\\ro.dat"));
  EXPECT_TRUE(FileExists("C:\\Tree\\Sub\\Deep\\held.dat"));
  EXPECT_TRUE(FileExists("C:\\Tree\\z\\busy.dat"));
  holder.Close();
  machine_.ClearFaults();
  EXPECT_EQ(RemoveTree("C:\\Tree"), kErrorSuccess);
  EXPECT_FALSE(PathExists("C:\\Tree"));
  EXPECT_EQ(RemoveTree("C:\\Tree"), kErrorPathNotFound);
  EXPECT_EQ(RemoveTree("C:\\Data\\ap.dat"), kErrorDirectory);
}

// Share modes: sharing handles coexist, an exclusive one excludes the rest.
TEST_F(FilesTest, ShareModes) {
  struct Case {
    uint32_t access1, share1, access2, share2;
    uint32_t expected;
  } cases[] = {
      {kGenericRead, kShareRead, kGenericRead, kShareRead, kErrorSuccess},
      {kGenericRead | kGenericWrite, kShareRead | kShareWrite, kGenericRead | kGenericWrite,
       kShareRead | kShareWrite, kErrorSuccess},
      {kGenericRead, kShareRead, kGenericWrite, 0, kErrorSharingViolation},
      {kGenericRead, 0, kGenericRead, kShareRead, kErrorSharingViolation},
      {kGenericWrite, kShareRead, kGenericRead, kShareRead | kShareWrite, kErrorSharingViolation},
  };
  for (const Case& c : cases) {
    WinFile first, second;
    ASSERT_EQ(first.Open("C:\\Data\\ap.dat", c.access1, c.share1, Disposition::kOpenExisting), kErrorSuccess);
    EXPECT_EQ(second.Open("C:\\Data\\ap.dat", c.access2, c.share2, Disposition::kOpenExisting), c.expected)
        << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
  }
}

// Open dispositions follow CreateFile: create-new refuses with 80, open-existing with 2.
TEST_F(FilesTest, OpenDispositions) {
  WinFile f;
  EXPECT_EQ(f.Open("C:\\Data\\ap.dat", kGenericWrite, 0, Disposition::kCreateNew), kErrorFileExists);
  EXPECT_EQ(f.Open("C:\\Data\\none.dat", kGenericRead, 0, Disposition::kOpenExisting), kErrorFileNotFound);
  EXPECT_EQ(f.Open("C:\\Data", kGenericRead, 0, Disposition::kOpenExisting), kErrorAccessDenied);
  ASSERT_EQ(f.Open("C:\\Data\\new.dat", kGenericWrite, 0, Disposition::kCreateNew), kErrorSuccess);
  ASSERT_EQ(f.Write("hello", 5), kErrorSuccess);
  f.Close();
  ASSERT_EQ(f.Open("C:\\Data\\new.dat", kGenericRead | kGenericWrite, 0, Disposition::kOpenAlways), kErrorSuccess);
  char buf[8] = {};
  size_t done = 0;
  ASSERT_EQ(f.Read(buf, sizeof buf, done), kErrorSuccess);
  EXPECT_EQ(std::string(buf, done), "hello");
  ASSERT_EQ(f.Seek(2), kErrorSuccess);
  ASSERT_EQ(f.Truncate(), kErrorSuccess);
  int64_t size = 0;
  ASSERT_EQ(f.Size(size), kErrorSuccess);
  EXPECT_EQ(size, 2);
  f.Close();
  ASSERT_EQ(f.Open("C:\\Data\\new.dat", kGenericWrite, 0, Disposition::kCreateAlways), kErrorSuccess);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\new.dat"), "");
}

// An open for reading right after FileExists takes what FileExists found, yet opens what is
// there now: a file removed or replaced on the host since, or a fault added to the machine
// since, is seen as it would be without the FileExists before it.
TEST_F(FilesTest, OpenAfterFileExistsSeesTheFileAsItIsNow) {
  const std::string path = "C:\\Data\\ap.dat";
  const auto readAfterExists = [&](const std::function<void()>& meanwhile, std::string& bytes) {
    EXPECT_TRUE(FileExists(path));
    meanwhile();
    WinFile f;
    if (uint32_t err = f.Open(path, kGenericRead, kShareRead, Disposition::kOpenExisting)) return err;
    char buf[32] = {};
    size_t done = 0;
    EXPECT_EQ(f.Read(buf, sizeof buf, done), kErrorSuccess);
    bytes.assign(buf, done);
    return kErrorSuccess;
  };
  std::string bytes;
  ASSERT_EQ(readAfterExists([&] { ASSERT_EQ(HostWriteFileAtomic(machine_.HostPath(path), "replaced"), 0u); }, bytes),
            kErrorSuccess);
  EXPECT_EQ(bytes, "replaced");
  EXPECT_EQ(readAfterExists([&] { machine_.AddFault("inuse", path); }, bytes), kErrorSharingViolation);
  machine_.ClearFaults();
  EXPECT_EQ(readAfterExists([&] { ::unlink(machine_.HostPath(path).c_str()); }, bytes), kErrorFileNotFound);
}

// Faults of the machine table: deny write, deny create, in use and a copy failing part-way.
TEST_F(FilesTest, InjectedFaults) {
  machine_.AddFault("DenyWrite", "c:\\data\\AP.DAT");
  EXPECT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "x"), kErrorAccessDenied);
  EXPECT_EQ(DeleteFileAt("C:\\Data\\ap.dat"), kErrorAccessDenied);
  EXPECT_EQ(MoveFileTo("C:\\Data\\ap.dat", "C:\\Data\\b.dat"), kErrorAccessDenied);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\ap.dat", false), kErrorAccessDenied);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "old contents");

  machine_.ClearFaults();
  machine_.AddFault("denywrite", "C:\\Data");
  EXPECT_EQ(WriteWholeFile("C:\\Data\\new.dat", "x"), kErrorAccessDenied);
  EXPECT_EQ(CreateFolder("C:\\Data\\Sub"), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile("C:\\Kit\\new.dat", "x"), kErrorSuccess);

  machine_.ClearFaults();
  machine_.AddFault("denycreate", "C:\\Data");
  EXPECT_EQ(WriteWholeFile("C:\\Data\\new.dat", "x"), kErrorAccessDenied);
  EXPECT_EQ(CopyFileTo("C:\\Kit\\ap.dat", "C:\\Data\\copy.dat", true), kErrorAccessDenied);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "rewritten"), kErrorSuccess);  // it exists already

  machine_.ClearFaults();
  machine_.WriteFile("F:\\busy.dat", "b");
  machine_.AddFault("inuse", "\\\\server\\share\\busy.dat");  // the same file as F:\busy.dat
  EXPECT_EQ(DeleteFileAt("F:\\BUSY.DAT"), kErrorSharingViolation);
  EXPECT_TRUE(FileInUse("F:\\busy.dat"));

  machine_.ClearFaults();
  machine_.WriteFile("C:\\Kit\\big.cab", std::string(200000, 'b'));
  machine_.AddFault("copyfail", "C:\\Kit\\big.cab", "70000");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorDiskFull);
  EXPECT_FALSE(PathExists("D:\\big.cab"));
  machine_.WriteFile("D:\\big.cab", "previous");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorDiskFull);
  EXPECT_EQ(machine_.ReadFile("D:\\big.cab"), "previous");
  machine_.ClearFaults();
  machine_.AddFault("copyfail", "D:\\big.cab", "0:29");
  EXPECT_EQ(CopyFileTo("C:\\Kit\\big.cab", "D:\\big.cab", false), kErrorWriteFault);
  EXPECT_EQ(machine_.ReadFile("D:\\big.cab"), "previous");
}

// A writefail fault lets each handle, copy or whole-file write put its first N bytes into the
// file and then fails with the fault's code (112 unless one is given); reads are not affected.
TEST_F(FilesTest, WriteFailFault) {
  machine_.AddFault("writefail", "C:\\Data\\log.txt", "10");
  WinFile f;
  ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericWrite, kShareRead, Disposition::kCreateAlways), kErrorSuccess);
  EXPECT_EQ(f.Write("123456", 6), kErrorSuccess);
  EXPECT_EQ(f.Write("789abc", 6), kErrorDiskFull);
  EXPECT_EQ(f.Write("d", 1), kErrorDiskFull);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\log.txt"), "123456789a");

  // A new handle counts afresh; a reader is not limited.
  ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericRead | kGenericWrite, kShareRead, Disposition::kOpenExisting),
            kErrorSuccess);
  ASSERT_EQ(f.Seek(10), kErrorSuccess);
  EXPECT_EQ(f.Write("0123456789", 10), kErrorSuccess);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\log.txt"), "123456789a0123456789");

  // A copy onto the file fails part-way and leaves it as it was; a copy from it does not.
  machine_.WriteFile("C:\\Kit\\big.txt", std::string(50, 'x'));
  EXPECT_EQ(CopyFileTo("C:\\Kit\\big.txt", "C:\\Data\\log.txt", false), kErrorDiskFull);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\log.txt"), "123456789a0123456789");
  EXPECT_EQ(CopyFileTo("C:\\Data\\log.txt", "C:\\Kit\\copy.txt", false), kErrorSuccess);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\log.txt", std::string(11, 'y')), kErrorDiskFull);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\log.txt", "short"), kErrorSuccess);

  machine_.ClearFaults();
  machine_.AddFault("writefail", "C:\\Data\\log.txt", "0:29");
  ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericWrite, 0, Disposition::kOpenExisting), kErrorSuccess);
  EXPECT_EQ(f.Write("z", 1), kErrorWriteFault);
  f.Close();
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\log.txt"), "short");
}

// Close answers 0, or under a closefail fault the fault's code for a handle opened for
// writing (what was written stays); a reader's close is not affected.
TEST_F(FilesTest, CloseFailFault) {
  WinFile f;
  ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericWrite, 0, Disposition::kCreateAlways), kErrorSuccess);
  EXPECT_EQ(f.Close(), kErrorSuccess);
  EXPECT_EQ(f.Close(), kErrorSuccess);  // closed already
  for (const auto& [argument, code] : {std::pair<const char*, uint32_t>{"", kErrorDiskFull}, {":29", kErrorWriteFault}}) {
    machine_.ClearFaults();
    machine_.AddFault("closefail", "C:\\Data\\log.txt", argument);
    ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericWrite, 0, Disposition::kCreateAlways), kErrorSuccess);
    EXPECT_EQ(f.Write("kept", 4), kErrorSuccess);
    EXPECT_EQ(f.Close(), code) << argument;
    EXPECT_EQ(machine_.ReadFile("C:\\Data\\log.txt"), "kept");
    ASSERT_EQ(f.Open("C:\\Data\\log.txt", kGenericRead, kShareRead, Disposition::kOpenExisting), kErrorSuccess);
    EXPECT_EQ(f.Close(), kErrorSuccess);
  }
}

// Last-write times round-trip to the millisecond, local and UTC; a host time's nanoseconds
// read as their whole milliseconds.
TEST_F(FilesTest, FileTimesRoundTrip) {
  const TDateTime times[] = {
      EncodeDate(1980, 2, 29),
      EncodeDate(2026, 12, 14) + EncodeTime(23, 59, 59, 999),
      EncodeDate(2024, 7, 1) + EncodeTime(2, 30, 0, 250),
      EncodeDate(2011, 1, 31) + EncodeTime(8, 0, 1, 1),
  };
  const char* kFormat = "yyyy-mm-dd hh:nn:ss.zzz";
  for (TDateTime t : times) {
    const std::string text = platform::base::FormatDateTime(kFormat, t);
    TDateTime got = 0;
    ASSERT_EQ(SetFileTimes("C:\\Data\\ap.dat", t), kErrorSuccess);
    ASSERT_EQ(GetLastWriteTime("C:\\Data\\ap.dat", got), kErrorSuccess);
    EXPECT_EQ(platform::base::FormatDateTime(kFormat, got), text);
    ASSERT_EQ(SetFileTimesUtc("C:\\Data\\ap.dat", t), kErrorSuccess);
    ASSERT_EQ(GetLastWriteTimeUtc("C:\\Data\\ap.dat", got), kErrorSuccess);
    EXPECT_EQ(platform::base::FormatDateTime(kFormat, got), text);
    ASSERT_EQ(CopyFileTo("C:\\Data\\ap.dat", "C:\\Data\\copy.dat", false), kErrorSuccess);
    ASSERT_EQ(GetLastWriteTimeUtc("C:\\Data\\copy.dat", got), kErrorSuccess);
    EXPECT_EQ(platform::base::FormatDateTime(kFormat, got), text) << "copy";
  }
  const struct timespec host[2] = {{1700000000, 123456789}, {1700000000, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, machine_.HostPath("C:\\Data\\ap.dat").c_str(), host, 0), 0);
  TDateTime got = 0;
  ASSERT_EQ(GetLastWriteTimeUtc("C:\\Data\\ap.dat", got), kErrorSuccess);
  EXPECT_EQ(platform::base::FormatDateTime(kFormat, got), "2023-11-14 22:13:20.987");
  EXPECT_EQ(GetLastWriteTime("C:\\Data\\none.dat", got), kErrorFileNotFound);
  EXPECT_EQ(SetFileTimes("C:\\Data\\none.dat", times[0]), kErrorFileNotFound);
}

// Listings give "." and ".." first (not at a drive root), then matching names in name order.
TEST_F(FilesTest, ListFolder) {
  machine_.WriteFile("C:\\Data\\b.txt", "");
  machine_.WriteFile("C:\\Data\\A.txt", "");
  ASSERT_EQ(CreateFolder("C:\\Data\\Sub"), kErrorSuccess);
  std::vector<FileInfo> list;
  ASSERT_EQ(ListFolder("C:\\Data", "*.*", list), kErrorSuccess);
  std::vector<std::string> names;
  for (const FileInfo& f : list) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.txt", "ap.dat", "b.txt", "Sub"}));
  EXPECT_TRUE(list[0].IsDirectory());
  EXPECT_TRUE(list[5].IsDirectory());
  EXPECT_EQ(list[3].size, 12);

  ASSERT_EQ(ListFolder("C:\\Data", "*.TXT", list), kErrorSuccess);
  EXPECT_EQ(list.size(), 2u);
  ASSERT_EQ(ListFolder("C:\\", "*.*", list), kErrorSuccess);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Data");
  EXPECT_EQ(ListFolder("C:\\None", "*.*", list), kErrorPathNotFound);
  EXPECT_EQ(ListFolder("C:\\Data\\ap.dat", "*.*", list), kErrorDirectory);
}

// A symbolic link keeps the facts of what it points to and is marked as a reparse point, in a
// listing and in GetFileInfo alike; a link to nothing is left out of the listing.
TEST_F(FilesTest, LinksAreMarkedAsReparsePoints) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink(machine_.HostPath("C:\\Kit"), machine_.HostPath("C:\\Data") + "/KitLink");
  fs::create_symlink(machine_.HostPath("C:\\Kit\\ap.dat"), machine_.HostPath("C:\\Data") + "/apLink.dat");
  fs::create_symlink(machine_.HostPath("C:\\Data") + "/nothing", machine_.HostPath("C:\\Data") + "/gone");
  std::vector<FileInfo> list;
  ASSERT_EQ(ListFolder("C:\\Data", "*.*", list), kErrorSuccess);
  struct Case {
    const char* name;
    uint32_t attributes;
    int64_t size;
  } cases[] = {
      {".", kFileAttributeDirectory, 0},
      {"..", kFileAttributeDirectory, 0},
      {"ap.dat", kFileAttributeArchive, 12},
      {"apLink.dat", kFileAttributeArchive | kFileAttributeReparsePoint, 12},
      {"KitLink", kFileAttributeDirectory | kFileAttributeReparsePoint, 0},
  };
  ASSERT_EQ(list.size(), std::size(cases));
  for (size_t i = 0; i < list.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(list[i].name, c.name);
    EXPECT_EQ(list[i].attributes, c.attributes) << c.name;
    EXPECT_EQ(list[i].size, c.size) << c.name;
    if (i < 2) continue;
    FileInfo info;
    ASSERT_EQ(GetFileInfo(std::string("C:\\Data\\") + c.name, info), kErrorSuccess) << c.name;
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.attributes, c.attributes) << c.name;
    EXPECT_EQ(info.size, c.size) << c.name;
    EXPECT_EQ(info.lastWriteUtc, list[i].lastWriteUtc) << c.name;
  }
  FileInfo info;
  EXPECT_EQ(GetFileInfo("C:\\Data\\gone", info), kErrorFileNotFound);
}

// The links a listing leaves out are named on their own, each as leading to nothing or round in
// a loop; a link to something is not among them.
TEST_F(FilesTest, UnreachableLinks) {
  namespace fs = std::filesystem;
  const std::string data = machine_.HostPath("C:\\Data");
  fs::create_symlink(data + "/nothing", data + "/gone");
  fs::create_symlink("Loop", data + "/Loop");
  fs::create_symlink(data + "/ap.dat", data + "/apLink.dat");
  std::vector<UnreachableLink> links;
  ASSERT_EQ(ListUnreachableLinks("C:\\Data", links), kErrorSuccess);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].name, "gone");
  EXPECT_FALSE(links[0].loops);
  EXPECT_EQ(links[1].name, "Loop");
  EXPECT_TRUE(links[1].loops);
  EXPECT_EQ(ListUnreachableLinks("C:\\None", links), kErrorPathNotFound);
}

// One file or folder has one identity, whatever name, case, link or drive letter reaches it;
// a refused lookup leaves the answer as it was.
TEST_F(FilesTest, FileIdentityFollowsNamesAndLinks) {
  machine_.SetDrive('G', machine_.DriveFolder('C'));
  std::filesystem::create_directory_symlink(machine_.HostPath("C:\\Kit"),
                                            machine_.HostPath("C:\\Data") + "/KitLink");
  auto id = [](std::string_view path) {
    FileId out;
    EXPECT_EQ(FileIdentity(path, out), kErrorSuccess) << path;
    return out;
  };
  EXPECT_EQ(id("C:\\Data"), id("c:\\DATA\\"));
  EXPECT_EQ(id("C:\\Data"), id("G:\\Data"));
  EXPECT_EQ(id("C:\\Data\\ap.dat"), id("G:\\data\\..\\Data\\AP.DAT"));
  EXPECT_EQ(id("C:\\Kit"), id("C:\\Data\\KitLink"));
  EXPECT_EQ(id("C:\\Kit\\ap.dat"), id("C:\\Data\\KitLink\\ap.dat"));
  EXPECT_NE(id("C:\\Data\\ap.dat"), id("C:\\Kit\\ap.dat"));
  EXPECT_NE(id("C:\\Data"), id("C:\\Kit"));

  const FileId sentinel{0xdeadbeef, 0xdeadbeef};
  struct Case {
    const char* path;
    uint32_t code;
  } refused[] = {{"C:\\Data\\none.dat", kErrorFileNotFound}, {"C:\\None\\none.dat", kErrorPathNotFound},
                 {"Q:\\Data", kErrorPathNotFound}};
  for (const Case& c : refused) {
    FileId out = sentinel;
    EXPECT_EQ(FileIdentity(c.path, out), c.code) << c.path;
    EXPECT_EQ(out, sentinel) << c.path;
  }
}

// Windows wildcards: "*.*" takes everything, "?" one character, a trailing "." no extension.
TEST(MatchesMaskTest, WindowsWildcards) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"ap.dat", "*.*", true},   {"README", "*.*", true},   {"ap.dat", "*.DAT", true},
      {"ap.dat", "a?.dat", true}, {"ap.dat", "a?.da", false}, {"apx.dat", "a?.dat", false},
      {"README", "readme.", true}, {"README", "README.*", true}, {"a.b.c", "*.c", true},
      {"a.b.c", "*.b", false},   {"x", "*", true},          {"", "?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

// Folders: one level or all levels; only an empty folder is removed.
TEST_F(FilesTest, Folders) {
  EXPECT_EQ(CreateFolder("C:\\Data"), kErrorAlreadyExists);
  EXPECT_EQ(CreateFolder("C:\\A\\B"), kErrorPathNotFound);
  EXPECT_EQ(ForceFolders("C:\\A\\B\\C"), kErrorSuccess);
  EXPECT_TRUE(DirectoryExists("c:\\a\\b\\c"));
  EXPECT_EQ(ForceFolders("C:\\A\\B\\C"), kErrorSuccess);
  EXPECT_EQ(ForceFolders("C:\\Data\\ap.dat"), kErrorAlreadyExists);
  EXPECT_EQ(RemoveFolder("C:\\A\\B"), kErrorDirNotEmpty);
  EXPECT_EQ(RemoveFolder("C:\\A\\B\\C"), kErrorSuccess);
  EXPECT_EQ(RemoveFolder("C:\\Data\\ap.dat"), kErrorDirectory);
  EXPECT_EQ(RemoveFolder("C:\\A\\Z"), kErrorFileNotFound);
  EXPECT_EQ(DeleteFileAt("C:\\A"), kErrorAccessDenied);
}

// Free space is the host's, or the drive's configured figure.
TEST_F(FilesTest, FreeSpace) {
  uint64_t free = 0, total = 0, totalFree = 0;
  ASSERT_EQ(GetDiskFreeSpace("C:\\Data", free, total, totalFree), kErrorSuccess);
  EXPECT_GT(total, 0u);
  machine_.SetDrive('D', "d, fixed, free=1073741824");
  ASSERT_EQ(GetDiskFreeSpace("D:\\", free, total, totalFree), kErrorSuccess);
  EXPECT_EQ(free, 1073741824u);
  EXPECT_EQ(totalFree, 1073741824u);
  EXPECT_EQ(GetDiskFreeSpace("C:\\None", free, total, totalFree), kErrorPathNotFound);
  EXPECT_EQ(GetDiskFreeSpace("Q:\\", free, total, totalFree), kErrorPathNotFound);
}

// A whole-file write replaces by rename and keeps the attributes; a new file is created.
TEST_F(FilesTest, WholeFileWrites) {
  ASSERT_EQ(SetAttributes("C:\\Data\\ap.dat", kFileAttributeHidden), kErrorSuccess);
  ASSERT_EQ(WriteWholeFile("C:\\Data\\ap.dat", "replaced"), kErrorSuccess);
  EXPECT_EQ(machine_.ReadFile("C:\\Data\\ap.dat"), "replaced");
  uint32_t attributes = GetFileAttributesOf("C:\\Data\\ap.dat");
  if ((attributes & kFileAttributeHidden) == 0) GTEST_SKIP() << "no user extended attributes here";
  EXPECT_EQ(attributes, kFileAttributeHidden);
  EXPECT_EQ(WriteWholeFile("C:\\Data\\Sub\\x.dat", "x"), kErrorPathNotFound);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("C:\\Data", bytes), kErrorAccessDenied);
}

// A remembered file counts as changed once another file is renamed over it (even of the same
// size), it is edited to another size, or it is removed; a missing file stays unchanged
// until it appears.
TEST_F(FilesTest, HostFileVersionSeesEveryKindOfChange) {
  const std::string path = machine_.HostPath("C:\\Data\\watched.txt");
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool unchanged;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, true},
      {"renamed over, same size", [&] { ASSERT_EQ(HostWriteFileAtomic(path, "one"), kErrorSuccess); }, false},
      {"edited in place", [&] { std::ofstream(path, std::ios::app) << "+"; }, false},
      {"removed", [&] { std::filesystem::remove(path); }, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(HostWriteFileAtomic(path, "one"), kErrorSuccess);
    HostFileVersion version;
    std::string bytes;
    ASSERT_EQ(version.Read(path, bytes), kErrorSuccess);
    EXPECT_EQ(bytes, "one");
    c.apply();
    EXPECT_EQ(version.Unchanged(path), c.unchanged) << c.change;
    EXPECT_FALSE(version.Unchanged(path + ".other")) << c.change;
  }

  std::filesystem::remove(path);
  HostFileVersion missing;
  std::string bytes = "sentinel";
  EXPECT_EQ(missing.Read(path, bytes), kErrorFileNotFound);
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(missing.Unchanged(path));
  ASSERT_EQ(HostWriteFileAtomic(path, ""), kErrorSuccess);
  EXPECT_FALSE(missing.Unchanged(path));
  missing.Remember(path);
  EXPECT_TRUE(missing.Unchanged(path));
  std::filesystem::remove(path);
  EXPECT_FALSE(missing.Unchanged(path));
  missing.Remember(path);
  EXPECT_TRUE(missing.Unchanged(path)) << "remembered as missing";
  ASSERT_EQ(HostWriteFileAtomic(path, ""), kErrorSuccess);
  EXPECT_FALSE(missing.Unchanged(path));
}

}  // namespace
}  // namespace platform::winenv
