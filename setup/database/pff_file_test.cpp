#include "setup/database/pff_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/random_numbers.h"
#include "common/string_functions.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/winenv/files.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace setup {
namespace {

using platform::base::EAssertionFailed;

// The reading direction undoes the writing direction with the same seed, whatever the text;
// characters outside 32..126 pass unchanged.
TEST(PffScramble, ReadingUndoesWriting) {
  const std::vector<std::string> texts = {"",        "end_text", "   ",        "a b  c",
                                          "a\tb",    "~!|\\",    "field.ddf|1234|46370.5",
                                          "\x80\xFF" "x"};
  for (const uint32_t start : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    for (const std::string& text : texts) {
      std::string s = text;
      uint32_t writeSeed = start;
      ScrambleText(s, writeSeed, ScrambleDirection::kWriting);
      for (size_t i = 0; i < s.size(); ++i) {
        const int c = static_cast<unsigned char>(s[i]);
        const int o = static_cast<unsigned char>(text[i]);
        if (o < 32 || o > 126) EXPECT_EQ(c, o) << "outside the range stays";
        else EXPECT_TRUE(c >= 32 && c <= 126) << "printable stays printable";
      }
      uint32_t readSeed = start;
      ScrambleText(s, readSeed, ScrambleDirection::kReading);
      EXPECT_EQ(s, text) << "seed " << start;
      EXPECT_EQ(readSeed, writeSeed) << "both directions draw the same numbers";
    }
  }
}

// A tab draws no number: the characters around it scramble as if it were not there.
TEST(PffScramble, TabDrawsNoNumber) {
  std::string withTab = "ab\tcd";
  std::string without = "abcd";
  uint32_t s1 = 77;
  uint32_t s2 = 77;
  ScrambleText(withTab, s1, ScrambleDirection::kWriting);
  ScrambleText(without, s2, ScrambleDirection::kWriting);
  EXPECT_EQ(withTab.substr(0, 2) + withTab.substr(3), without);
  EXPECT_EQ(withTab[2], '\t');
  EXPECT_EQ(s1, s2);
}

// ScrambleLines carries the generator from line to line, so a line read alone with the
// starting seed does not come back unless it is the first.
TEST(PffScramble, LinesCarryTheSeed) {
  std::vector<std::string> lines = {"PFF", "skip", "a|1|2", "b|3|4", "end_text"};
  const std::vector<std::string> plain = lines;
  uint32_t seed = 999;
  ScrambleLines(lines, 2, seed, ScrambleDirection::kWriting);
  EXPECT_EQ(lines[0], "PFF");
  EXPECT_EQ(lines[1], "skip");
  std::string second = lines[3];
  uint32_t alone = 999;
  ScrambleText(second, alone, ScrambleDirection::kReading);
  EXPECT_NE(second, plain[3]);
  uint32_t back = 999;
  ScrambleLines(lines, 2, back, ScrambleDirection::kReading);
  EXPECT_EQ(lines, plain);
  EXPECT_EQ(back, seed);
}

// MaskData masks (size - 8) / 4 + 1 words from the start (toward zero), nothing at 4 bytes or
// less, and unmasks with the same call.
TEST(PffMask, Boundaries) {
  struct Case {
    int size;
    int maskedBytes;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 4}, {7, 4}, {8, 4}, {11, 4},
                        {12, 8}, {15, 8}, {16, 12}, {17, 12}, {20, 16}, {100, 96}};
  for (const Case& c : cases) {
    std::string data(static_cast<size_t>(c.size), '\0');
    for (int i = 0; i < c.size; ++i) data[static_cast<size_t>(i)] = static_cast<char>(i + 1);
    const std::string plain = data;
    MaskData(data.data(), c.size);
    for (int i = 0; i < c.size; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (i < c.maskedBytes) {
        const int expected = (plain[k] ^ static_cast<char>(kPffDataMask >> (8 * (i % 4)))) & 0xFF;
        EXPECT_EQ(static_cast<unsigned char>(data[k]), expected) << "size " << c.size << " byte " << i;
      } else {
        EXPECT_EQ(data[k], plain[k]) << "size " << c.size << " byte " << i;
      }
    }
    MaskData(data.data(), c.size);
    EXPECT_EQ(data, plain) << "size " << c.size;
  }
}

