#include "platform/pvdb/engine.h"

namespace platform::pvdb {
namespace {

// The prepared select of an engine without its own: Select with the named values each run.
class SelectEachTime final : public PvPreparedSelect {
public:
  SelectEachTime(PvConnection& connection, const SelectStatement& select, std::vector<std::string> paramNames)
      : connection_(connection), paramNames_(std::move(paramNames)) {
    select_.table = select.table;
    select_.columns = select.columns;
    select_.countAll = select.countAll;
    select_.where = select.where ? select.where->Clone() : nullptr;
    select_.orderBy = select.orderBy;
    select_.limit = 1;  // only the first row is ever answered
    select_.offset = select.offset;
  }

  bool FetchFirst(const std::vector<Value>& params, int64_t& rowId, RowBuffer& row, bool) override {
    ParamValues named;
    for (size_t i = 0; i < paramNames_.size() && i < params.size(); ++i) named.emplace_back(paramNames_[i], params[i]);
    ResultSet rs = connection_.Select(select_, named);
    if (rs.rows.empty()) return false;
    rowId = rs.rows.front().rowId;
    row.Overwrite(0) = std::move(rs.rows.front().values);
    return true;
  }

private:
  PvConnection& connection_;
  SelectStatement select_;
  std::vector<std::string> paramNames_;
};

}  // namespace

std::vector<std::string> PvConnection::SelectEach(const SelectStatement& select, const ParamValues& params,
                                                  const std::function<void(const EngineRow&)>& onRow) {
  ResultSet rs = Select(select, params);
  for (const EngineRow& row : rs.rows) onRow(row);
  return std::move(rs.columns);
}

std::vector<std::string> PvConnection::SelectInto(const SelectStatement& select, const ParamValues& params,
                                                  RowStore& rows) {
  return SelectEach(select, params, [&](const EngineRow& row) { rows.Append(row.values); });
}

std::unique_ptr<PvPreparedSelect> PvConnection::PrepareSelect(const SelectStatement& select,
                                                              std::vector<std::string> paramNames) {
  return std::make_unique<SelectEachTime>(*this, select, std::move(paramNames));
}

}  // namespace platform::pvdb
