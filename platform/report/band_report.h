// File: platform/report/band_report.h
// A list report in bands, as the report designer's lists are: a title band on every page
// (title, page number, column titles and a rule), a header printed once on the first page, a
// detail band per row with columns (one of them may wrap its text over several lines), and
// a footer once after the last row. A report without rows is still printed: title, header,
// the empty text and footer.
//
//   BandReport list;
//   list.title = "User Codes";
//   list.columns = {{"Code", 60}, {"Description", 300, Align::kLeft, true}};
//   list.lastPageFooter = {"2 codes"};
//   Document doc = LayOutBandReport(list, {{"A", "Auto"}, {"B", "Boat"}});
//
// Who may call it: printed lists (the profile library, the host stand-in).
#pragma once

#include <string>
#include <vector>

#include "platform/report/document.h"

namespace platform::report {

struct Column {
  std::string title;
  double width = 72;  // points
  Align align = Align::kLeft;
  bool wraps = false;  // the text wraps at blanks (a longer word is cut) instead of being clipped
};

struct BandReport {
  std::string title;
  PageSize size = kLetter;
  Orientation orientation = Orientation::kPortrait;
  double margin = 36;    // on every side, in points
  double typeSize = 9;   // detail, header and footer; the title is 5 points larger
  std::vector<std::string> firstPageHeader;  // lines under the title band of page 1
  std::vector<Column> columns;               // from the left margin, in order
  std::vector<std::string> lastPageFooter;   // lines after the last row
  std::string emptyText = "Nothing to print.";  // in place of the rows when there are none
};

// LineHeight: the distance between two lines of text of a type size.
double LineHeight(double typeSize);

// WrapText: the lines of a text that fit width at a type size (broken at blanks; a word wider
// than width is cut by characters). An empty text is one empty line.
std::vector<std::string> WrapText(const std::string& text, double width, double typeSize, bool bold = false);

// LayOutBandReport: the pages of a report over rows (one text per column; missing texts are
// empty). A row that does not fit the rest of a page starts the next one; a row taller than a
// page goes on over the following pages.
Document LayOutBandReport(const BandReport& report, const std::vector<std::vector<std::string>>& rows);

}  // namespace platform::report
