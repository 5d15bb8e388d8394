// File: platform/pvdb/row_buffer.h
// RowBuffer: the values of a cursor's current row. A row arrives whole (Assign, Overwrite) or
// bound to a source that converts each value the first time it is read (Bind), so that a walk
// reading one field of each row converts one value per row, not every column. Before the
// source moves off the row (a step, a reset), it calls Detach, which converts what was not
// read yet; from then on the row stands on its own.
//
//   buffer.Bind(select, 78);          // nothing converted yet
//   buffer.At(2).text();              // converts value 2 only
//   buffer.Detach();                  // the source is about to move: the rest is converted
//
// Who may call it: the components of this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pvdb/value.h"

namespace platform::pvdb {

class RowBuffer {
public:
  // Source: what a bound row reads its values from.
  class Source {
  public:
    // ReadValue: value `column` of the row the source stands on into out (reusing its storage).
    virtual void ReadValue(size_t column, Value& out) = 0;

  protected:
    ~Source() = default;
  };

  RowBuffer() = default;
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;

  size_t Size() const { return values_.size(); }

  // At: value i (out of range raises std::out_of_range), converted from the source when this
  // is its first read.
  const Value& At(size_t i) {
    Value& v = values_.at(i);
    if (unread_ > 0 && marks_[i] != generation_) {
      source_->ReadValue(i, v);
      marks_[i] = generation_;
      --unread_;
    }
    return v;
  }

  // Values: the whole row, every value converted, to read or change as a whole.
  std::vector<Value>& Values() {
    Detach();
    return values_;
  }
  // Overwrite: the row's storage, n values wide, for a caller that fills every value (the
  // previous row and its source are let go without converting anything).
  std::vector<Value>& Overwrite(size_t n) {
    Unbind();
    values_.resize(n);
    return values_;
  }
  void Assign(const std::vector<Value>& values) { Overwrite(values.size()) = values; }
  // Clear: n null values.
  void Clear(size_t n) { Overwrite(0).resize(n); }

  // Bind: the row is now the one source stands on, n values wide, none converted yet.
  void Bind(Source& source, size_t n) {
    values_.resize(n);
    if (marks_.size() != n) {
      marks_.assign(n, 0);
      generation_ = 0;
    }
    if (++generation_ == 0) {  // wrapped: no mark may equal the new generation
      marks_.assign(n, 0);
      generation_ = 1;
    }
    source_ = n > 0 ? &source : nullptr;
    unread_ = n;
  }
  bool BoundTo(const Source& source) const { return source_ == &source; }
  // Detach: converts every value not read yet from the source and lets the source go.
  void Detach() {
    for (size_t i = 0; unread_ > 0 && i < values_.size(); ++i) At(i);
    source_ = nullptr;
  }

private:
  void Unbind() {
    source_ = nullptr;
    unread_ = 0;
  }

  std::vector<Value> values_;
  std::vector<uint32_t> marks_;  // marks_[i] == generation_: value i of the bound row is converted
  uint32_t generation_ = 0;
  size_t unread_ = 0;            // values of the bound row not converted yet
  Source* source_ = nullptr;
};

}  // namespace platform::pvdb
