#include "setup/backup/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/winenv/files.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

class BackupTest : public SetupWindowsTest {
protected:
  // A product root with every kind of entry the filter decides on.
  void MakeProduct() {
    for (const char* path :
         {"C:\\Orl\\install.log", "C:\\Orl\\go.BAT", "C:\\Orl\\readme.txt",
          "C:\\Orl\\data\\ap", "C:\\Orl\\data\\sqltable\\field.ddf",
          "C:\\Orl\\data\\sqltable\\deep\\x.dat", "C:\\Orl\\data\\mdb\\x\\y\\z.mdb",
          "C:\\Orl\\data\\archive\\old.dat", "C:\\Orl\\programs\\sub\\p.exe",
          "C:\\Orl\\static\\Fixer.pff", "C:\\Orl\\misc\\m.txt",
          "C:\\Orl\\data.bak.20210215\\ap", "C:\\Orl\\data.bak.old\\ap"})
      machine_.WriteFile(path, std::string("bytes of ") + path);
  }

  // Copied: the files below folder, relative, lower case, sorted.
  std::set<std::string> Copied(const std::string& folder) {
    std::set<std::string> out;
    Walk(folder, "", out);
    return out;
  }
  void Walk(const std::string& folder, const std::string& rel, std::set<std::string>& out) {
    std::vector<winenv::FileInfo> entries;
    if (winenv::ListFolder(folder, "*.*", entries) != 0) return;
    for (const winenv::FileInfo& e : entries) {
      if (e.name == "." || e.name == "..") continue;
      const std::string r = rel.empty() ? e.name : rel + "\\" + e.name;
      if (e.IsDirectory()) Walk(folder + "\\" + e.name, r, out);
      else out.insert(r);
    }
  }

  // Hold: a run still at work holds its mark (opened as its writer holds it).
  static void Hold(winenv::WinFile& file, const std::string& mark) {
    ASSERT_EQ(file.Open(mark, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting), 0u);
  }

  std::vector<int32_t> kinds_;
  common::TCopyCallback Recorder() {
    return [this](int32_t kind, int32_t, int32_t, int64_t, int64_t, const std::string&) {
      kinds_.push_back(kind);
    };
  }
};

// A backup date is yyyymmdd of a real date from 2001 to 2099.
TEST(BackupDate, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"20210215", true}, {"20990101", true},  {"20000229", false}, {"21000101", false},
      {"20210230", false}, {"2021021", false}, {"202102150", false}, {"2021O215", false},
      {"20240229", true}, {"20230229", false}, {"", false},         {"2021-2-1", false}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsBackupDate(text), expected) << text;
}

TEST(BackupImportant, Names) {
  for (const char* name : {"field.ddf", "X.DDF", "a.mkd", "ap", "desc", "jcki", "trans.ndx", "pol"})
    EXPECT_TRUE(IsImportantDataFile(name)) << name;
  for (const char* name : {"ap.dat", "trans", "ddf", "x.ddf.bak", "pol.txt", ""})
    EXPECT_FALSE(IsImportantDataFile(name)) << name;
}

// Without options: the root's log and batch files, the six folders' wanted parts; no earlier
// backup, no other folder, no data\archive, nothing below data\sqltable's own files.
TEST_F(BackupTest, FilterWithoutOptions) {
  MakeProduct();
  Backup("C:\\Orl\\", "", "", Recorder(), 0, "C:\\Orl\\data.bak.20261214");
  const std::set<std::string> expected = {
      "install.log", "go.BAT", "data\\ap", "data\\sqltable\\field.ddf",
      "data\\mdb\\x\\y\\z.mdb", "programs\\sub\\p.exe",
      "static\\Fixer.pff"};
  EXPECT_EQ(Copied("C:\\Orl\\data.bak.20261214"), expected);
  EXPECT_EQ(kinds_.back(), common::kCopyComplete);
}

// GetAll: everything but earlier backups (data.bak.old is not one).
TEST_F(BackupTest, FilterGetAll) {
  MakeProduct();
  Backup("C:\\Orl", "", "", Recorder(), kBackupGetAll, "C:\\Orl\\data.bak.20261214");
  const std::set<std::string> copied = Copied("C:\\Orl\\data.bak.20261214");
  EXPECT_TRUE(copied.count("readme.txt"));
  EXPECT_TRUE(copied.count("misc\\m.txt"));
  EXPECT_TRUE(copied.count("data\\archive\\old.dat"));
  EXPECT_TRUE(copied.count("data.bak.old\\ap"));
  EXPECT_FALSE(copied.count("data.bak.20210215\\ap"));
}

// An outside data root and attachments: each root in its own subfolder; without options the
// data root gives what lies directly in it and in its sqltable and mdb folders.
TEST_F(BackupTest, FilterDataAndAttachmentRoots) {
  MakeProduct();
  for (const char* path : {"D:\\Agy\\ap", "D:\\Agy\\sqltable\\f.ddf", "D:\\Agy\\sqltable\\sub\\s.dat",
                           "D:\\Agy\\mdb\\m.mdb", "D:\\Agy\\other\\o.dat", "D:\\Att\\a\\b.pdf"})
    machine_.WriteFile(path, "x");
  Backup("C:\\Orl", "D:\\Agy", "D:\\Att", Recorder(), 0, "C:\\Orl\\data.bak.20261214");
  const std::set<std::string> copied = Copied("C:\\Orl\\data.bak.20261214");
  EXPECT_TRUE(copied.count("A\\install.log"));
  EXPECT_TRUE(copied.count("B\\ap"));
  EXPECT_TRUE(copied.count("B\\sqltable\\f.ddf"));
  EXPECT_TRUE(copied.count("B\\mdb\\m.mdb"));
  EXPECT_FALSE(copied.count("B\\sqltable\\sub\\s.dat"));
  EXPECT_FALSE(copied.count("B\\other\\o.dat"));
  EXPECT_TRUE(copied.count("C\\a\\b.pdf"));
}

