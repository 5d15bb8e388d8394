// File: platform/host/profile_list.cpp
#include "platform/host/profile_list.h"

#include <algorithm>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/check_printing.h"
#include "platform/host/host_context.h"
#include "platform/host/host_logs.h"
#include "platform/pvdb/errors.h"
#include "platform/report/band_report.h"
#include "platform/report/pdf_writer.h"

namespace platform::host {
namespace {

using platform::base::Trim;
namespace report = platform::report;

// True only for 1 to 18 decimal digits, so StrToIntDef always gets a value that fits in int64_t.
// Empty, signed or space-holding texts are false, so callers must trim first.
bool Digits(const std::string& text) {
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// CompareNumbers: below zero when a comes before b (see InNumberRange).
int CompareNumbers(std::string_view a, std::string_view b) {
  const std::string x = Trim(a);
  const std::string y = Trim(b);
  if (Digits(x) && Digits(y)) {
    const int64_t m = platform::base::StrToIntDef(x, 0);
    const int64_t n = platform::base::StrToIntDef(y, 0);
    return m < n ? -1 : m > n ? 1 : 0;
  }
  // When either side holds a non-digit, both are left-padded to one width and compared byte by
  // byte. Spaces sort before digits and letters, so when both fit the width a shorter text comes
  // before a longer one.
  return platform::base::PadLeft(x, platform::base::kKeyNumberWidth).compare(platform::base::PadLeft(y, platform::base::kKeyNumberWidth));
}

std::string CityLine(const ApProfile& p) {
  std::string line = p.city;
  // Separators go only between non-empty parts. City "Peoria", state "IL" and ZIP "61602" give
  // "Peoria, IL  61602". With no city the result is "IL  61602".
  if (!p.state.empty()) line += (line.empty() ? "" : ", ") + p.state;
  std::string zip = p.zip;
  // The extension is joined with a hyphen only when it holds more than blanks, e.g. "62704-1234".
  if (!Trim(p.zipExt).empty()) zip += "-" + p.zipExt;
  if (!zip.empty()) line += (line.empty() ? "" : "  ") + zip;
  return line;
}

std::string OrderName(char order) {
  // Any order other than 'N' or 'Z' is described as alpha code, matching the fallback in
  // SortProfiles.
  return order == 'N' ? "number" : order == 'Z' ? "ZIP code" : "alpha code";
}

// Label places on a Letter page: three across, ten down, each 2 5/8 by 1 inch.
constexpr int kLabelColumns = 3;
constexpr int kLabelRows = 10;
constexpr double kLabelLeft = 13.5;
constexpr double kLabelTop = 36;
// All sizes are in points, 72 to the inch: 189 is 2 5/8 in and 72 is 1 in. The 198 pitch leaves a
// 9-point gap between columns, and rows have no gap. The last column ends at 13.5 + 2*198 + 189 =
// 598.5, and ten rows end at 36 + 720 = 756.
constexpr double kLabelPitch = 198;
constexpr double kLabelWidth = 189;
constexpr double kLabelHeight = 72;
constexpr double kLabelInset = 9;

}  // namespace

bool InNumberRange(std::string_view number, std::string_view first, std::string_view last) {
  // A blank first leaves the low end open; otherwise CompareNumbers decides, so "9" lies below
  // "10".
  if (!Trim(first).empty() && CompareNumbers(number, first) < 0) return false;
  // With first "2" and last "7", "5" passes but "10" fails here because 10 > 7.
  return Trim(last).empty() || CompareNumbers(number, last) <= 0;
}

void SortProfiles(std::vector<ApProfile>& profiles, char order) {
  const auto byAlpha = [](const ApProfile& a, const ApProfile& b) {
    // Each tie falls through to the next key: alpha code, then name, then number.
    if (int c = platform::base::CompareText(a.alpha, b.alpha)) return c < 0;
    if (int c = platform::base::CompareText(a.name, b.name)) return c < 0;
    return CompareNumbers(a.number, b.number) < 0;
  };
  if (order == 'N') {
    // stable_sort keeps the read order of profiles whose numbers compare equal, such as " 5" and
    // "5" after trimming.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [](const ApProfile& a, const ApProfile& b) { return CompareNumbers(a.number, b.number) < 0; });
  } else if (order == 'Z') {
    std::stable_sort(profiles.begin(), profiles.end(), [&](const ApProfile& a, const ApProfile& b) {
      // ZIP and extension are compared as raw bytes, so "62701" sorts before "627010001". Equal
      // ZIPs fall back to byAlpha.
      if (int c = (a.zip + a.zipExt).compare(b.zip + b.zipExt)) return c < 0;
      return byAlpha(a, b);
    });
  } else {
    std::stable_sort(profiles.begin(), profiles.end(), byAlpha);
  }
}

report::Document LayOutProfileList(const std::vector<ApProfile>& profiles, const ProfileListTitle& title) {
  report::BandReport list;
  list.title = title.title;
  list.firstPageHeader = {title.heading};
  list.columns = {{"Number", 45},  {"Name", 140, report::Align::kLeft, true},
                  {"Alpha", 50},   {"Address", 140, report::Align::kLeft, true},
                  {"City", 80},    {"State", 30},
                  {"ZIP", 55}};
  list.lastPageFooter = {title.footer};
  std::vector<std::vector<std::string>> rows;
  for (const ApProfile& p : profiles) {
    // Address2 is appended after a comma only when present.
    const std::string address = p.address1 + (p.address2.empty() ? "" : ", " + p.address2);
    rows.push_back({p.number, p.name, p.alpha, address, p.city, p.state,
                    p.zip + (Trim(p.zipExt).empty() ? "" : "-" + p.zipExt)});
  }
  return report::LayOutBandReport(list, rows);
}

report::Document LayOutProfileLabels(const std::vector<ApProfile>& profiles, std::string_view title) {
  report::Document doc;
  doc.title = std::string(title);
  for (size_t i = 0; i < profiles.size(); ++i) {
    // place runs 0 to 29 on each page, and a new page starts at i = 0, 30, 60 and so on. For
    // example, i = 31 gets place 1 on the second page.
    const int place = static_cast<int>(i % (kLabelColumns * kLabelRows));
    if (place == 0) doc.pages.emplace_back();
    // For place 4 (column 1, row 1): x = 13.5 + 198 + 9 = 220.5 and y = 36 + 72 + 9 = 117.
    const double x = kLabelLeft + kLabelPitch * (place % kLabelColumns) + kLabelInset;
    double y = kLabelTop + kLabelHeight * (place / kLabelColumns) + kLabelInset;
    const ApProfile& p = profiles[i];
    const double width = kLabelWidth - 2 * kLabelInset;
    // The name comes first in bold, then the address lines, with address2 only when non-empty, and
    // the city line last.
    std::vector<std::pair<std::string, bool>> lines = {{p.name, true}, {p.address1, false}};
    if (!p.address2.empty()) lines.push_back({p.address2, false});
    lines.push_back({CityLine(p), false});
    for (const auto& [text, bold] : lines) {
      doc.pages.back().texts.push_back({x, y, text, 9, bold, report::Align::kLeft, width});
      y += report::LineHeight(9);
    }
  }
  return doc;
}

std::string ProfileList::Message() const {
  // The error is checked first so that a failed save never reports a path.
  if (!error.empty()) return "The " + title + " could not be printed: " + error + ".";
  // An empty pdfPath without an error means the range held no profile, because PrintProfileList
  // returns before any layout.
  if (pdfPath.empty()) return "No " + plural + " were found to print.";
  return "Printed the " + title + " (" + std::to_string(profiles.size()) + " " +
         (profiles.size() == 1 ? singular : plural) + ") to " + pdfPath + ".";
}

ProfileList PrintProfileList(std::string_view code, std::string_view first, std::string_view last, char kind,
                             char order) {
  const ProfileKind& profileKind = KindOfCode(code);
  ProfileList list;
  list.singular = profileKind.singular;
  list.plural = profileKind.plural;
  const bool labels = kind == 'L';
  list.title = list.singular + (labels ? " Labels" : " List");
  const std::string agency = Trim(ContextValue(kCurrentAgency));
  // Only profiles of this kind's file number and ap type, for the trimmed current agency, are
  // read. Those inside the range are moved into the list.
  for (ApProfile& p : ProfileRecords(profileKind.fileNum, profileKind.apType, agency)) {
    if (InNumberRange(p.number, first, last)) list.profiles.push_back(std::move(p));
  }
  // Returning here leaves pdfPath and error empty, so no PDF is made and Message says nothing was
  // found.
  if (list.profiles.empty()) return list;
  SortProfiles(list.profiles, order);

  report::Document doc;
  if (labels) {
    doc = LayOutProfileLabels(list.profiles, list.title);
  } else {
    std::string agencyName;
    // A database error while reading the agency's name is logged, and the heading then goes
    // without the name. Other exceptions pass on to the caller.
    try {
      agencyName = ProfileRowName("004", agency, agency).value_or("");
    } catch (const platform::pvdb::EPvDatabaseError& e) {
      WriteErrorLine("76", std::string("vPrintProfileReport: the agency's name could not be read: ") + e.what());
    }
    // A blank end is worded as open; otherwise the trimmed number is used. This gives a heading
    // such as "Main Street Agency: Banks 2 to 7, by number".
    const auto end = [](std::string_view n, const char* open) { return Trim(n).empty() ? std::string(open) : Trim(n); };
    const size_t count = list.profiles.size();
    doc = LayOutProfileList(
        list.profiles,
        {list.title,
         (agencyName.empty() ? "" : agencyName + ": ") + profileKind.plural + " " + end(first, "from the first") +
             " to " + end(last, "the last") + ", by " + OrderName(order),
         std::to_string(count) + " " + (count == 1 ? list.singular : list.plural)});
  }
  // A kind's name may hold a "/" ("G/L Account List"), which cannot stand in a file name.
  std::string fileName = list.title;
  std::replace(fileName.begin(), fileName.end(), '/', '-');
  // A nonzero result is a failure. pdfPath is cleared so that Message reports the error rather
  // than a path.
  if (uint32_t e = report::PrintToFolder(doc, PrintFolder(), fileName, list.pdfPath)) {
    list.error = "cannot save it in " + PrintFolder() + " (error " + std::to_string(e) + ")";
    list.pdfPath.clear();
    WriteErrorLine("76", "vPrintProfileReport: " + list.error);
  }
  return list;
}

}  // namespace platform::host