// The scrambler's constants meet the conditions that make the two directions inverse.
TEST(PffScramble, ConstantsMeetTheirConditions) {
  static_assert((2 * kScrambleAddend + 64) % 95 == 0);
  static_assert(32 - (0x7FFFFFFF / kScrambleDivisor) + kScrambleAddend >= 0);
}

// An archive from fixed seeds, byte for byte: a change of K, A, M, the header seed or the
// layout makes the distribution's archives unreadable and must be seen here.
TEST(PffArchive, GoldenBytes) {
  const std::vector<PffSource> sources = {
      {"Taverly.exe", "#!/bin/sh\nexit 0\n", platform::base::EncodeDate(2026, 1, 2) + 0.5},
      {"field.ddf", "FIELD", platform::base::EncodeDate(2025, 6, 30)},
      {"empty.ddf", "", platform::base::EncodeDate(2025, 6, 30)},
  };
  const std::string archive =
      PackArchive(sources, 123456789u, platform::base::EncodeDate(2026, 12, 14) + 0.25);
  std::string hex;
  for (unsigned char c : archive) {
    static const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  EXPECT_EQ(hex,
            "5046460d0a31322f31342f3230323620363a30303a303020414d0d0a310d0a795233657a582044470d0a"
            "3950333a2d3d554933682f586671247177734c2647500d0a2e7a6b3a3173406448514a415479327d370d0a"
            "696a3c34602d455f45232c516048265a780d0a797c5e7a472f60580d0a656e645f746578740d0a"
            "c2b7133888f81329899c5922697420300aa7df791644");
}

// Writes an archive whose entry lines are given as they should read after unscrambling.
std::string RawArchive(const std::vector<std::string>& entryLines, const std::string& data,
                       bool scrambledEnd = true, bool plainEnd = true) {
  std::vector<std::string> lines = {"PFF", "now", "1"};
  uint32_t headerSeed = kPffHeaderSeed;
  std::string seedLine = "4242";
  ScrambleText(seedLine, headerSeed, ScrambleDirection::kWriting);
  lines.push_back(seedLine);
  for (const std::string& e : entryLines) lines.push_back(e);
  if (scrambledEnd) lines.push_back("end_text");
  uint32_t seed = 4242;
  ScrambleLines(lines, 4, seed, ScrambleDirection::kWriting);
  if (plainEnd) lines.push_back("end_text");
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out + data;
}

class PffFileTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
  platform::base::SimulatedClock clock_{platform::base::EncodeDate(2026, 12, 14) + 0.5};
  platform::base::ScopedClock useClock_{clock_};

  void SetUp() override {
    for (const char* folder : {"C:\\Kit\\static", "C:\\Out", "C:\\DDF"})
      ASSERT_EQ(platform::winenv::ForceFolders(folder), 0u);
  }
};

