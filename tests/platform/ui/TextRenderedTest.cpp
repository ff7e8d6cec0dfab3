/*
 * Draws single widgets through the renderer and judges them by the pixels that come out. The
 * fixture hangs the interface onto the renderer as an overlay and makes the background black, so a
 * lit pixel must come from the widget under test. Each test gives its canvas a reference
 * resolution equal to the picture size, which lets rectangle units be read as pixels, then calls
 * Draw and counts or samples pixels.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/RenderedFixture.h"

namespace vx::test {

class TextRendered : public RenderedFixture {
 protected:
  void SetUp() override {
    RenderedFixture::SetUp();
    Renderer::Instance().AddOverlay(UiSystem::Instance());
    GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the overlay goes while the base fixture is still up.
    Renderer::Instance().RemoveOverlay(UiSystem::Instance());
    RenderedFixture::TearDown();
  }
  // Pixels brighter than the black background inside and outside a rectangle.
  std::pair<int, int> LitInsideAndOutside(const Rect& r) const {
    int aIn = 0, aOut = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The sum of the three channels runs to 765. Pure green (255) counts as lit, while a faint
        // glyph edge such as 60, 60, 60 (180) counts on neither side. The test point is the
        // pixel's centre, so a pixel touching the rectangle's border falls clearly on one side.
        const Pixel p = At(x, y);
        if (p.r + p.g + p.b < 200) continue;
        (r.Contains({x + 0.5f, y + 0.5f}) ? aIn : aOut)++;
      }
    return {aIn, aOut};
  }
};

TEST_F(TextRendered, LabelTextIsDrawnInsideItsRectangle) {
  SceneObject& aCanvas = GetScene().CreateObject("Canvas");
  aCanvas.AddComponent<Canvas>().mReferenceResolution = {kWidth, kHeight};
  SceneObject& aLabel = GetScene().CreateObject("Label", &aCanvas);
  RectTransform& r = aLabel.AddComponent<RectTransform>();
  // With anchors and pivot at zero the position is the box's own corner: x 40 to 200, y 150 to
  // 200.
  r.mAnchorMin = r.mAnchorMax = {0, 0};
  r.mPivot = {0, 0};
  r.mAnchoredPosition = {40, 150};
  r.mSizeDelta = {160, 50};
  Text& t = aLabel.AddComponent<Text>();
  t.SetText("Hello 42");
  t.mFontSize = 30;
  t.mColor = {1, 1, 1, 1};
  Draw();
  const auto [aIn, aOut] = LitInsideAndOutside({40, 150, 160, 50});
  EXPECT_GT(aIn, 150);  // the glyphs cover a fair part of the box
  EXPECT_EQ(aOut, 0);
  // Moving the rectangle moves the text with it.
  r.mAnchoredPosition = {120, 20};
  // The old box (y 150 to 200) and the new one (y 20 to 70) do not overlap, so glyphs left at the
  // old place would be counted as outside.
  Draw();
  const auto [aIn2, aOut2] = LitInsideAndOutside({120, 20, 160, 50});
  EXPECT_GT(aIn2, 150);
  EXPECT_EQ(aOut2, 0);
}

TEST_F(TextRendered, PictureColourFillsItsRectangle) {
  SceneObject& aCanvas = GetScene().CreateObject("Canvas");
  aCanvas.AddComponent<Canvas>().mReferenceResolution = {kWidth, kHeight};
  SceneObject& o = GetScene().CreateObject("Panel", &aCanvas);
  RectTransform& r = o.AddComponent<RectTransform>();
  r.mAnchorMin = r.mAnchorMax = {1, 1};
  r.mPivot = {1, 1};
  r.mSizeDelta = {100, 60};
  o.AddComponent<Image>().mColor = {0, 1, 0, 1};
  Draw();
  // The panel fills the last 100 by 60 pixels of the far corner. The first sample is its centre;
  // the other two lie 10 pixels beyond its side and beyond its lower bound in y.
  EXPECT_TRUE(Near(At(kWidth - 50, kHeight - 30), 0, 255, 0));
  EXPECT_TRUE(Near(At(kWidth - 110, kHeight - 30), 0, 0, 0));
  EXPECT_TRUE(Near(At(kWidth - 50, kHeight - 70), 0, 0, 0));
}

}  // namespace vx::test
