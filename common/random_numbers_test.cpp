#include "common/random_numbers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"

namespace common {
namespace {

TEST(RandomNumbersTest, LcgStepFromZeroSeed) {
  // S := S * 1664525 + 1013904223; the answer is the new S shifted right by one.
  SetRandomSeed(0);
  EXPECT_EQ(RandomLCG31(), 506952111);
  uint32_t seed = 0;
  GetRandomSeed(seed);
  EXPECT_EQ(seed, 1013904223u);
  EXPECT_EQ(RandomLCG31(), static_cast<int32_t>((1013904223u * 1664525u + 1013904223u) >> 1));
}

TEST(RandomNumbersTest, MixGeneratorMatchesPublishedPsdesCheckValues) {
  // One psdes pass over (W1, W2) gives the published check values; the answer is W1 without
  // its top bit, and the state moves on.
  struct Case {
    uint32_t first, second, mixed;
  };
  const Case cases[] = {
      {1, 1, 0x509C0C23u},
      {1, 99, 0x64300984u},
      {99, 1, 0xA66CB41Au & 0x7FFFFFFFu},
      {99, 99, 0x59BA89EBu},
  };
  for (const Case& c : cases) {
    SetRandomSeed2(c.first, c.second);
    EXPECT_EQ(RandomMix31(), static_cast<int32_t>(c.mixed)) << c.first << "," << c.second;
  }
  SetRandomSeed2(1, 1);
  (void)RandomMix31();
  EXPECT_NE(RandomMix31(), 0x509C0C23);
}

TEST(RandomNumbersTest, SameSeedsGiveSameSequencesAndNoNegatives) {
  // Seeding reproduces both sequences; the mixing generator never answers a negative value.
  auto run = [] {
    SetRandomSeed(12345);
    SetRandomSeed2(0xFFFFFFFFu, 0x80000000u);
    std::vector<int32_t> values;
    for (int i = 0; i < 200; ++i) {
      values.push_back(RandomLCG31());
      values.push_back(RandomMix31());
    }
    return values;
  };
  const std::vector<int32_t> first = run();
  EXPECT_EQ(run(), first);
  for (int32_t v : first) EXPECT_GE(v, 0);
}

TEST(RandomNumbersTest, RandomizeSeedsUsesClockAndMouse) {
  // The seeds come from the UTC time as a millisecond count and the mouse term; the same
  // clock and mouse give the same seeds, another mouse position another second word.
  platform::base::SimulatedClock clock(platform::base::EncodeDate(2026, 12, 14) + 0.5);
  platform::base::ScopedClock use(clock);
  clock.SetCursorPos({3, 2});
  RandomizeSeeds();
  uint32_t lcg1 = 0;
  GetRandomSeed(lcg1);
  const int32_t mix1 = RandomMix31();
  RandomizeSeeds();
  uint32_t lcg2 = 0;
  GetRandomSeed(lcg2);
  EXPECT_EQ(lcg2, lcg1);
  EXPECT_EQ(RandomMix31(), mix1);
  // The mouse term, times n's high word, changes only the second word of the mixer.
  clock.SetCursorPos({4, 2});
  RandomizeSeeds();
  uint32_t lcg3 = 0;
  GetRandomSeed(lcg3);
  EXPECT_EQ(lcg3, lcg1);
  EXPECT_NE(RandomMix31(), mix1);
  clock.AdvanceTime(1);
  RandomizeSeeds();
  GetRandomSeed(lcg3);
  EXPECT_EQ(lcg3, lcg1 + 1);
}

TEST(RandomNumbersTest, MouseTermIsXPlusYTimesScreenWidth) {
  // d = x + y * the screen width.
  platform::base::SimulatedClock clock;
  platform::base::ScopedClock use(clock);
  clock.SetCursorPos({7, 3});
  EXPECT_EQ(MousePositionTerm(), 7 + 3 * kScreenWidth);
  clock.SetCursorPos({-5, 0});
  EXPECT_EQ(MousePositionTerm(), -5);
}

}  // namespace
}  // namespace common
