#include "platform/pvdb/table.h"

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::SameText;

TPvTable::TPvTable(std::string name) : TPvDataSet(std::move(name)) {}

TPvTable::~TPvTable() = default;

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

void TPvTable::SetIndexName(std::string_view name) {
  if (!Active()) {
    indexName_ = name;
    return;
  }
  CheckBrowseMode();
  const std::string previous = indexName_;
  indexName_ = name;
  try {
    ResolveIndex();
  } catch (...) {
    indexName_ = previous;
    ResolveIndex();
    throw;
  }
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
  if (Active() && filtered_) First();
}

void TPvTable::SetFiltered(bool on) {
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (Active()) First();
}

void TPvTable::ResolveIndex() {
  orderColumns_.clear();
  const IndexDef* index = nullptr;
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
  std::shared_ptr<PvConnection> connection = ConnectDatabase(databaseName_);
  def_ = connection->Describe(platform::base::Trim(tableName_));
  connection_ = std::move(connection);
  try {
    ResolveIndex();
    BuildFields(def_.columns);
    state_ = DataSetState::kBrowse;
    First();
  } catch (...) {
    state_ = DataSetState::kInactive;
    connection_.reset();
    DropFields();
    throw;
  }
}

void TPvTable::Close() {
  if (!Active()) return;
  state_ = DataSetState::kInactive;
  modified_ = false;
  position_ = Position::kEmpty;
  rowId_ = 0;
  bof_ = eof_ = true;
  DropFields();
  connection_.reset();
}

void TPvTable::CheckBrowseMode() {
  RequireActive();
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) {
    if (modified_) {
      Post();
    } else {
      Cancel();
    }
  }
}

ExprPtr TPvTable::FilterExpr() const {
  if (!filtered_ || !filterExpr_) return nullptr;
  return filterExpr_->Clone();
}

SelectStatement TPvTable::OrderedSelect(ExprPtr condition, bool descending) const {
  SelectStatement s;
  s.table = def_.name;
  ExprPtr filter = FilterExpr();
  if (filter && condition && condition->kind == Expr::Kind::kRowCompare) {
    // Walking from a key: seek by the key and test the filter row by row, so that a step
    // costs the rows it passes rather than a new search through the filter's rows.
    std::vector<ExprPtr> inner;
    inner.push_back(std::move(filter));
    filter = Expr::Node(Expr::Kind::kUnindexed, std::move(inner));
  }
  s.where = And([&] {
    std::vector<ExprPtr> parts;
    parts.push_back(std::move(filter));
    parts.push_back(std::move(condition));
    return parts;
  }());
  for (int i : orderColumns_) s.orderBy.push_back({def_.columns[static_cast<size_t>(i)].name, descending});
  s.orderBy.push_back({std::string(kRowIdColumn), descending});
  s.limit = 1;
  return s;
}

bool TPvTable::Seek(ExprPtr condition, bool descending) {
  ResultSet rs = connection_->Select(OrderedSelect(std::move(condition), descending), {});
  if (rs.rows.empty()) return false;
  Load(rs.rows.front());
  return true;
}

ExprPtr TPvTable::KeyCompare(const std::string& op, const std::vector<Value>& keys, int64_t rowId,
                             bool withRowId) const {
  auto e = std::make_unique<Expr>();
  e->kind = Expr::Kind::kRowCompare;
  e->name = op;
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) e->args.push_back(Expr::Column(def_.columns[static_cast<size_t>(orderColumns_[i])].name));
  if (withRowId) e->args.push_back(Expr::Column(std::string(kRowIdColumn)));
  for (const Value& k : keys) e->args.push_back(Expr::Literal(k));
  if (withRowId) e->args.push_back(Expr::Literal(Value(rowId)));
  return e;
}

std::vector<Value> TPvTable::CurrentKeys() const {
  std::vector<Value> keys;
  for (int i : orderColumns_) {
    keys.push_back(IndexKeyValue(def_.columns[static_cast<size_t>(i)], buffer_[static_cast<size_t>(i)]));
  }
  return keys;
}

void TPvTable::StoredRowToBuffer(const std::vector<Value>& values) {
  buffer_ = values;
  buffer_.resize(fields_.size());
}

void TPvTable::Load(const EngineRow& row) {
  StoredRowToBuffer(row.values);
  rowId_ = row.rowId;
  position_ = Position::kOnRow;
}

void TPvTable::SetEmpty() {
  ClearBuffer();
  rowId_ = 0;
  position_ = Position::kEmpty;
  bof_ = eof_ = true;
}

void TPvTable::First() {
  CheckBrowseMode();
  if (Seek(nullptr, false)) {
    bof_ = true;
    eof_ = false;
  } else {
    SetEmpty();
  }
}