// Save then Load gives the entries in order, their offsets right after the header and after
// each other, and SaveFile gives back each file's bytes; Load makes no entry of the plain last
// line.
TEST_F(PffFileTest, SaveLoadExtractRoundTrip) {
  std::string big(150000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  machine_.WriteFile("C:\\Build\\Taverly.exe", "#!/bin/sh\nexit 0\n");
  machine_.WriteFile("C:\\Build\\Field.DDF", big);
  machine_.WriteFile("C:\\Build\\tiny.ddf", "abc");
  ASSERT_EQ(platform::winenv::SetFileTimes("C:\\Build\\tiny.ddf",
                                           platform::base::EncodeDate(2024, 3, 4) + 0.75), 0u);
  TPFFFileList writer;
  writer.Save("C:\\Kit\\static\\Fixer.pff",
              {"C:\\Build\\Taverly.exe", "C:\\Build\\Field.DDF", "C:\\Build\\tiny.ddf"});

  TPFFFileList list;
  list.Load("C:\\Kit\\static\\Fixer.pff");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.SourceFile(), "C:\\Kit\\static\\Fixer.pff");
  EXPECT_EQ(list.PackedFile(0)->FileName(), "Taverly.exe");
  EXPECT_EQ(list.PackedFile(1)->FileName(), "Field.DDF");
  EXPECT_EQ(list.PackedFile(2)->Size(), 3);
  EXPECT_DOUBLE_EQ(list.PackedFile(2)->DateTime(), platform::base::EncodeDate(2024, 3, 4) + 0.75);
  EXPECT_EQ(list.PackedFile(1)->Offset(), list.PackedFile(0)->Offset() + 17);
  EXPECT_EQ(list.PackedFile(2)->Offset(), list.PackedFile(1)->Offset() + 150000);
  const std::string archive = machine_.ReadFile("C:\\Kit\\static\\Fixer.pff");
  EXPECT_EQ(archive.size(), static_cast<size_t>(list.PackedFile(2)->Offset() + 3));
  EXPECT_EQ(archive.find("Taverly"), std::string::npos) << "the list of contents is scrambled";
  EXPECT_EQ(list.PackedFile(0)->Parent(), &list);
  EXPECT_THROW(list.PackedFile(3), platform::base::EListError);

  for (int i = 0; i < list.Count(); ++i) list.PackedFile(i)->SaveFile("C:\\Out\\");
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\Taverly.exe"), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\Field.DDF"), big);
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\tiny.ddf"), "abc");
}

// FindFile compares names without regard to case; SaveFile over a longer file leaves exactly
// the entry's bytes.
TEST_F(PffFileTest, FindFileAndExtractOverLongerFile) {
  machine_.WriteFile("C:\\Build\\Field.Ddf", "0123456789abcdef");
  TPFFFileList writer;
  writer.Save("C:\\Kit\\Fixer.pff", {"C:\\Build\\Field.Ddf"});
  TPFFFileList list;
  list.Load("C:\\Kit\\Fixer.pff");
  TPFFFile* entry = list.FindFile("FIELD.DDF");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FileName(), "Field.Ddf");
  EXPECT_EQ(list.FindFile("field"), nullptr);
  machine_.WriteFile("C:\\DDF\\Field.Ddf", std::string(5000, 'x'));
  entry->SaveFile("C:\\DDF");
  EXPECT_EQ(machine_.ReadFile("C:\\DDF\\Field.Ddf"), "0123456789abcdef");
}

// Save refuses a missing or too large file before anything is written.
TEST_F(PffFileTest, SaveRefusesBeforeWriting) {
  machine_.WriteFile("C:\\Build\\a.ddf", "a");
  machine_.WriteFile("C:\\Build\\huge.ddf", std::string(150001, 'h'));
  TPFFFileList writer;
  try {
    writer.Save("C:\\Kit\\Fixer.pff", {"C:\\Build\\a.ddf", "C:\\Build\\gone.ddf"});
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()), "Not found: C:\\Build\\gone.ddf");
  }
  EXPECT_THROW(writer.Save("C:\\Kit\\Fixer.pff", {"C:\\Build\\huge.ddf"}), EAssertionFailed);
  EXPECT_FALSE(platform::winenv::FileExists("C:\\Kit\\Fixer.pff"));
}

