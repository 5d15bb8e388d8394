// File: platform/kettrel/key_spec_test.cpp
#include "platform/kettrel/key_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::kettrel {
namespace {

using namespace std::string_literals;

TEST(KeySpecTest, ParsesKeysSegmentsAndDupMarks) {
  // Rule: keys are separated by ";", segments by ",", each "offset+length"; " dup" marks a
  // key whose values repeat; blanks around parts are allowed; the canonical text round-trips.
  struct Case {
    std::string text;
    std::string canonical;
    std::vector<uint32_t> lengths;
  };
  const std::vector<Case> cases = {
      {"0+16", "0+16", {16}},
      {"0+11;4+2,16+6 dup", "0+11;4+2,16+6 dup", {11, 8}},
      {" 0 + 4 ; 4+2 dup ;6+2, 10+3", "0+4;4+2 dup;6+2,10+3", {4, 2, 5}},
      {"0+2\tdup", "0+2 dup", {2}},
  };
  for (const Case& c : cases) {
    std::vector<KeyDef> keys;
    std::string error;
    ASSERT_TRUE(ParseKeySpec(c.text, keys, error)) << c.text << ": " << error;
    EXPECT_EQ(FormatKeySpec(keys), c.canonical);
    ASSERT_EQ(keys.size(), c.lengths.size());
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k].Length(), c.lengths[k]) << c.text << " key " << k;
  }
}

TEST(KeySpecTest, RefusesMalformedTextsAndKeepsTheOutputUntouched) {
  // Rule: a malformed specification is refused with a message naming the key, and the
  // caller's key list is left as it was.
  for (const char* text : {"", ";", "0+4;", "4", "+4", "0+", "0+0", "-1+4", "0+4x", "0+4 dupe", "dup",
                           "0+4,,4+2", "0+99999", "0x10+4"}) {
    std::vector<KeyDef> keys(1);
    std::string error;
    EXPECT_FALSE(ParseKeySpec(text, keys, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(keys.size(), 1u) << text;
  }
}

TEST(KeySpecTest, KeyOfConcatenatesSegmentsAndPadsShortRecordsWithZeros) {
  // Rule: a key's value is its segments' bytes in order; bytes beyond a short record are zero,
  // so every value has the key's length.
  std::vector<KeyDef> keys;
  std::string error;
  ASSERT_TRUE(ParseKeySpec("6+2,1+3;4+4", keys, error));
  EXPECT_EQ(KeyOf(keys[0], "abcdefghij"), "ghbcd");
  EXPECT_EQ(KeyOf(keys[0], "abcdefg"), "g\0bcd"s);
  EXPECT_EQ(KeyOf(keys[1], "ab"), "\0\0\0\0"s);
  EXPECT_EQ(KeyOf(keys[1], "abcd\x7f\0\xff"s), "\x7f\0\xff\0"s);

  // KeyInto reuses the value's storage: what it held before never shows through.
  std::string value = "a longer value held before";
  KeyInto(keys[1], "abcdefgh", value);
  EXPECT_EQ(value, "efgh");
  KeyInto(keys[1], "abcdef", value);
  EXPECT_EQ(value, "ef\0\0"s);
  KeyInto(keys[0], "abcdefghij", value);
  EXPECT_EQ(value, "ghbcd");

  // KeyEquals agrees with KeyOf, also where a short record's missing bytes read as zero.
  const struct {
    size_t key;
    std::string record, value;
    bool equal;
  } comparisons[] = {
      {0, "abcdefghij", "ghbcd", true},   {0, "abcdefghij", "ghbce", false}, {0, "abcdefg", "g\0bcd"s, true},
      {0, "abcdefg", "gxbcd", false},     {1, "abcdefgh", "efgh", true},     {1, "abcdefgh", "efg", false},
      {1, "abcdef", "ef\0\0"s, true},   {1, "abcdef", "ef\0x"s, false},   {1, "ab", "\0\0\0\0"s, true},
  };
  for (const auto& c : comparisons) {
    EXPECT_EQ(KeyEquals(keys[c.key], c.record, c.value), c.equal) << c.record << " / key " << c.key;
  }
}

TEST(KeySpecTest, KeysPastTheRecordManagersLimitsAreRefused) {
  // Rule: a key is at most 255 bytes and a file has at most 119 segments, so no specification
  // can make every record carry a huge key.
  auto join = [](int count, const char* segment, const char* separator) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? separator : "") + std::string(segment);
    return text;
  };
  std::vector<KeyDef> keys;
  std::string error;
  EXPECT_TRUE(ParseKeySpec("0+255", keys, error)) << error;
  EXPECT_TRUE(ParseKeySpec(join(119, "0+1", ";"), keys, error)) << error;
  for (const std::string& spec : {std::string("0+256"), join(65536, "0+65536", ","), join(1000, "0+65536", ","),
                                  join(120, "0+1", ";"), join(2, "0+200", ",")}) {
    keys.clear();
    error.clear();
    EXPECT_FALSE(ParseKeySpec(spec, keys, error)) << spec.substr(0, 40);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(keys.empty());
  }
}

}  // namespace
}  // namespace platform::kettrel
