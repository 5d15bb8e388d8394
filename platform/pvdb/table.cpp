/*
 * Implements a cursor over one database table. Open describes the table through a connection,
 * resolves the index order and builds the fields, then moves to the first row. Moves run prepared
 * selects cached in steps_, nearest_ and locates_. ForgetSteps drops these whenever the order, the
 * filter or the connection changes, and its counter feeds DataStamp. Next and Prior continue a
 * result kept open while keptAfter_ matches the current row id, else seek afresh from the row's
 * index key and row id. Edit and Insert save the buffer for Cancel, and Post and Delete write only
 * inside a transaction that finds the stored row unchanged.
 */
#include "platform/pvdb/table.h"

#include <algorithm>
#include <utility>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::SameText;

namespace {

// Parameter names of the prepared steps; '#' keeps them apart from any name a filter text may carry.
constexpr std::string_view kRowParam = "#row";

// Numbering starts at 1, so i = 0 gives "#key1".
std::string KeyParamName(size_t i) { return "#key" + std::to_string(i + 1); }

// Key names come first and the row name last, e.g. keyCount 2 with the row id gives {"#key1",
// "#key2", "#row"}. Callers pass values in this same order: CurrentKeys, then the row id.
std::vector<std::string> KeyParamNames(size_t keyCount, bool withRowId) {
  std::vector<std::string> names;
  for (size_t i = 0; i < keyCount; ++i) names.push_back(KeyParamName(i));
  if (withRowId) names.emplace_back(kRowParam);
  return names;
}

}  // namespace

TPvTable::TPvTable(std::string name) : TPvDataSet(std::move(name)) {}

TPvTable::~TPvTable() = default;

// Raises kPvActive while open, so a property that shapes Open cannot drift from the open state.
void TPvTable::RequireClosed(const char* property) const {
  if (Active()) {
    throw EPvDatabaseError(kPvActive, name_ + ": Cannot change " + property + " of an open table");
  }
}

void TPvTable::SetDatabaseName(std::string_view name) {
  RequireClosed("DatabaseName");
  databaseName_ = name;
}

void TPvTable::SetTableName(std::string_view name) {
  RequireClosed("TableName");
  tableName_ = name;
}

const TableDef& TPvTable::Definition() const {
  RequireActive();
  return def_;
}

// While closed, the name is only stored and is resolved at Open.
void TPvTable::SetIndexName(std::string_view name) {
  if (!Active()) {
    indexName_ = name;
    return;
  }
  CheckBrowseMode();
  const std::string previous = indexName_;
  indexName_ = name;
  // On an unknown index, the previous name is restored and resolved again, so orderColumns_ and
  // the dropped steps match the old order before the error leaves.
  try {
    ResolveIndex();
  } catch (...) {
    indexName_ = previous;
    ResolveIndex();
    throw;
  }
  // Keeps the current row, reread by row id in the new order, when there is one; otherwise the
  // cursor goes to the first row.
  if (position_ == Position::kOnRow) {
    Refresh();
  } else {
    First();
  }
}

void TPvTable::SetFilter(std::string_view text) {
  ExprPtr parsed = ParseFilter(text);  // refuses a text outside the grammar before anything changes
  if (Active()) CheckBrowseMode();
  filter_ = text;
  filterExpr_ = std::move(parsed);
  // The prepared selects embed the filter, so they are dropped even while Filtered is off.
  ForgetSteps();
  // With Filtered off, a new text changes no visible row, so the cursor stays put.
  if (Active() && filtered_) First();
}

void TPvTable::SetFiltered(bool on) {
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  ForgetSteps();
  if (Active()) First();
}

