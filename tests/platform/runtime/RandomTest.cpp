// The random source: ranges, chances and repeatability from a seed.
#include "platform/runtime/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace vx {
namespace {

// Each test seeds the shared generator first, so its draws repeat from run to run, and then checks
// many draws against the bounds or the expected share of hits. The last test checks that
// repeatability itself.
TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
  Random::Seed(3);
  std::set<int> aSeen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    aSeen.insert(v);
  }
  // The values are -2, -1, 0, 1 and 2; the upper bound 3 is excluded.
  EXPECT_EQ(aSeen.size(), 5u);
  EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its minimum";
  EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, FloatRangeIsClosedAndReachesBothEnds) {
  Random::Seed(3);
  float aMin = 1, aMax = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = Random::Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    aMin = std::min(aMin, v);
    aMax = std::max(aMax, v);
  }
  EXPECT_LT(aMin, 1e-4f);
  EXPECT_GT(aMax, 1 - 1e-4f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, ChanceTestsOneIntegerFrom0To99) {
  Random::Seed(9);
  int aHits = 0;
  for (int i = 0; i < 10000; ++i) aHits += Random::Chance(30) ? 1 : 0;
  // An even spread has a standard deviation near 46 here, so 200 allows more than four of them.
  EXPECT_NEAR(aHits, 3000, 200);
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(Random::Chance(0));
    EXPECT_TRUE(Random::Chance(100));
  }
}

TEST(Random, SameSeedGivesSameSequence) {
  auto aDraw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 1000));
    return v;
  };
  Random::Seed(42);
  const auto a = aDraw();
  // Without reseeding, the second draw would carry on where the first stopped.
  Random::Seed(42);
  EXPECT_EQ(a, aDraw());
  Random::Seed(43);
  EXPECT_NE(a, aDraw());
}

}  // namespace
}  // namespace vx
