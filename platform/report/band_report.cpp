// File: platform/report/band_report.cpp
#include "platform/report/band_report.h"

#include <algorithm>

#include "platform/report/pdf_writer.h"

namespace platform::report {
namespace {

constexpr double kTitleGrowth = 5;

// PageBuilder: places bands top-down on the current page, starting a new page (with its
// title band) when a band does not fit.
class PageBuilder {
public:
  PageBuilder(const BandReport& report, Document& doc) : r_(report), doc_(doc), line_(LineHeight(report.typeSize)) {
    bottom_ = doc.Height() - r_.margin;
  }

  void NewPage() {
    doc_.pages.emplace_back();
    y_ = r_.margin;
    const double titleSize = r_.typeSize + kTitleGrowth;
    const double right = doc_.Width() - r_.margin;
    Page& page = doc_.pages.back();
    page.texts.push_back({doc_.Width() / 2, y_, r_.title, titleSize, true, Align::kCenter});
    page.texts.push_back({right, y_, "Page " + std::to_string(doc_.pages.size()), r_.typeSize, false, Align::kRight});
    y_ += LineHeight(titleSize) + line_ / 2;
    if (doc_.pages.size() == 1) {
      for (const std::string& text : r_.firstPageHeader) Text(r_.margin, text);
    }
    if (!r_.columns.empty()) {
      double x = r_.margin;
      for (const Column& c : r_.columns) {
        page.texts.push_back({x, y_, c.title, r_.typeSize, true, c.align, c.width});
        x += c.width;
      }
      y_ += line_;
    }
    page.lines.push_back({r_.margin, y_ + 1, right, y_ + 1});
    y_ += line_ / 2;
    bodyTop_ = y_;
  }

  // Room: starts a new page unless height fits below the current line (a band taller than
  // an empty page is placed from the top all the same).
  void Room(double height) {
    if (doc_.pages.empty() || (y_ + height > bottom_ && !AtPageTop())) NewPage();
  }
  bool AtPageTop() const { return y_ <= bodyTop_; }

  void Text(double x, const std::string& text) {
    doc_.pages.back().texts.push_back({x, y_, text, r_.typeSize});
    y_ += line_;
  }

  void Row(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> lines(r_.columns.size());
    size_t height = 1;
    for (size_t i = 0; i < r_.columns.size(); ++i) {
      const std::string cell = i < cells.size() ? cells[i] : std::string();
      lines[i] = r_.columns[i].wraps ? WrapText(cell, r_.columns[i].width, r_.typeSize) : std::vector{cell};
      height = std::max(height, lines[i].size());
    }
    Room(static_cast<double>(height) * line_);
    for (size_t l = 0; l < height; ++l) {
      if (y_ + line_ > bottom_) NewPage();  // a row taller than the page goes on over the next
      double x = r_.margin;
      for (size_t i = 0; i < r_.columns.size(); ++i) {
        if (l < lines[i].size()) {
          doc_.pages.back().texts.push_back({x, y_, lines[i][l], r_.typeSize, false, r_.columns[i].align,
                                             r_.columns[i].width});
        }
        x += r_.columns[i].width;
      }
      y_ += line_;
    }
  }

private:
  const BandReport& r_;
  Document& doc_;
  double line_;
  double y_ = 0;
  double bottom_ = 0;
  double bodyTop_ = 0;  // where the current page's bands begin
};

}  // namespace

double LineHeight(double typeSize) { return typeSize * 1.25; }

std::vector<std::string> WrapText(const std::string& text, double width, double typeSize, bool bold) {
  std::vector<std::string> lines;
  std::string line;
  auto fits = [&](const std::string& s) { return TextWidth(s, typeSize, bold) <= width; };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' && line.empty()) {
      ++i;  // a wrapped line does not start with the blank it broke at
      continue;
    }
    const size_t end = std::min(text.find(' ', i + 1), text.size());
    const std::string word = text.substr(i, end - i);  // with its leading blank, when not first
    if (fits(line + word)) {
      line += word;
      i = end;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(line);
      line.clear();
      continue;
    }
    // A word wider than the whole line: as many characters as fit (at least one).
    size_t n = 1;
    while (n < word.size() && fits(word.substr(0, n + 1))) ++n;
    lines.push_back(word.substr(0, n));
    i += n;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

Document LayOutBandReport(const BandReport& report, const std::vector<std::vector<std::string>>& rows) {
  Document doc;
  doc.title = report.title;
  doc.size = report.size;
  doc.orientation = report.orientation;
  PageBuilder pages(report, doc);
  pages.NewPage();
  for (const std::vector<std::string>& row : rows) pages.Row(row);
  if (rows.empty() && !report.emptyText.empty()) pages.Text(report.margin, report.emptyText);
  const double line = LineHeight(report.typeSize);
  if (!report.lastPageFooter.empty()) {
    pages.Room(line * static_cast<double>(report.lastPageFooter.size() + 1));
    pages.Text(report.margin, "");
    for (const std::string& text : report.lastPageFooter) pages.Text(report.margin, text);
  }
  return doc;
}

}  // namespace platform::report
