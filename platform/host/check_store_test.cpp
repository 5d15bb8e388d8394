// File: platform/host/check_store_test.cpp
// The main program's check register and check run: the checks of a range handed to the
// check-printing library one record at a time, then printed; Cancel stops the run; and the
// check report drawn from the temporary check table.
#include "platform/host/check_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/check_printing.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/files.h"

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

}  // namespace
}  // namespace platform::host
