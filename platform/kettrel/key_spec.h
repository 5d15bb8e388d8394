// File: platform/kettrel/key_spec.h
// Key definitions of a record file and their text form. A key is one or more segments
// (byte ranges of the record) compared byte by byte, unsigned, over their whole length; a key
// marked " dup" lets values repeat. The text form lists keys by number, separated by ";",
// each a comma-separated list of segments "offset+length" (offset from 0):
//
//   std::vector<KeyDef> keys;
//   std::string error;
//   ParseKeySpec("0+11;4+2,16+6 dup", keys, error);   // key 0: 11 bytes; key 1: 8 bytes, dup
//   KeyOf(keys[1], record);                            // record[4..5] + record[16..21]
//
// Callers: the record store, the C interface and the kettrel tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kettrel {

struct KeySegment {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct KeyDef {
  std::vector<KeySegment> segments;
  bool duplicates = false;  // values may repeat (kept in insertion order among equals)

  // Length: the key's length in bytes (the sum of its segments).
  uint32_t Length() const;
  // End: one past the last record byte any segment reads.
  uint32_t End() const;
};

// The record manager's limits on keys: a key is at most kMaxKeyLength bytes, and a file has at
// most kMaxKeySegments segments in all its keys. A file header is outside input, so these hold
// on open as on creation.
inline constexpr uint32_t kMaxKeyLength = 255;
inline constexpr size_t kMaxKeySegments = 119;

// ParseKeySpec: the keys of a key specification; false with a message in error when the text
// is malformed (no key, an empty segment, a zero length, a number out of range) or past the
// limits above.
[[nodiscard]] bool ParseKeySpec(std::string_view spec, std::vector<KeyDef>& keys, std::string& error);

// FormatKeySpec: the canonical text of keys ("0+16;4+2,16+6 dup").
std::string FormatKeySpec(const std::vector<KeyDef>& keys);

// KeyOf: the key's bytes taken from a record: the segments in order; bytes beyond the end of
// a shorter record read as zero, so every value of a key has the key's length.
std::string KeyOf(const KeyDef& key, std::string_view record);
// KeyInto: the same into value (its storage reused).
// KeyEquals: whether the key's bytes in record are value (KeyOf(key, record) == value, no copy).
// A walk makes or compares a key for every record, so the common key of one segment inside
// the record is handled inline; KeySegmentsInto and KeySegmentsEqual do any other key.
void KeySegmentsInto(const KeyDef& key, std::string_view record, std::string& value);
bool KeySegmentsEqual(const KeyDef& key, std::string_view record, std::string_view value);

inline void KeyInto(const KeyDef& key, std::string_view record, std::string& value) {
  if (key.segments.size() == 1 && key.segments[0].offset + key.segments[0].length <= record.size()) {
    value.assign(record.data() + key.segments[0].offset, key.segments[0].length);
  } else {
    KeySegmentsInto(key, record, value);
  }
}

inline bool KeyEquals(const KeyDef& key, std::string_view record, std::string_view value) {
  if (key.segments.size() == 1 && key.segments[0].offset + key.segments[0].length <= record.size()) {
    return record.substr(key.segments[0].offset, key.segments[0].length) == value;
  }
  return KeySegmentsEqual(key, record, value);
}

}  // namespace platform::kettrel
