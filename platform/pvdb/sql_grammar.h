// File: platform/pvdb/sql_grammar.h
// The restricted grammar of filter texts and SQL texts. Texts the system builds are parsed
// here into a small tree; an engine renders the tree with every value as a bound parameter
// and every identifier quoted. Anything outside the grammar is refused with
// EPvDatabaseError(kPvSyntaxError) and a message naming what was found; nothing is ever
// passed through to the engine as text.
//
// Grammar (keywords in any case):
//   filter     := expr
//   statement  := select | update | delete | insert | create-table | create-index   [";"]
//   select     := SELECT ( "*" | COUNT "(" "*" ")" | name {"," name} ) FROM name
//                 [WHERE expr] [ORDER BY name [ASC|DESC] {"," name [ASC|DESC]}]
//   update     := UPDATE name SET name "=" operand {"," name "=" operand} [WHERE expr]
//   delete     := DELETE FROM name [WHERE expr]
//   insert     := INSERT INTO name "(" name {"," name} ")" VALUES "(" operand {"," operand} ")"
//   create-table := CREATE TABLE name "(" name type [NOT NULL] {"," ...} ")"
//   create-index := CREATE [UNIQUE] INDEX name ON name "(" name {"," name} ")"
//   expr       := and {OR and};  and := not {AND not};  not := NOT not | predicate
//   predicate  := operand [ cmp operand | [NOT] LIKE operand | [NOT] IN "(" operand {"," operand} ")"
//                 | IS [NOT] NULL ]
//   cmp        := "=" | "<>" | "!=" | "<" | "<=" | ">" | ">="
//   operand    := 'text' (quote doubled inside) | number | -number | :param | name
//                 | LOWER "(" operand ")" | UPPER "(" operand ")" | CONVERT "(" operand "," SQL_DATE ")"
//                 | LCASE "(" operand ")" | UCASE "(" operand ")"   (the ODBC names of LOWER and UPPER)
//                 | "(" expr ")"
//   Blanks, tabs and line ends separate tokens; any other byte below 0x20 outside quotes is
//   refused. Nesting of parentheses, NOT and function arguments is limited to 64 levels; a
//   number outside the double's range is refused.
//   name       := identifier | "quoted identifier"
//
//   ExprPtr f = ParseFilter("AgyCode = '01' and (InactiveAcct <> 1)");
//   ParsedSql q = ParseSql("Update SuspItem set Status = 'CLS' where AgyCode = :agy");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pvdb/catalog.h"
#include "platform/pvdb/value.h"

namespace platform::pvdb {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind {
    kColumn,      // name: a column
    kLiteral,     // value
    kParam,       // name: a parameter of the query (":name")
    kCompare,     // name: "=", "<>", "<", "<=", ">", ">="; args: left, right
    kAnd,         // args: two or more
    kOr,          // args: two or more
    kNot,         // args: one
    kLike,        // args: value, pattern; negated for NOT LIKE
    kIn,          // args: value, then the list; negated for NOT IN
    kIsNull,      // args: one; negated for IS NOT NULL
    kLower,       // args: one
    kUpper,       // args: one
    kToDate,      // CONVERT(x, SQL_DATE); args: one
    kRowCompare,  // name: operator; args: n columns then n values (built by the table, never parsed)
    kUnindexed,   // args: one condition that the engine should test row by row rather than seek by
                  // (the table's filter while it walks from a key; built by the table, never parsed)
  };

  Kind kind = Kind::kLiteral;
  std::string name;
  Value value;
  bool negated = false;
  std::vector<ExprPtr> args;

  static ExprPtr Column(std::string column);
  static ExprPtr Literal(Value v);
  static ExprPtr Param(std::string name);
  static ExprPtr Compare(std::string op, ExprPtr left, ExprPtr right);
  static ExprPtr Node(Kind kind, std::vector<ExprPtr> args);
  ExprPtr Clone() const;
};

// And: the conjunction of the given conditions, skipping null ones (null when none is left).
ExprPtr And(std::vector<ExprPtr> parts);

struct OrderItem {
  std::string column;
  bool descending = false;
};

struct SelectStatement {
  std::string table;
  std::vector<std::string> columns;  // empty: every column
  bool countAll = false;             // SELECT COUNT(*)
  ExprPtr where;
  std::vector<OrderItem> orderBy;
  int64_t limit = -1;                // set by the table component, never parsed
  int64_t offset = 0;                // rows skipped before the limit (with a limit only)
};

struct UpdateStatement {
  std::string table;
  std::vector<std::pair<std::string, ExprPtr>> sets;
  ExprPtr where;
};

struct DeleteStatement {
  std::string table;
  ExprPtr where;
};

struct InsertStatement {
  std::string table;
  std::vector<std::string> columns;
  std::vector<ExprPtr> values;
};

struct CreateTableStatement {
  TableDef table;
};

struct CreateIndexStatement {
  std::string table;
  IndexDef index;
};

using Statement = std::variant<SelectStatement, UpdateStatement, DeleteStatement, InsertStatement,
                               CreateTableStatement, CreateIndexStatement>;

struct ParsedSql {
  Statement statement;
  std::vector<std::string> params;  // parameter names in order of first appearance
};

// ParseFilter: a filter text; an empty or blank text gives null (no condition).
ExprPtr ParseFilter(std::string_view text);
// ParseSql: one SQL statement.
ParsedSql ParseSql(std::string_view text);
// CollectParams: parameter names of an expression, appended in order (no duplicates).
void CollectParams(const Expr& e, std::vector<std::string>& names);

}  // namespace platform::pvdb
