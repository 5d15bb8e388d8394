// The embedded SQLite engine: statement trees rendered as SQLite SQL with bound values.
// Fixed-width text is stored without its trailing blanks and compares byte by byte (SQLite's
// own BINARY), which orders as if blank-padded for every character from the blank up, so the
// stock sqlite3 program reads, filters and checks a database without anything of ours; a
// text value compared with such a column is bound without its trailing blanks too. Files
// made with the collation PVSTR (blank-padded comparison) before still open here. LIKE runs
// through pv_like (case-sensitive, % and _), LOWER and UPPER through the Windows-1252 case tables. Index names are qualified by their table ("Customer~Index1"),
// so two tables may carry an index of the same name.
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/base/text.h"
#include "platform/pvdb/engine.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/row_store.h"
#include "platform/sqlite/disk_full_fault.h"
#include "platform/sqlite/wal_watch.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"

namespace platform::pvdb {
namespace {

// How long a write waits for another connection's write lock.
constexpr int kBusyTimeoutMs = 10000;

using platform::base::SameText;

constexpr char kIndexSeparator = '~';

std::string Quote(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string LowerKey(std::string_view s) { return platform::base::LowerCase(s); }

// BoundFrom: where a value bound to a rendered statement came from, so that the statement
// can be bound again for new parameter values without rendering it anew (Rebind).
struct BoundFrom {
  std::string param;     // the parameter whose value it is, or "" for a value of the statement itself
  bool trimmed = false;  // a text value is bound without its trailing blanks (ToStoredTextForm)
};

// Binds: the values of a statement being rendered. Every value becomes a numbered mark
// "?N"; the parameters named in slots (a prepared select) take the first numbers and get
// their values at each run, every other value is bound once.
struct Binds {
  const ParamValues* params = nullptr;
  const std::vector<std::string>* slots = nullptr;
  std::vector<Value> values;    // bound from number SlotCount() + 1 on
  std::vector<BoundFrom> from;  // where each of values came from

  int SlotCount() const { return slots ? static_cast<int>(slots->size()) : 0; }
  std::string Add(Value v, BoundFrom source = {}) {
    values.push_back(std::move(v));
    from.push_back(std::move(source));
    return "?" + std::to_string(SlotCount() + static_cast<int>(values.size()));
  }
};

// ToStoredTextForm: a value compared with a fixed-width text column made what the column
// stores: a text loses its trailing blanks; any other value stays as it is.
void ToStoredTextForm(Value& v) {
  if (!v.IsText()) return;
  const std::string& text = v.text();
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end < text.size()) v.AssignText(std::string_view(text).substr(0, end));
}

// FindParam: the value of the named parameter (case-insensitive); hint, the place where it
// was found last, is tried first and updated. Raises kPvSyntaxError when there is none.
const Value& FindParam(const ParamValues* params, const std::string& name, size_t* hint = nullptr) {
  if (params != nullptr) {
    if (hint != nullptr && *hint < params->size() && (*params)[*hint].first == name) return (*params)[*hint].second;
    for (size_t i = 0; i < params->size(); ++i) {
      if (SameText((*params)[i].first, name)) {
        if (hint != nullptr) *hint = i;
        return (*params)[i].second;
      }
    }
  }
  throw EPvDatabaseError(kPvSyntaxError, "No value for parameter '" + name + "'");
}

// TakesNextNumber: an automatic-number column given 0 or null takes the next number.
bool TakesNextNumber(const ColumnDef& column, const Value& v) {
  return column.type == FieldType::kAutoInc && (v.IsNull() || (v.IsInteger() && v.integer() == 0));
}

[[noreturn]] void RaiseError(sqlite3* db, int rc, const std::string& displayName, const std::string& table) {
  const int primary = rc & 0xff;
  const std::string detail = sqlite3_errmsg(db);
  const std::string where =
      table.empty() ? "database [" + displayName + "]" : "table '" + table + "' of database [" + displayName + "]";
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
    throw EPvDatabaseError(kPvDuplicateKey, "Duplicate key value in " + where + " (" + detail + ")");
  }
  if (rc == SQLITE_CONSTRAINT_NOTNULL) {
    throw EPvDatabaseError(kPvRequiredField, "A required field has no value in " + where + " (" + detail + ")");
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    throw EPvDatabaseError(kPvBusy, "The " + where + " is in use by another process (" + detail + ")");
  }
  if (primary == SQLITE_FULL) {
    throw EPvDatabaseError(kPvIoError, "There is not enough space on the disk for " + where + " (" + detail + ")");
  }
  if (primary == SQLITE_READONLY) {
    throw EPvDatabaseError(kPvIoError, "The data is read-only: " + where + " cannot be written (" + detail + ")");
  }
  throw EPvDatabaseError(kPvIoError, "Database error in " + where + ": " + detail);
}

// BindValue: v at mark at. Text is copied unless keep is true, when the caller keeps it
// unchanged until the statement has run and been reset.
void BindValue(sqlite3_stmt* st, int at, const Value& v, bool keep = false) {
  switch (v.kind()) {
    case Value::Kind::kNull: sqlite3_bind_null(st, at); break;
    case Value::Kind::kInteger: sqlite3_bind_int64(st, at, v.integer()); break;
    case Value::Kind::kFloat: sqlite3_bind_double(st, at, v.real()); break;
    case Value::Kind::kText:
      sqlite3_bind_text(st, at, v.text().data(), static_cast<int>(v.text().size()),
                        keep ? SQLITE_STATIC : SQLITE_TRANSIENT);
      break;
  }
}

// ReadColumn: column i of the current row into out, reusing out's text storage. The value is
// taken once and read directly: a connection is used by one thread at a time (opened without
// SQLite's mutexes), so reading the unprotected value is safe and spares a call per part.
void ReadColumn(sqlite3_stmt* st, int i, Value& out) {
  sqlite3_value* v = sqlite3_column_value(st, i);
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = Value(static_cast<int64_t>(sqlite3_value_int64(v))); break;
    case SQLITE_FLOAT: out = Value(sqlite3_value_double(v)); break;
    case SQLITE_NULL: out = Value(); break;
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      out.AssignText(std::string_view(p ? p : "", p ? static_cast<size_t>(sqlite3_value_bytes(v)) : 0));
    }
  }
}

// PVSTR: both texts compare as if padded with blanks to the same length (the collation of the
// text columns of databases made before fixed-width text compared byte by byte).
int PadCompare(void*, int na, const void* a, int nb, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  const int n = std::min(na, nb);
  if (n > 0) {
    const int c = std::memcmp(x, y, static_cast<size_t>(n));
    if (c != 0) return c < 0 ? -1 : 1;
  }
  for (int i = n; i < na; ++i) {
    if (x[i] != ' ') return x[i] < ' ' ? -1 : 1;
  }
  for (int i = n; i < nb; ++i) {
    if (y[i] != ' ') return y[i] < ' ' ? 1 : -1;
  }
  return 0;
}

bool LikeMatch(const unsigned char* p, const unsigned char* pe, const unsigned char* s, const unsigned char* se) {
  // Iterative matcher with one backtrack point for the last '%'.
  const unsigned char* starP = nullptr;
  const unsigned char* starS = nullptr;
  while (s < se) {
    if (p < pe && *p == '%') {
      starP = ++p;
      starS = s;
    } else if (p < pe && (*p == '_' || *p == *s)) {
      ++p;
      ++s;
    } else if (starP) {
      p = starP;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pe && *p == '%') ++p;
  return p == pe;
}

void LikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* p = sqlite3_value_text(argv[0]);
  const int pn = sqlite3_value_bytes(argv[0]);
  const auto* s = sqlite3_value_text(argv[1]);
  const int sn = sqlite3_value_bytes(argv[1]);
  sqlite3_result_int(ctx, LikeMatch(p, p + pn, s, s + sn) ? 1 : 0);
}

