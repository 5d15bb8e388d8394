// File: platform/pvdb/table.h
// TPvTable: a cursor on one table of a database, in the manner of the original table
// component. Several TPvTable objects on one table are independent cursors; each sees the
// others' posted changes, and other processes' commits, at its next move. Next and Prior read
// on through a result kept open while nothing was written (see PvPreparedSelect), else seek
// afresh from the current row's key; a row they reach converts a field only when it is read,
// yet reads as it was when the cursor moved to it.
//
//   TPvTable t("pvtBank");
//   t.SetDatabaseName("RIZUZAVA");           // a name of the name table or a Windows path
//   t.SetTableName("Bank");
//   t.Open();                                // on the first row of the default index
//   t.SetFilter("AgyCode = '01'");
//   t.SetFiltered(true);                     // back on the first row that passes
//   if (t.Locate("AgyCode;Number", {"01", "  7"})) t.Edit();
//
// Order: the rows of the index named by IndexName (case-insensitive; the table's first
// index when empty; insertion order when the table has none), ties in insertion order. Text
// keys compare byte by byte as if blank-padded, numbers numerically.
//
// Position and flags, as the original: Open and First set BOF; Last sets EOF; Next on the
// last row sets EOF and stays there; Prior on the first row sets BOF and stays there; an
// empty result has BOF and EOF both set. Locate moves only when it finds a row. FindNearest
// moves to the first row at or after a key of the current index; when no row follows it
// leaves the cursor after the last row (EOF set, no current row), from where Prior gives the
// last row.
//
// Editing: Insert/Append start a new row (all fields null), Edit the current row; Post
// stores it (required fields must have values; a unique index refuses a duplicate with
// kPvDuplicateKey and stores nothing, the table staying in its edit or insert state; an
// edited row that another cursor, connection or process has changed or deleted since Edit
// read it is refused the same way with kPvRecordChanged, "Record changed by another user");
// Cancel abandons it. Moving, filtering or closing posts a modified row first (Close
// abandons). Delete removes the current row and moves to the next one (the new last row,
// with EOF set, when it was the last); a row changed or deleted by another user since the
// cursor read it is refused as a post is (kPvRecordChanged), nothing deleted, the cursor
// staying on it.
//
// Errors raise EPvDatabaseError (errors.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/dataset.h"
#include "platform/pvdb/engine.h"
#include "platform/pvdb/sql_grammar.h"

namespace platform::pvdb {

class TPvTable : public TPvDataSet {
public:
  explicit TPvTable(std::string name = "PvTable");
  ~TPvTable() override;

  // Properties. DatabaseName and TableName cannot change while the table is open (kPvActive).
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string_view name);
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string_view name);
  // SessionName: kept for the components that set it; the session does not change the data.
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(std::string_view name) { sessionName_ = name; }
  // IndexName: changes the order; while open the current row stays current (kPvIndexNotFound
  // for an unknown index).
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(std::string_view name);
  // Filter / Filtered: the filter text (restricted grammar, sql_grammar.h) applies while
  // Filtered is on. A text outside the grammar is refused with kPvSyntaxError and the
  // previous filter stays. Changing either while open moves to the first row.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string_view text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);

  void Open() override;
  void Close() override;

  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  // RecordCount: the rows that pass the filter.
  int64_t RecordCount() override;
  // RecNo, MoveTo, GetBookmark, GotoBookmark, DataStamp, Place, BackTo: see dataset.h. A row's place is
  // counted in the current order among the rows that pass the filter; a bookmark holds the
  // row id, so rows with equal values stay apart. MoveTo and GotoBookmark post a modified
  // row first, as any move does.
  int64_t RecNo() override;
  bool MoveTo(int64_t recNo) override;
  TPvBookmark GetBookmark() override;
  bool GotoBookmark(const TPvBookmark& mark) override;
  int64_t DataStamp() override;
  TPvPlace Place() override;
  void BackTo(const TPvPlace& place) override;
  // Refresh: reads the current row again (the first row when it is gone).
  void Refresh();

  // Locate: the first row, in the current order among the rows that pass the filter, whose
  // fields (names separated by ';') equal the values (exact; trailing blanks of text carry no
  // meaning). True and current when found; the position is unchanged otherwise.
  bool Locate(std::string_view fieldNames, const std::vector<Value>& values);
  // FindNearest: see above; values are given for the first columns of the current index.
  void FindNearest(const std::vector<Value>& keyValues);

  void Insert();
  void Append() { Insert(); }
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // FlushBuffers: nothing to do; a posted row is already in the database file.
  void FlushBuffers() {}

  // The columns and indexes of the open table.
  const TableDef& Definition() const;

