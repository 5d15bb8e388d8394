// File: setup/engine/copy_steps_test.cpp
#include "setup/engine/copy_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/ui/automatic_driver.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/script/file_list.h"
#include "setup/sources/szdd.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
using platform::base::EncodeDate;
using platform::base::EncodeTime;

// Builds exactly size bytes of text by cycling six words in a scrambled order, (i*7 + i/3) % 6, so
// the data repeats enough to compress but is not one word over and over. For example, i=0 gives
// "policy ", i=1 gives 7%6=1 "agency ", and i=3 gives (21+1)%6=4 "renewal\r\n". The resize cuts
// the last word short so the length is exact.
std::string TextLike(size_t size) {
  std::string text;
  const char* words[] = {"policy ", "agency ", "premium ", "insured ", "renewal\r\n", "carrier "};
  for (size_t i = 0; text.size() < size; ++i) text += words[(i * 7 + i / 3) % 6];
  text.resize(size);
  return text;
}

// The expansion tests run on the fixture's simulated machine_. Each check reads its log back
// through Logged.
class LZExpandFileTest : public SetupWindowsTest {};

// A compressed file is expanded; a file without the SZDD signature (a server's page, a file
// stored as it is) is refused with -3 and the old file stays.
TEST_F(LZExpandFileTest, ExpandsCompressedFilesAndRefusesOthers) {
  // 50000 bytes are compressed into ap.ex_. readme.tx_ holds a page with no SZDD signature. Both
  // destinations already hold old text, so a refusal can be told from an overwrite.
  const std::string text = TextLike(50000);
  machine_.WriteFile("D:\\disk1\\ap.ex_", SzddCompress(text, 'e'));
  machine_.WriteFile("D:\\disk1\\readme.tx_", "<html>Sign in to the network</html>");
  machine_.WriteFile("C:\\Orl\\programs\\ap.exe", "old program");
  machine_.WriteFile("C:\\Orl\\readme.txt", "old text");

  // A success answers 0 and leaves exactly the original bytes in place.
  EXPECT_EQ(LZExpandFile("D:\\disk1\\ap.ex_", "C:\\Orl\\programs\\ap.exe", kOfShareExclusive), 0);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ap.exe"), text);
  // kLzErrorRead is -3, the code the header gives for a missing signature. The old destination
  // must survive.
  EXPECT_EQ(LZExpandFile("D:\\disk1\\readme.tx_", "C:\\Orl\\readme.txt", kOfShareDenyNone), kLzErrorRead);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\readme.txt"), "old text");
  // The refusal logs two lines: its own reason, then the LZCopy line carrying the answer.
  EXPECT_TRUE(Logged("D:\\disk1\\readme.tx_ is not a compressed distribution file (no SZDD signature)"));
  EXPECT_TRUE(Logged("LZCopy for D:\\disk1\\readme.tx_ to C:\\Orl\\readme.txt failed, iResult=-3"));
}

// InstalledLength: a stored file's size, a compressed file's announced length, -1 with the
// reason for a compressed file without the signature or a file that cannot be read.
TEST_F(LZExpandFileTest, InstalledLengthOfStoredAndCompressedFiles) {
  // ap.ex_ is a real compressed file. page.ex_ is 18 bytes of markup: "<html>" is 6, "moved" is 5
  // and "</html>" is 7.
  machine_.WriteFile("D:\\disk1\\ap.ex_", SzddCompress(TextLike(7000), 'e'));
  machine_.WriteFile("D:\\disk1\\page.ex_", "<html>moved</html>");
  // The same file is asked about both ways. As stored, the answer is its size on disk. As
  // compressed, it is the length its header announces, 7000 here. The size of a second compression
  // of the same text matches because the compressor is deterministic on equal input.
  const struct {
    const char* path;
    bool stored;
    int64_t length;
    const char* why;
  } cases[] = {
      {"D:\\disk1\\ap.ex_", false, 7000, ""},
      {"D:\\disk1\\ap.ex_", true, static_cast<int64_t>(SzddCompress(TextLike(7000), 'e').size()), ""},
      {"D:\\disk1\\page.ex_", false, -1, "it is not a compressed distribution file (no SZDD signature)"},
      {"D:\\disk1\\page.ex_", true, 18, ""},
      {"D:\\disk1\\missing.ex_", false, -1, "it cannot be read"},
  };
  for (const auto& c : cases) {
    std::string why;
    // why must be filled only on failure and be empty otherwise. The streamed path and flag name
    // the failing row.
    EXPECT_EQ(InstalledLength(c.path, c.stored, why), c.length) << c.path << " " << c.stored;
    EXPECT_EQ(why, c.why) << c.path << " " << c.stored;
  }
}