void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string_view text(s, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  const bool upper = sqlite3_user_data(ctx) != nullptr;
  const std::string out = upper ? platform::base::AnsiUpperCase(text) : platform::base::AnsiLowerCase(text);
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// CachedStatement: one statement of a connection's cache. holds counts the Statement_ objects
// using it; lru is its place in the cache's use order.
struct CachedStatement {
  sqlite3_stmt* stmt = nullptr;
  int holds = 0;
  std::list<std::string>::iterator lru;
};

// Statement_: a cached statement held for one use; the cache never finalizes a held statement.
// Letting go resets it and clears its bindings.
class Statement_ {
public:
  explicit Statement_(CachedStatement& s) : s_(s) { ++s_.holds; }
  ~Statement_() {
    sqlite3_reset(s_.stmt);
    sqlite3_clear_bindings(s_.stmt);
    --s_.holds;
  }
  Statement_(const Statement_&) = delete;
  Statement_& operator=(const Statement_&) = delete;
  sqlite3_stmt* get() const { return s_.stmt; }

private:
  CachedStatement& s_;
};

// KeptRead: a statement a connection keeps stepped between calls (KeptReads).
class KeptRead {
public:
  // End: the snapshot is about to go: whatever is still needed of it is read now and the
  // statement is reset (forget: also taken off the connection's list).
  virtual void End(bool forget) = 0;

protected:
  ~KeptRead() = default;
};

// AppendRow: values first .. first + n - 1 of the statement's current row appended to rows.
void AppendRow(sqlite3_stmt* st, int first, int n, RowStore& rows) {
  rows.StartRow(static_cast<size_t>(n));
  for (int i = first; i < first + n; ++i) {
    sqlite3_value* v = sqlite3_column_value(st, i);  // read directly, as in ReadColumn
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER: rows.AddInteger(sqlite3_value_int64(v)); break;
      case SQLITE_FLOAT: rows.AddFloat(sqlite3_value_double(v)); break;
      case SQLITE_NULL: rows.AddNull(); break;
      default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        rows.AddText(std::string_view(p ? p : "", p ? static_cast<size_t>(sqlite3_value_bytes(v)) : 0));
      }
    }
  }
}

// RowSqlOf: the row of a given id (?1) of the table, with rowid and the columns (every
// column of the table, in its order, when everyColumn).
std::string RowSqlOf(const std::string& table, const std::vector<std::string>& columns, bool everyColumn) {
  std::string sql = "SELECT rowid";
  if (everyColumn) {
    sql += ", *";
  } else {
    for (const std::string& c : columns) sql += ", " + Quote(c);
  }
  return sql + " FROM " + Quote(table) + " WHERE rowid = ?1";
}

// KeptReads: the selects of a connection kept open between fetches (table cursors walking
// on, query results walked forward). They share one read snapshot, so they end together:
// before any write of the connection, and at the next read once anything was committed (this
// connection's changes counter or the WAL index moved since they began); ending them also
// ends the snapshot, so every read sees the rows as they are. While any is open, a statement
// of its own (hold) stays stepped, so that the snapshot outlives a kept select reaching its
// end: the row it last answered can still be read as it was.
struct KeptReads {
  explicit KeptReads(sqlite3* connection) : db(connection) {}
  // MayKeep: a select may stay open: the connection is in no transaction of its own and
  // other connections' commits can be seen.
  bool MayKeep() {
    if (sqlite3_get_autocommit(db) == 0) return false;
    return watch.Attached() || watch.Attach(db);
  }
  // Start: s is to be kept open; the first one marks the moment and takes the snapshot
  // (before s steps). False when the snapshot cannot be held: s is not kept then.
  bool Start(KeptRead* s) {
    if (open.empty()) {
      watch.Read(stamp);  // before the snapshot: a commit in between ends the reads at once
      changes = sqlite3_total_changes64(db);
      if (!Hold()) return false;
    }
    open.push_back(s);
    return true;
  }
  void Forget(KeptRead* s) {
    const auto gone = std::remove(open.begin(), open.end(), s);
    if (gone == open.end()) return;
    open.erase(gone, open.end());
    if (open.empty()) Release();
  }
  void EndAll();
  // Check: ends them all once anything was committed since they began.
  void Check() {
    if (!open.empty() && (sqlite3_total_changes64(db) != changes || !watch.Unchanged(stamp))) EndAll();
  }
  // Hold / Release: the connection's read snapshot stays while anyone holds it (the kept
  // selects together, or one run of a select of several parts); false when it cannot be held.
  bool Hold() {
    if (holds == 0) {
      if (hold == nullptr && sqlite3_prepare_v3(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1,
                                                SQLITE_PREPARE_PERSISTENT, &hold, nullptr) != SQLITE_OK) {
        sqlite3_finalize(hold);
        hold = nullptr;
        return false;
      }
      if (sqlite3_step(hold) != SQLITE_ROW) {
        sqlite3_reset(hold);
        return false;
      }
    }
    ++holds;
    return true;
  }
  void Release() {
    if (holds > 0 && --holds == 0) sqlite3_reset(hold);
  }
  // Take / Give: a statement of the text for a walk, prepared or one a walk before gave back
  // (reset, values cleared); Give keeps at most kIdleLimit. Take answers null when the text
  // does not prepare (the error is the connection's).
  sqlite3_stmt* Take(const std::string& sql) {
    if (auto it = idle.find(sql); it != idle.end()) {
      sqlite3_stmt* st = it->second;
      idle.erase(it);
      return st;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      return nullptr;
    }
    return st;
  }
  void Give(const std::string& sql, sqlite3_stmt* st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (db == nullptr || idle.size() >= kIdleLimit) {
      sqlite3_finalize(st);
    } else {
      idle.emplace(sql, st);
    }
  }

  // Close: ends them all for good (the connection closes).
  void Close() {
    EndAll();
    for (auto& [sql, st] : idle) sqlite3_finalize(st);
    idle.clear();
    sqlite3_finalize(hold);
    hold = nullptr;
    holds = 0;
    db = nullptr;
  }

  static constexpr size_t kIdleLimit = 32;
  sqlite3* db;
  std::unordered_multimap<std::string, sqlite3_stmt*> idle;  // statements given back, by text
  platform::sqlite::WalWatch watch;
  platform::sqlite::WalWatch::Stamp stamp{};
  int64_t changes = 0;
  std::vector<KeptRead*> open;
  sqlite3_stmt* hold = nullptr;  // stepped while the snapshot is held
  int holds = 0;
};

// BoundRow: the row a walk's statement stands on, bound to a caller's buffer (RowBuffer::Bind),
// so that a value is converted when it is read. Before the statement moves off the row,
// Detach converts the rest. Once the statement went past it without another row (Defer), the
// rest comes from the row read again by its id (rowSql, a statement lent by the kept reads)
// when a value is first read, in the snapshot the caller still holds.
class BoundRow final : private RowBuffer::Source {
public:
  // rowSql is the owner's: it stays unchanged while the bound row lives.
  BoundRow(int firstColumn, int columnCount, const std::string& rowSql, KeptReads& pool)
      : firstColumn_(firstColumn), columnCount_(columnCount), rowSql_(rowSql), pool_(pool) {}
  ~BoundRow() { CloseRow(); }
  BoundRow(const BoundRow&) = delete;
  BoundRow& operator=(const BoundRow&) = delete;

  bool BoundTo(const RowBuffer& row) const { return bound_ == &row; }

  // Bind: row stands for the row with this id the statement stands on.
  void Bind(RowBuffer& row, sqlite3_stmt* st, int64_t rowId) {
    row.Bind(*this, static_cast<size_t>(columnCount_));
    bound_ = &row;
    rowId_ = rowId;
    reading_ = st;
    deferred_ = false;
  }

  // Detach: converts the rest of the bound row (while the statement still stands on it, or
  // from the row read again by its id when deferred).
  void Detach() {
    if (RowBuffer* row = std::exchange(bound_, nullptr); row != nullptr && row->BoundTo(*this)) row->Detach();
    deferred_ = false;
    reading_ = nullptr;
    CloseRow();
  }

