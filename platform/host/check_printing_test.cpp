// The printed check's layout: every text inside its box, names cut at a word, the stub's
// amounts in one column, and the agency and bank named.
#include "platform/host/check_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/check_store.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_test_machine.h"
#include "platform/report/pdf_writer.h"
#include "platform/winenv/paths.h"
#include "testkit/run_program.h"

namespace platform::host {
namespace {

using platform::report::Align;
using platform::report::PlacedText;

// Find: the placed text that holds what (nullptr when none does).
const PlacedText* Find(const platform::report::Page& page, const std::string& what) {
  for (const PlacedText& t : page.texts) {
    if (t.text.find(what) != std::string::npos) return &t;
  }
  return nullptr;
}
// Left / Right: where a placed text starts and ends on the page.
double Left(const PlacedText& t) {
  const double w = platform::report::TextWidth(t.text, t.size, t.bold);
  return t.align == Align::kRight ? t.x - w : t.align == Align::kCenter ? t.x - w / 2 : t.x;
}
double Right(const PlacedText& t) { return Left(t) + platform::report::TextWidth(t.text, t.size, t.bold); }

TEST(CheckLayout, ALongPayeeStaysLeftOfTheAmount) {
  const std::string payee = "The Very Long Named Mutual Insurance Company of the Great Lakes Region";
  StoredCheck check;
  check.bank = "1";
  check.number = "1001";
  check.payee = payee;
  check.amount = 98765.43;
  const TCheckPrintRecord record = CheckRecord(check, true);
  // The record's 55 characters end at a word, never inside one.
  EXPECT_EQ(std::string(record.PayeeName, strnlen(record.PayeeName, sizeof record.PayeeName)),
            "The Very Long Named Mutual Insurance Company of the");

  CheckRow row{{"PayeeName", payee}, {"ChkTotal", "98,765.43"}, {"ChkNum", "1001"}, {"PrintChkNum", "1"},
               {"AgencyName", "Main Street Agency"},
               {"BankName", "First National Bank"}};
  const auto doc = LayOutChecks({row}, "Print Checks");
  ASSERT_EQ(doc.pages.size(), 1u);
  const platform::report::Page& page = doc.pages[0];
  const PlacedText* amount = Find(page, "$ 98,765.43");
  ASSERT_NE(amount, nullptr);
  for (const PlacedText& t : page.texts) {
    if (t.y != amount->y || &t == amount) continue;
    EXPECT_LT(Right(t), Left(*amount)) << t.text;  // the payee on the amount's line
  }
  ASSERT_NE(Find(page, "Main Street Agency"), nullptr);
  ASSERT_NE(Find(page, "First National Bank"), nullptr);
  for (const PlacedText& t : page.texts) {
    EXPECT_LE(Right(t), 612.0) << t.text;
    EXPECT_GE(Left(t), 0.0) << t.text;
  }
}

// Box: where a placed text puts its ink, in points from the page's top left corner.
struct Box {
  double left, top, right, bottom;
};
Box BoxOf(const PlacedText& t) { return {Left(t), t.y, Right(t), t.y + t.size * 1.2}; }
bool Touch(const Box& a, const Box& b) {
  const double slack = 0.25;  // lines set at their size + 2 points share no ink
  return a.left < b.right - slack && b.left < a.right - slack && a.top < b.bottom - slack && b.top < a.bottom - slack;
}

// PayeeOf: a payee of exactly length characters, in words (the last one cut to the length).
std::string PayeeOf(size_t length, bool upper) {
  const std::string words = "Consolidated Mutual Fire and Casualty Company of America Great Lakes Regional "
                            "Underwriters Association Benefit Trust Fund ";
  std::string payee;
  while (payee.size() < length) payee += words;
  payee.resize(length);
  if (payee.back() == ' ') payee.back() = 'Y';
  return upper ? platform::base::UpperCase(payee) : payee;
}

// LongestPayee: the longest payee of PayeeOf's words, whole words only, that the layout holds
// beside the amount; its next word is one too many.
std::string LongestPayee(double amount, bool upper, std::string* oneWordMore) {
  std::string longest;
  for (size_t n = 1; n < 400; ++n) {
    const std::string payee = PayeeOf(n, upper);
    if (PayeeOf(n + 2, upper)[n] != ' ') continue;  // not the end of a word
    if (!PayeePrintsWhole(payee, "12/01/2026", amount)) {
      *oneWordMore = payee;
      return longest;
    }
    longest = payee;
  }
  ADD_FAILURE() << "no payee too long";
  return longest;
}

// A payee is never cut: up to the longest the layout holds, it is printed whole on the pay
// line (left of the amount), in the address and in the stub's header (left of its date and
// figures), shrunk, then on two lines; no two texts of the check touch. A payee one word
// longer is not held whole, so a run leaves its check out.
TEST(CheckLayout, APayeeIsPrintedWholeOrNotHeld) {
  struct Case {
    size_t length;  // 0: the longest the layout holds
    bool upper;
    double amount;
    const char* figures;
  };
  const Case cases[] = {{53, true, 123456789.01, "123,456,789.01"},   {56, true, 123456789.01, "123,456,789.01"},
                        {120, false, 123456789.01, "123,456,789.01"}, {0, true, 123456789.01, "123,456,789.01"},
                        {0, false, 123456789.01, "123,456,789.01"},   {53, true, 9999999999999.99, "9,999,999,999,999.99"},
                        {0, true, 9999999999999.99, "9,999,999,999,999.99"}};
  for (const Case& c : cases) {
    std::string tooLong;
    const std::string payee = c.length == 0 ? LongestPayee(c.amount, c.upper, &tooLong) : PayeeOf(c.length, c.upper);
    SCOPED_TRACE(std::to_string(payee.size()) + " characters at " + c.figures + ": " + payee);
    ASSERT_TRUE(PayeePrintsWhole(payee, "12/01/2026", c.amount));
    if (c.length == 0) {
      EXPECT_FALSE(PayeePrintsWhole(tooLong, "12/01/2026", c.amount)) << tooLong;
      EXPECT_GE(payee.size(), 56u);
    }
    const CheckRow row{{"PayeeName", payee},       {"ChkTotal", c.figures},     {"ChkDate", "12/01/2026"},
                       {"ChkNum", "1001"},         {"PrintChkNum", "1"},        {"AgencyName", "Main Street Agency"},
                       {"BankName", "First Bank"}, {"Address1", "500 Insurance Way"}, {"City", "Chicago"},
                       {"OverTitle", "Pay to the order of"}, {"ChkDesc", "Premium"}, {"DetailTitle", "Invoice 7"},
                       {"DetailLine1", "Net premium   " + std::string(c.figures)}};
    const platform::report::Document doc = LayOutChecks({row}, "Print Checks");
    ASSERT_EQ(doc.pages.size(), 1u);
    const platform::report::Page& page = doc.pages[0];
    std::string payLine, address, stub;
    const PlacedText* amount = nullptr;
    const PlacedText* stubRight = nullptr;
    for (const PlacedText& t : page.texts) {
      if (t.x == 154 && t.y < 112) payLine += (payLine.empty() ? "" : " ") + t.text;
      if (t.x == 74 && t.y > 140 && t.y < 220) address += (address.empty() ? "" : " ") + t.text;
      if (t.x == 54 && t.bold && t.y >= 290 && t.y < 310 && t.text != "Invoice 7") stub += (stub.empty() ? "" : " ") + t.text;
      if (t.text == "$ " + std::string(c.figures)) amount = &t;
      if (t.text == "12/01/2026   " + std::string(c.figures)) stubRight = &t;
    }
    EXPECT_EQ(payLine, payee);
    EXPECT_EQ(address, payee + " 500 Insurance Way Chicago");
    EXPECT_EQ(stub, payee);
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(stubRight, nullptr);
    // No two texts share ink: the payee's lines keep off the amount and the stub's date.
    for (size_t i = 0; i < page.texts.size(); ++i) {
      for (size_t j = i + 1; j < page.texts.size(); ++j) {
        EXPECT_FALSE(Touch(BoxOf(page.texts[i]), BoxOf(page.texts[j])))
            << page.texts[i].text << " (" << page.texts[i].x << "," << page.texts[i].y << ") and " << page.texts[j].text
            << " (" << page.texts[j].x << "," << page.texts[j].y << ")";
      }
    }
    for (const PlacedText& t : page.texts) {
      EXPECT_LE(Right(t), 558.0 + 0.001) << t.text;
    }
  }
}

// Library: the check-printing library's exports as a run calls them: the numbers added, each
// print accepted.
struct Library {
  static inline std::vector<std::string> added;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(r->ChkNum);
    return 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char, char) { return 0; }
};

// A run prints no payee cut: a check whose payee the layout does not hold whole is left out
// before anything is marked or printed, named with its reason in the error log (and the
// host's message), and keeps its flags; a payee the layout holds goes into the run.
TEST(CheckLayout, ARunLeavesOutAPayeeTooLongToPrintWhole) {
  testing::ScopedHostRoot root(testing::TestRootName());
  Library::added.clear();
  std::string tooLong;
  const std::string longest = LongestPayee(1234.5, false, &tooLong);
  const struct {
    const char* number;
    std::string payee;
  } checks[] = {{"1001", longest}, {"1002", tooLong}, {"1003", "Office Supply Co"}};
  for (const auto& c : checks) {
    StoredCheck check;
    check.bank = "  1";
    check.number = c.number;
    check.date = check.entryDate = "12/01/2026";
    check.payee = c.payee;
    check.amount = 1234.5;
    check.printed = check.issued = "N";
    check.enteredBy = "ADM";
    ASSERT_EQ(PutCheck(check), 0u);
  }
  ClearLogs();
  CheckRangeRequest request;
  request.bank = "1";
  request.firstCheck = "1000";
  request.lastCheck = "1999";
  EXPECT_EQ(RunCheckRange(request, {Library::Add, Library::Status, Library::Print}), 2);
  EXPECT_EQ(Library::added, (std::vector<std::string>{"1001", "1003"}));
  EXPECT_EQ(ReadErrorLog(), (std::vector<std::string>{"76: fPrintCheckRange: check 1002 of bank 1: the payee is too long "
                                                      "to print whole on the check (" +
                                                      std::to_string(tooLong.size()) + " characters)"}));
  EXPECT_EQ(FindCheck("1", "1002")->printed + FindCheck("1", "1002")->issued, "NN");
  EXPECT_EQ(FindCheck("1", "1001")->printed + FindCheck("1", "1003")->printed, "YY");
}

TEST(CheckLayout, StubAmountsStandInOneColumn) {
  CheckRow row{{"PayeeName", "Office Supply Co"},
               {"ChkTotal", "125.50"},
               {"DetailLine1", "Copy paper, 10 cases          100.00"},
               {"DetailLine2", "Toner cartridges               25.50"},
               {"DetailLine3", "A note without an amount"}};
  const auto doc = LayOutChecks({row}, "Print Checks");
  const PlacedText* first = nullptr;
  const PlacedText* second = nullptr;
  for (const PlacedText& t : doc.pages[0].texts) {
    if (t.text == "100.00") first = &t;
    if (t.text == "25.50") second = &t;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->align, Align::kRight);
  EXPECT_DOUBLE_EQ(first->x, second->x);
  ASSERT_NE(Find(doc.pages[0], "Copy paper, 10 cases"), nullptr);
  EXPECT_EQ(Find(doc.pages[0], "Copy paper, 10 cases")->text, "Copy paper, 10 cases");
  ASSERT_NE(Find(doc.pages[0], "A note without an amount"), nullptr);
}

TEST(CheckLayout, StubLineTextStopsBeforeItsAmountColumn) {
  // A detail line that fills its 133 characters: its text stays left of the amount column (as
  // wide as its widest amount), wrapped at its words when one line does not hold it, the
  // amount on the line that ends it; a line without an amount wraps inside the page's margin.
  // Nothing is cut.
  std::string words;
  while (words.size() < 300) words += "Replacement toner cartridges ";
  const std::string full = words.substr(0, 133 - 12) + "    1,234.50";
  const std::string plain = words.substr(0, 133);
  std::string wide;  // too wide for the stub even in the smallest type
  while (wide.size() < 110) wide += "WWMWW ";
  wide = wide.substr(0, 110) + "   99,999.99";
  ASSERT_EQ(full.size(), 133u);
  CheckRow row{{"PayeeName", "Office Supply Co"},
               {"ChkTotal", "1,259.50"},
               {"DetailLine1", full},
               {"DetailLine2", "Paper                        25.00"},
               {"DetailLine3", plain},
               {"DetailLine4", wide}};
  const auto doc = LayOutChecks({row}, "Print Checks");
  const platform::report::Page& page = doc.pages[0];
  const PlacedText* amount = Find(page, "1,234.50");
  ASSERT_NE(amount, nullptr);
  // The stub's lines of text: left-aligned at the left margin, below the detail title.
  std::vector<const PlacedText*> lines;
  for (const PlacedText& t : page.texts) {
    if (t.align == Align::kLeft && t.x == 54 && t.y >= 322 && t.y < 700) lines.push_back(&t);
  }
  std::string text;
  for (const PlacedText* t : lines) {
    EXPECT_LE(Right(*t), 558.0) << t->text;
    if (t->y == amount->y) {
      EXPECT_LT(Right(*t), Left(*amount)) << t->text;
    }
    text += (text.empty() ? "" : " ") + t->text;
  }
  EXPECT_EQ(text, platform::base::Trim(full.substr(0, 121)) + " Paper " + platform::base::Trim(plain) + " " +
                      platform::base::Trim(wide.substr(0, 110)));
  // The wide line took more than one line, its amount on the last of them.
  const PlacedText* wideAmount = Find(page, "99,999.99");
  ASSERT_NE(wideAmount, nullptr);
  EXPECT_GE(lines.size(), 5u);  // four detail lines, the last on two
  EXPECT_EQ(wideAmount->y, lines.back()->y);
}

TEST(CheckLayout, CutAtWord) {
  auto upTo = [](size_t n) { return [n](std::string_view t) { return t.size() <= n; }; };
  EXPECT_EQ(CutAtWord("Short name", upTo(55)), "Short name");
  EXPECT_EQ(CutAtWord("Acme Insurance Company", upTo(16)), "Acme Insurance");
  EXPECT_EQ(CutAtWord("Acme Insurance Company", upTo(14)), "Acme Insurance");
  EXPECT_EQ(CutAtWord("Supercalifragilistic", upTo(5)), "Super");  // one word: by characters
}

// PdfWord: a word of a printed page with its box, in points from the page's top left corner,
// as pdftotext -bbox reads it back from the PDF.
struct PdfWord {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

std::string Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(name + "=\"");
  if (at == std::string::npos) return "";
  const size_t start = at + name.size() + 2;
  return tag.substr(start, tag.find('"', start) - start);
}

std::string Unescape(std::string text) {
  for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                  {"&quot;", "\""}, {"&apos;", "'"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), c);
    }
  }
  return text;
}