void TPvTable::Last() {
  CheckBrowseMode();
  if (Seek(nullptr, true)) {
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
  if (Seek(KeyCompare(">", CurrentKeys(), rowId_, true), false)) {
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
    if (Seek(nullptr, true)) {
      bof_ = eof_ = false;
    } else {
      SetEmpty();
    }
    return;
  }
  if (Seek(KeyCompare("<", CurrentKeys(), rowId_, true), true)) {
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
  return rs.rows.empty() || rs.rows[0].values.empty() || !rs.rows[0].values[0].IsInteger()
             ? 0
             : rs.rows[0].values[0].integer();
}

void TPvTable::Refresh() {
  CheckBrowseMode();
  if (position_ == Position::kOnRow &&
      Seek(Expr::Compare("=", Expr::Column(std::string(kRowIdColumn)), Expr::Literal(Value(rowId_))), false)) {
    return;
  }
  First();
}

bool TPvTable::Locate(std::string_view fieldNames, const std::vector<Value>& values) {
  CheckBrowseMode();
  const std::vector<std::string> names = platform::base::Split(fieldNames, ';');
  if (names.size() != values.size()) {
    throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Locate names " + std::to_string(names.size()) +
                                                 " fields but gives " + std::to_string(values.size()) + " values");
  }
  std::vector<ExprPtr> parts;
  for (size_t i = 0; i < names.size(); ++i) {
    const ColumnDef* column = def_.FindColumn(platform::base::Trim(names[i]));
    if (!column) {
      throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Field '" + platform::base::Trim(names[i]) + "' not found");
    }
    Value stored = StoreValue(*column, values[i]);
    if (stored.IsNull()) {
      parts.push_back(Expr::Node(Expr::Kind::kIsNull, [&] {
        std::vector<ExprPtr> a;
        a.push_back(Expr::Column(column->name));
        return a;
      }()));
    } else {
      parts.push_back(Expr::Compare("=", Expr::Column(column->name), Expr::Literal(std::move(stored))));
    }
  }
  if (!Seek(And(std::move(parts)), false)) return false;
  bof_ = eof_ = false;
  return true;
}

void TPvTable::FindNearest(const std::vector<Value>& keyValues) {
  CheckBrowseMode();
  if (orderColumns_.empty()) {
    throw EPvDatabaseError(kPvIndexNotFound, name_ + ": FindNearest needs an index on table '" + def_.name + "'");
  }
  if (keyValues.empty() || keyValues.size() > orderColumns_.size()) {
    throw EPvDatabaseError(kPvFieldNotFound, name_ + ": FindNearest takes 1 to " +
                                                 std::to_string(orderColumns_.size()) + " key values");
  }
  std::vector<Value> keys;
  for (size_t i = 0; i < keyValues.size(); ++i) {
    keys.push_back(IndexKeyValue(def_.columns[static_cast<size_t>(orderColumns_[i])], keyValues[i]));
  }
  if (Seek(KeyCompare(">=", keys, 0, false), false)) {
    bof_ = eof_ = false;
    return;
  }
  // Nothing at or after the key: the cursor rests after the last row.
  ClearBuffer();
  rowId_ = 0;
  position_ = Position::kAfterLast;
  bof_ = false;
  eof_ = true;
}

void TPvTable::Insert() {
  CheckBrowseMode();
  savedBuffer_ = buffer_;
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
  std::optional<EngineRow> row = connection_->ReadRow(def_.name, rowId_);
  if (!row) {
    throw EPvDatabaseError(kPvNoCurrentRecord, name_ + ": The current record was deleted by another user");
  }
  Load(*row);
  savedBuffer_ = buffer_;
  savedRowId_ = rowId_;
  savedPosition_ = position_;
  state_ = DataSetState::kEdit;
  modified_ = false;
}

void TPvTable::Post() {
  RequireActive();
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) return;
  std::vector<Value> row = buffer_;
  for (size_t i = 0; i < def_.columns.size(); ++i) {
    const ColumnDef& c = def_.columns[i];
    if (c.type == FieldType::kAutoInc) continue;
    if (row[i].IsNull() && c.required()) {
      throw EPvDatabaseError(kPvRequiredField, name_ + ": Field '" + c.name + "' must have a value");
    }
  }
  // Index columns never hold null, so that every row orders and compares on every index.
  for (const IndexDef& index : def_.indexes) {
    for (const std::string& column : index.columns) {
      for (size_t i = 0; i < def_.columns.size(); ++i) {
        if (SameText(def_.columns[i].name, column) && def_.columns[i].type != FieldType::kAutoInc) {
          row[i] = IndexKeyValue(def_.columns[i], row[i]);
        }
      }
    }
  }
  int64_t id = rowId_;
  if (state_ == DataSetState::kInsert) {
    id = connection_->InsertRow(def_.name, row);
  } else {
    connection_->UpdateRow(def_.name, rowId_, row);
  }
  state_ = DataSetState::kBrowse;
  modified_ = false;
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
  buffer_ = savedBuffer_;
  rowId_ = savedRowId_;
  position_ = savedPosition_;
}

void TPvTable::Delete() {
  RequireActive();
  if (state_ == DataSetState::kInsert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::kEdit) Cancel();
  if (position_ != Position::kOnRow) {
    throw EPvDatabaseError(kPvNoCurrentRecord, name_ + ": No current record to delete");
  }
  const std::vector<Value> keys = CurrentKeys();
  const int64_t deleted = rowId_;
  connection_->DeleteRow(def_.name, deleted);
  if (Seek(KeyCompare(">", keys, deleted, true), false)) {
    bof_ = eof_ = false;
  } else if (Seek(nullptr, true)) {
    bof_ = false;
    eof_ = true;
  } else {
    SetEmpty();
  }
}

}  // namespace platform::pvdb
