/*
 * Turns filter and SQL text into Expr trees and statement variants in two passes. Tokenize first
 * scans the whole text into tokens, ending with a kEnd token, and raises kPvSyntaxError on any
 * character, quote or number outside the grammar. A recursive-descent Parser then walks the tokens
 * by index. Conditions descend from OR through AND and NOT to predicates and operands, and each
 * ParseExpr, NOT and function argument counts against a nesting limit. Parameter names are
 * gathered as operands are read, and each public entry point uses a fresh Parser.
 */
#include "platform/pvdb/sql_grammar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/text.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::SameText;

ExprPtr Expr::Column(std::string column) {
  auto e = std::make_unique<Expr>();
  e->kind = Kind::kColumn;
  e->name = std::move(column);
  return e;
}

ExprPtr Expr::Literal(Value v) {
  auto e = std::make_unique<Expr>();
  e->kind = Kind::kLiteral;
  e->value = std::move(v);
  return e;
}

ExprPtr Expr::Param(std::string name) {
  auto e = std::make_unique<Expr>();
  e->kind = Kind::kParam;
  e->name = std::move(name);
  return e;
}

ExprPtr Expr::Compare(std::string op, ExprPtr left, ExprPtr right) {
  auto e = std::make_unique<Expr>();
  e->kind = Kind::kCompare;
  e->name = std::move(op);
  e->args.push_back(std::move(left));
  e->args.push_back(std::move(right));
  return e;
}

ExprPtr Expr::Node(Kind kind, std::vector<ExprPtr> args) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->args = std::move(args);
  return e;
}

// Copies every field and clones each argument recursively, so the copy shares no node with this
// tree and can be changed or freed on its own.
ExprPtr Expr::Clone() const {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->name = name;
  e->value = value;
  e->negated = negated;
  for (const ExprPtr& a : args) e->args.push_back(a->Clone());
  return e;
}

// Null parts are dropped first. With none left the result is null (no condition), and a single
// survivor is returned unwrapped, so a kAnd built here always has two or more args. Example:
// {null, a, null} gives a itself.
ExprPtr And(std::vector<ExprPtr> parts) {
  std::vector<ExprPtr> kept;
  for (ExprPtr& p : parts) {
    if (p) kept.push_back(std::move(p));
  }
  if (kept.empty()) return nullptr;
  if (kept.size() == 1) return std::move(kept.front());
  return Expr::Node(Expr::Kind::kAnd, std::move(kept));
}

// Visits a node before its arguments, so names come out in order of first appearance. A name
// already listed under any letter case is skipped and the first spelling stays: :agy then :AGY
// yields only "agy".
void CollectParams(const Expr& e, std::vector<std::string>& names) {
  if (e.kind == Expr::Kind::kParam) {
    auto same = [&](const std::string& n) { return SameText(n, e.name); };
    if (std::none_of(names.begin(), names.end(), same)) names.push_back(e.name);
  }
  for (const ExprPtr& a : e.args) CollectParams(*a, names);
}

namespace {

// kQuotedIdent is a double-quoted name and kString a single-quoted text, both with doubled quotes
// already collapsed; kEnd is only the sentinel Tokenize appends.
enum class Tok { kEnd, kIdent, kQuotedIdent, kString, kNumber, kParam, kSymbol };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;  // identifier, literal text, number text, parameter name or symbol
  size_t pos = 0;    // 1-based character position, for messages
};

// A leading digit makes a number token instead, so identifiers must start with a letter or
// underscore; '$' and '#' are allowed only after the first character.
bool IsIdentStart(char c) { return platform::base::IsAsciiAlpha(c) || c == '_'; }
bool IsIdentChar(char c) {
  return IsIdentStart(c) || platform::base::IsAsciiDigit(c) || c == '$' || c == '#';
}

// Every syntax error in this file ends here: the whole source text is appended in brackets, and
// the code is always kPvSyntaxError.
[[noreturn]] void Fail(std::string_view source, const std::string& what) {
  throw EPvDatabaseError(kPvSyntaxError, what + " in [" + std::string(source) + "]");
}