// PrintedWords: the document printed as a PDF in the print folder, and its words read back.
std::vector<PdfWord> PrintedWords(const platform::report::Document& doc) {
  std::string winPath, hostPath;
  EXPECT_EQ(platform::report::PrintToFolder(doc, PrintFolder(), "layout", winPath), 0u);
  EXPECT_EQ(platform::winenv::ResolvePath(winPath, hostPath), 0u);
  const testkit::ProgramRun run = testkit::RunHostProgram({"/usr/bin/pdftotext", "-bbox", hostPath, "-"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<PdfWord> words;
  int page = 0;
  for (size_t at = run.out.find('<'); at != std::string::npos; at = run.out.find('<', at + 1)) {
    const size_t end = run.out.find('>', at);
    const std::string tag = run.out.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) ++page;
    if (tag.rfind("<word ", 0) != 0) continue;
    PdfWord w;
    w.page = page;
    w.xMin = std::stod(Attribute(tag, "xMin"));
    w.yMin = std::stod(Attribute(tag, "yMin"));
    w.xMax = std::stod(Attribute(tag, "xMax"));
    w.yMax = std::stod(Attribute(tag, "yMax"));
    w.text = Unescape(run.out.substr(end + 1, run.out.find("</word>", end) - end - 1));
    words.push_back(std::move(w));
  }
  return words;
}

// InReadingOrder: the words page by page, line by line from the top (a line: words whose
// middles lie within 3 points of each other's), each line from the left.
std::vector<PdfWord> InReadingOrder(std::vector<PdfWord> words) {
  auto middle = [](const PdfWord& w) { return (w.yMin + w.yMax) / 2; };
  std::stable_sort(words.begin(), words.end(), [&](const PdfWord& a, const PdfWord& b) {
    return a.page != b.page ? a.page < b.page : middle(a) < middle(b);
  });
  for (size_t start = 0; start < words.size();) {
    size_t end = start + 1;
    while (end < words.size() && words[end].page == words[start].page &&
           middle(words[end]) - middle(words[start]) < 3) {
      ++end;
    }
    std::sort(words.begin() + static_cast<std::ptrdiff_t>(start), words.begin() + static_cast<std::ptrdiff_t>(end),
              [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    start = end;
  }
  return words;
}

bool Overlap(const PdfWord& a, const PdfWord& b) {
  const double slack = 0.2;  // boxes that only touch share no ink
  return a.page == b.page && a.xMin < b.xMax - slack && b.xMin < a.xMax - slack && a.yMin < b.yMax - slack &&
         b.yMin < a.yMax - slack;
}

// WordsOf: the words of a text, split at blanks.
std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Holds: the words of text follow one another, in order, among the page's words read back.
bool Holds(const std::vector<PdfWord>& words, int page, std::string_view text) {
  const std::vector<std::string> want = WordsOf(text);
  std::vector<std::string> got;
  for (const PdfWord& w : words) {
    if (w.page == page) got.push_back(w.text);
  }
  return !want.empty() && std::search(got.begin(), got.end(), want.begin(), want.end()) != got.end();
}

// A table of check faces, printed and read back from the PDF: the agency's and the bank's names
// are printed whole and never share ink (shrunk, wrapped or moved apart); no two words on the
// page share ink; the words of the amount are whole and the rule runs under their last line.
TEST(CheckLayout, NamesAndWordsNeverShareInk) {
  testing::ScopedHostRoot root(testing::TestRootName());
  const struct {
    const char* agency;
    const char* bank;
    const char* total;
    const char* words;  // the amount in words, as printed
  } cases[] = {
      {"Smith & Johnson Insurance Agency", "First National Bank", "125.50", "One Hundred Twenty-Five and 50/100 Dollars"},
      {"Smith & Johnson Insurance Agency", "First National Bank of Springfield", "373,373.73",
       "Three Hundred Seventy-Three Thousand Three Hundred Seventy-Three and 73/100 Dollars"},
      {"Main Street Agency", "First Bank", "1.00", "One and 00/100 Dollars"},
      {"The Very Long Named Cooperative Insurance Agency of the Greater Midwest Region",
       "Farmers and Merchants Savings Bank of Central Illinois", "9,999,999,999,999.99",
       "Nine Trillion Nine Hundred Ninety-Nine Billion Nine Hundred Ninety-Nine Million Nine Hundred Ninety-Nine "
       "Thousand Nine Hundred Ninety-Nine and 99/100 Dollars"},
      {"Wellington Westinghouse Worldwide Warranty Writers Wholesale", "Merchants Mutual Mortgage Money Market Bank",
       "7,777,777.77",
       "Seven Million Seven Hundred Seventy-Seven Thousand Seven Hundred Seventy-Seven and 77/100 Dollars"},
      {"", "First National Bank", "10.00", "Ten and 00/100 Dollars"},
      {"Smith & Johnson Insurance Agency", "", "10.00", "Ten and 00/100 Dollars"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.agency) + " / " + c.bank + " / " + c.total);
    CheckRow row{{"AgencyName", c.agency}, {"BankName", c.bank},   {"ChkTotal", c.total},
                 {"ChkNum", "1001"},       {"PrintChkNum", "1"},  {"ChkDate", "12/01/2026"},
                 {"PayeeName", "Acme Insurance Company"}, {"Address1", "500 Insurance Way"},
                 {"City", "Chicago"},      {"State", "IL"},       {"Zip", "60601"},
                 {"MainSGLName", "Cash in Bank"}, {"OverTitle", "Pay to the order of"},
                 {"ChkDesc", "Premium"},   {"DetailTitle", "Invoice ST-1"},
                 {"DetailLine1", "Net premium, November statement   " + std::string(c.total)}};
    const platform::report::Document doc = LayOutChecks({row}, "Print Checks");
    ASSERT_EQ(doc.pages.size(), 1u);
    const std::vector<PdfWord> words = PrintedWords(doc);
    ASSERT_FALSE(words.empty());
    if (*c.agency != '\0') {
      EXPECT_TRUE(Holds(words, 1, c.agency));
    }
    if (*c.bank != '\0') {
      EXPECT_TRUE(Holds(words, 1, c.bank));
    }
    EXPECT_TRUE(Holds(words, 1, c.words));
    for (size_t i = 0; i < words.size(); ++i) {
      for (size_t j = i + 1; j < words.size(); ++j) {
        EXPECT_FALSE(Overlap(words[i], words[j])) << words[i].text << " (" << words[i].xMin << "," << words[i].yMin
                                                  << ") and " << words[j].text << " (" << words[j].xMin << ","
                                                  << words[j].yMin << ")";
      }
    }
    // The rule under the words: the full-width line between the payee's line and the address.
    const auto rule = std::find_if(doc.pages[0].lines.begin(), doc.pages[0].lines.end(), [](const auto& l) {
      return l.x1 == 54 && l.x2 == 558 && l.y1 > 112 && l.y1 < 200;
    });
    ASSERT_NE(rule, doc.pages[0].lines.end());
    double wordsBottom = 0;
    for (const PdfWord& w : words) {
      if (w.text == "Dollars") wordsBottom = std::max(wordsBottom, w.yMax);
    }
    EXPECT_GT(wordsBottom, 0);
    EXPECT_GT(rule->y1, wordsBottom);
    for (const PdfWord& w : words) {
      EXPECT_FALSE(w.yMin < rule->y1 && w.yMax > rule->y1) << w.text << " is struck through by the rule";
    }
  }
}

// Every stub line is printed, each whole with its amount in the amount column: a line too
// wide for the stub is wrapped at its words (its amount on its last line), and a stub longer
// than the check's page goes on over continuation pages headed like the stub. A row whose 44
// lines are all filled takes the check's whole stub from stubLines.
TEST(CheckLayout, EveryStubLineIsPrinted) {
  testing::ScopedHostRoot root(testing::TestRootName());
  std::string prose;
  while (prose.size() < 200) prose += "Replacement toner cartridges for the second floor ";
  prose = prose.substr(0, 180);
  const struct {
    const char* what;
    int lines;      // stub lines of the check
    bool wide;      // the first is a 180-character description
    size_t pages;   // printed
  } cases[] = {{"three lines", 3, false, 1},
               {"a wide line", 3, true, 1},
               {"37 lines fill the check's page", 37, false, 1},
               {"44 lines", 44, false, 2},
               {"60 lines", 60, true, 2},
               {"150 lines", 150, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> stub;
    for (int i = 1; i <= c.lines; ++i) {
      stub.push_back("Item" + std::to_string(i) + " policy premium   " + std::to_string(i) + ",000.25");
    }
    if (c.wide) stub[0] = prose + "   99,999.99";
    const std::vector<std::string> record = StubRecordLines(stub);
    CheckRow row{{"AgencyName", "Main Street Agency"}, {"BankName", "First Bank"}, {"ChkTotal", "1.00"},
                 {"PayeeName", "Acme Insurance Company"}, {"ChkDate", "12/01/2026"}, {"VendInv", "INV-9"},
                 {"SubGLName", "Accounts Payable"}};
    for (size_t i = 0; i < record.size() && i < kStubLinesInRecord; ++i) {
      row["DetailLine" + std::to_string(i + 1)] = record[i];
    }
    const platform::report::Document doc =
        LayOutChecks({row}, "Print Checks", [&](const CheckRow&) { return record; });
    EXPECT_EQ(doc.pages.size(), c.pages);
    const std::vector<PdfWord> words = InReadingOrder(PrintedWords(doc));
    // Each line's words in order, its amount right of them on the line that ends it.
    std::vector<std::string> all;
    for (const PdfWord& w : words) all.push_back(w.text);
    size_t from = 0;
    for (const std::string& line : stub) {
      for (const std::string& word : WordsOf(line)) {
        auto it = std::find(all.begin() + static_cast<std::ptrdiff_t>(from), all.end(), word);
        ASSERT_NE(it, all.end()) << word << " of " << line;
        from = static_cast<size_t>(it - all.begin()) + 1;
      }
      const PdfWord& amount = words[from - 1];
      EXPECT_NEAR(amount.xMax, 558, 1.0) << line;  // in the amount column, whole
    }
    for (size_t p = 2; p <= c.pages; ++p) EXPECT_TRUE(Holds(words, static_cast<int>(p), "Acme Insurance Company (continued)"));
    EXPECT_TRUE(Holds(words, static_cast<int>(c.pages), "Vendor invoice: INV-9"));
    for (size_t i = 0; i < words.size(); ++i) {
      for (size_t j = i + 1; j < words.size(); ++j) EXPECT_FALSE(Overlap(words[i], words[j])) << words[i].text;
    }
    for (const PdfWord& w : words) EXPECT_LE(w.yMax, 780) << w.text;  // on the paper
  }
}

}  // namespace
}  // namespace platform::host
