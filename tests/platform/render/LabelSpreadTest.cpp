#include "platform/render/LabelSpread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Each row: the boxes on screen (y up), and the lift each should get with a gap of 2 pixels.
struct SpreadCase {
  const char* mName;
  std::vector<Rect> mBoxes;
  std::vector<float> mLifts;
};

TEST(LabelSpread, OverlappingLabelsAreLiftedApartAndOthersStay) {
  const SpreadCase kCases[] = {
      {"apart", {{0, 0, 50, 10}, {100, 0, 50, 10}, {0, 40, 50, 10}}, {0, 0, 0}},
      {"edges touching are not an overlap", {{0, 0, 50, 10}, {50, 0, 50, 10}, {0, 10, 50, 10}}, {0, 0, 0}},
      // The lower stays by its player; the higher clears it by the gap.
      {"two crossing, given high first", {{30, 4, 60, 10}, {0, 0, 60, 10}}, {8, 0}},
      {"three in one place", {{0, 0, 40, 10}, {0, 0, 40, 10}, {0, 0, 40, 10}}, {0, 12, 24}},
      // Lifted over the first, the second would cover the third (a two-line tag beside the first),
      // so it clears that one too.
      {"a lift that meets another", {{0, 0, 40, 10}, {10, 3, 40, 10}, {45, 2, 40, 20}}, {0, 21, 0}},
      {"a chain placed lowest first", {{0, 0, 40, 10}, {10, 5, 40, 10}, {20, 14, 40, 10}}, {0, 7, 10}},
      {"an empty box neither moves nor blocks", {{0, 0, 0, 0}, {0, 0, 40, 10}}, {0, 0}},
  };
  for (const SpreadCase& c : kCases) {
    SCOPED_TRACE(c.mName);
    const std::vector<float> aLifts = LabelSpread::Lifts(c.mBoxes, 2.0f);
    ASSERT_EQ(aLifts.size(), c.mLifts.size());
    for (std::size_t i = 0; i < aLifts.size(); ++i) EXPECT_FLOAT_EQ(aLifts[i], c.mLifts[i]) << "box " << i;
  }
}

TEST(LabelSpread, NoTwoLiftedBoxesOverlapInACrowd) {
  // Twelve tags crowded into a small patch, as when a whole team stands together.
  std::vector<Rect> aBoxes;
  for (int i = 0; i < 12; ++i) aBoxes.push_back({static_cast<float>((i * 37) % 90), static_cast<float>((i * 13) % 20), 70, 12});
  const std::vector<float> aLifts = LabelSpread::Lifts(aBoxes, 1.0f);
  for (std::size_t i = 0; i < aBoxes.size(); ++i) {
    EXPECT_GE(aLifts[i], 0.0f);
    for (std::size_t j = i + 1; j < aBoxes.size(); ++j) {
      Rect a = aBoxes[i], b = aBoxes[j];
      a.y += aLifts[i];
      b.y += aLifts[j];
      const Rect aBoth = Rect::Intersect(a, b);
      EXPECT_TRUE(aBoth.w <= 0 || aBoth.h <= 0) << i << " and " << j << " still overlap";
    }
  }
}

}  // namespace
}  // namespace vx
