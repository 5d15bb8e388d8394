// Tests of the report layer: band layout and the PDF drawn into a print folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/band_report.h"
#include "platform/report/pdf_writer.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::report {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// PdfPages: the page objects of a PDF ("/Type /Page" not followed by "s").
size_t PdfPages(const std::string& pdf) { return Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page ") +
                                                 Count(pdf, "/Type /Page/") + Count(pdf, "/Type /Page>"); }

std::vector<std::string> TextsOf(const Page& page) {
  std::vector<std::string> texts;
  for (const PlacedText& t : page.texts) texts.push_back(t.text);
  return texts;
}

bool Has(const Page& page, const std::string& text) {
  for (const PlacedText& t : page.texts) {
    if (t.text == text) return true;
  }
  return false;
}

BandReport List(int typeSize = 9) {
  BandReport r;
  r.title = "User Codes";
  r.typeSize = typeSize;
  r.columns = {{"Code", 60}, {"Description", 120, Align::kLeft, true}, {"Amount", 80, Align::kRight}};
  r.firstPageHeader = {"Agency 01"};
  r.lastPageFooter = {"End of list"};
  return r;
}

// Wrapping breaks at blanks, keeps every word and cuts only a word wider than the line.
TEST(BandReportTest, WrapTextKeepsWordsWithinTheWidth) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const auto lines = WrapText(text, 60, 9);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(TextWidth(l, 9, false), 60.0) << l;
    EXPECT_NE(l.front(), ' ');
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, text);
  const auto cut = WrapText(std::string(40, 'W'), 50, 9);
  ASSERT_GT(cut.size(), 1u);
  std::string whole;
  for (const std::string& l : cut) whole += l;
  EXPECT_EQ(whole, std::string(40, 'W'));
  EXPECT_EQ(WrapText("", 50, 9), std::vector<std::string>{""});
}

// The header is on the first page only, the title band on every page, the footer once after
// the last row; rows flow onto new pages and a wrapped row stays on one page.
TEST(BandReportTest, BandsAcrossPages) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 120; ++i) {
    rows.push_back({"C" + std::to_string(i), i == 50 ? "a long description that wraps over several lines here" : "d",
                    std::to_string(i)});
  }
  const Document doc = LayOutBandReport(List(), rows);
  ASSERT_GE(doc.pages.size(), 2u);
  EXPECT_EQ(doc.title, "User Codes");
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const Page& page = doc.pages[p];
    EXPECT_TRUE(Has(page, "User Codes"));
    EXPECT_TRUE(Has(page, "Page " + std::to_string(p + 1)));
    EXPECT_TRUE(Has(page, "Description"));
    EXPECT_EQ(Has(page, "Agency 01"), p == 0);
    EXPECT_EQ(Has(page, "End of list"), p + 1 == doc.pages.size());
    for (const PlacedText& t : page.texts) EXPECT_LE(t.y + LineHeight(9), doc.Height() - 36 + 0.001) << t.text;
  }
  // Every row is printed once, in order.
  std::vector<std::string> codes;
  for (const Page& page : doc.pages) {
    for (const PlacedText& t : page.texts) {
      if (t.x == 36 && t.text.size() > 1 && t.text[0] == 'C' && t.text != "Code") codes.push_back(t.text);
    }
  }
  ASSERT_EQ(codes.size(), 120u);
  EXPECT_EQ(codes[49], "C50");
  EXPECT_EQ(codes.back(), "C120");
}

