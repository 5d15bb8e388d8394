// The printed check's layout: every text inside its box, names cut at a word, the stub's
// amounts in one column, and the agency and bank named.
#include "platform/host/check_printing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/text.h"
#include "platform/host/check_store.h"
#include "platform/report/pdf_writer.h"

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
  // A detail line that fills its 133 characters: its text ends at a word, left of the amount
  // column (as wide as its widest amount); a line without an amount ends at a word inside the
  // page's margin.
  std::string words;
  while (words.size() < 300) words += "Replacement toner cartridges ";
  const std::string full = words.substr(0, 133 - 12) + "    1,234.50";
  const std::string plain = words.substr(0, 133);
  ASSERT_EQ(full.size(), 133u);
  CheckRow row{{"PayeeName", "Office Supply Co"},
               {"ChkTotal", "1,259.50"},
               {"DetailLine1", full},
               {"DetailLine2", "Paper                        25.00"},
               {"DetailLine3", plain}};
  const auto doc = LayOutChecks({row}, "Print Checks");
  const platform::report::Page& page = doc.pages[0];
  const PlacedText* amount = Find(page, "1,234.50");
  ASSERT_NE(amount, nullptr);
  // LineText: the text of the stub line placed at y (left-aligned, at the left margin).
  auto lineText = [&](double y) -> const PlacedText* {
    for (const PlacedText& t : page.texts) {
      if (t.y == y && t.align == Align::kLeft && t.x == 54) return &t;
    }
    return nullptr;
  };
  const PlacedText* first = lineText(amount->y);
  const PlacedText* third = lineText(amount->y + 20);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_LT(Right(*first), Left(*amount));
  EXPECT_EQ(full.compare(0, first->text.size(), first->text), 0) << first->text;
  EXPECT_EQ(full[first->text.size()], ' ') << first->text;
  EXPECT_LE(Right(*third), 558.0);
  EXPECT_EQ(plain.compare(0, third->text.size(), third->text), 0) << third->text;
  EXPECT_TRUE(third->text.size() == platform::base::TrimRight(plain).size() || plain[third->text.size()] == ' ')
      << third->text;
}

TEST(CheckLayout, CutAtWord) {
  auto upTo = [](size_t n) { return [n](std::string_view t) { return t.size() <= n; }; };
  EXPECT_EQ(CutAtWord("Short name", upTo(55)), "Short name");
  EXPECT_EQ(CutAtWord("Acme Insurance Company", upTo(16)), "Acme Insurance");
  EXPECT_EQ(CutAtWord("Acme Insurance Company", upTo(14)), "Acme Insurance");
  EXPECT_EQ(CutAtWord("Supercalifragilistic", upTo(5)), "Super");  // one word: by characters
}

}  // namespace
}  // namespace platform::host
