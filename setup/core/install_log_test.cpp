// File: setup/core/install_log_test.cpp
#include "setup/core/install_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/exec.h"
#include "platform/base/errors.h"
#include "platform/base/regional.h"
#include "platform/winenv/files.h"
#include "setup/core/setup_test_fixture.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;
using platform::base::EncodeDate;
using platform::base::FormatDateTime;
using platform::base::TDateTime;

constexpr const char* kRoot = "C:\\Orlenne";
constexpr const char* kLog = "C:\\Orlenne\\install.log";

class InstallLogTest : public SetupTest {
protected:
  // OldLine: a line of an earlier run, daysAgo days before the fixture's today.
  static std::string OldLine(int daysAgo, const std::string& text) {
    const TDateTime day = EncodeDate(2026, 12, 14) - daysAgo;
    return "OTHERPC:admin " + FormatDateTime("yyyy/mm/dd", day) + " 09:15:00 " + text;
  }
  static std::string FileLine(const std::string& text) { return "TESTPC:tester 2026/12/14 10:00:00 " + text; }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
  }
};

// Lines logged before the product root is known reach install.log at the first write, in
// order, before the line of that write; each line is "<computer>:<user> <date> <time> <text>".
TEST_F(InstallLogTest, EarlyLinesReachTheFileFirstInOrder) {
  WriteLog("------------------------------------------------------------");
  WriteLog("Running setup.exe");
  EXPECT_FALSE(platform::winenv::PathExists(kLog));
  run_.paths.orlenne = kRoot;
  machine_.WriteFile("C:\\Orlenne\\programs\\keep.txt", "");
  clock_.AdvanceTime(1000);
  WriteLogAndReport("strOrlennePath=\"C:\\Orlenne\"");
  WriteLog("next");
  EXPECT_EQ(machine_.ReadFile(kLog),
            Lines({FileLine("------------------------------------------------------------"), FileLine("Running setup.exe"),
                   "TESTPC:tester 2026/12/14 10:00:01 strOrlennePath=\"C:\\Orlenne\"",
                   "TESTPC:tester 2026/12/14 10:00:01 next"}));
  EXPECT_EQ(runLog_.log.memo.size(), 4u);
  EXPECT_FALSE(runLog_.log.firstWrite);
  // WriteLogAndReport made the text a report line of kind 2.
  EXPECT_EQ(runLog_.report.second, std::vector<std::string>{"strOrlennePath=\"C:\\Orlenne\""});
}

// The date and time take the regional separators.
TEST_F(InstallLogTest, LineUsesRegionalSeparators) {
  platform::base::RegionalSettings german;
  german.DateSeparator = '.';
  german.TimeSeparator = '-';
  platform::base::ScopedRegionalSettings use(german);
  WriteLog("text");
  EXPECT_EQ(runLog_.log.memo.back(), "TESTPC:tester 2026.12.14 10-00-00 text");
}

// The first write of a run moves install.log to the first free numbered name, copies back the
// lines it keeps and deletes the numbered copy.
TEST_F(InstallLogTest, FirstWritePrunesTheOldLog) {
  const std::vector<std::string> old = {
      OldLine(101, "old step"),                  // dropped
      OldLine(101, "InstallType is itUpdate"),   // a marker: kept
      OldLine(150, "Running setup.exe"),         // kept
      OldLine(150, "Running CorvaneBackup"),     // kept
      OldLine(150, "Script file date 2020"),     // kept
      OldLine(150, "----------------------"),    // kept
      OldLine(100, "exactly 100 days"),          // kept
      OldLine(99, "recent step"),                // kept
      "no date on this line",                    // kept
      "OTHERPC:admin 2026/13/45 09:15:00 bad",   // a date that is no date: kept
      "OTHERPC:admin 20261214 09:15:00 noslash", // kept
      OldLine(1, "last line of the last run"),   // kept, though it has no line end
  };
  std::string bytes = Lines(old);
  bytes.resize(bytes.size() - 2);
  machine_.WriteFile(kLog, bytes);
  machine_.WriteFile("C:\\Orlenne\\install.1", "an older copy");
  run_.paths.orlenne = kRoot;
  WriteLog("Running setup.exe");

  std::vector<std::string> kept(old.begin() + 1, old.end());
  kept.push_back(FileLine("Running setup.exe"));
  EXPECT_EQ(machine_.ReadFile(kLog), Lines(kept));
  EXPECT_FALSE(platform::winenv::PathExists("C:\\Orlenne\\install.2"));
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), "an older copy");
  // Later lines of the run are appended without pruning again.
  clock_.SetNow(EncodeDate(2027, 6, 1));
  WriteLog("later");
  EXPECT_NE(machine_.ReadFile(kLog).find(OldLine(99, "recent step")), std::string::npos);
}

