// File: common/random_numbers.cpp
#include "common/random_numbers.h"

#include <array>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"

namespace common {

namespace {

// Process-wide state, zero at start.
uint32_t g_lcgState = 0;
// The mixing generator's word pair, W1 and W2; only SetRandomSeed2 and RandomMix31 change them.
uint32_t g_mixWord1 = 0;
uint32_t g_mixWord2 = 0;

// The two constant tables of the psdes hash, in their published order.
constexpr std::array<uint32_t, 4> kMixA = {0xbaa96887u, 0x1e17d32cu, 0x03bcdc3cu, 0x0f33d1b2u};
constexpr std::array<uint32_t, 4> kMixB = {0x4b0f3b58u, 0xe874f0c3u, 0x6955c5a6u, 0x55a7ca46u};

}  // namespace

void SetRandomSeed(uint32_t seed) { g_lcgState = seed; }

void GetRandomSeed(uint32_t& seed) { seed = g_lcgState; }

void SetRandomSeed2(uint32_t first, uint32_t second) {
  g_mixWord1 = first;
  g_mixWord2 = second;
}

int32_t RandomLCG31() {
  // Unsigned arithmetic wraps modulo 2^32; from S = 0 the new S is 1013904223.
  g_lcgState = g_lcgState * 1664525u + 1013904223u;
  // Dropping the low bit leaves 31 bits, so the int32 answer is never negative: 1013904223 >> 1 =
  // 506952111.
  return static_cast<int32_t>(g_lcgState >> 1);
}

int32_t RandomMix31() {
  for (size_t r = 0; r < kMixA.size(); ++r) {
    // Each of the four rounds keeps the old W1 in t, builds the new W1 from t, the round's two
    // constants and W2, then moves t into W2.
    const uint32_t t = g_mixWord1;
    const uint32_t x = t ^ kMixA[r];
    const uint32_t lo = x & 0xFFFFu;
    const uint32_t hi = x >> 16;
    // lo and hi are both below 2^16, so lo * lo and hi * hi each fit in 32 bits; only the sum
    // wraps.
    const uint32_t y = lo * lo + ~(hi * hi);
    const uint32_t z = (y >> 16) | (y << 16);
    g_mixWord1 = ((z ^ kMixB[r]) + lo * hi) ^ g_mixWord2;
    g_mixWord2 = t;
  }
  return static_cast<int32_t>(g_mixWord1 & 0x7FFFFFFFu);
}

int32_t MousePositionTerm() {
  const platform::base::CursorPoint p = platform::base::GetClock().CursorPos();
  return static_cast<int32_t>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(p.y) * static_cast<uint32_t>(kScreenWidth));
}

void RandomizeSeeds() {
  using namespace platform::base;
  const DateParts utc = DecodeDateTime(LocalToUtc(GetClock().Now()));
  // Years count as 372 days and months as 31: n only feeds the seeds.
  const int64_t days = static_cast<int64_t>(utc.year - 2000) * 372 + utc.month * 31 + utc.day;
  // n counts milliseconds; while n is below 2^32 its high word is zero, and then m is zero as
  // well.
  const uint64_t n = static_cast<uint64_t>(days * 86400000 + utc.hour * 3600000LL + utc.minute * 60000LL +
                                           utc.second * 1000LL + utc.msec);
  const uint32_t high = static_cast<uint32_t>(n >> 32);
  const uint32_t low = static_cast<uint32_t>(n);
  const uint32_t m = static_cast<uint32_t>(MousePositionTerm()) * high;
  // The LCG and W1 both get n's low word; the mouse term reaches only W2, through low + m.
  SetRandomSeed(low);
  SetRandomSeed2(low, low + m);
}

}  // namespace common
