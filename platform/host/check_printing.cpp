// File: platform/host/check_printing.cpp
#include "platform/host/check_printing.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "platform/base/check_amount.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/check_store.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/pvdb/table.h"
#include "platform/report/pdf_writer.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"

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
constexpr double kPayLine = 112;   // the rule the payee stands on
constexpr double kAddressX = kLeft + 20;
constexpr double kAddressWidth = kRight - 200 - kAddressX;
constexpr size_t kPayeeLines = 2;  // the most lines the payee takes at each of its places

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

// WrapAtWords: the text broken at its blanks into as few lines of width at size as it takes,
// each as the text has it; nullopt when that is more than maxLines or a word is wider than a
// line.
std::optional<std::vector<std::string>> WrapAtWords(std::string_view text, double width, double size, bool bold,
                                                    size_t maxLines) {
  auto fits = [&](std::string_view t) { return platform::report::TextWidth(t, size, bold) <= width; };
  std::vector<std::string> lines;
  std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  while (!rest.empty()) {
    if (lines.size() == maxLines) return std::nullopt;
    size_t end = 0;  // the end of the last word that fits
    for (size_t at = 0; at < rest.size();) {
      const size_t wordEnd = std::min(rest.find(' ', at), rest.size());
      if (!fits(rest.substr(0, wordEnd))) break;
      end = wordEnd;
      at = std::min(rest.find_first_not_of(' ', wordEnd), rest.size());
    }
    if (end == 0) return std::nullopt;  // a word wider than the line
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(rest.find_first_not_of(' ', end), rest.size()));
  }
  return lines;
}

// FitLines: the text on as few lines as fit width, at most maxLines, broken at its blanks, at
// the largest size from size down to kSmallest at which they fit (one line at any size before
// two); else FitText's cut single line.
std::vector<Fitted> FitLines(std::string_view text, double width, double size, bool bold, size_t maxLines = 2) {
  for (double s = size; s >= kSmallest; s -= 0.5) {
    if (platform::report::TextWidth(text, s, bold) <= width) return {{std::string(text), s}};
  }
  for (size_t lines = 2; lines <= maxLines; ++lines) {
    for (double s = size; s >= kSmallest; s -= 0.5) {
      if (std::optional<std::vector<std::string>> wrapped = WrapAtWords(text, width, s, bold, lines)) {
        std::vector<Fitted> out;
        for (std::string& line : *wrapped) out.push_back({std::move(line), s});
        return out;
      }
    }
  }
  return {FitText(text, width, size, bold)};
}

// HeldWhole: whether the text fits width on at most maxLines, broken at its blanks, at some
// size down to kSmallest (as FitLines then sets it).
bool HeldWhole(std::string_view text, double width, bool bold, size_t maxLines) {
  return platform::report::TextWidth(text, kSmallest, bold) <= width ||
         WrapAtWords(text, width, kSmallest, bold, maxLines).has_value();
}

// The payee's places: the pay line left of the amount ("$ 1,234.50", 11 points bold), the
// address block, and the stub's header left of its date and figures (10 points).
std::string AmountOnCheck(std::string_view figures) { return "$ " + std::string(figures); }
double PayLineWidth(std::string_view figures) {
  return kRight - platform::report::TextWidth(AmountOnCheck(figures), 11, true) - kGap - kPayeeX;
}
std::string StubRight(std::string_view date, std::string_view figures) {
  return std::string(date) + "   " + std::string(figures);
}
double StubHeadWidth(std::string_view date, std::string_view figures) {
  return kRight - platform::report::TextWidth(StubRight(date, figures), 10, false) - kGap - kLeft;
}

// Whole: whether fitted lines hold the text without a character lost.
bool Whole(const std::vector<Fitted>& lines, std::string_view text) {
  std::string joined;
  for (const Fitted& l : lines) joined += (joined.empty() ? "" : " ") + l.text;
  return joined == Trim(text);
}

// Block: fitted lines placed one under the other, with the width of the widest and the
// height they take.
struct Block {
  std::vector<Fitted> lines;
  double width = 0;
  double height = 0;
};