// A missing root stops the backup before anything is copied.
TEST_F(BackupTest, MissingRootRaises) {
  MakeProduct();
  EXPECT_THROW(Backup("C:\\Orl", "D:\\Nowhere", "", Recorder(), 0, "C:\\Orl\\data.bak.20261214"),
               platform::base::Exception);
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data.bak.20261214"));
  EXPECT_TRUE(kinds_.empty());
}

// Compress without RAR: data.bak.<date>.zip inside the backup folder, holding the folder's
// files under its own name, and the temporary folder gone.
TEST_F(BackupTest, CompressToZip) {
  MakeProduct();
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder);
  EXPECT_EQ(Copied(folder), std::set<std::string>{"data.bak.20261214.zip"});
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data.bak.20261214A"));
  int error = 0;
  const std::string host = machine_.HostPath(folder + "\\data.bak.20261214.zip");
  zip_t* za = zip_open(host.c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr) << error;
  zip_stat_t st;
  ASSERT_EQ(zip_stat(za, "data.bak.20261214/data/sqltable/field.ddf", 0, &st), 0);
  const std::string expected = "bytes of C:\\Orl\\data\\sqltable\\field.ddf";
  ASSERT_EQ(st.size, expected.size());
  std::string read(expected.size(), '\0');
  zip_file_t* f = zip_fopen(za, "data.bak.20261214/data/sqltable/field.ddf", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(zip_fread(f, read.data(), read.size()), static_cast<zip_int64_t>(read.size()));
  zip_fclose(f);
  EXPECT_EQ(read, expected);
  EXPECT_EQ(zip_name_locate(za, "data.bak.20261214/readme.txt", 0), -1);
  zip_discard(za);
}

// The archive's entries carry the files' times as the machine's local time (its zone, not the
// host's), daylight saving included: a file written at 03:00:10 UTC on a machine at UTC+09:30
// is dated 12:30:10; one written at 18:00:10 UTC in January in Chicago 12:00:10 (CST), and at
// 17:00:10 UTC in July 12:00:10 too (CDT).
TEST_F(BackupTest, EntryTimesAreTheMachinesLocalTime) {
  using platform::base::EncodeDate;
  using platform::base::EncodeTime;
  const struct {
    const char* zone;
    platform::base::TDateTime utc;
    int month, day, hour, minute;
  } cases[] = {
      {"UTC+09:30", EncodeDate(2026, 7, 1) + EncodeTime(3, 0, 10, 0), 7, 1, 12, 30},
      {"America/Chicago", EncodeDate(2026, 1, 15) + EncodeTime(18, 0, 10, 0), 1, 15, 12, 0},
      {"America/Chicago", EncodeDate(2026, 7, 1) + EncodeTime(17, 0, 10, 0), 7, 1, 12, 0},
      {"Australia/Adelaide", EncodeDate(2026, 1, 15) + EncodeTime(1, 30, 10, 0), 1, 15, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.month));
    machine_.SetSetting("Machine", "TimeZone", c.zone);
    machine_.WriteFile("C:\\B\\f\\one.dat", "one");
    ASSERT_EQ(winenv::SetFileTimesUtc("C:\\B\\f\\one.dat", c.utc), 0u);
    ASSERT_EQ(winenv::SetFileTimesUtc("C:\\B\\f", c.utc + 1), 0u);
    ASSERT_EQ(winenv::ForceFolders("C:\\T"), 0u);
    (void)winenv::DeleteFileAt("C:\\T\\f.zip");
    ASSERT_EQ(CompressFolderToZip("C:\\T\\f.zip", "C:\\B\\f", false), "");
    int error = 0;
    zip_t* za = zip_open(machine_.HostPath("C:\\T\\f.zip").c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr) << error;
    const struct {
      const char* entry;
      int dayAfter;
    } entries[] = {{"f/one.dat", 0}, {"f/", 1}};
    for (const auto& e : entries) {
      SCOPED_TRACE(e.entry);
      zip_stat_t st;
      ASSERT_EQ(zip_stat(za, e.entry, 0, &st), 0);
      // libzip reads the DOS fields back as the host's local time.
      struct tm fields {};
      ASSERT_NE(localtime_r(&st.mtime, &fields), nullptr);
      EXPECT_EQ(fields.tm_year + 1900, 2026);
      EXPECT_EQ(fields.tm_mon + 1, c.month);
      EXPECT_EQ(fields.tm_mday, c.day + e.dayAfter);
      EXPECT_EQ(fields.tm_hour, c.hour);
      EXPECT_EQ(fields.tm_min, c.minute);
      EXPECT_EQ(fields.tm_sec, 10);
    }
    zip_discard(za);
  }
}

