// File: platform/pvdb/engine.h
// The one interface between the table and query components and a database engine. The
// components build statement trees (sql_grammar.h) and hand them here; an engine renders
// them in its own dialect with every value bound, never as text. The embedded SQLite engine
// is the default (OpenSqliteDatabase); a server engine serving agencies that share one data
// server implements the same class.
//
// Every row of every table has an engine row id (kRowIdColumn in statements), which the
// table component uses to find its current row again and as the last key of every order.
//
// Who calls it: the components of this folder, and databases.cpp, which opens connections.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pvdb/catalog.h"
#include "platform/pvdb/row_buffer.h"
#include "platform/pvdb/row_store.h"
#include "platform/pvdb/sql_grammar.h"
#include "platform/pvdb/value.h"

namespace platform::pvdb {

// kRowIdColumn: the name that stands for the engine's row id in a statement tree.
inline constexpr std::string_view kRowIdColumn = "#rowid";

// Parameter values of a statement, by name (case-insensitive).
using ParamValues = std::vector<std::pair<std::string, Value>>;

struct EngineRow {
  int64_t rowId = 0;          // 0 for COUNT(*) results
  std::vector<Value> values;  // in the result's column order
};

struct ResultSet {
  std::vector<std::string> columns;  // column names as stored ("COUNT(*)" for a count)
  std::vector<EngineRow> rows;
};

// PvPreparedSelect: one SELECT made ready once and run many times with new values for its
// ":name" parameters; the table component keeps one for each kind of cursor step. Its other
// values stay bound as they were when it was prepared.
class PvPreparedSelect {
public:
  // What FetchNext found.
  enum class Next { kRow, kEnd, kNotKept };

  virtual ~PvPreparedSelect() = default;
  // FetchFirst: the first row of the result for these parameter values (given in the order
  // of the names passed to PrepareSelect) into rowId and row (the result's column order).
  // False, with both unchanged, when there is none. With keepOpen the engine may keep the
  // result open after the row, for FetchNext, and may then bind row to the result so that a
  // value is converted only when it is read; the engine converts the rest before the result
  // moves off that row (RowBuffer::Detach).
  virtual bool FetchFirst(const std::vector<Value>& params, int64_t& rowId, RowBuffer& row,
                          bool keepOpen = false) = 0;
  // FetchFirst into a plain vector: the row converted whole, nothing kept open.
  bool FetchFirst(const std::vector<Value>& params, int64_t& rowId, std::vector<Value>& values) {
    RowBuffer row;
    if (!FetchFirst(params, rowId, row, false)) return false;
    values = std::move(row.Values());
    return true;
  }
  // FetchNext: the next row of the result FetchFirst kept open, as the rows are now: kRow (into
  // rowId and row, bound as by FetchFirst), kEnd (no more rows; row stays the previous one), or
  // kNotKept when the result is no longer open (not kept, or anything was written since, by
  // this connection or another), when the caller seeks afresh. The default keeps nothing.
  virtual Next FetchNext(int64_t& rowId, RowBuffer& row) {
    (void)rowId;
    (void)row;
    return Next::kNotKept;
  }
};

// PvSelectWalk: the rows of a select as they were when it was opened (one snapshot of the
// data), read forward from the engine one at a time, each value converted when it is read. The
// engine lets go of the snapshot before any write of the connection and once it sees another
// connection's commit; it reads the whole result into a store first (the walk answers kStored
// from then on), so the rows never change.
class PvSelectWalk {
public:
  // What Step found.
  enum class Next { kRow, kEnd, kStored };

  virtual ~PvSelectWalk() = default;
  // Step: the next row, bound to row (a value converted when it is read, the rest before the
  // walk moves off the row): kRow; kEnd when there is no further row (row stays the last one,
  // every value converted); kStored when the result was read into a store (row unchanged).
  virtual Next Step(RowBuffer& row) = 0;
  // Store: every row of the result, from the first, into rows (replacing what they held); a
  // row still bound to the walk is converted whole first. The walk answers kStored afterwards.
  virtual void Store(RowStore& rows) = 0;
};

// PvSelectPlan: a select kept ready for a component that opens it again and again with new
// values for its ":name" parameters (a query opened once a record). The engine keeps what it
// made of the select (its SQL text, its statement) and makes it anew only once the tables'
// definitions changed; the values are bound afresh at every open. Used only while the
// connection lives, by one component at a time.
class PvSelectPlan {
public:
  virtual ~PvSelectPlan() = default;
  // Walk: the select opened with these values as a PvSelectWalk (before its first row); null
  // when the engine cannot keep the snapshot open now (a count, or inside a transaction), when
  // the caller reads the result whole (ReadInto).
  virtual std::unique_ptr<PvSelectWalk> Walk(const ParamValues& params) = 0;
  // ReadInto: every row of the result appended to rows (without their row ids).
  virtual void ReadInto(const ParamValues& params, RowStore& rows) = 0;
  // Columns: the result's columns (ResultColumns) as of the last Walk or ReadInto.
  virtual const std::vector<ColumnDef>& Columns() const = 0;
};

// ResultColumns: the columns of a result with these column names on the table: the table's
// definition of each, an integer column for a count ("COUNT(*)").
std::vector<ColumnDef> ResultColumns(const TableDef& def, const std::vector<std::string>& names);

class PvConnection {
public:
  virtual ~PvConnection() = default;