// KeepLogLine: a line is dropped only when its date is more than 100 days old and it holds no
// run marker; ParseLogDate reads year/month/day and refuses anything else.
TEST_F(InstallLogTest, KeepLogLineAndParseLogDate) {
  struct Case {
    std::string line;
    bool keep;
  } cases[] = {
      {OldLine(101, "x"), false},
      {"   " + OldLine(101, "x") + "   ", false},
      {OldLine(100, "x"), true},
      {OldLine(0, "x"), true},
      {OldLine(101, "InstallType is itNew"), true},
      {OldLine(101, "a ---------- line"), true},
      {"", true},
      {"one", true},
      {"one two", true},
      {"PC:u 2020/01/01", true},              // no time word
      {"PC 2020/01/01 10:00:00 x", true},     // no ":" in the prefix
      {"PC:u 2020/01/01 1000 x", true},       // no ":" in the time
      {"PC:u 2020-01-01 10:00:00 x", true},   // no "/" in the date
      {"PC:u 2020/02/30 10:00:00 x", true},   // not a date
      {"PC:u 2020/ab/01 10:00:00 x", true},
      {"PC:u   2020/01/01   10:00:00 x", false},  // blanks between the words are skipped
      {"PC:u 1/2/2020 10:00:00 x", false},        // the regional short-date form
  };
  for (const Case& c : cases) EXPECT_EQ(KeepLogLine(c.line), c.keep) << c.line;

  EXPECT_EQ(ParseLogDate("2021/02/15"), EncodeDate(2021, 2, 15));
  EXPECT_EQ(ParseLogDate("2021/2/5"), EncodeDate(2021, 2, 5));
  for (const char* bad : {"2021/02", "2021/02/30", "2021/02/15/1", "a/b/c", "2021//15", "", "2021/-2/15"}) {
    EXPECT_THROW(ParseLogDate(bad), platform::base::EConvertError) << bad;
  }
}

// A write that is refused keeps the line in the memo; the next call writes every line of the
// run, once each.
TEST_F(InstallLogTest, DeniedWriteKeepsTheLineAndRetries) {
  run_.paths.orlenne = kRoot;
  machine_.WriteFile("C:\\Orlenne\\programs\\x", "");
  machine_.AddFault("denywrite", kLog);
  WriteLog("first");
  WriteLog("second");
  EXPECT_FALSE(platform::winenv::PathExists(kLog));
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(runLog_.log.firstWrite);
  machine_.ClearFaults();
  WriteLog("third");
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({FileLine("first"), FileLine("second"), FileLine("third")}));
}

// A write that fails part-way leaves nothing of itself in the file, and the next call writes it.
TEST_F(InstallLogTest, FailedAppendLeavesNoHalfLine) {
  run_.paths.orlenne = kRoot;
  machine_.WriteFile(kLog, Lines({OldLine(1, "kept")}));
  WriteLog("first");
  machine_.AddFault("writefail", kLog, "10");
  WriteLog("second");
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({OldLine(1, "kept"), FileLine("first")}));
  machine_.ClearFaults();
  WriteLog("third");
  // After the first write only the line of the call itself is written: "second" stays in the memo.
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({OldLine(1, "kept"), FileLine("first"), FileLine("third")}));
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"first", "second", "third"}));
}