// Scans once from left to right, with blanks only separating tokens. Each token records a 1-based
// position, and the kEnd token at size + 1 is always appended. Every lexical error is therefore
// raised before any parsing starts.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (platform::base::IsAsciiSpace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.pos = i + 1;
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < s.size() && IsIdentChar(s[j])) ++j;
      t.kind = Tok::kIdent;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '"' || c == '\'') {
      const char q = c;
      std::string text;
      size_t j = i + 1;
      // A doubled quote stands for one quote and does not end the token, so 'O''Brien' gives
      // O'Brien. Running out of text first is an error that says whether a name or a text was
      // open.
      for (;;) {
        if (j >= s.size()) Fail(s, std::string("Unterminated ") + (q == '"' ? "name" : "text") +
                                       " at position " + std::to_string(t.pos));
        if (s[j] == q) {
          if (j + 1 < s.size() && s[j + 1] == q) {
            text += q;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        text += s[j++];
      }
      t.kind = q == '"' ? Tok::kQuotedIdent : Tok::kString;
      // An empty quoted name is refused, while an empty text '' stays a valid value.
      if (t.kind == Tok::kQuotedIdent && text.empty()) Fail(s, "Empty name at position " + std::to_string(t.pos));
      t.text = std::move(text);
      i = j;
    } else if (platform::base::IsAsciiDigit(c) ||
               (c == '.' && i + 1 < s.size() && platform::base::IsAsciiDigit(s[i + 1]))) {
      // A number is digits, then an optional '.' with digits, then an exponent. '.5' also starts a
      // number because the branch checks the character after the dot.
      size_t j = i;
      while (j < s.size() && platform::base::IsAsciiDigit(s[j])) ++j;
      if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && platform::base::IsAsciiDigit(s[j])) ++j;
      }
      // The exponent is taken only when a digit follows it. In "1e+" none does, so j stays on the
      // 'e', and the check below then refuses the token as malformed.
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && platform::base::IsAsciiDigit(s[k])) {
          while (k < s.size() && platform::base::IsAsciiDigit(s[k])) ++k;
          j = k;
        }
      }
      // A number running straight into an identifier character, as in 12abc, is refused rather
      // than split into two tokens.
      if (j < s.size() && IsIdentChar(s[j])) Fail(s, "Malformed number at position " + std::to_string(t.pos));
      t.kind = Tok::kNumber;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == ':' && i + 1 < s.size() && IsIdentStart(s[i + 1])) {
      // The parameter name is stored without its colon. A ':' not followed by an identifier start
      // falls to the symbol branch and is refused there.
      size_t j = i + 1;
      while (j < s.size() && IsIdentChar(s[j])) ++j;
      t.kind = Tok::kParam;
      t.text = std::string(s.substr(i + 1, j - i - 1));
      i = j;
    } else {
      // Two-character operators are tried first so that "<=" is not read as '<' then '='. Any
      // character outside the single symbols listed below is refused, so '+', '|' and a lone '.'
      // never reach the parser.
      static constexpr std::string_view kTwo[] = {"<>", "!=", "<=", ">="};
      t.kind = Tok::kSymbol;
      for (std::string_view two : kTwo) {
        if (s.substr(i, 2) == two) t.text = std::string(two);
      }
      if (t.text.empty()) {
        if (std::string_view("=<>(),*-;").find(c) == std::string_view::npos) {
          const auto byte = static_cast<unsigned char>(c);
          char shown[8];
          // Control bytes and DEL are shown as 0xNN so the message stays printable.
          if (byte < 0x20 || byte == 0x7F) std::snprintf(shown, sizeof shown, "0x%02X", byte);
          else std::snprintf(shown, sizeof shown, "'%c'", c);
          Fail(s, std::string("Unexpected character ") + shown + " at position " + std::to_string(t.pos));
        }
        t.text = std::string(1, c);
      }
      i += t.text.size();
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.pos = s.size() + 1;
  out.push_back(end);
  return out;
}

class Parser {
public:
  explicit Parser(std::string_view source) : source_(source), tokens_(Tokenize(source)) {}

  // A filter with no tokens (empty or blank text) returns null instead of raising an error.
  ExprPtr ParseWholeFilter() {
    if (Peek().kind == Tok::kEnd) return nullptr;
    ExprPtr e = ParseExpr();
    ExpectEnd();
    return e;
  }