// Leaves orderColumns_ empty when the table has no index; the order is then by row id alone, which
// OrderedSelect always appends.
void TPvTable::ResolveIndex() {
  ForgetSteps();
  orderColumns_.clear();
  const IndexDef* index = nullptr;
  // A name of blanks counts as empty, and the lookup uses the trimmed name.
  if (!platform::base::Trim(indexName_).empty()) {
    index = def_.FindIndex(platform::base::Trim(indexName_));
    if (!index) {
      throw EPvDatabaseError(kPvIndexNotFound, name_ + ": Index '" + indexName_ + "' not found on table '" +
                                                   def_.name + "'");
    }
  } else if (!def_.indexes.empty()) {
    index = &def_.indexes.front();
  }
  if (!index) return;
  // Maps each index column to its position in def_.columns by case-insensitive name; an index
  // column with no match adds nothing.
  for (const std::string& column : index->columns) {
    for (size_t i = 0; i < def_.columns.size(); ++i) {
      if (SameText(def_.columns[i].name, column)) orderColumns_.push_back(static_cast<int>(i));
    }
  }
}

void TPvTable::Open() {
  if (Active()) return;
  if (platform::base::Trim(tableName_).empty()) {
    throw EPvDatabaseError(kPvTableNotFound, name_ + ": No table name given");
  }
  // connection_ is set only after Describe succeeds, so a failed Describe leaves the table closed
  // with no connection held.
  std::shared_ptr<PvConnection> connection = ConnectDatabase(databaseName_);
  def_ = connection->Describe(platform::base::Trim(tableName_));
  connection_ = std::move(connection);
  // Any failure past this point rolls back to a closed table: inactive state, no prepared steps,
  // no connection, no fields, then the error is rethrown.
  try {
    ResolveIndex();
    BuildFields(def_.columns);
    // Browse state is set before First, which starts with CheckBrowseMode.
    state_ = DataSetState::kBrowse;
    First();
  } catch (...) {
    state_ = DataSetState::kInactive;
    ForgetSteps();
    connection_.reset();
    DropFields();
    throw;
  }
}

void TPvTable::Close() {
  if (!Active()) return;
  // An edit in progress is abandoned, not posted, because modified_ is cleared here.
  state_ = DataSetState::kInactive;
  modified_ = false;
  position_ = Position::kEmpty;
  rowId_ = 0;
  bof_ = eof_ = true;
  DropFields();
  ForgetSteps();
  connection_.reset();
}

void TPvTable::ForgetSteps() {
  // Raising the counter makes DataStamp change after any order or filter change, even when the
  // database's data version does not.
  ++orderChanges_;
  for (auto& step : steps_) step.reset();
  // A kept result belongs to a dropped select, so every step must seek afresh.
  keptAfter_.fill(0);
  nearest_.clear();
  locates_.clear();
}

void TPvTable::CheckBrowseMode() {
  RequireActive();
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) {
    if (modified_) {
      // Post can throw (for example on a duplicate key); the move then does not happen.
      Post();
    } else {
      Cancel();
    }
  }
}

ExprPtr TPvTable::FilterExpr() const {
  if (!filtered_ || !filterExpr_) return nullptr;
  // A clone is returned because callers move it into a statement; null when filtering is off or
  // there is no filter.
  return filterExpr_->Clone();
}

SelectStatement TPvTable::OrderedSelect(ExprPtr condition, bool descending, bool oneRow, bool fromKey) const {
  SelectStatement s;
  s.table = def_.name;
  ExprPtr filter = FilterExpr();
  // The filter is split only when the condition starts the rows at a key; otherwise filter and
  // condition go into the WHERE unchanged.
  if (filter && condition && (fromKey || condition->kind == Expr::Kind::kRowCompare)) {
    // Walking from a key: seek by the key and test the filter row by row, so that a step
    // costs the rows it passes rather than a new search through the filter's rows. A term of
    // the filter that fixes the first key column to a value is left for the engine to seek
    // by: it narrows the same index range, so the walk ends where that range ends instead of
    // testing every row after it.
    std::vector<ExprPtr> terms;
    // An AND filter contributes its terms; any other filter is a single term.
    if (filter->kind == Expr::Kind::kAnd) {
      terms = std::move(filter->args);
    } else {
      terms.push_back(std::move(filter));
    }
    std::vector<ExprPtr> seekBy, rowByRow;
    for (ExprPtr& term : terms) (FixesFirstKey(*term) ? seekBy : rowByRow).push_back(std::move(term));
    // The remaining terms are wrapped in kUnindexed so the engine tests them row by row rather
    // than searching by them.
    if (ExprPtr rest = And(std::move(rowByRow))) {
      std::vector<ExprPtr> inner;
      inner.push_back(std::move(rest));
      seekBy.push_back(Expr::Node(Expr::Kind::kUnindexed, std::move(inner)));
    }
    filter = And(std::move(seekBy));
  }
  // Either the filter or the condition may be null here; MoveTo, First and Last pass no condition.
  s.where = And([&] {
    std::vector<ExprPtr> parts;
    parts.push_back(std::move(filter));
    parts.push_back(std::move(condition));
    return parts;
  }());
  // Every order column and the row id share one direction, so ties break by row id. For an index
  // (AgyCode, Number) the order is AgyCode, Number, row id, or all reversed.
  for (int i : orderColumns_) s.orderBy.push_back({def_.columns[static_cast<size_t>(i)].name, descending});
  s.orderBy.push_back({std::string(kRowIdColumn), descending});
  // -1 is passed when all rows are wanted, as the Next and Prior parts need.
  s.limit = oneRow ? 1 : -1;
  return s;
}

