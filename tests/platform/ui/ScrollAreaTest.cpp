#include <gtest/gtest.h>

#include "platform/ui/Mask.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/UiFixture.h"

namespace vx::test {

class ScrollAreaTest : public UiFixture {
 protected:
  // A 200-high viewport over a 600-high list whose top starts at the viewport's top.
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject& aCanvas = MakeCanvas();
    SceneObject& aView = MakeWidget("Viewport", aCanvas, {0, 0}, {100, 100}, {300, 200}, {0, 0});
    aView.AddComponent<Image>();
    aView.AddComponent<Mask>();
    mScroll = &aView.AddComponent<ScrollArea>();
    SceneObject& aContent = MakeWidget("Content", aView, {0, 1}, {0, 0}, {300, 600}, {0, 1});
    mContent = aContent.GetComponent<RectTransform>();
    mScroll->mContent = mContent;
    mScroll->mInertia = false;
    mRow = &MakeButton("Row", aContent, {0.5f, 1}, {280, 60}, &mClicks);
    mRow->GetObject().GetComponent<RectTransform>()->mAnchoredPosition = {0, -40};
  }
  void Drag(Vec2 pFrom, Vec2 pTo) {
    SyntheticInput::TouchDown(0, pFrom);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      SyntheticInput::TouchMove(0, pFrom + (pTo - pFrom) * (i / 4.0f));
      Frames(1);
    }
    SyntheticInput::TouchUp(0, pTo);
    Frames(1);
  }
  ScrollArea* mScroll = nullptr;
  RectTransform* mContent = nullptr;
  Button* mRow = nullptr;
  int mClicks = 0;
};

TEST_F(ScrollAreaTest, DragOnARowScrollsInsteadOfClicking) {
  Drag({250, 260}, {250, 360});  // starts on the row, drags it up by 100
  EXPECT_EQ(mClicks, 0);
  EXPECT_NEAR(mContent->mAnchoredPosition.y, 100, 1e-3);
  Drag({250, 150}, {250, 700});  // far past the end: held at the list's bottom
  EXPECT_NEAR(mContent->mAnchoredPosition.y, 400, 1e-3);
  Drag({250, 250}, {250, -500});  // and back past the top
  EXPECT_NEAR(mContent->mAnchoredPosition.y, 0, 1e-3);
}

TEST_F(ScrollAreaTest, TapOnARowStillClicksIt) {
  Tap({250, 260});
  EXPECT_EQ(mClicks, 1);
}

}  // namespace vx::test
