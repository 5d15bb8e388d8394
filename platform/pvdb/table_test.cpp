#include "platform/pvdb/table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/test_fixture.h"
#include "testkit/stock_sqlite.h"

namespace platform::pvdb {
namespace {

class TableTest : public PvdbTest {
protected:
  void SetUp() override {
    PvdbTest::SetUp();
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  3', 'Third')");
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  2', 'Second')");
    Exec("insert into Bank (AgyCode, Number, Name) values ('02', '  4', 'Other')");
  }
};

struct Where {
  std::string number;  // "" when the cursor has no row
  bool bof;
  bool eof;
};

Where At(TPvTable& t) { return {t.FieldByName("Number").AsString(), t.Bof(), t.Eof()}; }

TEST_F(TableTest, CursorMovesAndFlags) {
  // Rule: First/Prior/Next/Last, Locate and FindNearest move and flag as the original components do.
  struct Case {
    const char* name;
    const char* filter;  // nullptr: filtering off
    std::function<void(TPvTable&)> steps;
    Where expected;
  };
  const Case cases[] = {
      {"open is on the first row with BOF", nullptr, [](TPvTable&) {}, {"  1", true, false}},
      {"next moves in index order", nullptr, [](TPvTable& t) { t.Next(); }, {"  2", false, false}},
      {"last sets EOF", nullptr, [](TPvTable& t) { t.Last(); }, {"  4", false, true}},
      {"next at the last row stays with EOF", nullptr, [](TPvTable& t) { t.Last(); t.Next(); }, {"  4", false, true}},
      {"prior at the first row stays with BOF", nullptr, [](TPvTable& t) { t.Next(); t.Prior(); t.Prior(); },
       {"  1", true, false}},
      {"filter keeps the walk inside the agency", "AgyCode = '02'", [](TPvTable& t) { t.Next(); },
       {"  4", false, true}},
      {"filter passing nothing leaves BOF and EOF", "AgyCode = '09'", [](TPvTable&) {}, {"", true, true}},
      {"locate found moves", nullptr, [](TPvTable& t) { EXPECT_TRUE(t.Locate("AgyCode;Number", {"01", "  3"})); },
       {"  3", false, false}},
      {"locate not found stays", nullptr,
       [](TPvTable& t) { t.Next(); EXPECT_FALSE(t.Locate("AgyCode;Number", {"01", "  9"})); }, {"  2", false, false}},
      {"locate ignores rows outside the filter", "AgyCode = '01'",
       [](TPvTable& t) { EXPECT_FALSE(t.Locate("Number", {"  4"})); }, {"  1", true, false}},
      {"nearest on a partial key lands at or after it", nullptr, [](TPvTable& t) { t.FindNearest({"02"}); },
       {"  4", false, false}},
      {"nearest past the end rests after the last row", nullptr, [](TPvTable& t) { t.FindNearest({"09"}); },
       {"", false, true}},
      {"prior after nearest past the end gives the last row", nullptr,
       [](TPvTable& t) { t.FindNearest({"09"}); t.Prior(); }, {"  4", false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPvTable t("pvtBank");
    if (c.filter) {
      t.SetFilter(c.filter);
      t.SetFiltered(true);
    }
    OpenTable(t, "Bank");
    c.steps(t);
    const Where w = At(t);
    EXPECT_EQ(w.number, c.expected.number);
    EXPECT_EQ(w.bof, c.expected.bof);
    EXPECT_EQ(w.eof, c.expected.eof);
  }
}

TEST_F(TableTest, FilteringOffAndOnAndIndexByName) {
  // Rule: the filter applies only while Filtered is on; index names match case-insensitively.
  TPvTable t("pvtBank");
  OpenTable(t, "Bank", "mainkey");
  t.SetFilter("AgyCode = '02'");
  EXPECT_EQ(t.RecordCount(), 4);
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 1);
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(ErrorCode([&] { t.SetIndexName("NoSuchIndex"); }), kPvIndexNotFound);
  EXPECT_EQ(t.IndexName(), "mainkey");
  EXPECT_EQ(ErrorCode([&] { t.SetFilter("AgyCode = '01' or 1=1; drop table Bank"); }), kPvSyntaxError);
  EXPECT_EQ(t.Filter(), "AgyCode = '02'");
}

TEST_F(TableTest, TwoCursorsOnOneTable) {
  // Rule: cursors are independent and each sees the other's posted rows at its next move.
  TPvTable a("a"), b("b");
  OpenTable(a, "Bank");
  OpenTable(b, "Bank");
  ASSERT_TRUE(a.Locate("AgyCode;Number", {"01", "  3"}));
  b.Insert();
  b.FieldByName("AgyCode").SetAsString("01");
  b.FieldByName("Number").SetAsString("  15");  // cut to its width of 3: "  1", which exists
  EXPECT_EQ(ErrorCode([&] { b.Post(); }), kPvDuplicateKey);
  b.FieldByName("Number").SetAsString(" 10");  // after "  3" byte by byte
  b.Post();
  a.Next();
  EXPECT_EQ(a.FieldByName("Number").AsString(), " 10");
  // b deletes the row a stands on; a continues from its key.
  ASSERT_TRUE(b.Locate("Number", {" 10"}));
  b.Delete();
  EXPECT_EQ(b.FieldByName("Number").AsString(), "  4");
  a.Next();
  EXPECT_EQ(a.FieldByName("Number").AsString(), "  4");
  EXPECT_EQ(a.FieldByName("Name").AsString(), "Other");
}

TEST_F(TableTest, PostOrDeleteOfARowChangedOrDeletedSinceReadIsRefused) {
  // Rule: a post of an edited row (and a delete of a row read) checks, inside its write transaction, that the row still
  // holds every value read at Edit; when another cursor, connection or process has changed
  // any column or deleted the row meanwhile, the post is refused ("Record changed by another
  // user"), nothing is written and the table stays in its edit state with the edits; after
  // Cancel and a fresh Edit the post goes through. A rewrite with the same values is no change.
  const std::string host = DatabaseHostFile("RIZUZAVA");
  auto otherConnection = [&](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  auto otherCursor = [&](const std::function<void(TPvTable&)>& change) {
    TPvTable b("b");
    OpenTable(b, "Bank");
    ASSERT_TRUE(b.Locate("AgyCode;Number", {"01", "  3"}));
    change(b);
  };
  auto setName = [&](const char* name) {
    return [&, name] {
      otherCursor([&](TPvTable& b) {
        b.Edit();
        b.FieldByName("Name").SetAsString(name);
        b.Post();
      });
    };
  };
  struct Case {
    const char* name;
    std::function<void()> meanwhile;
    bool refused;
    const char* storedName;  // Name of row "  3" afterwards; nullptr: the row is gone
  };
  const Case cases[] = {
      {"another cursor changed a column this edit did not", setName("Third Bank"), true, "Third Bank"},
      {"another cursor changed the column this edit changed", [&] {
         otherCursor([](TPvTable& b) {
           b.Edit();
           b.FieldByName("City").SetAsString("Elsewhere");
           b.Post();
         });
       }, true, "Third"},
      {"another connection changed the row",
       [&] { otherConnection("UPDATE Bank SET Phone = '555' WHERE Number = '  3'"); }, true, "Third"},
      {"another cursor deleted the row", [&] { otherCursor([](TPvTable& b) { b.Delete(); }); }, true, nullptr},
      {"another connection deleted the row",
       [&] { otherConnection("DELETE FROM Bank WHERE Number = '  3'"); }, true, nullptr},
      {"another cursor rewrote the same values", setName("Third"), false, "Third"},
      {"nothing happened", [] {}, false, "Third"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("delete from Bank where Number = '  3'");
    Exec("insert into Bank (AgyCode, Number, Name, City) values ('01', '  3', 'Third', 'Here')");
    TPvTable a("a");
    OpenTable(a, "Bank");
    ASSERT_TRUE(a.Locate("AgyCode;Number", {"01", "  3"}));
    a.Edit();
    a.FieldByName("City").SetAsString("Mine");
    c.meanwhile();
    try {
      a.Post();
      EXPECT_FALSE(c.refused);
    } catch (const EPvDatabaseError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Code(), kPvRecordChanged);
      EXPECT_STREQ(e.what(), "Record changed by another user");
      EXPECT_EQ(a.State(), DataSetState::kEdit);
      EXPECT_EQ(a.FieldByName("City").AsString(), "Mine") << "the edits stay";
    }
    TPvQuery q("row");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("select Name, City from Bank where Number = '  3'");
    q.Open();
    if (c.storedName == nullptr) {
      EXPECT_TRUE(q.Eof()) << "a deleted row is not written back";
      continue;
    }
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("Name").AsString(), c.storedName);
    const std::string city = q.FieldByName("City").AsString();
    q.Close();
    if (!c.refused) {
      EXPECT_EQ(city, "Mine");
      continue;
    }
    EXPECT_NE(city, "Mine");
    // Read again, the edit goes through on top of the other's change.
    a.Cancel();
    a.Edit();
    a.FieldByName("City").SetAsString("Mine");
    a.Post();
    q.Open();
    EXPECT_EQ(q.FieldByName("Name").AsString(), c.storedName);
    EXPECT_EQ(q.FieldByName("City").AsString(), "Mine");
  }
  // A delete checks the row as the cursor read it, the same way.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("delete: ") + c.name);
    Exec("delete from Bank where Number = '  3'");
    Exec("insert into Bank (AgyCode, Number, Name, City) values ('01', '  3', 'Third', 'Here')");
    TPvTable a("a");
    OpenTable(a, "Bank");
    ASSERT_TRUE(a.Locate("AgyCode;Number", {"01", "  3"}));
    c.meanwhile();
    try {
      a.Delete();
      EXPECT_FALSE(c.refused);
    } catch (const EPvDatabaseError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Code(), kPvRecordChanged);
      EXPECT_EQ(a.FieldByName("Number").AsString(), "  3") << "the cursor stays on the row";
    }
    TPvQuery q("row");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("select Name from Bank where Number = '  3'");
    q.Open();
    if (!c.refused || c.storedName == nullptr) {
      EXPECT_TRUE(q.Eof());
      continue;
    }
    ASSERT_FALSE(q.Eof()) << "another user's change is not deleted unseen";
    EXPECT_EQ(q.FieldByName("Name").AsString(), c.storedName);
  }
}

TEST_F(TableTest, LocateNullAndGivenValuesOnOneFieldList) {
  // Rule: a null Locate value finds a null field and a given one an equal field, in any order on one field list,
  // among the rows of the filter in force at the time.
  Exec("update Bank set City = 'Halvern' where Number = '  3'");
  TPvTable t("pvtBank");
  OpenTable(t, "Bank");
  struct Case {
    const char* name;
    Value agyCode;
    Value city;
    bool filtered;
    std::string number;  // where the cursor is after the Locate: "  4" (unmoved) when not found
    bool found;
  };
  const Case cases[] = {
      {"given value", "01", "Halvern", false, "  3", true},
      {"null value", "01", Value(), false, "  1", true},
      {"null in the other agency", "02", Value(), false, "  4", true},
      {"given value again", "01", "Halvern", false, "  3", true},
      {"text compares byte by byte", "01", "halvern", false, "  4", false},
      {"no such row", "02", "Halvern", false, "  4", false},
      {"outside the filter", "01", "Halvern", true, "  4", false},
      {"inside the filter", "02", Value(), true, "  4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetFilter(c.filtered ? "AgyCode = '02'" : "");
    t.SetFiltered(c.filtered);
    t.Last();
    EXPECT_EQ(t.Locate("AgyCode;City", {c.agyCode, c.city}), c.found);
    EXPECT_EQ(t.FieldByName("Number").AsString(), c.number);
  }
}

TEST_F(TableTest, FixedWidthTextCompareAndCut) {
  // Rule: text is cut to its width on store; trailing blanks carry no meaning; order is byte by byte.
  TPvTable t("pvtUser");
  OpenTable(t, "UserCodes");
  auto add = [&](const char* code, const char* desc) {
    t.Insert();
    t.FieldByName("AgyCode").SetAsString("01");
    t.FieldByName("UserType").SetAsString("1");
    t.FieldByName("UserCode").SetAsString(code);
    t.FieldByName("UserDesc").SetAsString(desc);
    t.Post();
  };
  add("b", "a description that is longer than thirty characters");
  add("B  ", "upper");
  add(" 9", "blank first");
  add("a", "lower");
  ASSERT_TRUE(t.Locate("UserCode", {"b"}));
  EXPECT_EQ(t.FieldByName("UserDesc").AsString(), "a description that is longer t");
  EXPECT_TRUE(t.Locate("UserCode", {"B"}));
  EXPECT_EQ(t.FieldByName("UserDesc").AsString(), "upper");
  EXPECT_TRUE(t.Locate("UserCode", {"a    "}));
  t.SetFilter("UserCode = 'a  '");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 1);
  t.SetFiltered(false);
  std::string order;
  for (t.First(); !t.Eof(); t.Next()) order += "[" + t.FieldByName("UserCode").AsString() + "]";
  EXPECT_EQ(order, "[ 9][B][a][b]");
  // "B  " and "B" are one key: a duplicate.
  t.Insert();
  t.FieldByName("AgyCode").SetAsString("01");
  t.FieldByName("UserType").SetAsString("1");
  t.FieldByName("UserCode").SetAsString("B");
  EXPECT_EQ(ErrorCode([&] { t.Post(); }), kPvDuplicateKey);
  t.Cancel();
}

TEST_F(TableTest, NumbersOrderNumerically) {
  // Rule: numeric index columns order by value; FindNearest finds the tier at or above an amount.
  TPvTable t("pvtRateTbl");
  OpenTable(t, "RateTbl", "index_1");
  for (double limit : {10000.0, 5000.0, 900.0}) {
    t.Append();
    t.FieldByName("AgyCode").SetAsString("01");
    t.FieldByName("CmpCode").SetAsString("ABC");
    t.FieldByName("dUpLimit").SetAsFloat(limit);
    t.FieldByName("dAPR").SetAsFloat(limit / 1000);
    t.Post();
  }
  t.FindNearest({"01", "ABC", 7500.0});
  EXPECT_FALSE(t.Eof());
  EXPECT_DOUBLE_EQ(t.FieldByName("dUpLimit").AsFloat(), 10000.0);
  t.FindNearest({"01", "ABC", 20000.0});
  EXPECT_TRUE(t.Eof());
  t.First();
  EXPECT_EQ(t.FieldByName("dUpLimit").AsString(), "900");
}

TEST_F(TableTest, QuoteInsideAValue) {
  // Rule: a value with quotes is stored and found as it is and never breaks a statement.
  TPvTable t("ContactTable");
  OpenTable(t, "Contact");
  const std::string hostile = "O'Brien'); DROP TABLE Contact; --";
  t.Insert();
  for (const char* f : {"AgyCode", "CltNum", "Number"}) t.FieldByName(f).SetAsString(f[0] == 'A' ? "01" : "     1");
  t.FieldByName("Name").SetAsString(hostile);
  for (const char* f : {"InactiveAcct", "IsPrimary", "IsAccounting"}) t.FieldByName(f).SetAsBoolean(false);
  t.Post();
  t.SetFilter("Name = 'O''Brien''); DROP TABLE Contact; --'");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_TRUE(t.Locate("Name", {hostile}));
  TPvQuery q("theQuery");
  q.SetDatabaseName("RIZUZAVA");
  q.SetSQL("Select * from Contact where Name = :n");
  q.ParamByName("n").SetAsString(hostile);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("name").AsString(), hostile);
}