  // One optional ';' may close the statement, and then the end must follow, so a second statement
  // after ';' is refused. params is filled last because operands add to params_ while they are
  // parsed.
  ParsedSql ParseWholeStatement() {
    ParsedSql out{ParseStatement(), {}};
    if (PeekSymbol(";")) ++at_;
    ExpectEnd();
    out.params = params_;
    return out;
  }

private:
  // Positions past the end clamp to the last token, which is always kEnd, so lookahead never runs
  // off the vector.
  const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  // Keywords are plain identifier tokens compared case-insensitively. A double-quoted token never
  // matches a keyword.
  bool PeekKeyword(std::string_view kw, size_t ahead = 0) const {
    return Peek(ahead).kind == Tok::kIdent && SameText(Peek(ahead).text, kw);
  }
  bool PeekSymbol(std::string_view sym) const { return Peek().kind == Tok::kSymbol && Peek().text == sym; }
  bool AcceptKeyword(std::string_view kw) {
    if (!PeekKeyword(kw)) return false;
    ++at_;
    return true;
  }
  bool AcceptSymbol(std::string_view sym) {
    if (!PeekSymbol(sym)) return false;
    ++at_;
    return true;
  }

  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case Tok::kEnd: return "end of text";
      case Tok::kString: return "text '" + t.text + "'";
      case Tok::kQuotedIdent: return "name \"" + t.text + "\"";
      case Tok::kParam: return "parameter :" + t.text;
      default: return "'" + t.text + "'";
    }
  }
  [[noreturn]] void Unexpected(std::string_view wanted) const {
    Fail(source_, "Expected " + std::string(wanted) + " but found " + Describe(Peek()) + " at position " +
                      std::to_string(Peek().pos));
  }
  void ExpectKeyword(std::string_view kw) {
    if (!AcceptKeyword(kw)) Unexpected(kw);
  }
  void ExpectSymbol(std::string_view sym) {
    if (!AcceptSymbol(sym)) Unexpected(std::string("'").append(sym).append("'"));
  }
  void ExpectEnd() const {
    if (Peek().kind != Tok::kEnd) Unexpected("end of text");
  }

  // t stays valid after ++at_ because tokens_ is never changed after construction. No
  // reserved-word check is made in name positions.
  std::string ParseName(std::string_view what) {
    const Token& t = Peek();
    if (t.kind == Tok::kIdent || t.kind == Tok::kQuotedIdent) {
      ++at_;
      return t.text;
    }
    Unexpected(what);
  }

  Statement ParseStatement() {
    if (AcceptKeyword("SELECT")) return ParseSelect();
    if (AcceptKeyword("UPDATE")) return ParseUpdate();
    if (AcceptKeyword("DELETE")) {
      DeleteStatement d;
      ExpectKeyword("FROM");
      d.table = ParseName("a table name");
      if (AcceptKeyword("WHERE")) d.where = ParseExpr();
      return d;
    }
    if (AcceptKeyword("INSERT")) return ParseInsert();
    if (AcceptKeyword("CREATE")) return ParseCreate();
    Unexpected("SELECT, UPDATE, DELETE, INSERT or CREATE");
  }

  // '*' leaves columns empty, which means every column. COUNT becomes count(*) only when '('
  // follows it, and only '*' is accepted inside those parentheses.
  Statement ParseSelect() {
    SelectStatement s;
    if (AcceptSymbol("*")) {
    } else if (PeekKeyword("COUNT") && Peek(1).kind == Tok::kSymbol && Peek(1).text == "(") {
      at_ += 2;
      ExpectSymbol("*");
      ExpectSymbol(")");
      s.countAll = true;
    } else {
      do {
        s.columns.push_back(ParseName("a column name or '*'"));
      } while (AcceptSymbol(","));
    }
    ExpectKeyword("FROM");
    s.table = ParseName("a table name");
    if (AcceptKeyword("WHERE")) s.where = ParseExpr();
    if (AcceptKeyword("ORDER")) {
      ExpectKeyword("BY");
      do {
        OrderItem item;
        item.column = ParseName("a column name");
        if (AcceptKeyword("DESC")) {
          item.descending = true;
        } else {
          AcceptKeyword("ASC");
        }
        s.orderBy.push_back(std::move(item));
      } while (AcceptSymbol(","));
    }
    return s;
  }

  // Each assigned value is a single operand, not an expression, so no arithmetic or concatenation
  // can appear after '='.
  Statement ParseUpdate() {
    UpdateStatement u;
    u.table = ParseName("a table name");
    ExpectKeyword("SET");
    do {
      std::string column = ParseName("a column name");
      ExpectSymbol("=");
      u.sets.emplace_back(std::move(column), ParseOperand());
    } while (AcceptSymbol(","));
    if (AcceptKeyword("WHERE")) u.where = ParseExpr();
    return u;
  }

  Statement ParseInsert() {
    InsertStatement ins;
    ExpectKeyword("INTO");
    ins.table = ParseName("a table name");
    ExpectSymbol("(");
    do {
      ins.columns.push_back(ParseName("a column name"));
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    ExpectKeyword("VALUES");
    ExpectSymbol("(");
    do {
      ins.values.push_back(ParseOperand());
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    // The counts are compared only after both lists are read, so a syntax error inside a list is
    // reported before a count mismatch.
    if (ins.values.size() != ins.columns.size()) {
      Fail(source_, "INSERT names " + std::to_string(ins.columns.size()) + " columns but gives " +
                        std::to_string(ins.values.size()) + " values");
    }
    return ins;
  }

  Statement ParseCreate() {
    if (AcceptKeyword("TABLE")) {
      CreateTableStatement c;
      c.table.name = ParseName("a table name");
      ExpectSymbol("(");
      do {
        ColumnDef col;
        col.name = ParseName("a column name");
        // The type token is copied before ParseName moves on, so an unknown type is reported at
        // its own position.
        const Token typeToken = Peek();
        std::string type = ParseName("a column type");
        std::string width;
        if (AcceptSymbol("(")) {
          if (Peek().kind != Tok::kNumber) Unexpected("a width");
          width = Peek().text;
          ++at_;
          // The scale must still be a number token, but nothing of it reaches ParseSqlType.
          if (AcceptSymbol(",")) {  // DECIMAL(p, s): the scale is not kept
            if (Peek().kind != Tok::kNumber) Unexpected("a scale");
            ++at_;
          }
          ExpectSymbol(")");
        }
        std::optional<ColumnDef> parsed = ParseSqlType(type, width);
        if (!parsed) {
          Fail(source_, "Unknown column type '" + type + "' at position " + std::to_string(typeToken.pos));
        }
        col.type = parsed->type;
        col.width = parsed->width;
        // NOT NULL sets kRequired, while a bare NULL is accepted and changes nothing.
        if (AcceptKeyword("NOT")) {
          ExpectKeyword("NULL");
          col.flags |= kRequired;
        } else {
          AcceptKeyword("NULL");
        }
        if (c.table.FindColumn(col.name)) Fail(source_, "Column '" + col.name + "' named twice");
        c.table.columns.push_back(std::move(col));
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
      return c;
    }
    CreateIndexStatement c;
    c.index.unique = AcceptKeyword("UNIQUE");
    ExpectKeyword("INDEX");
    c.index.name = ParseName("an index name");
    ExpectKeyword("ON");
    c.table = ParseName("a table name");
    ExpectSymbol("(");
    do {
      c.index.columns.push_back(ParseName("a column name"));
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return c;
  }

  // Nesting (parentheses, NOT, function arguments) deeper than this is refused, so no text can
  // exhaust the stack of the recursive descent.
  static constexpr int kMaxNesting = 64;

  // Raises depth_ on construction and refuses past kMaxNesting; the destructor lowers it again as
  // the recursion returns or unwinds. The top-level ParseExpr is level 1, and each '(' re-enters
  // ParseExpr, so 63 parentheses nest but 64 are refused.
  class NestingGuard {
  public:
    explicit NestingGuard(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxNesting) {
        p_.Fail(p_.source_, "Nesting deeper than " + std::to_string(kMaxNesting) + " levels at position " +
                                std::to_string(p_.Peek().pos));
      }
    }
    ~NestingGuard() { --p_.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

  private:
    Parser& p_;
  };

  [[noreturn]] static void Fail(std::string_view source, const std::string& what) { ::platform::pvdb::Fail(source, what); }

  // A lone operand is returned unwrapped; otherwise every OR'ed part goes into one flat kOr node,
  // so a OR b OR c has three args. This level is guarded because every parenthesised condition
  // re-enters here.
  ExprPtr ParseExpr() {
    NestingGuard guard(*this);
    ExprPtr left = ParseAnd();
    if (!PeekKeyword("OR")) return left;
    std::vector<ExprPtr> parts;
    parts.push_back(std::move(left));
    while (AcceptKeyword("OR")) parts.push_back(ParseAnd());
    return Expr::Node(Expr::Kind::kOr, std::move(parts));
  }

  // AND binds tighter than OR, so a OR b AND c gives kOr(a, kAnd(b, c)).
  ExprPtr ParseAnd() {
    ExprPtr left = ParseNot();
    if (!PeekKeyword("AND")) return left;
    std::vector<ExprPtr> parts;
    parts.push_back(std::move(left));
    while (AcceptKeyword("AND")) parts.push_back(ParseNot());
    return Expr::Node(Expr::Kind::kAnd, std::move(parts));
  }

  // Each prefix NOT costs a nesting level, so a long chain of NOTs is refused just as deep
  // parentheses are.
  ExprPtr ParseNot() {
    if (AcceptKeyword("NOT")) {
      NestingGuard guard(*this);
      std::vector<ExprPtr> args;
      args.push_back(ParseNot());
      return Expr::Node(Expr::Kind::kNot, std::move(args));
    }
    return ParsePredicate();
  }

  // At most one comparison, [NOT] LIKE, [NOT] IN or IS [NOT] NULL may follow the left operand.
  // '!=' is stored as '<>', so kCompare carries only six operators.
  ExprPtr ParsePredicate() {
    ExprPtr left = ParseOperand();
    static constexpr std::string_view kOps[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
    for (std::string_view op : kOps) {
      if (AcceptSymbol(op)) {
        return Expr::Compare(op == "!=" ? "<>" : std::string(op), std::move(left), ParseOperand());
      }
    }
    bool negated = false;
    // The two-token lookahead takes NOT here only when LIKE or IN follows it, so any other NOT
    // stays in place and is refused later.
    if (PeekKeyword("NOT") && (PeekKeyword("LIKE", 1) || PeekKeyword("IN", 1))) {
      ++at_;
      negated = true;
    }
    if (AcceptKeyword("LIKE")) {
      std::vector<ExprPtr> args;
      args.push_back(std::move(left));
      args.push_back(ParseOperand());
      ExprPtr e = Expr::Node(Expr::Kind::kLike, std::move(args));
      e->negated = negated;
      return e;
    }
    if (AcceptKeyword("IN")) {
      std::vector<ExprPtr> args;
      args.push_back(std::move(left));
      ExpectSymbol("(");
      do {
        args.push_back(ParseOperand());
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
      ExprPtr e = Expr::Node(Expr::Kind::kIn, std::move(args));
      e->negated = negated;
      return e;
    }
    if (AcceptKeyword("IS")) {
      const bool isNot = AcceptKeyword("NOT");
      ExpectKeyword("NULL");
      std::vector<ExprPtr> args;
      args.push_back(std::move(left));
      ExprPtr e = Expr::Node(Expr::Kind::kIsNull, std::move(args));
      e->negated = isNot;
      return e;
    }
    // A bare operand is a condition only when it is a parenthesised condition.
    if (left->kind == Expr::Kind::kCompare || left->kind == Expr::Kind::kAnd || left->kind == Expr::Kind::kOr ||
        left->kind == Expr::Kind::kNot || left->kind == Expr::Kind::kLike || left->kind == Expr::Kind::kIn ||
        left->kind == Expr::Kind::kIsNull) {
      // Only the '(' branch of ParseOperand yields these kinds. Columns, literals, parameters and
      // function nodes standing alone fall through, so a bare "AgyCode" is an error.
      return left;
    }
    Unexpected("a comparison");
  }

  // Consumes the '(' and one operand inside a nesting level. The caller then reads the closing ')'
  // or ',' after the level is released.
  ExprPtr ParseFunctionArg() {
    NestingGuard guard(*this);
    ExpectSymbol("(");
    ExprPtr arg = ParseOperand();
    return arg;
  }

  // t is a copy because at_ moves before its text is used. A '-' is accepted only directly before
  // a number token, and it makes that literal negative.
  ExprPtr ParseOperand() {
    const Token t = Peek();
    switch (t.kind) {
      case Tok::kString:
        ++at_;
        return Expr::Literal(Value(t.text));
      case Tok::kNumber:
        ++at_;
        return NumberLiteral(t.text, false);
      case Tok::kParam: {
        ++at_;
        ExprPtr e = Expr::Param(t.text);
        CollectParams(*e, params_);
        return e;
      }
      case Tok::kQuotedIdent:
        ++at_;
        return Expr::Column(t.text);
      case Tok::kSymbol:
        if (t.text == "-" && Peek(1).kind == Tok::kNumber) {
          const std::string digits = Peek(1).text;
          at_ += 2;
          return NumberLiteral(digits, true);
        }
        if (t.text == "(") {
          ++at_;
          ExprPtr e = ParseExpr();
          ExpectSymbol(")");
          return e;
        }
        Unexpected("a value or a column name");
      case Tok::kIdent: {
        // A name followed by '(' is a call. LOWER/LCASE, UPPER/UCASE and CONVERT(x, SQL_DATE) are
        // known, and any other call, such as sqlite_version(), is refused by name.
        const bool call = Peek(1).kind == Tok::kSymbol && Peek(1).text == "(";
        if (call && (SameText(t.text, "LOWER") || SameText(t.text, "LCASE") || SameText(t.text, "UPPER") ||
                     SameText(t.text, "UCASE"))) {
          ++at_;
          std::vector<ExprPtr> args;
          args.push_back(ParseFunctionArg());
          ExpectSymbol(")");
          const bool lower = SameText(t.text, "LOWER") || SameText(t.text, "LCASE");
          return Expr::Node(lower ? Expr::Kind::kLower : Expr::Kind::kUpper, std::move(args));
        }
        if (call && SameText(t.text, "CONVERT")) {
          ++at_;
          std::vector<ExprPtr> args;
          args.push_back(ParseFunctionArg());
          ExpectSymbol(",");
          ExpectKeyword("SQL_DATE");
          ExpectSymbol(")");
          return Expr::Node(Expr::Kind::kToDate, std::move(args));
        }
        if (call) Fail(source_, "Function '" + t.text + "' is not supported at position " + std::to_string(t.pos));
        // These words are refused as bare values, so they can serve as columns here only when
        // double-quoted.
        static constexpr std::string_view kReserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL",
                                                         "SELECT", "FROM", "WHERE", "ORDER", "BY"};
        for (std::string_view kw : kReserved) {
          if (SameText(t.text, kw)) Unexpected("a value or a column name");
        }
        ++at_;
        return Expr::Column(t.text);
      }
      case Tok::kEnd:
        break;
    }
    Unexpected("a value or a column name");
  }

  // Digit-only texts of up to 18 digits stay below 2^63 - 1, so neither from_chars nor the
  // negation can overflow. Longer integers, and any number with '.' or an exponent, become
  // doubles: 1e308 passes, 1e309 is out of range and refused. at_ - 1 is the number token just
  // consumed, also after a '-'.
  ExprPtr NumberLiteral(const std::string& text, bool negative) {
    // SQL literals always use "." whatever the regional settings: parsed locale-free.
    const bool integral = text.find_first_of(".eE") == std::string::npos;
    if (integral && text.size() <= 18) {
      int64_t v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      return Expr::Literal(Value(negative ? -v : v));
    }
    double d = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), d);
    if (result.ec != std::errc() || !std::isfinite(d)) {
      Fail(source_, "Number " + text + " is out of range at position " + std::to_string(tokens_[at_ - 1].pos));
    }
    return Expr::Literal(Value(negative ? -d : d));
  }

  // A view of the caller's text, used only while one ParseFilter or ParseSql call runs.
  std::string_view source_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  int depth_ = 0;
  // Parameter names in order of first appearance, free of case duplicates, as CollectParams keeps
  // them.
  std::vector<std::string> params_;
};

}  // namespace

ExprPtr ParseFilter(std::string_view text) { return Parser(text).ParseWholeFilter(); }

ParsedSql ParseSql(std::string_view text) { return Parser(text).ParseWholeStatement(); }

}  // namespace platform::pvdb
