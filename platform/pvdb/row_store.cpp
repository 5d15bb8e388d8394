/*
 * Packs result rows into the one string bytes_, with starts_ holding each row's offset: a row is a
 * 4-byte column count, then for each value a kind byte and its payload. Rows are written whole by
 * Append, or by StartRow and one Add per column. They are read whole by Read, or value by value by
 * ReadValue, which remembers where its last value began.
 */
#include "platform/pvdb/row_store.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::pvdb {
namespace {

// A row: its column count, then each value as a kind byte and its bytes (an integer or a
// double as 8 bytes, text as its length in 8 bytes and the characters).
template <typename T>
void Put(std::string& out, T v) {
  // memcpy copies the value's bytes in the machine's own order and layout, which Take reads back
  // the same way.
  char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  out.append(raw, sizeof v);
}

template <typename T>
T Take(const char*& at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  at += sizeof v;
  return v;
}

// Decode: the value at `at` into v (reusing its text storage); at moves past it.
void Decode(const char*& at, Value& v) {
  switch (static_cast<Value::Kind>(*at++)) {
    case Value::Kind::kNull: v = Value(); break;
    case Value::Kind::kInteger: v = Value(Take<int64_t>(at)); break;
    case Value::Kind::kFloat: v = Value(Take<double>(at)); break;
    case Value::Kind::kText: {
      const auto n = static_cast<size_t>(Take<uint64_t>(at));
      v.AssignText(std::string_view(at, n));
      at += n;
      break;
    }
  }
}

// Skip: moves at past the value there.
void Skip(const char*& at) {
  switch (static_cast<Value::Kind>(*at++)) {
    case Value::Kind::kNull: break;
    case Value::Kind::kInteger:
    case Value::Kind::kFloat: at += 8; break;
    case Value::Kind::kText: at += static_cast<size_t>(Take<uint64_t>(at)); break;
  }
}

}  // namespace

void RowStore::Append(const std::vector<Value>& values) {
  StartRow(values.size());
  for (const Value& v : values) {
    switch (v.kind()) {
      case Value::Kind::kNull: AddNull(); break;
      case Value::Kind::kInteger: AddInteger(v.integer()); break;
      case Value::Kind::kFloat: AddFloat(v.real()); break;
      case Value::Kind::kText: AddText(v.text()); break;
    }
  }
}

void RowStore::StartRow(size_t columns) {
  // The caller must then make exactly `columns` Add calls, since the count is written before the
  // values.
  starts_.push_back(bytes_.size());
  Put(bytes_, static_cast<uint32_t>(columns));
}

void RowStore::AddNull() { bytes_ += static_cast<char>(Value::Kind::kNull); }

void RowStore::AddInteger(int64_t v) {
  bytes_ += static_cast<char>(Value::Kind::kInteger);
  Put(bytes_, v);
}

void RowStore::AddFloat(double v) {
  bytes_ += static_cast<char>(Value::Kind::kFloat);
  Put(bytes_, v);
}

void RowStore::AddText(std::string_view v) {
  bytes_ += static_cast<char>(Value::Kind::kText);
  Put(bytes_, static_cast<uint64_t>(v.size()));
  bytes_.append(v);
}

void RowStore::Read(size_t i, std::vector<Value>& values) const {
  const char* at = bytes_.data() + starts_.at(i);
  // Reusing the caller's Value objects lets Decode keep their text storage through AssignText.
  values.resize(Take<uint32_t>(at));
  for (Value& v : values) Decode(at, v);
}

size_t RowStore::Columns(size_t i) const {
  const char* at = bytes_.data() + starts_.at(i);
  return Take<uint32_t>(at);
}

void RowStore::ReadValue(size_t i, size_t column, Value& out) const {
  const char* row = bytes_.data() + starts_.at(i);
  const char* at = row;
  const size_t columns = Take<uint32_t>(at);
  if (column >= columns) throw std::out_of_range("RowStore: no column " + std::to_string(column));
  size_t c = 0;
  // Offsets are relative to the row, so they survive bytes_ reallocating. For example, after
  // reading column 1 of row 3, reading column 4 of row 3 skips only columns 1 to 3.
  if (lastRow_ == i && lastColumn_ <= column) {
    c = lastColumn_;
    at = row + lastOffset_;
  }
  for (; c < column; ++c) Skip(at);
  lastRow_ = i;
  lastColumn_ = column;
  lastOffset_ = static_cast<size_t>(at - row);
  Decode(at, out);
}

void RowStore::Clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  // Resetting lastRow_ stops a new row 0 or later from reusing an old row's offset.
  lastRow_ = SIZE_MAX;
}

}  // namespace platform::pvdb