// Entries whose data does not compress (random bytes, as in archives and images) are stored;
// the others are deflated; every entry reads back as written. Small files are read once for
// the archive, large ones by libzip from their path: either way an entry carries the
// attributes libzip records for a file it reads by its path (the host file's mode).
TEST_F(BackupTest, EntriesThatDoNotCompressAreStored) {
  std::string random(100000, '\0');
  uint32_t x = 2463534242u;
  for (char& c : random) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  std::string text;
  while (text.size() < 100000) text += "policy 000123 renewal premium 1234.56\r\n";
  std::string large;
  while (large.size() < (3 << 20) / 2) large += text;
  const struct {
    const char* name;
    std::string bytes;
    int32_t method;
  } files[] = {{"random.jpg", random, ZIP_CM_STORE},
               {"text.dat", text, ZIP_CM_DEFLATE},
               {"empty.dat", "", ZIP_CM_STORE},
               {"small.txt", "x", ZIP_CM_STORE},
               {"large.dat", large, ZIP_CM_DEFLATE}};
  for (const auto& f : files) machine_.WriteFile(std::string("C:\\B\\f\\") + f.name, f.bytes);
  ASSERT_EQ(winenv::ForceFolders("C:\\T"), 0u);
  ASSERT_EQ(CompressFolderToZip("C:\\T\\f.zip", "C:\\B\\f", false), "");
  int error = 0;
  zip_t* za = zip_open(machine_.HostPath("C:\\T\\f.zip").c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr) << error;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string entry = std::string("f/") + f.name;
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, entry.c_str(), 0, &st), 0);
    EXPECT_EQ(st.comp_method, f.method);
    struct stat host {};
    ASSERT_EQ(::stat(machine_.HostPath(std::string("C:\\B\\f\\") + f.name).c_str(), &host), 0);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    ASSERT_EQ(zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(st.index), 0, &opsys, &attributes), 0);
    EXPECT_EQ(opsys, ZIP_OPSYS_UNIX);
    EXPECT_EQ(attributes, static_cast<zip_uint32_t>(host.st_mode) << 16);
    if (f.method == ZIP_CM_DEFLATE) {
      EXPECT_LT(st.comp_size * 4, st.size);
    }
    std::string read(f.bytes.size(), '\0');
    zip_file_t* zf = zip_fopen(za, entry.c_str(), 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(zip_fread(zf, read.data(), read.size()), static_cast<zip_int64_t>(read.size()));
    zip_fclose(zf);
    EXPECT_EQ(read, f.bytes);
  }
  zip_discard(za);
}

