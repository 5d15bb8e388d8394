// File: checks/checks_library_test.cpp
// libchecks.so loaded with dlopen against the stand-in host, driven as the main program drives
// it: a check run through the library's run entry (what fPrintChecks does without its dialog),
// the host's fPrintCheckRange calling back fUpdateStatus, fAddCheckToTable and fPrintTheChecks,
// and what reached the register, the table, the report, the journal and the logs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/host/host_files.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/registry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "checks/check_columns.h"
#include "checks/exports.h"
#include "checks/print_run.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_state.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/host/agency/agency_data.h"
#include "testkit/built_library.h"
#include "testkit/run_program.h"

namespace checks {
namespace {

namespace host = platform::host;
namespace ui = platform::ui;

using RunEntry = void (*)(const char*, const char*, const char*, const PrintRange*, int32_t);
constexpr const char* kRunSymbol = "ChecksTestRunCheckRuns";
constexpr const char* kDatabase = "CHECKSDB";

const testkit::BuiltLibrary& Library() { return testkit::LoadBuiltLibrary("libchecks.so"); }

host::StoredCheck Stored(std::string number, double amount, std::string payee, std::string printed = "N") {
  host::StoredCheck c;
  c.bank = "  1";
  c.number = std::move(number);
  c.date = "12/01/2026";
  c.payee = std::move(payee);
  c.amount = amount;
  c.printed = printed;
  c.issued = printed;
  c.description = "Memo " + c.number;
  c.enteredBy = "ADM";
  c.entryDate = "12/01/2026";
  return c;
}

PrintRange Range(std::string first = "00001", std::string last = "99999") {
  PrintRange r;
  r.bank = "  1";
  r.firstCheck = std::move(first);
  r.lastCheck = std::move(last);
  r.firstDate = "01/01/2026";
  r.lastDate = "12/31/2026";
  return r;
}

// Journal: the journal records of one call.
std::vector<host::Fields> Journal(const std::string& call) {
  std::vector<host::Fields> out;
  for (const host::Fields& f : host::ReadJournal()) {
    if (!f.empty() && f[0] == call) out.push_back(f);
  }
  return out;
}

bool Contains(const std::vector<std::string>& lines, const std::string& fragment) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

class ChecksLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(Library().module, nullptr) << Library().error;
    // The machine is the test program's own: the print dialog's settings an earlier test left
    // are not this test's.
    const uint32_t cleared = platform::winenv::RegDeleteKeyTree(platform::winenv::RegRoot::kCurrentUser,
                                                                "Software\\Temp\\checks");
    ASSERT_TRUE(cleared == 0 || cleared == 2) << cleared;
    run_ = testkit::LibraryEntry<RunEntry>(Library(), kRunSymbol);
    printChecks_ = testkit::LibraryEntry<decltype(&::fPrintChecks)>(Library(), "fPrintChecks");
    ASSERT_NE(printChecks_, nullptr);
    renum_ = testkit::LibraryEntry<decltype(&::fShowRenumDlg)>(Library(), "fShowRenumDlg");
    ASSERT_NE(renum_, nullptr);
    showLogo_ = testkit::LibraryEntry<decltype(&::ShowLogo)>(Library(), "ShowLogo");
    hideLogo_ = testkit::LibraryEntry<decltype(&::HideLogo)>(Library(), "HideLogo");
    ASSERT_TRUE(showLogo_ && hideLogo_);
    add_ = testkit::LibraryEntry<decltype(&::fAddCheckToTable)>(Library(), "fAddCheckToTable");
    status_ = testkit::LibraryEntry<decltype(&::fUpdateStatus)>(Library(), "fUpdateStatus");
    print_ = testkit::LibraryEntry<decltype(&::fPrintTheChecks)>(Library(), "fPrintTheChecks");
    reset_ = testkit::LibraryEntry<decltype(&::ResetPrintFlags)>(Library(), "ResetPrintFlags");
    ASSERT_TRUE(run_ && add_ && status_ && print_ && reset_);
    // Without a status window fUpdateStatus answers the cancel flag, which lasts from an
    // earlier test's Cancel until a status window is shown: what it is now is where this
    // test starts.
    noWindow_ = status_("");
    // The agency's paths: "riskdb" <root>\DATA, "rptdir" <root>\REPORTS, and the SQL name on the
    // same database as "riskdb".
    platform::host::agency::AgencyData agency;
    agency.SqlName(kDatabase);
    agency.Profile(platform::host::agency::kBank, "01", "1", "First Bank");
    agency.Profile(platform::host::agency::kProducer, "01", "ADM", "Admin Producer");
    ASSERT_EQ(agency.Build(), "");
    data_ = host::IndexEntry("riskdb");
    ASSERT_EQ(data_, root_.Root() + "\\DATA");
    ASSERT_EQ(platform::winenv::ForceFolders(root_.Root() + "\\REPORTS"), 0u);
    host::SetContext(host::kChainOpr, "ADM");
    host::PutCheck(Stored("1001", 125.5, "Office Supply Co"));
    host::PutCheck(Stored("1002", 1200, "Acme Insurance Company"));
    host::PutCheck(Stored("1003", 310.25, "Jane Doe"));
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  }
  void TearDown() override { EXPECT_EQ(script_.Problems(), ""); }

  void SetPaths(const std::string& riskdb, const std::string& rptdir) {
    ASSERT_EQ(host::SetIndexEntry("riskdb", riskdb), 0);
    ASSERT_EQ(host::SetIndexEntry("sqlname", kDatabase), 0);
    ASSERT_EQ(host::SetIndexEntry("dserver", "localhost"), 0);
    ASSERT_EQ(host::SetIndexEntry("rptdir", rptdir), 0);
  }

  void Run(const std::vector<PrintRange>& runs, const std::string& database = kDatabase) {
    testkit::ScopedLibraryUiDriver use(Library(), script_);
    run_(database.c_str(), "  1", "", runs.data(), static_cast<int32_t>(runs.size()));
  }

  // PrintChecks: fPrintChecks as the main program calls it, on 12/14/2026; the person acts on
  // "Print Checks" as actions say (they must close it).
  int32_t PrintChecks(const char* bank, const char* check, ui::ScriptedDriver::FormActions actions,
                      const char* database = kDatabase) {
    script_.ExpectForm("Print Checks", std::move(actions));
    platform::base::SimulatedClock clock(platform::base::EncodeDate(2026, 12, 14) + 0.5);
    testkit::ScopedLibraryClock time(Library(), clock);
    testkit::ScopedLibraryUiDriver use(Library(), script_);
    return printChecks_(database, bank, check);
  }

  // ReprintAllSaying: a run over every check of bank 1, printed or not, during which the main
  // program shows one message box of that caption (answered OK); what it said.
  std::string ReprintAllSaying(const char* caption) {
    std::string said;
    script_.ExpectForm(caption, [&](ui::TForm& f) {
      said = ui::FindControl(f, "lblPrompt").Caption();
      f.SetModalResult(ui::mrOk);
    });
    host::SetDialogDriver(&script_);
    PrintRange reprint = Range();
    reprint.reprint = true;
    Run({reprint});
    host::SetDialogDriver(nullptr);
    return said;
  }

  // Rows: the rows of a check table now.
  int64_t RowCount(const std::string& table) {
    platform::pvdb::TPvQuery q("count");
    q.SetDatabaseName(kDatabase);
    q.SetSQL("select count(*) from " + QuotedName(table));
    q.Open();
    return q.Fields(0).AsInteger();
  }

  std::vector<std::string> PrintedNumbers() {
    std::vector<std::string> numbers;
    for (const host::CheckRow& row : host::LastCheckReport().rows) numbers.push_back(host::CheckField(row, "ChkNum"));
    return numbers;
  }

  host::testing::ScopedHostRoot root_{host::testing::TestRootName()};
  std::string data_;
  int32_t noWindow_ = 0;  // fUpdateStatus's answer with no status window at the start
  ui::ScriptedDriver script_;
  RunEntry run_ = nullptr;
  decltype(&::fPrintChecks) printChecks_ = nullptr;
  decltype(&::fShowRenumDlg) renum_ = nullptr;
  decltype(&::ShowLogo) showLogo_ = nullptr;
  decltype(&::HideLogo) hideLogo_ = nullptr;
  decltype(&::fAddCheckToTable) add_ = nullptr;
  decltype(&::fUpdateStatus) status_ = nullptr;
  decltype(&::fPrintTheChecks) print_ = nullptr;
  decltype(&::ResetPrintFlags) reset_ = nullptr;
};

