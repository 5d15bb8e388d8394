// File: platform/host/check_store_test.cpp
// The main program's check register and check run: the checks of a range handed to the
// check-printing library one record at a time, then printed; Cancel stops the run; and the
// check report drawn from the temporary check table.
#include "platform/host/check_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <cmath>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/check_printing.h"
#include "platform/host/check_register_file.h"
#include "platform/host/check_run_record.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "testkit/sample/sample_copy.h"

namespace platform::host {
namespace {

using testing::ScopedHostRoot;
using testing::TestRootName;

struct Library {
  static inline std::vector<std::string> added;
  static inline std::vector<std::string> prints;
  static inline size_t cancelAfter = 100;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(std::string(r->ChkNum) + "/" + r->PayeeName + "/" + r->PrevPrint);
    return added.size() >= cancelAfter ? 1 : 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char digit, char ask) {
    prints.push_back(std::string(1, digit) + ask);
    return 0;
  }
};

StoredCheck Check(std::string bank, std::string number, std::string date, std::string payee, double amount,
                  std::string printed, std::string enteredBy = "ADM", std::string entryDate = "") {
  StoredCheck c;
  c.bank = std::move(bank);
  c.number = std::move(number);
  c.date = std::move(date);
  c.payee = std::move(payee);
  c.amount = amount;
  c.printed = printed;
  c.issued = printed;
  c.description = "Memo of " + c.number;
  c.enteredBy = std::move(enteredBy);
  c.entryDate = std::move(entryDate);
  return c;
}

CheckRangeRequest Range(std::string bank, std::string first, std::string last, bool reprint) {
  CheckRangeRequest request;
  request.bank = std::move(bank);
  request.firstCheck = std::move(first);
  request.lastCheck = std::move(last);
  request.reprint = reprint;
  return request;
}

class CheckRun : public ::testing::Test {
protected:
  void SetUp() override {
    Library::added.clear();
    Library::prints.clear();
    Library::cancelAfter = 100;
    PutCheck(Check("  1", "1002", "12/02/2026", "Acme", 1200, "N", "ADM", "11/20/2026"));
    PutCheck(Check("  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "JD", "12/01/2026"));
    PutCheck(Check("  1", "1003", "12/03/2026", "Jane Doe", 310.25, "Y", "ADM", "12/03/2026"));
    PutCheck(Check("  2", "1001", "12/01/2026", "Other Bank", 1, "N"));
  }
  static std::vector<std::string> Numbers(const std::vector<StoredCheck>& checks) {
    std::vector<std::string> numbers;
    for (const StoredCheck& c : checks) numbers.push_back(c.number);
    return numbers;
  }
  CheckCallbacks callbacks_{Library::Add, Library::Status, Library::Print};
  ScopedHostRoot root_{TestRootName()};
};

TEST_F(CheckRun, ChecksOfTheRangeAreAddedInOrderThenPrinted) {
  // The bank's unprinted checks of the range go to the library in number order, each marked
  // printed and issued with its previous flags in the record; then the report is printed
  // with the request's report digit and ask flag.
  CheckRangeRequest request = Range("1", "1000", "1999", false);
  request.askFlag = '0';
  EXPECT_EQ(RunCheckRange(request, callbacks_), 2);
  EXPECT_EQ(Library::added, (std::vector<std::string>{"1001/Office Supply Co/N", "1002/Acme/N"}));
  EXPECT_EQ(Library::prints, (std::vector<std::string>{"10"}));
  EXPECT_EQ(FindCheck("1", "1001")->printed, "Y");
  EXPECT_EQ(FindCheck("2", "1001")->printed, "N");
  // Giving the flags back restores the check as it was.
  EXPECT_TRUE(SetCheckFlags(" 1", "1001", "N", "N"));
  EXPECT_EQ(FindCheck("1", "1001")->issued, "N");
  EXPECT_FALSE(SetCheckFlags("1", "9999", "N", "N"));
}

TEST_F(CheckRun, SelectionByDateMethodOperatorAndReprint) {
  // Rule: the date range applies to the entry date (method 0) or the check date (method 1);
  // three blanks select every operator, a code only its checks; reprint adds printed checks.
  struct Case {
    const char* what;
    std::string firstDate, lastDate;
    DateMethod method;
    std::string oper;
    bool reprint;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"entry dates of December", "12/01/2026", "12/31/2026", DateMethod::kEntryDate, "   ", false, {"1001"}},
      {"check dates of December", "12/01/2026", "12/31/2026", DateMethod::kCheckDate, "   ", false, {"1001", "1002"}},
      {"entry dates of November", "11/01/2026", "11/30/2026", DateMethod::kEntryDate, "   ", false, {"1002"}},
      {"operator ADM", "", "", DateMethod::kEntryDate, "ADM", false, {"1002"}},
      {"operator jd, any case", "", "", DateMethod::kEntryDate, " jd", false, {"1001"}},
      {"reprint", "", "", DateMethod::kCheckDate, "   ", true, {"1001", "1002", "1003"}},
      {"reprint by ADM", "", "", DateMethod::kCheckDate, "ADM", true, {"1002", "1003"}},
  };
  for (const Case& c : cases) {
    CheckRangeRequest request = Range("  1", "00001", "99999", c.reprint);
    request.firstDate = c.firstDate;
    request.lastDate = c.lastDate;
    request.dateMethod = c.method;
    request.enteredBy = c.oper;
    EXPECT_EQ(Numbers(SelectChecks(request)), c.want) << c.what;
  }
}

TEST_F(CheckRun, CancelStopsTheAdding) {
  // Cancel (fAddCheckToTable answering 1) stops the adding; what was added is printed.
  Library::cancelAfter = 1;
  EXPECT_EQ(RunCheckRange(Range("1", "1001", "1003", true), callbacks_), 1);
  EXPECT_EQ(Library::added.size(), 1u);
  EXPECT_EQ(Library::prints, (std::vector<std::string>{"11"}));
}

TEST(CheckRecordLayout, EveryFieldAtItsOffset) {
  // The record is the 6598-byte layout both sides share; the stand-in fills every field.
  StoredCheck c = Check("  1", "1001", "12/01/2026", "Payee", 1205.5, "N");
  c.issued = "Y";
  c.address1 = "1 Main";
  c.address2 = "Suite 2";
  c.city = "Peoria";
  c.state = "IL";
  c.zip = "61602";
  c.vendorInvoice = "INV-1";
  c.detailLines = {"first line", "second line"};
  TCheckPrintRecord r = CheckRecord(c, true);
  const char* bytes = reinterpret_cast<const char*>(&r);
  EXPECT_EQ(std::string(bytes + 57, 3), "  1");
  EXPECT_EQ(std::string(bytes + 6176, 5), "Payee");
  EXPECT_EQ(std::string(bytes + 6560, 4), "1001");
  EXPECT_EQ(std::string(bytes + 246), "first line");
  EXPECT_EQ(std::string(bytes + 246 + 133), "second line");
  EXPECT_EQ(std::string(bytes + 6106), "One Thousand Two Hundred Five and 50/100");
  EXPECT_EQ(std::string(bytes + 6381), "IL");
  EXPECT_EQ(std::string(bytes + 6570), "INV-1");
  double total = 0;
  std::memcpy(&total, bytes + 6098, sizeof total);
  EXPECT_EQ(total, 1205.5);
  int32_t printNumber = 0;
  std::memcpy(&printNumber, bytes + 6590, sizeof printNumber);
  EXPECT_EQ(printNumber, 1);
  const int32_t withoutNumber = CheckRecord(c, false).PrintChkNum;
  EXPECT_EQ(withoutNumber, 0);
  EXPECT_EQ(bytes[6594], 'N');
  EXPECT_EQ(bytes[6596], 'Y');
  for (const char* text : {r.MainSGL, r.MainSGLName, r.ChkDesc, r.DetailTitle, r.OverTitle, r.OverName, r.SubGLName}) {
    EXPECT_NE(text[0], '\0');
  }
}

// The check report over a temporary check table: a page per row with payee and amount, in
// AutoKey order; the PDF goes into <root>\print without replacing an earlier one.
TEST(CheckReportTest, PdfOfTheTableRows) {
  ScopedHostRoot root(TestRootName());
  ASSERT_EQ(testkit::CopySampleData(), "");  // the agency's data: its name and its banks'
  for (const std::string& pdf : PrintedReports()) ASSERT_EQ(platform::winenv::DeleteFileAt(pdf), 0u);
  const std::string folder = root.Root() + "\\DATA";
  ASSERT_EQ(platform::winenv::ForceFolders(folder), 0u);
  platform::pvdb::TPvQuery q("q");
  q.SetDatabaseName(folder);
  const platform::pvdb::TableDef def = platform::pvdb::CheckPrintTableDef("_ADMCHKPRT2");
  std::string create = "CREATE TABLE \"_ADMCHKPRT2\" (";
  for (size_t i = 0; i < def.columns.size(); ++i) {
    create += (i ? ", " : "") + def.columns[i].name + " " + platform::pvdb::SqlTypeName(def.columns[i]);
  }
  q.SetSQL(create + ")");
  q.ExecSQL();
  q.SetSQL("CREATE UNIQUE INDEX Index1 ON \"_ADMCHKPRT2\"(AutoKey)");
  q.ExecSQL();
  platform::pvdb::TPvTable t("t");
  t.SetDatabaseName(folder);
  t.SetTableName("_ADMCHKPRT2");
  t.Open();
  for (int key : {7, 3}) {
    t.Insert();
    t.FieldByName("AutoKey").SetAsInteger(key);
    t.FieldByName("PayeeName").SetAsString("Payee " + std::to_string(key));
    t.FieldByName("ChkTotal").SetAsFloat(1000.5 * key);
    t.FieldByName("ChkNum").SetAsString("100" + std::to_string(key));
    t.FieldByName("PrintChkNum").SetAsString(key == 3 ? "1" : "0");
    t.Post();
  }
  t.Close();
  CheckReport report = PrintCheckReport("C:\\R\\REPORTS\\chkprt1.rpt", folder + "\\_ADMCHKPRT2.mkd", "Print Checks");
  ASSERT_EQ(report.error, "");
  ASSERT_EQ(report.rows.size(), 2u);
  EXPECT_EQ(CheckField(report.rows[0], "PayeeName"), "Payee 3");
  EXPECT_EQ(CheckField(report.rows[1], "ChkTotal"), "7,003.50");
  EXPECT_EQ(report.pdfPath, PrintFolder() + "\\chkprt1.pdf");
  const auto doc = LayOutChecks(report.rows, "Print Checks");
  ASSERT_EQ(doc.pages.size(), 2u);
  auto has = [](const platform::report::Page& page, const std::string& text) {
    for (const auto& t : page.texts) {
      if (t.text == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(doc.pages[0], "Payee 3"));
  EXPECT_TRUE(has(doc.pages[0], "$ 3,001.50"));
  EXPECT_TRUE(has(doc.pages[0], "Check No. 1003"));
  EXPECT_FALSE(has(doc.pages[1], "Check No. 1007"));  // PrintChkNum "0": no number
  std::string pdf;
  ASSERT_EQ(platform::winenv::ReadWholeFile(report.pdfPath, pdf), 0u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("(Print Checks)"), std::string::npos);  // the title
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);         // two pages
  CheckReport again = PrintCheckReport("chkprt1.rpt", folder + "\\_ADMCHKPRT2.mkd", "Print Checks");
  EXPECT_EQ(again.pdfPath, PrintFolder() + "\\chkprt1-2.pdf");
  EXPECT_EQ(PrintedReports(), (std::vector<std::string>{again.pdfPath, report.pdfPath}));  // name order
}

// RegisterBytes / WriteRegister: the register file as stored.
std::string RegisterBytes() {
  std::string bytes;
  EXPECT_EQ(platform::winenv::ReadWholeFile(StatePath("checks.txt"), bytes), 0u);
  return bytes;
}
void WriteRegister(const std::string& bytes) {
  ASSERT_EQ(platform::winenv::ForceFolders(HostRoot() + "\\data\\host"), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile(StatePath("checks.txt"), bytes), 0u);
}

// Lines: the file's lines, each with its line end.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

// An amount in the register is plain figures; anything else is no amount, never 0.
TEST(CheckRegisterAmounts, WhatReadsAsAnAmount) {
  const struct {
    const char* text;
    std::optional<double> amount;
  } cases[] = {
      {"125.5", 125.5},      {" 1200.00 ", 1200}, {"-5.25", -5.25},         {"0.004", 0.004},
      {"10000000000000", 1e13}, {"2.675", 2.675}, {"1,250.00", std::nullopt}, {"$125.50", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"5x", std::nullopt},     {"1e3", std::nullopt},
      {"", std::nullopt},    {"1.2.3", std::nullopt}, {"-", std::nullopt},    {"+5", std::nullopt},
      {"0x10", std::nullopt}, {"12 5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAmount(c.text), c.amount) << "[" << c.text << "]";
  }
  // Written as its shortest figures, an amount reads back as the same double.
  for (double amount : {125.5, 2.675, 0.995, 1205.005, 9999999999999.99, 1e13, -5.25, 0.1 + 0.2}) {
    const std::string text = AmountText(amount);
    EXPECT_EQ(text.find_first_of("eE,"), std::string::npos) << text;
    ASSERT_TRUE(ReadAmount(text).has_value()) << text;
    EXPECT_EQ(*ReadAmount(text), amount) << text;
  }
  EXPECT_FALSE(ReadAmount(AmountText(std::nan(""))).has_value());
}

// The register keeps what a run does not change: a table of register lines, some of them no
// check the stand-in would write (odd amounts, escapes, CRLF, a note line, a missing last line
// end). A run over bank 1's checks 1001 to 1009 marks the readable ones and changes nothing
// else, byte for byte; the unreadable ones are left out with what their amount is.
TEST(CheckRegisterLines, ARunChangesOnlyTheFlagsOfItsChecks) {
  ScopedHostRoot root(TestRootName());
  struct Line {
    std::string text;
    const char* amountError;  // what the register says of its amount ("" when it reads)
    bool printed;             // marked printed by the run
  };
  const Line lines[] = {
      {"  1\t1001\t12/01/2026\tOffice Supply Co\t125.5\tN\tN\tPaper\tADM\t12/01/2026\n", "", true},
      {"  1\t1002\t12/01/2026\tComma Co\t1,250.00\tN\tN\tMemo\tADM\t12/01/2026\n", "1,250.00 is not an amount", false},
      {"  1\t1003\t12/01/2026\tDollar Co\t$125.50\tN\tN\tMemo\tADM\t12/01/2026\r\n", "$125.50 is not an amount", false},
      {"  1\t1004\t12/01/2026\tNan Co\tnan\tN\tN\tMemo\tADM\t12/01/2026\n", "nan is not an amount", false},
      {"  1\t1005\t12/01/2026\tFive Co\t5x\tN\tN\tMemo\tADM\t12/01/2026\n", "5x is not an amount", false},
      {"  1\t1006\t12/01/2026\tExp Co\t1e3\tN\tN\tMemo\tADM\t12/01/2026\n", "1e3 is not an amount", false},
      {"a note line the register keeps\n", "", false},
      {"  1\t1007\t12/01/2026\tEscapes \\x\\\\ Co\t0001200.500\tN\tN\tTab\\tin memo\tADM\t12/01/2026\tx\r\n", "", true},
      {"\n", "", false},
      {"  2\t1008\t12/01/2026\tOther Bank\t1,000\tN\tN\tMemo\tADM\t12/01/2026\n", "1,000 is not an amount", false},
      {"  1\t1009\t12/01/2026\tLast Co\t 77.00 \tN\tN\tMemo\tADM\t12/01/2026", "", true},
  };
  std::string bytes;
  for (const Line& l : lines) bytes += l.text;
  WriteRegister(bytes);
  for (const StoredCheck& c : Checks()) {
    auto it = std::find_if(std::begin(lines), std::end(lines),
                           [&](const Line& l) { return l.text.find("\t" + c.number + "\t") != std::string::npos; });
    ASSERT_NE(it, std::end(lines)) << c.number;
    EXPECT_EQ(c.amountError, it->amountError) << c.number;
    EXPECT_EQ(std::isnan(c.amount), *it->amountError != '\0') << c.number;  // never 0
  }
  ClearLogs();
  CheckRangeRequest request = Range("1", "1001", "1009", false);
  request.askFlag = '0';
  Library::added.clear();
  Library::cancelAfter = 100;
  CheckCallbacks callbacks{Library::Add, Library::Status, Library::Print};
  EXPECT_EQ(RunCheckRange(request, callbacks), 3);
  EXPECT_EQ(Library::added, (std::vector<std::string>{"1001/Office Supply Co/N", "1007/Escapes x\\ Co/N",
                                                      "1009/Last Co/N"}));
  const std::vector<std::string> after = Lines(RegisterBytes());
  ASSERT_EQ(after.size(), std::size(lines));
  for (size_t i = 0; i < after.size(); ++i) {
    std::string want = lines[i].text;
    if (lines[i].printed) {
      // Fields 6 and 7 (the flags) become "Y"; every other byte stays.
      size_t at = 0;
      for (int tab = 0; tab < 5; ++tab) at = want.find('\t', at) + 1;
      ASSERT_EQ(want.substr(at, 4), "N\tN\t") << want;
      want.replace(at, 4, "Y\tY\t");
    }
    EXPECT_EQ(after[i], want) << i;
  }
  // The unreadable checks of the range are named with what their amount is, in the error log
  // (and the host's message); the one of bank 2 is outside the run and not named.
  const std::vector<std::string> errors = ReadErrorLog();
  for (const char* what : {"check 1002 of bank 1: 1,250.00 is not an amount", "check 1003 of bank 1: $125.50 is not an amount",
                           "check 1004 of bank 1: nan is not an amount", "check 1005 of bank 1: 5x is not an amount",
                           "check 1006 of bank 1: 1e3 is not an amount"}) {
    EXPECT_NE(std::find(errors.begin(), errors.end(), std::string("76: fPrintCheckRange: ") + what), errors.end())
        << what;
  }
  EXPECT_EQ(errors.size(), 5u);
  // Answered No, each check gets its flags back: the register is as it was, byte for byte.
  for (const char* n : {"1001", "1007", "1009"}) EXPECT_TRUE(SetCheckFlags("1", n, "N", "N")) << n;
  EXPECT_EQ(RegisterBytes(), bytes);
}

// A register that cannot be written (or read) stops the run before any check is handed over,
// and leaves the file as it was: denied, in use, failing after a few bytes (the bytes written
// put back from the journal, which then goes).
TEST(CheckRegisterLines, ARegisterThatCannotBeWrittenIsLeftAsItWas) {
  ScopedHostRoot root(TestRootName());
  PutCheck(Check("  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N"));
  PutCheck(Check("  1", "1002", "12/01/2026", "Acme", 1250, "N"));
  const std::string before = RegisterBytes();
  const std::string path = StatePath("checks.txt");
  const struct {
    const char* kind;
    const char* argument;
  } faults[] = {{"denywrite", ""}, {"inuse", ""}, {"writefail", "10"}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.kind);
    testing::SharedMachine().AddFault(f.kind, path, f.argument);
    ClearLogs();
    Library::added.clear();
    Library::prints.clear();
    Library::cancelAfter = 100;
    CheckCallbacks callbacks{Library::Add, Library::Status, Library::Print};
    EXPECT_EQ(RunCheckRange(Range("1", "1001", "1002", false), callbacks), 0);
    testing::SharedMachine().ClearFaults();
    EXPECT_TRUE(Library::added.empty());
    EXPECT_TRUE(Library::prints.empty());
    EXPECT_EQ(RegisterBytes(), before);  // a write that failed midway was put back at once
    EXPECT_FALSE(platform::winenv::FileExists(RegisterJournalPath()));
    ASSERT_FALSE(ReadErrorLog().empty());
    EXPECT_NE(ReadErrorLog()[0].find("76: fPrintCheckRange: The check register " + path + " cannot be "),
              std::string::npos)
        << ReadErrorLog()[0];
  }
}

// The library as the main program meets it in a run: each check added is remembered; the
// print answers No by giving every added check its previous flags back through the main
// program's fSetChkPrintFlag (GiveCheckFlagsBack), as ResetPrintFlags does, row by row.
struct RejectingLibrary {
  static inline std::vector<TCheckPrintRecord> added;
  static inline std::string registerDuringGiveBack;
  static inline std::vector<std::vector<CheckRunEntry>> recordsDuringPrint;
  static inline std::function<void()> duringPrint;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(*r);
    return 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char, char) {
    if (duringPrint) duringPrint();
    for (const TCheckPrintRecord& r : added) {
      EXPECT_TRUE(GiveCheckFlagsBack(r.BankNum, r.ChkNum, std::string(1, r.PrevPrint[0]), std::string(1, r.PrevIssue[0])));
    }
    registerDuringGiveBack = RegisterBytes();
    return -1;
  }
  static void Reset() {
    added.clear();
    registerDuringGiveBack.clear();
    duringPrint = {};
  }
  static CheckCallbacks Callbacks() { return {Add, Status, Print}; }
};

std::string Line(const char* bank, const char* number, const char* payee, const char* flag, const char* amount = "10") {
  return std::string(bank) + "\t" + number + "\t12/01/2026\t" + payee + "\t" + amount + "\t" + flag + "\t" + flag +
         "\tMemo\tADM\t12/01/2026\n";
}

// Content: a line without its line end.
std::string Content(std::string line) {
  line.pop_back();
  return line;
}

// Flags follow exactly the lines printed: two lines of one bank and number (by value: "7101"
// twice, "07002" beside "7002") are both left out and listed, whether the second lies in the
// range or not; a printed line of such a number is never turned back. The flags the library
// gives back row by row are saved once, when the run is over, and the register is then as it
// was, byte for byte.
TEST(CheckRunLines, DuplicatesAreLeftOutAndFlagsFollowTheLinesPrinted) {
  ScopedHostRoot root(TestRootName());
  const std::string bytes = Line("  1", "7101", "First Payee", "N") + Line("  1", "7101", "Second Payee", "N") +
                            Line("  1", "07002", "Zero Co", "N") + Line("001", "7002", "Plain Co", "Y") +
                            Line("  1", "7003", "Single Co", "N") + Line("  1", "9101", "Out Of Range", "Y") +
                            Line("  1", "09101", "Also Out", "Y") + Line("  1", "7004", "Twin Out", "N") +
                            Line("  1", "8004", "Other", "N") + Line("  2", "7005", "Bank Two", "N") +
                            Line("2", "7005", "Bank Two Again", "N") + Line("  1", "7005", "Own Number", "N");
  WriteRegister(bytes);
  // A printed line (outside a run without Reprint) with the number of one inside it.
  const std::string withTwin = bytes + Line("  1", "7004", "Twin Far", "Y");
  WriteRegister(withTwin);
  ClearLogs();
  RejectingLibrary::Reset();
  EXPECT_EQ(RunCheckRange(Range("1", "7000", "7999", false), RejectingLibrary::Callbacks()), 2);
  std::vector<std::string> added;
  for (const TCheckPrintRecord& r : RejectingLibrary::added) added.push_back(r.ChkNum);
  EXPECT_EQ(added, (std::vector<std::string>{"7003", "7005"}));
  // Nothing was given back before the run was over: the register then still showed the marks.
  EXPECT_NE(RejectingLibrary::registerDuringGiveBack, withTwin);
  EXPECT_EQ(RegisterBytes(), withTwin);
  const std::vector<std::string> errors = ReadErrorLog();
  for (const char* what : {"check 7101 of bank 1: the register holds 2 lines", "check 07002 of bank 1: the register holds 2 lines",
                           "check 7004 of bank 1: the register holds 2 lines"}) {
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != std::string::npos; }))
        << what;
  }
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("check 7101 of bank 1:") != std::string::npos; }),
            2);
}