// A report without rows is printed: one page with the title, header, empty text and footer.
TEST(BandReportTest, EmptyReportIsPrinted) {
  const Document doc = LayOutBandReport(List(), {});
  ASSERT_EQ(doc.pages.size(), 1u);
  const auto texts = TextsOf(doc.pages[0]);
  for (const char* want : {"User Codes", "Agency 01", "Nothing to print.", "End of list"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  }
}

// Landscape swaps the page's sides; the title centres on the wider page.
TEST(BandReportTest, Landscape) {
  BandReport r = List();
  r.orientation = Orientation::kLandscape;
  const Document doc = LayOutBandReport(r, {{"A", "B", "C"}});
  EXPECT_EQ(doc.Width(), 792);
  EXPECT_EQ(doc.Height(), 612);
  EXPECT_EQ(doc.pages[0].texts[0].x, 396);
}

// The PDF is a complete file with one page per document page and the title; a second print
// of the same name never replaces the first.
TEST(PdfWriterTest, PrintsIntoTheFolderWithoutOverwriting) {
  testkit::TempMachine machine;
  Document doc;
  doc.title = "Check Run";
  for (int i = 0; i < 3; ++i) {
    Page& page = doc.pages.emplace_back();
    page.texts.push_back({72, 72, "Caf\xE9 page " + std::to_string(i + 1), 12, true});
    page.texts.push_back({72, 100, "clipped to a narrow box", 10, false, Align::kRight, 20});
    page.lines.push_back({72, 90, 540, 90});
  }
  std::string first, second;
  ASSERT_EQ(PrintToFolder(doc, "C:\\ROOT\\print", "Checks", first), 0u);
  ASSERT_EQ(PrintToFolder(doc, "C:\\ROOT\\print\\", "..\\Checks", second), 0u);
  EXPECT_EQ(first, "C:\\ROOT\\print\\Checks.pdf");
  EXPECT_EQ(second, "C:\\ROOT\\print\\Checks-2.pdf");
  std::string pdf;
  ASSERT_EQ(platform::winenv::ReadWholeFile(first, pdf), 0u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_EQ(PdfPages(pdf), 3u);
  EXPECT_NE(pdf.find("Check Run"), std::string::npos);
  EXPECT_EQ(PdfPages(RenderPdf(Document{})), 1u);  // nothing to draw: one blank sheet
}

// NamesIn: the names of a machine folder as the host holds them (temporary files included).
std::vector<std::string> NamesIn(const testkit::TempMachine& machine, const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath(folder)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A report is whole or absent: a print killed while it writes its PDF leaves no file under the
// report's name, only its temporary file, which the next print into the folder removes; that
// report then takes the plain name, whole. Earlier reports are never touched.
TEST(PdfWriterTest, AKilledPrintLeavesNoReportAndTheNextTakesItsName) {
  testkit::TempMachine machine;
  Document doc;
  doc.title = "Check Run";
  for (int i = 0; i < 40; ++i) {
    doc.pages.emplace_back().texts.push_back({72, 72, "Page " + std::to_string(i + 1), 12, true});
  }
  std::string kept;
  ASSERT_EQ(PrintToFolder(doc, "C:\\ROOT\\print", "List", kept), 0u);
  std::string listBytes;
  ASSERT_EQ(platform::winenv::ReadWholeFile(kept, listBytes), 0u);
  ASSERT_GT(RenderPdf(doc).size(), 4096u);
  machine.AddFault("crash", "C:\\ROOT\\print\\Checks.pdf", "4096");
  const pid_t child = ::fork();
  if (child == 0) {
    std::string path;
    (void)PrintToFolder(doc, "C:\\ROOT\\print", "Checks", path);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed during the write";
  machine.ClearFaults();
  const std::vector<std::string> left = NamesIn(machine, "C:\\ROOT\\print");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1], "List.pdf");
  EXPECT_TRUE(platform::winenv::IsTempFileName(left[0])) << left[0];

  std::string path;
  ASSERT_EQ(PrintToFolder(doc, "C:\\ROOT\\print", "Checks", path), 0u);
  EXPECT_EQ(path, "C:\\ROOT\\print\\Checks.pdf");
  EXPECT_EQ(NamesIn(machine, "C:\\ROOT\\print"), (std::vector<std::string>{"Checks.pdf", "List.pdf"}));
  std::string pdf;
  ASSERT_EQ(platform::winenv::ReadWholeFile(path, pdf), 0u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
  EXPECT_EQ(PdfPages(pdf), 40u);
  std::string listAfter;
  ASSERT_EQ(platform::winenv::ReadWholeFile(kept, listAfter), 0u);
  EXPECT_EQ(listAfter, listBytes);
}

// A print folder that cannot be made answers its Windows error and saves nothing.
TEST(PdfWriterTest, FolderFailureIsReported) {
  testkit::TempMachine machine;
  ASSERT_EQ(platform::winenv::ForceFolders("C:\\ROOT"), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile("C:\\ROOT\\print", "a file, not a folder"), 0u);
  std::string saved = "stale";
  EXPECT_NE(PrintToFolder(Document{}, "C:\\ROOT\\print", "Checks", saved), 0u);
  EXPECT_EQ(saved, "");
}

}  // namespace
}  // namespace platform::report
