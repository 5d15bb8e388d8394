// File: platform/pvdb/dataset.h
// TPvField and TPvDataSet: what the table (table.h) and query (query.h) components share:
// the fields of the current row with typed access by name (case-insensitive), the display
// hooks, the state (inactive, browse, edit, insert) and the BOF/EOF flags.
//
//   table.FieldByName("Name").AsString();
//   table.FieldByName("IsPrimary").AsBoolean();
//   table.SetOnGetText("Phone1", [](const TPvField& f, std::string& text, bool) { text = Format(f.AsString()); });
//
// Who may call it: any code of the system holding a table or query component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/pvdb/catalog.h"
#include "platform/pvdb/row_buffer.h"
#include "platform/pvdb/value.h"

namespace platform::pvdb {

class TPvDataSet;

enum class DataSetState { kInactive, kBrowse, kEdit, kInsert };

// TPvBookmark: a place in a data set, taken by GetBookmark and gone back to by GotoBookmark:
// the current row (a table's row id, a query's row number; -1 when there is none) and the
// BOF/EOF flags. Two rows with the same values are still two places.
struct TPvBookmark {
  int64_t row = -1;
  bool bof = true;
  bool eof = true;
};

// TPvPlace: a place with the row read there, taken by Place and stood on again by BackTo.
struct TPvPlace {
  TPvBookmark mark;
  std::vector<Value> row;  // the row's values as read (a table's; empty without a row)
};

// TPvField: one column of the current row of a table or query.
class TPvField {
public:
  // GetTextHook: the display hook of the original's OnGetText: it receives the field and
  // fills text; displayText is true for DisplayText, false for Text.
  using GetTextHook = std::function<void(const TPvField& sender, std::string& text, bool displayText)>;

  TPvField(TPvDataSet& owner, int index, ColumnDef column) : owner_(owner), index_(index), column_(std::move(column)) {}

  const std::string& FieldName() const { return column_.name; }
  FieldType DataType() const { return column_.type; }
  int Size() const { return column_.width; }
  bool Required() const { return column_.required(); }
  int Index() const { return index_; }
  const ColumnDef& Column() const { return column_; }

  // Reading. A null field reads as "", 0, 0.0, False and 0.0 (date). A text that is not a
  // number, Boolean or date raises platform::base::EConvertError as the original does.
  bool IsNull() const;
  std::string AsString() const;    // numbers through IntToStr/FloatToStr, Booleans "True"/"False", dates DateToStr
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  platform::base::TDateTime AsDateTime() const;
  Value AsValue() const;           // the stored value

  // Writing: only while the dataset is in edit or insert state (else kPvNotEditing). The
  // value is converted to what the column stores at once (cut to width, numbers parsed;
  // kPvConvertError when it does not convert). An empty text makes a non-text field null.
  void SetAsString(std::string_view text);
  void SetAsInteger(int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(platform::base::TDateTime value);
  void SetValue(const Value& value);
  void Clear();

  // Text / DisplayText: through OnGetText when set, else AsString.
  std::string Text() const;
  std::string DisplayText() const;

  GetTextHook OnGetText;

private:
  const Value& Current() const;

  TPvDataSet& owner_;
  int index_;
  ColumnDef column_;
};

// TPvDataSet: the shared base of TPvTable and TPvQuery.
class TPvDataSet {
public:
  explicit TPvDataSet(std::string name) : name_(std::move(name)) {}
  virtual ~TPvDataSet() = default;
  TPvDataSet(const TPvDataSet&) = delete;
  TPvDataSet& operator=(const TPvDataSet&) = delete;

  // Name: the component's name (used in messages).
  const std::string& Name() const { return name_; }

  virtual void Open() = 0;
  virtual void Close() = 0;
  bool Active() const { return state_ != DataSetState::kInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  DataSetState State() const { return state_; }

  virtual void First() = 0;
  virtual void Prior() = 0;
  virtual void Next() = 0;
  virtual void Last() = 0;
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return bof_ && eof_; }
  virtual int64_t RecordCount() = 0;

  // RecNo: the place of the current row among the rows (0 for the first, in the current
  // order and filter); -1 when there is no current row. A query answers at once; a table
  // counts the rows before its current one.
  virtual int64_t RecNo() = 0;
  // MoveTo: makes row recNo (counted as RecNo) current, BOF and EOF cleared. False, with the
  // position unchanged, when there is no such row.
  virtual bool MoveTo(int64_t recNo) = 0;
  // GetBookmark / GotoBookmark: the current place, and back to it with its flags (cheap for
  // both). GotoBookmark answers false, the position unchanged, when the row is gone or no
  // longer passes the filter.
  virtual TPvBookmark GetBookmark() = 0;
  virtual bool GotoBookmark(const TPvBookmark& mark) = 0;
  // DataStamp: changes whenever the rows, their order or their filter may have changed, so a
  // reader may keep row numbers it worked out while the stamp stays.
  virtual int64_t DataStamp() = 0;
  // Place / BackTo: the current place with the row read there, and back to it, for a reader
  // that moves the cursor meanwhile (a grid reading its rows). The row is read again when it
  // is still there; one gone meanwhile (another user deleted it) is stood on again as it was
  // read, as when a row is deleted under the cursor, so the current row never becomes another
  // one. A query's rows stay as read: its bookmark is enough.
  virtual TPvPlace Place() { return {GetBookmark(), {}}; }
  virtual void BackTo(const TPvPlace& place) { (void)GotoBookmark(place.mark); }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TPvField& Fields(int index);
  // FieldByName: raises kPvFieldNotFound; FindField answers null instead.
  TPvField& FieldByName(std::string_view name);
  TPvField* FindField(std::string_view name);
  // SetOnGetText: a display hook for the named field that survives closing and opening.
  void SetOnGetText(std::string_view fieldName, TPvField::GetTextHook hook);

  bool Modified() const { return modified_; }

protected:
  friend class TPvField;

  void RequireActive() const;
  // BuildFields: makes the fields of the given columns (applying the stored hooks) and an
  // empty buffer.
  void BuildFields(const std::vector<ColumnDef>& columns);
  void DropFields();
  void ClearBuffer();
  // StoreField: called by TPvField writers.
  virtual void StoreField(int index, Value value);

  std::string name_;
  DataSetState state_ = DataSetState::kInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  std::vector<std::unique_ptr<TPvField>> fields_;
  std::vector<std::unique_ptr<TPvField>> spareFields_;  // the fields of the last close
  RowBuffer buffer_;  // the current row
  std::vector<std::pair<std::string, TPvField::GetTextHook>> hooks_;
};

// Stored forms of dates: "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss.zzz".
std::string DateToStoredText(platform::base::TDateTime value, bool withTime);
bool StoredTextToDate(std::string_view text, platform::base::TDateTime& value);

}  // namespace platform::pvdb