  // Defer: the statement went past the bound row: its values not read yet are read by the
  // row's id when first needed.
  void Defer() {
    reading_ = nullptr;
    deferred_ = bound_ != nullptr;
  }

private:
  void ReadValue(size_t column, Value& out) override {
    if (deferred_) {
      deferred_ = false;
      reading_ = OpenRow();
    }
    if (reading_ == nullptr) {
      out = Value();
    } else {
      ReadColumn(reading_, firstColumn_ + static_cast<int>(column), out);
    }
  }

  // OpenRow: the row statement standing on the bound row's id; null when it cannot be read.
  sqlite3_stmt* OpenRow() {
    sqlite3_stmt* st = pool_.Take(rowSql_);
    if (st == nullptr) return nullptr;
    rowOpen_ = st;
    sqlite3_bind_int64(st, 1, rowId_);
    return sqlite3_step(st) == SQLITE_ROW ? st : nullptr;
  }
  void CloseRow() {
    if (sqlite3_stmt* st = std::exchange(rowOpen_, nullptr); st != nullptr) pool_.Give(rowSql_, st);
  }

  int firstColumn_;
  int columnCount_;
  const std::string& rowSql_;
  KeptReads& pool_;                  // lends the row statement
  RowBuffer* bound_ = nullptr;       // the buffer bound to the statement's current row
  int64_t rowId_ = 0;
  bool deferred_ = false;            // the rest is to be read by rowId_ when first needed
  sqlite3_stmt* rowOpen_ = nullptr;  // the row statement in use
  sqlite3_stmt* reading_ = nullptr;  // the statement bound values are read from
};

// RenderedSelect: a select rendered as SQL for a plan (SqliteSelectPlan) and shared with the
// walks opened from it, which may outlive the plan: the text, the values bound and where each
// came from, the result's columns, and one statement of the text kept from walk to walk.
struct RenderedSelect {
  explicit RenderedSelect(std::shared_ptr<KeptReads> reads) : pool(std::move(reads)) {}
  ~RenderedSelect() {
    if (spare != nullptr) pool->Give(sql, spare);  // for the next select of the same text
  }
  RenderedSelect(const RenderedSelect&) = delete;
  RenderedSelect& operator=(const RenderedSelect&) = delete;

  // Rebind: the values for new parameter values, the text unchanged. Raises kPvSyntaxError for
  // a parameter without a value.
  void Rebind(const ParamValues& params) {
    for (size_t i = 0; i < from.size(); ++i) {
      if (from[i].param.empty()) continue;
      values[i] = FindParam(&params, from[i].param, &hints[i]);
      if (from[i].trimmed) ToStoredTextForm(values[i]);
    }
  }

  std::string sql;
  std::vector<Value> values;       // bound at ?1, ?2, ...
  std::vector<BoundFrom> from;     // where each of values came from
  std::vector<size_t> hints;       // where FindParam found each parameter last
  int first = 1;                   // the first result column (0 for a count, which has no row id)
  std::vector<std::string> names;  // the result's column names
  std::string displayName;         // the database's, for messages
  std::string table;               // the table's name as stored
  std::string rowSql;              // the row by its id (RowSqlOf); "" for a count
  sqlite3_stmt* spare = nullptr;   // a statement of sql, reset, for the next walk
  std::shared_ptr<KeptReads> pool;  // the connection's kept reads, which take spare at the end
};

class SqliteSelectPlan;

bool ReadOnlyData(const std::string& hostFile);

class SqliteConnection final : public PvConnection {
public:
  SqliteConnection(sqlite3* db, std::string displayName)
      : db_(db), displayName_(std::move(displayName)), kept_(std::make_shared<KeptReads>(db)) {}

  ~SqliteConnection() override {
    kept_->Close();
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    sqlite3_close_v2(db_);
  }

  const std::string& DisplayName() const override { return displayName_; }

  bool HasTable(std::string_view table) override { return !CanonicalTableName(table).empty(); }

  const TableDef& Describe(std::string_view table) override {
    auto it = tables_.find(LowerKey(table));
    if (it != tables_.end()) return it->second;
    const std::string name = CanonicalTableName(table);
    if (name.empty()) {
      throw EPvDatabaseError(kPvTableNotFound, "Table '" + std::string(table) + "' does not exist in database [" +
                                                   displayName_ + "]");
    }
    TableDef def = ReadTableDef(name);
    return tables_.emplace(LowerKey(table), std::move(def)).first->second;
  }

  ResultSet Select(const SelectStatement& select, const ParamValues& params) override {
    ResultSet result;
    result.columns = SelectEach(select, params, [&](const EngineRow& row) { result.rows.push_back(row); });
    return result;
  }

