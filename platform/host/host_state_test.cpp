// File: platform/host/host_state_test.cpp
// The host's state in the machine: record files of escaped fields, logs with secrets masked,
// numbering, alpha codes, rights, the index file, profile look-ups and the host's dialogs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "platform/base/busy_wait.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/edits.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/brief_reader.h"
#include "testkit/sample/sample_copy.h"

namespace platform::host {
namespace {

using testing::ScopedHostRoot;
using testing::TestRootName;

class HostState : public ::testing::Test {
protected:
  void SeedOrFail() {
    ASSERT_EQ(testkit::CopySampleData(), "");
  }
  ScopedHostRoot root_{TestRootName()};
};

TEST(HostFiles, FieldsRoundTripThroughEscapes) {
  // Any text, tabs, line breaks and backslashes included, comes back from a record unchanged.
  const Fields fields = {"", "plain", "tab\there", "two\r\nlines", "back\\slash\\", "\\t literal", "\xE9t\xE9"};
  EXPECT_EQ(SplitFields(JoinFields(fields)), fields);
  EXPECT_EQ(JoinFields({"a\tb", "c\nd"}).find('\n'), std::string::npos);
}

TEST_F(HostState, AppendedRecordsReadBackInOrder) {
  // Logs are append-only: every record comes back, in order, with every field.
  const std::string path = StatePath("test.log");
  ASSERT_EQ(AppendRecord(path, {"1", "first\nline"}), 0u);
  ASSERT_EQ(AppendRecord(path, {"2", ""}), 0u);
  auto records = ReadRecords(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (Fields{"1", "first\nline"}));
  EXPECT_EQ(records[1], (Fields{"2", ""}));
  EXPECT_TRUE(ReadRecords(StatePath("missing.log")).empty());
}

TEST_F(HostState, EveryLogWriterReportsAFailedAppendAndLeavesTheLogAsItWas) {
  // Rule: every log of the host appends through one writer: a record that cannot be written
  // whole (here the write fails after 10 bytes, a time stamp's worth) answers false and leaves
  // the log exactly as it was, so the next record starts a line of its own; an extra field
  // that cannot be written answers false and keeps the value stored.
  struct Case {
    const char* file;
    std::function<bool()> write;
  };
  const std::vector<Case> cases = {
      {"audit.log", [] { return WriteAuditRecord({2, 129, 1, "     2", "     2", "Edited Bank", ""}); }},
      {"extlog.log", [] { return WriteExtendedLog({"01", "ADM", "Saved"}); }},
      {"debug.log", [] { return WriteDebugLine("a trace line"); }},
      {"error.log", [] { return WriteErrorLine("76", "an error"); }},
      {"journal.log", [] { return WriteJournal("SetChainClt", {"    17"}); }},
      {"dbdefn2.txt", [] { return PutAgencyExtraField("01", "0090101", " ", "1001", "  2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = StatePath(c.file);
    ASSERT_TRUE(c.write());
    std::string before, after;
    ASSERT_EQ(platform::winenv::ReadWholeFile(path, before), 0u);
    testing::SharedMachine().AddFault("writefail", path, "10");
    EXPECT_FALSE(c.write());
    testing::SharedMachine().ClearFaults();
    ASSERT_EQ(platform::winenv::ReadWholeFile(path, after), 0u);
    EXPECT_EQ(after, before);
    ASSERT_TRUE(c.write());
    ASSERT_EQ(platform::winenv::ReadWholeFile(path, after), 0u);
    EXPECT_EQ(after.rfind(before, 0), 0u) << "the next record follows the last one whole";
    if (std::string_view(c.file).ends_with(".log")) {
      EXPECT_EQ(ReadRecords(path).size(), 2u);
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2);
    }
  }
  EXPECT_EQ(ReadAuditTrail().size(), 2u);
  EXPECT_EQ(AgencyExtraField("01", "0090101", "  2"), "1001");
  EXPECT_FALSE(PutAgencyExtraField("01", "009010", " ", "1", "  2")) << "not a field code";
}

TEST_F(HostState, EveryHostWriterWaitsForAReaderAndRefusesOnlyPastTheBound) {
  // Rule: a reader never refuses a writer. Every log append (through the log kept open or
  // opened afresh) and every table the host replaces waits for a reader that holds the file
  // (here 2 s) and then writes; the record is not lost. A reader that holds it past the bound a
  // save's locks wait refuses the write, which leaves the file as it was and names the file
  // and its holder. The check register's flags and same-length lines change in place beside
  // its readers, so a reader there delays nothing.
  struct Case {
    const char* file;
    std::function<bool()> write;
    bool inPlace = false;
  };
  static int counter = 0;  // each write of a table changes it
  const std::vector<Case> cases = {
      {"audit.log", [] { return WriteAuditRecord({2, 129, 1, "     2", "     2", "Edited Bank", ""}); }},
      {"extlog.log", [] { return WriteExtendedLog({"01", "ADM", "Saved"}); }},
      {"error.log", [] { return WriteErrorLine("76", "an error"); }},
      {"journal.log", [] { return WriteJournal("SetChainClt", {"    17"}); }},
      {"dbdefn2.txt", [] { return PutAgencyExtraField("01", "0090101", " ", std::to_string(++counter), "  2"); }},
      {"checks.txt",
       [] {
         StoredCheck check;
         check.bank = "  1";
         check.number = "1001";
         check.date = "12/01/2026";
         check.payee = "Office Supply Co";
         check.amount = ++counter % 2 == 0 ? 100 : 200;  // a line of the same length
         check.printed = check.issued = "N";
         return PutCheck(check) == 0;
       },
       true},
      {"context.ini", [] { return SetContext(kChainClt, std::to_string(++counter)); }},
  };
  std::string program;
  {
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, program);
  }
  const std::string holder = program + ", process " + std::to_string(::getpid()) + ", which is reading it";
  for (const Case& c : cases) {
    for (const bool afresh : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (afresh ? " opened afresh" : " kept open"));
      const std::string path = StatePath(c.file);
      ASSERT_TRUE(c.write());
      std::string before, after;
      ASSERT_EQ(winenv::ReadWholeFile(path, before), 0u);
      // A log replaced by another writer is opened afresh by the next append.
      if (afresh) {
        ASSERT_EQ(winenv::WriteWholeFile(path, before), 0u);
      }
      platform::base::SimulatedClock time;
      if (c.inPlace) {
        testkit::BriefReader reader(time, path, 60000);
        platform::base::ScopedClock use(reader);
        EXPECT_TRUE(c.write());
        EXPECT_EQ(reader.Waited(), 0u);
        ASSERT_EQ(winenv::ReadWholeFile(path, after), 0u);
        EXPECT_NE(after, before) << "changed beside the reader";
        continue;
      }
      {
        testkit::BriefReader reader(time, path, 2000);
        platform::base::ScopedClock use(reader);
        EXPECT_TRUE(c.write());
        EXPECT_GE(reader.Waited(), 2000u);
        EXPECT_LE(reader.Waited(), 2000u + platform::base::kLongestBusyPauseMs);
      }
      ASSERT_EQ(winenv::ReadWholeFile(path, after), 0u);
      EXPECT_NE(after, before) << "written once the reader let go";
      if (std::string_view(c.file).ends_with(".log")) {
        EXPECT_EQ(after.rfind(before, 0), 0u) << "a line appended";
      }

      before = after;
      {
        testkit::BriefReader reader(time, path, 60000);
        platform::base::ScopedClock use(reader);
        EXPECT_FALSE(c.write());
        EXPECT_EQ(reader.Waited(), platform::base::kBusyWaitMs);
      }
      ASSERT_EQ(winenv::ReadWholeFile(path, after), 0u);
      EXPECT_EQ(after, before);
      if (std::string_view(c.file).ends_with(".log")) {
        EXPECT_EQ(LastLogFailure(), path + ": The file is in use by " + holder + ".");
      }
    }
  }
  // The check register, changed in place beside its readers, refused nothing.
  for (const std::string& line : ReadErrorLog()) EXPECT_EQ(line.find("PutCheck"), std::string::npos) << line;
}

TEST(HostLogs, SecretFieldsAreShownMasked) {
  // The journal and the listings show a password as "*****", a social security or Federal ID
  // number (or a part of one) as "*****" and at most its last four characters, and only when
  // more than those stay hidden; other fields and empty values as they are.
  struct Case {
    const char* code;
    const char* value;
    const char* shown;
  } cases[] = {
      {"0020202", "s3cret", "*****"},         {"0040130", "987654321", "*****4321"},
      {"0030240", "555667777", "*****7777"}, {"0030212", "3332222", "*****2222"},
      {"0030211", "44", "*****"},             {"0030240", "1234", "*****"},
      {" 0040130 ", "12-3456789", "*****6789"}, {"0040130", "", ""},
      {"0040081", "Someone", "Someone"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownValue(c.code, c.value), c.shown) << c.code << " " << c.value;
}

TEST(HostLogs, SecretsAreMaskedInLogLines) {
  // Social security numbers never reach the debug or error log, in either form.
  struct Case {
    const char* line;
    const char* logged;
  } cases[] = {
      {"SSN 123-45-6789 saved", "SSN ***-**-**** saved"},
      {"ssn=123456789;", "ssn=***-**-****;"},
      {"phone 2175550117", "phone 2175550117"},          // ten digits: not an SSN
      {"key [00100001    1700]", "key [00100001    1700]"},
      {"1234-56-7890", "1234-56-7890"},                  // digits run on
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.line), c.logged) << c.line;
}

TEST_F(HostState, LogsKeepWhatTheHostWasTold) {
  // The audit trail, extended log, debug and error logs keep every argument.
  WriteAuditRecord({2, 129, 1, "     4", "     4", "Name has changed from A to B\r\nCity has changed from X to Y", ""});
  WriteExtendedLog({"01", "ADM", "", "Profiles", "", "", "", "text", "", "    17", "", "", "0", "1"});
  WriteDebugLine("SSN 123-45-6789");
  WriteErrorLine("76", "oops");
  auto trail = ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].kind, 129);
  EXPECT_EQ(trail[0].key2, "     4");
  EXPECT_EQ(trail[0].text, "Name has changed from A to B\r\nCity has changed from X to Y");
  ASSERT_EQ(ReadExtendedLog().size(), 1u);
  EXPECT_EQ(ReadExtendedLog()[0].size(), 14u);
  EXPECT_EQ(ReadDebugLog(), (std::vector<std::string>{"SSN ***-**-****"}));
  EXPECT_EQ(ReadErrorLog(), (std::vector<std::string>{"76: oops"}));
  ClearLogs();
  EXPECT_TRUE(ReadAuditTrail().empty());
}