bool TPvTable::FixesFirstKey(const Expr& term) const {
  // Only a two-sided "=" qualifies, and only when an index gives a first key column.
  if (orderColumns_.empty() || term.kind != Expr::Kind::kCompare || term.name != "=" || term.args.size() != 2) {
    return false;
  }
  const Expr* column = term.args[0].get();
  const Expr* value = term.args[1].get();
  // Accepts the literal on either side, e.g. '01' = AgyCode becomes AgyCode = '01'.
  if (column->kind != Expr::Kind::kColumn) std::swap(column, value);
  const ColumnDef& key = def_.columns[static_cast<size_t>(orderColumns_.front())];
  if (column->kind != Expr::Kind::kColumn || value->kind != Expr::Kind::kLiteral || !SameText(column->name, key.name)) {
    return false;
  }
  // Only a value of the column's own kind: the engine compares it alike whether it seeks by
  // the term or tests it row by row.
  return (IsTextType(key.type) && value->value.IsText()) ||
         (key.type == FieldType::kInteger && value->value.IsInteger());
}

PvPreparedSelect& TPvTable::Prepared(std::unique_ptr<PvPreparedSelect>& slot, bool descending,
                                     const std::function<ExprPtr()>& condition, size_t keyCount, bool withRowId,
                                     bool oneRow) {
  if (!slot) {
    // condition() is called only when the slot is empty, so the expression is built once per slot
    // until ForgetSteps resets it.
    slot = connection_->PrepareSelect(OrderedSelect(condition(), descending, oneRow), KeyParamNames(keyCount, withRowId));
  }
  return *slot;
}