  // DisplayName: the database name the connection was opened by (for messages).
  virtual const std::string& DisplayName() const = 0;

  // Describe: the table's columns and indexes as stored, index names as given when they were
  // created (case kept), the default order first. Raises kPvTableNotFound.
  virtual const TableDef& Describe(std::string_view table) = 0;
  virtual bool HasTable(std::string_view table) = 0;

  // Select: the rows of a SELECT (with their row ids, unless it counts).
  virtual ResultSet Select(const SelectStatement& select, const ParamValues& params) = 0;
  // SelectEach: the same rows handed one at a time to onRow (one row object, reused from row
  // to row); answers the column names. The default runs Select.
  virtual std::vector<std::string> SelectEach(const SelectStatement& select, const ParamValues& params,
                                              const std::function<void(const EngineRow&)>& onRow);
  // SelectInto: the same rows appended to rows (without their row ids); answers the column
  // names. The default runs SelectEach.
  virtual std::vector<std::string> SelectInto(const SelectStatement& select, const ParamValues& params,
                                              RowStore& rows);
  // PlanSelect: the select kept ready to be opened again and again (PvSelectPlan). The select
  // must outlive the plan. The default plan reads the whole result at each open.
  virtual std::unique_ptr<PvSelectPlan> PlanSelect(const SelectStatement& select);
  // PrepareSelect: the select made ready to run through PvPreparedSelect; paramNames are its
  // ":name" parameters (case-insensitive), given anew for each run. The result is used only
  // while the connection lives. The default runs Select each time.
  std::unique_ptr<PvPreparedSelect> PrepareSelect(const SelectStatement& select, std::vector<std::string> paramNames) {
    return PrepareSelect(std::vector<const SelectStatement*>{&select}, std::move(paramNames));
  }
  // PrepareSelect of parts: one result made of the rows of each part in turn (every part of
  // the same table and columns, sharing paramNames), all read in one snapshot of the data; a
  // walk from a key splits its condition so that each part is a plain range of the index.
  virtual std::unique_ptr<PvPreparedSelect> PrepareSelect(const std::vector<const SelectStatement*>& parts,
                                                          std::vector<std::string> paramNames);
  // Execute: an UPDATE, DELETE, INSERT, CREATE TABLE or CREATE INDEX; answers the rows affected
  // (0 for CREATE). Values written to columns are stored through StoreValue.
  virtual int64_t Execute(const Statement& statement, const ParamValues& params) = 0;

  // Row access of the table component. Values are in Describe's column order and already
  // converted by StoreValue; an auto-increment column given 0 or null takes the next number.
  virtual int64_t InsertRow(std::string_view table, const std::vector<Value>& values) = 0;
  virtual void UpdateRow(std::string_view table, int64_t rowId, const std::vector<Value>& values) = 0;
  virtual bool DeleteRow(std::string_view table, int64_t rowId) = 0;
  virtual std::optional<EngineRow> ReadRow(std::string_view table, int64_t rowId) = 0;

  // RunInTransaction: runs fn inside one write transaction; an exception rolls it back and goes
  // on. A nested call (inside another, or inside BeginWrite) is a part of the outer one: its
  // exception rolls back its own writes only, and the outer decides on the rest.
  virtual void RunInTransaction(const std::function<void()>& fn) = 0;

  // BeginWrite / EndWrite: a write transaction held across calls, for a caller that must take
  // the database's write lock before its first write, so that no wait falls between two of
  // its writes, and keep all of them or none. BeginWrite takes the lock, waiting for another
  // connection as a write would (kPvBusy when it waited in vain; kPvActive when this
  // connection holds a transaction already). Every write through the connection (every table
  // and query component of the database in this process) then joins it, unseen by other
  // connections, until EndWrite(true) commits them all or EndWrite(false) rolls them all back
  // (table components that wrote meanwhile read their rows again: Refresh). A commit that
  // fails rolls back and raises. EndWrite without BeginWrite raises kPvNotOpen.
  virtual void BeginWrite() = 0;
  virtual void EndWrite(bool commit) = 0;
  // TryBeginWrite: BeginWrite without the wait: false at once, holding nothing, when another
  // connection holds the write lock (for a caller that takes several locks all or none). The
  // default waits as BeginWrite does.
  virtual bool TryBeginWrite() {
    BeginWrite();
    return true;
  }

  // ProbeWrite: raises the error a write would meet now, changing nothing: the data read-only
  // (the file or its folder not writable, or the machine's denywrite fault on it), or its write
  // lock held by another connection past the engine's busy time-out. The default takes the
  // write lock through an empty transaction.
  virtual void ProbeWrite() {
    RunInTransaction([] {});
  }

  // The schema version stamped in the database (0 for a new file).
  virtual int SchemaVersion() = 0;
  virtual void SetSchemaVersion(int version) = 0;

  // DataVersion: a number that changes whenever a row of the database may have changed, by
  // this connection or another (the data sources' grids read again when it moves).
  virtual int64_t DataVersion() = 0;
};

// OpenSqliteDatabase: the SQLite engine on one database file (created when missing), in WAL
// mode so several processes and connections share it. Raises kPvIoError when the file cannot
// be opened.
std::shared_ptr<PvConnection> OpenSqliteDatabase(const std::string& hostFile, const std::string& displayName);

}  // namespace platform::pvdb
