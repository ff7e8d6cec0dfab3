#include "platform/render/Draw2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vx::test {
namespace {

// Radial fills go in batches of their own, so that the rest of the list is drawn without the
// fill's angle; the order of the quads stays as painted.
TEST(Draw2D, RadialFillsAreBatchedApartInPaintedOrder) {
  const TexturePtr aPicture = Texture::FromPixels("draw2d picture", 1, 1, Texture::Format::Rgba8, {255, 255, 255, 255}, false);
  auto aPlain = [](Draw2D& d) { d.FillRect({0, 0, 10, 10}, Color::White()); };
  auto aRadial = [](Draw2D& d) { d.DrawImage({0, 0, 10, 10}, nullptr, Color::White(), {0, 0, 1, 1}, 0, 0.25f); };
  auto aWhole = [](Draw2D& d) { d.DrawImage({0, 0, 10, 10}, nullptr, Color::White(), {0, 0, 1, 1}, 0, 1.0f); };
  auto aOther = [&](Draw2D& d) { d.DrawImage({0, 0, 10, 10}, aPicture, Color::White()); };
  using Paint = std::function<void(Draw2D&)>;
  struct Case {
    const char* mWhat;
    std::vector<Paint> mPaints;
    std::vector<bool> mRadial;  // per batch
  };
  const Case kCases[] = {
      {"plain quads share a batch", {aPlain, aPlain, aWhole}, {false}},
      {"a radial fill between plain quads", {aPlain, aRadial, aPlain}, {false, true, false}},
      {"radial fills share a batch", {aRadial, aRadial}, {true}},
      {"a picture still starts its own batch", {aRadial, aOther, aPlain}, {true, false, false}},
  };
  for (const Case& c : kCases) {
    Draw2D d;
    d.Begin(100, 100);
    for (const Paint& p : c.mPaints) p(d);
    std::vector<bool> aRadial;
    int aIndices = 0;
    for (const Draw2D::Batch& b : d.Batches()) {
      aRadial.push_back(b.mRadial);
      EXPECT_EQ(b.mFirstIndex, aIndices) << c.mWhat;
      aIndices += b.mIndexCount;
    }
    EXPECT_EQ(aRadial, c.mRadial) << c.mWhat;
    EXPECT_EQ(aIndices, static_cast<int>(c.mPaints.size()) * 6) << c.mWhat;
  }
}

}  // namespace
}  // namespace vx::test
