// File: platform/host/check_printing.cpp
#include "platform/host/check_printing.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/base/check_amount.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/table.h"
#include "platform/report/pdf_writer.h"
#include "platform/winenv/files.h"

namespace platform::host {
namespace {

using platform::base::Trim;
using platform::report::Align;
using platform::report::Page;
using platform::report::PlacedLine;
using platform::report::PlacedText;

// The check's places on a Letter page: the check in the upper third, the stub below it.
constexpr double kLeft = 54;
constexpr double kRight = 558;
constexpr double kCentre = 306;
constexpr double kStubTop = 290;
constexpr double kPayeeX = kLeft + 100;
constexpr double kGap = 12;        // between the payee and the amount
constexpr double kSmallest = 7;    // a text is shrunk no further than this, then cut

// Fitted: a text and the type size at which it fits its box.
struct Fitted {
  std::string text;
  double size;
};

// FitText: the text at size when it fits width; else at the largest smaller size (down to
// kSmallest) at which it fits; else cut at a word boundary at kSmallest.
Fitted FitText(std::string_view text, double width, double size, bool bold) {
  for (double s = size; s >= kSmallest; s -= 0.5) {
    if (platform::report::TextWidth(text, s, bold) <= width) return {std::string(text), s};
  }
  return {CutAtWord(text, [&](std::string_view t) { return platform::report::TextWidth(t, kSmallest, bold) <= width; }),
          kSmallest};
}

// FitLines: the text on as few lines as fit width (one, else two cut at a word), at the
// largest size from size down to kSmallest at which they fit; else FitText's cut single line.
// Never more than two lines.
std::vector<Fitted> FitLines(std::string_view text, double width, double size, bool bold) {
  auto fits = [&](std::string_view t, double s) { return platform::report::TextWidth(t, s, bold) <= width; };
  for (double s = size; s >= kSmallest; s -= 0.5) {
    if (fits(text, s)) return {{std::string(text), s}};
  }
  for (double s = size; s >= kSmallest; s -= 0.5) {
    const std::string first = CutAtWord(text, [&](std::string_view t) { return fits(t, s); });
    const std::string rest = platform::base::Trim(text.substr(std::min(first.size(), text.size())));
    if (!rest.empty() && first.size() < text.size() && text[first.size()] == ' ' && fits(rest, s)) {
      return {{first, s}, {rest, s}};
    }
  }
  return {FitText(text, width, size, bold)};
}

// CentsOfFigures: the cents of an amount's figures ("1,234.50" -> 123450): its digits, the
// last two the cents; nullopt when it holds no amount.
std::optional<int64_t> CentsOfFigures(std::string_view figures) {
  int64_t cents = 0;
  int digits = 0;
  for (char c : figures) {
    if (!platform::base::IsAsciiDigit(c)) continue;
    if (++digits > 18) return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  if (digits < 3) return std::nullopt;
  return figures.find('-') != std::string_view::npos ? -cents : cents;
}

// AmountAtEnd: where a stub line's amount begins ("Toner   25.50" -> 6), npos when the line
// does not end in an amount (digits and commas, a point and two digits, an optional sign).
size_t AmountAtEnd(std::string_view line) {
  const size_t blank = line.find_last_of(' ');
  const size_t start = blank == std::string_view::npos ? 0 : blank + 1;
  std::string_view amount = line.substr(start);
  if (!amount.empty() && (amount.front() == '-' || amount.front() == '$')) amount.remove_prefix(1);
  if (amount.size() < 4 || amount[amount.size() - 3] != '.') return std::string_view::npos;
  for (size_t i = 0; i < amount.size(); ++i) {
    const char c = amount[i];
    if (i == amount.size() - 3) continue;
    if (!platform::base::IsAsciiDigit(c) && !(c == ',' && i < amount.size() - 3)) return std::string_view::npos;
  }
  return start;
}

void LayOutCheck(const CheckRow& row, Page& page) {
  auto text = [&](double x, double y, std::string s, double size = 10, bool bold = false, Align align = Align::kLeft) {
    page.texts.push_back({x, y, std::move(s), size, bold, align});
  };
  // Who pays, and from which bank.
  text(kLeft, 22, CheckField(row, "AgencyName"), 12, true);
  text(kCentre, 22, CheckField(row, "BankName"), 10, true, Align::kCenter);
  text(kLeft, 40, CheckField(row, "MainSGLName"), 9);
  if (CheckField(row, "PrintChkNum") == "1")
    text(kRight, 40, "Check No. " + CheckField(row, "ChkNum"), 11, true, Align::kRight);
  text(kRight - 150, 70, "Date", 9);
  text(kRight, 70, CheckField(row, "ChkDate"), 10, false, Align::kRight);
  text(kLeft, 100, CheckField(row, "OverTitle"), 8);
  // The amount first; the payee gets the width left of it.
  const std::string amount = "$ " + CheckField(row, "ChkTotal");
  text(kRight, 98, amount, 11, true, Align::kRight);
  const double payeeWidth = kRight - platform::report::TextWidth(amount, 11, true) - kGap - kPayeeX;
  Fitted payee = FitText(CheckField(row, "PayeeName"), payeeWidth, 11, true);
  text(kPayeeX, 98, std::move(payee.text), payee.size, true);
  page.lines.push_back(PlacedLine{kPayeeX, 112, kRight - 100, 112});
  // The words come from the figures printed beside them, whole, on two lines when one does
  // not hold them.
  if (const std::optional<int64_t> cents = CentsOfFigures(CheckField(row, "ChkTotal"))) {
    std::vector<Fitted> words = FitLines(platform::base::AmountInWords(*cents) + " Dollars", kRight - kLeft, 10, false);
    double wordsY = words.size() == 1 ? 124 : 119;
    for (Fitted& line : words) {
      text(kLeft, wordsY, std::move(line.text), line.size);
      wordsY += line.size + 2;
    }
  }
  page.lines.push_back(PlacedLine{kLeft, 138, kRight, 138});
  double y = 150;
  for (const char* column : {"PayeeName", "Address1", "Address2"}) {
    if (!CheckField(row, column).empty()) {
      Fitted line = FitText(CheckField(row, column), kRight - 200 - (kLeft + 20), 10, false);
      text(kLeft + 20, y, std::move(line.text), line.size);
      y += 13;
    }
  }
  const std::string cityLine = CheckField(row, "City") +
                               (CheckField(row, "State").empty() ? "" : ", " + CheckField(row, "State")) +
                               (CheckField(row, "Zip").empty() ? "" : "  " + CheckField(row, "Zip"));
  if (!Trim(cityLine).empty()) text(kLeft + 20, y, cityLine);
  text(kLeft, 220, "Memo: " + CheckField(row, "ChkDesc"), 9);
  page.lines.push_back(PlacedLine{kRight - 180, 236, kRight, 236});
  text(kRight - 180, 240, "Authorized Signature", 7);

  // The stub: each detail line's amount right-aligned in one column.
  page.lines.push_back(PlacedLine{kLeft, kStubTop - 12, kRight, kStubTop - 12, 0.25});
  const std::string stubRight = CheckField(row, "ChkDate") + "   " + CheckField(row, "ChkTotal");
  text(kRight, kStubTop, stubRight, 10, false, Align::kRight);
  Fitted stubPayee = FitText(CheckField(row, "PayeeName"),
                             kRight - platform::report::TextWidth(stubRight, 10, false) - kGap - kLeft, 10, true);
  text(kLeft, kStubTop, std::move(stubPayee.text), stubPayee.size, true);
  text(kLeft, kStubTop + 18, CheckField(row, "DetailTitle"), 9, true);
  // The amounts stand right-aligned in one column; each line's text stops before it.
  std::vector<std::pair<std::string, std::string>> details;  // text, amount
  double amountColumn = 0;
  for (int i = 1; i <= 44; ++i) {
    const std::string line = CheckField(row, "DetailLine" + std::to_string(i));
    if (line.empty()) continue;
    const size_t at = AmountAtEnd(line);
    if (at == std::string::npos || at == 0) {
      details.emplace_back(line, "");
    } else {
      details.emplace_back(Trim(line.substr(0, at)), line.substr(at));
      amountColumn = std::max(amountColumn, platform::report::TextWidth(details.back().second, 8, false));
    }
  }
  y = kStubTop + 32;
  for (auto& [detail, amount] : details) {
    const double width = kRight - kLeft - (amount.empty() ? 0 : amountColumn + kGap);
    Fitted line = FitText(detail, width, 8, false);
    text(kLeft, y, std::move(line.text), line.size);
    if (!amount.empty()) text(kRight, y, amount, 8, false, Align::kRight);
    y += 10;
  }
  text(kLeft, std::max(y + 8, 700.0), "Vendor invoice: " + CheckField(row, "VendInv"), 9);
  text(kRight, std::max(y + 8, 700.0), CheckField(row, "SubGLName"), 9, false, Align::kRight);
}

// Figures: an amount's figures ("1,234.50"), rounded to cents once; empty when it is no
// amount a check states.
std::string Figures(double amount) {
  const std::optional<int64_t> cents = platform::base::AmountInCents(amount);
  return cents ? platform::base::FormatFloat("#,##0.00", static_cast<double>(*cents) / 100) : std::string();
}

CheckReport& LastReport() {
  static CheckReport last;
  return last;
}

}  // namespace

std::string CutAtWord(std::string_view text, const std::function<bool(std::string_view)>& fits) {
  std::string t = platform::base::TrimRight(text);
  if (fits(t)) return t;
  // The longest start that fits, by characters, then back to the end of its last whole word.
  size_t n = t.size();
  while (n > 0 && !fits(std::string_view(t).substr(0, n))) --n;
  if (n < t.size() && t[n] != ' ') {
    const size_t blank = t.find_last_of(' ', n);
    if (blank != std::string::npos && blank > 0) n = blank;
  }
  return platform::base::TrimRight(std::string_view(t).substr(0, n));
}

std::string CheckField(const CheckRow& row, std::string_view column) {
  auto it = row.find(column);
  return it == row.end() ? std::string() : Trim(it->second);
}

platform::report::Document LayOutChecks(const std::vector<CheckRow>& rows, std::string_view title) {
  platform::report::Document doc;
  doc.title = std::string(title);
  for (const CheckRow& row : rows) LayOutCheck(row, doc.pages.emplace_back());
  return doc;
}

std::vector<CheckRow> ReadCheckTable(std::string_view dataFilePath) {
  std::string path(dataFilePath);
  const size_t slash = path.find_last_of('\\');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string table = slash == std::string::npos ? path : path.substr(slash + 1);
  if (table.size() > 4 && platform::base::SameText(table.substr(table.size() - 4), ".mkd")) {
    table.resize(table.size() - 4);
  }
  platform::pvdb::TPvTable t("crTempTable");
  t.SetDatabaseName(folder);
  t.SetTableName(table);
  t.SetIndexName("Index1");
  t.Open();
  std::vector<CheckRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    CheckRow row;
    for (int i = 0; i < t.FieldCount(); ++i) {
      platform::pvdb::TPvField& f = t.Fields(i);
      row[f.FieldName()] = f.IsNull() ? std::string()
                           : platform::base::SameText(f.FieldName(), "ChkTotal") ? Figures(f.AsFloat())
                                                                                : f.AsString();
    }
    rows.push_back(std::move(row));
  }
  t.Close();
  return rows;
}

const CheckReport& LastCheckReport() { return LastReport(); }

CheckReport PrintCheckReport(std::string_view reportPath, std::string_view dataFilePath, std::string_view title) {
  CheckReport& report = LastReport();
  report = CheckReport{};
  report.rows = ReadCheckTable(dataFilePath);
  // The check names who pays and the bank it is drawn on, from the agency's own data.
  for (CheckRow& row : report.rows) {
    const std::string agency = ContextValue(kCurrentAgency);
    try {
      row["AgencyName"] = ProfileRowName("004", agency, agency).value_or("");
      row["BankName"] = ProfileRowName("009", agency, CheckField(row, "BankNum")).value_or("");
    } catch (const platform::pvdb::EPvDatabaseError& e) {
      WriteErrorLine("76", std::string("vPrintCRTempFile: the agency and bank names could not be read: ") + e.what());
    }
  }
  std::string name(reportPath);
  const size_t slash = name.find_last_of('\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (uint32_t e =
          platform::report::PrintToFolder(LayOutChecks(report.rows, title), PrintFolder(), name, report.pdfPath)) {
    report.error = "cannot save the report in " + PrintFolder() + " (error " + std::to_string(e) + ")";
  }
  return report;
}

std::string PrintFolder() { return HostRoot() + "\\print"; }

std::vector<std::string> PrintedReports() {
  std::vector<platform::winenv::FileInfo> entries;
  std::vector<std::string> pdfs;
  if (platform::winenv::ListFolder(PrintFolder(), "*.pdf", entries) != 0) return pdfs;
  for (const auto& e : entries) {
    if (!e.IsDirectory()) pdfs.push_back(PrintFolder() + "\\" + e.name);
  }
  return pdfs;
}

}  // namespace platform::host
