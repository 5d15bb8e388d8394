// File: platform/host/check_printing.h
// The main program's check report (vPrintCRTempFile): the rows of the operator's temporary
// check table, read through pvdb from the data file the check-printing library names
// ("<folder>\<table>.mkd": the table <table> of the database in <folder>), laid out one check
// a page and drawn as a PDF into the host's print folder, <root>\print\, where a person can
// open what would have been printed. The layout (rows -> placed texts) is apart from the
// drawing (platform/report).
//
//   CheckReport report = PrintCheckReport("C:\\ORL\\REPORTS\\chkprt1.rpt", "C:\\ORL\\DATA\\_ADMCHKPRT2.mkd");
//   // report.rows.size() checks, report.pdfPath "C:\\ORL\\print\\chkprt1.pdf"
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/document.h"

namespace platform::host {

// CheckRow: one row of the check table, column name -> text (ChkTotal as "1,234.50", rounded
// to cents; empty when it is no amount a check states).
using CheckRow = std::map<std::string, std::string, std::less<>>;
// CheckField: a column's text without surrounding blanks; empty when the row has no such column.
std::string CheckField(const CheckRow& row, std::string_view column);

// CutAtWord: the longest start of text that fits, ending at the end of a word (a first word
// that does not fit alone is cut by characters); the text itself when it fits.
std::string CutAtWord(std::string_view text, const std::function<bool(std::string_view)>& fits);

// AmountAtEnd: where a stub line's amount begins ("Toner   25.50" -> 8), npos when the line
// does not end in an amount (digits and commas, a point and two digits, an optional "-" or
// "$" before them).
size_t AmountAtEnd(std::string_view line);

// LayOutChecks: a page per check, and continuation pages for a stub that does not fit its
// page: the check (the agency's and the bank's names from the row's "AgencyName" and
// "BankName", date, number when PrintChkNum is "1", payee, amount, amount in words made from
// the amount's figures, whole, on a second line when one does not hold them, the rule under
// their last line, address, memo) and its stub (detail title, every stub line with its amount
// right-aligned in one column, vendor invoice). Every text stays in its box and no two share
// ink: the agency's and the bank's names are shrunk or wrapped onto a second line (the bank's
// moved to the right edge when the agency's needs the room), the payee is printed whole at its
// three places (the pay line, left of the amount; the address; the stub's header, left of its
// date and figures), shrunk, then on two lines (PayeePrintsWhole), a stub line's text gets the
// width left of the amount column, shrunk, then wrapped at its words onto further lines, never
// cut. The stub lines are the row's DetailLine1 to 44;
// a row whose 44 are all filled takes its check's whole stub from stubLines when given.
using StubLinesOf = std::function<std::vector<std::string>(const CheckRow& row)>;
platform::report::Document LayOutChecks(const std::vector<CheckRow>& rows, std::string_view title,
                                        const StubLinesOf& stubLines = {});

// PayeePrintsWhole: whether the check layout holds a payee whole at each of its places, on
// at most two lines of the smallest type, beside the amount's figures and the date of its
// check. A run leaves out a check whose payee it does not hold (RunCheckRange), so that no
// payee is ever printed cut.
bool PayeePrintsWhole(std::string_view payee, std::string_view date, double amount);

// ReadCheckTable: the rows of the table behind a data file path, in AutoKey order. Raises
// pvdb's EPvDatabaseError when the database or table cannot be opened.
std::vector<CheckRow> ReadCheckTable(std::string_view dataFilePath);

struct CheckReport {
  std::vector<CheckRow> rows;
  std::string pdfPath;  // Windows path of the PDF; empty when nothing was saved
  std::string error;    // why not, when not ("The checks were not printed: ...")
};

// PrintCheckReport: ReadCheckTable, each row given "AgencyName" (the current agency's) and
// "BankName" (its bank's row of that agency) and, where the record carried its check's payee
// cut, the whole payee from the check register in "PayeeName", LayOutChecks (a full stub's
// lines from the check register) and the PDF saved in PrintFolder() under the report file's name
// (chkprt1.pdf, then chkprt1-2.pdf, ...: never overwriting). Every failure on the way (the
// table cannot be read or holds no check, the names cannot be read, the PDF cannot be drawn
// or saved) leaves no PDF and sets error.
CheckReport PrintCheckReport(std::string_view reportPath, std::string_view dataFilePath, std::string_view title);

// PrintCheckReportOrSay: PrintCheckReport as the main program's vPrintCRTempFile runs it: a
// failure is also written to the error log (76) and shown in the host's message box (caption
// title), so that the person knows nothing was printed.
CheckReport PrintCheckReportOrSay(std::string_view reportPath, std::string_view dataFilePath, std::string_view title);

// LastCheckReport: the last report PrintCheckReport made in this process (its rows as printed,
// the PDF), for tests that check what the host printed; empty before the first.
const CheckReport& LastCheckReport();

// PrintedHere: a report this process saved, and how many error lines it had written before
// (ErrorsOfThisProcess), so that what failed after the report stood is told apart.
struct PrintedHere {
  std::string pdfPath;
  size_t errorsBefore = 0;
};
const std::vector<PrintedHere>& ReportsPrintedHere();

// PrintFolder: <root>\print. PrintedReports: the PDFs there, in name order.
std::string PrintFolder();
std::vector<std::string> PrintedReports();

}  // namespace platform::host