PvPreparedSelect& TPvTable::StepSelect(Step step) {
  if (steps_[step]) return *steps_[step];
  if (step == kRowStep) {
    const auto byRowId = [] {
      // The row step selects by row id alone, with "#row" its only parameter.
      return Expr::Compare("=", Expr::Column(std::string(kRowIdColumn)), Expr::Param(std::string(kRowParam)));
    };
    return Prepared(steps_[step], false, byRowId, 0, true);
  }
  // First and Last take the end of the order; Next and Prior go on from the current key.
  const bool descending = step == kLastStep || step == kPriorStep;
  if (step == kFirstStep || step == kLastStep) {
    return Prepared(steps_[step], descending, [] { return ExprPtr(); }, 0, false);
  }
  // Next and Prior read on through the rows that follow (FetchNext), in parts that are each a
  // plain range of the index, so that the engine tests nothing again row by row: the rows of
  // the current key after the current row id, then for each key column from the last, the
  // rows equal on the columns before it and after the current key on it.
  const size_t n = orderColumns_.size();
  const std::string op = descending ? "<" : ">";
  auto keyColumn = [&](size_t i) { return Expr::Column(def_.columns[static_cast<size_t>(orderColumns_[i])].name); };
  std::vector<SelectStatement> parts;
  // The loop runs from after = n down to 0. For n = 2 the parts are: k1 = #key1 AND k2 = #key2 AND
  // rowid > #row; then k1 = #key1 AND k2 > #key2; then k1 > #key1. Read in that order, they list
  // the following rows in index order. With no index, one part remains: rowid > #row.
  for (size_t after = n + 1; after-- > 0;) {  // after: the key column compared with op (n: the row id)
    std::vector<ExprPtr> terms;
    for (size_t i = 0; i < after; ++i) terms.push_back(Expr::Compare("=", keyColumn(i), Expr::Param(KeyParamName(i))));
    ExprPtr column = after == n ? Expr::Column(std::string(kRowIdColumn)) : keyColumn(after);
    ExprPtr param = Expr::Param(after == n ? std::string(kRowParam) : KeyParamName(after));
    terms.push_back(Expr::Compare(op, std::move(column), std::move(param)));
    // fromKey true makes OrderedSelect seek by the key part and test the filter row by row.
    parts.push_back(OrderedSelect(And(std::move(terms)), descending, /*oneRow=*/false, /*fromKey=*/true));
  }
  std::vector<const SelectStatement*> order;
  // The pointers refer to parts, which stays alive through the PrepareSelect call.
  for (const SelectStatement& part : parts) order.push_back(&part);
  // All parts share the parameters of n key values and the row id.
  steps_[step] = connection_->PrepareSelect(order, KeyParamNames(n, true));
  return *steps_[step];
}

bool TPvTable::Seek(PvPreparedSelect& select, const std::vector<Value>& params, bool keepOpen) {
  if (!select.FetchFirst(params, rowId_, buffer_, keepOpen)) return false;
  // Pads or trims the fetched values to the number of fields.
  FitBuffer();
  position_ = Position::kOnRow;
  return true;
}

bool TPvTable::Walk(Step step) {
  PvPreparedSelect& select = StepSelect(step);
  int64_t& keptAfter = keptAfter_[step];
  // The kept result continues only when the row it last gave is still the current row; kNotKept
  // falls through to a fresh seek.
  if (keptAfter != 0 && keptAfter == rowId_) {
    switch (select.FetchNext(rowId_, buffer_)) {
      case PvPreparedSelect::Next::kRow:
        keptAfter = rowId_;
        FitBuffer();
        position_ = Position::kOnRow;
        return true;
      case PvPreparedSelect::Next::kEnd:
        // No more rows: the mark is cleared, so the next call seeks afresh.
        keptAfter = 0;
        return false;
      case PvPreparedSelect::Next::kNotKept:
        break;
    }
  }
  // Parameters are the current row's index keys followed by its row id, in KeyParamNames order.
  params_ = CurrentKeys();
  params_.emplace_back(rowId_);
  const bool found = Seek(select, params_, /*keepOpen=*/true);
  // Records the row the kept result now stands after, or 0 when nothing was found.
  keptAfter = found ? rowId_ : 0;
  return found;
}

// Builds a row compare of columns then parameters, e.g. "<" with one key and the row id gives (k1,
// rowid) < (#key1, #row).
ExprPtr TPvTable::KeyCompare(const std::string& op, size_t keyCount, bool withRowId) const {
  auto e = std::make_unique<Expr>();
  e->kind = Expr::Kind::kRowCompare;
  e->name = op;
  for (size_t i = 0; i < keyCount; ++i) {
    e->args.push_back(Expr::Column(def_.columns[static_cast<size_t>(orderColumns_[i])].name));
  }
  if (withRowId) e->args.push_back(Expr::Column(std::string(kRowIdColumn)));
  for (std::string& name : KeyParamNames(keyCount, withRowId)) e->args.push_back(Expr::Param(std::move(name)));
  return e;
}

std::vector<Value> TPvTable::CurrentKeys() {
  return KeysOf([this](size_t i) -> const Value& { return buffer_.At(i); });
}

std::vector<Value> TPvTable::KeysOf(const std::function<const Value&(size_t)>& valueAt) const {
  std::vector<Value> keys;
  keys.reserve(orderColumns_.size() + 1);
  for (int i : orderColumns_) {
    // IndexKeyValue gives each key in the form the index compares.
    keys.push_back(IndexKeyValue(def_.columns[static_cast<size_t>(i)], valueAt(static_cast<size_t>(i))));
  }
  return keys;
}