TEST_F(LZExpandFileTest, BadStreamsAnswerReadErrorAndKeepTheOldFile) {
  // One good stream is damaged three ways: its last 3 bytes cut off, only its header kept
  // (announcing 5000 bytes with none behind it), and a stream that yields one byte more than
  // announced. Each must answer -3.
  const std::string packed = SzddCompress(TextLike(5000), 'e');
  std::string longer = packed;
  longer[10] = static_cast<char>(longer[10] - 1);  // header announces one byte less than the stream holds
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated", packed.substr(0, packed.size() - 3)},
      {"header only", packed.substr(0, kSzddHeaderSize)},
      {"longer than its header", longer},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // The memo is cleared so Logged sees only this case's lines and not a previous case's.
    runLog_.log.memo.clear();
    machine_.WriteFile("D:\\disk1\\ap.ex_", bytes);
    // The destination is rewritten per case so the "old program" check belongs to this case alone.
    machine_.WriteFile("C:\\Orl\\ap.exe", "old program");
    EXPECT_EQ(LZExpandFile("D:\\disk1\\ap.ex_", "C:\\Orl\\ap.exe", 0), -3);
    EXPECT_EQ(machine_.ReadFile("C:\\Orl\\ap.exe"), "old program");
    EXPECT_TRUE(Logged("LZCopy for D:\\disk1\\ap.ex_ to C:\\Orl\\ap.exe failed, iResult=-3"));
    EXPECT_TRUE(Logged("iReturn means LZERROR_READ"));
  }
}

// A file larger than the expansion's buffers comes out whole; a write that fails part-way
// (a full disk) answers -2, keeps the old file and leaves no temporary file.
TEST_F(LZExpandFileTest, LargeFilesAndAFailedWrite) {
  // 1 << 20 is 1048576 bytes, beyond the expansion's buffers. A success must still reassemble
  // every byte.
  const std::string text = TextLike(1 << 20);
  machine_.WriteFile("C:\\Orl\\big.dat", "old bytes");
  machine_.WriteFile("D:\\disk1\\big.da_", SzddCompress(text, 'a'));
  EXPECT_EQ(LZExpandFile("D:\\disk1\\big.da_", "C:\\Orl\\big.dat", 0), 0);
  // The comparison sits inside EXPECT_TRUE so that a mismatch does not print a megabyte of text.
  EXPECT_TRUE(machine_.ReadFile("C:\\Orl\\big.dat") == text);

  machine_.WriteFile("C:\\Orl\\big.dat", "old bytes");
  // The destination is reset, then the simulated machine is told to fail writes for it with the
  // fault's argument. The answer must be -2, with the old bytes kept and no temporary file left in
  // C:\Orl.
  machine_.AddFault("writefail", "C:\\Orl\\big.dat", "300000");
  EXPECT_EQ(LZExpandFile("D:\\disk1\\big.da_", "C:\\Orl\\big.dat", 0), -2);
  machine_.ClearFaults();
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\big.dat"), "old bytes");
  // The empty StaleTempFiles result shows the temporary file was removed after the failed write,
  // not just left unrenamed.
  EXPECT_TRUE(winenv::StaleTempFiles("C:\\Orl").empty());
}

TEST_F(LZExpandFileTest, SourceAndDestinationFailures) {
  // A missing source answers -1, logs the open's result and its LZERROR name, and creates no
  // destination.
  EXPECT_EQ(LZExpandFile("D:\\disk1\\gone.ex_", "C:\\Orl\\gone.exe", 0), -1);
  EXPECT_TRUE(Logged("LZOpenFile for D:\\disk1\\gone.ex_ failed, iFileSource=-1"));
  EXPECT_TRUE(Logged("iFileSource means LZERROR_BADINHANDLE"));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\gone.exe"));

  // A small valid source, so that each following case fails only on the destination side.
  machine_.WriteFile("D:\\disk1\\ap.ex_", SzddCompress("abcabcabc", 'e'));
  // The destination's folder does not exist, so the destination cannot be created and the answer
  // is -2.
  EXPECT_EQ(LZExpandFile("D:\\disk1\\ap.ex_", "C:\\NoSuchFolder\\ap.exe", 0), -2);
  EXPECT_TRUE(Logged("LZOpenFile for C:\\NoSuchFolder\\ap.exe failed, iFileDest=-1"));
  EXPECT_TRUE(Logged("iFileDest means LZERROR_BADINHANDLE"));

  // "C:\Orl\" is 7 characters, plus 250 and ".exe", giving 261 characters, more than the 260 of
  // MAX_PATH. This too must answer -2.
  const std::string longName = "C:\\Orl\\" + std::string(250, 'x') + ".exe";
  EXPECT_EQ(LZExpandFile("D:\\disk1\\ap.ex_", longName, 0), -2);

  machine_.WriteFile("C:\\Orl\\held.exe", "old");
  // The "inuse" fault holds the existing file. The expansion answers -2, and after the fault is
  // cleared the old content is unchanged.
  machine_.AddFault("inuse", "C:\\Orl\\held.exe");
  EXPECT_EQ(LZExpandFile("D:\\disk1\\ap.ex_", "C:\\Orl\\held.exe", 0), -2);
  machine_.ClearFaults();
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\held.exe"), "old");
}