// An empty folder gives the 22-byte empty archive; an existing archive is never overwritten.
TEST_F(BackupTest, CompressEmptyFolder) {
  ASSERT_EQ(winenv::ForceFolders("C:\\B\\empty"), 0u);
  ASSERT_EQ(winenv::ForceFolders("C:\\T"), 0u);
  EXPECT_EQ(CompressFolderToZip("C:\\T\\e.zip", "C:\\B\\empty", false), "");
  EXPECT_TRUE(winenv::DirectoryExists("C:\\B\\empty"));
  EXPECT_EQ(machine_.ReadFile("C:\\T\\e.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  machine_.WriteFile("C:\\T\\taken.zip", "x");
  EXPECT_THROW((void)CompressFolderToZip("C:\\T\\taken.zip", "C:\\B\\empty", false),
               platform::base::EAssertionFailed);
}

// A failing archive write keeps the uncompressed folder whole, deletes the half archive and
// logs the failure as a report line too.
TEST_F(BackupTest, CompressWriteFailureKeepsFolder) {
  MakeProduct();
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  machine_.AddFault("writefail", "C:\\Orl\\data.bak.20261214A\\.~cv-data.bak.20261214.zip.tmp", "10");
  EXPECT_NE(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  // The file call's error is told as the Windows error it is (112), never read as an errno.
  EXPECT_TRUE(Logged("Backup: cannot write the archive: Write error: " + winenv::Win32ErrorText(winenv::kErrorDiskFull)))
      << ::testing::PrintToString(runLog_.log.memo);
  EXPECT_TRUE(Copied(folder).count("data\\sqltable\\field.ddf"));
  EXPECT_EQ(Copied(folder).size(), 7u);
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data.bak.20261214A"));
  EXPECT_TRUE(Logged("Backup: Compress failed 2 [C:\\Orl\\data.bak.20261214]"
                     "[C:\\Orl\\data.bak.20261214A][data.bak.20261214.zip]"));
  EXPECT_FALSE(TheRunLog().report.second.empty());
}

// Read-only files in the tree (an installed program is) are archived and removed like any
// other: the backup folder ends holding its archive alone, the temporary folder gone.
TEST_F(BackupTest, CompressArchivesReadOnlyFiles) {
  MakeProduct();
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\programs\\sub\\p.exe", winenv::kFileAttributeReadOnly), 0u);
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\data\\ap", winenv::kFileAttributeReadOnly), 0u);
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  EXPECT_EQ(Copied(folder), std::set<std::string>{"data.bak.20261214.zip"});
  EXPECT_FALSE(winenv::PathExists("C:\\Orl\\data.bak.20261214A"));
  int error = 0;
  zip_t* za = zip_open(machine_.HostPath(folder + "\\data.bak.20261214.zip").c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr) << error;
  EXPECT_GE(zip_name_locate(za, "data.bak.20261214/programs/sub/p.exe", 0), 0);
  EXPECT_GE(zip_name_locate(za, "data.bak.20261214/data/ap", 0), 0);
  zip_discard(za);
}

// Whatever fails after the copy, the uncompressed backup folder stays whole where it was, no
// archive or temporary folder is left, and the log and the answered note say so. The faults
// are set when the copy is complete, so they hit the compression only.
TEST_F(BackupTest, CompressFailuresKeepTheBackupWhole) {
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  const struct {
    const char* name;
    const char* kind;
    std::string subject;
    const char* argument;
    const char* logged;
  } cases[] = {
      {"the archive's write fails", "writefail", folder + "A\\.~cv-data.bak.20261214.zip.tmp", "100",
       "Backup: Compress failed 2 [C:\\Orl\\data.bak.20261214][C:\\Orl\\data.bak.20261214A][data.bak.20261214.zip]"},
      {"the backup folder cannot be moved aside", "denywrite", folder, "",
       "Backup: Compress failed 3 [C:\\Orl\\data.bak.20261214][C:\\Orl\\data.bak.20261214A][data.bak.20261214.zip]"},
      {"the archive cannot be verified", "inuse", folder + "\\data\\sqltable\\field.ddf", "",
       "Backup: Compress failed 2 [C:\\Orl\\data.bak.20261214][C:\\Orl\\data.bak.20261214A][data.bak.20261214.zip]"},
  };
  MakeProduct();
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\data\\ap", winenv::kFileAttributeReadOnly), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine_.ClearFaults();
    if (winenv::PathExists(folder)) {
      ASSERT_EQ(winenv::RemoveTree(folder), 0u);
    }
    runLog_.log.memo.clear();
    const std::string note = Backup("C:\\Orl", "", "",
                                    [&](int32_t kind, int32_t, int32_t, int64_t, int64_t, const std::string&) {
                                      if (kind == common::kCopyComplete) machine_.AddFault(c.kind, c.subject, c.argument);
                                    },
                                    kBackupCompress, folder);
    machine_.ClearFaults();
    EXPECT_EQ(note, "The backup was not compressed; it is kept uncompressed in " + folder + ".");
    EXPECT_EQ(Copied(folder).size(), 7u);
    EXPECT_EQ(machine_.ReadFile(folder + "\\data\\ap"), "bytes of C:\\Orl\\data\\ap");
    EXPECT_FALSE(winenv::PathExists(folder + "A"));
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(Logged("Backup: " + note));
  }
}

// Files in use: one of the data tree the product holds open sharing reads and writes is
// backed up, archived and removed like any other; a data file held exclusively cannot be
// copied, so the backup failed and its copy goes, as it does for a log file held so (a copy
// short of any file is no backup). A program holding a file of the
// backup copy itself (a scanner) keeps the copy whole and uncompressed, as it could not be
// removed after the swap; a file of the uncompressed copy that still cannot be removed once
// the archive is in place is named in the log and the note.
TEST_F(BackupTest, CompressWithFilesInUse) {
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  const std::string zip = "data.bak.20261214.zip";
  const struct {
    const char* name;
    std::string held;             // held while the backup runs
    uint32_t share;               // how it is held
    std::string heldAfterCopy;    // held (sharing all) once the copy is complete
    std::string faultAfterCopy;   // an inuse fault set once the copy is complete
    std::string note;             // "" when it was archived
    const char* logged;
  } cases[] = {
      {"a data file the product holds, sharing", "C:\\Orl\\data\\ap", winenv::kShareRead | winenv::kShareWrite,
       "", "", "", nullptr},
      {"a data file held exclusively", "C:\\Orl\\data\\ap", 0, "", "",
       "The backup copy was incomplete and has been removed; the data it copied is unchanged.",
       "Backup: removed the incomplete copy C:\\Orl\\data.bak.20261214"},
      {"a log file held exclusively", "C:\\Orl\\install.log", 0, "", "",
       "The backup copy was incomplete and has been removed; the data it copied is unchanged.",
       "Backup: removed the incomplete copy C:\\Orl\\data.bak.20261214"},
      {"a file of the backup copy in use", "", 0, folder + "\\data\\ap", "",
       "The backup was not compressed; it is kept uncompressed in " + folder + ".",
       "Backup: cannot move C:\\Orl\\data.bak.20261214 aside: C:\\Orl\\data.bak.20261214\\data\\ap is in use"},
      {"the moved copy cannot be removed", "", 0, "", folder + "A\\data.bak.20261214\\data\\ap",
       "The backup was compressed into " + folder + "\\" + zip + ", but its uncompressed copy in " + folder +
           "A was not all removed (The process cannot access the file because it is being used by another process.).",
       nullptr},
  };
  MakeProduct();
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\programs\\sub\\p.exe", winenv::kFileAttributeReadOnly), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : {folder, folder + "A"}) {
      if (winenv::PathExists(f)) {
        ASSERT_EQ(winenv::RemoveTree(f), 0u);
      }
    }
    runLog_.log.memo.clear();
    winenv::WinFile held, heldAfterCopy;
    if (!c.held.empty()) {
      ASSERT_EQ(held.Open(c.held, winenv::kGenericRead | winenv::kGenericWrite, c.share,
                          winenv::Disposition::kOpenExisting), 0u);
    }
    const std::string note = Backup(
        "C:\\Orl", "", "",
        [&](int32_t kind, int32_t, int32_t, int64_t, int64_t, const std::string&) {
          if (kind != common::kCopyComplete) return;
          if (!c.heldAfterCopy.empty()) {
            ASSERT_EQ(heldAfterCopy.Open(c.heldAfterCopy, winenv::kGenericRead, winenv::kShareRead | winenv::kShareWrite,
                                         winenv::Disposition::kOpenExisting), 0u);
          }
          if (!c.faultAfterCopy.empty()) machine_.AddFault("inuse", c.faultAfterCopy);
        },
        kBackupCompress, folder);
    held.Close();
    heldAfterCopy.Close();
    machine_.ClearFaults();
    EXPECT_EQ(note, c.note);
    if (c.logged != nullptr) {
      EXPECT_TRUE(Logged(c.logged));
    }
    if (note.rfind("The backup copy was incomplete", 0) == 0) {
      // A failed backup: nothing is left of it.
      EXPECT_FALSE(winenv::PathExists(folder));
      EXPECT_FALSE(winenv::PathExists(folder + "A"));
      continue;
    }
    if (!note.empty()) {
      EXPECT_TRUE(Logged("Backup: " + note));
      EXPECT_FALSE(TheRunLog().report.second.empty());
    }
    if (note.empty() || note.rfind("The backup was compressed", 0) == 0) {
      // Archived: the backup folder holds the archive alone, with every file of the copy.
      EXPECT_EQ(Copied(folder), std::set<std::string>{zip});
      int error = 0;
      zip_t* za = zip_open(machine_.HostPath(folder + "\\" + zip).c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
      ASSERT_NE(za, nullptr) << error;
      EXPECT_GE(zip_name_locate(za, "data.bak.20261214/data/ap", 0), 0);
      EXPECT_GE(zip_name_locate(za, "data.bak.20261214/programs/sub/p.exe", 0), 0);
      zip_discard(za);
      EXPECT_EQ(winenv::PathExists(folder + "A"), !note.empty());
    } else {
      // Not archived: no archive anywhere, the copy in its folder as it was made.
      EXPECT_FALSE(Copied(folder).count(zip));
      EXPECT_FALSE(winenv::PathExists(folder + "A"));
      EXPECT_TRUE(Copied(folder).count("data\\sqltable\\field.ddf"));
      EXPECT_TRUE(Copied(folder).count("programs\\sub\\p.exe"));
      EXPECT_EQ(Copied(folder).count("data\\ap"), 1u);
      EXPECT_EQ(Copied(folder).count("install.log"), c.held.empty() ? 1u : 0u);
    }
  }
}

// A copy that failed is no backup: with or without compression, the folder made for it goes
// whole (the product's files are untouched), no ZIP is made, and the next backup of the day
// takes the day's name. A copy into a folder that existed before is left there, named in the note.
TEST_F(BackupTest, FailedCopyLeavesNoBackup) {
  MakeProduct();
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  // Whatever the file: an important data file, a program, a copy refused where it goes, a disk
  // that fills part-way through a file.
  const struct {
    const char* kind;
    std::string subject;
    const char* argument;
  } faults[] = {{"copyfail", "C:\\Orl\\data\\ap", "0"},
                {"copyfail", "C:\\Orl\\programs\\sub\\p.exe", "0"},
                {"denywrite", folder + "\\programs\\sub\\p.exe", ""},
                {"copyfail", folder + "\\static\\Fixer.pff", "5:112"}};
  for (const auto& fault : faults) {
    for (const uint32_t options : {kBackupCompress, 0u}) {
      SCOPED_TRACE(fault.subject + " " + std::to_string(options));
      kinds_.clear();
      machine_.AddFault(fault.kind, fault.subject, fault.argument);
      const std::string note = Backup("C:\\Orl", "", "", Recorder(), options, folder);
      EXPECT_EQ(note, "The backup copy was incomplete and has been removed; the data it copied is unchanged.");
      EXPECT_EQ(std::count(kinds_.begin(), kinds_.end(), common::kCopyFileFailed), 1);
      EXPECT_FALSE(winenv::PathExists(folder));
      EXPECT_FALSE(winenv::PathExists(folder + "A"));
      EXPECT_TRUE(Logged("Backup: removed the incomplete copy " + folder));
      EXPECT_EQ(machine_.ReadFile("C:\\Orl\\data\\ap"), "bytes of C:\\Orl\\data\\ap");
      machine_.ClearFaults();
    }
  }
  // A failed copy that cannot be removed whole (a file of it in use) takes a name that says it
  // is incomplete, and the next backup removes it.
  machine_.AddFault("copyfail", "C:\\Orl\\data\\ap", "0");
  const std::string held = folder + "\\programs\\sub\\p.exe";
  EXPECT_EQ(Backup("C:\\Orl", "", "",
                   [this, &held](int32_t kind, int32_t, int32_t, int64_t, int64_t, const std::string&) {
                     if (kind == common::kCopyComplete) machine_.AddFault("inuse", held);
                   },
                   0, folder),
            "The backup copy is incomplete; it could not be removed (The process cannot access the file because it "
            "is being used by another process.) and is left as " + folder + ".incomplete, marked as incomplete.");
  EXPECT_FALSE(winenv::PathExists(folder));
  EXPECT_TRUE(winenv::FileExists(folder + ".incomplete\\programs\\sub\\p.exe"));
  machine_.ClearFaults();
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  EXPECT_EQ(Copied(folder), std::set<std::string>{"data.bak.20261214.zip"});
  EXPECT_FALSE(winenv::PathExists(folder + ".incomplete"));
  EXPECT_TRUE(Logged("Backup: removed the incomplete copy " + folder + ".incomplete left by an earlier run"));

  const std::string given = "C:\\Orl\\given";
  machine_.WriteFile(given + "\\own.txt", "the folder's own file");
  machine_.AddFault("copyfail", "C:\\Orl\\data\\ap", "0");
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, given),
            "The backup copy is incomplete; it was not compressed and is left in " + given + ".");
  EXPECT_EQ(machine_.ReadFile(given + "\\own.txt"), "the folder's own file");
  EXPECT_FALSE(winenv::PathExists(given + "\\.~cv-backup-incomplete.tmp")) << "a later backup would remove it whole";
}

