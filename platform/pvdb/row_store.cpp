#include "platform/pvdb/row_store.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::pvdb {
namespace {

// A row: its column count, then each value as a kind byte and its bytes (an integer or a
// double as 8 bytes, text as its length in 8 bytes and the characters).
template <typename T>
void Put(std::string& out, T v) {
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

}  // namespace

void RowStore::Append(const std::vector<Value>& values) {
  starts_.push_back(bytes_.size());
  Put(bytes_, static_cast<uint32_t>(values.size()));
  for (const Value& v : values) {
    bytes_ += static_cast<char>(v.kind());
    switch (v.kind()) {
      case Value::Kind::kNull: break;
      case Value::Kind::kInteger: Put(bytes_, v.integer()); break;
      case Value::Kind::kFloat: Put(bytes_, v.real()); break;
      case Value::Kind::kText:
        Put(bytes_, static_cast<uint64_t>(v.text().size()));
        bytes_ += v.text();
        break;
    }
  }
}

void RowStore::Read(size_t i, std::vector<Value>& values) const {
  const char* at = bytes_.data() + starts_.at(i);
  values.resize(Take<uint32_t>(at));
  for (Value& v : values) {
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
}

void RowStore::Clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
}

}  // namespace platform::pvdb