// A split file big.dat of three parts: part 1 on disk 1, parts 2 and 3 on disk 2, already
// installed by the install step at their destinations.
class DechunkFileTest : public SetupWindowsTest {
protected:
  // Path index 1 of the script is "\programs", so every part and the joined file live in
  // C:\Orl\programs.
  DechunkFileTest() {
    run_.paths.orlenne = "C:\\Orl";
    run_.kit.script.paths = {"", "\\programs"};
    // The odd second (07) makes the two-second rounding of a DOS date visible: the joined file
    // must show 05:06:06.
    date_ = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0);  // an odd second
    // Part 1 is on disk 1 and parts 2 and 3 on disk 2. Their Chunk numbers 1..3 order the join,
    // and index 0 of files is part 1.
    AddPart("big.dat", 1, 1, part1_);
    AddPart("big.002", 2, 2, part2_);
    AddPart("big.003", 3, 2, part3_);
    // A file listed after the parts, in the same folder, that the join must neither read nor
    // touch.
    InstallFile after;
    after.ExpandedName = "other.dat";
    after.Path = 1;
    run_.kit.script.files.push_back(after);
    // Part 1 waits at big.@@@ while big.dat still holds the old installed file. Later parts keep
    // their own names.
    machine_.WriteFile("C:\\Orl\\programs\\big.@@@", part1_);
    machine_.WriteFile("C:\\Orl\\programs\\big.002", part2_);
    machine_.WriteFile("C:\\Orl\\programs\\big.003", part3_);
    machine_.WriteFile("C:\\Orl\\programs\\big.dat", "the old big.dat");
    machine_.WriteFile("C:\\Orl\\programs\\other.dat", "other");
    // With noFatal, a fatal error is counted in outcome.fatalCount instead of ending the run. This
    // lets each failure be inspected afterwards.
    run_.options.noFatal = true;
  }
  // Size is taken from the bytes, so every check passes unless a test changes it. All parts share
  // date_, and only part 1 carries the read-only flag.
  void AddPart(const std::string& name, int chunk, int disk, const std::string& bytes) {
    InstallFile f;
    f.ExpandedName = name;
    f.ChunkNumber = chunk;
    f.Disk = disk;
    f.Path = 1;
    f.Size = static_cast<int32_t>(bytes.size());
    f.Date = date_;
    f.fReadOnly = chunk == 1;
    run_.kit.script.files.push_back(f);
  }
  // The state every failed join must leave: the old big.dat content, no join temporary file under
  // ChunkJoinTempName, and exactly one fatal error.
  void ExpectOldTargetIntact() {
    EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), "the old big.dat");
    EXPECT_FALSE(winenv::FileExists(ChunkJoinTempName("C:\\Orl\\programs\\big.dat")));
    EXPECT_EQ(run_.outcome.fatalCount, 1);
  }

  std::string part1_ = TextLike(4000);
  // part3_ is a short tail of 777 bytes, less than one block.
  std::string part2_ = TextLike(16384);  // exactly one block
  std::string part3_ = TextLike(777);
  platform::base::TDateTime date_ = 0;
};