void TPvTable::StoredRowToBuffer(const std::vector<Value>& values) {
  buffer_.Assign(values);
  FitBuffer();
}

void TPvTable::FitBuffer() {
  if (buffer_.Size() != fields_.size()) buffer_.Values().resize(fields_.size());
}

void TPvTable::Load(const EngineRow& row) {
  StoredRowToBuffer(row.values);
  rowId_ = row.rowId;
  position_ = Position::kOnRow;
}

void TPvTable::SetEmpty() {
  // Both flags are set, so an empty table reads as BOF and EOF together.
  ClearBuffer();
  rowId_ = 0;
  position_ = Position::kEmpty;
  bof_ = eof_ = true;
}

void TPvTable::First() {
  CheckBrowseMode();
  if (Seek(StepSelect(kFirstStep), {})) {
    bof_ = true;
    eof_ = false;
  } else {
    SetEmpty();
  }
}

void TPvTable::Last() {
  CheckBrowseMode();
  if (Seek(StepSelect(kLastStep), {})) {
    bof_ = false;
    eof_ = true;
  } else {
    SetEmpty();
  }
}

void TPvTable::Next() {
  CheckBrowseMode();
  if (position_ == Position::kEmpty) {
    bof_ = eof_ = true;
    return;
  }
  if (position_ == Position::kAfterLast) {
    eof_ = true;
    return;
  }
  // When no row follows, position_ remains kOnRow and only EOF is set, so a further Next tries
  // again from the same row.
  if (Walk(kNextStep)) {
    bof_ = eof_ = false;
  } else {
    bof_ = false;
    eof_ = true;
  }
}

void TPvTable::Prior() {
  CheckBrowseMode();
  if (position_ == Position::kEmpty) {
    bof_ = eof_ = true;
    return;
  }
  if (position_ == Position::kAfterLast) {
    // From after the last row, Prior lands on the last row with both flags clear.
    if (Seek(StepSelect(kLastStep), {})) {
      bof_ = eof_ = false;
    } else {
      SetEmpty();
    }
    return;
  }
  if (Walk(kPriorStep)) {
    bof_ = eof_ = false;
  } else {
    bof_ = true;
    eof_ = false;
  }
}

int64_t TPvTable::RecordCount() {
  CheckBrowseMode();
  SelectStatement s;
  s.table = def_.name;
  s.countAll = true;
  s.where = FilterExpr();
  ResultSet rs = connection_->Select(s, {});
  // A result without an integer first value counts as 0.
  return rs.rows.empty() || rs.rows[0].values.empty() || !rs.rows[0].values[0].IsInteger()
             ? 0
             : rs.rows[0].values[0].integer();
}

int64_t TPvTable::RecNo() {
  RequireActive();
  // A row being edited counts at its stored place; a row being inserted has none yet.
  if (state_ == DataSetState::kInsert || position_ != Position::kOnRow) return -1;
  const std::vector<std::string> names = KeyParamNames(orderColumns_.size(), true);
  // While editing, the keys come from savedBuffer_, the stored values, because the buffer may hold
  // unposted changes.
  std::vector<Value> keys = state_ == DataSetState::kEdit
                                  ? KeysOf([this](size_t i) -> const Value& { return savedBuffer_.at(i); })
                                  : CurrentKeys();
  keys.emplace_back(rowId_);
  ParamValues params;
  for (size_t i = 0; i < names.size(); ++i) params.emplace_back(names[i], std::move(keys[i]));
  SelectStatement s;
  s.table = def_.name;
  s.countAll = true;
  s.where = And([&] {
    std::vector<ExprPtr> parts;
    parts.push_back(FilterExpr());
    // Counts the filtered rows strictly before (keys, row id), so the first row gives 0 and RecNo
    // is zero-based like MoveTo.
    parts.push_back(KeyCompare("<", orderColumns_.size(), true));
    return parts;
  }());
  ResultSet rs = connection_->Select(s, params);
  return rs.rows.empty() || rs.rows[0].values.empty() || !rs.rows[0].values[0].IsInteger()
             ? 0
             : rs.rows[0].values[0].integer();
}