// The backup copies regular files and folders only: a link (to a device, to a file or folder
// outside the installation, or to a file inside it) and a pipe or device in the product's
// folders are skipped, each logged, and the backup is what it would be without them (a pipe
// or a link to /dev/zero never stops it).
TEST_F(BackupTest, OnlyRegularFilesAndFoldersAreCopied) {
  MakeProduct();
  const std::string plain = "C:\\Orl\\data.bak.20261213";
  ASSERT_EQ(Backup("C:\\Orl", "", "", Recorder(), 0, plain), "");
  const std::set<std::string> expected = Copied(plain);
  namespace fs = std::filesystem;
  const std::string orl = machine_.HostPath("C:\\Orl");
  const fs::path outside = machine_.Folder() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "not the installation's";
  fs::create_symlink("/dev/zero", orl + "/programs/zero.dat");
  ASSERT_EQ(::mkfifo((orl + "/data/pipe").c_str(), 0644), 0);
  fs::create_symlink(outside / "secret.txt", orl + "/data/secret.txt");
  fs::create_symlink(orl + "/programs/sub/p.exe", orl + "/programs/alias.exe");
  fs::create_directory_symlink(outside, orl + "/reports");
  fs::create_directory_symlink(orl + "/static", orl + "/dist");
  fs::create_symlink(orl + "/data/gone.dat", orl + "/data/dangling.dat");
  fs::create_symlink("loop", orl + "/programs/loop");
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  for (const uint32_t options : {0u, kBackupCompress}) {
    SCOPED_TRACE(options);
    const std::string into = options == 0 ? folder : folder + "A";
    EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), options, into), "");
    if (options == 0) EXPECT_EQ(Copied(into), expected);
    else EXPECT_EQ(Copied(into), std::set<std::string>{"data.bak.20261214A.zip"});
  }
  for (const std::string line : {"Backup: skipped C:\\Orl\\programs\\zero.dat: a symbolic link",
                                 "Backup: skipped C:\\Orl\\data\\pipe: not a regular file or folder",
                                 "Backup: skipped C:\\Orl\\data\\secret.txt: a symbolic link",
                                 "Backup: skipped C:\\Orl\\programs\\alias.exe: a symbolic link",
                                 "Backup: skipped C:\\Orl\\reports: a symbolic link",
                                 "Backup: skipped C:\\Orl\\dist: a symbolic link",
                                 "Backup: skipped C:\\Orl\\data\\dangling.dat: a symbolic link to nothing",
                                 "Backup: skipped C:\\Orl\\programs\\loop: a symbolic link that loops"})
    EXPECT_TRUE(Logged(line)) << line;
  fs::remove_all(outside);
}