// Every field of the record lands in its column: a distinct value in each, a 10-character
// number without a zero byte taken whole, a field starting with a zero byte empty, a state
// cut to the column's two characters; CurOpr and Processed are never written.
TEST_F(ChecksLibraryTest, RecordToRow) {
  host::StoredCheck c = Stored("1234567890", 98765.43, "Payee Name");
  c.address1 = "Address One";
  c.address2 = "";  // the record's field starts with a zero byte
  c.city = "City Name";
  c.state = "CAL";
  c.zip = "12345-6789";
  c.vendorInvoice = "INV-77";
  for (int i = 1; i <= 44; ++i) c.detailLines.push_back("Detail line " + std::to_string(i));
  host::PutCheck(c);
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("1234567890", "1234567890")});
  const auto& rows = host::LastCheckReport().rows;
  ASSERT_EQ(rows.size(), 1u);
  const host::CheckRow& row = rows[0];
  const host::TCheckPrintRecord record = host::CheckRecord(c, true);
  const auto* image = reinterpret_cast<const unsigned char*>(&record);
  for (const CheckColumn& col : CheckColumns()) {
    std::string want;
    if (col.source == ColumnSource::kText) {
      want = RecordText(image, col.offset, col.width);
      const size_t open = col.sqlType.find('(');
      want = platform::base::Trim(want.substr(0, std::stoul(col.sqlType.substr(open + 1))));
    }
    if (col.source == ColumnSource::kDouble) want = "98,765.43";
    if (col.source == ColumnSource::kInt32) want = "1";
    if (col.source == ColumnSource::kAutoKey) continue;
    EXPECT_EQ(host::CheckField(row, col.name), want) << col.name;
  }
  EXPECT_EQ(host::CheckField(row, "ChkNum"), "1234567890");
  EXPECT_EQ(host::CheckField(row, "State"), "CA");
  EXPECT_EQ(host::CheckField(row, "Address2"), "");
  EXPECT_EQ(host::CheckField(row, "DetailLine1"), "Detail line 1");
  EXPECT_EQ(host::CheckField(row, "DetailLine44"), "Detail line 44");
  EXPECT_EQ(host::CheckField(row, "DollarText"), "Ninety-Eight Thousand Seven Hundred Sixty-Five and 43/100");
  EXPECT_EQ(host::CheckField(row, "CurOpr"), "");
  EXPECT_EQ(host::CheckField(row, "Processed"), "");
  EXPECT_TRUE(Contains(host::ReadDebugLog(), "Got chk num   1-1234567890"));
}

// The first Print creates the operator's table (with the traces), as pvdb defines it; later
// Prints empty and reuse it; it is empty once the module is freed; AutoKey keeps rising across
// Prints and module lifetimes.
TEST_F(ChecksLibraryTest, TableCreatedOnceThenEmptiedAndReused) {
  host::SetContext(host::kChainOpr, "TBL");
  script_.ExpectBox("Checks Print ok?", ui::mrYes).ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("1001", "1001"), Range("1002", "1003")});
  const std::vector<std::string> debug = host::ReadDebugLog();
  EXPECT_EQ(std::count_if(
                debug.begin(), debug.end(),
                [](const std::string& l) { return l.rfind("SQL For Create [CREATE TABLE \"_TBLCHKPRT2\"", 0) == 0; }),
            1);
  EXPECT_TRUE(Contains(debug, "Created the table... "));
  EXPECT_TRUE(Contains(debug, "Now process the range"));
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1002", "1003"}));  // the second report: its own rows
  EXPECT_EQ(Journal("vPrintCRTempFile")[0][6], "1");
  const int firstKey = std::stoi(host::CheckField(host::LastCheckReport().rows[0], "AutoKey"));
  EXPECT_EQ(RowCount("_TBLCHKPRT2"), 0);
  // The created table is the one pvdb defines.
  platform::pvdb::TPvTable t("t");
  t.SetDatabaseName(kDatabase);
  t.SetTableName("_TBLCHKPRT2");
  t.Open();
  const platform::pvdb::TableDef want = platform::pvdb::CheckPrintTableDef("_TBLCHKPRT2");
  ASSERT_EQ(t.Definition().columns.size(), want.columns.size());
  for (size_t i = 0; i < want.columns.size(); ++i) {
    EXPECT_EQ(t.Definition().columns[i].name, want.columns[i].name);
    EXPECT_EQ(t.Definition().columns[i].type, want.columns[i].type) << want.columns[i].name;
    EXPECT_EQ(t.Definition().columns[i].width, want.columns[i].width) << want.columns[i].name;
  }
  ASSERT_EQ(t.Definition().indexes.size(), 1u);
  EXPECT_EQ(t.Definition().indexes[0].name, "Index1");
  t.Close();
  // A second module lifetime: no creation, AutoKey goes on rising.
  host::PutCheck(Stored("1001", 125.5, "Office Supply Co"));
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("1001", "1001")});
  const std::vector<std::string> later = host::ReadDebugLog();
  auto creations = [](const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("SQL For Create", 0) == 0; });
  };
  EXPECT_EQ(creations(later), creations(debug));
  EXPECT_GT(std::stoi(host::CheckField(host::LastCheckReport().rows[0], "AutoKey")), firstKey);
}

// The table's name comes from the operator's code: blanks trimmed, an empty code, a code with
// a '"'; a code with a control character is refused as a creation failure.
TEST_F(ChecksLibraryTest, TableNamesOfOperators) {
  struct Case {
    std::string oper;
    std::string table;
  };
  for (const Case& c : {Case{" AB ", "_ABCHKPRT2"}, Case{"", "_CHKPRT2"}, Case{"Q\"T", "_Q\"TCHKPRT2"}}) {
    host::SetContext(host::kChainOpr, c.oper);
    for (const char* n : {"1001", "1002", "1003"}) ASSERT_TRUE(host::SetCheckFlags("1", n, "N", "N"));
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    Run({Range()});
    ASSERT_FALSE(Journal("vPrintCRTempFile").empty()) << c.oper;
    EXPECT_EQ(Journal("vPrintCRTempFile").back()[2], data_ + "\\" + c.table + ".mkd") << c.oper;
    EXPECT_EQ(PrintedNumbers().size(), 3u) << c.oper;
  }
  // The stand-in's settings refuse control characters, so the context file is written as a
  // main program holding such a code would leave it.
  const std::string withControl = std::string("A") + '\x01' + "B";
  EXPECT_FALSE(host::SetContext(host::kChainOpr, withControl));
  {
    std::string bytes;
    ASSERT_EQ(platform::winenv::ReadWholeFile(host::StatePath("context.ini"), bytes), 0u);
    platform::winenv::IniText context(bytes);
    context.WriteString("Context", host::kChainOpr, withControl);
    ASSERT_EQ(platform::winenv::WriteWholeFile(host::StatePath("context.ini"), context.Text()), 0u);
  }
  const size_t printed = Journal("vPrintCRTempFile").size();
  script_.ExpectBox("Exception: The operator code holds a control character Creating temp file _" + withControl +
                        "CHKPRT2 in [" + kDatabase + "]",
                    ui::mrOk);
  Run({Range()});
  EXPECT_EQ(Journal("vPrintCRTempFile").size(), printed);
}

// Three checks answered Yes: the host read every row, the data file is named right whether
// "riskdb" ends in "\" or not, the register is marked, and the PDF has a page per check with
// its payee and amount.
TEST_F(ChecksLibraryTest, PrintAnsweredYes) {
  for (const std::string& riskdb : {data_, data_ + "\\"}) {
    SetPaths(riskdb, root_.Root() + "\\REPORTS\\");
    for (const char* n : {"1001", "1002", "1003"}) ASSERT_TRUE(host::SetCheckFlags("1", n, "N", "N"));
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    Run({Range()});
    const host::Fields printed = Journal("vPrintCRTempFile").back();
    EXPECT_EQ(printed[1], root_.Root() + "\\REPORTS\\chkprt1.rpt");
    EXPECT_EQ(printed[2], data_ + "\\_ADMCHKPRT2.mkd");
    EXPECT_EQ(printed[3], "1");
    EXPECT_EQ(printed[6], "3");
    EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002", "1003"}));
    EXPECT_EQ(Journal("fPrintTheChecks").back(), (host::Fields{"fPrintTheChecks", "1", "1", "0"}));
    for (const char* n : {"1001", "1002", "1003"}) EXPECT_EQ(host::FindCheck("1", n)->printed, "Y") << n;
  }
  const auto doc = host::LayOutChecks(host::LastCheckReport().rows, "Print Checks");
  ASSERT_EQ(doc.pages.size(), 3u);
  const std::pair<const char*, const char*> want[] = {
      {"Office Supply Co", "$ 125.50"}, {"Acme Insurance Company", "$ 1,200.00"}, {"Jane Doe", "$ 310.25"}};
  for (size_t p = 0; p < 3; ++p) {
    std::vector<std::string> texts;
    for (const auto& t : doc.pages[p].texts) texts.push_back(t.text);
    EXPECT_TRUE(Contains(texts, want[p].first)) << p;
    EXPECT_TRUE(Contains(texts, want[p].second)) << p;
  }
  std::string pdf;
  ASSERT_EQ(platform::winenv::ReadWholeFile(host::LastCheckReport().pdfPath, pdf), 0u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);  // the page tree holds three pages
  EXPECT_NE(pdf.find("(Print Checks)"), std::string::npos);
  EXPECT_EQ(host::PrintedReports().size(), 2u);  // the second print did not replace the first
}

