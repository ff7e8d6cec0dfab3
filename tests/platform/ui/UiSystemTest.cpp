/*
 * Checks masks, group opacity, text state and immediate labels without a window, by inspecting
 * what the interface records instead of pixels. Tests that look at drawing build a widget tree,
 * call Build, then Paint, which fills a Draw2D list whose batches, quads and vertices are
 * examined. Touches go through the fixture's Tap, and the frame-driven tests advance the engine
 * with Frames and read the state afterwards.
 */
#include <gtest/gtest.h>

#include "platform/ui/Gui.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/WidgetGroup.h"

namespace vx::test {

class UiSystemTest : public UiFixture {
 protected:
  void Paint() {
    // The size matches the fixture's screen and the default canvas reference, so widget units
    // equal list units. Begin also starts the list afresh, which lets a test paint twice and count
    // only the second pass.
    mList.Begin(1280, 720);
    UiSystem::Instance().Paint(mList);
  }
  Draw2D mList;
};

TEST_F(UiSystemTest, MaskClipsDrawingAndTouchesOfItsChildren) {
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& aViewport = MakeWidget("Viewport", aCanvas, {0, 0}, {100, 100}, {200, 100}, {0, 0});
  aViewport.AddComponent<Image>();
  aViewport.AddComponent<Mask>();
  int aInside = 0, aOutside = 0;
  // Rows below the viewport: one inside its rectangle, one hanging out beneath it.
  SceneObject& aRow = MakeWidget("RowIn", aViewport, {0, 0}, {20, 20}, {160, 40}, {0, 0});
  aRow.AddComponent<Image>();
  aRow.AddComponent<Button>().mOnClick.AddListener([&aInside] { ++aInside; });
  // On screen this row covers x 120 to 280 and y 40 to 80, below the mask's lower bound of 100.
  // The other row covers y 120 to 160 and lies wholly inside.
  SceneObject& aLow = MakeWidget("RowOut", aViewport, {0, 0}, {20, -60}, {160, 40}, {0, 0});
  aLow.AddComponent<Image>();
  aLow.AddComponent<Button>().mOnClick.AddListener([&aOutside] { ++aOutside; });
  Build();
  Paint();
  // Stops the test before back() could be read from an empty list.
  ASSERT_GE(mList.Batches().size(), 2u);
  const Draw2D::Batch& aClipped = mList.Batches().back();
  EXPECT_TRUE(aClipped.mClipped);
  EXPECT_EQ(aClipped.mClip, (Rect{100, 100, 200, 100}));
  // The two quads are the viewport's own picture and the inner row.
  EXPECT_EQ(mList.QuadCount(), 2);  // the row wholly outside is not drawn at all
  Tap({150, 130});
  Tap({150, 60});  // on the hidden row, outside the mask
  EXPECT_EQ(aInside, 1);
  EXPECT_EQ(aOutside, 0);
  // The point still lies on the canvas, so neither a bare canvas nor a masked-off widget counts as
  // interface under the pointer.
  EXPECT_FALSE(UiSystem::Instance().IsPointerOverUi({150, 60}));
}

TEST_F(UiSystemTest, WidgetGroupOpacityMultipliesThroughItsChildren) {
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& aPanel = MakeWidget("Panel", aCanvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
  aPanel.AddComponent<WidgetGroup>().SetAlpha(0.5f);
  SceneObject& aInner = MakeWidget("Inner", aPanel, {0.5f, 0.5f}, {0, 0}, {200, 200});
  aInner.AddComponent<WidgetGroup>().SetAlpha(0.5f);
  Image& aPicture = MakeWidget("Picture", aInner, {0.5f, 0.5f}, {0, 0}, {100, 100}).AddComponent<Image>();
  aPicture.mColor = {1, 1, 1, 0.8f};
  Build();
  Paint();
  // The groups have no picture of their own, so vertex 0 below belongs to the picture.
  ASSERT_EQ(mList.QuadCount(), 1);
  const uint32_t aAlpha = mList.Vertices()[0].mColor >> 24;
  // 0.8 times 0.5 times 0.5 is 0.2, or 51 of 255, held in the top byte of the packed colour. The
  // tolerance of 1 allows for rounding.
  EXPECT_NEAR(static_cast<int>(aAlpha), static_cast<int>(0.8f * 0.25f * 255 + 0.5f), 1);
  // The new alpha counts without another Build, and a fully transparent branch adds no quads at
  // all.
  aPanel.GetComponent<WidgetGroup>()->SetAlpha(0);
  Paint();
  EXPECT_EQ(mList.QuadCount(), 0);
}

TEST_F(UiSystemTest, TextKeepsItsStateWithoutAWindow) {
  Text& t = MakeWidget("Label", MakeCanvas(), {0.5f, 0.5f}, {0, 0}, {300, 60}).AddComponent<Text>();
  t.SetText("Starting");
  t.SetBold(true);
  t.SetColor({1, 0, 0, 1});
  Frames(3);
  EXPECT_EQ(t.GetText(), "Starting");
  EXPECT_TRUE(t.mBold);
  EXPECT_EQ(t.GetColor(), (Color{1, 0, 0, 1}));
}

class FpsReadout : public Component, public Gui::Client {
 public:
  void OnGui() override { Gui::Label({0, 100, 100, 25}, mText); }
  std::string mText = "59.87 FPS";
};

TEST_F(UiSystemTest, ImmediateLabelIsDrawnEveryFrameWhileItsComponentRuns) {
  SceneObject& o = GetScene().CreateObject("Stats");
  FpsReadout& r = o.AddComponent<FpsReadout>();
  Frames(1);
  // The test does not call OnGui itself; running a frame does.
  ASSERT_EQ(Gui::Labels().size(), 1u);
  EXPECT_EQ(Gui::Labels()[0].mText, "59.87 FPS");
  EXPECT_EQ(Gui::Labels()[0].mRect, (Rect{0, 100, 100, 25}));
  r.mText = "60.00 FPS";
  Frames(1);
  EXPECT_EQ(Gui::Labels()[0].mText, "60.00 FPS");
  // With no client left to draw, the previous frame's label must still be dropped.
  o.SetActive(false);
  Frames(1);
  EXPECT_TRUE(Gui::Labels().empty());
}

}  // namespace vx::test