bool TPvTable::MoveTo(int64_t recNo) {
  CheckBrowseMode();
  if (recNo < 0) return false;
  // One row (oneRow defaults true) at offset recNo in filtered order, e.g. MoveTo(0) loads the
  // first row.
  SelectStatement s = OrderedSelect(nullptr, false);
  s.offset = recNo;
  ResultSet rs = connection_->Select(s, {});
  if (rs.rows.empty()) return false;
  Load(rs.rows.front());
  bof_ = eof_ = false;
  return true;
}

TPvBookmark TPvTable::GetBookmark() {
  RequireActive();
  // -1 stands for no row, with the flags recording whether that was empty or after the last row.
  return {position_ == Position::kOnRow ? rowId_ : -1, bof_, eof_};
}

bool TPvTable::GotoBookmark(const TPvBookmark& mark) {
  CheckBrowseMode();
  // A rowless mark gives after-last when only EOF was set, otherwise empty, and always succeeds.
  if (mark.row < 0) {
    if (mark.eof && !mark.bof) {
      SetAfterLast();
    } else {
      SetEmpty();
    }
    return true;
  }
  // A row deleted meanwhile gives false with the position unchanged.
  if (!Seek(StepSelect(kRowStep), {Value(mark.row)})) return false;
  bof_ = mark.bof;
  eof_ = mark.eof;
  return true;
}

TPvPlace TPvTable::Place() {
  TPvPlace place{GetBookmark(), {}};
  // The values are kept so BackTo can show the row even after it is gone.
  if (position_ == Position::kOnRow) place.row = buffer_.Values();
  return place;
}

void TPvTable::BackTo(const TPvPlace& place) {
  // Nothing more to do when the bookmark was reached, the mark had no row, or no values were kept.
  if (GotoBookmark(place.mark) || place.mark.row < 0 || place.row.empty()) return;
  // Gone meanwhile: the cursor stands on the row as it read it.
  StoredRowToBuffer(place.row);
  rowId_ = place.mark.row;
  position_ = Position::kOnRow;
  bof_ = place.mark.bof;
  eof_ = place.mark.eof;
}

// Sums the order-change counter and the connection's data version; 0 stands for the version when
// closed.
int64_t TPvTable::DataStamp() { return orderChanges_ + (connection_ ? connection_->DataVersion() : 0); }

void TPvTable::Refresh() {
  CheckBrowseMode();
  // A row that is gone, or no current row, falls back to First.
  if (position_ == Position::kOnRow && Seek(StepSelect(kRowStep), {Value(rowId_)})) return;
  First();
}