// Answered No: each row's previous flags go back in AutoKey order, the answer is -1 and the
// register is as before. Ask flag '0': no question, 0.
TEST_F(ChecksLibraryTest, PrintAnsweredNoAndNotAsked) {
  host::PutCheck(Stored("1003", 310.25, "Jane Doe", "Y"));
  script_.ExpectBox("Checks Print ok?", ui::mrNo);
  PrintRange reprint = Range();
  reprint.reprint = true;
  Run({reprint});
  const auto flags = Journal("fSetChkPrintFlag");
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[0], (host::Fields{"fSetChkPrintFlag", "  1", "1001", "N", "N"}));
  EXPECT_EQ(flags[1], (host::Fields{"fSetChkPrintFlag", "  1", "1002", "N", "N"}));
  EXPECT_EQ(flags[2], (host::Fields{"fSetChkPrintFlag", "  1", "1003", "Y", "Y"}));
  EXPECT_EQ(Journal("fPrintTheChecks").back()[3], "-1");
  EXPECT_EQ(host::FindCheck("1", "1001")->printed, "N");
  EXPECT_EQ(host::FindCheck("1", "1003")->printed, "Y");

  host::SetContext(host::kCheckAskFlag, "0");
  Run({Range()});
  EXPECT_EQ(Journal("fPrintTheChecks").back(), (host::Fields{"fPrintTheChecks", "1", "0", "0"}));
  EXPECT_EQ(Journal("vPrintCRTempFile").back()[3], "0");
  EXPECT_EQ(host::FindCheck("1", "1001")->printed, "Y");
}

// Cancel on "Print Status" during the second check: the host stops adding, later calls answer
// 1, and the flag stays 1 until the next status window is shown.
TEST_F(ChecksLibraryTest, CancelDuringTheSecondCheck) {
  // Turns with the window shown: its showing, "Selecting Checks", check 1, check 2.
  script_.ActOnFormAtTurn("Print Status", 4, [](ui::TForm& f) { ui::UserClick(f, "Button1"); });
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range()});
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(host::FindCheck("1", "1003")->printed, "N");
  EXPECT_EQ(status_("after the run"), 1);
  EXPECT_EQ(status_(nullptr), 1);
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range()});  // the next status window clears the flag
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1003"}));
  EXPECT_EQ(status_("after the next run"), 0);
}

// During a run "Print Status" shows each check as it is added: "Adding Check " + bank + "-" +
// number.
TEST_F(ChecksLibraryTest, StatusWindowShowsTheCheckBeingAdded) {
  std::vector<std::string> shown;
  for (int turn = 3; turn <= 5; ++turn) {
    script_.ActOnFormAtTurn("Print Status", turn,
                            [&](ui::TForm& f) { shown.push_back(ui::FindControl(f, "Panel1").Caption()); });
  }
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range()});
  EXPECT_EQ(shown, (std::vector<std::string>{"Adding Check   1-1001", "Adding Check   1-1002",
                                             "Adding Check   1-1003"}));
}

// A check whose amount is not a number (NaN, an infinity) is never stored: it takes the
// failed-row path (its flags given back at once, named after the run), the others print.
TEST_F(ChecksLibraryTest, AmountThatIsNotANumberIsRefused) {
  for (double amount : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(amount);
    for (const char* n : {"1001", "1002", "1003"}) ASSERT_TRUE(host::SetCheckFlags("1", n, "N", "N"));
    host::StoredCheck bad = Stored("1009", 1, "Bad Amount Co");
    host::TCheckPrintRecord record = host::CheckRecord(bad, true);
    record.ChkTotal = amount;
    int32_t answer = -1;
    // The main program hands the record over while the run goes on (turn 2: "Selecting Checks").
    script_.ActOnFormAtTurn("Print Status", 2, [&](ui::TForm&) { answer = add_(&record); });
    script_.ExpectBox(
        "These checks could not be added to the print run and keep their previous flags:\n  1-1009: The amount is "
        "not a number",
        ui::mrOk);
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    const size_t flagsBefore = Journal("fSetChkPrintFlag").size();
    Run({Range()});
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002", "1003"}));
    const auto flags = Journal("fSetChkPrintFlag");
    ASSERT_EQ(flags.size(), flagsBefore + 1);
    EXPECT_EQ(flags.back()[2], "1009");
    EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: Exception: Check   1-1009: The amount is not a number"));
  }
}

// PdfText: the text of a printed PDF as pdftotext reads it in the order it was drawn, blanks
// and line breaks each made one blank; one entry a page.
std::vector<std::string> PdfText(const std::string& winPath) {
  std::string host;
  EXPECT_EQ(platform::winenv::ResolvePath(winPath, host), 0u) << winPath;
  const std::string text = testkit::PdfText(host, testkit::PdfOrder::kDrawn);
  EXPECT_FALSE(text.empty()) << winPath;
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f') {
      pages.emplace_back();
    } else if (c == ' ' || c == '\n' || c == '\r') {
      if (!pages.back().empty() && pages.back().back() != ' ') pages.back() += ' ';
    } else {
      pages.back() += c;
    }
  }
  while (!pages.empty() && platform::base::Trim(pages.back()).empty()) pages.pop_back();
  return pages;
}

// Every printed check states its whole amount, rounded to cents once: figures and words read
// back from the PDF agree, the words whole (on two lines for the largest amount a check
// states). Zero, a fraction of a cent, a negative amount and one past what a check states take
// the failed-row path with the reason, their flags given back, and are listed before the
// question; the others print.
TEST_F(ChecksLibraryTest, EveryCheckStatesItsWholeAmount) {
  const struct Case {
    const char* number;
    double amount;
    const char* figures;  // "" when refused
    const char* words;    // or the reason it was refused
  } cases[] = {
      {"2001", 373373.73, "373,373.73",
       "Three Hundred Seventy-Three Thousand Three Hundred Seventy-Three and 73/100 Dollars"},
      {"2002", 777777.77, "777,777.77",
       "Seven Hundred Seventy-Seven Thousand Seven Hundred Seventy-Seven and 77/100 Dollars"},
      {"2003", 7777777.77, "7,777,777.77",
       "Seven Million Seven Hundred Seventy-Seven Thousand Seven Hundred Seventy-Seven and 77/100 Dollars"},
      {"2004", 9999999.99, "9,999,999.99",
       "Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99/100 Dollars"},
      {"2005", 2.675, "2.68", "Two and 68/100 Dollars"},
      {"2006", 0.995, "1.00", "One and 00/100 Dollars"},
      {"2007", 1205.005, "1,205.01", "One Thousand Two Hundred Five and 01/100 Dollars"},
      {"2008", 9999999999999.99, "9,999,999,999,999.99",
       "Nine Trillion Nine Hundred Ninety-Nine Billion Nine Hundred Ninety-Nine Million Nine Hundred Ninety-Nine "
       "Thousand Nine Hundred Ninety-Nine and 99/100 Dollars"},
      {"2010", 0, "", "The amount 0.00 is not above zero"},
      {"2011", 0.004, "", "The amount 0.00 is not above zero"},
      {"2012", -5.25, "", "The amount -5.25 is not above zero"},
      {"2013", 1e13, "",
       "The amount 10000000000000 is more than a check states in words (9,999,999,999,999.99 at most)"},
  };
  std::string leftOut = "These checks could not be added to the print run and keep their previous flags:";
  for (const Case& c : cases) {
    host::PutCheck(Stored(c.number, c.amount, "Payee " + std::string(c.number)));
    if (*c.figures == '\0') leftOut += "\n  1-" + std::string(c.number) + ": " + c.words;
  }
  script_.ExpectBox(leftOut, ui::mrOk);  // told before the question
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("2001", "2099")});
  const std::vector<std::string> pages = PdfText(host::LastCheckReport().pdfPath);
  size_t page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    if (*c.figures == '\0') {
      EXPECT_EQ(host::FindCheck("1", c.number)->printed, "N");
      continue;
    }
    EXPECT_EQ(host::FindCheck("1", c.number)->printed, "Y");
    ASSERT_LT(page, pages.size());
    EXPECT_NE(pages[page].find("$ " + std::string(c.figures) + " "), std::string::npos) << pages[page];
    EXPECT_NE(pages[page].find(c.words), std::string::npos) << pages[page];
    ++page;
  }
  EXPECT_EQ(page, pages.size());
}

