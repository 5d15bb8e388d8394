/*
 * Default versions of PvConnection's optional members, all built on Select. SelectEach runs Select
 * and hands the rows over one by one, and SelectInto appends them to a store through SelectEach.
 * PlanSelect's plan never walks, so callers read the whole result at each open. PrepareSelect's
 * object runs Select over its parts in turn and answers the first row found. ResultColumns matches
 * result names to the table's column definitions.
 */
#include "platform/pvdb/engine.h"

#include "platform/base/text.h"

namespace platform::pvdb {
namespace {

using platform::base::SameText;

// The prepared select of an engine without its own: Select with the named values each run,
// part after part until one gives a row.
class SelectEachTime final : public PvPreparedSelect {
public:
  SelectEachTime(PvConnection& connection, const std::vector<const SelectStatement*>& parts,
                 std::vector<std::string> paramNames)
      : connection_(connection), paramNames_(std::move(paramNames)) {
    for (const SelectStatement* select : parts) {
      // Each part is copied and its condition cloned, so the object holds no pointer into the
      // caller's statements.
      SelectStatement& part = parts_.emplace_back();
      part.table = select->table;
      part.columns = select->columns;
      part.countAll = select->countAll;
      part.where = select->where ? select->where->Clone() : nullptr;
      part.orderBy = select->orderBy;
      part.limit = 1;  // only the first row is ever answered
      part.offset = select->offset;
    }
  }

  // keepOpen is ignored; FetchNext stays the default, which answers kNotKept. Values pair with
  // names by position, and any extras on either side are dropped: names {"FROM"} with {"  2"} bind
  // FROM = "  2".
  bool FetchFirst(const std::vector<Value>& params, int64_t& rowId, RowBuffer& row, bool) override {
    ParamValues named;
    for (size_t i = 0; i < paramNames_.size() && i < params.size(); ++i) named.emplace_back(paramNames_[i], params[i]);
    for (const SelectStatement& part : parts_) {
      ResultSet rs = connection_.Select(part, named);
      // An empty part moves on to the next one; when every part is empty, rowId and row are left
      // as they were.
      if (rs.rows.empty()) continue;
      rowId = rs.rows.front().rowId;
      row.Overwrite(0) = std::move(rs.rows.front().values);
      return true;
    }
    return false;
  }

private:
  PvConnection& connection_;
  std::vector<SelectStatement> parts_;
  std::vector<std::string> paramNames_;
};

// The select plan of an engine without its own: the whole result read at each open.
class ReadEachTime final : public PvSelectPlan {
public:
  ReadEachTime(PvConnection& connection, const SelectStatement& select) : connection_(connection), select_(select) {}

  // Always null, so every open falls to ReadInto.
  std::unique_ptr<PvSelectWalk> Walk(const ParamValues&) override { return nullptr; }
  void ReadInto(const ParamValues& params, RowStore& rows) override {
    const std::vector<std::string> names = connection_.SelectInto(select_, params, rows);
    // Columns are recomputed after each read, from the names that read answered.
    columns_ = ResultColumns(connection_.Describe(select_.table), names);
  }
  const std::vector<ColumnDef>& Columns() const override { return columns_; }

private:
  PvConnection& connection_;
  const SelectStatement& select_;
  std::vector<ColumnDef> columns_;
};

}  // namespace

std::vector<ColumnDef> ResultColumns(const TableDef& def, const std::vector<std::string>& names) {
  std::vector<ColumnDef> columns;
  columns.reserve(names.size());
  for (const std::string& name : names) {
    // A result usually names the table's columns in the table's order: that one is tried first.
    const size_t at = columns.size();
    // Example: for a table (AgyCode, Number, Name) and names {Number, Name}, position 0 holds
    // AgyCode, so Number is found by FindColumn instead.
    const ColumnDef* c = at < def.columns.size() && SameText(def.columns[at].name, name) ? &def.columns[at] : nullptr;
    if (c != nullptr || (c = def.FindColumn(name)) != nullptr) {
      columns.push_back(*c);
    } else {
      columns.push_back(ColumnDef{name, FieldType::kInteger, 0, 0});  // COUNT(*)
    }
  }
  return columns;
}

std::unique_ptr<PvSelectPlan> PvConnection::PlanSelect(const SelectStatement& select) {
  return std::make_unique<ReadEachTime>(*this, select);
}

std::vector<std::string> PvConnection::SelectEach(const SelectStatement& select, const ParamValues& params,
                                                  const std::function<void(const EngineRow&)>& onRow) {
  ResultSet rs = Select(select, params);
  for (const EngineRow& row : rs.rows) onRow(row);
  // rs is local, so its names are moved out, not copied.
  return std::move(rs.columns);
}

std::vector<std::string> PvConnection::SelectInto(const SelectStatement& select, const ParamValues& params,
                                                  RowStore& rows) {
  // Only the values are stored; each row id is dropped.
  return SelectEach(select, params, [&](const EngineRow& row) { rows.Append(row.values); });
}

std::unique_ptr<PvPreparedSelect> PvConnection::PrepareSelect(const std::vector<const SelectStatement*>& parts,
                                                              std::vector<std::string> paramNames) {
  return std::make_unique<SelectEachTime>(*this, parts, std::move(paramNames));
}

}  // namespace platform::pvdb