// Register lines the run cannot print from are left out and listed with their reasons: a
// payee holding a control character or a NUL byte (it would print as boxes, or cut), a line
// of too few fields that names a check of the range. A short line naming another bank or
// number, or none, is no check of this run and is not named.
TEST(CheckRunLines, LinesThatCannotPrintAreListed) {
  ScopedHostRoot root(TestRootName());
  const std::string bytes = Line("  1", "1001", "Tab\\there Co", "N") + Line("  1", "1002", "Bell\a Co", "N") +
                            Line("  1", "1003", "Good Co", "N") + std::string("  1\t1004\t12/01/2026\n") +
                            std::string("  2\t1005\t12/01/2026\n") + std::string("  1\t9999\n") + "a note\n" +
                            "  1\t1006\t12/01/2026\tNul" + std::string(1, '\0') + "Co\t10\tN\tN\tMemo\tADM\t12/01/2026\n";
  WriteRegister(bytes);
  ClearLogs();
  RejectingLibrary::Reset();
  EXPECT_EQ(RunCheckRange(Range("1", "1000", "1999", false), RejectingLibrary::Callbacks()), 1);
  ASSERT_EQ(RejectingLibrary::added.size(), 1u);
  EXPECT_STREQ(RejectingLibrary::added[0].ChkNum, "1003");
  EXPECT_EQ(ReadErrorLog(), (std::vector<std::string>{
                                "76: fPrintCheckRange: check 1001 of bank 1: the payee holds a control character",
                                "76: fPrintCheckRange: check 1002 of bank 1: the payee holds a control character",
                                "76: fPrintCheckRange: check 1006 of bank 1: the payee holds a NUL byte",
                                "76: fPrintCheckRange: check 1004 of bank 1: its register line holds 3 fields; a "
                                "check needs 8"}));
  EXPECT_EQ(RegisterBytes(), bytes);
}

