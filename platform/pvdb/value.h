// File: platform/pvdb/value.h
// Value: one field or parameter value of a Pervasive-style row: null, a 64-bit integer, a
// double or 8-bit text (Windows-1252). Dates travel as text ("yyyy-mm-dd", "yyyy-mm-dd
// hh:nn:ss") inside the engine; the field classes convert them to TDateTime.
//
//   Value v = "  17";          // text
//   Value n = 42;              // integer
//   Value none;                // null
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::pvdb {

class Value {
public:
  enum class Kind { kNull, kInteger, kFloat, kText };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : data_(static_cast<int64_t>(v)) {}
  Value(int64_t v) : data_(v) {}
  Value(bool v) : data_(static_cast<int64_t>(v ? 1 : 0)) {}
  Value(double v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}
  Value(const char* v) : data_(std::string(v)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::kNull; }
  bool IsInteger() const { return kind() == Kind::kInteger; }
  bool IsFloat() const { return kind() == Kind::kFloat; }
  bool IsText() const { return kind() == Kind::kText; }

  // Raw accessors: valid only for the matching kind.
  int64_t integer() const { return std::get<int64_t>(data_); }
  double real() const { return std::get<double>(data_); }
  const std::string& text() const { return std::get<std::string>(data_); }

  // AssignText: makes the value this text, reusing its storage when it already holds text
  // (a cursor reading row after row into one buffer allocates once).
  void AssignText(std::string_view v) {
    if (auto* s = std::get_if<std::string>(&data_)) {
      s->assign(v);
    } else {
      data_.emplace<std::string>(v);
    }
  }

  bool operator==(const Value& other) const = default;

private:
  std::variant<std::monostate, int64_t, double, std::string> data_;
};

}  // namespace platform::pvdb