bool TPvTable::Locate(std::string_view fieldNames, const std::vector<Value>& values) {
  CheckBrowseMode();
  auto requireCount = [&](size_t fields) {
    if (fields != values.size()) {
      throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Locate names " + std::to_string(fields) +
                                                   " fields but gives " + std::to_string(values.size()) + " values");
    }
  };
  // Plans are cached by the exact field-list text, so "A;B" and "A; B" are separate entries.
  auto plan = locates_.find(fieldNames);
  if (plan == locates_.end()) {
    const std::vector<std::string> names = platform::base::Split(fieldNames, ';');
    requireCount(names.size());
    LocatePlan fresh;
    for (const std::string& n : names) {
      const ColumnDef* column = def_.FindColumn(platform::base::Trim(n));
      if (!column) {
        throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Field '" + platform::base::Trim(n) + "' not found");
      }
      fresh.columns.push_back(column);
    }
    plan = locates_.emplace(std::string(fieldNames), std::move(fresh)).first;
  }
  const std::vector<const ColumnDef*>& columns = plan->second.columns;
  // Checked again because a cached plan skips the first check.
  requireCount(columns.size());
  // A null value asks for a null field: such a field is tested by IS NULL, the others by
  // their parameter; each pattern of nulls has its own select.
  params_.clear();
  std::vector<bool> nulls(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    // A value that StoreValue turns into null is matched with IS NULL instead of a parameter.
    Value stored = StoreValue(*columns[i], values[i]);
    nulls[i] = stored.IsNull();
    if (!nulls[i]) params_.push_back(std::move(stored));
  }
  auto& selects = plan->second.selects;
  // One select per null pattern, e.g. fields A;B with values (x, null) give pattern {false, true},
  // "A = #key1 AND B IS NULL", and one parameter.
  auto select = std::find_if(selects.begin(), selects.end(), [&](const auto& s) { return s.first == nulls; });
  if (select == selects.end()) {
    selects.emplace_back(nulls, nullptr);
    select = std::prev(selects.end());
  }
  PvPreparedSelect& prepared = Prepared(
      select->second, false,
      [&] {
        std::vector<ExprPtr> parts;
        size_t param = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
          if (nulls[i]) {
            std::vector<ExprPtr> a;
            a.push_back(Expr::Column(columns[i]->name));
            parts.push_back(Expr::Node(Expr::Kind::kIsNull, std::move(a)));
          } else {
            // Only non-null fields take a parameter number, so the names line up with params_.
            parts.push_back(Expr::Compare("=", Expr::Column(columns[i]->name), Expr::Param(KeyParamName(param++))));
          }
        }
        return And(std::move(parts));
      },
      params_.size(), false);
  if (!Seek(prepared, params_)) return false;
  bof_ = eof_ = false;
  return true;
}

void TPvTable::FindNearest(const std::vector<Value>& keyValues) {
  CheckBrowseMode();
  if (orderColumns_.empty()) {
    throw EPvDatabaseError(kPvIndexNotFound, name_ + ": FindNearest needs an index on table '" + def_.name + "'");
  }
  // From 1 up to the number of index columns; more values than that is an error.
  if (keyValues.empty() || keyValues.size() > orderColumns_.size()) {
    throw EPvDatabaseError(kPvFieldNotFound, name_ + ": FindNearest takes 1 to " +
                                                 std::to_string(orderColumns_.size()) + " key values");
  }
  std::vector<Value> keys;
  for (size_t i = 0; i < keyValues.size(); ++i) {
    keys.push_back(IndexKeyValue(def_.columns[static_cast<size_t>(orderColumns_[i])], keyValues[i]));
  }
  // Slot n - 1 serves n key values, e.g. two values use nearest_[1] with (k1, k2) >= (#key1,
  // #key2).
  if (nearest_.size() < keys.size()) nearest_.resize(keys.size());
  const size_t n = keys.size();
  if (Seek(Prepared(nearest_[n - 1], false, [&] { return KeyCompare(">=", n, false); }, n, false), keys)) {
    bof_ = eof_ = false;
    return;
  }
  // Nothing at or after the key: the cursor rests after the last row.
  SetAfterLast();
}

void TPvTable::SetAfterLast() {
  ClearBuffer();
  rowId_ = 0;
  position_ = Position::kAfterLast;
  bof_ = false;
  eof_ = true;
}

void TPvTable::Insert() {
  CheckBrowseMode();
  // Saves the row and position for Cancel; position_ is not changed.
  savedBuffer_ = buffer_.Values();
  savedRowId_ = rowId_;
  savedPosition_ = position_;
  ClearBuffer();
  state_ = DataSetState::kInsert;
  modified_ = false;
}

void TPvTable::Edit() {
  CheckBrowseMode();
  if (position_ != Position::kOnRow) {
    throw EPvDatabaseError(kPvNoCurrentRecord, name_ + ": No current record to edit");
  }
  // Rereads the row, so savedBuffer_ holds the stored values that Post compares against.
  std::optional<EngineRow> row = connection_->ReadRow(def_.name, rowId_);
  if (!row) {
    throw EPvDatabaseError(kPvNoCurrentRecord, name_ + ": The current record was deleted by another user");
  }
  Load(*row);
  savedBuffer_ = buffer_.Values();
  savedRowId_ = rowId_;
  savedPosition_ = position_;
  state_ = DataSetState::kEdit;
  modified_ = false;
}

