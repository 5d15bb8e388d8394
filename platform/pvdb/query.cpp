/*
 * Runs an SQL text as a dataset: the text is parsed once, its parameter list rebuilt from the
 * parse, and each Open binds the current values and runs a select plan kept while the connection
 * stays the same. A result the engine can walk feeds one row at a time into the field buffer
 * through Next; any other move first calls ReadWhole, after which navigation is by row number over
 * rows_. Close drops the fields, walk, rows and open connection but keeps the parse, plan and kept
 * connection for the next Open. ExecSQL sends statements other than SELECT to the connection and
 * records the affected count.
 */
#include "platform/pvdb/query.h"

#include <type_traits>
#include <variant>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::SameText;

void TPvParam::SetAsDateTime(platform::base::TDateTime value) {
  // A nonzero time part selects the date-and-time text; exactly midnight gives the date alone.
  value_ = Value(DateToStoredText(value, platform::base::TimeOf(value) != 0));
}

TPvQuery::TPvQuery(std::string name) : TPvDataSet(std::move(name)) {}

TPvQuery::~TPvQuery() = default;

void TPvQuery::SetDatabaseName(std::string_view name) {
  // The open result belongs to the current database's connection, so the name may change only
  // while closed.
  if (Active()) throw EPvDatabaseError(kPvActive, name_ + ": Cannot change DatabaseName of an open query");
  databaseName_ = name;
}

void TPvQuery::SetSQL(std::string_view text) {
  // Closing comes first, so setting even the same text closes an open query.
  Close();
  if (text == sql_) return;  // the same statement: it stays parsed and ready, its parameters as they are
  sql_ = text;
  plan_.reset();  // made of the statement going now
  parsed_.reset();
  std::vector<std::string> names;
  // On a parse error parsed_ stays null, so Parse parses again later and raises the error then.
  try {
    parsed_ = std::make_unique<ParsedSql>(ParseSql(sql_));
    names = parsed_->params;
  } catch (const EPvDatabaseError&) {
    // An unfinished or foreign text has no parameters; Open and ExecSQL report the error.
  }
  std::vector<TPvParam> params;
  for (const std::string& n : names) {
    TPvParam p(n);
    // A parameter keeping its name, matched without regard to case, keeps its value; any other
    // starts empty.
    for (const TPvParam& old : params_) {
      if (SameText(old.Name(), n)) p.SetValue(old.AsValue());
    }
    params.push_back(std::move(p));
  }
  params_ = std::move(params);
}

void TPvQuery::AddSQL(std::string_view line) {
  std::string text = sql_;
  // Lines are joined with CRLF: "Select *" then "from T" gives "Select *\r\nfrom T".
  if (!text.empty()) text += "\r\n";
  text += line;
  SetSQL(text);
}

TPvParam& TPvQuery::ParamByName(std::string_view name) {
  for (TPvParam& p : params_) {
    if (SameText(p.Name(), name)) return p;
  }
  throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Parameter '" + std::string(name) + "' not found");
}

const ParsedSql& TPvQuery::Parse() {
  // A blank text is refused before parsing, so the error names the missing statement rather than a
  // grammar fault.
  if (platform::base::Trim(sql_).empty()) throw EPvDatabaseError(kPvSyntaxError, name_ + ": No SQL statement");
  if (!parsed_) parsed_ = std::make_unique<ParsedSql>(ParseSql(sql_));  // raises the text's error
  return *parsed_;
}

const ParamValues& TPvQuery::BoundParams() {
  // The list is kept from open to open: its names and texts reuse their storage.
  bound_.resize(params_.size());
  for (size_t i = 0; i < params_.size(); ++i) {
    // The name is assigned only when it differs, keeping its storage; values are copied every
    // time, so a value set since the last Open takes effect.
    if (bound_[i].first != params_[i].Name()) bound_[i].first = params_[i].Name();
    bound_[i].second = params_[i].AsValue();
  }
  return bound_;
}

void TPvQuery::Open() {
  if (Active()) return;
  const ParsedSql& parsed = Parse();
  const auto* select = std::get_if<SelectStatement>(&parsed.statement);
  if (!select) throw EPvDatabaseError(kPvSyntaxError, name_ + ": Only a SELECT statement returns rows; use ExecSQL");
  std::shared_ptr<PvConnection> connection = kept_.Connect(databaseName_);
  // When neither owner_before holds, planned_ and connection share one owner, the same connection
  // object; any other connection, including a new one made after the old was freed, gets a fresh
  // plan.
  if (!plan_ || planned_.owner_before(connection) || connection.owner_before(planned_)) {
    plan_.reset();  // made on another connection (the name or the name table changed)
    plan_ = connection->PlanSelect(*select);
    planned_ = connection;
  }
  const ParamValues& params = BoundParams();
  std::unique_ptr<PvSelectWalk> walk = plan_->Walk(params);
  RowStore rows;
  // A null walk means the engine cannot walk this result, so it is read whole now into a local
  // store.
  if (!walk) plan_->ReadInto(params, rows);
  // The query's own state changes only from here, once planning and reading have succeeded, so a
  // raise above leaves it closed.
  connection_ = std::move(connection);
  BuildFields(plan_->Columns());
  rows_ = std::move(rows);
  walk_ = std::move(walk);
  rowsAffected_ = -1;
  state_ = DataSetState::kBrowse;
  ++opened_;
  if (walk_) {
    current_ = 0;
    bof_ = true;
    eof_ = false;
    try {
      // The first Step puts row 0 in the buffer so the query opens on it; kStored asks for the
      // result to be read whole, which First then shows.
      switch (walk_->Step(buffer_)) {
        case PvSelectWalk::Next::kRow: return;
        case PvSelectWalk::Next::kEnd: walk_.reset(); break;  // no rows: the empty result stands
        case PvSelectWalk::Next::kStored: ReadWhole(); break;
      }
    } catch (...) {
      // Undoes the fields and state set above before raising again, so a failed first step never
      // leaves the query half open.
      Close();
      throw;
    }
  }
  First();
}

