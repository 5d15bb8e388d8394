// File: common/random_numbers.h
// Two small pseudo-random generators with process-wide state that callers can seed, so a
// sequence can be reproduced: a linear congruential generator (S := S * 1664525 + 1013904223)
// and a mixing generator on the word pair (W1, W2) built on the pseudo-DES hash psdes. The
// state starts at zero and nothing seeds it implicitly; any caller that seeds a generator
// changes the sequence for every other caller. User-interface thread only (no locking).
//
//   SetRandomSeed(0);
//   RandomLCG31();           // 506952111
//   SetRandomSeed2(1, 1);
//   RandomMix31();           // 0x509C0C23
#pragma once

#include <cstdint>

namespace common {

// SetRandomSeed / GetRandomSeed: the state S of the linear congruential generator.
void SetRandomSeed(uint32_t seed);
void GetRandomSeed(uint32_t& seed);
// SetRandomSeed2: the state words of the mixing generator (W1 := first, W2 := second).
void SetRandomSeed2(uint32_t first, uint32_t second);
// RandomLCG31: advances S and answers S shifted right by one (0 .. 2^31-1).
int32_t RandomLCG31();
// RandomMix31: one psdes pass over (W1, W2); answers W1 with its top bit cleared.
int32_t RandomMix31();
// MousePositionTerm: the mouse position (platform::base::GetClock().CursorPos()) as one
// number, x + y * the screen width, in 32-bit arithmetic. The headless screen is
// kScreenWidth pixels wide.
constexpr int32_t kScreenWidth = 1024;
int32_t MousePositionTerm();
// RandomizeSeeds: seeds both generators from the clock (UTC) and the mouse position
// (platform::base::GetClock()).
void RandomizeSeeds();

}  // namespace common