// The log stays open between lines, yet others can read and copy it (a backup takes it along),
// what another writer appends meanwhile stays before the run's next line, and a log deleted or
// replaced meanwhile gets the next line in the file now at its place.
TEST_F(InstallLogTest, KeptOpenLogIsSharedAndFollowsItsPlace) {
  run_.paths.orlenne = kRoot;
  machine_.WriteFile(kLog, Lines({OldLine(1, "kept")}));
  WriteLog("first");
  ASSERT_EQ(winenv::CopyFileTo(kLog, "C:\\Orlenne\\copy.log", /*failIfExists=*/true), 0u);
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\copy.log"), Lines({OldLine(1, "kept"), FileLine("first")}));
  std::ofstream(machine_.HostPath(kLog), std::ios::app) << OldLine(2, "another writer") << "\r\n";
  WriteLog("after");
  EXPECT_EQ(machine_.ReadFile(kLog),
            Lines({OldLine(1, "kept"), FileLine("first"), OldLine(2, "another writer"), FileLine("after")}));
  std::string bytes;
  ASSERT_EQ(winenv::ReadWholeFile(kLog, bytes), 0u);
  // Held by the run, the log is replaced only from outside the machine's files (an editor).
  ASSERT_EQ(winenv::HostWriteFileAtomic(machine_.HostPath(kLog), Lines({OldLine(2, "replaced")})), 0u);
  WriteLog("second");
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({OldLine(2, "replaced"), FileLine("second")}));
  ::unlink(machine_.HostPath(kLog).c_str());
  WriteLog("third");
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({FileLine("third")}));
}

// A write failure while the kept lines are copied back leaves the numbered copy with every old
// line beside the new log; the run's lines still reach the memo and, once writable, the file.
TEST_F(InstallLogTest, WriteFailWhilePruningKeepsTheNumberedCopy) {
  const std::string old = Lines({OldLine(200, "dropped step"), OldLine(5, "a kept line of some length"),
                                 OldLine(4, "another kept line of some length"), OldLine(3, "the last line")});
  machine_.WriteFile(kLog, old);
  run_.paths.orlenne = kRoot;
  machine_.AddFault("writefail", kLog, "60");
  WriteLog("Running setup.exe");
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), old);
  EXPECT_EQ(MemoTexts(), std::vector<std::string>{"Running setup.exe"});

  machine_.ClearFaults();
  WriteLog("next");
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), old);
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({FileLine("Running setup.exe"), FileLine("next")}));
}

// A close that fails after the kept lines were copied back (they may not be on the disk) keeps
// the numbered copy with every old line; the memo says why.
TEST_F(InstallLogTest, CloseFailWhilePruningKeepsTheNumberedCopy) {
  const std::string old = Lines({OldLine(200, "dropped step"), OldLine(3, "the last line")});
  machine_.WriteFile(kLog, old);
  run_.paths.orlenne = kRoot;
  machine_.AddFault("closefail", kLog, ":29");
  WriteLog("Running setup.exe");
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), old);
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"Unable to close C:\\Orlenne\\install.log, error 29; "
                                                   "C:\\Orlenne\\install.1 kept",
                                                   "Running setup.exe"}));
  machine_.ClearFaults();
  WriteLog("next");
  EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), old);
}

