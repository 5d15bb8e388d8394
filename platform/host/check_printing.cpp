// File: platform/host/check_printing.cpp
#include "platform/host/check_printing.h"

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/host_files.h"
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
constexpr double kStubTop = 290;

void LayOutCheck(const CheckRow& row, Page& page) {
  auto text = [&](double x, double y, std::string s, double size = 10, bool bold = false, Align align = Align::kLeft) {
    page.texts.push_back({x, y, std::move(s), size, bold, align});
  };
  text(kLeft, 40, CheckField(row, "MainSGLName"), 9);
  if (CheckField(row, "PrintChkNum") == "1")
    text(kRight, 40, "Check No. " + CheckField(row, "ChkNum"), 11, true, Align::kRight);
  text(kRight - 150, 70, "Date", 9);
  text(kRight, 70, CheckField(row, "ChkDate"), 10, false, Align::kRight);
  text(kLeft, 100, CheckField(row, "OverTitle"), 8);
  text(kLeft + 100, 98, CheckField(row, "PayeeName"), 11, true);
  text(kRight, 98, "$ " + CheckField(row, "ChkTotal"), 11, true, Align::kRight);
  page.lines.push_back(PlacedLine{kLeft + 100, 112, kRight - 100, 112});
  text(kLeft, 124, CheckField(row, "DollarText") + " Dollars", 10);
  page.lines.push_back(PlacedLine{kLeft, 138, kRight, 138});
  double y = 150;
  for (const char* column : {"PayeeName", "Address1", "Address2"}) {
    if (!CheckField(row, column).empty()) {
      text(kLeft + 20, y, CheckField(row, column));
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

  // The stub.
  page.lines.push_back(PlacedLine{kLeft, kStubTop - 12, kRight, kStubTop - 12, 0.25});
  text(kLeft, kStubTop, CheckField(row, "PayeeName"), 10, true);
  text(kRight, kStubTop, CheckField(row, "ChkDate") + "   " + CheckField(row, "ChkTotal"), 10, false, Align::kRight);
  text(kLeft, kStubTop + 18, CheckField(row, "DetailTitle"), 9, true);
  y = kStubTop + 32;
  for (int i = 1; i <= 44; ++i) {
    const std::string line = CheckField(row, "DetailLine" + std::to_string(i));
    if (line.empty()) continue;
    text(kLeft, y, line, 8);
    y += 10;
  }
  text(kLeft, std::max(y + 8, 700.0), "Vendor invoice: " + CheckField(row, "VendInv"), 9);
  text(kRight, std::max(y + 8, 700.0), CheckField(row, "SubGLName"), 9, false, Align::kRight);
}

CheckReport& LastReport() {
  static CheckReport last;
  return last;
}

}  // namespace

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
                           : platform::base::SameText(f.FieldName(), "ChkTotal")
                               ? platform::base::FormatFloat("#,##0.00", f.AsFloat())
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