void TPvTable::Post() {
  RequireActive();
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) return;
  std::vector<Value> row = buffer_.Values();
  for (size_t i = 0; i < def_.columns.size(); ++i) {
    const ColumnDef& c = def_.columns[i];
    if (c.type == FieldType::kAutoInc) continue;
    // Auto-increment columns are exempt from the required check.
    if (row[i].IsNull() && c.required()) {
      throw EPvDatabaseError(kPvRequiredField, name_ + ": Field '" + c.name + "' must have a value");
    }
  }
  // Index columns never hold null, so that every row orders and compares on every index.
  for (size_t i = 0; i < def_.columns.size(); ++i) {
    const ColumnDef& c = def_.columns[i];
    if (c.type != FieldType::kAutoInc && def_.IsIndexed(c.name)) row[i] = IndexKeyValue(c, row[i]);
  }
  CheckTableFault(databaseName_, def_.name, "post");
  int64_t id = rowId_;
  // InsertRow returns the new row's id, which the reread below uses.
  if (state_ == DataSetState::kInsert) {
    id = connection_->InsertRow(def_.name, row);
  } else {
    // The row is written only while it still holds every value read at Edit, checked inside
    // the write transaction, so another user's change saved meanwhile is never overwritten.
    connection_->RunInTransaction([&] {
      const std::optional<EngineRow> stored = connection_->ReadRow(def_.name, rowId_);
      if (!stored || stored->values != savedBuffer_) {
        throw EPvDatabaseError(kPvRecordChanged, "Record changed by another user");
      }
      connection_->UpdateRow(def_.name, rowId_, row);
    });
  }
  state_ = DataSetState::kBrowse;
  modified_ = false;
  // The row is reread so the buffer shows what was stored, including an auto-increment value; if
  // it cannot be read, the written values stand.
  std::optional<EngineRow> stored = connection_->ReadRow(def_.name, id);
  if (stored) {
    Load(*stored);
  } else {
    StoredRowToBuffer(row);
    rowId_ = id;
    position_ = Position::kOnRow;
  }
  bof_ = eof_ = false;
}

void TPvTable::Cancel() {
  RequireActive();
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) return;
  state_ = DataSetState::kBrowse;
  modified_ = false;
  // Flags are not restored; only the buffer, row id and position are.
  buffer_.Assign(savedBuffer_);
  rowId_ = savedRowId_;
  position_ = savedPosition_;
}

void TPvTable::Delete() {
  RequireActive();
  if (state_ == DataSetState::kInsert) {
    // Deleting an unposted insert simply cancels it.
    Cancel();
    return;
  }
  if (state_ == DataSetState::kEdit) Cancel();
  if (position_ != Position::kOnRow) {
    throw EPvDatabaseError(kPvNoCurrentRecord, name_ + ": No current record to delete");
  }
  CheckTableFault(databaseName_, def_.name, "delete");
  // The deleted row's keys and row id are captured first, so the next-step select can find the row
  // after it once it is gone.
  std::vector<Value> after = CurrentKeys();
  const int64_t deleted = rowId_;
  after.emplace_back(deleted);
  // As a post: the row goes only while it still holds every value it was read with, so a
  // change another user saved meanwhile is never deleted unseen.
  const std::vector<Value>& asRead = buffer_.Values();
  connection_->RunInTransaction([&] {
    const std::optional<EngineRow> stored = connection_->ReadRow(def_.name, deleted);
    if (!stored || stored->values != asRead) {
      throw EPvDatabaseError(kPvRecordChanged, "Record changed by another user");
    }
    connection_->DeleteRow(def_.name, deleted);
  });
  // The row that followed comes first; failing that, the new last row with EOF set; failing that,
  // empty.
  if (Seek(StepSelect(kNextStep), after)) {
    bof_ = eof_ = false;
  } else if (Seek(StepSelect(kLastStep), {})) {
    bof_ = false;
    eof_ = true;
  } else {
    SetEmpty();
  }
}

}  // namespace platform::pvdb
