// File: setup/sources/szdd.cpp
#include "setup/sources/szdd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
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

uint64_t SzddMaxPackedLength(uint64_t expandedLength) {
  return kSzddHeaderSize + expandedLength + (expandedLength + 7) / 8;
}

SzddStatus SzddExpand(std::string_view packed, std::string& out) {
  out.clear();
  // Room for the announced length is reserved (when the packed size can give it), never
  // filled in advance.
  if (const size_t expected = SzddExpandedLength(packed); expected <= SzddMaxExpandedLength(packed.size()))
    out.reserve(expected);
  size_t at = 0;
  return SzddExpandStream(
      packed.size(),
      [&](void* buffer, size_t size, size_t& done) {
        done = std::min(size, packed.size() - at);
        std::memcpy(buffer, packed.data() + at, done);
        at += done;
        return true;
      },
      [&](const char* data, size_t size) {
        out.append(data, size);
        return true;
      });
}

SzddStatus SzddExpandStream(uint64_t packedSize, const SzddRead& read, const SzddWrite& write) {
  constexpr size_t kInSize = 64 * 1024;
  constexpr size_t kOutSize = 64 * 1024;
  // A flag byte and its eight items take at most 17 packed bytes and give at most 144.
  constexpr size_t kGroupIn = 1 + 8 * 2;
  constexpr size_t kGroupOut = 8 * kMaxMatch;

  // Input: a buffer refilled when less than a group is left, so that inside a group the bytes
  // run out only at the stream's end.
  const std::unique_ptr<unsigned char[]> inBuffer(new unsigned char[kInSize]);
  const unsigned char* p = inBuffer.get();
  const unsigned char* end = p;
  bool atEnd = false;
  auto refill = [&] {
    const auto left = static_cast<size_t>(end - p);
    std::memmove(inBuffer.get(), p, left);
    size_t filled = left;
    while (!atEnd && filled < kInSize) {
      size_t done = 0;
      if (!read(inBuffer.get() + filled, kInSize - filled, done)) return false;
      atEnd = done < kInSize - filled;
      filled += done;
    }
    p = inBuffer.get();
    end = p + filled;
    return true;
  };
  if (!refill()) return SzddStatus::kReadFailed;
  const auto inHand = static_cast<size_t>(end - p);
  if (!IsSzdd(std::string_view(reinterpret_cast<const char*>(p), inHand))) return SzddStatus::kNotSzdd;
  if (inHand < kSzddHeaderSize) return SzddStatus::kTruncated;
  if (p[8] != 'A') return SzddStatus::kCorrupt;
  const size_t expected = Le32(p + 10);
  // The header's length is only a claim: more than the packed bytes can give is a damaged
  // header, refused before anything is decoded.
  if (packedSize > SIZE_MAX || expected > SzddMaxExpandedLength(static_cast<size_t>(packedSize)))
    return SzddStatus::kCorrupt;
  p += kSzddHeaderSize;

  // Output: the window's 4096 bytes (blanks before the first byte written) followed by the
  // bytes not yet written out; a match reads back from both. Written out when full, keeping
  // the last 4096 bytes as the window.
  const std::unique_ptr<char[]> outBuffer(new char[kWindow + kOutSize]);
  char* const window = outBuffer.get();
  std::memset(window, ' ', kWindow);
  size_t fill = kWindow;
  size_t remaining = expected;  // bytes the header still announces
  auto flush = [&] {
    if (fill > kWindow && !write(window + kWindow, fill - kWindow)) return false;
    std::memmove(window, window + fill - kWindow, kWindow);
    fill = kWindow;
    return true;
  };

  // stop: what was decoded is written out, then the status answered.
  auto stop = [&](SzddStatus status) { return flush() ? status : SzddStatus::kWriteFailed; };

  size_t pos = kStartPos;  // the window position of the next byte written
  for (;;) {
    if (static_cast<size_t>(end - p) < kGroupIn && !atEnd && !refill()) return SzddStatus::kReadFailed;
    if (p >= end) break;
    if (fill + kGroupOut > kWindow + kOutSize && !flush()) return SzddStatus::kWriteFailed;
    unsigned flags = *p++;
    for (int bit = 0; bit < 8 && p < end; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (remaining == 0) return stop(SzddStatus::kCorrupt);
        window[fill++] = static_cast<char>(*p++);
        --remaining;
        ++pos;
        continue;
      }
      if (end - p < 2) return stop(SzddStatus::kTruncated);
      const size_t matchPos = static_cast<size_t>(p[0]) | (static_cast<size_t>(p[1] & 0xF0) << 4);
      const size_t length = (p[1] & 0x0F) + kMinMatch;
      p += 2;
      if (remaining < length) return stop(SzddStatus::kCorrupt);
      // Distance back from the write position within the 4096-byte window.
      const size_t distance = (pos - matchPos) & kWindowMask;
      const size_t back = distance == 0 ? kWindow : distance;
      for (size_t i = 0; i < length; ++i, ++fill) window[fill] = window[fill - back];
      remaining -= length;
      pos += length;
    }
  }
  return stop(remaining == 0 ? SzddStatus::kOk : SzddStatus::kTruncated);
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