TEST_F(TableTest, AutoIncrementAndRequiredFields) {
  // Rule: 0 or null in an automatic-number column takes the next number; required fields must be set.
  TPvTable t("InsuredTable");
  OpenTable(t, "Insured");
  for (int i = 1; i <= 3; ++i) {
    t.Append();
    t.FieldByName("AgyCode").SetAsString("01");
    t.FieldByName("CltNum").SetAsString("     7");
    t.FieldByName("Number").SetAsString("     " + std::to_string(i));
    if (i == 2) t.FieldByName("AutoID").SetAsInteger(0);
    t.Post();
    EXPECT_EQ(t.FieldByName("AutoID").AsInteger(), i);
  }
  TPvTable c("ContactTable");
  OpenTable(c, "Contact");
  c.Insert();
  c.FieldByName("AgyCode").SetAsString("01");
  const int code = ErrorCode([&] { c.Post(); });
  EXPECT_EQ(code, kPvRequiredField);
  EXPECT_EQ(c.State(), DataSetState::kInsert);
  c.Cancel();
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(ErrorCode([&] { c.FieldByName("Name").SetAsString("x"); }), kPvNotEditing);
}

TEST_F(TableTest, TypedFieldsAndDisplayHook) {
  // Rule: typed access converts as the original; a display hook changes DisplayText only.
  TPvTable t("pvtCmpCont");
  t.SetOnGetText("Phone1", [](const TPvField& f, std::string& text, bool display) {
    text = display ? "(" + f.AsString().substr(0, 3) + ")" : f.AsString();
  });
  OpenTable(t, "CmpCont");
  t.Insert();
  t.FieldByName("agycode").SetAsString("01");
  t.FieldByName("CmpNum").SetAsString("ABC");
  t.FieldByName("Number").SetAsInteger(12);
  t.FieldByName("Alpha").SetAsString("SMITH");
  t.FieldByName("Phone1").SetAsString("2145551212");
  t.FieldByName("InactiveAcct").SetAsString("True");
  t.Post();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 12);
  EXPECT_TRUE(t.FieldByName("InactiveAcct").AsBoolean());
  EXPECT_EQ(t.FieldByName("InactiveAcct").AsString(), "True");
  EXPECT_TRUE(t.FieldByName("Name").IsNull());
  EXPECT_EQ(t.FieldByName("Phone1").DisplayText(), "(214)");
  EXPECT_EQ(t.FieldByName("Phone1").AsString(), "2145551212");
  EXPECT_EQ(ErrorCode([&] { t.FieldByName("NoSuchField"); }), kPvFieldNotFound);
  t.Edit();
  EXPECT_EQ(ErrorCode([&] { t.FieldByName("InactiveAcct").SetAsString("maybe"); }), kPvConvertError);
  t.Cancel();
}