// A check register that cannot be written (the machine's denywrite fault on it) stops the run
// before anything prints: the main program says so, no check is added or printed, the library
// adds no message of its own, and every check keeps its flags, printed or not.
TEST_F(ChecksLibraryTest, RegisterThatCannotBeWrittenStopsTheRun) {
  host::PutCheck(Stored("1003", 310.25, "Jane Doe", "Y"));
  const std::string registerPath = host::StatePath("checks.txt");
  const std::vector<host::StoredCheck> before = host::Checks();
  host::testing::SharedMachine().AddFault("denywrite", registerPath);
  struct ClearFaultsAtEnd {
    ~ClearFaultsAtEnd() { host::testing::SharedMachine().ClearFaults(); }
  } clearAtEnd;
  const std::string said = ReprintAllSaying("Check Register");
  EXPECT_EQ(said, "The check register " + registerPath +
                      " cannot be written (Access is denied.); no checks were printed and every check keeps its "
                      "flags.");
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: fPrintCheckRange: The check register " + registerPath));
  EXPECT_TRUE(Journal("vPrintCRTempFile").empty());
  EXPECT_TRUE(Journal("fPrintTheChecks").empty());
  EXPECT_TRUE(Journal("fSetChkPrintFlag").empty());
  EXPECT_FALSE(Contains(host::ReadDebugLog(), "fAddCheckToTable"));
  EXPECT_TRUE(host::PrintedReports().empty());
  const std::vector<host::StoredCheck> after = host::Checks();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].printed, before[i].printed) << before[i].number;
    EXPECT_EQ(after[i].issued, before[i].issued) << before[i].number;
  }
}

// A database name that resolves nowhere: the creation message, LogError 76, no range call, and
// the status window freed (a later fUpdateStatus finds none).
TEST_F(ChecksLibraryTest, CreationFailure) {
  script_.ExpectBox("Exception: Database name [NOWHERE] is not defined Creating temp file _ADMCHKPRT2 in [NOWHERE]",
                    ui::mrOk);
  Run({Range()}, "NOWHERE");
  EXPECT_TRUE(Contains(host::ReadErrorLog(),
                       "76: Exception: Database name [NOWHERE] is not defined Creating temp file _ADMCHKPRT2"));
  EXPECT_TRUE(Journal("fPrintCheckRange").empty());
  EXPECT_EQ(status_("no window"), 0);
}

// A row that cannot be posted (an extra unique index on ChkTotal, two checks of one amount):
// that check gets its flags back at once, one message lists it before "Checks Print ok?", the
// rest print.
TEST_F(ChecksLibraryTest, FailedRowIsLeftOut) {
  host::PutCheck(Stored("1002", 125.5, "Same Amount Co"));
  platform::pvdb::TPvQuery q("q");
  q.SetDatabaseName(kDatabase);
  for (const std::string& sql :
       {CreateTableSql("_ADMCHKPRT2"), std::string("CREATE UNIQUE INDEX Index1 ON \"_ADMCHKPRT2\"(AutoKey)"),
        std::string("CREATE UNIQUE INDEX ByTotal ON \"_ADMCHKPRT2\"(ChkTotal)")}) {
    q.SetSQL(sql);
    q.ExecSQL();
  }
  script_.ExpectBoxContaining(
      "These checks could not be added to the print run and keep their previous flags:\n  1-1002: Duplicate key value",
      ui::mrOk);
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range()});
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1003"}));
  EXPECT_EQ(Journal("fSetChkPrintFlag"), (std::vector<host::Fields>{{"fSetChkPrintFlag", "  1", "1002", "N", "N"}}));
  EXPECT_EQ(host::FindCheck("1", "1002")->printed, "N");
  EXPECT_EQ(host::FindCheck("1", "1003")->printed, "Y");
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: Exception: "));
}

// An empty "rptdir": nothing printed, a message naming the key, the flags given back, -1.
TEST_F(ChecksLibraryTest, EmptyReportFolder) {
  SetPaths(data_, "");
  script_.ExpectBox(
      "The index file gives no path for \"rptdir\"; the checks were not printed and keep their "
      "previous flags.",
      ui::mrOk);
  Run({Range()});
  EXPECT_TRUE(Journal("vPrintCRTempFile").empty());
  EXPECT_EQ(Journal("fPrintTheChecks").back()[3], "-1");
  EXPECT_EQ(Journal("fSetChkPrintFlag").size(), 3u);
  EXPECT_EQ(host::FindCheck("1", "1002")->printed, "N");
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "rptdir"));
}

// A check whose previous flags are blank (the register's flags are a byte each) is stored and
// printed; giving its flags back passes a blank for each, and the check has them again.
TEST_F(ChecksLibraryTest, EmptyPreviousFlags) {
  host::PutCheck(Stored("1002", 1200, "Acme Insurance Company", " "));
  script_.ExpectBox("Checks Print ok?", ui::mrNo);
  Run({Range("1002", "1002")});
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1002"}));
  EXPECT_EQ(Journal("fSetChkPrintFlag"), (std::vector<host::Fields>{{"fSetChkPrintFlag", "  1", "1002", " ", " "}}));
  EXPECT_EQ(host::FindCheck("1", "1002")->printed, " ");
}

// An empty "riskdb": the table cannot be opened, the failure is logged and shown, and the
// main program is not asked for the range (no check is marked).
TEST_F(ChecksLibraryTest, EmptyDataFolder) {
  SetPaths("", root_.Root() + "\\REPORTS");
  script_.ExpectBox("The index file gives no path for \"riskdb\"; no checks were printed.", ui::mrOk);
  Run({Range()});
  EXPECT_TRUE(Journal("fPrintCheckRange").empty());
  EXPECT_EQ(host::FindCheck("1", "1001")->printed, "N");
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: The index file gives no path for \"riskdb\""));
  EXPECT_EQ(status_("no window"), 0);
}

// Outside a run the table exports do nothing but a debug line and answer 0; fUpdateStatus
// without a window answers the cancel flag.
TEST_F(ChecksLibraryTest, ExportsOutsideARun) {
  const host::TCheckPrintRecord record = host::CheckRecord(Stored("1001", 1, "X"), true);
  EXPECT_EQ(add_(&record), 0);
  EXPECT_EQ(add_(nullptr), 0);
  EXPECT_EQ(print_('1', '1'), 0);
  reset_();
  EXPECT_EQ(status_("nothing shown"), noWindow_);
  EXPECT_TRUE(Journal("vPrintCRTempFile").empty());
  EXPECT_TRUE(Journal("fSetChkPrintFlag").empty());
  const auto debug = host::ReadDebugLog();
  EXPECT_TRUE(Contains(debug, "fAddCheckToTable outside a check run"));
  EXPECT_TRUE(Contains(debug, "fPrintTheChecks outside a check run"));
  EXPECT_TRUE(Contains(debug, "ResetPrintFlags outside a check run"));
}

std::string Text(const ui::TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }

// The dialog's settings as the library keeps them: under HKCU "Software\Temp\checks", the
// section "Halvern\Carrowdene\Checks".
struct DialogSettings {
  DialogSettings() { reg.Path = "Software\\Temp\\checks"; }
  std::string Read(const char* name) { return reg.ReadString(kSection, name, "<none>"); }
  void Write(const char* name, const std::string& value) { ASSERT_TRUE(reg.WriteString(kSection, name, value)); }
  static constexpr const char* kSection = "Halvern\\Carrowdene\\Checks";
  ui::TRegIniFile reg{nullptr};
};