  std::vector<std::string> SelectEach(const SelectStatement& select, const ParamValues& params,
                                      const std::function<void(const EngineRow&)>& onRow) override {
    EngineRow row;
    return RunSelect(select, params, [&](sqlite3_stmt* st, int first, int n) {
      if (first > 0) row.rowId = sqlite3_column_int64(st, 0);
      row.values.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) ReadColumn(st, first + i, row.values[static_cast<size_t>(i)]);
      onRow(row);
    });
  }

  std::vector<std::string> SelectInto(const SelectStatement& select, const ParamValues& params,
                                      RowStore& rows) override {
    return RunSelect(select, params, [&](sqlite3_stmt* st, int first, int n) { AppendRow(st, first, n, rows); });
  }

  std::unique_ptr<PvSelectPlan> PlanSelect(const SelectStatement& select) override;

  using PvConnection::PrepareSelect;
  std::unique_ptr<PvPreparedSelect> PrepareSelect(const std::vector<const SelectStatement*>& parts,
                                                  std::vector<std::string> paramNames) override;

  // SelectSql: the SQL of a select, its values added to binds and its column names to columns.
  std::string SelectSql(const SelectStatement& select, Binds& binds, std::vector<std::string>& columns) {
    const TableDef& def = Describe(select.table);
    std::string sql = "SELECT ";
    if (select.countAll) {
      sql += "count(*)";
      columns.push_back("COUNT(*)");
    } else {
      sql += "rowid";
      if (select.columns.empty()) {
        for (const ColumnDef& c : def.columns) {
          sql += ", " + Quote(c.name);
          columns.push_back(c.name);
        }
      } else {
        for (const std::string& c : select.columns) {
          const ColumnDef& col = ColumnOf(def, c);
          sql += ", " + Quote(col.name);
          columns.push_back(col.name);
        }
      }
    }
    sql += " FROM " + Quote(def.name);
    if (select.where) sql += " WHERE " + RenderExpr(def, *select.where, binds);
    if (!select.orderBy.empty()) {
      sql += " ORDER BY ";
      for (size_t i = 0; i < select.orderBy.size(); ++i) {
        if (i) sql += ", ";
        sql += ColumnSql(def, select.orderBy[i].column);
        if (select.orderBy[i].descending) sql += " DESC";
      }
    }
    if (select.limit >= 0) sql += " LIMIT " + std::to_string(select.limit);
    if (select.limit >= 0 && select.offset > 0) sql += " OFFSET " + binds.Add(Value(select.offset));
    return sql;
  }

  int64_t Execute(const Statement& statement, const ParamValues& params) override {
    kept_->EndAll();
    if (const auto* c = std::get_if<CreateTableStatement>(&statement)) {
      CreateTable(c->table);
      return 0;
    }
    if (const auto* c = std::get_if<CreateIndexStatement>(&statement)) {
      CreateIndex(c->table, c->index);
      return 0;
    }
    Binds binds;
    binds.params = &params;
    std::string sql;
    std::string tableName;
    if (const auto* u = std::get_if<UpdateStatement>(&statement)) {
      const TableDef& def = Describe(u->table);
      tableName = def.name;
      sql = "UPDATE " + Quote(def.name) + " SET ";
      for (size_t i = 0; i < u->sets.size(); ++i) {
        const ColumnDef& col = ColumnOf(def, u->sets[i].first);
        if (i) sql += ", ";
        sql += Quote(col.name) + " = " + RenderStoredOperand(def, col, *u->sets[i].second, binds);
      }
      if (u->where) sql += " WHERE " + RenderExpr(def, *u->where, binds);
    } else if (const auto* d = std::get_if<DeleteStatement>(&statement)) {
      const TableDef& def = Describe(d->table);
      tableName = def.name;
      sql = "DELETE FROM " + Quote(def.name);
      if (d->where) sql += " WHERE " + RenderExpr(def, *d->where, binds);
    } else if (const auto* ins = std::get_if<InsertStatement>(&statement)) {
      const TableDef& def = Describe(ins->table);
      tableName = def.name;
      std::string names, values;
      for (size_t i = 0; i < ins->columns.size(); ++i) {
        const ColumnDef& col = ColumnOf(def, ins->columns[i]);
        if (i) {
          names += ", ";
          values += ", ";
        }
        names += Quote(col.name);
        values += RenderStoredOperand(def, col, *ins->values[i], binds);
      }
      sql = "INSERT INTO " + Quote(def.name) + " (" + names + ") VALUES (" + values + ")";
    } else {
      throw EPvDatabaseError(kPvSyntaxError, "A SELECT statement returns rows: open it instead of executing it");
    }
    Statement_ st(Prepare(sql));
    Bind(st.get(), binds.values);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) Fail(rc, tableName);
    return sqlite3_changes(db_);
  }

  int64_t InsertRow(std::string_view table, const std::vector<Value>& values) override {
    kept_->EndAll();
    const TableDef& def = Describe(table);
    const size_t n = std::min(def.columns.size(), values.size());
    const std::string& sql = RowSql(insertSql_, def, n, [&] {
      std::string names, marks;
      for (size_t i = 0; i < n; ++i) {
        if (i) {
          names += ", ";
          marks += ", ";
        }
        names += Quote(def.columns[i].name);
        marks += "?";
      }
      return "INSERT INTO " + Quote(def.name) + " (" + names + ") VALUES (" + marks + ")";
    });
    Statement_ st(Prepare(sql));
    const Value none;
    for (size_t i = 0; i < n; ++i) {
      BindValue(st.get(), static_cast<int>(i) + 1, TakesNextNumber(def.columns[i], values[i]) ? none : values[i]);
    }
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) Fail(rc, def.name);
    return sqlite3_last_insert_rowid(db_);
  }

  void UpdateRow(std::string_view table, int64_t rowId, const std::vector<Value>& values) override {
    kept_->EndAll();
    const TableDef& def = Describe(table);
    const size_t n = std::min(def.columns.size(), values.size());
    const std::string& sql = RowSql(updateSql_, def, n, [&] {
      std::string sets;
      for (size_t i = 0; i < n; ++i) {
        if (i) sets += ", ";
        sets += Quote(def.columns[i].name) + " = ?";
      }
      return "UPDATE " + Quote(def.name) + " SET " + sets + " WHERE rowid = ?";
    });
    Statement_ st(Prepare(sql));
    for (size_t i = 0; i < n; ++i) BindValue(st.get(), static_cast<int>(i) + 1, values[i]);
    BindValue(st.get(), static_cast<int>(n) + 1, Value(rowId));
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) Fail(rc, def.name);
  }

  bool DeleteRow(std::string_view table, int64_t rowId) override {
    kept_->EndAll();
    const TableDef& def = Describe(table);
    Statement_ st(Prepare("DELETE FROM " + Quote(def.name) + " WHERE rowid = ?"));
    Bind(st.get(), {Value(rowId)});
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) Fail(rc, def.name);
    return sqlite3_changes(db_) > 0;
  }

  std::optional<EngineRow> ReadRow(std::string_view table, int64_t rowId) override {
    kept_->Check();
    const TableDef& def = Describe(table);
    auto it = readSql_.find(def.name);
    if (it == readSql_.end()) {
      std::string sql = "SELECT rowid";
      for (const ColumnDef& c : def.columns) sql += ", " + Quote(c.name);
      sql += " FROM " + Quote(def.name) + " WHERE rowid = ?";
      it = readSql_.emplace(def.name, std::move(sql)).first;
    }
    Statement_ st(Prepare(it->second));
    Bind(st.get(), {Value(rowId)});
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Fail(rc, def.name);
    EngineRow row;
    row.rowId = rowId;
    row.values.resize(def.columns.size());
    for (size_t i = 0; i < def.columns.size(); ++i) ReadColumn(st.get(), static_cast<int>(i) + 1, row.values[i]);
    return row;
  }

  void RunInTransaction(const std::function<void()>& fn) override {
    if (depth_ > 0) {
      // A part of the outer transaction: a savepoint, so a failure takes back this part alone.
      const std::string savepoint = "pv_part" + std::to_string(depth_);
      Exec("SAVEPOINT " + savepoint);
      ++depth_;
      try {
        fn();
      } catch (...) {
        --depth_;
        kept_->EndAll();
        sqlite3_exec(db_, ("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr);
        throw;
      }
      --depth_;
      Exec("RELEASE " + savepoint);
      return;
    }
    kept_->EndAll();
    Exec("BEGIN IMMEDIATE");
    depth_ = 1;
    try {
      fn();
    } catch (...) {
      depth_ = 0;
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ForgetTables();
      throw;
    }
    depth_ = 0;
    Exec("COMMIT");
  }

  void BeginWrite() override {
    if (depth_ > 0) {
      throw EPvDatabaseError(kPvActive, "A write transaction of database [" + displayName_ + "] is open already");
    }
    kept_->EndAll();
    Exec("BEGIN IMMEDIATE");
    depth_ = 1;
    held_ = true;
  }

  bool TryBeginWrite() override {
    if (depth_ > 0) {
      throw EPvDatabaseError(kPvActive, "A write transaction of database [" + displayName_ + "] is open already");
    }
    kept_->EndAll();
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
    if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(db_), {});
    depth_ = 1;
    held_ = true;
    return true;
  }

  void EndWrite(bool commit) override {
    if (!held_) throw EPvDatabaseError(kPvNotOpen, "No write transaction of database [" + displayName_ + "] is open");
    kept_->EndAll();
    held_ = false;
    depth_ = 0;
    if (commit) {
      const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return;
      const std::string detail = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ForgetTables();
      throw EPvDatabaseError(kPvIoError, "The commit of database [" + displayName_ + "] failed, nothing of it was kept (" +
                                             detail + ")");
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ForgetTables();
  }

  void ProbeWrite() override {
    const char* file = sqlite3_db_filename(db_, "main");
    if (sqlite3_db_readonly(db_, "main") == 1 || (file != nullptr && ReadOnlyData(file))) {
      throw EPvDatabaseError(kPvIoError, "The data is read-only: database [" + displayName_ + "] cannot be written");
    }
    if (depth_ > 0) return;  // inside a transaction the lock is held already
    // Taking the write lock waits for another writer as long as any write would.
    kept_->EndAll();
    Exec("BEGIN IMMEDIATE");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  int SchemaVersion() override {
    kept_->Check();
    Statement_ st(Prepare("PRAGMA user_version"));
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) Fail(rc, {});
    return sqlite3_column_int(st.get(), 0);
  }

  void SetSchemaVersion(int version) override {
    kept_->EndAll();
    Exec("PRAGMA user_version = " + std::to_string(version));
  }

  // DataVersion: this connection's own changes plus the commits of other connections.
  int64_t DataVersion() override {
    kept_->Check();  // a kept snapshot would hold data_version still
    Statement_ st(Prepare("PRAGMA data_version"));
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) Fail(rc, {});
    return sqlite3_total_changes64(db_) + sqlite3_column_int64(st.get(), 0);
  }

private:
  [[noreturn]] void Fail(int rc, const std::string& table) { RaiseError(db_, rc, displayName_, table); }

  // RunSelect: runs a select, calling onRow(statement, first value's column, value count) on
  // each row; answers the column names.
  template <typename OnRow>
  std::vector<std::string> RunSelect(const SelectStatement& select, const ParamValues& params, OnRow&& onRow) {
    kept_->Check();
    Binds binds;
    binds.params = &params;
    std::vector<std::string> columns;
    const std::string sql = SelectSql(select, binds, columns);
    StepAll(sql, binds.values, Describe(select.table).name, select.countAll ? 0 : 1, static_cast<int>(columns.size()),
            onRow);
    return columns;
  }

  // StepAll: runs a rendered select with its values, calling onRow as RunSelect does.
  template <typename OnRow>
  void StepAll(const std::string& sql, const std::vector<Value>& values, const std::string& table, int first, int n,
               OnRow&& onRow) {
    Statement_ st(Prepare(sql));
    Bind(st.get(), values);
    for (;;) {
      const int rc = sqlite3_step(st.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail(rc, table);
      onRow(st.get(), first, n);
    }
  }

  // What a plan asks of its connection (SqliteSelectPlan).
  friend class SqliteSelectPlan;
  // ForgetTables: the tables' definitions are read again when next needed; plans render anew.
  void ForgetTables() {
    tables_.clear();
    ++schemaGeneration_;
  }
  // Render: the select rendered with these values.
  std::shared_ptr<RenderedSelect> Render(const SelectStatement& select, const ParamValues& params) {
    auto rendered = std::make_shared<RenderedSelect>(kept_);
    Binds binds;
    binds.params = &params;
    rendered->sql = SelectSql(select, binds, rendered->names);
    rendered->values = std::move(binds.values);
    rendered->from = std::move(binds.from);
    rendered->hints.assign(rendered->from.size(), 0);
    rendered->first = select.countAll ? 0 : 1;
    rendered->displayName = displayName_;
    rendered->table = Describe(select.table).name;
    if (!select.countAll) rendered->rowSql = RowSqlOf(rendered->table, rendered->names, select.columns.empty());
    return rendered;
  }
  // WalkRendered: a rendered select opened as a walk, on the statement the last walk gave back
  // when there is one; null when the snapshot cannot be held.
  std::unique_ptr<PvSelectWalk> WalkRendered(const std::shared_ptr<RenderedSelect>& rendered);
  // ReadRendered: every row of a rendered select appended to rows.
  void ReadRendered(const RenderedSelect& rendered, RowStore& rows) {
    kept_->Check();
    StepAll(rendered.sql, rendered.values, rendered.table, rendered.first, static_cast<int>(rendered.names.size()),
            [&](sqlite3_stmt* st, int first, int n) { AppendRow(st, first, n, rows); });
  }

  // RowSql: the row statement of a table for its first n columns, made once by build.
  template <typename Build>
  static const std::string& RowSql(std::map<std::pair<std::string, size_t>, std::string>& texts, const TableDef& def,
                                   size_t n, Build&& build) {
    auto key = std::make_pair(def.name, n);
    auto it = texts.find(key);
    if (it == texts.end()) it = texts.emplace(std::move(key), build()).first;
    return it->second;
  }

  void Exec(const std::string& sql) {
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(db_), {});
  }

  // Prepare: the cached statement of the text, prepared on first use. Past kCacheLimit the
  // least recently used statements go, never one that is held or still being stepped.
  CachedStatement& Prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
      useOrder_.splice(useOrder_.begin(), useOrder_, it->second.lru);
      return it->second;
    }
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                      nullptr);
    if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(db_), {});
    Evict(kCacheLimit - 1);
    useOrder_.push_front(sql);
    CachedStatement& cached = cache_[sql];
    cached.stmt = st;
    cached.lru = useOrder_.begin();
    return cached;
  }

  // Evict: finalizes least recently used statements until at most keep remain or only held
  // or busy ones are left.
  void Evict(size_t keep) {
    for (auto at = useOrder_.end(); cache_.size() > keep && at != useOrder_.begin();) {
      --at;
      auto it = cache_.find(*at);
      if (it->second.holds > 0 || sqlite3_stmt_busy(it->second.stmt)) continue;
      sqlite3_finalize(it->second.stmt);
      cache_.erase(it);
      at = useOrder_.erase(at);
    }
  }

  // Bind: the values at marks first, first + 1, ...
  static void Bind(sqlite3_stmt* st, const std::vector<Value>& binds, int first = 1) {
    for (size_t i = 0; i < binds.size(); ++i) BindValue(st, first + static_cast<int>(i), binds[i]);
  }

  std::string CanonicalTableName(std::string_view table) {
    Statement_ st(Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    Bind(st.get(), {Value(table)});
    if (sqlite3_step(st.get()) != SQLITE_ROW) return {};
    return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  }

  TableDef ReadTableDef(const std::string& name) {
    TableDef def;
    def.name = name;
    {
      Statement_ st(Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
      Bind(st.get(), {Value(name)});
      while (sqlite3_step(st.get()) == SQLITE_ROW) {
        ColumnDef c;
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        const bool notNull = sqlite3_column_int(st.get(), 2) != 0;
        const bool pk = sqlite3_column_int(st.get(), 3) != 0;
        const size_t paren = type.find('(');
        std::string width;
        if (paren != std::string::npos) width = type.substr(paren + 1, type.find_first_of(",)", paren) - paren - 1);
        std::optional<ColumnDef> parsed = ParseSqlType(platform::base::Trim(type.substr(0, paren)), width);
        c.type = parsed ? parsed->type : FieldType::kMemo;
        c.width = parsed ? parsed->width : 0;
        if (pk && c.type == FieldType::kInteger) c.type = FieldType::kAutoInc;
        if (notNull && c.type != FieldType::kAutoInc) c.flags |= kRequired;
        def.columns.push_back(std::move(c));
      }
    }
    std::vector<std::pair<std::string, bool>> indexes;
    {
      Statement_ st(Prepare(
          "SELECT name, sql LIKE 'CREATE UNIQUE%' FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
          "AND sql IS NOT NULL ORDER BY rowid"));
      Bind(st.get(), {Value(name)});
      while (sqlite3_step(st.get()) == SQLITE_ROW) {
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                             sqlite3_column_int(st.get(), 1) != 0);
      }
    }
    for (const auto& [stored, unique] : indexes) {
      IndexDef index;
      const size_t sep = stored.find(kIndexSeparator);
      index.name = sep == std::string::npos ? stored : stored.substr(sep + 1);
      index.unique = unique;
      Statement_ st(Prepare("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
      Bind(st.get(), {Value(stored)});
      while (sqlite3_step(st.get()) == SQLITE_ROW) {
        index.columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
      }
      def.indexes.push_back(std::move(index));
    }
    return def;
  }

  void CreateTable(const TableDef& def) {
    if (HasTable(def.name)) {
      throw EPvDatabaseError(kPvAlreadyExists, "Table '" + def.name + "' already exists in database [" +
                                                   displayName_ + "]");
    }
    std::string sql = "CREATE TABLE " + Quote(def.name) + " (";
    bool haveIdentity = false;
    for (size_t i = 0; i < def.columns.size(); ++i) {
      const ColumnDef& c = def.columns[i];
      if (i) sql += ", ";
      sql += Quote(c.name) + " ";
      if (c.type == FieldType::kAutoInc) {
        if (haveIdentity) {
          throw EPvDatabaseError(kPvSyntaxError, "Table '" + def.name + "' may have only one automatic-number column");
        }
        haveIdentity = true;
        sql += "INTEGER PRIMARY KEY";
        continue;
      }
      sql += SqlTypeName(c);
      if (c.required()) sql += " NOT NULL";
      if (def.IsIndexed(c.name)) {
        const bool textual = IsTextType(c.type) || c.type == FieldType::kDate || c.type == FieldType::kTimestamp;
        sql += textual ? " DEFAULT ''" : " DEFAULT 0";
      }
    }
    sql += ")";
    RunInTransaction([&] {
      Exec(sql);
      ForgetTables();
      for (const IndexDef& index : def.indexes) CreateIndex(def.name, index);
    });
    ForgetTables();
  }

  void CreateIndex(std::string_view table, const IndexDef& index) {
    const TableDef& def = Describe(table);
    if (def.FindIndex(index.name)) {
      throw EPvDatabaseError(kPvAlreadyExists, "Index '" + index.name + "' already exists on table '" + def.name + "'");
    }
    std::string sql = std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      Quote(def.name + kIndexSeparator + index.name) + " ON " + Quote(def.name) + " (";
    for (size_t i = 0; i < index.columns.size(); ++i) {
      if (i) sql += ", ";
      sql += Quote(ColumnOf(def, index.columns[i]).name);
    }
    sql += ")";
    const std::string tableName = def.name;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    ForgetTables();
    if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(db_), tableName);
  }

  const ColumnDef& ColumnOf(const TableDef& def, std::string_view column) {
    const ColumnDef* c = def.FindColumn(column);
    if (!c) {
      throw EPvDatabaseError(kPvFieldNotFound, "Column '" + std::string(column) + "' does not exist in table '" +
                                                   def.name + "'");
    }
    return *c;
  }

  std::string ColumnSql(const TableDef& def, std::string_view column) {
    if (column == kRowIdColumn) return "rowid";
    return Quote(ColumnOf(def, column).name);
  }

  // ParamMark: the mark of a parameter given at each run of a prepared select, or empty.
  static std::string ParamMark(const Binds& binds, const std::string& name) {
    if (!binds.slots) return {};
    for (size_t i = 0; i < binds.slots->size(); ++i) {
      if (SameText((*binds.slots)[i], name)) return "?" + std::to_string(i + 1);
    }
    return {};
  }

  // An operand written into a column: a literal or a parameter is stored as the column stores it
  // (a statement with such values is rendered for each run, never bound again by Rebind).
  std::string RenderStoredOperand(const TableDef& def, const ColumnDef& col, const Expr& e, Binds& binds) {
    if (e.kind == Expr::Kind::kLiteral || e.kind == Expr::Kind::kParam) {
      const Value& raw = e.kind == Expr::Kind::kLiteral ? e.value : FindParam(binds.params, e.name);
      if (TakesNextNumber(col, raw)) return binds.Add(Value());
      return binds.Add(def.IsIndexed(col.name) ? IndexKeyValue(col, raw) : StoreValue(col, raw));
    }
    return RenderExpr(def, e, binds);
  }

  // IsFixedTextColumn: e is a fixed-width text column (stored without trailing blanks).
  bool IsFixedTextColumn(const TableDef& def, const Expr& e) {
    if (e.kind != Expr::Kind::kColumn || e.name == kRowIdColumn) return false;
    return ColumnOf(def, e.name).type == FieldType::kString;
  }

  // RenderComparedValue: an operand compared with a fixed-width text column; a text value is
  // bound without its trailing blanks, as the column stores it.
  std::string RenderComparedValue(const TableDef& def, const Expr& e, Binds& binds) {
    if (e.kind != Expr::Kind::kLiteral && (e.kind != Expr::Kind::kParam || !ParamMark(binds, e.name).empty())) {
      return RenderExpr(def, e, binds);
    }
    Value v = e.kind == Expr::Kind::kLiteral ? e.value : FindParam(binds.params, e.name);
    ToStoredTextForm(v);
    return binds.Add(std::move(v), BoundFrom{e.kind == Expr::Kind::kParam ? e.name : std::string(), true});
  }

  std::string RenderExpr(const TableDef& def, const Expr& e, Binds& binds) {
    using K = Expr::Kind;
    auto arg = [&](size_t i) { return RenderExpr(def, *e.args[i], binds); };
    switch (e.kind) {
      case K::kColumn:
        // A unary "+" keeps the column's collation but stops SQLite from seeking by it.
        return unindexed_ > 0 && e.name != kRowIdColumn ? "+" + ColumnSql(def, e.name) : ColumnSql(def, e.name);
      case K::kUnindexed: {
        ++unindexed_;
        std::string inner;
        try {
          inner = arg(0);
        } catch (...) {
          --unindexed_;
          throw;
        }
        --unindexed_;
        return inner;
      }
      case K::kLiteral: return binds.Add(e.value);
      case K::kParam: {
        std::string mark = ParamMark(binds, e.name);
        return mark.empty() ? binds.Add(FindParam(binds.params, e.name), BoundFrom{e.name, false}) : mark;
      }
      case K::kCompare: {
        const bool fixedText = IsFixedTextColumn(def, *e.args[0]) || IsFixedTextColumn(def, *e.args[1]);
        std::string left = fixedText ? RenderComparedValue(def, *e.args[0], binds) : arg(0);
        return "(" + left + " " + e.name + " " + (fixedText ? RenderComparedValue(def, *e.args[1], binds) : arg(1)) + ")";
      }
      case K::kAnd:
      case K::kOr: {
        std::string out = "(";
        for (size_t i = 0; i < e.args.size(); ++i) {
          if (i) out += e.kind == K::kAnd ? " AND " : " OR ";
          out += arg(i);
        }
        return out + ")";
      }
      case K::kNot: return "(NOT " + arg(0) + ")";
      case K::kLike: {
        std::string pattern = arg(1);
        std::string value = arg(0);
        return std::string(e.negated ? "(NOT " : "(") + "pv_like(" + pattern + ", " + value + "))";
      }
      case K::kIn: {
        const bool fixedText = IsFixedTextColumn(def, *e.args[0]);
        std::string out = "(" + arg(0) + (e.negated ? " NOT IN (" : " IN (");
        for (size_t i = 1; i < e.args.size(); ++i) {
          if (i > 1) out += ", ";
          out += fixedText ? RenderComparedValue(def, *e.args[i], binds) : arg(i);
        }
        return out + "))";
      }
      case K::kIsNull: return "(" + arg(0) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
      case K::kLower: return "pv_lower(" + arg(0) + ")";
      case K::kUpper: return "pv_upper(" + arg(0) + ")";
      case K::kToDate: return "date(" + arg(0) + ")";
      case K::kRowCompare: {
        const size_t n = e.args.size() / 2;
        std::string left = "(", right = "(";
        for (size_t i = 0; i < n; ++i) {
          if (i) left += ", ";
          left += arg(i);
        }
        for (size_t i = n; i < 2 * n; ++i) {
          if (i > n) right += ", ";
          right += arg(i);
        }
        return "(" + left + ") " + e.name + " " + right + "))";
      }
    }
    throw EPvDatabaseError(kPvSyntaxError, "Unsupported expression");
  }

  sqlite3* db_;
  std::string displayName_;
  static constexpr size_t kCacheLimit = 256;
  std::unordered_map<std::string, CachedStatement> cache_;  // node-based: a held entry never moves
  std::list<std::string> useOrder_;                         // cache keys, most recently used first
  std::map<std::string, TableDef> tables_;
  std::map<std::string, std::string> readSql_;
  std::map<std::pair<std::string, size_t>, std::string> insertSql_;
  std::map<std::pair<std::string, size_t>, std::string> updateSql_;
  int64_t schemaGeneration_ = 0;  // counts ForgetTables
  int depth_ = 0;
  bool held_ = false;  // the outer transaction is BeginWrite's
  int unindexed_ = 0;
  std::shared_ptr<KeptReads> kept_;
};

// A select prepared once (of one or several parts, see PvConnection::PrepareSelect): its
// statements stay compiled; each run binds the parameters and takes the first row. Unless the
// run is kept open (FetchFirst with keepOpen, outside any transaction), it resets then, so no
// read transaction outlives the call and every run sees the rows as they are now, and the row
// is converted whole. A kept one is stepped on by FetchNext until the connection ends its kept
// reads (KeptReads); its rows are bound to the statement and converted value by value as they
// are read: before the statement moves off a row it converts what is left (End), and when a
// step finds no further row, the rest of the previous row is read again by its row id in the
// same snapshot (BoundRow). It owns its statements; a connection closed before it lingers until
// they are finalized.
class SqlitePreparedSelect final : public PvPreparedSelect, public KeptRead {
public:
  SqlitePreparedSelect(std::vector<sqlite3_stmt*> parts, int paramCount, int firstColumn, int columnCount,
                       std::string displayName, std::string table, std::string rowSql,
                       std::shared_ptr<KeptReads> kept)
      : parts_(std::move(parts)),
        paramCount_(paramCount),
        firstColumn_(firstColumn),
        columnCount_(columnCount),
        displayName_(std::move(displayName)),
        table_(std::move(table)),
        rowSql_(std::move(rowSql)),
        keepable_(!rowSql_.empty()),
        kept_(std::move(kept)),
        bound_(firstColumn, columnCount, rowSql_, *kept_) {}
  ~SqlitePreparedSelect() override {
    if (open_) End(true);
    for (sqlite3_stmt* st : parts_) sqlite3_finalize(st);
  }
  SqlitePreparedSelect(const SqlitePreparedSelect&) = delete;
  SqlitePreparedSelect& operator=(const SqlitePreparedSelect&) = delete;

  bool FetchFirst(const std::vector<Value>& params, int64_t& rowId, RowBuffer& row, bool keepOpen) override {
    if (kept_->db == nullptr) RaiseClosed();
    kept_->Check();
    if (open_) End(true);
    // A kept run needs the row statement and the snapshot held (Start); params outlive the
    // run otherwise, so their text is bound in place (a kept run binds copies, as they must
    // outlive the call); every run binds every parameter anew.
    bool keep = keepOpen && keepable_ && kept_->MayKeep();
    if (keep) {
      keep = kept_->Start(this);
      open_ = keep;
    }
    static const Value kMissing;
    for (sqlite3_stmt* st : parts_) {
      for (int i = 0; i < paramCount_; ++i) {
        const size_t at = static_cast<size_t>(i);
        BindValue(st, i + 1, at < params.size() ? params[at] : kMissing, !keep);
      }
    }
    part_ = 0;
    // A run of several parts that is not kept holds the snapshot from its first part to its last.
    const bool held = !keep && parts_.size() > 1 && kept_->Hold();
    Next found = Next::kEnd;
    try {
      found = Step(rowId, row);
    } catch (...) {
      if (held) kept_->Release();
      throw;
    }
    if (!keep && found == Next::kRow) sqlite3_reset(parts_[part_]);
    if (held) kept_->Release();
    return found == Next::kRow;
  }

  Next FetchNext(int64_t& rowId, RowBuffer& row) override {
    if (kept_->db == nullptr) return Next::kNotKept;
    kept_->Check();
    if (!open_) return Next::kNotKept;
    return Step(rowId, row);
  }

  // End: converts the rest of the row bound to the kept run and resets it (forget: also takes
  // it off the connection's list).
  void End(bool forget) override {
    bound_.Detach();
    sqlite3_reset(parts_[part_]);
    open_ = false;
    if (forget) kept_->Forget(this);
  }

private:
  // Step: the next row (of this part, else of the parts after it) into rowId and row: bound
  // to the statement when the run is kept, converted whole otherwise.
  Next Step(int64_t& rowId, RowBuffer& row) {
    if (!bound_.BoundTo(row)) bound_.Detach();  // another buffer's row is converted before the statement moves
    int rc = sqlite3_step(parts_[part_]);
    while (rc == SQLITE_DONE && part_ + 1 < parts_.size()) {
      sqlite3_reset(parts_[part_]);
      rc = sqlite3_step(parts_[++part_]);
    }
    if (rc != SQLITE_ROW) {
      // Past the bound row without another: its values not read yet come from the row read
      // again by its id, in the snapshot the kept reads still hold.
      bound_.Defer();
      bound_.Detach();
      if (open_) End(true);
      sqlite3_reset(parts_[part_]);
      if (rc == SQLITE_DONE) return Next::kEnd;
      RaiseError(kept_->db, rc, displayName_, table_);
    }
    sqlite3_stmt* st = parts_[part_];
    rowId = firstColumn_ > 0 ? sqlite3_column_int64(st, 0) : 0;
    if (open_) {
      bound_.Bind(row, st, rowId);
    } else {
      std::vector<Value>& values = row.Overwrite(static_cast<size_t>(columnCount_));
      for (int i = 0; i < columnCount_; ++i) ReadColumn(st, firstColumn_ + i, values[static_cast<size_t>(i)]);
    }
    return Next::kRow;
  }

  [[noreturn]] void RaiseClosed() const {
    throw EPvDatabaseError(kPvNotOpen, "The database [" + displayName_ + "] is closed");
  }

  std::vector<sqlite3_stmt*> parts_;  // one statement per part, in the order their rows come
  size_t part_ = 0;                   // the part being stepped
  int paramCount_;
  int firstColumn_;
  int columnCount_;
  std::string displayName_;
  std::string table_;
  std::string rowSql_;  // the row by its id, for the bound row; "" for a count
  bool keepable_;  // a run may be kept: its rows can be read again by id (not a count)
  std::shared_ptr<KeptReads> kept_;
  BoundRow bound_;  // the kept run's current row
  bool open_ = false;  // a kept run stands after the row it answered last
};

void KeptReads::EndAll() {
  if (open.empty()) return;
  for (KeptRead* s : open) s->End(false);
  open.clear();
  Release();
}

// A select walked forward (PvSelectWalk): a statement of its own (the one its rendered select
// keeps between walks, else one lent by the kept reads), kept stepped in the connection's kept
// snapshot (KeptReads) from the moment it is opened. Its rows are bound to the statement and
// converted value by value as they are read; past the end of the walk the last row's values
// not read yet are read by its id when needed, and the snapshot stays held until the result
// is read whole (Store) or the walk goes. When the connection ends its kept reads, the
// statement runs again from its first row in the snapshot still held, into a store.
class SqliteSelectWalk final : public PvSelectWalk, public KeptRead {
public:
  SqliteSelectWalk(std::shared_ptr<RenderedSelect> select, sqlite3_stmt* st, std::shared_ptr<KeptReads> kept)
      : select_(std::move(select)),
        st_(st),
        columnCount_(static_cast<int>(select_->names.size())),
        kept_(std::move(kept)),
        bound_(1, columnCount_, select_->rowSql, *kept_) {}
  ~SqliteSelectWalk() override {
    if (state_ != State::kStored) {
      bound_.Detach();
      kept_->Forget(this);
    }
    // The statement goes back to its select for the next walk (or to the kept reads).
    if (select_->spare == nullptr && kept_->db != nullptr) {
      sqlite3_reset(st_);
      select_->spare = st_;
    } else {
      kept_->Give(select_->sql, st_);
    }
  }
  SqliteSelectWalk(const SqliteSelectWalk&) = delete;
  SqliteSelectWalk& operator=(const SqliteSelectWalk&) = delete;

  Next Step(RowBuffer& row) override {
    if (state_ != State::kStored && kept_->db != nullptr) kept_->Check();
    if (state_ == State::kStored) return Next::kStored;
    if (state_ == State::kDone) return Next::kEnd;
    if (!bound_.BoundTo(row)) bound_.Detach();
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      bound_.Bind(row, st_, sqlite3_column_int64(st_, 0));
      return Next::kRow;
    }
    bound_.Defer();
    sqlite3_reset(st_);
    state_ = State::kDone;
    if (rc != SQLITE_DONE) RaiseError(kept_->db, rc, select_->displayName, select_->table);
    return Next::kEnd;
  }

  void Store(RowStore& rows) override {
    if (state_ != State::kStored) End(true);
    if (!failure_.empty()) throw EPvDatabaseError(kPvIoError, failure_);
    rows = std::move(stored_);
    stored_ = RowStore();
  }

  // End: the current row converted while the statement stands on it, then every row again
  // from the first into the store; an error is kept for Store to raise (a write is waiting).
  void End(bool forget) override {
    if (state_ == State::kStored) return;
    bound_.Detach();
    sqlite3_reset(st_);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) AppendRow(st_, 1, columnCount_, stored_);
    if (rc != SQLITE_DONE) {
      failure_ = "Database error in table '" + select_->table + "' of database [" + select_->displayName +
                 "]: " + sqlite3_errmsg(kept_->db);
    }
    sqlite3_reset(st_);
    state_ = State::kStored;
    if (forget) kept_->Forget(this);
  }

