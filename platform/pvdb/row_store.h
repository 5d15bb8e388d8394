// File: platform/pvdb/row_store.h
// RowStore: the rows of a query result packed one after another in one block of bytes, so
// that a result of many rows costs about the size of its data rather than an object per
// value. A row is read back into a caller's buffer, whose text storage is reused.
//
//   RowStore rows;
//   rows.Append(values);
//   rows.Read(0, buffer);
//
// Who may call it: the components of this folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/pvdb/value.h"

namespace platform::pvdb {

class RowStore {
public:
  void Append(const std::vector<Value>& values);
  // Read: row i (0 <= i < Size()) into values, resized to the row's column count.
  void Read(size_t i, std::vector<Value>& values) const;
  size_t Size() const { return starts_.size(); }
  bool Empty() const { return starts_.empty(); }
  void Clear();

private:
  std::string bytes_;
  std::vector<size_t> starts_;  // offset of each row in bytes_
};

}  // namespace platform::pvdb