TEST(HostNumbers, AlphaKeys) {
  // Alpha codes: upper case letters and digits, at most 6, persons by last name.
  struct Case {
    const char* name;
    char kind;
    const char* alpha;
  } cases[] = {
      {"Smith, John", 'P', "SMITH"},   {"John Smithson", 'P', "SMITHS"}, {"The Acme Company", 'C', "ACMECO"},
      {"First Bank", ' ', "FIRSTB"},   {"", 'P', ""},                    {"O'Neil & Co", 'C', "ONEILC"},
  };
  for (const Case& c : cases) EXPECT_EQ(AlphaKey(c.name, c.kind), c.alpha) << c.name;
}

TEST(HostNumbers, IncrementAlphaCarries) {
  // The successor of an item number steps its last letter or digit and carries to the left.
  struct Case {
    const char* text;
    int width;
    const char* next;
  } cases[] = {
      {"A", 6, "B"}, {"AZ", 6, "BA"}, {"A9", 6, "B0"}, {"ZZ", 6, "AAA"}, {"  99", 6, " 100"}, {"ZZZZZZ", 6, "AAAAAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(IncrementAlpha(c.text, c.width), c.next) << c.text;
}

TEST_F(HostState, NextProfileNumberPerKind) {
  // Next numbers are six characters (agencies 2) whose last characters, as many as the kind's
  // width, are the stored form of a number no profile of the kind holds ("009  3": bank
  // "  3", however the sample wrote bank 3's code); companies and vendors share one
  // numbering; a number is never answered twice; a kind whose width is used up answers ""
  // rather than wrapping to a code of another profile.
  SeedOrFail();
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kBank, "01", "3", "Typed Bank").ApOnly();
  more.Profile(platform::host::agency::kBank, "01", "004", "Row Without Record").TableOnly();
  more.Profile(platform::host::agency::kClass, "01", "003", "Typed Class").TableOnly();  // row "  3"
  more.Profile(platform::host::agency::kDepartment, "01", "99", "Last Department").ApOnly();
  more.Profile(platform::host::agency::kGLAccount, "01", "9999", "Last Account").ApOnly();
  more.Profile(platform::host::agency::kAgency, "99", "99", "Last Agency").ApOnly();
  ASSERT_EQ(more.Build(), "");
  struct Case {
    const char* code;
    int start;  // stored next number (0: as seeded)
    std::vector<std::string> answers;
  } cases[] = {
      {"009", 0, {"009  5", "009  6"}},   // banks 1, 2, 3 ("ap") and 4 (table) on file
      {"005", 0, {"0050 3"}},             // departments 1, 2
      {"006", 0, {"006  4"}},             // classes 1, 2 and 3 (table)
      {"007", 0, {"007  3"}},             // transactions 1, 2
      {"002", 0, {"002  1"}},             // producers ADM, JD, CSR
      {"003C", 5, {"003  8"}},            // company 5, vendor 6, company 7
      {"003V", 0, {"003  9"}},            // the same numbering
      {"008", 1000, {"001001"}},          // G/L 1000
      {"004", 0, {"03"}},                 // agencies 01, 02
      {"005", 99, {""}},                  // department 99 is the last of width 2
      {"008", 9999, {""}},                // G/L 9999 the last of width 4
      {"004", 99, {""}},                  // agency 99 the last code
  };
  for (const Case& c : cases) {
    if (c.start > 0) SetNextNumber(std::string(c.code).substr(0, 3), c.start);
    for (const std::string& answer : c.answers) EXPECT_EQ(NextProfileNumber(c.code), answer) << c.code;
  }
  EXPECT_NE(ReadErrorLog().back().find("every number of profile type 004"), std::string::npos);
  SetNextNumber("CLT", 17);
  EXPECT_EQ(NextClientNumber(), "19");  // clients 17 and 18 are on file
}

TEST_F(HostState, RightsPerAgencyAndItem) {
  // Rights come per agency and item; others get the default (all, unless set).
  EXPECT_EQ(GetRights("01", "502"), (Rights{true, true, true, true}));
  SetRights("01", "502", *ParseRights("-EAV"));
  SetDefaultRights(*ParseRights("---V"));
  EXPECT_EQ(GetRights(" 01", "502 "), (Rights{false, true, true, true}));
  EXPECT_EQ(GetRights("02", "502"), (Rights{false, false, false, true}));
  EXPECT_FALSE(ParseRights("DEA"));
  EXPECT_FALSE(ParseRights("XEAV"));
}

TEST_F(HostState, ContextValuesAreKeptApart) {
  // The current agency and the chain agency are two values.
  EXPECT_EQ(ContextValue(kCurrentAgency), "01");
  SetContext(kChainAgy, "02");
  EXPECT_EQ(ContextValue(kCurrentAgency), "01");
  EXPECT_EQ(ContextValue(kChainAgy), "02");
}

// A context value holding a line break or another control character would add other lines to
// the context file, and an unknown key would be kept where nothing reads it: both are refused
// and nothing is written. Keys are taken in any case.
TEST_F(HostState, ContextRefusesControlCharactersAndUnknownKeys) {
  ASSERT_TRUE(SetContext(kChainOpr, "JD"));
  EXPECT_FALSE(SetContext(kChainOpr, "XX\nAgency=99"));
  EXPECT_FALSE(SetContext(kChainOpr, "X\tY"));
  EXPECT_FALSE(SetContext("ChainOperator", "XX"));
  EXPECT_EQ(ContextValue(kChainOpr), "JD");
  EXPECT_EQ(ContextValue(kCurrentAgency), "01");
  EXPECT_TRUE(SetContext("chainopr", "KL"));
  EXPECT_EQ(ContextValue(kChainOpr), "KL");
  EXPECT_EQ(ContextKey("printerDEVICE"), kPrinterDevice);
  EXPECT_EQ(ContextKey("Printer"), "");
}

TEST_F(HostState, IndexFileEntries) {
  // The index is a record file: keys match without regard to case or blanks; a value too
  // long for its field is refused, not cut.
  ASSERT_EQ(SetIndexEntry("RiskDB", "C:\\ORL\\DATA"), 0);
  EXPECT_EQ(IndexEntry("riskdb"), "C:\\ORL\\DATA");
  EXPECT_EQ(IndexEntry(" RISKDB "), "C:\\ORL\\DATA");
  ASSERT_EQ(SetIndexEntry("riskdb", "D:\\OTHER"), 0);
  EXPECT_EQ(IndexEntry("riskdb"), "D:\\OTHER");
  EXPECT_EQ(IndexEntry("sqlname"), "");
  EXPECT_EQ(SetIndexEntry("toolongkey", "x"), 28);
  EXPECT_EQ(SetIndexEntry("ap", std::string(64, 'x')), 28);
  EXPECT_EQ(IndexEntries().size(), 1u);
}

// InChild: runs work in a forked process (another program on the machine); its exit status.
int InChild(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// RewriteIndexEntry: the index pair of key rewritten straight through the record manager (as
// another program would), not through SetIndexEntry.
int RewriteIndexEntry(const std::string& key, const std::string& path) {
  const int32_t h = KettrelOapi();
  int status = btrOpen(h, "", IndexFilePath().c_str(), 1, 1, 0);
  char record[kIndexRecordLength];
  std::string wanted = platform::base::PadRight(key, 8);
  int32_t len = sizeof record;
  if (status == 0) status = btrGetEqual(h, record, &len, wanted.data(), 0, 0);
  const std::string changed = "    " + wanted + platform::base::PadRight(path, 63);
  len = kIndexRecordLength;
  if (status == 0) status = btrUpdate(h, changed.data(), &len);
  btrClose(h);
  btrDestroy(h);
  return status;
}

TEST_F(HostState, KeptIndexAndLookupsFollowEveryWriter) {
  // Rule: the host keeps the index file's pairs and its look-up files open between calls, and
  // reads each change however it was made: through the record manager in this process or in
  // another, or by a new file put in place of the old.
  SeedOrFail();
  const std::string riskdb = IndexEntry("riskdb");
  ASSERT_FALSE(riskdb.empty());
  ASSERT_EQ(RewriteIndexEntry("riskdb", "C:\\HERE"), 0);
  EXPECT_EQ(IndexEntry("riskdb"), "C:\\HERE") << "written in this process";
  EXPECT_EQ(InChild([] { return RewriteIndexEntry("riskdb", "C:\\THERE"); }), 0);
  EXPECT_EQ(IndexEntry("riskdb"), "C:\\THERE") << "written by another process";
  ASSERT_EQ(SetIndexEntry("riskdb", riskdb), 0);
  EXPECT_EQ(IndexEntry("riskdb"), riskdb);

  std::string name;
  ASSERT_EQ(LookupApName(0, "01", "17", name), 0);
  EXPECT_EQ(name, "Smith, John");
  const std::string apPath = IndexEntry("ap");
  const std::string key = ApKey("001", "01", "17");
  auto rename = [&](const std::string& newName) {
    const int32_t h = KettrelOapi();
    int status = btrOpen(h, "", apPath.c_str(), 1, 1, 0);
    char record[512];
    int32_t len = sizeof record;
    std::string keyBuffer = key;
    keyBuffer.resize(64, ' ');
    if (status == 0) status = btrGetEqual(h, record, &len, keyBuffer.data(), 0, 0);
    std::string changed(record, static_cast<size_t>(len));
    changed.replace(25, 25, platform::base::PadRight(newName, 25));
    if (status == 0) status = btrUpdate(h, changed.data(), &len);
    btrClose(h);
    btrDestroy(h);
    return status;
  };
  ASSERT_EQ(InChild([&] { return rename("Smith, Jane"); }), 0);
  ASSERT_EQ(LookupApName(0, "01", "17", name), 0);
  EXPECT_EQ(name, "Smith, Jane") << "written by another process";

  // A new, empty "ap" file in place of the one read: the look-up reads the new file.
  const std::string apHost = testing::SharedMachine().HostPath(apPath);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((apHost + suffix).c_str());
  ASSERT_EQ(btrCreateFile(apPath.c_str(), 160, "0+16"), 0);
  EXPECT_EQ(LookupApName(0, "01", "17", name), 4);
}

TEST_F(HostState, KeptContextAndSettingsFollowFilesSavedElsewhere) {
  // Rule: the context and the global settings file are read again once another program has
  // saved a new file in their place.
  SeedOrFail();
  ASSERT_TRUE(SetContext(kChainOpr, "JD"));
  EXPECT_EQ(ContextValue(kChainOpr), "JD");
  SetGlobalSetting("Settings", "Probe", "1");
  EXPECT_EQ(GlobalSetting("Settings", "Probe"), "1");
  EXPECT_EQ(InChild([] {
              if (!SetContext(kChainOpr, "KL")) return 1;
              SetGlobalSetting("Settings", "Probe", "2");
              return 0;
            }),
            0);
  EXPECT_EQ(ContextValue(kChainOpr), "KL");
  EXPECT_EQ(GlobalSetting("Settings", "Probe"), "2");
  ASSERT_EQ(winenv::WriteWholeFile(StatePath("context.ini"), "[Context]\r\nChainOpr=MN\r\n"), 0u);
  EXPECT_EQ(ContextValue(kChainOpr), "MN");
  ASSERT_EQ(winenv::DeleteFileAt(GlobalIniPath()), 0u);
  EXPECT_EQ(GlobalSetting("Settings", "Probe"), std::nullopt);
}

TEST_F(HostState, KeptDebugLogTakesEveryLineOfEveryWriter) {
  // Rule: the debug log kept open between lines loses no line: not while another process
  // writes lines at the same time, nor after the log was cleared or moved away.
  constexpr int kLines = 200;
  WriteDebugLine("first");
  const int child = InChild([] {
    for (int i = 0; i < kLines; ++i) WriteDebugLine("child " + std::to_string(i));
    return 0;
  });
  ASSERT_EQ(child, 0);
  for (int i = 0; i < kLines; ++i) WriteDebugLine("parent " + std::to_string(i));
  std::vector<std::string> lines = ReadDebugLog();
  ASSERT_EQ(lines.size(), 1u + 2 * kLines);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
  EXPECT_EQ(lines.back(), "parent " + std::to_string(kLines - 1));

  ClearLogs();
  WriteDebugLine("after clear");
  EXPECT_EQ(ReadDebugLog(), std::vector<std::string>{"after clear"});
  ASSERT_EQ(winenv::MoveFileTo(StatePath("debug.log"), StatePath("debug.old")), 0u);
  WriteDebugLine("after move");
  EXPECT_EQ(ReadDebugLog(), std::vector<std::string>{"after move"});
  EXPECT_EQ(ReadRecords(StatePath("debug.old")).size(), 1u);
}

TEST_F(HostState, ProfileLookupsByKind) {
  // A look-up finds a profile by kind and number; the kind byte tells company from vendor.
  SeedOrFail();
  struct Case {
    uint8_t apType;
    const char* number;
    int16_t status;
    const char* name;
  } cases[] = {
      {0, "17", 0, "Smith, John"},  {3, "005", 0, "Acme Insurance Company"}, {4, "005", 4, ""},
      {4, "006", 0, "Office Supply Co"}, {2, "005", 0, "Acme Insurance Company"}, {5, "01", 0, "Main Street Agency"},
      {10, "001", 0, "First National Bank"}, {10, "003", 4, ""}, {kAtInvalid, "001", 4, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(LookupApName(c.apType, "01", c.number, name), c.status) << int(c.apType) << " " << c.number;
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(ApKey("001", "01", "17"), std::string("001000") + "01" + "    17" + "00");
}

TEST(HostRecords, StatusTexts) {
  // Every status reads as a text with its number.
  EXPECT_EQ(StatusText(4), "Key value not found (4)");
  EXPECT_EQ(StatusText(12), "File not found (12)");
  EXPECT_EQ(StatusText(999), "Unknown status (999)");
}

TEST_F(HostState, DialogsTakeQueuedAnswersFirst) {
  // A queued answer answers the next dialog of its kind without showing it; other kinds
  // are left queued; an unattended dialog is cancelled.
  QueueAnswer("search", true, "17");
  QueueAnswer("password", false, "");
  EXPECT_TRUE(ShowHostDialog("search", "Client Search", "", true).ok);
  DialogAnswer none = ShowHostDialog("search", "Client Search", "", true);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.text, "");
  EXPECT_FALSE(ShowHostDialog("password", "Password", "", true).ok);
}

TEST_F(HostState, DialogsGoThroughTheUiDriver) {
  // A host dialog is a form a script can answer: its edit holds the answer.
  platform::ui::ScriptedDriver script;
  script.ExpectForm("Client Search", [](platform::ui::TForm& form) {
    platform::ui::UserType(form, "edtAnswer", "17");
    platform::ui::UserClick(form, "btnOK");
  });
  platform::ui::ScopedUiDriver use(script);
  DialogAnswer answer = ShowHostDialog("search", "Client Search", "Search for: Smi", true, "Smi");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "17");
  EXPECT_EQ(script.Problems(), "");
}

TEST_F(HostState, PasswordDialogMasksItsAnswer) {
  // The password confirmation shows what is typed masked; the answer is the typed text.
  platform::ui::ScriptedDriver script;
  char shownAs = 0;
  script.ExpectForm("Password", [&](platform::ui::TForm& form) {
    platform::ui::UserType(form, "edtAnswer", "secret");
    shownAs = form.Find<platform::ui::TEdit>("edtAnswer")->PasswordChar;
    platform::ui::UserClick(form, "btnOK");
  });
  platform::ui::ScopedUiDriver use(script);
  DialogAnswer answer = ShowHostDialog("password", "Password", "Re-enter your password to continue.", true);
  EXPECT_EQ(shownAs, '*');
  EXPECT_EQ(answer.text, "secret");
  EXPECT_EQ(script.Problems(), "");
}

TEST_F(HostState, ExtraFieldKeysMeetPaddedOrNot) {
  // Extra fields: padded and unpadded keys name one profile; an empty key is the context's.
  ASSERT_TRUE(PutExtraField("0090525", " ", "Yes", "     4"));
  EXPECT_EQ(GetExtraField("0090525", "4").value_or("?"), "Yes");
  ASSERT_TRUE(PutExtraField("0090525", " ", "No", "4"));
  EXPECT_EQ(GetExtraField("0090525", "     4").value_or("?"), "No");
  SetContext(kChainPrd, "JD");
  ASSERT_TRUE(PutExtraField("0020201", "A", "x", ""));
  EXPECT_EQ(GetExtraField("0020201", "JD").value_or("?"), "x");
  EXPECT_FALSE(PutExtraField("0090525", " ", "v", ""));  // no context key for banks
  EXPECT_FALSE(PutExtraField("09", " ", "v", "1"));
  EXPECT_FALSE(GetExtraField("0090525", "5").has_value());
  EXPECT_EQ(ExtraFields().size(), 2u);
}

TEST_F(HostState, ExtraFieldsBelongToTheContextAgency) {
  // A value belongs to the profile the key names within the context agency: bank 4 of
  // agency 01 and bank 4 of agency 02 keep values of their own.
  SetContext(kChainAgy, "01");
  ASSERT_TRUE(PutExtraField("0090525", " ", "Yes", "     4"));
  SetContext(kChainAgy, "02");
  EXPECT_FALSE(GetExtraField("0090525", "4").has_value());
  ASSERT_TRUE(PutExtraField("0090525", " ", "No", "4"));
  EXPECT_EQ(GetExtraField("0090525", "4").value_or("?"), "No");
  SetContext(kChainAgy, " 1");
  EXPECT_FALSE(GetExtraField("0090525", "4").has_value());
  SetContext(kChainAgy, "01");
  EXPECT_EQ(GetExtraField("0090525", "4").value_or("?"), "Yes");
  ASSERT_EQ(ExtraFields().size(), 2u);
  EXPECT_EQ(ExtraFields()[0].agency, "01");
  EXPECT_EQ(ExtraFields()[1].agency, "02");
}

}  // namespace
}  // namespace platform::host