TEST_F(DechunkFileTest, JoinsThePartsIntoTheTarget) {
  // Index 0 names part 1, the entry from which the join finds the later parts.
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), part1_ + part2_ + part3_);
  // All three part files are gone once the joined file is in place.
  for (const char* gone : {"C:\\Orl\\programs\\big.@@@", "C:\\Orl\\programs\\big.002", "C:\\Orl\\programs\\big.003"})
    EXPECT_FALSE(winenv::FileExists(gone)) << gone;
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\other.dat"), "other");
  platform::base::TDateTime written = 0;
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\Orl\\programs\\big.dat", written), 0u);
  // Part 1's Date of 05:06:07, truncated to the two seconds of a DOS date, reads 05:06:06.
  EXPECT_EQ(platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", written), "2026-03-04 05:06:06.000");
  // The joined file is read-only because part 1 has fReadOnly.
  EXPECT_NE(winenv::GetFileAttributesOf("C:\\Orl\\programs\\big.dat") & winenv::kFileAttributeReadOnly, 0u);
  EXPECT_TRUE(Logged("Dechunking big.dat"));
  EXPECT_EQ(run_.outcome.fatalCount, 0);
}

// The old target is read-only and part 1 is not. The join must still replace it, and the result
// takes part 1's flag, so it is writable.
TEST_F(DechunkFileTest, ReplacesAReadOnlyTargetAndLeavesAPlainOneWritable) {
  run_.kit.script.files[0].fReadOnly = false;
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\programs\\big.dat", winenv::kFileAttributeReadOnly), 0u);
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), part1_ + part2_ + part3_);
  EXPECT_EQ(winenv::GetFileAttributesOf("C:\\Orl\\programs\\big.dat") & winenv::kFileAttributeReadOnly, 0u);
}

// files[2] is part 3. Its Size becomes 778 while its file holds 777 bytes, so the count check
// after copying that part fails with I=2 and TotalCopied=777.
TEST_F(DechunkFileTest, WrongPartSizeStopsWithErrorFour) {
  run_.kit.script.files[2].Size += 1;
  ExpectFatal("Error [4] dechunking file. Please contact technical support.");
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  ExpectOldTargetIntact();
  EXPECT_TRUE(Logged("Dechunking did not copy the correct number of bytes. I=2, Count1=777, Count2=777, "
                     "TotalCopied=777, IOResult()=0"));
  // Part files are deleted only after a successful join, so a failed one leaves them for another
  // attempt.
  EXPECT_TRUE(winenv::FileExists("C:\\Orl\\programs\\big.@@@"));
  EXPECT_TRUE(winenv::FileExists("C:\\Orl\\programs\\big.003"));
}

// Part 1 short of its Size (a damaged kit): the join stops before it writes anything.
TEST_F(DechunkFileTest, ShortFirstPartStopsWithErrorFour) {
  // Part 1 holds 2500 of its 4000 bytes. I=0 in the log line names the first part.
  machine_.WriteFile("C:\\Orl\\programs\\big.@@@", part1_.substr(0, 2500));
  ExpectFatal("Error [4] dechunking file. Please contact technical support.");
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  ExpectOldTargetIntact();
  EXPECT_TRUE(Logged("Dechunking did not copy the correct number of bytes. I=0, TotalCopied=2500, IOResult()=0"));
}

// A part list naming the joined file itself is refused before anything is written: the join
// would otherwise delete its own result with the parts.
TEST_F(DechunkFileTest, PartNamedAsTheTargetIsRefused) {
  // Part 3 now resolves to C:\Orl\programs\big.dat, the joined file's own path. This is refused as
  // Error [3] with I=2.
  run_.kit.script.files[2].ExpandedName = "big.dat";
  ExpectFatal("Error [3] dechunking file. Please contact technical support.");
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  ExpectOldTargetIntact();
  EXPECT_TRUE(winenv::FileExists("C:\\Orl\\programs\\big.@@@"));
  EXPECT_TRUE(Logged("Dechunking refused: part \"C:\\Orl\\programs\\big.dat\" is the joined file itself. I=2"));
}

// The held target is opened four times. The three two-second waits between attempts advance the
// fake clock by 6 seconds.
TEST_F(DechunkFileTest, HeldTargetIsTriedFourTimesTwoSecondsApart) {
  machine_.AddFault("inuse", "C:\\Orl\\programs\\big.dat");
  const platform::base::TDateTime before = clock_.Now();
  ExpectFatal("Error [1] dechunking file. Please contact technical support.");
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  // The clock counts in days, so multiplying by 86400 gives seconds: 3 waits × 2 s = 6.
  EXPECT_NEAR((clock_.Now() - before) * 86400.0, 6.0, 0.001);
  const std::vector<std::string> texts = MemoTexts();
  // 32 is the Windows sharing-violation code. There is one failure line per attempt and one
  // "Retrying open." per wait.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "FileOpen failed, GetLastError()=32"), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Retrying open."), 3);
  // The fault is cleared first, so ExpectOldTargetIntact can read big.dat.
  machine_.ClearFaults();
  ExpectOldTargetIntact();
}

