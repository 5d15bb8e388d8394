// File: platform/kettrel/key_spec.cpp
#include "platform/kettrel/key_spec.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/kettrel/status.h"

namespace platform::kettrel {

namespace {

// Only spaces and tabs at either end are removed; a blank inside a number stays and makes
// ParseNumber refuse it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// ParseNumber: a decimal number of digits only, at most kMaxRecordLength.
bool ParseNumber(std::string_view s, uint32_t& out) {
  // An empty part, such as the length in "0+" or the middle of "0+4,,4+2", is refused.
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  // from_chars for an unsigned type takes no sign and no "0x" prefix, so "-1" and "0x10" fail; ptr
  // == end refuses trailing text such as "4x"; a value past uint32_t fails with
  // result_out_of_range.
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && out <= static_cast<uint32_t>(kMaxRecordLength);
}

// The text is split at the first '+', so a second '+' lands in the length and fails it; a zero
// length is refused.
bool ParseSegment(std::string_view text, KeySegment& segment) {
  const size_t plus = text.find('+');
  if (plus == std::string_view::npos) return false;
  return ParseNumber(TrimBlanks(text.substr(0, plus)), segment.offset) &&
         ParseNumber(TrimBlanks(text.substr(plus + 1)), segment.length) && segment.length > 0;
}

}  // namespace

uint32_t KeyDef::Length() const {
  uint32_t total = 0;
  for (const KeySegment& s : segments) total += s.length;
  return total;
}

// For "4+2,16+6" this is max(6, 22) = 22, the bytes a record must hold to fill the key without
// padding.
uint32_t KeyDef::End() const {
  uint32_t end = 0;
  for (const KeySegment& s : segments) end = std::max(end, s.offset + s.length);
  return end;
}

// Keys are built in a local list and moved into keys only on success, so a refused specification
// leaves the caller's list unchanged.
bool ParseKeySpec(std::string_view spec, std::vector<KeyDef>& keys, std::string& error) {
  std::vector<KeyDef> parsed;
  size_t segmentCount = 0;
  size_t start = 0;
  // The test is <= rather than <, so the empty piece after a trailing ';' (and an empty spec) is
  // parsed and refused.
  while (start <= spec.size()) {
    size_t stop = spec.find(';', start);
    if (stop == std::string_view::npos) stop = spec.size();
    std::string_view text = TrimBlanks(spec.substr(start, stop - start));
    const size_t keyNumber = parsed.size();
    KeyDef key;
    constexpr std::string_view kDup = "dup";
    // "dup" counts only as a separate word after a blank: "0+2\tdup" marks duplicates, while "dup"
    // alone and "0+4 dupe" do not.
    if (text.size() > kDup.size() && text.substr(text.size() - kDup.size()) == kDup &&
        (text[text.size() - kDup.size() - 1] == ' ' || text[text.size() - kDup.size() - 1] == '\t')) {
      key.duplicates = true;
      text = TrimBlanks(text.substr(0, text.size() - kDup.size()));
    }
    size_t segStart = 0;
    while (segStart <= text.size()) {
      size_t segStop = text.find(',', segStart);
      if (segStop == std::string_view::npos) segStop = text.size();
      KeySegment segment;
      if (!ParseSegment(text.substr(segStart, segStop - segStart), segment)) {
        error = "key " + std::to_string(keyNumber) + ": \"" + std::string(text) +
                "\" is not a list of offset+length segments";
        return false;
      }
      key.segments.push_back(segment);
      // The count runs across all keys, so the limit is per file, not per key.
      if (++segmentCount > kMaxKeySegments) {
        error = "more than " + std::to_string(kMaxKeySegments) + " key segments";
        return false;
      }
      // Checked after each segment, so "0+200,0+200" fails at the second segment (400 > 255)
      // before more text is read.
      if (key.Length() > kMaxKeyLength) {
        error = "key " + std::to_string(keyNumber) + " is longer than " + std::to_string(kMaxKeyLength) + " bytes";
        return false;
      }
      segStart = segStop + 1;
    }
    parsed.push_back(std::move(key));
    start = stop + 1;
  }
  keys = std::move(parsed);
  return true;
}

// Blanks are dropped and a tab before dup becomes " dup", so parsing this text yields the same
// keys.
std::string FormatKeySpec(const std::vector<KeyDef>& keys) {
  std::string text;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) text += ';';
    for (size_t s = 0; s < keys[k].segments.size(); ++s) {
      if (s > 0) text += ',';
      text += std::to_string(keys[k].segments[s].offset) + '+' + std::to_string(keys[k].segments[s].length);
    }
    if (keys[k].duplicates) text += " dup";
  }
  return text;
}

std::string KeyOf(const KeyDef& key, std::string_view record) {
  std::string value;
  KeyInto(key, record, value);
  return value;
}

void KeySegmentsInto(const KeyDef& key, std::string_view record, std::string& value) {
  // Each segment copied in place, the storage reused; a segment past a short record's end is
  // padded with zero bytes.
  const size_t length = key.Length();
  // The string is resized only when its length differs; every byte is then overwritten by a copy
  // or a zero.
  if (value.size() != length) value.resize(length);
  char* out = value.data();
  for (const KeySegment& s : key.segments) {
    // For key "6+2" on "abcdefg": offset 6 < 7, have = min(2, 1) = 1, so 'g' is copied and one
    // zero byte follows.
    const size_t have = s.offset < record.size() ? std::min<size_t>(s.length, record.size() - s.offset) : 0;
    if (have > 0) std::memcpy(out, record.data() + s.offset, have);
    if (have < s.length) std::memset(out + have, 0, s.length - have);
    out += s.length;
  }
}

// A value of the wrong length never matches; bytes a short record lacks must be zero in value, as
// KeySegmentsInto pads them.
bool KeySegmentsEqual(const KeyDef& key, std::string_view record, std::string_view value) {
  if (value.size() != key.Length()) return false;
  const char* in = value.data();
  for (const KeySegment& s : key.segments) {
    const size_t have = s.offset < record.size() ? std::min<size_t>(s.length, record.size() - s.offset) : 0;
    if (have > 0 && std::memcmp(in, record.data() + s.offset, have) != 0) return false;
    for (size_t i = have; i < s.length; ++i) {
      if (in[i] != 0) return false;
    }
    in += s.length;
  }
  return true;
}

}  // namespace platform::kettrel
