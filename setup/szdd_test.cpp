#include "setup/szdd.h"

#include <gtest/gtest.h>
#include <mspack.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace setup {
namespace {

std::string Header(uint32_t length) {
  std::string h = "SZDD\x88\xF0\x27\x33"
                  "A_";
  for (int i = 0; i < 4; ++i) h += static_cast<char>((length >> (8 * i)) & 0xFF);
  return h;
}

struct Vector {
  const char* name;
  std::string packed;
  std::string expanded;
};

// Hand-made streams of the format's corners.
std::vector<Vector> GoldenVectors() {
  using namespace std::string_literals;
  return {
      {"literals only", Header(3) + "\x07"s + "abc", "abc"},
      {"a match into the initial blanks", Header(3) + "\x00\xEB\xF0"s, "   "},
      {"a match overlapping its own output", Header(8) + "\x03"s + "ab" + "\xF0\xF3"s, "abababab"},
      {"a stream ending inside a flag group", Header(2) + "\xFF"s + "xy", "xy"},
      {"blanks before literals, then a longer match",
       Header(2 + 3 + 18) + "\x03"s + "xy" + "\xEB\xF0"s + "\xF0\xFF"s, "xy" + "   "s + "xy   xy   xy   xy "},
      {"empty", Header(0), ""},
  };
}

std::string MspackExpand(const std::string& packed) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string in = (dir / ("szdd_in_" + std::to_string(::getpid()))).string();
  const std::string out = in + ".out";
  std::ofstream(in, std::ios::binary) << packed;
  msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
  msszddd_header* h = d->open(d, const_cast<char*>(in.c_str()));
  std::string result = "<mspack refused>";
  if (h != nullptr) {
    if (d->extract(d, h, const_cast<char*>(out.c_str())) == MSPACK_ERR_OK) {
      std::ifstream f(out, std::ios::binary);
      result.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    d->close(d, h);
  }
  mspack_destroy_szdd_decompressor(d);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return result;
}

TEST(SzddTest, GoldenVectorsExpandAndAgreeWithTheReferenceDecoder) {
  // Rule: literals, matches into the initial blanks, matches overlapping their own output and
  // a stream ending inside a flag group all decode as the format says, as libmspack does.
  for (const Vector& v : GoldenVectors()) {
    std::string out;
    EXPECT_EQ(SzddExpand(v.packed, out), SzddStatus::kOk) << v.name;
    EXPECT_EQ(out, v.expanded) << v.name;
    EXPECT_EQ(SzddExpandedLength(v.packed), v.expanded.size()) << v.name;
    EXPECT_EQ(MspackExpand(v.packed), v.expanded) << v.name;
  }
}

TEST(SzddTest, DamagedStreamsAreRefused) {
  // Rule: a stream that ends early is truncated; one that holds more than the header's length,
  // or a damaged header, is corrupt; without the signature the bytes are not compressed.
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string packed;
    SzddStatus status;
  } cases[] = {
      {"short of the header's length", Header(5) + "\x03"s + "xy", SzddStatus::kTruncated},
      {"ending inside a match", Header(5) + "\x00\xEB"s, SzddStatus::kTruncated},
      {"header cut short", Header(5).substr(0, 11), SzddStatus::kTruncated},
      {"more literals than the length", Header(1) + "\x03"s + "xy", SzddStatus::kCorrupt},
      {"a match past the length", Header(2) + "\x00\xEB\xF0"s, SzddStatus::kCorrupt},
      {"another mode", "SZDD\x88\xF0\x27\x33"s + "B_" + "\x01\x00\x00\x00"s + "\x01" + "x", SzddStatus::kCorrupt},
      {"plain text", "plain text, not compressed", SzddStatus::kNotSzdd},
      // A 16-byte kit file announcing 4 GiB: refused at once, before any room is set aside.
      {"4 GiB announced by two bytes", Header(0xFFFFFFFFu) + "\x00\xEB"s, SzddStatus::kCorrupt},
      {"one more than nine per packed byte", Header(28) + "\x00\xEB\xF0"s, SzddStatus::kCorrupt},
      {"nine per packed byte is possible", Header(27) + "\x00\xEB\xF0"s, SzddStatus::kTruncated},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    EXPECT_EQ(SzddExpand(c.packed, out), c.status) << c.name;
  }
}

// The bound: nine bytes per packed byte after the header; the densest real stream (a flag byte
// and eight longest matches) stays within it.
TEST(SzddTest, AnnouncedLengthIsBoundByThePackedSize) {
  EXPECT_EQ(SzddMaxExpandedLength(kSzddHeaderSize - 1), 0u);
  EXPECT_EQ(SzddMaxExpandedLength(kSzddHeaderSize + 17), 153u);
  const std::string dense = SzddCompress(std::string(144 * 100, ' '), 't');
  EXPECT_LE(144u * 100, SzddMaxExpandedLength(dense.size()));
  std::string out;
  EXPECT_EQ(SzddExpand(dense, out), SzddStatus::kOk);
  EXPECT_EQ(out, std::string(144 * 100, ' '));
}

std::string TextLike(size_t size, unsigned seed) {
  static const char* words[] = {"policy ", "client ", "premium ", "agency ", "\r\n", "0001 ", "Halvern ",
                                "the ", "of ", "renewal ", "        ", "DATA\\AP.BTR "};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) s += words[rng() % (sizeof words / sizeof *words)];
  s.resize(size);
  return s;
}

TEST(SzddTest, CompressedFilesRoundTripAndShrink) {
  // Rule: what the encoder writes expands (with our decoder and the reference one) to the
  // original bytes: text, random bytes, runs longer than a match, sizes around the window.
  std::mt19937 rng(7);
  std::string random(70000, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  const std::vector<std::string> inputs = {"", "a", "aaaa", std::string(5000, 'z'), std::string(4096 + 17, ' '),
                                           TextLike(4095, 1), TextLike(4097, 2), TextLike(200000, 3), random};
  for (const std::string& data : inputs) {
    const std::string packed = SzddCompress(data, 't');
    std::string out;
    ASSERT_EQ(SzddExpand(packed, out), SzddStatus::kOk) << data.size();
    EXPECT_EQ(out, data) << data.size();
    EXPECT_EQ(MspackExpand(packed), data) << data.size();
  }
  EXPECT_LT(SzddCompress(TextLike(200000, 4), 't').size(), 200000u / 2) << "text compresses with real matches";
  EXPECT_EQ(SzddCompress("abc", 't')[9], 't');
}

}  // namespace
}  // namespace setup