private:
  enum class State { kLive, kDone, kStored };

  std::shared_ptr<RenderedSelect> select_;  // before bound_, which reads its row statement's text
  sqlite3_stmt* st_;
  int columnCount_;
  std::shared_ptr<KeptReads> kept_;
  BoundRow bound_;
  State state_ = State::kLive;
  RowStore stored_;
  std::string failure_;  // why the result could not be read whole
};

std::unique_ptr<PvSelectWalk> SqliteConnection::WalkRendered(const std::shared_ptr<RenderedSelect>& rendered) {
  sqlite3_stmt* st = std::exchange(rendered->spare, nullptr);
  if (st == nullptr && (st = kept_->Take(rendered->sql)) == nullptr) Fail(sqlite3_extended_errcode(db_), rendered->table);
  Bind(st, rendered->values);
  auto walk = std::make_unique<SqliteSelectWalk>(rendered, st, kept_);
  if (!kept_->Start(walk.get())) return nullptr;
  return walk;
}

// The select plan of this engine: the select rendered once and bound again with new values at
// each open; rendered anew once the connection forgot the tables' definitions (a table or an
// index created, a transaction rolled back). SQLite itself prepares the statement again when
// the database's schema changed (also by another connection).
class SqliteSelectPlan final : public PvSelectPlan {
public:
  SqliteSelectPlan(SqliteConnection& connection, const SelectStatement& select)
      : connection_(connection), select_(select) {}

