// File: setup/szdd.cpp
#include "setup/szdd.h"

#include <array>
#include <cstring>
#include <vector>

namespace setup {

namespace {

constexpr unsigned char kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kWindow = 4096;
constexpr size_t kWindowMask = kWindow - 1;
constexpr size_t kStartPos = kWindow - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// The most a packed byte can give: a match of two bytes expands to at most 18.
constexpr size_t kMaxRatio = kMaxMatch / 2;

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool IsSzdd(std::string_view bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

uint32_t SzddExpandedLength(std::string_view bytes) {
  if (!IsSzdd(bytes) || bytes.size() < kSzddHeaderSize) return 0;
  return Le32(reinterpret_cast<const unsigned char*>(bytes.data()) + 10);
}

size_t SzddMaxExpandedLength(size_t packedSize) {
  return packedSize < kSzddHeaderSize ? 0 : (packedSize - kSzddHeaderSize) * kMaxRatio;
}

SzddStatus SzddExpand(std::string_view packed, std::string& out) {
  out.clear();
  if (!IsSzdd(packed)) return SzddStatus::kNotSzdd;
  if (packed.size() < kSzddHeaderSize) return SzddStatus::kTruncated;
  const auto* in = reinterpret_cast<const unsigned char*>(packed.data());
  if (in[8] != 'A') return SzddStatus::kCorrupt;
  const size_t expected = Le32(in + 10);
  // The header's length is only a claim: more than the packed bytes can give is a damaged
  // header, refused before anything is set aside for it.
  if (expected > SzddMaxExpandedLength(packed.size())) return SzddStatus::kCorrupt;
  // The output is the window: a match reads back from what was written, or from the initial
  // blanks before the start. It grows as it is decoded (room for the announced length is
  // reserved, never filled in advance).
  out.reserve(expected);
  size_t pos = kStartPos;  // the window position of the next byte written
  const unsigned char* p = in + kSzddHeaderSize;
  const unsigned char* const end = in + packed.size();
  while (p < end) {
    unsigned flags = *p++;
    for (int bit = 0; bit < 8 && p < end; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (out.size() == expected) return SzddStatus::kCorrupt;
        out.push_back(static_cast<char>(*p++));
        ++pos;
        continue;
      }
      if (end - p < 2) return SzddStatus::kTruncated;
      const size_t matchPos = static_cast<size_t>(p[0]) | (static_cast<size_t>(p[1] & 0xF0) << 4);
      const size_t length = (p[1] & 0x0F) + kMinMatch;
      p += 2;
      if (expected - out.size() < length) return SzddStatus::kCorrupt;
      // Distance back from the write position within the 4096-byte window; the window's
      // bytes before the first one written are blanks.
      const size_t distance = (pos - matchPos) & kWindowMask;
      const size_t back = distance == 0 ? kWindow : distance;
      for (size_t i = 0; i < length; ++i) {
        const size_t at = out.size();
        out.push_back(at >= back ? out[at - back] : ' ');
      }
      pos += length;
    }
  }
  return out.size() == expected ? SzddStatus::kOk : SzddStatus::kTruncated;
}

std::string SzddCompress(std::string_view data, char lastChar) {
  std::string out(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
  out += 'A';
  out += lastChar;
  const auto length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);

  // Hash chains over three-byte prefixes of the data, limited to the window; positions before
  // the start read as the initial blanks but are not searched (matches start in the data).
  constexpr size_t kHashSize = 1 << 14;
  constexpr int kMaxChain = 64;
  std::vector<int64_t> head(kHashSize, -1);
  std::vector<int64_t> prev(data.size(), -1);
  auto hash = [&](size_t i) {
    const auto* b = reinterpret_cast<const unsigned char*>(data.data() + i);
    return ((static_cast<size_t>(b[0]) << 10) ^ (static_cast<size_t>(b[1]) << 5) ^ b[2]) & (kHashSize - 1);
  };
  auto insert = [&](size_t i) {
    if (i + kMinMatch > data.size()) return;
    const size_t h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };

  size_t flagAt = 0;
  int bit = 8;
  size_t i = 0;
  while (i < data.size()) {
    if (bit == 8) {
      flagAt = out.size();
      out += '\0';
      bit = 0;
    }
    size_t bestLength = 0, bestFrom = 0;
    if (i + kMinMatch <= data.size()) {
      const size_t limit = std::min(kMaxMatch, data.size() - i);
      int chain = kMaxChain;
      for (int64_t c = head[hash(i)]; c >= 0 && chain-- > 0; c = prev[static_cast<size_t>(c)]) {
        const auto from = static_cast<size_t>(c);
        // The window holds 4096 bytes, the one being written included: the farthest a match
        // may start is 4095 back (4096 back would name the position being written).
        if (i - from >= kWindow) break;
        size_t n = 0;
        while (n < limit && data[from + n] == data[i + n]) ++n;
        if (n > bestLength) {
          bestLength = n;
          bestFrom = from;
          if (n == limit) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      const size_t windowPos = (bestFrom + kStartPos) & kWindowMask;
      out += static_cast<char>(windowPos & 0xFF);
      out += static_cast<char>(((windowPos >> 4) & 0xF0) | (bestLength - kMinMatch));
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out[flagAt] = static_cast<char>(static_cast<unsigned char>(out[flagAt]) | (1u << bit));
      out += data[i];
      insert(i);
      ++i;
    }
    ++bit;
  }
  return out;
}

}  // namespace setup