TEST_F(TableTest, DeleteWalksForward) {
  // Rule: deleting moves to the next row; deleting the last row leaves the new last row with EOF.
  TPvTable t("pvtBank");
  t.SetFilter("AgyCode='01'");
  t.SetFiltered(true);
  OpenTable(t, "Bank");
  t.Next();
  t.Delete();
  EXPECT_EQ(At(t).number, "  3");
  t.Delete();
  EXPECT_EQ(At(t).number, "  1");
  EXPECT_TRUE(t.Eof());
  t.First();
  while (!t.Eof()) t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 1);
}

}  // namespace
}  // namespace platform::pvdb

namespace platform::pvdb {
namespace {

// Numbers: the Number of every row, walked from the first.
std::vector<std::string> Numbers(TPvTable& t) {
  std::vector<std::string> numbers;
  for (t.First(); !t.Eof(); t.Next()) numbers.push_back(t.FieldByName("Number").AsString());
  return numbers;
}

TEST_F(TableTest, RecordNumbersFollowTheOrderAndTheFilter) {
  // Rule: MoveTo(n) reaches the row a walk from the first reaches after n steps, RecNo answers n there, and a
  // number past either end moves nothing, in every order and filter.
  struct Case {
    const char* name;
    const char* index;
    const char* filter;  // nullptr: filtering off
  };
  const Case cases[] = {
      {"default index", "", nullptr},
      {"default index, filtered", "", "AgyCode = '01'"},
      {"index by name, filtered out to one row", "MainKey", "Number = '  3'"},
      {"filtered out entirely", "", "AgyCode = '09'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPvTable t("pvtBank");
    OpenTable(t, "Bank", c.index);
    if (c.filter) {
      t.SetFilter(c.filter);
      t.SetFiltered(true);
    }
    const std::vector<std::string> walked = Numbers(t);
    for (size_t n = 0; n < walked.size(); ++n) {
      ASSERT_TRUE(t.MoveTo(static_cast<int64_t>(n)));
      EXPECT_EQ(At(t).number, walked[n]);
      EXPECT_FALSE(t.Bof() || t.Eof());
      EXPECT_EQ(t.RecNo(), static_cast<int64_t>(n));
    }
    t.First();
    const Where before = At(t);
    EXPECT_FALSE(t.MoveTo(static_cast<int64_t>(walked.size())));
    EXPECT_FALSE(t.MoveTo(-1));
    EXPECT_EQ(At(t).number, before.number);
    EXPECT_EQ(t.RecNo(), walked.empty() ? -1 : 0);
  }
}

TEST_F(TableTest, BookmarksReturnToTheRowAndItsFlags) {
  // Rule: GotoBookmark comes back to the marked row with its BOF/EOF flags (also after the last row, where
  // FindNearest leaves the cursor), and refuses, without moving, a row that is gone or filtered out.
  TPvTable t("pvtBank");
  OpenTable(t, "Bank");
  t.Last();
  t.Next();  // on the last row with EOF
  const TPvBookmark last = t.GetBookmark();
  t.First();
  ASSERT_TRUE(t.GotoBookmark(last));
  EXPECT_EQ(At(t).number, "  4");
  EXPECT_TRUE(t.Eof());

  t.FindNearest({Value("09")});  // after the last row
  const TPvBookmark after = t.GetBookmark();
  t.First();
  ASSERT_TRUE(t.GotoBookmark(after));
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), -1);
  t.Prior();
  EXPECT_EQ(At(t).number, "  4");