// Showing: a blank bank stays empty (Print then refuses it) with the whole check range; a
// check number fills both check edits; both dates are today; the stored "PrintChkNum" and
// printer are taken, and the printer current before comes back on close.
TEST_F(ChecksLibraryTest, PrintDialogShowDefaults) {
  host::SetContext(host::kPrinterDevice, "Front Desk");
  host::SetContext(host::kPrinterDriver, "winspool");
  EXPECT_EQ(PrintChecks("", "", [&](ui::TForm& f) {
              EXPECT_EQ(Text(f, "apBank"), "");
              EXPECT_EQ(Text(f, "edtStartChk"), "00001");
              EXPECT_EQ(Text(f, "edtEndChk"), "99999");
              EXPECT_EQ(Text(f, "edtStartDate"), "12/14/2026");
              EXPECT_EQ(Text(f, "edtEndDate"), "12/14/2026");
              EXPECT_EQ(Text(f, "cbPrintChkNum"), "Yes");
              EXPECT_EQ(Text(f, "cbDateMethod"), "Entry Date");
              EXPECT_FALSE(ui::FindControl(f, "chkPauseChk").Visible());
              EXPECT_EQ(host::ContextValue(host::kPrinterDevice), "Front Desk");  // nothing stored
              script_.ExpectBox("Bank must be valid", ui::mrOk);
              ui::UserClick(f, "RzButton1");
              ui::UserClick(f, "RzButton3");
            }),
            0);
  DialogSettings settings;
  EXPECT_EQ(settings.Read("PrinterDevice"), "Front Desk");
  settings.Write("PrinterDevice", "Check Printer");
  settings.Write("PrinterDriver", "chkdrv");
  ASSERT_TRUE(settings.reg.WriteInteger(DialogSettings::kSection, "PrintChkNum", 1));
  PrintChecks("1", "1234", [](ui::TForm& f) {
    EXPECT_EQ(Text(f, "apBank"), "1");
    EXPECT_EQ(Text(f, "ApPanel1").find("First Bank") != std::string::npos, true);
    EXPECT_EQ(Text(f, "edtStartChk"), "1234");
    EXPECT_EQ(Text(f, "edtEndChk"), "1234");
    EXPECT_EQ(Text(f, "cbPrintChkNum"), "No");
    EXPECT_EQ(host::ContextValue(host::kPrinterDevice), "Check Printer");
    ui::UserClick(f, "RzButton3");
  });
  EXPECT_EQ(host::ContextValue(host::kPrinterDevice), "Front Desk");
  EXPECT_EQ(host::ContextValue(host::kPrinterDriver), "winspool");
  EXPECT_EQ(settings.Read("PrinterDevice"), "Check Printer");
  EXPECT_EQ(settings.Read("PrinterDriver"), "chkdrv");
}

// Refusals: a blank or unknown bank, an operator not on file, a check number that is none:
// the message and nothing else (no status window, no table, no range call), and the refused
// field has the focus again, so that what the person types next corrects it.
TEST_F(ChecksLibraryTest, PrintDialogRefusals) {
  struct Case {
    const char* bank;
    const char* oper;
    const char* endCheck;
    const char* message;
    const char* field;  // the refused field
  };
  for (const Case& c : {Case{"", "", "", "Bank must be valid", "apBank"},
                        Case{"7", "", "", "Bank must be valid", "apBank"},
                        Case{"1", "ZZZ", "", "Operator must be valid", "apOpr"},
                        Case{"1", "", "12x", "Ending Check must be a number: \"12x\" is not one", "edtEndChk"}}) {
    SCOPED_TRACE(c.message);
    PrintChecks("", "", [&](ui::TForm& f) {
      ui::UserType(f, "apBank", c.bank);
      ui::UserType(f, "apOpr", c.oper);
      if (*c.endCheck != '\0') ui::UserType(f, "edtEndChk", c.endCheck);
      script_.ExpectBox(c.message, ui::mrOk);
      ui::UserClick(f, "RzButton1");
      ASSERT_NE(f.ActiveControl(), nullptr);
      EXPECT_EQ(f.ActiveControl()->Name(), c.field);
      ui::UserClick(f, "RzButton3");
    });
  }
  EXPECT_TRUE(Journal("fPrintCheckRange").empty());
  EXPECT_FALSE(Contains(host::ReadDebugLog(), "SQL For Create"));
  EXPECT_EQ(status_("no window"), noWindow_);
}

// Print pressed by Alt+P with the focus still in the operator field checks the text as it
// stands, not as the field was last left: a code made invalid after leaving is refused, a
// field emptied after an invalid code (blank: all operators) is taken. (Three characters
// would advance out of the field, so the texts typed last are shorter.)
TEST_F(ChecksLibraryTest, PrintByAcceleratorChecksTheFieldsAsTheyStand) {
  struct Case {
    const char* left;   // typed, then the field left
    const char* typed;  // typed afterwards, the focus staying
    const char* oper;   // what the main program is handed; "" when refused
  };
  for (const Case& c : {Case{"ADM", "ZZ", ""}, Case{"ZZ", "", "   "}}) {
    SCOPED_TRACE(c.typed);
    const size_t ranges = Journal("fPrintCheckRange").size();
    PrintChecks("1", "", [&](ui::TForm& f) {
      ui::UserType(f, "edtStartDate", "12/01/2026");
      ui::UserType(f, "apOpr", c.left);
      ui::UserKey(f, ui::VK_TAB);
      ui::UserType(f, "apOpr", c.typed);
      if (*c.typed == '\0') ui::UserKey(f, ui::VK_DELETE);  // clears the selected text
      if (*c.oper != '\0') {
        script_.ExpectBox("Checks Print ok?", ui::mrNo);
      } else {
        script_.ExpectBox("Operator must be valid", ui::mrOk);
      }
      ui::UserKey(f, ui::CharKey('P'), ui::ssAlt);
      ui::UserClick(f, "RzButton3");
    });
    const bool printed = *c.oper != '\0';
    ASSERT_EQ(Journal("fPrintCheckRange").size(), ranges + (printed ? 1 : 0));
    if (printed) {
      EXPECT_EQ(Journal("fPrintCheckRange").back()[7], c.oper);
    }
  }
}

// The eleven arguments the main program is handed, from what the person chose.
TEST_F(ChecksLibraryTest, PrintDialogArguments) {
  struct Case {
    const char* oper;
    const char* printNumber;
    bool reprint;
    const char* dateMethod;
    host::Fields want;
  };
  const Case cases[] = {
      {"", "Yes", false, "Entry Date",
       {"fPrintCheckRange", "12/14/2026", "  1", "1001", "1003", "12/01/2026", "12/14/2026", "   ", "1", "0", "0",
        "0"}},
      {"ADM", "No", true, "Check Date",
       {"fPrintCheckRange", "12/14/2026", "  1", "1001", "1003", "12/01/2026", "12/14/2026", "ADM", "0", "1", "1",
        "0"}},
  };
  for (const Case& c : cases) {
    PrintChecks("1", "", [&](ui::TForm& f) {
      script_.ExpectBox("Checks Print ok?", ui::mrNo);
      ui::UserType(f, "edtStartChk", "1001");
      ui::UserType(f, "edtEndChk", "1003");
      ui::UserType(f, "edtStartDate", "12/01/2026");
      ui::UserType(f, "apOpr", c.oper);
      ui::UserSelect(f, "cbPrintChkNum", c.printNumber);
      ui::UserSelect(f, "cbDateMethod", c.dateMethod);
      ui::UserCheck(static_cast<ui::TWinControl&>(ui::FindControl(f, "chkReprintChk")), c.reprint);
      ui::UserClick(f, "RzButton1");
      ui::UserClick(f, "RzButton3");
    });
    ASSERT_FALSE(Journal("fPrintCheckRange").empty());
    EXPECT_EQ(Journal("fPrintCheckRange").back(), c.want);
  }
  DialogSettings settings;
  EXPECT_EQ(settings.reg.ReadInteger(DialogSettings::kSection, "PrintChkNum", -1), 1);  // "No" chosen last
}