// Load refuses an archive that is not one, or whose entries would read past its end or write
// outside the extraction folder, and keeps no entry of it.
TEST_F(PffFileTest, LoadRefusals) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string five = "12345";
  const Case cases[] = {
      {"not PFF", "PFX\r\n" + RawArchive({"a|5|1"}, five).substr(5)},
      {"no plain end_text", RawArchive({"a|5|1"}, "", true, false)},
      {"no scrambled end_text", RawArchive({"a|5|1"}, five, false, true)},
      {"an empty file", ""},
      {"above 150000 bytes", RawArchive({"a|150001|1"}, std::string(150001, 'x'))},
      {"past the end", RawArchive({"a|5|1", "b|5|1"}, five + "1234")},
      {"a backslash", RawArchive({"..\\evil|5|1"}, five)},
      {"a slash", RawArchive({"sub/evil|5|1"}, five)},
      {"a drive", RawArchive({"C:evil|5|1"}, five)},
      {"dot dot", RawArchive({"..|5|1"}, five)},
      {"an empty name", RawArchive({"|5|1"}, five)},
      {"a bad size", RawArchive({"a|-5|1"}, five)},
      {"a bad date", RawArchive({"a|5|x"}, five)},
      {"two items", RawArchive({"a|5"}, five)},
  };
  for (const Case& c : cases) {
    machine_.WriteFile("C:\\Kit\\bad.pff", c.bytes);
    TPFFFileList list;
    EXPECT_THROW(list.Load("C:\\Kit\\bad.pff"), EAssertionFailed) << c.name;
    EXPECT_EQ(list.Count(), 0) << c.name;
  }
  // The same layout with sound entries loads.
  machine_.WriteFile("C:\\Kit\\good.pff", RawArchive({"a|5|1", "b|0|2.5"}, five));
  TPFFFileList list;
  list.Load("C:\\Kit\\good.pff");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_DOUBLE_EQ(list.PackedFile(1)->DateTime(), 2.5);
  // A missing archive is a file error.
  EXPECT_THROW(list.Load("C:\\Kit\\none.pff"), platform::base::EFOpenError);
}

// A read-only target is reported as a file error and keeps its bytes.
TEST_F(PffFileTest, ExtractOverReadOnlyFails) {
  machine_.WriteFile("C:\\Build\\f.ddf", "new bytes");
  TPFFFileList list;
  list.Save("C:\\Kit\\Fixer.pff", {"C:\\Build\\f.ddf"});
  machine_.WriteFile("C:\\DDF\\f.ddf", "old");
  ASSERT_EQ(platform::winenv::SetAttributes("C:\\DDF\\f.ddf", platform::winenv::kFileAttributeReadOnly), 0u);
  EXPECT_THROW(list.PackedFile(0)->SaveFile("C:\\DDF"), platform::base::EFCreateError);
  EXPECT_EQ(machine_.ReadFile("C:\\DDF\\f.ddf"), "old");
}

// setupkit packs, lists and extracts through the machine's Windows paths.
TEST_F(PffFileTest, SetupkitCommands) {
  machine_.WriteFile("C:\\Build\\Taverly.exe", "tool");
  machine_.WriteFile("C:\\Build\\field.ddf", "dictionary");
  testkit::ProgramRun run = testkit::RunProgram(
      "setupkit", {"pack", "C:\\Kit\\Fixer.pff", "C:\\Build\\Taverly.exe", "C:\\Build\\field.ddf"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = testkit::RunProgram("setupkit", {"list", "C:\\Kit\\Fixer.pff"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Taverly.exe\t4\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("field.ddf\t10\t"), std::string::npos) << run.out;
  run = testkit::RunProgram("setupkit", {"extract", "C:\\Kit\\Fixer.pff", "C:\\Out", "FIELD.DDF"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\field.ddf"), "dictionary");
  EXPECT_FALSE(platform::winenv::FileExists("C:\\Out\\Taverly.exe"));
  run = testkit::RunProgram("setupkit", {"extract", "C:\\Kit\\Fixer.pff", "C:\\Out", "nope"});
  EXPECT_EQ(run.exitCode, 1);
  run = testkit::RunProgram("setupkit", {"pack", "C:\\Kit\\Fixer2.pff", "C:\\Build\\gone"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Not found: C:\\Build\\gone"), std::string::npos) << run.err;
  EXPECT_EQ(testkit::RunProgram("setupkit", {"list"}).exitCode, 2);
  EXPECT_EQ(testkit::RunProgram("setupkit", {"frobnicate"}).exitCode, 2);
}

}  // namespace
}  // namespace setup