// A file or folder whose host name the Windows view cannot open (a trailing dot or blank, a
// colon, a backslash, a line end, a device's name) is left out of the backup with a log line
// naming it (escaped) and listed for the run to count; every other file is backed up, the
// archive made and the backup kept whole under its name.
TEST_F(BackupTest, NamesWindowsCannotOpenAreLeftOutAndListed) {
  namespace fs = std::filesystem;
  MakeProduct();
  const std::string plain = "C:\\Orl\\data.bak.20261213";
  ASSERT_EQ(Backup("C:\\Orl", "", "", Recorder(), 0, plain), "");
  const std::set<std::string> expected = Copied(plain);
  const fs::path orl = machine_.HostPath("C:\\Orl");
  const std::vector<std::string> left = {
      "C:\\Orl\\data\\\"LPT1.dat\": it names the device LPT1",
      "C:\\Orl\\data\\\"a:b.dat\": it holds \":\"",
      "C:\\Orl\\data\\\"new<LF>line.dat\": it holds a line feed (LF)",
      "C:\\Orl\\data\\\"report 2024.\": it ends with a dot",
      "C:\\Orl\\programs\\\"back\\slash.dat\": it holds \"\\\"",
      "C:\\Orl\\programs\\\"con.txt\": it names the device CON",
      "C:\\Orl\\programs\\\"nul.\": it ends with a dot",
      "C:\\Orl\\programs\\\"old \": it ends with a blank",
  };
  for (const char* name : {"data/report 2024.", "data/a:b.dat", "data/new\nline.dat", "data/LPT1.dat",
                           "programs/back\\slash.dat", "programs/con.txt", "programs/nul."})
    std::ofstream(orl / name) << "a file of another system";
  fs::create_directories(orl / "programs/old ");
  std::ofstream(orl / "programs/old /inside.dat") << "in a folder of another system";
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  for (const uint32_t options : {0u, kBackupCompress}) {
    SCOPED_TRACE(options);
    const std::string into = options == 0 ? folder : folder + "A";
    kinds_.clear();
    std::vector<std::string> leftOut;
    EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), options, into, &leftOut), "");
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(leftOut, left);
    EXPECT_EQ(std::count(kinds_.begin(), kinds_.end(), common::kCopyFileFailed), 0);
    if (options == 0) EXPECT_EQ(Copied(into), expected);
    else EXPECT_EQ(Copied(into), std::set<std::string>{"data.bak.20261214A.zip"});
  }
  for (const std::string& file : left) {
    const size_t colon = file.find("\": ");
    EXPECT_TRUE(Logged("Backup: skipped " + file.substr(0, colon + 1) + ": Windows cannot open it by that name (" +
                       file.substr(colon + 3) + ")"))
        << file;
  }
}

// A failed verification deletes the archive and leaves the folder as it was.
TEST_F(BackupTest, FailedVerificationDeletesTheArchive) {
  machine_.WriteFile("C:\\B\\f\\one.dat", "one");
  machine_.WriteFile("C:\\B\\f\\two.dat", "two");
  ASSERT_EQ(winenv::ForceFolders("C:\\T"), 0u);
  machine_.AddFault("inuse", "C:\\B\\f\\two.dat");
  EXPECT_EQ(CompressFolderToZip("C:\\T\\f.zip", "C:\\B\\f", true), "verify: f/two.dat differs");
  machine_.ClearFaults();
  EXPECT_EQ(Copied("C:\\T"), std::set<std::string>{});
  EXPECT_EQ(Copied("C:\\B\\f"), (std::set<std::string>{"one.dat", "two.dat"}));
}

