// File: platform/report/document.h
// What a printed report is before it is drawn: pages of placed texts and lines, in points
// (1/72 inch) from the top left corner of the page. Layouts (band_report.h, the host's check
// layout) build a Document; the PDF writer (pdf_writer.h) draws it. Texts are the system's
// 8-bit Windows-1252 text.
//
//   Document doc;
//   doc.title = "User Codes";
//   Page& page = doc.pages.emplace_back();
//   page.texts.push_back({72, 72, "User Codes", 14, true});
//   page.lines.push_back({72, 90, 540, 90});
//
// Who may call it: report layouts and their tests.
#pragma once

#include <string>
#include <vector>

namespace platform::report {

enum class Orientation { kPortrait, kLandscape };
enum class Align { kLeft, kRight, kCenter };

// PageSize: the paper in points, upright; Letter unless said otherwise.
struct PageSize {
  double width = 612;
  double height = 792;
};
inline constexpr PageSize kLetter{612, 792};
inline constexpr PageSize kLegal{612, 1008};

// PlacedText: one line of text. y is the top of the line (the font's ascent below it). With a
// width, the text is aligned in [x, x + width] and clipped to it; without one (0) it is drawn
// from x (kLeft), ends at x (kRight) or centres on x (kCenter).
struct PlacedText {
  double x = 0;
  double y = 0;
  std::string text;
  double size = 10;  // type size in points
  bool bold = false;
  Align align = Align::kLeft;
  double width = 0;
};

// PlacedLine: a straight line of the given thickness.
struct PlacedLine {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  double thickness = 0.5;
};

struct Page {
  std::vector<PlacedText> texts;
  std::vector<PlacedLine> lines;
};

struct Document {
  std::string title;  // the PDF's title (document information)
  PageSize size = kLetter;
  Orientation orientation = Orientation::kPortrait;
  std::vector<Page> pages;

  // Width / Height: of a page as printed (swapped in landscape).
  double Width() const { return orientation == Orientation::kPortrait ? size.width : size.height; }
  double Height() const { return orientation == Orientation::kPortrait ? size.height : size.width; }
};

}  // namespace platform::report