// A failed join keeps the installed file. Its fatal error keeps the window's text in the log;
// unattended, standard error names the file and what went wrong.
TEST_F(DechunkFileTest, FailuresKeepTheOldTarget) {
  // Each case injects a fault (kind, subject, argument) and gives the text logged for the window
  // and the line expected on standard error.
  struct Case {
    const char* name;
    const char* kind;
    std::string subject;
    const char* argument;
    const char* message;
    const char* said;
  };
  // A write failure on the join's temporary file gives Error [4], a failed copy of part 1 gives
  // Error [0], and a held part 3 gives Error [3].
  const std::vector<Case> cases = {
      {"write fails during the join", "writefail", ChunkJoinTempName("C:\\Orl\\programs\\big.dat"), "10000",
       "Error [4] dechunking file. Please contact technical support.",
       "Error [4] dechunking file C:\\Orl\\programs\\big.dat: the part C:\\Orl\\programs\\big.002 does not hold "
       "its size."},
      {"part 1 cannot be copied", "copyfail", "C:\\Orl\\programs\\big.@@@", "100",
       "Error [0] dechunking file. Please contact technical support.",
       "Error [0] dechunking file C:\\Orl\\programs\\big.dat: its first part could not be copied."},
      {"a later part is held", "inuse", "C:\\Orl\\programs\\big.003", "",
       "Error [3] dechunking file. Please contact technical support.",
       "Error [3] dechunking file C:\\Orl\\programs\\big.dat: the part C:\\Orl\\programs\\big.003 could not be "
       "read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counters and memo are reset each case, because ExpectOldTargetIntact demands exactly one
    // fatal error.
    run_.outcome.fatalCount = 0;
    runLog_.log.memo.clear();
    machine_.AddFault(c.kind, c.subject, c.argument);
    std::vector<std::string> said;
    // The automatic driver collects the lines the run would say unattended. ScopedUiDriver
    // installs it only for the block around DechunkFile.
    platform::ui::AutomaticDriver automatic([&said](const std::string& line) { said.push_back(line); });
    {
      platform::ui::ScopedUiDriver use(automatic);
      DechunkFile(run_.options, run_.paths, run_.kit, 0);
    }
    EXPECT_EQ(run_.outcome.fatalCount, 1);
    EXPECT_TRUE(Logged(c.message));
    // The standard-error line is the fatal text prefixed with "Fatal Error: ". The collected lines
    // are printed if it is missing.
    EXPECT_NE(std::find(said.begin(), said.end(), std::string("Fatal Error: ") + c.said), said.end())
        << ::testing::PrintToString(said);
    machine_.ClearFaults();
    ExpectOldTargetIntact();
  }
}

TEST_F(DechunkFileTest, WithoutNoFatalTheRunEnds) {
  // Without noFatal, a missing part 1 (Error [0]) sets outcome.terminating, and the old target
  // still stays.
  run_.options.noFatal = false;
  ASSERT_EQ(winenv::DeleteFileAt("C:\\Orl\\programs\\big.@@@"), 0u);
  ExpectFatal("Error [0] dechunking file. Please contact technical support.");
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  EXPECT_TRUE(run_.outcome.terminating);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), "the old big.dat");
}

class ExecuteMoveFilesTest : public SetupWindowsTest {
protected:
  ExecuteMoveFilesTest() {
    // Move entries are paths appended to this product folder.
    run_.paths.orlenne = "C:\\Orl";
    run_.options.superLog = true;
  }
  // Adds one move entry. The flags are, in order, overwrite, ifExists and deleteIfExists.
  void AddMove(const std::string& from, const std::string& to, bool overwrite, bool ifExists, bool deleteIfExists) {
    run_.kit.script.moves.push_back({from, to, overwrite, ifExists, deleteIfExists});
  }
};