// A run stopped while it pruned the log is settled by the next: its numbered copy (every old
// line) becomes the log again when the new log is missing or a part of what it was to hold,
// and goes when the new log is whole; beside a log that holds more, it stays.
TEST_F(InstallLogTest, StoppedPruningIsSettledByTheNextRun) {
  const std::string old = Lines({OldLine(200, "dropped step"), OldLine(3, "the last line")});
  const std::string kept = Lines({OldLine(3, "the last line")});
  const std::string restored = "Restored the log from C:\\Orlenne\\install.1, left by a run stopped while it pruned the log";
  const std::string removed = "Removed C:\\Orlenne\\install.1, left by a run stopped after it pruned the log";
  const struct {
    const char* name;
    const char* log;  // nullptr: none
    std::string settled;
    bool numberedStays;
  } cases[] = {{"set aside", nullptr, restored, false},
               {"written in part", "OTHERPC:adm", restored, false},
               {"written whole", nullptr, removed, false},
               {"a later run's log", "OTHERPC:admin 2026/12/13 09:15:00 a later run\r\n", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runLog_.log = InstallLogState();  // a new run
    run_.paths.orlenne = kRoot;
    (void)winenv::DeleteFileAt(kLog);
    machine_.WriteFile("C:\\Orlenne\\install.1", old);
    const std::string before = c.log != nullptr ? c.log : std::string(c.settled == removed ? kept : "");
    if (c.log != nullptr || c.settled == removed) machine_.WriteFile(kLog, before);
    WriteLog("Running setup.exe");
    EXPECT_EQ(winenv::FileExists("C:\\Orlenne\\install.1"), c.numberedStays);
    EXPECT_FALSE(winenv::PathExists("C:\\Orlenne\\install.2"));
    if (c.numberedStays) {
      EXPECT_EQ(machine_.ReadFile("C:\\Orlenne\\install.1"), old);
      EXPECT_EQ(machine_.ReadFile(kLog), before + Lines({FileLine("Running setup.exe")}));
    } else {
      EXPECT_EQ(machine_.ReadFile(kLog), kept + Lines({FileLine(c.settled), FileLine("Running setup.exe")}));
    }
  }
}

// Text from outside cannot forge a line: CR and LF inside it are written as "<CR>" and "<LF>",
// so the log keeps one line per call, in the file and in the memo; no other control reaches
// the file raw.
TEST_F(InstallLogTest, LineBreaksInTextCannotForgeLines) {
  machine_.WriteFile("C:\\Orlenne\\programs\\x", "");
  run_.paths.orlenne = kRoot;
  const std::string forged = "ADMINPC:admin 2026/01/01 12:05:00 Leaving program through finish button.";
  WriteLog("ParamStr(1)=\"-x\r\n" + forged + "\"");
  WriteLog("a\rb\nc");
  // The other controls show as the setup report shows them (a script name with an escape);
  // tab and DEL are controls as well.
  WriteLog(std::string("Script file \"setup\x1b[2J\x07\x00.lst\"\tdone", 34));
  WriteLog("rub\x7Fout \x7F\x1F");
  EXPECT_EQ(machine_.ReadFile(kLog), Lines({FileLine("ParamStr(1)=\"-x<CR><LF>" + forged + "\""), FileLine("a<CR>b<LF>c"),
                                            FileLine("Script file \"setup\\x1B[2J\\x07.lst\"\\x09done"),
                                            FileLine("rub\\x7Fout \\x7F\\x1F")}));
  EXPECT_EQ(runLog_.log.memo.size(), 4u);
}

// In a move, the first write in the new root copies the old root's install.log there once and
// appends to it; an install.log already in the new root is never replaced.
TEST_F(InstallLogTest, MoveCopiesTheOldLogOnce) {
  machine_.WriteFile("C:\\Orlenne\\install.log", Lines({OldLine(2, "old root")}));
  machine_.WriteFile("D:\\Orlenne\\programs\\x", "");
  run_.paths.move = kRoot;
  run_.paths.orlenne = "D:\\Orlenne";
  runLog_.log.firstWrite = false;  // the old root's log was written earlier in the run
  WriteLog("moved");
  machine_.WriteFile("C:\\Orlenne\\install.log", Lines({OldLine(2, "changed since")}));
  WriteLog("again");
  EXPECT_EQ(machine_.ReadFile("D:\\Orlenne\\install.log"),
            Lines({OldLine(2, "old root"), FileLine("moved"), FileLine("again")}));

  machine_.WriteFile("F:\\Orlenne\\install.log", Lines({OldLine(1, "new root's own")}));
  run_.paths.orlenne = "F:\\Orlenne";
  WriteLog("third root");
  EXPECT_EQ(machine_.ReadFile("F:\\Orlenne\\install.log"), Lines({OldLine(1, "new root's own"), FileLine("third root")}));
}

// With install.1 to install.999 present pruning gives up with one memo line, raises nothing,
// shows nothing, and the run appends to the existing install.log.
TEST_F(InstallLogTest, TooManyNumberedCopiesGiveUpPruning) {
  machine_.WriteFile(kLog, Lines({OldLine(300, "old")}));
  const std::string folder = machine_.HostPath(kRoot);
  for (int n = 1; n < kMaxLogBackups; ++n) std::ofstream(folder + "/install." + std::to_string(n)).put('x');
  run_.paths.orlenne = kRoot;
  WriteLog("goes on");
  WriteLog("and on");
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"Error: Improbable number of backup install log files present.",
                                                   "goes on", "and on"}));
  EXPECT_EQ(machine_.ReadFile(kLog),
            Lines({OldLine(300, "old"), FileLine("Error: Improbable number of backup install log files present."),
                   FileLine("goes on"), FileLine("and on")}));
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  EXPECT_FALSE(run_.outcome.terminating);
}

// The common library's program runs log through the install log once it is installed.
TEST_F(InstallLogTest, CommonLibraryLogsThroughWriteLog) {
  UseInstallLogForCommon();
  common::LogLine("Executed command [x], took 0 sec", true);
  common::SetLogProc({});
  EXPECT_EQ(MemoTexts(), std::vector<std::string>{"Executed command [x], took 0 sec"});
  EXPECT_EQ(runLog_.report.second, std::vector<std::string>{"Executed command [x], took 0 sec"});
}

}  // namespace
}  // namespace setup