// Three checks answered Yes through the dialog: the rows read in AutoKey order, the PDF, the
// table empty once fPrintChecks returned; the printer picked through Printer is stored and the
// original one is current again.
TEST_F(ChecksLibraryTest, PrintDialogRunAnsweredYes) {
  host::SetContext(host::kPrinterDevice, "Front Desk");
  PrintChecks("1", "", [&](ui::TForm& f) {
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    host::QueueAnswer("printer", true, "Laser Two");
    ui::UserClick(f, "RzButton2");
    ui::UserType(f, "edtStartDate", "12/01/2026");
    ui::UserClick(f, "RzButton1");
    ui::UserClick(f, "RzButton3");
  });
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(host::PrintedReports().size(), 1u);
  EXPECT_EQ(RowCount("_ADMCHKPRT2"), 0);
  for (const char* n : {"1001", "1002", "1003"}) EXPECT_EQ(host::FindCheck("1", n)->printed, "Y") << n;
  EXPECT_EQ(DialogSettings().Read("PrinterDevice"), "Laser Two");
  EXPECT_EQ(host::ContextValue(host::kPrinterDevice), "Front Desk");
}

// During a run (turns of "Print Status": its showing, "Selecting Checks", check 1, check 2)
// Print, Printer and Cancel of the dialog are ignored: one status window, one range call, one
// report, the dialog still open afterwards. Cancel on "Print Status" at the second check stops
// the run after it.
TEST_F(ChecksLibraryTest, PrintDialogDuringARun) {
  ui::TForm* dialog = nullptr;
  script_.ActOnFormAtTurn("Print Status", 3, [&dialog](ui::TForm&) {
    ui::UserClick(*dialog, "RzButton1");
    ui::UserClick(*dialog, "RzButton2");
    ui::UserClick(*dialog, "RzButton3");
  });
  script_.ActOnFormAtTurn("Print Status", 4, [](ui::TForm& f) { ui::UserClick(f, "Button1"); });
  PrintChecks("1", "", [&](ui::TForm& f) {
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    dialog = &f;
    ui::UserType(f, "edtStartDate", "12/01/2026");
    ui::UserClick(f, "RzButton1");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);  // still open
    ui::UserClick(f, "RzButton3");
  });
  EXPECT_EQ(Journal("fPrintCheckRange").size(), 1u);
  EXPECT_TRUE(Journal("ShowPrintDialogRoot").empty());
  EXPECT_EQ(host::PrintedReports().size(), 1u);
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(host::FindCheck("1", "1003")->printed, "N");
}

// A database name that resolves nowhere: the creation message, no range call, the status
// window freed, and the dialog still usable for a second Print.
TEST_F(ChecksLibraryTest, PrintDialogCreationFailure) {
  PrintChecks(
      "1", "",
      [&](ui::TForm& f) {
        script_.ExpectBoxContaining("Database name [NOWHERE] is not defined", ui::mrOk);
        ui::UserClick(f, "RzButton1");
        EXPECT_EQ(status_("no window"), 0);
        script_.ExpectBoxContaining("Database name [NOWHERE] is not defined", ui::mrOk);
        ui::UserClick(f, "RzButton1");
        ui::UserClick(f, "RzButton3");
      },
      "NOWHERE");
  EXPECT_TRUE(Journal("fPrintCheckRange").empty());
}

// Re-number runs, one table: what the person does on "Re-number Check", what the main program
// is asked and what comes back. The buffers carry guard bytes past what may be written.
TEST_F(ChecksLibraryTest, RenumberDialog) {
  host::PutCheck(Stored("00500", 10, "On File"));
  const std::string kOnFile = "Check 00500 to bank   1 is already on file";
  using Act = std::function<void(ui::TForm&)>;
  auto type = [](const char* name, const char* text) {
    return [=](ui::TForm& f) { ui::UserType(f, name, text); };
  };
  struct Case {
    const char* what;
    std::vector<Act> acts;
    int32_t result;
    std::string bank, number;  // written (result 0)
    std::vector<host::Fields> asked;
  };
  auto okay = [](ui::TForm& f) { ui::UserClick(f, "Button1"); };
  auto onFile = [&](ui::TForm& f) {
    script_.ExpectBox(kOnFile, ui::mrOk);
    ui::UserType(f, "edtToNum", "500");
    ui::UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "apToBnk")));
    EXPECT_FALSE(ui::FindControl(f, "Button1").Enabled());
    EXPECT_EQ(Text(f, "edtToNum"), "AUTO");
  };
  const Case cases[] = {
      {"untouched", {okay}, 0, "  1", "AUTO", {}},
      {"typed 123", {type("edtToNum", "123"), okay}, 0, "  1", "123", {{"iCheckForCheck", "  1", "00123", "1"}}},
      {"lower-case auto", {type("edtToNum", "auto"), okay}, 0, "  1", "auto",
       {{"iCheckForCheck", "  1", "0auto", "1"}}},
      {"on file, then free",
       {onFile, type("edtToNum", "501"),
        [](ui::TForm& f) {
          ui::UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "apToBnk")));
          EXPECT_TRUE(ui::FindControl(f, "Button1").Enabled());
          ui::UserClick(f, "Button1");
        }},
       0, "  1", "501",
       {{"iCheckForCheck", "  1", "00500", "0"}, {"iCheckForCheck", "  1", "00501", "1"}}},
      {"Alt+O with a number on file",
       {[&](ui::TForm& f) {
          ui::UserType(f, "edtToNum", "500");
          script_.ExpectBox(kOnFile, ui::mrOk);
          ui::UserKey(f, ui::CharKey('O'), ui::ssAlt);
          EXPECT_EQ(f.ModalResult(), ui::mrNone);
          EXPECT_EQ(Text(f, "edtToNum"), "AUTO");
          ui::UserClick(f, "Button2");
        }},
       1, "", "", {{"iCheckForCheck", "  1", "00500", "0"}}},
      {"blank new bank",
       {[](ui::TForm& f) {
          ui::UserType(f, "apToBnk", "");  // selects the bank, which Backspace deletes
          ui::UserKey(f, ui::VK_BACK);
        },
        type("edtToNum", "500"),
        [](ui::TForm& f) {
          ui::UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtToNum")));
          EXPECT_TRUE(ui::FindControl(f, "Button1").Enabled());
          ui::UserClick(f, "Button1");
        }},
       0, "", "500", {}},
      {"cancel", {type("edtToNum", "123"), [](ui::TForm& f) { ui::UserClick(f, "Button2"); }},
       1, "", "", {{"iCheckForCheck", "  1", "00123", "1"}}},
  };
  for (const Case& c : cases) {
    const size_t askedBefore = Journal("iCheckForCheck").size();
    char bank[8];
    char number[10];
    std::memset(bank, '#', sizeof bank);
    std::memset(number, '#', sizeof number);
    std::memcpy(bank, "XY", 3);
    script_.ExpectForm("Re-number Check", [&](ui::TForm& f) {
      EXPECT_EQ(Text(f, "ApNumber2"), "  1");
      EXPECT_EQ(Text(f, "AutoAdvanceEdit2"), "01001");
      EXPECT_EQ(Text(f, "apToBnk"), "  1");
      for (const Act& act : c.acts) act(f);
    });
    {
      testkit::ScopedLibraryUiDriver use(Library(), script_);
      EXPECT_EQ(renum_("  1", "01001", bank, number), c.result) << c.what;
    }
    const std::vector<host::Fields> asked = Journal("iCheckForCheck");
    EXPECT_EQ(std::vector<host::Fields>(asked.begin() + static_cast<std::ptrdiff_t>(askedBefore), asked.end()),
              c.asked)
        << c.what;
    if (c.result == 0) {
      EXPECT_EQ(std::string(bank), c.bank) << c.what;
      EXPECT_EQ(std::string(number), c.number) << c.what;
    } else {
      EXPECT_EQ(std::string(bank, 8), std::string("XY\0#####", 8)) << c.what;
      EXPECT_EQ(std::string(number, 10), std::string(10, '#')) << c.what;
    }
    EXPECT_EQ(bank[4], '#') << c.what;    // at most three characters and the zero byte
    EXPECT_EQ(number[6], '#') << c.what;  // at most five and the zero byte
  }
}

// A driver that notes the forms shown modelessly (the logo window).
class ShownForms : public ui::ScriptedDriver {
public:
  void FormShown(ui::TForm& form) override {
    ScriptedDriver::FormShown(form);
    shown.push_back(&form);
  }
  std::vector<ui::TForm*> shown;
};