  std::unique_ptr<PvSelectWalk> Walk(const ParamValues& params) override {
    connection_.kept_->Check();
    if (select_.countAll || !connection_.kept_->MayKeep()) return nullptr;
    Ready(params);
    return connection_.WalkRendered(rendered_);
  }

  void ReadInto(const ParamValues& params, RowStore& rows) override {
    Ready(params);
    connection_.ReadRendered(*rendered_, rows);
  }

  const std::vector<ColumnDef>& Columns() const override { return columns_; }

private:
  // Ready: the rendered select bound to these values, rendered anew when there is none yet or
  // the tables' definitions were forgotten since (a failed rendering leaves the plan as it was).
  void Ready(const ParamValues& params) {
    if (rendered_ && generation_ == connection_.schemaGeneration_) {
      rendered_->Rebind(params);
      return;
    }
    const int64_t generation = connection_.schemaGeneration_;
    std::shared_ptr<RenderedSelect> rendered = connection_.Render(select_, params);
    std::vector<ColumnDef> columns = ResultColumns(connection_.Describe(select_.table), rendered->names);
    rendered_ = std::move(rendered);
    columns_ = std::move(columns);
    generation_ = generation;
  }

  SqliteConnection& connection_;  // only while it lives: the plan is dropped before, or left unused
  const SelectStatement& select_;
  std::shared_ptr<RenderedSelect> rendered_;
  int64_t generation_ = 0;  // the connection's schemaGeneration_ when rendered_ was made
  std::vector<ColumnDef> columns_;
};