  const TPvBookmark other = t.GetBookmark();
  t.SetFilter("AgyCode = '01'");
  t.SetFiltered(true);
  t.Next();
  const TPvBookmark second = t.GetBookmark();
  EXPECT_FALSE(t.GotoBookmark(other));
  EXPECT_EQ(At(t).number, "  2");
  t.Delete();
  EXPECT_FALSE(t.GotoBookmark(second));
  EXPECT_EQ(At(t).number, "  3");
}

TEST_F(TableTest, APlaceIsStoodOnAgainAsReadWhenItsRowIsGone) {
  // Rule: BackTo comes back to the place Place took, reading the row again while it is on file;
  // a row another cursor deleted meanwhile stays the current one as it was read (its flags
  // too), and the cursor steps on from it to the rows around it.
  TPvTable t("pvtBank");
  OpenTable(t, "Bank");
  TPvTable other("otherWorkstation");
  OpenTable(other, "Bank");
  t.Next();  // "  2"
  TPvPlace place = t.Place();
  t.Last();
  t.BackTo(place);
  EXPECT_EQ(At(t).number, "  2");
  ASSERT_TRUE(other.Locate("Number", {Value("  2")}));
  other.Edit();
  other.FieldByName("Name").SetAsString("Changed");
  other.Post();
  t.Last();
  t.BackTo(place);
  EXPECT_EQ(t.FieldByName("Name").AsString(), "Changed");  // read again

  place = t.Place();
  ASSERT_TRUE(other.Locate("Number", {Value("  2")}));
  other.Delete();
  t.Last();
  t.BackTo(place);
  EXPECT_EQ(At(t).number, "  2");
  EXPECT_FALSE(t.Bof());
  EXPECT_FALSE(t.GotoBookmark(t.GetBookmark()));  // gone, as the cursor knows once it looks
  t.Next();
  EXPECT_EQ(At(t).number, "  3");
  t.BackTo(place);
  t.Prior();
  EXPECT_EQ(At(t).number, "  1");

  t.First();
  t.Prior();  // before the first row: BOF, back to it as it was
  place = t.Place();
  t.Last();
  t.BackTo(place);
  EXPECT_EQ(At(t).number, "  1");
  EXPECT_TRUE(t.Bof());
}

TEST_F(TableTest, IdenticalRowsKeepTheirOwnPlaces) {
  // Rule: rows with equal values are told apart by their row ids: each has its own record number and bookmark.
  Exec("CREATE TABLE Dup (Code CHAR(2), Name CHAR(10))");
  Exec("CREATE INDEX ByCode ON Dup(Code)");
  for (const char* name : {"Same", "Same", "Same", "Else"}) {
    Exec(std::string("INSERT INTO Dup (Code, Name) VALUES ('01', '") + name + "')");
  }
  TPvTable t("pvtDup");
  OpenTable(t, "Dup");
  std::vector<TPvBookmark> marks;
  int64_t n = 0;
  for (t.First(); !t.Eof(); t.Next(), ++n) {
    EXPECT_EQ(t.RecNo(), n);
    marks.push_back(t.GetBookmark());
  }
  ASSERT_EQ(marks.size(), 4u);
  for (int64_t i : {2, 0, 1}) {
    ASSERT_TRUE(t.GotoBookmark(marks[static_cast<size_t>(i)]));
    EXPECT_EQ(t.RecNo(), i);
  }
}

TEST_F(TableTest, DataStampMovesWithRowsOrderAndFilterOnly) {
  // Rule: the data stamp stays while the cursor only moves, and changes when any cursor posts a row, or the
  // index or the filter changes.
  TPvTable t("pvtBank");
  OpenTable(t, "Bank");
  TPvTable other("pvtBank2");
  OpenTable(other, "Bank");
  int64_t stamp = t.DataStamp();
  t.Next();
  t.MoveTo(2);
  t.RecNo();
  EXPECT_EQ(t.DataStamp(), stamp);
  const std::function<void()> changes[] = {
      [&] {
        other.Edit();
        other.FieldByName("Name").SetAsString("Renamed");
        other.Post();
      },
      [&] { Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  0', 'Zero')"); },
      [&] { t.SetIndexName("MainKey"); },
      [&] { t.SetFiltered(true); },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_NE(t.DataStamp(), stamp);
    stamp = t.DataStamp();
  }
}

TEST_F(TableTest, FullDiskGivesTheDiskFullText) {
  // Rule: a database whose disk is full (the machine's diskfull fault on its folder: SQLite
  // meets its own "disk full") refuses the post that needs room with the disk-full text,
  // stores nothing of it, and keeps what was stored; posts go on once there is room again.
  struct ClearFaultsAtEnd {
    testkit::TempMachine& machine;
    ~ClearFaultsAtEnd() { machine.ClearFaults(); }
  } clearAtEnd{machine_};
  machine_.AddFault("diskfull", "c:\\data\\SQLTABLE");
  std::string message;
  int n = 10;
  {
    TPvTable t;
    OpenTable(t, "Bank");
    for (; n < 20000 && message.empty(); ++n) {
      t.Append();
      t.FieldByName("AgyCode").SetAsString("03");
      t.FieldByName("Number").SetAsString(std::to_string(n));
      t.FieldByName("Name").SetAsString(std::string(40, 'N'));
      try {
        t.Post();
      } catch (const EPvDatabaseError& e) {
        EXPECT_EQ(e.Code(), kPvIoError);
        message = e.what();
        t.Cancel();
      }
    }
    t.Close();
  }
  EXPECT_EQ(message.rfind("There is not enough space on the disk for table 'Bank'", 0), 0u) << message;
  machine_.ClearFaults();
  EXPECT_EQ(Exec("delete from Bank where AgyCode = '03' and Number = '" + std::to_string(n - 1) + "'"), 0)
      << "the refused row was not stored";
  EXPECT_EQ(Exec("update Bank set Name = 'Still here' where Number = '  1'"), 1);
  EXPECT_EQ(Exec("insert into Bank (AgyCode, Number, Name) values ('04', '  9', 'Room again')"), 1);
}

TEST_F(TableTest, MachineFaultRefusesAPostAndStoresNothing) {
  // Rule: a tablefail fault names a table of a database (by name or folder, any case); the
  // operations it lists (post, delete, statement) raise its code and store nothing, a refused
  // post leaving the table in its edit state; other tables and operations go on.
  struct ClearFaultsAtEnd {
    testkit::TempMachine& machine;
    ~ClearFaultsAtEnd() { machine.ClearFaults(); }
  } clearAtEnd{machine_};
  struct Case {
    const char* subject;
    const char* argument;
    int post, erase, statement;  // the codes the operations raise (0: none)
  };
  const Case cases[] = {
      {"RIZUZAVA\\Bank", "post", kPvIoError, 0, 0},
      {"c:\\data\\SQLTABLE\\bank", "post:26, statement", kPvBusy, 0, kPvIoError},
      {"rizuzava\\BANK", "", kPvIoError, kPvIoError, kPvIoError},
      {"RIZUZAVA\\Vendor", "", 0, 0, 0},
      {"NOSUCHDB\\Bank", "", 0, 0, 0},
  };
  auto names = [&] {
    TPvQuery q("names");
    q.SetDatabaseName("RIZUZAVA");
    q.SetSQL("select * from Bank where AgyCode = '01'");
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("Name").AsString() + ";";
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + " | " + c.argument);
    Exec("delete from Bank");
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  1', 'First')");
    Exec("insert into Bank (AgyCode, Number, Name) values ('01', '  2', 'Second')");
    machine_.AddFault("tablefail", c.subject, c.argument);

    TPvTable t;
    OpenTable(t, "Bank");
    t.Edit();
    t.FieldByName("Name").SetAsString("Changed");
    EXPECT_EQ(ErrorCode([&] { t.Post(); }), c.post);
    EXPECT_EQ(t.State(), c.post != 0 ? DataSetState::kEdit : DataSetState::kBrowse);
    t.Cancel();
    EXPECT_EQ(names(), c.post != 0 ? "First;Second;" : "Changed;Second;");
    EXPECT_EQ(ErrorCode([&] { Exec("update Bank set Name = 'Other' where Number = '  2'"); }), c.statement);
    t.First();
    EXPECT_EQ(ErrorCode([&] { t.Delete(); }), c.erase);
    std::string expected = c.erase != 0 ? (c.post != 0 ? "First;" : "Changed;") : "";
    expected += c.statement != 0 ? "Second;" : "Other;";
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(ErrorCode([&] { Exec("insert into UserCodes (AgyCode, UserType, UserCode) values ('01', 'A', 'B')"); }), 0)
        << "another table is not touched by the fault";
    t.Close();
    machine_.ClearFaults();
    Exec("delete from UserCodes");
  }
}

TEST_F(TableTest, StockSqliteCountsFiltersAndChecksTheDatabase) {
  // Rule: a database needs nothing of ours to be read: the stock sqlite3 program counts,
  // filters (fixed-width text as stored, without trailing blanks), orders and checks it,
  // and what it sees agrees with the table.
  TPvTable t;
  OpenTable(t, "Bank");
  t.Insert();
  t.FieldByName("AgyCode").SetAsString("01");
  t.FieldByName("Number").SetAsString("  5   ");
  t.FieldByName("Name").SetAsString("Padded    ");
  t.Post();
  t.SetFilter("Number = '  5      '");
  t.SetFiltered(true);
  EXPECT_EQ(t.FieldByName("Name").AsString(), "Padded") << "a filter value's trailing blanks carry no meaning";
  t.Close();

  const std::string host = DatabaseHostFile("RIZUZAVA");
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT count(*) FROM Bank;", "5\n"},
      {"SELECT count(*) FROM Bank WHERE AgyCode = '01';", "4\n"},
      {"SELECT Name FROM Bank WHERE Number = '  5';", "Padded\n"},
      {"SELECT group_concat(Number, '|') FROM (SELECT Number FROM Bank WHERE AgyCode = '01' ORDER BY Number);",
       "  1|  2|  3|  5\n"},
      {"PRAGMA integrity_check;", "ok\n"},
      {"SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%';", "0\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(testkit::RunStockSqlite(host, c.sql, out), 0) << c.sql << ": " << out;
    EXPECT_EQ(out, c.expected) << c.sql;
  }
}

TEST_F(PvdbTest, NextSeesEveryChangeMadeWhileATableIsWalked) {
  // Rule: Next goes on from the current row as the rows are now, whether the walk reads on
  // through a result kept open or seeks afresh: after another cursor's post or another
  // process's write (also across a checkpoint of the write-ahead log), rows inserted before
  // the current one are not read, rows inserted after it are, a deleted current row is not
  // missed, and a row whose key moved ahead is read at its new place.
  struct Case {
    const char* what;
    std::vector<std::string> changes;  // SQL run after the walk has read three rows
    std::string rest;                  // the numbers the walk reads after them
  };
  const std::vector<Case> cases = {
      {"nothing changes", {}, "  4|  5|  6|"},
      {"insert before and after the current row",
       {"insert into Bank (AgyCode, Number, Name) values ('01', '  0', 'b')",
        "insert into Bank (AgyCode, Number, Name) values ('01', ' 35', 'a')"},
       "  4|  5|  6| 35|"},
      {"delete the current row", {"delete from Bank where Number = '  3'"}, "  4|  5|  6|"},
      {"delete the next row", {"delete from Bank where Number = '  4'"}, "  5|  6|"},
      {"move the current row ahead", {"update Bank set Number = ' 55' where Number = '  3'"}, "  4|  5|  6| 55|"},
      {"move the current row back", {"update Bank set Number = '  0' where Number = '  3'"}, "  4|  5|  6|"},
  };
  auto walk = [&](const Case& c, const std::function<void(const std::string&)>& write) {
    Exec("delete from Bank");
    for (const char* n : {"  1", "  2", "  3", "  4", "  5", "  6"}) {
      Exec(std::string("insert into Bank (AgyCode, Number, Name) values ('01', '") + n + "', 'n')");
    }
    TPvTable t;
    OpenTable(t, "Bank");
    t.Next();
    t.Next();
    EXPECT_EQ(t.FieldByName("Number").AsString(), "  3");
    for (const std::string& sql : c.changes) write(sql);
    std::string rest;
    for (t.Next(); !t.Eof(); t.Next()) rest += t.FieldByName("Number").AsString() + "|";
    EXPECT_EQ(rest, c.rest);
  };
  const std::string host = DatabaseHostFile("RIZUZAVA");
  for (const Case& c : cases) {
    {
      SCOPED_TRACE(std::string(c.what) + " (another cursor posts)");
      walk(c, [&](const std::string& sql) { Exec(sql); });
    }
    {
      SCOPED_TRACE(std::string(c.what) + " (another process writes)");
      walk(c, [&](const std::string& sql) {
        std::string out;
        EXPECT_EQ(testkit::RunStockSqlite(host, sql + ";", out), 0) << out;
      });
    }
    {
      SCOPED_TRACE(std::string(c.what) + " (another process writes, then checkpoints)");
      walk(c, [&](const std::string& sql) {
        std::string out;
        EXPECT_EQ(testkit::RunStockSqlite(host, sql + "; PRAGMA wal_checkpoint(PASSIVE);", out), 0) << out;
      });
    }
  }
}

TEST_F(PvdbTest, WalkedRowsReadAsTheyWereAtTheirStep) {
  // Rule: a walk converts a field only when it is read, yet every field reads as the row was
  // when the cursor moved to it, and the next move goes on from that row as the rows are now:
  // rows written before and after it, the row deleted, its key moved either way, its fields
  // changed, by another cursor, another connection of this process or another process, also
  // across a checkpoint of the write-ahead log. After the walk runs off its end, the fields
  // still read the last row, whether read before or not. Forward and backward, without a
  // filter, with one skipping rows in between, and with one also keeping the walk to one
  // agency among others.
  struct Case {
    const char* what;
    int moves;                         // Next (Prior) steps after First (Last) before the changes
    std::vector<std::string> changes;  // '%' stands for the current row's number
    std::string forward;               // numbers the walk reads after the changes, then the last row's name
    std::string backward;
  };
  const std::vector<Case> cases = {
      {"nothing changes", 2, {}, " 40| 50| 60|=n60", " 30| 20| 10|=n10"},
      {"rows written on both sides",
       2,
       {"insert into Bank (AgyCode, Number, Name) values ('01', ' 05', 'a')",
        "insert into Bank (AgyCode, Number, Name) values ('01', ' 33', 'b')",
        "insert into Bank (AgyCode, Number, Name) values ('01', ' 65', 'c')"},
       " 33| 40| 50| 60| 65|=c",
       " 33| 30| 20| 10| 05|=a"},
      {"the current row deleted", 2, {"delete from Bank where AgyCode = '01' and Number = '%'"}, " 40| 50| 60|=n60",
       " 30| 20| 10|=n10"},
      {"the current key moved to the end", 2,
       {"update Bank set Number = ' 99' where AgyCode = '01' and Number = '%'"},
       " 40| 50| 60| 99|=n30", " 30| 20| 10|=n10"},
      {"the current key moved to the start", 2,
       {"update Bank set Number = ' 01' where AgyCode = '01' and Number = '%'"},
       " 40| 50| 60|=n60", " 30| 20| 10| 01|=n40"},
      {"the current row's fields changed", 2,
       {"update Bank set Name = 'changed' where AgyCode = '01' and Number = '%'"},
       " 40| 50| 60|=n60", " 30| 20| 10|=n10"},
      {"the last row changed while the walk stands on it", 5, {"update Bank set Name = 'changed'"}, "=n60", "=n10"},
  };
  const std::shared_ptr<PvConnection> database = ConnectDatabase("RIZUZAVA");  // the file and its tables
  const std::string host = DatabaseHostFile("RIZUZAVA");
  // Writers: each runs the statements as its kind of writer would.
  struct Writer {
    const char* what;
    std::function<void(const std::vector<std::string>&)> run;
  };
  auto onOwnConnection = [&](const std::vector<std::string>& sql, bool checkpoint) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const std::string& statement : sql) {
      EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    // No busy handler: the checkpoint copies what no reader still needs and answers at once.
    if (checkpoint) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
  };
  auto otherProcess = [&](const std::vector<std::string>& sql) {
    std::string script;
    for (const std::string& statement : sql) script += statement + ";";
    std::string out;
    EXPECT_EQ(testkit::RunStockSqlite(host, script, out), 0) << out;
  };
  const std::vector<Writer> writers = {
      {"another cursor posts", [&](const auto& sql) { for (const std::string& s : sql) Exec(s); }},
      {"another connection of this process, then a checkpoint", [&](const auto& sql) { onOwnConnection(sql, true); }},
      {"another process", otherProcess},
  };
  for (const char* filter : {"", "Name <> 'skip'", "AgyCode = '01' and Name <> 'skip'"}) {
    const bool filtered = *filter != '\0';
    for (const bool forward : {true, false}) {
      for (const Writer& writer : writers) {
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(c.what) + " (" + writer.what + (forward ? ", forward" : ", backward") +
                       ", filter \"" + filter + "\")");
          std::vector<std::string> fill = {"begin", "delete from Bank"};
          for (int n = 10; n <= 60; n += 10) {
            fill.push_back("insert into Bank (AgyCode, Number, Name) values ('01', ' " + std::to_string(n) + "', 'n" +
                           std::to_string(n) + "')");
            // Rows the filter skips, between those the walk reads.
            if (filtered && n < 60) {
              fill.push_back("insert into Bank (AgyCode, Number, Name) values ('01', ' " + std::to_string(n + 5) +
                             "', 'skip')");
            }
          }
          // Other agencies' rows, before and after in the order, for the filter to keep out.
          if (std::string(filter).find("AgyCode") != std::string::npos) {
            for (const char* agency : {"00", "02"}) {
              for (const char* number : {" 05", " 30", " 99"}) {
                fill.push_back(std::string("insert into Bank (AgyCode, Number, Name) values ('") + agency + "', '" +
                               number + "', 'other')");
              }
            }
          }
          fill.emplace_back("commit");
          onOwnConnection(fill, false);
          TPvTable t;
          if (filtered) {
            t.SetFilter(filter);
            t.SetFiltered(true);
          }
          OpenTable(t, "Bank");
          auto move = [&] { forward ? t.Next() : t.Prior(); };
          forward ? t.First() : t.Last();
          for (int i = 0; i < c.moves; ++i) move();
          const std::string current = t.FieldByName("Number").AsString();
          std::vector<std::string> sql;
          for (std::string s : c.changes) {
            if (const size_t at = s.find('%'); at != std::string::npos) s.replace(at, 1, current);
            sql.push_back(s);
          }
          writer.run(sql);
          EXPECT_EQ(t.FieldByName("Name").AsString(), "n" + platform::base::Trim(current));
          std::string rest;
          for (move(); !(forward ? t.Eof() : t.Bof()); move()) rest += t.FieldByName("Number").AsString() + "|";
          rest += "=" + t.FieldByName("Name").AsString();
          EXPECT_EQ(rest, forward ? c.forward : c.backward);
        }
      }
    }
  }
}