// Each row is one combination of source and destination presence and flags, with the files and the
// log line that must follow.
TEST_F(ExecuteMoveFilesTest, EachRowOfTheMoveTable) {
  struct Row {
    const char* name;
    bool sourceExists, destExists, overwrite, ifExists, deleteIfExists;
    bool sourceAfter;
    const char* destAfter;  // nullptr: no file
    std::string logged;
  };
  const std::vector<Row> rows = {
      {"source missing", false, false, false, false, false, false, nullptr,
       "Ignoring move from C:\\Orl\\s0.txt; file does not exist"},
      {"overwrite", true, true, true, false, false, false, "new",
       "Moving from C:\\Orl\\s1.txt to C:\\Orl\\d\\d1.txt; Dest exists, fOverwrite=True"},
      {"if exists, dest there", true, true, false, true, false, false, "new",
       "Moving from C:\\Orl\\s2.txt to C:\\Orl\\d\\d2.txt; Dest exists, fIfExists=True"},
      {"delete if exists", true, true, false, false, true, false, "old",
       "Deleting C:\\Orl\\s3.txt; Dest exists, fDeleteIfExists=True"},
      {"no flag, dest there", true, true, false, false, false, true, "old", "No move: C:\\Orl\\s4.txt; Dest exists"},
      {"if exists, no dest", true, false, false, true, false, true, nullptr,
       "No move: C:\\Orl\\s5.txt; Dest does not exist, fIfExists=True"},
      {"plain move", true, false, false, false, false, false, "new",
       "Moving from C:\\Orl\\s6.txt to C:\\Orl\\d\\d6.txt; Dest does not exist, fIfExists=False"},
  };
  // A placeholder file makes the folder C:\Orl\d exist even for rows that write no destination.
  machine_.WriteFile("C:\\Orl\\d\\keep", "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // substr(6) strips "C:\Orl" (6 characters), so the entry holds "\s<i>.txt" relative to the
    // product folder.
    const std::string s = "C:\\Orl\\s" + std::to_string(i) + ".txt";
    const std::string d = "C:\\Orl\\d\\d" + std::to_string(i) + ".txt";
    if (r.sourceExists) machine_.WriteFile(s, "new");
    if (r.destExists) machine_.WriteFile(d, "old");
    AddMove(s.substr(6), d.substr(6), r.overwrite, r.ifExists, r.deleteIfExists);
  }
  // A read-only source and destination are handled as plain ones.
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\d\\d1.txt", winenv::kFileAttributeReadOnly), 0u);
  ASSERT_EQ(winenv::SetAttributes("C:\\Orl\\s6.txt", winenv::kFileAttributeReadOnly), 0u);
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  // The list's length, 7, is logged before any entry.
  EXPECT_TRUE(Logged("--- MoveListCount=7"));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    const std::string s = "C:\\Orl\\s" + std::to_string(i) + ".txt";
    const std::string d = "C:\\Orl\\d\\d" + std::to_string(i) + ".txt";
    // A moved source is gone. In the delete-if-exists row the source is deleted and the
    // destination keeps "old". Rows that move nothing keep the source.
    EXPECT_EQ(winenv::FileExists(s), r.sourceAfter);
    if (r.destAfter == nullptr)
      EXPECT_FALSE(winenv::FileExists(d));
    else
      EXPECT_EQ(machine_.ReadFile(d), r.destAfter);
    EXPECT_TRUE(Logged(r.logged));
  }
}

TEST_F(ExecuteMoveFilesTest, FailedCopyLeavesTheSource) {
  machine_.WriteFile("C:\\Orl\\a.txt", std::string(10000, 'a'));
  machine_.WriteFile("C:\\Orl\\b.txt", "old b");
  AddMove("\\a.txt", "\\b.txt", true, false, false);
  // The copy of a.txt fails part-way with code 112, the Windows disk-full code.
  machine_.AddFault("copyfail", "C:\\Orl\\a.txt", "4096");
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  machine_.ClearFaults();
  // Both files are unchanged: the source is not deleted after a failed copy, and b.txt keeps its
  // old bytes.
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\a.txt"), std::string(10000, 'a'));
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\b.txt"), "old b");
  EXPECT_TRUE(Logged("Warning: CopyFile failed, GetLastError()=112"));
  EXPECT_EQ(run_.outcome.errorCount, 1);  // the run goes on, but cannot end as a success
}

