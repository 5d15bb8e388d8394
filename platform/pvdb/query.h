// File: platform/pvdb/query.h
// TPvQuery: an SQL statement on a database, in the manner of the original query component.
// The text is parsed into the restricted grammar (sql_grammar.h) and run with bound values;
// a text outside it is refused with kPvSyntaxError and never reaches the engine. Parameters
// are written ":name" and set through ParamByName.
//
//   TPvQuery q("theQuery");
//   q.SetDatabaseName(sqlname);
//   q.SetSQL("Select * from Customer where AgyCode = '01' and RelatedClt = '    17'");
//   q.Open();
//   for (q.First(); !q.Eof(); q.Next()) use(q.FieldByName("Number").AsString());
//   q.Close();
//
//   q.SetSQL("Update SuspItem set Status = 'CLS' where AgyCode = :agy");
//   q.ParamByName("agy").SetAsString("01");
//   q.ExecSQL();                 // q.RowsAffected()
//
// The result is the rows as they were at Open; later writes, by this program or another, never
// show in it. A select of rows (not a count) is read as it is walked forward: Next takes the
// next row from the engine and a field is converted when it is read. Any other move, and
// RecordCount, first read the whole result (as Open does when the engine cannot walk it, e.g.
// inside a transaction), as does the engine before the connection writes or once it sees
// another's commit. The rows are read-only. ExecSQL runs UPDATE, DELETE, INSERT,
// CREATE TABLE and CREATE INDEX; given a SELECT it opens it afresh (RowsAffected -1).
//
// A query opened again and again (a look-up once a record) keeps, across Close and Open, its
// parsed text, its database's connection and its select made ready on it (PvSelectPlan), while
// its text, its database name and the name table stay the same; the parameters' values are
// bound anew at every Open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/dataset.h"
#include "platform/pvdb/engine.h"
#include "platform/pvdb/row_store.h"

namespace platform::pvdb {

// TPvParam: one ":name" parameter of a query.
class TPvParam {
public:
  explicit TPvParam(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const Value& AsValue() const { return value_; }
  void SetValue(const Value& value) { value_ = value; }
  void SetAsString(std::string_view text) { value_ = Value(text); }
  void SetAsInteger(int64_t value) { value_ = Value(value); }
  void SetAsFloat(double value) { value_ = Value(value); }
  void SetAsBoolean(bool value) { value_ = Value(value); }
  // SetAsDateTime: "yyyy-mm-dd" for a whole day, else "yyyy-mm-dd hh:nn:ss.zzz".
  void SetAsDateTime(platform::base::TDateTime value);
  void Clear() { value_ = Value(); }

private:
  std::string name_;
  Value value_;
};

class TPvQuery : public TPvDataSet, private RowBuffer::Source {
public:
  explicit TPvQuery(std::string name = "PvQuery");
  ~TPvQuery() override;

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string_view name);  // kPvActive while open
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(std::string_view name) { sessionName_ = name; }

  // The statement text. Setting it closes the query and rebuilds the parameter list (values
  // of parameters that keep their name are kept); the same text again changes nothing else.
  const std::string& SQL() const { return sql_; }
  void SetSQL(std::string_view text);
  void ClearSQL() { SetSQL({}); }
  void AddSQL(std::string_view line);  // appends a line, as SQL.Add

  int ParamCount() const { return static_cast<int>(params_.size()); }
  TPvParam& Params(int index) { return params_.at(static_cast<size_t>(index)); }
  TPvParam& ParamByName(std::string_view name);  // kPvFieldNotFound when the text has no such parameter

  void Open() override;
  void Close() override;
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  int64_t RecordCount() override;
  int64_t RecNo() override;
  bool MoveTo(int64_t recNo) override;
  TPvBookmark GetBookmark() override;
  bool GotoBookmark(const TPvBookmark& mark) override;
  int64_t DataStamp() override { return opened_; }

private:
  // Parse: the statement, parsed once per text.
  const ParsedSql& Parse();
  // BoundParams: the parameters' names and values, as the engine takes them.
  const ParamValues& BoundParams();
  // Show: row i of the result becomes the current row; its values are read from the result
  // as the fields are read.
  void Show(size_t i);
  // ReadWhole: a result being walked is read whole into rows_ (the current row stays current).
  void ReadWhole();
  void ReadValue(size_t column, Value& out) override { rows_.ReadValue(current_, column, out); }

  std::string databaseName_;
  std::string sessionName_;
  std::string sql_;
  std::vector<TPvParam> params_;
  std::unique_ptr<ParsedSql> parsed_;  // the text parsed, null until it parses
  KeptConnection kept_;  // the database's connection, kept across Close and Open
  std::shared_ptr<PvConnection> connection_;
  // The parsed select kept ready on the connection it was made on (null until the first open,
  // dropped with the statement); the connection it names is only compared, never used.
  std::unique_ptr<PvSelectPlan> plan_;
  std::weak_ptr<PvConnection> planned_;
  ParamValues bound_;  // BoundParams' list
  std::unique_ptr<PvSelectWalk> walk_;  // the result while it is walked forward, else null
  RowStore rows_;  // the whole result once read; the buffer is bound to its current row
  size_t current_ = 0;  // the current row's number
  int64_t opened_ = 0;  // counts opens and closes: the rows change only then
  int64_t rowsAffected_ = 0;
};

}  // namespace platform::pvdb