std::unique_ptr<PvSelectPlan> SqliteConnection::PlanSelect(const SelectStatement& select) {
  return std::make_unique<SqliteSelectPlan>(*this, select);
}

std::unique_ptr<PvPreparedSelect> SqliteConnection::PrepareSelect(const std::vector<const SelectStatement*>& parts,
                                                                  std::vector<std::string> paramNames) {
  if (parts.empty()) throw EPvDatabaseError(kPvSyntaxError, "A select of no parts");
  const SelectStatement& first = *parts.front();
  const std::string table = Describe(first.table).name;
  std::vector<sqlite3_stmt*> statements;
  std::vector<std::string> columns;
  int slots = 0;
  try {
    for (const SelectStatement* part : parts) {
      Binds binds;
      binds.slots = &paramNames;
      std::vector<std::string> partColumns;
      const std::string sql = SelectSql(*part, binds, partColumns);
      if (statements.empty()) {
        columns = std::move(partColumns);
      } else if (partColumns != columns || part->countAll != first.countAll) {
        throw EPvDatabaseError(kPvSyntaxError, "The parts of a select give different columns");
      }
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                             nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(sqlite3_extended_errcode(db_), table);
      }
      statements.push_back(st);
      Bind(st, binds.values, binds.SlotCount() + 1);
      slots = binds.SlotCount();
    }
  } catch (...) {
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
    throw;
  }
  std::string rowSql;
  if (!first.countAll) rowSql = RowSqlOf(table, columns, first.columns.empty());
  return std::make_unique<SqlitePreparedSelect>(std::move(statements), slots, first.countAll ? 0 : 1,
                                                static_cast<int>(columns.size()), displayName_, table,
                                                std::move(rowSql), kept_);
}

}  // namespace