// Entries that reach out of the product folder are refused, whatever their flags: nothing
// outside it is read, written or deleted.
TEST_F(ExecuteMoveFilesTest, EntriesOutsideTheProductFolderAreRefused) {
  // Files outside C:\Orl, one of them in C:\Orl2, whose name starts with the product folder's own
  // text.
  machine_.WriteFile("C:\\orlenne2\\victim.dat", "someone else's");
  machine_.WriteFile("C:\\Orl2\\victim.dat", "a sibling's");
  machine_.WriteFile("C:\\Orl\\here.dat", "ours");
  machine_.WriteFile("C:\\Orl\\copy.dat", "ours");
  // Five ways out of the folder: "..", forward slashes, a relative part that joins onto "C:\Orl"
  // as "C:\Orl2", and a descent into sub followed by two climbs.
  const std::vector<std::pair<std::string, std::string>> moves = {
      {"\\..\\orlenne2\\victim.dat", "\\here.dat"},   // the source outside: deleted today
      {"\\here.dat", "\\..\\orlenne2\\victim.dat"},   // the destination outside: overwritten
      {"\\copy.dat", "/../orlenne2/victim.dat"},
      {"2\\victim.dat", "\\here.dat"},                    // C:\Orl + "2\..." is a sibling folder
      {"\\sub\\..\\..\\Orl2\\victim.dat", "\\here.dat"},
  };
  // Every entry gets overwrite and deleteIfExists, so any entry not refused would write or delete
  // something.
  for (const auto& [from, to] : moves) AddMove(from, to, true, false, true);
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne2\\victim.dat"), "someone else's");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl2\\victim.dat"), "a sibling's");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\here.dat"), "ours");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\copy.dat"), "ours");
  // The refusal line shows the path as joined, before any resolution.
  EXPECT_TRUE(Logged("No move: C:\\Orl\\..\\orlenne2\\victim.dat to C:\\Orl\\here.dat; outside the product folder"));
  const std::vector<std::string> texts = MemoTexts();
  // Exactly five refusal lines, one per entry.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.ends_with("; outside the product folder"); }),
            5);
}

// A kill between a move's copy and its delete leaves both: the next run deletes the source when
// the destination holds the same bytes, and leaves it when they differ.
TEST_F(ExecuteMoveFilesTest, SourceLeftBesideItsCopyIsDeleted) {
  // Both sources sit beside a destination. a's destination holds the same bytes, so its source is
  // deleted. b's destination differs, so its source is kept.
  machine_.WriteFile("C:\\Orl\\a.txt", "moved bytes");
  machine_.WriteFile("C:\\Orl\\d\\a.txt", "moved bytes");
  machine_.WriteFile("C:\\Orl\\b.txt", "moved bytes");
  machine_.WriteFile("C:\\Orl\\d\\b.txt", "other bytes");
  AddMove("\\a.txt", "\\d\\a.txt", false, false, false);
  AddMove("\\b.txt", "\\d\\b.txt", false, false, false);
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\a.txt"));
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\d\\a.txt"), "moved bytes");
  EXPECT_TRUE(Logged("Deleting C:\\Orl\\a.txt; Dest exists and holds the same bytes"));
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\b.txt"), "moved bytes");
  EXPECT_TRUE(Logged("No move: C:\\Orl\\b.txt; Dest exists"));
}