// Lines appended meanwhile by a writer that takes no lock are kept by every change of a run:
// 300 checks marked and given back while a second writer appends 200 lines, one a
// millisecond, reopening the register for each line or holding one descriptor for the whole
// run (a shell loop with one ">>").
TEST(CheckRunLines, LinesAppendedDuringARunAreKept) {
  enum class Writer { kReopensPerLine, kHoldsOneDescriptor };
  for (const Writer how : {Writer::kReopensPerLine, Writer::kHoldsOneDescriptor}) {
    SCOPED_TRACE(how == Writer::kReopensPerLine ? "reopens per line" : "holds one descriptor");
    ScopedHostRoot root(TestRootName());
    std::string bytes;
    for (int n = 1; n <= 300; ++n) bytes += Line("  1", std::to_string(5000 + n).c_str(), "Payee", "N");
    WriteRegister(bytes);
    std::string hostPath;
    ASSERT_EQ(platform::winenv::ResolvePath(StatePath("checks.txt"), hostPath), 0u);
    std::atomic<bool> go{false};
    std::atomic<int> appended{0};
    std::thread writer([&] {
      std::ofstream held;
      if (how == Writer::kHoldsOneDescriptor) held.open(hostPath, std::ios::app);
      while (!go) std::this_thread::yield();
      for (int i = 1; i <= 200; ++i) {
        const std::string line = Line("  3", std::to_string(i).c_str(), "Appended", "N");
        if (how == Writer::kHoldsOneDescriptor) {
          held << line << std::flush;
        } else {
          std::ofstream(hostPath, std::ios::app) << line;
        }
        ++appended;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    RejectingLibrary::Reset();
    RejectingLibrary::duringPrint = [&] {
      while (appended < 100) std::this_thread::yield();
    };
    go = true;
    EXPECT_EQ(RunCheckRange(Range("1", "1", "99999", false), RejectingLibrary::Callbacks()), 300);
    writer.join();
    const std::string after = RegisterBytes();
    size_t appendedBytes = 0;
    for (int i = 1; i <= 200; ++i) {
      const std::string line = Line("  3", std::to_string(i).c_str(), "Appended", "N");
      EXPECT_NE(after.find(line), std::string::npos) << i;
      appendedBytes += line.size();
    }
    EXPECT_EQ(after.size(), bytes.size() + appendedBytes);  // every line once, none written over
    EXPECT_EQ(after.substr(0, bytes.size()), bytes);  // the run's own lines given back
  }
}

// A run records what it is about to change before it marks anything, and removes the record
// once it settled; a record its run still holds is left alone, one whose run ended without
// settling (a kill) gives its checks their flags from before the run, and says which.
TEST(CheckRunLines, ARunThatDidNotSettleIsSettledByTheNextStart) {
  ScopedHostRoot root(TestRootName());
  const std::string bytes = Line("  1", "1001", "One", "N") + Line("  1", "1002", "Two", "N") +
                            Line("  1", "1003", "Three", "Y");
  WriteRegister(bytes);
  RejectingLibrary::Reset();
  std::vector<std::string> whileRunning;
  RejectingLibrary::duringPrint = [&] {
    // A start meanwhile leaves the running run's record alone.
    EXPECT_EQ(SettleUnfinishedCheckRuns(), "");
    whileRunning = Lines(RegisterBytes());
  };
  EXPECT_EQ(RunCheckRange(Range("1", "1001", "1002", false), RejectingLibrary::Callbacks()), 2);
  ASSERT_EQ(whileRunning.size(), 3u);
  EXPECT_EQ(whileRunning[0], Line("  1", "1001", "One", "Y"));
  EXPECT_EQ(RegisterBytes(), bytes);
  std::vector<platform::winenv::FileInfo> records;
  (void)platform::winenv::ListFolder(StatePath("checkruns"), "*.*", records);
  EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const auto& f) { return !f.IsDirectory(); }));

  // A run that was killed after marking: its record stands, no one holds it.
  WriteRegister(Line("  1", "1001", "One", "Y") + Line("  1", "1002", "Two", "Y") + Line("  1", "1003", "Three", "Y"));
  {
    CheckRunRecord killed;
    ASSERT_EQ(killed.Begin({{"  1", "1001", "N", "N", 0, Content(Line("  1", "1001", "One", "Y"))},
                            {"  1", "1002", "N", "N", static_cast<int64_t>(Line("  1", "1001", "One", "Y").size()),
                             Content(Line("  1", "1002", "Two", "Y"))}}),
              0u);
    killed.Keep();
  }
  EXPECT_EQ(SettleUnfinishedCheckRuns(),
            "A check run that did not finish left checks marked printed; they have their flags back: checks "
            "1001\x96" "1002 of bank 1, 2.");
  EXPECT_EQ(RegisterBytes(), bytes);
  EXPECT_EQ(SettleUnfinishedCheckRuns(), "");
}

