/*
 * Checks the grammar from outside. SyntaxCode turns each parse into 0 or the raised error code.
 * The tests cover texts the system builds that must parse and texts outside the grammar that must
 * fail with kPvSyntaxError. They also cover how quoted values and parameters come out, and the
 * limits on nesting, numbers and control bytes.
 */
#include "platform/pvdb/sql_grammar.h"

#include <gtest/gtest.h>

#include "platform/pvdb/errors.h"

namespace platform::pvdb {
namespace {

// Answers 0 when the text parses and the EPvDatabaseError's code otherwise; any other exception
// escapes to the test. filter chooses ParseFilter over ParseSql.
int SyntaxCode(const std::string& text, bool filter) {
  try {
    if (filter) {
      ParseFilter(text);
    } else {
      ParseSql(text);
    }
  } catch (const EPvDatabaseError& e) {
    return e.Code();
  }
  return 0;
}

TEST(SqlGrammar, AcceptsTheTextsTheSystemBuilds) {
  // Rule: filter and SQL texts of the system's own forms parse.
  const char* filters[] = {
      "AgyCode = '01' and CltNum = '    17' and (InactiveAcct <> 1)",
      "AgyCode='01' and CmpCode='!@$'",
      "StatType = 'D'",
      "Name = 'O''Brien'",
      "",
  };
  // The empty filter is included because it must give null, not an error.
  for (const char* f : filters) EXPECT_EQ(SyntaxCode(f, true), 0) << f;
  const char* statements[] = {
      "Select * from Customer where AgyCode = '01' and RelatedClt = '    17'",
      "select * from \"UserCodes\" where (AgyCode = '01') and (lower(\"UserCode\") like '%a%' or lower(\"UserDesc\") "
      "like '%a%') order by agycode, \"UserDesc\"",
      "Update Policy set \"Prd Code\" = '  9' where AgyCode = '01' and \"Prd Code\" = '  7'",
      "UPDATE SuspItem SET Status = 'CLS' WHERE AgyCode = '01' AND ItemType = 'S' AND Status IN ('OPN', 'A1') "
      "AND SuspenseDate < CONVERT('2024-01-05', SQL_DATE) AND AssignedTo = 'ABC'",
      "Delete from Customer where AgyCode = '01'",
      "DELETE FROM \"_ABCCHKPRT2\"",
      "CREATE TABLE \"_ABCCHKPRT2\" (AutoKey UINTEGER, ChkTotal CURRENCY, BankNum VARCHAR(4))",
      "CREATE UNIQUE INDEX Index1 ON \"_ABCCHKPRT2\"(AutoKey)",
      "insert into Bank (AgyCode, Number) values (:agy, '  1');",
      "select count(*) from Bank where not (InactiveAcct = 1) and Email is not null",
  };
  for (const char* s : statements) EXPECT_EQ(SyntaxCode(s, false), 0) << s;
}

TEST(SqlGrammar, RefusesTextOutsideTheGrammar) {
  // Rule: anything outside the grammar is refused, never passed on.
  struct Case {
    const char* text;
    bool filter;
  } cases[] = {
      {"AgyCode = '01'; DROP TABLE Bank", true},
      {"AgyCode = '01' -- comment", true},
      {"AgyCode = '01", true},
      {"AgyCode", true},
      {"sqlite_version() = '3'", true},
      {"AgyCode = '01' union select * from Bank", true},
      {"Number = 1 + 1", true},
      {"Select * from Bank; Delete from Bank", false},
      {"Select * from Bank where AgyCode = '01' union select * from Customer", false},
      {"Drop table Bank", false},
      {"Attach database 'x' as y", false},
      {"Update Bank set Name = Name || 'x'", false},
      {"CREATE TABLE t (a BLOB)", false},
      {"insert into Bank (AgyCode, Number) values ('01')", false},
      {"pragma writable_schema = 1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SyntaxCode(c.text, c.filter), kPvSyntaxError) << c.text;
}

TEST(SqlGrammar, QuotedValuesStayValues) {
  // Rule: a doubled quote is one quote inside the value; parameters are listed once, in order.
  ExprPtr e = ParseFilter("Name = 'O''Brien; DROP TABLE x'");
  ASSERT_EQ(e->kind, Expr::Kind::kCompare);
  EXPECT_EQ(e->args[1]->value.text(), "O'Brien; DROP TABLE x");
  ParsedSql q = ParseSql("select * from Bank where AgyCode = :agy and (Number = :num or Name = :AGY)");
  // :AGY repeats :agy in another case, so only two names are listed, with the first spelling kept.
  EXPECT_EQ(q.params, (std::vector<std::string>{"agy", "num"}));
}

TEST(SqlGrammar, RefusesWhatCouldExhaustTheParserOrMisreadAValue) {
  // Rule: nesting deeper than the grammar's limit, numbers outside the double's range and
  // control bytes outside quotes are syntax errors with the grammar's message.
  const std::string deepParens = std::string(950, '(') + "a = 1" + std::string(950, ')');
  std::string manyNots;
  for (int i = 0; i < 20000; ++i) manyNots += "NOT ";
  manyNots += "a = 1";
  // Each text must fail. Unbalanced '(' hit the nesting limit before the missing ')' is noticed,
  // and 20000 NOTs hit the same limit. 1e309 and -1e999 exceed a double, and the bytes 0x01 and
  // 0x1F are not blanks.
  for (const std::string& text : {deepParens, std::string(15000, '('), manyNots, std::string("a > 1e309"),
                                  std::string("a > -1e999"), std::string("a\x01= 1"),
                                  std::string("a = 1 \x1f and b = 2")}) {
    EXPECT_EQ(SyntaxCode(text, true), kPvSyntaxError) << text.substr(0, 40);
  }
  try {
    // Parses again only to check that the message names the limit; the throw itself is checked
    // above.
    ParseFilter(deepParens);
  } catch (const EPvDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Nesting deeper than 64 levels"), std::string::npos) << e.what();
  }
  // Within the limit, and the documented functions and blanks, still parse.
  const std::string nested = std::string(30, '(') + "a = 1" + std::string(30, ')');
  for (const std::string& text : {nested, std::string("LCASE(Name) = 'x' and UCASE(Name) = 'X'"),
                                  std::string("a = 1\tand\r\nb = 2"), std::string("a > 1e308")}) {
    EXPECT_EQ(SyntaxCode(text, true), 0) << text;
  }
}

}  // namespace
}  // namespace platform::pvdb
