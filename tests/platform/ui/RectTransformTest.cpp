/*
 * Checks how anchors, pivot, position, size and parent scale combine into a screen rectangle, and
 * how a canvas picks its scale from the screen size. The parameterised layouts use an unscaled
 * 1280x720 canvas, so the expected numbers can be worked out by hand; the remaining tests add
 * parent scale, local position and other screen sizes. Rectangles are read after Build has set up
 * the scene.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace vx::test {

class RectTransformTest : public UiFixture {};

namespace {
// The position runs from the anchor to the pivot, and the size is added to the span between the
// anchors. Stretched with margins: width 1280 - 40 = 1240 about x = 640, so the left edge is 640 -
// 620 = 20.
struct LayoutCase {
  const char* mName;
  Vec2 mAnchorMin, mAnchorMax, mPivot, mPosition, mSize;
  Rect mExpected;  // in a 1280x720 parent, lower-left origin
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it failures would print the case as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.mName; }
}  // namespace

class RectTransformLayout : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectTransformLayout, PlacesTheRectangleByAnchorsAndPivot) {
  const LayoutCase& c = GetParam();
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& o = MakeWidget("W", aCanvas, {0, 0}, c.mPosition, c.mSize);
  auto* r = o.GetComponent<RectTransform>();
  // MakeWidget takes a single anchor point, so the separate corners and the pivot are set here,
  // before Build.
  r->mAnchorMin = c.mAnchorMin;
  r->mAnchorMax = c.mAnchorMax;
  r->mPivot = c.mPivot;
  Build();
  const Rect aGot = r->GetScreenRect();
  EXPECT_NEAR(aGot.x, c.mExpected.x, 1e-3);
  EXPECT_NEAR(aGot.y, c.mExpected.y, 1e-3);
  EXPECT_NEAR(aGot.w, c.mExpected.w, 1e-3);
  EXPECT_NEAR(aGot.h, c.mExpected.h, 1e-3);
}

// A pivot outside 0 to 1 lies beyond the rectangle and pushes it away from the anchor. Top-down
// power buttons: y = 0 + 0.1 * 300 = 30. Top-down camera panel: x = 1280 - 1.7 * 100 = 1110.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectTransformLayout,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        LayoutCase{"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {10, 20, 50, 40}},
        LayoutCase{"top right, pivot top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
        LayoutCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        LayoutCase{"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 60}, {0, 655, 1280, 60}},
        // Power buttons, top-down view: anchors (1, 0), pivot (1, -0.1): the bottom right corner,
        // lifted by a tenth of their height.
        LayoutCase{"power buttons top-down", {1, 0}, {1, 0}, {1, -0.1f}, {0, 0}, {140, 300}, {1140, 30, 140, 300}},
        // Power buttons, side view: anchors and pivot (1, 0.5): the middle of the right edge.
        LayoutCase{"power buttons side view", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {140, 300}, {1140, 210, 140, 300}},
        // Camera panel anchored at the top right: pivot (1.7, 1) top-down, (1.2, 1) side view.
        LayoutCase{"camera panel top-down", {1, 1}, {1, 1}, {1.7f, 1}, {0, 0}, {100, 60}, {1110, 660, 100, 60}},
        LayoutCase{"camera panel side view", {1, 1}, {1, 1}, {1.2f, 1}, {0, 0}, {100, 60}, {1160, 660, 100, 60}}),
    [](const auto& i) {
      // GoogleTest allows only letters, digits and underscores in these names, and they must be
      // unique, so two case names may not differ in punctuation alone.
      std::string s = i.param.mName;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(RectTransformTest, ScaleOfAParentScalesChildrenAboutItsPivot) {
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& aPanel = MakeWidget("Panel", aCanvas, {0, 0}, {100, 100}, {200, 200}, {0, 0});
  SceneObject& aChild = MakeWidget("Child", aPanel, {1, 1}, {0, 0}, {20, 20}, {1, 1});
  aPanel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  Build();
  EXPECT_EQ(aPanel.GetComponent<RectTransform>()->GetScreenRect(), (Rect{100, 100, 100, 100}));
  // Unscaled, the child's lower left is 200 - 20 = 180 inside the panel; halved that is 90, plus
  // the panel's 100 gives 190.
  EXPECT_EQ(aChild.GetComponent<RectTransform>()->GetScreenRect(), (Rect{190, 190, 10, 10}));
}

TEST_F(RectTransformTest, LocalPositionAddsToTheAnchoredPosition) {
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& w = MakeWidget("W", aCanvas, {0, 0}, {10, 10}, {20, 20}, {0, 0});
  w.GetTransform().SetLocalPosition({5, 150, 0});
  Build();
  EXPECT_EQ(w.GetComponent<RectTransform>()->GetScreenRect(), (Rect{15, 160, 20, 20}));
}

TEST_F(RectTransformTest, CanvasScalesUnitsWithTheScreen) {
  Screen::SetSize(2560, 1440);
  SceneObject& aCanvas = MakeCanvas({1280, 720});
  SceneObject& w = MakeWidget("W", aCanvas, {0, 0}, {0, 0}, {100, 50}, {0, 0});
  Build();
  // Both ratios are 2 here, so the blend between width and height has no influence.
  EXPECT_FLOAT_EQ(aCanvas.GetComponent<Canvas>()->ScaleFactor(), 2.0f);
  EXPECT_EQ(w.GetComponent<RectTransform>()->GetScreenRect(), (Rect{0, 0, 200, 100}));
  // A 4:3 tablet, matching width and height halfway: scale between the two ratios.
  Screen::SetSize(2048, 1536);
  // Read straight after SetSize with no frame between, so the factor must follow the current
  // screen. The ratios 1.6 and 2.133 blend as a geometric mean, about 1.848.
  EXPECT_NEAR(aCanvas.GetComponent<Canvas>()->ScaleFactor(), std::sqrt(1.6f * (1536.0f / 720.0f)), 1e-4);
  // A 9:16 portrait phone follows its width, so the landscape layout fits across it; a canvas may
  // keep its landscape blend instead.
  Screen::SetSize(1080, 1920);
  EXPECT_FLOAT_EQ(aCanvas.GetComponent<Canvas>()->ScaleFactor(), 1080.0f / 1280.0f);
  EXPECT_FLOAT_EQ(aCanvas.GetComponent<Canvas>()->CanvasRect().w, 1280.0f);
  // A negative value turns the portrait rule off: the square root of 0.84375 * 2.6667 is 1.5,
  // instead of 0.84375 from the width alone.
  aCanvas.GetComponent<Canvas>()->mPortraitMatchWidthOrHeight = -1;
  EXPECT_NEAR(aCanvas.GetComponent<Canvas>()->ScaleFactor(), std::sqrt((1080.0f / 1280.0f) * (1920.0f / 720.0f)), 1e-4);
}

}  // namespace vx::test