private:
  enum class Position { kEmpty, kOnRow, kAfterLast };
  // The cursor steps prepared once for the current order and filter.
  enum Step { kFirstStep, kLastStep, kNextStep, kPriorStep, kRowStep, kStepCount };
  // LocatePlan: the columns of one Locate field list and its selects, one for each pattern of
  // null values.
  struct LocatePlan {
    std::vector<const ColumnDef*> columns;
    std::vector<std::pair<std::vector<bool>, std::unique_ptr<PvPreparedSelect>>> selects;
  };

  void CheckBrowseMode();
  void RequireClosed(const char* property) const;
  void ResolveIndex();
  ExprPtr FilterExpr() const;
  // OrderedSelect: the rows that pass the filter and the condition, in the current order (or
  // its reverse); oneRow limits it to the first. fromKey: the condition starts the rows at a
  // key (a key compare is taken as one), and the engine seeks by it, testing the filter row by row.
  SelectStatement OrderedSelect(ExprPtr condition, bool descending, bool oneRow = true, bool fromKey = false) const;
  // FixesFirstKey: term of the filter is "first key column = a value of its kind".
  bool FixesFirstKey(const Expr& term) const;
  // Prepared: the select in slot, prepared on first use from the condition, whose parameters
  // are keyCount key values and, withRowId, a row id; oneRow limits it to its first row.
  PvPreparedSelect& Prepared(std::unique_ptr<PvPreparedSelect>& slot, bool descending,
                             const std::function<ExprPtr()>& condition, size_t keyCount, bool withRowId,
                             bool oneRow = true);
  PvPreparedSelect& StepSelect(Step step);
  // Seek: runs a select for its first row; loads it straight into the buffer and answers true
  // when it gives one (keepOpen: see PvPreparedSelect::FetchFirst).
  bool Seek(PvPreparedSelect& select, const std::vector<Value>& params, bool keepOpen = false);
  // Walk: Next (kNextStep) or Prior (kPriorStep) from the current row: the kept result of the
  // previous step goes on while it stands after this row, else a fresh seek (kept open for
  // the step after). True with the row loaded, false when no row follows.
  bool Walk(Step step);
  // KeyCompare: the order columns (and the row id) against the key parameters.
  ExprPtr KeyCompare(const std::string& op, size_t keyCount, bool withRowId) const;
  // CurrentKeys / KeysOf: the order columns' values, as compared in the index, of the current
  // row (converting only those) or of the row whose value i valueAt gives.
  std::vector<Value> CurrentKeys();
  std::vector<Value> KeysOf(const std::function<const Value&(size_t)>& valueAt) const;
  // SetAfterLast: no current row, the cursor after the last one (EOF set).
  void SetAfterLast();
  // ForgetSteps: drops the prepared selects (order, filter or connection changes).
  void ForgetSteps();
  void Load(const EngineRow& row);
  void SetEmpty();
  void StoredRowToBuffer(const std::vector<Value>& values);
  // FitBuffer: the buffer as wide as the fields.
  void FitBuffer();

  std::string databaseName_;
  std::string tableName_;
  std::string sessionName_;
  std::string indexName_;
  std::string filter_;
  bool filtered_ = false;
  ExprPtr filterExpr_;

  std::shared_ptr<PvConnection> connection_;
  TableDef def_;
  std::vector<int> orderColumns_;  // column positions of the current index
  Position position_ = Position::kEmpty;
  int64_t rowId_ = 0;
  std::vector<Value> savedBuffer_;  // the row before Edit or Insert, for Cancel
  int64_t savedRowId_ = 0;
  Position savedPosition_ = Position::kEmpty;
  std::array<std::unique_ptr<PvPreparedSelect>, kStepCount> steps_;
  std::vector<std::unique_ptr<PvPreparedSelect>> nearest_;  // FindNearest by number of key values - 1
  std::map<std::string, LocatePlan, std::less<>> locates_;   // by Locate's field list
  std::vector<Value> params_;                                 // parameter values of the step being run
  std::array<int64_t, kStepCount> keptAfter_{};               // the row after which a step's kept result stands (0: none)
  int64_t orderChanges_ = 0;                                  // counts ForgetSteps, for DataStamp
};

}  // namespace platform::pvdb
