#include "platform/render/Draw2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/render/TextureGen.h"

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

// The generated circle icon, whole and square, is drawn as a quad round to its middle over the
// disc the icon holds (0.85 of its square): no picture is read for it. Any other use of the icon
// keeps the picture.
TEST(Draw2D, AWholeSquareCircleIconIsDrawnAsARoundQuad) {
  const TexturePtr aCircle = Texture::Get("icon:circle");
  ASSERT_TRUE(aCircle);
  struct Case {
    const char* mWhat;
    TexturePtr mTexture;
    Rect mRect, mUv;
    float mCornerRadius, mRadialFill;
    bool mRound;
  };
  const Case kCases[] = {
      {"whole and square", aCircle, {20, 10, 100, 100}, {0, 0, 1, 1}, 0, 1, true},
      {"a stretched circle is an ellipse", aCircle, {20, 10, 100, 60}, {0, 0, 1, 1}, 0, 1, false},
      {"part of a radial fill", aCircle, {20, 10, 100, 100}, {0, 0, 1, 1}, 0, 0.5f, false},
      {"part of the picture", aCircle, {20, 10, 50, 100}, {0, 0, 0.5f, 1}, 0, 1, false},
      {"with round corners of its own", aCircle, {20, 10, 100, 100}, {0, 0, 1, 1}, 10, 1, false},
      {"another icon", Texture::Get("icon:ring"), {20, 10, 100, 100}, {0, 0, 1, 1}, 0, 1, false},
      {"a picture named so but made of other pixels", Texture::FromPixels("icon:circle", 1, 1, Texture::Format::Rgba8,
                                                                          {255, 0, 0, 255}), {20, 10, 100, 100}, {0, 0, 1, 1}, 0, 1, false},
  };
  for (const Case& c : kCases) {
    Draw2D d;
    d.Begin(200, 200);
    d.DrawImage(c.mRect, c.mTexture, {0.2f, 0.4f, 0.6f, 0.8f}, c.mUv, c.mCornerRadius, c.mRadialFill);
    ASSERT_EQ(d.Batches().size(), 1u) << c.mWhat;
    ASSERT_EQ(d.Vertices().size(), 4u) << c.mWhat;
    const Draw2D::Vertex& v = d.Vertices()[0];
    EXPECT_EQ(v.mColor, d.Vertices()[3].mColor) << c.mWhat;
    if (c.mRound) {
      EXPECT_EQ(d.Batches()[0].mTexture, Texture::White().get()) << c.mWhat;
      EXPECT_FLOAT_EQ(v.hw, 42.5f) << c.mWhat;
      EXPECT_FLOAT_EQ(v.hh, 42.5f) << c.mWhat;
      EXPECT_FLOAT_EQ(v.mRadius, 42.5f) << c.mWhat;
      float aMinX = 1e9f, aMinY = 1e9f;
      for (const Draw2D::Vertex& u : d.Vertices()) {
        aMinX = std::min(aMinX, u.x);
        aMinY = std::min(aMinY, u.y);
      }
      EXPECT_FLOAT_EQ(aMinX, 27.5f) << c.mWhat;  // the disc's square, centred in the icon's
      EXPECT_FLOAT_EQ(aMinY, 17.5f) << c.mWhat;
    } else {
      EXPECT_EQ(d.Batches()[0].mTexture, c.mTexture.get()) << c.mWhat;
      EXPECT_FLOAT_EQ(v.hw, c.mRect.w * 0.5f) << c.mWhat;
    }
  }
}