Block FitBlock(std::string_view text, double width, double size, bool bold) {
  Block b;
  if (Trim(text).empty()) return b;
  b.lines = FitLines(text, width, size, bold);
  for (const Fitted& l : b.lines) {
    b.width = std::max(b.width, platform::report::TextWidth(l.text, l.size, bold));
    b.height += l.size + 2;
  }
  return b;
}

// InkBottom: how far below its top a line of text of that size reaches (descenders included).
double InkBottom(double size) { return size * 1.2; }

// WrapText: the text on as many lines of width as it needs, each ending at a word (a word
// longer than a line by characters); nothing is left out.
std::vector<std::string> WrapText(std::string_view text, double width, double size) {
  std::vector<std::string> lines;
  std::string rest = Trim(text);
  auto fits = [&](std::string_view t) { return platform::report::TextWidth(t, size, false) <= width; };
  while (!rest.empty()) {
    std::string line = CutAtWord(rest, fits);
    if (line.empty()) line = rest.substr(0, 1);  // not even one character fits: one a line
    lines.push_back(line);
    rest = Trim(std::string_view(rest).substr(line.size()));
  }
  return lines;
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

// The stub's places: its lines on the check's page down to kStubLastY, on a continuation
// page from kContinuedFirstY down to kContinuedLastY; the foot (vendor invoice) under them.
constexpr double kStubLineStep = 10;
constexpr double kStubSize = 8;
constexpr double kStubLastY = 686;
constexpr double kContinuedTop = 40;
constexpr double kContinuedFirstY = 76;
constexpr double kContinuedLastY = 736;
constexpr double kFootY = 700;

// StubLine: one printed line of the stub: its text and, on the last line of a detail line,
// its amount.
struct StubLine {
  std::string text;
  std::string amount;
  double size = kStubSize;
};

// StubPrintLines: the detail lines as printed: each line's text in the width left of the
// amount column, shrunk to kSmallest, else wrapped at its words; its amount on its last line.
std::vector<StubLine> StubPrintLines(const std::vector<std::string>& detail) {
  std::vector<std::pair<std::string, std::string>> split;  // text, amount
  double amountColumn = 0;
  for (const std::string& line : detail) {
    if (Trim(line).empty()) continue;
    // A line that is an amount alone (the last piece of a wrapped line) prints it in the
    // amount column too.
    const size_t at = AmountAtEnd(line);
    if (at == std::string::npos) {
      split.emplace_back(platform::base::TrimRight(line), "");
    } else {
      split.emplace_back(Trim(line.substr(0, at)), line.substr(at));
      amountColumn = std::max(amountColumn, platform::report::TextWidth(split.back().second, kStubSize, false));
    }
  }
  std::vector<StubLine> out;
  for (auto& [text, amount] : split) {
    const double width = kRight - kLeft - (amount.empty() ? 0 : amountColumn + kGap);
    double size = kStubSize;
    while (size > kSmallest && platform::report::TextWidth(text, size, false) > width) size -= 0.5;
    if (platform::report::TextWidth(text, size, false) <= width) {
      out.push_back({text, amount, size});
      continue;
    }
    const std::vector<std::string> lines = WrapText(text, width, kStubSize);
    for (size_t i = 0; i < lines.size(); ++i) out.push_back({lines[i], i + 1 == lines.size() ? amount : ""});
  }
  return out;
}

// StubLinesOfRow: the row's DetailLine1 to 44 that are not empty, or the whole stub that
// stubLines gives for a row whose 44 are all filled.
std::vector<std::string> StubLinesOfRow(const CheckRow& row, const StubLinesOf& stubLines) {
  std::vector<std::string> lines;
  for (size_t i = 1; i <= kStubLinesInRecord; ++i) {
    std::string line = CheckField(row, "DetailLine" + std::to_string(i));
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (stubLines && !CheckField(row, "DetailLine" + std::to_string(kStubLinesInRecord)).empty()) {
    std::vector<std::string> whole = stubLines(row);
    if (whole.size() > lines.size()) return whole;
  }
  return lines;
}

void LayOutCheck(const CheckRow& row, const StubLinesOf& stubLines, platform::report::Document& doc) {
  Page* page = &doc.pages.emplace_back();
  auto text = [&](double x, double y, std::string s, double size = 10, bool bold = false, Align align = Align::kLeft) {
    page->texts.push_back({x, y, std::move(s), size, bold, align});
  };
  // Who pays, and from which bank: the agency's name at the left, the bank's centred over the
  // check (at most half its width); each shrunk or wrapped so that neither reaches the other.
  // When the agency's name needs more room, the bank's moves to the right edge.
  const std::string agency = CheckField(row, "AgencyName");
  const std::string bankName = CheckField(row, "BankName");
  Block bank = FitBlock(bankName, (kRight - kLeft) / 2 - kGap, 10, true);
  double bankLeft = bank.lines.empty() ? kRight + kGap : kCentre - bank.width / 2;
  Block payer = FitBlock(agency, bankLeft - kGap - kLeft, 12, true);
  if (!bank.lines.empty() && !Whole(payer.lines, agency)) {
    bankLeft = kRight - bank.width;
    payer = FitBlock(agency, bankLeft - kGap - kLeft, 12, true);
  }
  double y = 22;
  for (Fitted& line : payer.lines) {
    text(kLeft, y, std::move(line.text), line.size, true);
    y += line.size + 2;
  }
  y = 22;
  for (Fitted& line : bank.lines) {
    text(bankLeft + bank.width / 2, y, std::move(line.text), line.size, true, Align::kCenter);
    y += line.size + 2;
  }
  const double belowHeader = std::max(40.0, 22 + std::max(payer.height, bank.height) + 2);
  text(kLeft, belowHeader, CheckField(row, "MainSGLName"), 9);
  if (CheckField(row, "PrintChkNum") == "1")
    text(kRight, belowHeader, "Check No. " + CheckField(row, "ChkNum"), 11, true, Align::kRight);
  text(kRight - 150, 70, "Date", 9);
  text(kRight, 70, CheckField(row, "ChkDate"), 10, false, Align::kRight);
  text(kLeft, 100, CheckField(row, "OverTitle"), 8);
  // The amount first; the payee gets the width left of it.
  const std::string figures = CheckField(row, "ChkTotal");
  const std::string payeeName = CheckField(row, "PayeeName");
  text(kRight, 98, AmountOnCheck(figures), 11, true, Align::kRight);
  // The payee whole: smaller, else on two lines that end above the pay line (a run leaves out
  // a check whose payee no two lines of the smallest type hold: PayeePrintsWhole).
  const std::vector<Fitted> payee = FitLines(payeeName, PayLineWidth(figures), 11, true, kPayeeLines);
  double payeeY = payee.size() == 1 ? 98 : kPayLine - 1 - InkBottom(payee.back().size) - (payee.front().size + 2);
  for (const Fitted& line : payee) {
    text(kPayeeX, payeeY, line.text, line.size, true);
    payeeY += line.size + 2;
  }
  page->lines.push_back(PlacedLine{kPayeeX, kPayLine, kRight - 100, kPayLine});
  // The words come from the figures printed beside them, whole, on two lines when one does
  // not hold them; the rule goes under their last line.
  double rule = 138;
  if (const std::optional<int64_t> cents = CentsOfFigures(CheckField(row, "ChkTotal"))) {
    std::vector<Fitted> words = FitLines(platform::base::AmountInWords(*cents) + " Dollars", kRight - kLeft, 10, false);
    double wordsY = words.size() == 1 ? 124 : 119;
    for (Fitted& line : words) {
      rule = std::max(rule, wordsY + InkBottom(line.size) + 1);
      text(kLeft, wordsY, std::move(line.text), line.size);
      wordsY += line.size + 2;
    }
  }
  page->lines.push_back(PlacedLine{kLeft, rule, kRight, rule});
  // The address: the payee whole as on the pay line, then the address lines; the memo under
  // them.
  y = std::max(150.0, rule + 12);
  if (!payeeName.empty()) {
    for (Fitted& line : FitLines(payeeName, kAddressWidth, 10, false, kPayeeLines)) {
      text(kAddressX, y, std::move(line.text), line.size);
      y += line.size + 3;
    }
  }
  for (const char* column : {"Address1", "Address2"}) {
    if (!CheckField(row, column).empty()) {
      Fitted line = FitText(CheckField(row, column), kAddressWidth, 10, false);
      text(kAddressX, y, std::move(line.text), line.size);
      y += 13;
    }
  }
  const std::string cityLine = CheckField(row, "City") +
                               (CheckField(row, "State").empty() ? "" : ", " + CheckField(row, "State")) +
                               (CheckField(row, "Zip").empty() ? "" : "  " + CheckField(row, "Zip"));
  if (!Trim(cityLine).empty()) {
    text(kAddressX, y, cityLine);
    y += 13;
  }
  text(kLeft, std::max(220.0, y + 2), "Memo: " + CheckField(row, "ChkDesc"), 9);
  page->lines.push_back(PlacedLine{kRight - 180, 236, kRight, 236});
  text(kRight - 180, 240, "Authorized Signature", 7);

  // The stub: whom it paid, when and how much; its lines with their amounts right-aligned in
  // one column; a stub longer than the page goes on over continuation pages, each headed
  // like the stub.
  // The header's payee is whole left of the date and figures, on two lines when one does not
  // hold it (three on a continuation page, for " (continued)"); what follows moves down by
  // what it takes beyond one line.
  const std::string stubRight = StubRight(CheckField(row, "ChkDate"), figures);
  const double stubPayeeWidth = StubHeadWidth(CheckField(row, "ChkDate"), figures);
  auto stubHead = [&](double top, const std::string& suffix) {
    text(kRight, top, stubRight, 10, false, Align::kRight);
    double lineY = top;
    double bottom = top + InkBottom(10);
    for (Fitted& line : FitLines(payeeName + suffix, stubPayeeWidth, 10, true, kPayeeLines + (suffix.empty() ? 0 : 1))) {
      text(kLeft, lineY, std::move(line.text), line.size, true);
      bottom = std::max(bottom, lineY + InkBottom(line.size));
      lineY += line.size + 2;
    }
    return bottom - (top + InkBottom(10));
  };
  page->lines.push_back(PlacedLine{kLeft, kStubTop - 12, kRight, kStubTop - 12, 0.25});
  const double below = stubHead(kStubTop, "");
  text(kLeft, kStubTop + 18 + below, CheckField(row, "DetailTitle"), 9, true);
  y = kStubTop + 32 + below;
  double lastY = kStubLastY;
  bool continued = false;
  for (StubLine& line : StubPrintLines(StubLinesOfRow(row, stubLines))) {
    if (y > lastY) {
      text(kLeft, std::max(y + 8, kFootY), "Continued on the next page", 9, true);
      page = &doc.pages.emplace_back();
      const double continuedBelow = stubHead(kContinuedTop, " (continued)");
      text(kLeft, kContinuedTop + 18 + continuedBelow, CheckField(row, "DetailTitle"), 9, true);
      y = kContinuedFirstY + continuedBelow;
      lastY = kContinuedLastY;
      continued = true;
    }
    if (!line.text.empty()) text(kLeft, y, std::move(line.text), line.size);
    if (!line.amount.empty()) text(kRight, y, std::move(line.amount), kStubSize, false, Align::kRight);
    y += kStubLineStep;
  }
  const double foot = continued ? y + 8 : std::max(y + 8, kFootY);
  text(kLeft, foot, "Vendor invoice: " + CheckField(row, "VendInv"), 9);
  text(kRight, foot, CheckField(row, "SubGLName"), 9, false, Align::kRight);
}

// Figures: an amount's figures ("1,234.50"), rounded to cents once; empty when it is no
// amount a check states.
std::string Figures(double amount) {
  const std::optional<int64_t> cents = platform::base::AmountInCents(amount);
  return cents ? platform::base::FormatFloat("#,##0.00", static_cast<double>(*cents) / 100) : std::string();
}

std::vector<PrintedHere>& PrintedByThisProcess() {
  static std::vector<PrintedHere> printed;
  return printed;
}

CheckReport& LastReport() {
  static CheckReport last;
  return last;
}

}  // namespace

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

bool PayeePrintsWhole(std::string_view payee, std::string_view date, double amount) {
  const std::string figures = Figures(amount);
  const std::string name = Trim(payee);
  return HeldWhole(name, PayLineWidth(figures), true, kPayeeLines) &&
         HeldWhole(name, kAddressWidth, false, kPayeeLines) &&
         HeldWhole(name, StubHeadWidth(Trim(date), figures), true, kPayeeLines);
}

std::string CheckField(const CheckRow& row, std::string_view column) {
  auto it = row.find(column);
  return it == row.end() ? std::string() : Trim(it->second);
}

platform::report::Document LayOutChecks(const std::vector<CheckRow>& rows, std::string_view title,
                                        const StubLinesOf& stubLines) {
  platform::report::Document doc;
  doc.title = std::string(title);
  for (const CheckRow& row : rows) LayOutCheck(row, stubLines, doc);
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

const std::vector<PrintedHere>& ReportsPrintedHere() { return PrintedByThisProcess(); }

CheckReport PrintCheckReport(std::string_view reportPath, std::string_view dataFilePath, std::string_view title) {
  CheckReport& report = LastReport();
  report = CheckReport{};
  auto fail = [&report](const std::string& why) -> CheckReport& {
    report.error = "The checks were not printed: " + why;
    return report;
  };
  try {
    report.rows = ReadCheckTable(dataFilePath);
  } catch (const std::exception& e) {
    return fail("the check table " + std::string(dataFilePath) + " cannot be read (" + e.what() + ")");
  }
  if (report.rows.empty()) return fail("the check table " + std::string(dataFilePath) + " holds no check");
  // The check names who pays and the bank it is drawn on, from the agency's own data.
  const std::string agency = ContextValue(kCurrentAgency);
  try {
    for (CheckRow& row : report.rows) {
      row["AgencyName"] = ProfileRowName("004", agency, agency).value_or("");
      row["BankName"] = ProfileRowName("009", agency, CheckField(row, "BankNum")).value_or("");
    }
  } catch (const std::exception& e) {
    return fail(std::string("the agency's and the bank's names cannot be read (") + e.what() + ")");
  }
  std::string name(reportPath);
  const size_t slash = name.find_last_of('\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  // What a record carries cut is printed whole from the check register (read once): a payee
  // longer than the record's 55 characters, which the record ends at a word, and a stub
  // longer than its 44 lines.
  std::map<std::string, StoredCheck> registered;
  for (StoredCheck& check : Checks()) {
    const std::string key = CheckKey(check.bank, check.number);
    registered.emplace(key, std::move(check));
  }
  auto registeredOf = [&registered](const CheckRow& row) -> const StoredCheck* {
    auto it = registered.find(CheckKey(CheckField(row, "BankNum"), CheckField(row, "ChkNum")));
    return it == registered.end() ? nullptr : &it->second;
  };
  for (CheckRow& row : report.rows) {
    const StoredCheck* check = registeredOf(row);
    const std::string cut = CheckField(row, "PayeeName");
    if (check == nullptr || cut.empty()) continue;
    const std::string whole = Trim(check->payee);
    if (whole.size() > cut.size() && whole.starts_with(cut)) row["PayeeName"] = whole;
  }
  const StubLinesOf wholeStub = [&registeredOf](const CheckRow& row) {
    const StoredCheck* check = registeredOf(row);
    return check != nullptr ? StubRecordLines(check->detailLines) : std::vector<std::string>();
  };
  try {
    if (uint32_t e = platform::report::PrintToFolder(LayOutChecks(report.rows, title, wholeStub), PrintFolder(), name,
                                                     report.pdfPath)) {
      return fail("the report cannot be saved in " + PrintFolder() + " (" + platform::winenv::Win32ErrorText(e) + ")");
    }
  } catch (const std::exception& e) {
    return fail(std::string("the report cannot be drawn (") + e.what() + ")");
  }
  PrintedByThisProcess().push_back({report.pdfPath, ErrorsOfThisProcess().size()});
  return report;
}

CheckReport PrintCheckReportOrSay(std::string_view reportPath, std::string_view dataFilePath, std::string_view title) {
  CheckReport report = PrintCheckReport(reportPath, dataFilePath, title);
  if (!report.error.empty()) {
    WriteErrorLine("76", "vPrintCRTempFile: " + report.error);
    ShowHostDialog("message", title.empty() ? std::string_view("Print Checks") : title, report.error, false);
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
