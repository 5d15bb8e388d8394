// File: platform/pvdb/row_store.h
// RowStore: the rows of a query result packed one after another in one block of bytes, so
// that a result of many rows costs about the size of its data rather than an object per
// value. A row is read back into a caller's buffer, whose text storage is reused, whole or
// one value at a time (reading a row's values in column order costs one pass over the row).
//
//   RowStore rows;
//   rows.Append(values);
//   rows.Read(0, buffer);
//   rows.ReadValue(0, 2, value);
//
// Who may call it: the components of this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/value.h"

namespace platform::pvdb {

class RowStore {
public:
  void Append(const std::vector<Value>& values);
  // StartRow, then one Add per value: a row appended value by value, as read from a result.
  void StartRow(size_t columns);
  void AddNull();
  void AddInteger(int64_t v);
  void AddFloat(double v);
  void AddText(std::string_view v);
  // Read: row i (0 <= i < Size()) into values, resized to the row's column count.
  void Read(size_t i, std::vector<Value>& values) const;
  // Columns: the column count of row i; ReadValue: value `column` (< Columns(i)) of row i.
  size_t Columns(size_t i) const;
  void ReadValue(size_t i, size_t column, Value& out) const;
  size_t Size() const { return starts_.size(); }
  bool Empty() const { return starts_.empty(); }
  void Clear();

private:
  std::string bytes_;
  std::vector<size_t> starts_;  // offset of each row in bytes_
  // The last value ReadValue found: a later column of the same row is looked for from there.
  mutable size_t lastRow_ = SIZE_MAX;
  mutable size_t lastColumn_ = 0;
  mutable size_t lastOffset_ = 0;
};

}  // namespace platform::pvdb