// ShowLogo shows one borderless topmost 253 by 224 window with the shipped picture stretched;
// a second ShowLogo shows nothing more; HideLogo without a logo, or twice, does nothing.
TEST_F(ChecksLibraryTest, LogoWindow) {
  ShownForms driver;
  testkit::ScopedLibraryUiDriver use(Library(), driver);
  hideLogo_();
  showLogo_();
  showLogo_();
  ASSERT_EQ(driver.shown.size(), 1u);
  const ui::TForm& logo = *driver.shown[0];
  EXPECT_TRUE(logo.Showing());
  EXPECT_EQ(logo.BorderStyle, ui::TFormBorderStyle::bsNone);
  EXPECT_EQ(logo.FormStyle, ui::TFormStyle::fsStayOnTop);
  EXPECT_EQ(logo.Position, ui::TPosition::poScreenCenter);
  EXPECT_EQ(logo.Width, 253);
  EXPECT_EQ(logo.Height, 224);
  const auto& image = static_cast<const ui::TImage&>(ui::FindControl(logo, "Image1"));
  EXPECT_TRUE(image.Stretch);
  EXPECT_NE(image.PictureFile().find("/checks_logo.svg"), std::string::npos);
  hideLogo_();
  hideLogo_();
  showLogo_();  // a new one after hiding
  EXPECT_EQ(driver.shown.size(), 2u);
  hideLogo_();
  EXPECT_EQ(driver.Problems(), "");
}

// A right-click on the bank number reaches Tellary's ShowBankProfile, one on the operator number
// its ShowPrdProfile (both refused here for want of the view right, through Tellary's own
// dialogs).
TEST_F(ChecksLibraryTest, RightClickOpensTellaryScreens) {
  const testkit::BuiltLibrary& tellary = testkit::LoadBuiltLibrary("libTellary.so");
  ASSERT_NE(tellary.module, nullptr) << tellary.error;
  ASSERT_NE(dlsym(tellary.module, "ShowPrdProfile"), nullptr);
  host::SetRights("01", "519", *host::ParseRights("DEA-"));
  host::SetRights("01", "502", *host::ParseRights("DEA-"));
  testkit::ScopedLibraryUiDriver useTellary(tellary, script_);
  PrintChecks("1", "", [&](ui::TForm& f) {
    script_.ExpectBox("Access Denied.", ui::mrOk);
    ui::UserRightClick(static_cast<ui::TControl&>(ui::FindControl(f, "apBank")));
    script_.ExpectBox("Access Denied.", ui::mrOk);
    ui::UserRightClick(static_cast<ui::TControl&>(ui::FindControl(f, "apOpr")));
    ui::UserClick(f, "RzButton3");
  });
  EXPECT_FALSE(Contains(host::ReadDebugLog(), "No screen for ShowBankProfile"));
  EXPECT_FALSE(Contains(host::ReadDebugLog(), "No screen for ShowPrdProfile"));
}

// A failure inside an export is contained: the temporary table refusing to be emptied while
// fPrintChecks frees its data module is logged with 76, and fPrintChecks still answers 0.
TEST_F(ChecksLibraryTest, FailureWhileTheModuleIsFreedIsLogged) {
  const std::string table = std::string(kDatabase) + "\\_ADMCHKPRT2";
  const int32_t result = PrintChecks("1", "", [&](ui::TForm& f) {
    script_.ExpectBox("Checks Print ok?", ui::mrYes);
    ui::UserType(f, "edtStartDate", "12/01/2026");
    ui::UserClick(f, "RzButton1");
    host::testing::SharedMachine().AddFault("tablefail", table, "statement");
    ui::UserClick(f, "RzButton3");
  });
  host::testing::SharedMachine().ClearFaults();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: Exception: Table '_ADMCHKPRT2'"));
  EXPECT_TRUE(Contains(host::ReadErrorLog(), "Cleaning temp file _ADMCHKPRT2"));
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002", "1003"}));
}

// What the person is told, in order, of a run with checks the library cannot print: a check
// without a payee or a date, or dated a day that does not exist, is left out with its reason,
// like one of no amount, and the list comes before "Checks Print ok?"; the others print, and
// No gives back exactly their flags.
TEST_F(ChecksLibraryTest, LeftOutChecksAreListedBeforeTheQuestion) {
  host::StoredCheck noPayee = Stored("1004", 50, "");
  host::StoredCheck noDate = Stored("1005", 60, "Dateless Co");
  noDate.date = "";
  noDate.entryDate = "12/01/2026";
  host::PutCheck(noPayee);
  host::PutCheck(noDate);
  host::PutCheck(Stored("1006", 0, "Zero Co"));
  host::StoredCheck noSuchDay = Stored("1007", 70, "Calendar Co");
  noSuchDay.date = "13/45/2026";
  host::PutCheck(noSuchDay);
  // The script is ordered: the list, then the question.
  script_.ExpectBox("These checks could not be added to the print run and keep their previous flags:\n"
                    "  1-1004: The check has no payee\n  1-1005: The check has no date\n"
                    "  1-1006: The amount 0.00 is not above zero\n  1-1007: The check date 13/45/2026 is not a date",
                    ui::mrOk);
  script_.ExpectBox("Checks Print ok?", ui::mrNo);
  Run({Range()});
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002", "1003"}));
  for (const char* n : {"1001", "1002", "1003", "1004", "1005", "1006", "1007"}) {
    EXPECT_EQ(host::FindCheck("1", n)->printed, "N") << n;
  }
  const std::vector<std::string> errors = host::ReadErrorLog();
  EXPECT_TRUE(Contains(errors, "76: Exception: Check   1-1004: The check has no payee"));
  EXPECT_TRUE(Contains(errors, "76: Exception: Check   1-1005: The check has no date"));
}

// What each register line prints, read back from the PDF as laid out: a stub line of any
// length, within the record's 133 characters or wrapped to fit them, keeps its amount in the
// amount column (never at the left margin under its text); a payee of 53 characters
// prints whole beside the largest amounts, on the check and on its stub, apart from the
// stub's date and figures.
TEST_F(ChecksLibraryTest, RegisterLinesReadBackFromThePdf) {
  const std::string payee = "CONSOLIDATED MUTUAL FIRE AND CASUALTY COMPANY AMERICA";
  ASSERT_EQ(payee.size(), 53u);
  struct Case {
    const char* number;
    double amount;
    size_t stubLength;  // 0: no stub line
  };
  std::vector<Case> cases = {{"2001", 9999999999999.99, 0}, {"2002", 123456789.01, 0}, {"2003", 1234567890123.45, 0}};
  std::vector<std::string> numbers;
  for (size_t length = 120; length <= 140; ++length) numbers.push_back(std::to_string(2100 + length));
  for (size_t i = 0; i < numbers.size(); ++i) cases.push_back({numbers[i].c_str(), 99999.99, 120 + i});
  auto stubLine = [](size_t length) {
    std::string words;
    while (words.size() < length) words += "Renewal premium for policy ";
    std::string line = platform::base::TrimRight(words.substr(0, length - 12));
    line.resize(length - 9, ' ');
    return line + "99,999.99";
  };
  for (const Case& c : cases) {
    host::StoredCheck check = Stored(c.number, c.amount, payee);
    if (c.stubLength != 0) {
      check.detailLines.push_back(stubLine(c.stubLength));
      ASSERT_EQ(check.detailLines.back().size(), c.stubLength);
    }
    host::PutCheck(check);
  }
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("2001", "2999")});
  ASSERT_EQ(PrintedNumbers().size(), cases.size());
  std::string hostPath;
  ASSERT_EQ(platform::winenv::ResolvePath(host::LastCheckReport().pdfPath, hostPath), 0u);
  const std::string text = testkit::PdfText(hostPath, testkit::PdfOrder::kLayout);
  std::vector<std::string> pages(1);
  for (char ch : text) ch == '\f' ? (void)pages.emplace_back() : (void)(pages.back() += ch);
  ASSERT_GE(pages.size(), cases.size());
  const std::vector<std::string> drawnPages = PdfText(host::LastCheckReport().pdfPath);
  ASSERT_GE(drawnPages.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].number);
    const std::string& page = pages[i];
    std::vector<std::string> lines;
    for (size_t start = 0; start < page.size();) {
      size_t end = page.find('\n', start);
      if (end == std::string::npos) end = page.size();
      lines.push_back(page.substr(start, end - start));
      start = end + 1;
    }
    // The payee whole, in the order it was drawn, on the pay line, the address and the stub;
    // never run into a date or figures.
    const std::string& drawn = drawnPages[i];
    size_t whole = 0;
    for (size_t at = drawn.find(payee); at != std::string::npos; at = drawn.find(payee, at + 1)) ++whole;
    EXPECT_EQ(whole, 3u) << drawn;
    EXPECT_EQ(page.find("AMERICA1"), std::string::npos) << page;
    EXPECT_EQ(page.find("AMERICA$"), std::string::npos) << page;
    if (cases[i].stubLength == 0) continue;
    // The stub line's amount stands in the amount column at the right, never at the left
    // margin (the stub's head, with the date, and the check's "$" line aside).
    bool inColumn = false;
    for (const std::string& l : lines) {
      const std::string t = platform::base::TrimRight(l);
      if (t.size() < 9 || t.substr(t.size() - 9) != "99,999.99" || t.find('$') != std::string::npos ||
          t.find("12/01/2026") != std::string::npos) {
        continue;
      }
      EXPECT_GT(t.size() - 9, 60u) << t;
      inColumn = true;
    }
    EXPECT_TRUE(inColumn) << page;
  }
}