// A generated ramp drawn whole is a plain quad whose lower and upper corners carry the ramp's
// colours at the picture's rows there, times the image's colour; a radial part keeps the picture.
TEST(Draw2D, AWholeRampIsDrawnWithItsColoursOnTheCorners) {
  const TexturePtr aRamp = Texture::Get("gradient:#FF0000:#0000FF");
  struct Case {
    const char* mWhat;
    Rect mUv;
    float mRadialFill;
    uint32_t mLower, mUpper;  // packed as the list packs them; 0: drawn from the picture
  };
  const Color aHalfRed{1, 0, 0, 0.5f}, aHalfBlue{0, 0, 1, 0.5f}, aHalfPurple{0.5f, 0, 0.5f, 0.5f};
  const Case kCases[] = {
      {"the whole ramp", {0, 0, 1, 1}, 1, Draw2D::Pack(aHalfBlue), Draw2D::Pack(aHalfRed)},
      {"its upper half", {0, 0, 1, 0.5f}, 1, Draw2D::Pack(aHalfPurple), Draw2D::Pack(aHalfRed)},
      {"part of a radial fill", {0, 0, 1, 1}, 0.5f, 0, 0},
  };
  for (const Case& c : kCases) {
    Draw2D d;
    d.Begin(200, 200);
    d.DrawImage({10, 10, 100, 40}, aRamp, {1, 1, 1, 0.5f}, c.mUv, 8, c.mRadialFill);
    ASSERT_EQ(d.Vertices().size(), 4u) << c.mWhat;
    const std::vector<Draw2D::Vertex>& v = d.Vertices();  // lower-left, lower-right, upper-right, upper-left
    if (c.mLower == 0) {
      EXPECT_EQ(d.Batches()[0].mTexture, aRamp.get()) << c.mWhat;
      EXPECT_EQ(v[0].mColor, v[3].mColor) << c.mWhat;
      continue;
    }
    EXPECT_EQ(d.Batches()[0].mTexture, Texture::White().get()) << c.mWhat;
    EXPECT_FLOAT_EQ(v[0].mRadius, 8) << c.mWhat;
    EXPECT_EQ(v[0].mColor, c.mLower) << c.mWhat;
    EXPECT_EQ(v[1].mColor, c.mLower) << c.mWhat;
    EXPECT_EQ(v[2].mColor, c.mUpper) << c.mWhat;
    EXPECT_EQ(v[3].mColor, c.mUpper) << c.mWhat;
  }
  // The picture itself still runs from the top colour to the bottom one.
  TextureGen::Image aImage;
  ASSERT_TRUE(TextureGen::Make("gradient:#FF0000:#0000FF", aImage));
  const std::size_t aLast = (static_cast<std::size_t>(aImage.mHeight) - 1) * aImage.mWidth * 4;
  EXPECT_EQ(std::vector<uint8_t>(aImage.mPixels.begin(), aImage.mPixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(aImage.mPixels.begin() + aLast, aImage.mPixels.begin() + aLast + 4),
            (std::vector<uint8_t>{0, 0, 255, 255}));
}

// A quad joins the last batch of its kind across the batches painted since, unless one of their
// quads covers its pixels (a pixel's margin counts); within a batch the quads keep the order they
// were painted in.
TEST(Draw2D, AQuadJoinsTheLastBatchOfItsKindWhenNothingPaintedSinceOverlapsIt) {
  const TexturePtr aPicture = Texture::FromPixels("draw2d join picture", 1, 1, Texture::Format::Rgba8, {255, 255, 255, 255}, false);
  auto aPlain = [](Rect r) { return [r](Draw2D& d) { d.FillRect(r, Color::White()); }; };
  auto aImage = [&](Rect r) { return [r, &aPicture](Draw2D& d) { d.DrawImage(r, aPicture, Color::White()); }; };
  using Paint = std::function<void(Draw2D&)>;
  struct Case {
    const char* mWhat;
    std::vector<Paint> mPaints;
    std::vector<std::vector<float>> mBatches;  // per batch, the left edges of its quads in drawing order
  };
  const Case kCases[] = {
      {"rows of a panel and its icon: each kind in one batch",
       {aPlain({0, 0, 40, 10}), aImage({2, 1, 8, 8}), aPlain({0, 20, 40, 10}), aImage({4, 21, 8, 8})},
       {{0, 0}, {2, 4}}},
      {"a panel over an earlier icon stays after it",
       {aPlain({0, 0, 10, 10}), aImage({20, 0, 10, 10}), aPlain({25, 0, 10, 10})},
       {{0}, {20}, {25}}},
      {"within a pixel of an earlier icon counts as over it",
       {aPlain({0, 0, 10, 10}), aImage({10.5f, 0, 10, 10}), aPlain({21, 0, 10, 10}), aPlain({40, 0, 10, 10})},
       {{0}, {10.5f}, {21, 40}}},
      {"only the last batch of a kind is joined",
       {aPlain({0, 0, 10, 10}), aImage({0, 0, 10, 10}), aPlain({0, 0, 10, 10}), aImage({50, 50, 10, 10})},
       {{0}, {0, 50}, {0}}},
  };
  for (const Case& c : kCases) {
    Draw2D d;
    d.Begin(100, 100);
    for (const Paint& p : c.mPaints) p(d);
    std::vector<std::vector<float>> aBatches;
    int aIndices = 0;
    for (const Draw2D::Batch& b : d.Batches()) {
      EXPECT_EQ(b.mFirstIndex, aIndices) << c.mWhat;
      aIndices += b.mIndexCount;
      std::vector<float>& aLefts = aBatches.emplace_back();
      for (int q = b.mFirstIndex / 6; q < (b.mFirstIndex + b.mIndexCount) / 6; ++q)
        aLefts.push_back(d.Vertices()[static_cast<std::size_t>(q) * 4].x);
    }
    EXPECT_EQ(aBatches, c.mBatches) << c.mWhat;
    EXPECT_EQ(d.QuadCount(), static_cast<int>(c.mPaints.size())) << c.mWhat;
  }
}

}  // namespace
}  // namespace vx::test