// A give-back the register cannot take is said as what it is: the checks stay marked
// printed, named in the box and the error log (never "keeps its flags"), and the run's record
// stays, so that the next start gives them back once the register can be written.
TEST(CheckRunLines, AGiveBackThatCannotBeWrittenSaysTheChecksStayMarked) {
  ScopedHostRoot root(TestRootName());
  const std::string bytes = Line("  1", "1001", "One", "N") + Line("  1", "1002", "Two", "N");
  WriteRegister(bytes);
  ClearLogs();
  RejectingLibrary::Reset();
  RejectingLibrary::duringPrint = [] { testing::SharedMachine().AddFault("denywrite", StatePath("checks.txt"), ""); };
  EXPECT_EQ(RunCheckRange(Range("1", "1001", "1002", false), RejectingLibrary::Callbacks()), 2);
  testing::SharedMachine().ClearFaults();
  RejectingLibrary::Reset();
  EXPECT_EQ(RegisterBytes(), Line("  1", "1001", "One", "Y") + Line("  1", "1002", "Two", "Y"));
  const std::vector<std::string> errors = ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("; these checks stay marked printed: checks 1001\x96" "1002 of bank 1, 2. The next "
                           "check run gives them their flags back."),
            std::string::npos)
      << errors[0];
  for (const std::string& e : errors) EXPECT_EQ(e.find("keeps its flags"), std::string::npos) << e;
  EXPECT_EQ(SettleUnfinishedCheckRuns(),
            "A check run that did not finish left checks marked printed; they have their flags back: checks "
            "1001\x96" "1002 of bank 1, 2.");
  EXPECT_EQ(RegisterBytes(), bytes);
}