// What killed backups left in the backup folders is removed by the next backup: writer
// temporaries at any depth (a folder left holding nothing else goes with them), a partial copy
// (its incomplete mark held by nobody), an uncompressed copy moved aside whose archive is in
// place, an archive whose backup beside was never swapped, a compression's empty folder; an
// uncompressed copy moved aside whose archive is not in place goes back to its own name.
// Backups themselves stay, and so do a copy still being made (its mark held) and the empty
// folders a backup holds.
TEST_F(BackupTest, WhatKilledBackupsLeftIsRemoved) {
  MakeProduct();
  const std::string old = "C:\\Orl\\data.bak.20261213";
  machine_.WriteFile(old + "\\data\\ap", "yesterday's backup");
  machine_.WriteFile(old + "\\data\\sqltable\\.~cv-field.ddf.tmp", "half a copy, two levels down");
  machine_.WriteFile(old + "\\data\\mdb\\x\\.~cv-z.mdb.tmp", "half a copy alone in its folder");
  ASSERT_EQ(winenv::ForceFolders(old + "\\reports\\empty"), 0u);
  machine_.WriteFile(old + "A\\.~cv-data.bak.20261213.zip.tmp", "half an archive");
  machine_.WriteFile(old + "B\\.~cv-backup-incomplete.tmp", "");
  machine_.WriteFile(old + "B\\data\\ap", "a killed copy");
  machine_.WriteFile(old + "C\\data.bak.20261213D\\data\\ap", "moved aside, half deleted");
  machine_.WriteFile(old + "D\\data.bak.20261213D.zip", "the archive in place");
  machine_.WriteFile(old + "E\\data.bak.20261213F\\data\\ap", "moved aside, archive not in place");
  machine_.WriteFile(old + "H\\data.bak.20261213.zip", "an archive written, never moved in");
  ASSERT_EQ(winenv::ForceFolders(old + "I"), 0u);  // a compression's folder killed before it wrote
  machine_.WriteFile(old + "J\\data.bak.20261213K\\data\\ap", "moved aside, its namesake made again");
  ASSERT_EQ(winenv::ForceFolders(old + "K"), 0u);
  machine_.WriteFile(old + "G\\.~cv-backup-incomplete.tmp", "");
  machine_.WriteFile(old + "G\\data\\ap", "a copy being made");
  winenv::WinFile live;
  Hold(live, old + "G\\.~cv-backup-incomplete.tmp");
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  EXPECT_EQ(Copied(old), (std::set<std::string>{"data\\ap"}));
  EXPECT_TRUE(winenv::DirectoryExists(old + "\\reports\\empty"));
  EXPECT_FALSE(winenv::PathExists(old + "\\data\\mdb"));
  for (const char* gone : {"A", "B", "C", "E", "H", "I", "J"}) EXPECT_FALSE(winenv::PathExists(old + gone)) << gone;
  EXPECT_EQ(Copied(old + "D"), std::set<std::string>{"data.bak.20261213D.zip"});
  // Put back, each is a compression's whole copy: this backup, ended whole, takes its place.
  for (const char* replaced : {"F", "K"}) {
    EXPECT_FALSE(winenv::PathExists(old + replaced)) << replaced;
    EXPECT_TRUE(Logged("Backup: removed the uncompressed copy " + old + replaced +
                       " left by a compression that was stopped; " + folder + " takes its place"));
  }
  EXPECT_EQ(Copied(old + "G"), (std::set<std::string>{".~cv-backup-incomplete.tmp", "data\\ap"}));
  EXPECT_EQ(Copied(folder), std::set<std::string>{"data.bak.20261214.zip"});
  for (const std::string& line :
       {"Removed temporary file left by an earlier run: " + old + "A\\.~cv-data.bak.20261213.zip.tmp",
        "Removed temporary file left by an earlier run: " + old + "\\data\\sqltable\\.~cv-field.ddf.tmp",
        "Removed folder left by an earlier run: " + old + "\\data\\mdb\\x",
        "Backup: removed the incomplete copy " + old + "B left by an earlier run",
        "Backup: removed the uncompressed copy " + old + "C left by an earlier run",
        "Backup: put the uncompressed copy back to " + old + "F, left by an earlier run",
        "Backup: put the uncompressed copy back to " + old + "K, left by an earlier run",
        "Backup: removed the unfinished archive in " + old + "H left by an earlier run",
        "Backup: removed the compression's folder " + old + "I left by an earlier run"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
}

// The whole copy a killed compression left (marked as being compressed, held by nobody) stays
// while the next backup fails, still marked, and goes once a backup ends whole; a copy whose
// compression is still running (its mark held) stays.
TEST_F(BackupTest, AKilledCompressionsCopyGivesWayToAWholeBackup) {
  MakeProduct();
  const std::string killed = "C:\\Orl\\data.bak.20261213";
  const std::string running = "C:\\Orl\\data.bak.20261212";
  for (const std::string& copy : {killed, running}) {
    machine_.WriteFile(copy + "\\data\\ap", "a whole copy");
    machine_.WriteFile(copy + "\\.~cv-backup-compressing.tmp", "");
  }
  winenv::WinFile live;
  Hold(live, running + "\\.~cv-backup-compressing.tmp");
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  machine_.AddFault("copyfail", "C:\\Orl\\programs\\sub\\p.exe", "0");
  EXPECT_NE(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  machine_.ClearFaults();
  EXPECT_EQ(Copied(killed), (std::set<std::string>{".~cv-backup-compressing.tmp", "data\\ap"}));
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), "");
  EXPECT_FALSE(winenv::PathExists(killed));
  EXPECT_TRUE(Logged("Backup: removed the uncompressed copy " + killed + " left by a compression that was stopped; " +
                     folder + " takes its place"));
  EXPECT_EQ(Copied(running), (std::set<std::string>{".~cv-backup-compressing.tmp", "data\\ap"}));
  EXPECT_EQ(Copied(folder), std::set<std::string>{"data.bak.20261214.zip"});
}

// A writer's temporary file in the product folders (a stale ".~cv-*") is never copied into the
// backup, and the backup compresses.
TEST_F(BackupTest, TemporariesAreNeverCopied) {
  MakeProduct();
  machine_.WriteFile("C:\\Orl\\data\\.~cv-ap.tmp", "a stale temporary");
  machine_.WriteFile("C:\\Orl\\programs\\.~cv123-4.tmp", "another");
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), 0, folder), "");
  const std::set<std::string> copied = Copied(folder);
  EXPECT_TRUE(copied.count("data\\ap"));
  for (const std::string& f : copied) EXPECT_FALSE(winenv::IsTempFileName(f.substr(f.find_last_of('\\') + 1))) << f;
  EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder + "A"), "");
  EXPECT_EQ(Copied(folder + "A"), std::set<std::string>{"data.bak.20261214A.zip"});
}