TEST_F(PvdbTest, WalkThroughEqualKeysKeepsInsertionOrderUnderChanges) {
  // Rule: rows of equal key are walked in the order they were inserted, also when a row of the
  // current key is added, the current row is deleted or its key moves while the walk stands on
  // it (by another cursor or another process), forward and backward.
  struct Case {
    const char* what;
    std::string change;    // '%' stands for the current row's name
    std::string forward;   // names read after the change, walking on from "b"
    std::string backward;  // walking back from "d"
  };
  const std::vector<Case> cases = {
      {"nothing changes", "", "d|c|e|", "b|a|"},
      {"a row of the same key added", "insert into Dup (Code, Name) values ('01', 'f')", "d|f|c|e|", "b|a|"},
      {"the current row deleted", "delete from Dup where Name = '%'", "d|c|e|", "b|a|"},
      {"the current key moved ahead", "update Dup set Code = '02' where Name = '%'", "d|b|c|e|", "b|a|"},
      {"the current key moved back", "update Dup set Code = '00' where Name = '%'", "d|c|e|", "b|a|d|"},
  };
  Exec("CREATE TABLE Dup (Code CHAR(2), Name CHAR(10))");
  Exec("CREATE INDEX ByCode ON Dup(Code)");
  const std::string host = DatabaseHostFile("RIZUZAVA");
  for (const bool otherProcess : {false, true}) {
    for (const bool forward : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (otherProcess ? " (another process" : " (another cursor") +
                     (forward ? ", forward)" : ", backward)"));
        Exec("delete from Dup");
        // In the order of Code, then insertion: a b d (01), c e (02).
        for (const char* row : {"'01', 'a'", "'01', 'b'", "'02', 'c'", "'01', 'd'", "'02', 'e'"}) {
          Exec(std::string("insert into Dup (Code, Name) values (") + row + ")");
        }
        TPvTable t;
        OpenTable(t, "Dup");
        auto move = [&] { forward ? t.Next() : t.Prior(); };
        forward ? t.First() : t.Last();
        move();
        if (!forward) move();
        const std::string current = t.FieldByName("Name").AsString();
        ASSERT_EQ(current, forward ? "b" : "d");
        std::string change = c.change;
        if (const size_t at = change.find('%'); at != std::string::npos) change.replace(at, 1, current);
        if (!change.empty() && otherProcess) {
          std::string out;
          EXPECT_EQ(testkit::RunStockSqlite(host, change + ";", out), 0) << out;
        } else if (!change.empty()) {
          Exec(change);
        }
        std::string rest;
        for (move(); !(forward ? t.Eof() : t.Bof()); move()) rest += t.FieldByName("Name").AsString() + "|";
        EXPECT_EQ(rest, forward ? c.forward : c.backward);
      }
    }
  }
}

}  // namespace
}  // namespace platform::pvdb