// A payee longer than the record's 55 characters, which the record carries ending at a word,
// prints whole from the check register, never cut: on the pay line, the address and the stub,
// read back from the PDF. One that two lines of the smallest type cannot hold is left out
// before anything prints, named in the error log, and keeps its flags.
TEST_F(ChecksLibraryTest, ALongPayeePrintsWholeOrIsLeftOut) {
  auto payeeOf = [](size_t length) {
    std::string payee;
    while (payee.size() < length) payee += "Consolidated Mutual Fire and Casualty Company of America ";
    payee.resize(length);
    if (payee.back() == ' ') payee.back() = 'Y';
    return payee;
  };
  const struct {
    const char* number;
    std::string payee;
  } cases[] = {{"2001", platform::base::UpperCase(payeeOf(56))}, {"2002", payeeOf(120)}, {"2003", payeeOf(200)}};
  for (const auto& c : cases) host::PutCheck(Stored(c.number, 123456789.01, c.payee));
  host::ClearLogs();
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("2001", "2999")});
  ASSERT_EQ(PrintedNumbers(), (std::vector<std::string>{"2001", "2002"}));
  const std::vector<std::string> pages = PdfText(host::LastCheckReport().pdfPath);
  ASSERT_EQ(pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].number);
    size_t whole = 0;
    for (size_t at = pages[i].find(cases[i].payee); at != std::string::npos; at = pages[i].find(cases[i].payee, at + 1))
      ++whole;
    EXPECT_EQ(whole, 3u) << pages[i];
    EXPECT_EQ(host::FindCheck("1", cases[i].number)->printed, "Y");
  }
  EXPECT_EQ(host::FindCheck("1", "2003")->printed + host::FindCheck("1", "2003")->issued, "NN");
  EXPECT_TRUE(Contains(host::ReadErrorLog(),
                       "check 2003 of bank 1: the payee is too long to print whole on the check (200 characters)"));
}

// Printed means printed: when the main program cannot save the report (the print folder
// denied, the PDF failing after 1000 bytes or at its close, the folder not creatable), it says
// so in its box and its log and answers failure; the library then asks nothing, gives every
// check its previous flags back and answers -1. Nothing is left in the print folder.
TEST_F(ChecksLibraryTest, AReportThatCannotBeSavedPrintsNothingAndSaysSo) {
  const std::string folder = root_.Root() + "\\print";
  const struct {
    const char* kind;
    std::string subject;
    const char* argument;
    const char* why;
  } faults[] = {
      {"denywrite", folder, "", "Access is denied."},
      {"writefail", folder + "\\chkprt1.pdf", "1000", "There is not enough space on the disk."},
      {"closefail", folder + "\\chkprt1.pdf", ":29", ""},
      {"denycreate", folder, "", "Access is denied."},
  };
  host::PutCheck(Stored("1003", 310.25, "Jane Doe", "Y"));
  for (const auto& f : faults) {
    SCOPED_TRACE(f.kind);
    host::ClearLogs();
    host::testing::SharedMachine().AddFault(f.kind, f.subject, f.argument);
    const std::string said = ReprintAllSaying("Print Checks");
    host::testing::SharedMachine().ClearFaults();
    EXPECT_EQ(said.rfind("The checks were not printed: the report cannot be saved in " + folder + " (" + f.why, 0),
              0u)
        << said;
    EXPECT_TRUE(Contains(host::ReadErrorLog(), "76: vPrintCRTempFile: The checks were not printed"));
    EXPECT_EQ(Journal("fPrintTheChecks").back()[3], "-1");
    EXPECT_EQ(Journal("fSetChkPrintFlag").size(), 3u);  // each check's own flags back
    EXPECT_EQ(host::FindCheck("1", "1001")->printed + host::FindCheck("1", "1002")->printed +
                  host::FindCheck("1", "1003")->printed,
              "NNY");
    EXPECT_TRUE(host::PrintedReports().empty());
  }
}

// One print session's rows are its own: while session A waits at "Checks Print ok?", a second
// session of the same operator (another program) cannot empty or fill the operator's table; it
// says so and prints nothing, and A's No gives back exactly A's flags.
TEST_F(ChecksLibraryTest, ASecondSessionOfTheOperatorCannotTakeTheTable) {
  const std::string today = platform::base::FormatDateTime("mm/dd/yyyy", platform::base::SystemClock().Now());
  host::StoredCheck other = Stored("1003", 310.25, "Jane Doe");
  other.date = other.entryDate = today;
  host::PutCheck(other);
  // The person at A answers the question only once B has run.
  struct SecondSessionFirst : ui::ScriptedDriver {
    testkit::ProgramRun b;
    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
      if (request.text == "Checks Print ok?" && b.exitCode == -1) {
        b = testkit::RunProgram("corvane-host", {"print-checks", "1", "1003"});
      }
      return ScriptedDriver::AnswerMessageBox(request);
    }
  } driver;
  driver.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  driver.ExpectBox("Checks Print ok?", ui::mrNo);
  {
    testkit::ScopedLibraryUiDriver use(Library(), driver);
    PrintRange a = Range("1001", "1002");
    run_(kDatabase, "  1", "", &a, 1);
  }
  EXPECT_EQ(driver.Problems(), "");
  EXPECT_EQ(driver.b.exitCode, 1) << driver.b.out << driver.b.err;
  EXPECT_NE(driver.b.err.find("The check table _ADMCHKPRT2 of operator ADM is in use by another print session"),
            std::string::npos)
      << driver.b.err;
  EXPECT_EQ(PrintedNumbers(), (std::vector<std::string>{"1001", "1002"}));
  const auto flags = Journal("fSetChkPrintFlag");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0][2], "1001");
  EXPECT_EQ(flags[1][2], "1002");
  EXPECT_EQ(host::FindCheck("1", "1001")->printed + host::FindCheck("1", "1002")->printed +
                host::FindCheck("1", "1003")->printed,
            "NNN");
  // Once A is done, the operator's table is free again: B prints.
  const testkit::ProgramRun again = testkit::RunProgram("corvane-host", {"print-checks", "1", "1003"});
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(host::FindCheck("1", "1003")->printed, "Y");
}

// Every stub line is printed: a check of 60 stub lines, the first longer than the record's 133
// bytes, reaches the PDF whole, each line with its amount, the stub going on over a
// continuation page (the record carries 44 lines; the report takes the rest from the register).
TEST_F(ChecksLibraryTest, EveryStubLinePrintsOnContinuationPages) {
  std::string prose;
  while (prose.size() < 200) prose += "Replacement toner cartridges for the second floor ";
  prose = platform::base::Trim(prose.substr(0, 190));
  host::StoredCheck c = Stored("1001", 125.5, "Office Supply Co");
  c.detailLines.push_back(prose + "   99,999.99");
  for (int i = 2; i <= 60; ++i) {
    c.detailLines.push_back("Item" + std::to_string(i) + " policy premium   " + std::to_string(i) + ",000.25");
  }
  host::PutCheck(c);
  script_.ExpectBox("Checks Print ok?", ui::mrYes);
  Run({Range("1001", "1001")});
  const std::vector<std::string> pages = PdfText(host::LastCheckReport().pdfPath);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[1].find("Office Supply Co (continued)"), std::string::npos) << pages[1];
  std::string all;
  for (const std::string& page : pages) all += page + " ";
  size_t at = 0;
  for (const std::string& word : {std::string("Replacement"), std::string("toner")}) {
    at = all.find(word, at);
    ASSERT_NE(at, std::string::npos) << word;
  }
  EXPECT_NE(all.find(prose.substr(prose.rfind(' ') + 1) + " 99,999.99"), std::string::npos) << all;
  for (int i = 2; i <= 60; ++i) {
    const std::string line = "Item" + std::to_string(i) + " policy premium " + std::to_string(i) + ",000.25";
    EXPECT_NE(all.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace checks