// With RAR registered, RAR archives in the backup folder; its command line quotes the program
// and the archive name; a failing exit and a failed start are logged and no ZIP is made.
TEST_F(BackupTest, CompressWithRar) {
  MakeProduct();
  winenv::RegKey key;
  ASSERT_EQ(key.Create(winenv::RegRoot::kClassesRoot, "WinRAR\\shell\\open\\command"), 0u);
  ASSERT_EQ(key.SetValue("", winenv::RegValue::String("\"C:\\Program Files\\WinRAR\\WinRAR.exe\" \"%1\"")), 0u);
  EXPECT_EQ(FindRarFolder(), "C:\\Program Files\\WinRAR");
  machine_.WriteFile("C:\\Program Files\\WinRAR\\RAR.exe",
                     "#!/bin/sh\nprintf '%s\\n' \"$@\" > rar.args\nexit 3\n");
  const std::string folder = "C:\\Orl\\data.bak.20261214";
  Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder);
  EXPECT_EQ(machine_.ReadFile(folder + "\\rar.args"),
            "a\n-m4\n-s\n-r\n-v100m\n-dh\n-df\ndata.bak.20261214\n*\n");
  EXPECT_TRUE(Logged("Backup: WinRAR failed, exit code 3"));
  EXPECT_FALSE(winenv::PathExists(folder + "\\data.bak.20261214.zip"));
}

// RAR that does not start or does not finish within two hours leaves the backup uncompressed
// (no ZIP instead) and says so; one that never ends is ended.
TEST_F(BackupTest, RarThatFailsToStartOrTimesOut) {
  MakeProduct();
  winenv::RegKey key;
  ASSERT_EQ(key.Create(winenv::RegRoot::kClassesRoot, "WinRAR\\shell\\open\\command"), 0u);
  ASSERT_EQ(key.SetValue("", winenv::RegValue::String("C:\\WinRAR\\WinRAR.exe")), 0u);
  const struct {
    const char* name;
    std::string program;
    std::string note;
    std::string logged;
  } cases[] = {
      {"not a program", "plain text, no interpreter",
       "The backup was not compressed (RAR did not start); it is kept uncompressed in C:\\Orl\\data.bak.20261214.",
       "Backup: WinRAR spawn failed, GLE="},
      {"never ends", "#!/bin/sh\nsleep 60\n",
       "The backup's compression by RAR did not finish; check C:\\Orl\\data.bak.20261214A.",
       "Backup: WinRAR did not finish within two hours"},
  };
  std::string folder = "C:\\Orl\\data.bak.20261214";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine_.WriteFile("C:\\WinRAR\\RAR.exe", c.program);
    EXPECT_EQ(Backup("C:\\Orl", "", "", Recorder(), kBackupCompress, folder), c.note);
    const std::vector<std::string> texts = MemoTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(c.logged, 0) == 0; }));
    EXPECT_TRUE(Copied(folder).count("data\\ap"));
    EXPECT_FALSE(Copied(folder).count("data.bak.20261214.zip"));
    folder += "A";
  }
}

// The progress model: phases share the bar; the asymptotic position approaches the phase's
// end; monotonic positions never go back.
TEST(BackupProgressModel, Positions) {
  BackupProgressModel m;
  BeginProgress(m, 1000, true);
  NextProgressPhase(m, 0.05);
  EXPECT_EQ(AsymptoticProgressPosition(m, 20, 20), 25);
  EXPECT_EQ(AsymptoticProgressPosition(m, 0, 20), 25) << "monotonic clamp";
  EXPECT_DOUBLE_EQ(CompletedFraction(m), 0);
  NextProgressPhase(m, 0.95);
  EXPECT_DOUBLE_EQ(CompletedFraction(m), 0.05);
  EXPECT_EQ(LinearProgressPosition(m, 1, 2), 525);
  EXPECT_EQ(LinearProgressPosition(m, 2, 2), 1000);
  EXPECT_THROW(NextProgressPhase(m, 0.5), platform::base::EAssertionFailed);
  BeginProgress(m, 100, false);
  NextProgressPhase(m, 1);
  EXPECT_EQ(LinearProgressPosition(m, 1, 2), 50);
  EXPECT_EQ(LinearProgressPosition(m, 1, 4), 25) << "not monotonic: goes back";
}

}  // namespace
}  // namespace setup