// An entry whose source and destination are one file (names in another case, "." and "..",
// a symbolic or a hard link) is passed over with a log line, whatever its flags: the file is
// never copied onto itself nor deleted.
TEST_F(ExecuteMoveFilesTest, OneFileNamedTwiceIsLeftAlone) {
  // 5 forms × 4 flag sets gives 20 entries, each with its own number n and its own source file.
  enum class Link { kNone, kSymbolic, kHard };
  const struct {
    const char* name;
    const char* to;  // "#" stands for the entry's number
    Link link;
  } forms[] = {
      {"case only", "\\D\\OLD#.DLL", Link::kNone},
      {"a dot", "\\d\\.\\old#.dll", Link::kNone},
      {"dot-dot", "\\d\\sub\\..\\old#.dll", Link::kNone},
      {"a symbolic link", "\\d\\link#.dll", Link::kSymbolic},
      {"a hard link", "\\d\\hard#.dll", Link::kHard},
  };
  const struct {
    bool overwrite, ifExists, deleteIfExists;
  } flags[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
  // C:\Orl\d\sub must exist for the "\d\sub\..\" form to name a real path.
  machine_.WriteFile("C:\\Orl\\d\\sub\\keep", "");
  std::vector<std::string> sources;
  for (const auto& form : forms) {
    for (const auto& f : flags) {
      // n is the entry's number, taken as sources.size() before this entry is pushed.
      const std::string n = std::to_string(sources.size());
      std::string to = form.to;
      to.replace(to.find('#'), 1, n);
      const std::string from = "\\d\\old" + n + ".dll";
      machine_.WriteFile("C:\\Orl" + from, "the only copy " + n);
      // Links are made directly on the host file system, in C:\Orl\d's host folder, under the
      // destination's last path component.
      const std::string linkHost = machine_.HostPath("C:\\Orl\\d") + "/" + to.substr(to.find_last_of('\\') + 1);
      // The relative target "old<n>.dll" resolves inside the same folder, to this entry's source.
      if (form.link == Link::kSymbolic) std::filesystem::create_symlink("old" + n + ".dll", linkHost);
      if (form.link == Link::kHard) std::filesystem::create_hard_link(machine_.HostPath("C:\\Orl" + from), linkHost);
      AddMove(from, to, f.overwrite, f.ifExists, f.deleteIfExists);
      sources.push_back("C:\\Orl" + from);
    }
  }
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  for (size_t i = 0; i < sources.size(); ++i) {
    // Dividing by the 4 flag sets gives the form of entry i.
    SCOPED_TRACE(forms[i / std::size(flags)].name);
    EXPECT_EQ(machine_.ReadFile(sources[i]), "the only copy " + std::to_string(i)) << i;
    // The log line names the destination as the entry gives it, not as it resolves.
    EXPECT_TRUE(Logged("No move: " + sources[i] + "; it is the same file as C:\\Orl" + run_.kit.script.moves[i].DestFile));
  }
  // No entry may log a delete, so none of the 20 sources was removed.
  for (const std::string& text : MemoTexts()) EXPECT_EQ(text.find("Deleting"), std::string::npos) << text;
}

TEST_F(ExecuteMoveFilesTest, EmptyListLogsNothing) {
  // An empty list writes nothing to the log, not even the count line.
  ExecuteMoveFiles(run_.options, run_.paths, run_.kit, run_.outcome);
  EXPECT_TRUE(runLog_.log.memo.empty());
}

// The move list on records of its own: the run in force holds no product folder, no script
// and no counters, and serves only as the install log's sink. One file is moved by the paths
// and script handed in, with its log lines; a failed copy is counted in the outcome handed in.
class MoveRecordsTest : public SetupWindowsTest {
protected:
  MoveRecordsTest() {
    // The paths, kit, options and outcome are the fixture's own records, kept apart from run_.
    // Their entries move files between C:\Orl\old and C:\Orl\new.
    paths_.orlenne = "C:\\Orl";
    machine_.WriteFile("C:\\Orl\\old\\a.txt", "a");
    machine_.WriteFile("C:\\Orl\\old\\b.txt", std::string(10000, 'b'));
    machine_.WriteFile("C:\\Orl\\new\\keep", "");
    kit_.script.moves = {{"\\old\\a.txt", "\\new\\a.txt", false, false, false},
                         {"\\old\\b.txt", "\\new\\b.txt", false, false, false}};
  }
  RunOptions options_;
  RunPaths paths_;
  RunKit kit_;
  RunOutcome outcome_;
};

TEST_F(MoveRecordsTest, OneFileMovedOneCopyFailed) {
  // b.txt's copy fails while a.txt's succeeds, so one entry completes and one does not.
  machine_.AddFault("copyfail", "C:\\Orl\\old\\b.txt", "4096");
  ExecuteMoveFiles(options_, paths_, kit_, outcome_);
  machine_.ClearFaults();
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\new\\a.txt"), "a");
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\old\\a.txt"));
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\old\\b.txt"), std::string(10000, 'b'));
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\new\\b.txt"));
  // The exact sequence: the count, then per entry its decision line and copy line. A delete line
  // follows only a successful copy.
  EXPECT_EQ(MemoTexts(),
            (std::vector<std::string>{
                "--- MoveListCount=2",
                "Moving from C:\\Orl\\old\\a.txt to C:\\Orl\\new\\a.txt; Dest does not exist, fIfExists=False",
                "Copying file from C:\\Orl\\old\\a.txt to C:\\Orl\\new\\a.txt.",
                "Deleting file C:\\Orl\\old\\a.txt",
                "Moving from C:\\Orl\\old\\b.txt to C:\\Orl\\new\\b.txt; Dest does not exist, fIfExists=False",
                "Copying file from C:\\Orl\\old\\b.txt to C:\\Orl\\new\\b.txt.",
                "Warning: CopyFile failed, GetLastError()=112",
            }));
  // The failed copy is counted in the outcome handed in, and run_.outcome stays at 0.
  EXPECT_EQ(outcome_.errorCount, 1);
  EXPECT_EQ(run_.outcome.errorCount, 0);
}

}  // namespace
}  // namespace setup