namespace {

// ReadOnlyData: an existing database file the user may only read (the file or its folder not
// writable, or the machine's denywrite fault on either): it is opened for reading only.
bool ReadOnlyData(const std::string& hostFile) {
  if (::access(hostFile.c_str(), F_OK) != 0) return false;  // a new database is made
  const std::string folder = hostFile.substr(0, hostFile.find_last_of('/'));
  if (::access(hostFile.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0) return true;
  std::string winPath;
  return platform::winenv::HostToWinPath(hostFile, winPath) && platform::winenv::WriteDeniedByFault(winPath);
}

// OpenReadOnly: a read-only connection. A reader who may not write the folder cannot make
// the files a shared read needs; with no write-ahead log present nothing is pending, so the
// file is then read as it is (immutable).
int OpenReadOnly(const std::string& hostFile, sqlite3*& db) {
  int rc = sqlite3_open_v2(hostFile.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK || ::access((hostFile + "-wal").c_str(), F_OK) == 0) return rc;
  sqlite3_close_v2(db);
  db = nullptr;
  std::string uri = "file:";
  for (char c : hostFile) {
    const auto u = static_cast<unsigned char>(c);
    if (platform::base::IsAsciiAlpha(c) || platform::base::IsAsciiDigit(c) || std::strchr("/._-", c) != nullptr) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(u));
      uri += escaped;
    }
  }
  uri += "?immutable=1";
  return sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

}  // namespace

std::shared_ptr<PvConnection> OpenSqliteDatabase(const std::string& hostFile, const std::string& displayName) {
  sqlite3* db = nullptr;
  const bool readOnly = ReadOnlyData(hostFile);
  const int rc = readOnly ? OpenReadOnly(hostFile, db)
                          : sqlite3_open_v2(hostFile.c_str(), &db,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw EPvDatabaseError(kPvIoError, "Unable to open database [" + displayName + "]: " + detail);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_create_collation(db, "PVSTR", SQLITE_UTF8, nullptr, PadCompare);
  const int fnFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "pv_like", 2, fnFlags, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "pv_lower", 1, fnFlags, nullptr, CaseFunction, nullptr, nullptr);
  static int upperTag = 1;
  sqlite3_create_function(db, "pv_upper", 1, fnFlags, &upperTag, CaseFunction, nullptr, nullptr);
  // Pages are read through a memory map of up to 256 MB (no system call per page, nothing
  // copied), and a page cache of up to 32 MB (grown only as pages are read) serves the rest:
  // with SQLite's default 2 MB a walk through a large table reads most pages from the file again.
  sqlite3_exec(db, "PRAGMA mmap_size = 268435456; PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
  // Switching a new file to WAL needs it alone for a moment; SQLite's busy handler does not
  // cover that step, so a process that meets another one doing the same waits here through
  // the engine's own sleep, as the busy handler would (at most the busy time-out).
  int rcWal = SQLITE_OK;
  std::string detail;
  // A read-only database is read as it is (its journal mode is the writers' business).
  for (int attempt = 0; attempt < 1000 && !readOnly; ++attempt) {
    char* err = nullptr;
    rcWal = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, &err);
    detail = err ? err : "";
    sqlite3_free(err);
    if ((rcWal & 0xff) != SQLITE_BUSY && (rcWal & 0xff) != SQLITE_LOCKED) break;
    sqlite3_sleep(10);
  }
  if (rcWal != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw EPvDatabaseError(kPvIoError, "Unable to open database [" + displayName + "]: " + detail);
  }
  platform::sqlite::CapAtDiskFullFault(db, hostFile);
  return std::make_shared<SqliteConnection>(db, displayName);
}

}  // namespace platform::pvdb