void TPvQuery::Close() {
  if (!Active()) return;
  state_ = DataSetState::kInactive;
  DropFields();    // lets the current row go unconverted
  walk_.reset();
  rows_.Clear();
  connection_.reset();
  bof_ = eof_ = true;
  // opened_ moves on Close as well as Open, so DataStamp changes whenever the rows can.
  ++opened_;
}

void TPvQuery::ExecSQL() {
  const ParsedSql& parsed = Parse();
  if (std::holds_alternative<SelectStatement>(parsed.statement)) {
    // A select is closed and opened afresh, so ExecSQL always rereads its rows.
    Close();
    Open();
    return;
  }
  Close();
  std::visit(
      [&](const auto& statement) {
        using S = std::decay_t<decltype(statement)>;
        if constexpr (std::is_same_v<S, UpdateStatement> || std::is_same_v<S, DeleteStatement> ||
                      std::is_same_v<S, InsertStatement>) {
          // Statements that write a table pass through CheckTableFault for that table first;
          // CREATE statements are not checked.
          CheckTableFault(databaseName_, statement.table, "statement");
        }
      },
      parsed.statement);
  std::shared_ptr<PvConnection> connection = kept_.Connect(databaseName_);
  rowsAffected_ = connection->Execute(parsed.statement, BoundParams());
}

void TPvQuery::Show(size_t i) {
  current_ = i;
  buffer_.Bind(*this, rows_.Columns(i));
}

void TPvQuery::ReadWhole() {
  if (!walk_) return;
  walk_->Store(rows_);
  walk_.reset();
}

void TPvQuery::First() {
  RequireActive();
  // Staying in walk mode keeps First after Open from reading the rest of the result.
  if (walk_ && current_ == 0) {  // still on the first row (or past it, the only one)
    bof_ = true;
    eof_ = false;
    return;
  }
  ReadWhole();
  current_ = 0;
  bof_ = true;
  eof_ = rows_.Empty();
  if (rows_.Empty()) {
    ClearBuffer();
  } else {
    Show(0);
  }
}

void TPvQuery::Last() {
  RequireActive();
  ReadWhole();
  // On an empty result Last sets both bof and eof.
  bof_ = rows_.Empty();
  eof_ = true;
  if (rows_.Empty()) {
    ClearBuffer();
    return;
  }
  Show(rows_.Size() - 1);
}

void TPvQuery::Next() {
  RequireActive();
  if (walk_) {
    switch (walk_->Step(buffer_)) {
      case PvSelectWalk::Next::kRow:
        ++current_;
        bof_ = eof_ = false;
        return;
      // current_ and the buffer stay on the last row, so RecNo still answers it.
      case PvSelectWalk::Next::kEnd:  // the last row stays current
        bof_ = false;
        eof_ = true;
        return;
      case PvSelectWalk::Next::kStored: ReadWhole(); break;
    }
  }
  // With 3 rows and current_ 2, Next sets eof and stays on row 2.
  if (rows_.Empty() || current_ + 1 >= rows_.Size()) {
    eof_ = true;
    bof_ = rows_.Empty();
    return;
  }
  Show(current_ + 1);
  bof_ = eof_ = false;
}

void TPvQuery::Prior() {
  RequireActive();
  ReadWhole();
  if (rows_.Empty() || current_ == 0) {
    bof_ = true;
    eof_ = rows_.Empty();
    return;
  }
  Show(current_ - 1);
  bof_ = eof_ = false;
}

int64_t TPvQuery::RecordCount() {
  RequireActive();
  ReadWhole();
  return static_cast<int64_t>(rows_.Size());
}

int64_t TPvQuery::RecNo() {
  RequireActive();
  if (walk_) return static_cast<int64_t>(current_);  // a walked result has rows
  // An empty stored result answers -1, which bookmarks use to mark it.
  return rows_.Empty() ? -1 : static_cast<int64_t>(current_);
}

bool TPvQuery::MoveTo(int64_t recNo) {
  RequireActive();
  ReadWhole();
  // An out-of-range number leaves the position and the flags unchanged.
  if (recNo < 0 || static_cast<size_t>(recNo) >= rows_.Size()) return false;
  Show(static_cast<size_t>(recNo));
  bof_ = eof_ = false;
  return true;
}

TPvBookmark TPvQuery::GetBookmark() {
  RequireActive();
  return {RecNo(), bof_, eof_};
}

bool TPvQuery::GotoBookmark(const TPvBookmark& mark) {
  RequireActive();
  ReadWhole();
  // A mark of -1 matches only a result still empty; otherwise MoveTo must reach the marked row,
  // then the flags are restored, so a mark taken at eof on row 2 comes back at eof on row 2.
  if (mark.row < 0 ? !rows_.Empty() : !MoveTo(mark.row)) return false;
  bof_ = mark.bof;
  eof_ = mark.eof;
  return true;
}

}  // namespace platform::pvdb