// Workstation: a check run in a forked process (another workstation's program): it marks its
// checks, waits at its print until answered, then keeps them printed (Yes) or gives every one
// its flags back (No), or is killed there. Its exit status is the number of checks it added.
class Workstation {
public:
  explicit Workstation(const CheckRangeRequest& request) {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) return;
    answerFd = toChild_[0];
    waitingFd = fromChild_[1];
    added.clear();
    _exit(RunCheckRange(request, {Add, Status, Print}));
  }
  ~Workstation() {
    if (pid_ > 0) Kill();
    for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1]}) close(fd);
  }
  // WaitAtPrint: true once the run waits at its print.
  bool WaitAtPrint() {
    char c = 0;
    return pid_ > 0 && read(fromChild_[0], &c, 1) == 1;
  }
  // Answer: 'y' or 'n'; the run's exit status.
  int Answer(char answer) {
    if (write(toChild_[1], &answer, 1) != 1) return -1;
    int status = 0;
    const pid_t pid = std::exchange(pid_, -1);
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  void Kill() {
    const pid_t pid = std::exchange(pid_, -1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

private:
  static inline int answerFd = -1, waitingFd = -1;
  static inline std::vector<TCheckPrintRecord> added;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(*r);
    return 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char, char) {
    char answer = 'n';
    if (write(waitingFd, "w", 1) != 1 || read(answerFd, &answer, 1) != 1) _exit(100);
    if (answer == 'y') return 0;
    for (const TCheckPrintRecord& r : added) (void)GiveCheckFlagsBack(r.BankNum, r.ChkNum, r.PrevPrint, r.PrevIssue);
    return -1;
  }
  pid_t pid_ = -1;
  int toChild_[2] = {-1, -1};
  int fromChild_[2] = {-1, -1};
};

// PrintedFlags: the printed flag of each check first..last of bank 1 ("NNYY").
std::string PrintedFlags(int first, int last) {
  std::string flags;
  for (int n = first; n <= last; ++n) {
    const std::optional<StoredCheck> c = FindCheck("1", std::to_string(n));
    flags += c ? c->printed : "?";
  }
  return flags;
}

// A check belongs to one run at a time: while workstation A's run of 3001 to 3010 waits at its
// print, workstation B's Reprint of 3005 to 3015 leaves 3005 to 3010 out and says so, and
// prints 3011 to 3015. Whichever answers first, and when A is killed at its print (the next
// start settles it), A's No gives back only its own checks and B's accepted checks stay
// marked. A killed before B starts is settled by B's start, which then takes the checks.
TEST(CheckRunsAtTwoWorkstations, ACheckBelongsToOneRunAtATime) {
  enum class Steps { kBYesThenANo, kANoThenBYes, kBYesThenAKilled, kAKilledBeforeB };
  const struct {
    const char* what;
    Steps steps;
    const char* flags;  // printed flags of 3001 to 3015 afterwards
    int addedByB;
  } cases[] = {
      {"B answers Yes, then A No", Steps::kBYesThenANo, "NNNNNNNNNNYYYYY", 5},
      {"A answers No, then B Yes", Steps::kANoThenBYes, "NNNNNNNNNNYYYYY", 5},
      {"B answers Yes, A is killed at its print", Steps::kBYesThenAKilled, "NNNNNNNNNNYYYYY", 5},
      {"A is killed before B starts", Steps::kAKilledBeforeB, "NNNNYYYYYYYYYYY", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedHostRoot root(TestRootName());
    std::string bytes;
    for (int n = 3001; n <= 3015; ++n) bytes += Line("  1", std::to_string(n).c_str(), "Payee", "N");
    WriteRegister(bytes);
    ClearLogs();
    CheckRangeRequest reprint = Range("1", "3005", "3015", true);
    Workstation a(Range("1", "3001", "3010", false));
    ASSERT_TRUE(a.WaitAtPrint());
    EXPECT_EQ(PrintedFlags(3001, 3015), "YYYYYYYYYYNNNNN");
    std::string settled;
    if (c.steps == Steps::kAKilledBeforeB) {
      a.Kill();
      Workstation b(reprint);
      ASSERT_TRUE(b.WaitAtPrint());
      EXPECT_EQ(b.Answer('y'), c.addedByB);
    } else {
      Workstation b(reprint);
      ASSERT_TRUE(b.WaitAtPrint());
      EXPECT_EQ(PrintedFlags(3001, 3015), "YYYYYYYYYYYYYYY");
      if (c.steps == Steps::kANoThenBYes) {
        EXPECT_EQ(a.Answer('n'), 10);
        EXPECT_EQ(b.Answer('y'), c.addedByB);
      } else {
        EXPECT_EQ(b.Answer('y'), c.addedByB);
        if (c.steps == Steps::kBYesThenANo) {
          EXPECT_EQ(a.Answer('n'), 10);
        } else {
          a.Kill();
          settled = SettleUnfinishedCheckRuns();
        }
      }
      const std::vector<std::string> errors = ReadErrorLog();
      EXPECT_NE(std::find(errors.begin(), errors.end(),
                          "76: fPrintCheckRange: 3005\x96" "3010 are being printed at another workstation; this run "
                          "leaves them out"),
                errors.end());
    }
    EXPECT_EQ(PrintedFlags(3001, 3015), c.flags);
    if (c.steps == Steps::kBYesThenAKilled) {
      EXPECT_EQ(settled, "A check run that did not finish left checks marked printed; they have their flags back: "
                         "checks 3001\x96" "3010 of bank 1, 10.");
    }
    EXPECT_EQ(SettleUnfinishedCheckRuns(), "");
  }
}

// A change of the register killed midway (marking the run's checks, or giving them back) is
// put back from its journal by whoever takes the register's lock next: the register then reads
// byte for byte as before that change; settling the killed run then gives the marks back.
TEST(CheckRegisterJournal, AChangeKilledMidwayIsPutBackByTheNextStart) {
  const struct {
    const char* what;
    bool givingBack;
    const char* crashAt;  // bytes written to the register before the kill
  } cases[] = {
      {"marking, first byte", false, "1"},
      {"marking, midway", false, "2000"},
      {"giving back, first byte", true, "1"},
      {"giving back, midway", true, "2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedHostRoot root(TestRootName());
    std::string bytes, marked;
    for (int n = 5001; n <= 5300; ++n) {
      bytes += Line("  1", std::to_string(n).c_str(), "Payee", "N");
      marked += Line("  1", std::to_string(n).c_str(), "Payee", "Y");
    }
    WriteRegister(bytes);
    const pid_t child = fork();
    if (child == 0) {
      if (!c.givingBack) testing::SharedMachine().AddFault("crash", StatePath("checks.txt"), c.crashAt);
      RejectingLibrary::Reset();
      RejectingLibrary::duringPrint = [&] {
        testing::SharedMachine().AddFault("crash", StatePath("checks.txt"), c.crashAt);
      };
      (void)RunCheckRange(Range("1", "1", "99999", false), RejectingLibrary::Callbacks());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    testing::SharedMachine().ClearFaults();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(platform::winenv::FileExists(RegisterJournalPath()));
    EXPECT_NE(RegisterBytes(), c.givingBack ? marked : bytes);  // the change was under way
    {
      RegisterLock lock;
      EXPECT_EQ(lock.Error(), 0u);
    }
    EXPECT_EQ(RegisterBytes(), c.givingBack ? marked : bytes);
    EXPECT_FALSE(platform::winenv::FileExists(RegisterJournalPath()));
    const std::string settled = SettleUnfinishedCheckRuns();
    EXPECT_NE(settled.find(c.givingBack ? "they have their flags back: checks 5001\x96" "5300 of bank 1, 300."
                                        : "these have their flags from before it already: checks 5001\x96" "5300 of "
                                          "bank 1, 300."),
              std::string::npos)
        << settled;
    EXPECT_EQ(RegisterBytes(), bytes);
  }
}

// Settling says what it did, briefly: the checks as ranges with a count; those changed in
// the register since are left as it holds them ("left marked printed" only when they are); a
// record that is no record is named as unreadable and removed, changing nothing; a record cut
// in its last line (its run ended writing it, before marking) names that check and changes
// nothing.
TEST(CheckRunLines, SettlingSaysWhatItDidBriefly) {
  std::string unmarked, marked;
  std::vector<CheckRunEntry> entries;
  for (int n = 20001; n <= 21000; ++n) {
    const std::string number = std::to_string(n);
    entries.push_back({"  1", number, "N", "N", static_cast<int64_t>(marked.size()),
                       Content(Line("  1", number.c_str(), "Payee", "Y"))});
    unmarked += Line("  1", number.c_str(), "Payee", "N");
    marked += Line("  1", number.c_str(), "Payee", "Y");
  }
  // The first two lines changed since the run marked them (their payee): one still printed,
  // one not.
  const std::string changedHead = Line("  1", "20001", "Payfe", "Y") + Line("  1", "20002", "Payfe", "N");
  const std::string changed = changedHead + marked.substr(changedHead.size());
  const std::string cutRecord = JoinFields({"  1", "20001", "N", "N", "0", entries[0].markedLine}) + "\n" +
                                JoinFields({"  1", "20002", "N", "N", std::to_string(entries[1].offset)}).substr(0, 20);
  const struct {
    const char* what;
    std::string registerBytes;
    std::string record;  // "" : the entries
    std::string said;    // "%s": the record's path
    std::string after;   // the register afterwards
  } cases[] = {
      {"killed at its box", marked, "",
       "A check run that did not finish left checks marked printed; they have their flags back: checks "
       "20001\x96" "21000 of bank 1, 1,000.",
       unmarked},
      {"killed after giving back", unmarked, "",
       "A check run that did not finish had left no check marked printed; these have their flags from before it "
       "already: checks 20001\x96" "21000 of bank 1, 1,000.",
       unmarked},
      {"changed since", changed, "",
       "A check run that did not finish left checks marked printed; they have their flags back: checks "
       "20003\x96" "21000 of bank 1, 998; changed in the register since, these are left marked printed as it holds "
       "them: check 20001 of bank 1; changed in the register since, these keep what it holds now: check 20002 of "
       "bank 1.",
       changedHead + unmarked.substr(changedHead.size())},
      {"garbage", marked, std::string("\x01\x02 not a record\n", 17),
       "The record of a check run that did not finish, %s, cannot be read (its line 1 names no check the run "
       "marked); it is removed and changed nothing.",
       marked},
      {"cut last line", marked, cutRecord,
       "A check run that did not finish ended while writing its record, before it marked any check; the record's "
       "last line (check 20002 of bank 1) was cut. Its checks keep what the register holds.",
       marked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedHostRoot root(TestRootName());
    WriteRegister(c.registerBytes);
    const std::string path = StatePath("checkruns") + "\\run-1.txt";
    if (c.record.empty()) {
      CheckRunRecord killed;
      ASSERT_EQ(killed.Begin(entries), 0u);
      killed.Keep();
    } else {
      ASSERT_EQ(platform::winenv::ForceFolders(StatePath("checkruns")), 0u);
      ASSERT_EQ(platform::winenv::WriteWholeFile(path, c.record), 0u);
    }
    std::string said = c.said;
    if (const size_t at = said.find("%s"); at != std::string::npos) said.replace(at, 2, path);
    EXPECT_EQ(SettleUnfinishedCheckRuns(), said);
    EXPECT_TRUE(RegisterBytes() == c.after);
    EXPECT_FALSE(platform::winenv::FileExists(path));
  }
}

// A stub line the record cannot hold is wrapped at its words, never cut: each piece fits the
// record's 133 bytes, the pieces hold every word in order, and an amount the line ends with
// stays whole at the end of its last piece.
TEST(StubRecordLines, LongLinesAreWrappedWhole) {
  auto words = [](std::string text) {
    std::vector<std::string> out;
    size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
      const size_t end = text.find(' ', start);
      out.push_back(text.substr(start, end - start));
      start = end;
    }
    return out;
  };
  std::string prose;
  while (prose.size() < 400) prose += "Replacement toner cartridges for the second floor ";
  const std::string longWord(300, 'W');
  const struct {
    const char* what;
    std::string line;
    size_t pieces;
    std::string amount;  // the last piece's ending, "" for none
  } cases[] = {
      {"fits", "Copy paper, 10 cases          100.00", 1, "100.00"},
      {"exactly 133", std::string(121, 'a') + "   99,999.99", 1, "99,999.99"},
      {"134 with an amount", prose.substr(0, 122) + "   99,999.99", 2, "99,999.99"},
      {"400 with an amount", prose.substr(0, 400) + "   1,234,567.89", 4, "1,234,567.89"},
      {"text then an amount that needs a piece of its own", prose.substr(0, 130) + " 5.00", 2, "5.00"},
      {"one long word", longWord, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> pieces = StubRecordLines({c.line});
    EXPECT_EQ(pieces.size(), c.pieces);
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_LE(piece.size(), kStubLineBytes) << piece;
      joined += (c.what == std::string("one long word") ? "" : " ") + piece;
    }
    if (c.what == std::string("one long word")) {
      std::string glued;
      for (const std::string& piece : pieces) glued += platform::base::Trim(piece);
      EXPECT_EQ(glued, longWord);
    } else {
      EXPECT_EQ(words(joined), words(c.line));
    }
    if (!c.amount.empty()) {
      const std::string& last = pieces.back();
      EXPECT_EQ(last.substr(last.size() - c.amount.size()), c.amount) << last;
      EXPECT_EQ(AmountAtEnd(last), last.size() - c.amount.size()) << last;
    }
  }
  // A record carries the first 44 of them.
  StoredCheck check = Check("  1", "1001", "12/01/2026", "Payee", 1, "N");
  for (int i = 1; i <= 50; ++i) check.detailLines.push_back("Line " + std::to_string(i) + "   1.00");
  check.detailLines[0] = prose.substr(0, 200) + "   7.00";
  const TCheckPrintRecord r = CheckRecord(check, true);
  const std::vector<std::string> pieces = StubRecordLines(check.detailLines);
  ASSERT_EQ(pieces.size(), 51u);
  for (size_t i = 0; i < kStubLinesInRecord; ++i) {
    EXPECT_EQ(std::string(r.DetailLine[i], strnlen(r.DetailLine[i], kStubLineBytes)), pieces[i]) << i;
  }
}

}  // namespace
}  // namespace platform::host
