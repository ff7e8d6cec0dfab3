/*
 * Plays synthetic touches on buttons, normally one frame per input step, then checks two outcomes:
 * how often the click callbacks ran, and whether the touch was left over for the court. Frames
 * must run between input and check, because the interface marks touches and fires clicks while a
 * frame runs. Most cases use a 100 by 100 button centred at (640, 360), which spans 590 to 690
 * across and 310 to 410 up.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/WidgetGroup.h"

namespace vx::test {

class ButtonTest : public UiFixture {
 protected:
  // What a court handler does each frame: act on new touches the interface did not take.
  void CountCourtTouches() {
    // Counts only the Began phase, so a touch adds one even though TapAndWatch looks after both
    // the press frame and the release frame.
    for (const Touch& t : Input::Touches())
      if (t.mPhase == TouchPhase::Began && !t.mOverUi) ++mCourtTouches;
  }
  void TapAndWatch(Vec2 p) {
    SyntheticInput::TouchDown(0, p);
    Frames(1);
    CountCourtTouches();
    SyntheticInput::TouchUp(0, p);
    Frames(1);
    CountCourtTouches();
  }
  int mCourtTouches = 0;
};

TEST_F(ButtonTest, TouchOnAButtonClicksItAndNeverReachesTheCourt) {
  int aClicks = 0;
  MakeButton("Power", MakeCanvas(), {0.5f, 0.5f}, {100, 100}, &aClicks);
  TapAndWatch({640, 360});
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(mCourtTouches, 0);
  EXPECT_TRUE(UiSystem::Instance().IsPointerOverUi({640, 360}));
  TapAndWatch({100, 600});  // beside the button: the court's touch
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(mCourtTouches, 1);
}

TEST_F(ButtonTest, ClickNeedsTheTouchToEndOnTheButton) {
  int aClicks = 0;
  MakeButton("Power", MakeCanvas(), {0.5f, 0.5f}, {100, 100}, &aClicks);
  SyntheticInput::TouchDown(0, {640, 360});
  Frames(1);
  SyntheticInput::TouchMove(0, {900, 360});
  // At x = 900 the touch is 260 from the button's centre, far past its half width of 50.
  Frames(1);
  EXPECT_TRUE(Input::GetTouch(0).mOverUi);  // held by the button even off it
  SyntheticInput::TouchUp(0, {900, 360});
  Frames(1);
  EXPECT_EQ(aClicks, 0);
}

TEST_F(ButtonTest, NotInteractableButtonBlocksTheCourtButDoesNotClick) {
  int aClicks = 0;
  Button& b = MakeButton("Power", MakeCanvas(), {0.5f, 0.5f}, {100, 100}, &aClicks);
  b.SetInteractable(false);
  TapAndWatch({640, 360});
  EXPECT_EQ(aClicks, 0);
  EXPECT_EQ(mCourtTouches, 0);
  b.SetInteractable(true);
  TapAndWatch({640, 360});
  EXPECT_EQ(aClicks, 1);
}

TEST_F(ButtonTest, WidgetGroupSwitchesOffItsButtons) {
  int aClicks = 0;
  SceneObject& aCanvas = MakeCanvas();
  WidgetGroup& g = aCanvas.AddComponent<WidgetGroup>();
  MakeButton("Power", aCanvas, {0.5f, 0.5f}, {100, 100}, &aClicks);
  g.mInteractable = false;
  Tap({640, 360});
  EXPECT_EQ(aClicks, 0);
  // Not interactable alone still swallows the touch; this second flag lets it through. The plain
  // Tap above does not count court touches, so the 1 below comes from the second tap.
  g.mBlocksTouches = false;  // touches now pass through to the court
  TapAndWatch({640, 360});
  EXPECT_EQ(mCourtTouches, 1);
}

TEST_F(ButtonTest, RemoveAllListenersThenAddOneRebindsTheButton) {
  int aOld = 0, aNew = 0;
  Button& b = MakeButton("Scheme", MakeCanvas(), {0.5f, 0.5f}, {100, 100}, &aOld);
  // MakeButton has already hooked up aOld, so with this second listener one click adds 2.
  b.mOnClick.AddListener([&aOld] { ++aOld; });
  ASSERT_EQ(b.mOnClick.ListenerCount(), 2u);
  // A listener that rebinds its own button during the click, as the scheme button does.
  b.mOnClick.AddListener([&b, &aNew] {
    // The running listener removes itself here and then uses its captures again, so the event has
    // to keep the callable alive until it returns.
    b.mOnClick.RemoveAllListeners();
    b.mOnClick.AddListener([&aNew] { ++aNew; });
  });
  Tap({640, 360});
  EXPECT_EQ(aOld, 2);
  EXPECT_EQ(aNew, 0);  // added during the click: first runs on the next one
  EXPECT_EQ(b.mOnClick.ListenerCount(), 1u);
  Tap({640, 360});
  EXPECT_EQ(aOld, 2);
  EXPECT_EQ(aNew, 1);
}

TEST_F(ButtonTest, TopmostWidgetTakesTheTouch) {
  int aBack = 0, aFront = 0;
  SceneObject& aCanvas = MakeCanvas();
  MakeButton("Back", aCanvas, {0.5f, 0.5f}, {300, 300}, &aBack);
  MakeButton("Front", aCanvas, {0.5f, 0.5f}, {100, 100}, &aFront);  // later sibling: drawn on top
  Tap({640, 360});
  // x = 760 lies outside Front (590 to 690) but inside Back (490 to 790), so each button gets
  // exactly one of the two taps.
  Tap({640 + 120, 360});
  EXPECT_EQ(aFront, 1);
  EXPECT_EQ(aBack, 1);
}

TEST_F(ButtonTest, PressedButtonShowsItsPressedLook) {
  Button& b = MakeButton("Power", MakeCanvas(), {0.5f, 0.5f}, {100, 100}, nullptr);
  SyntheticInput::TouchDown(0, {640, 360});
  Frames(1);
  EXPECT_TRUE(b.IsPressed());
  EXPECT_EQ(b.TargetGraphic()->mStateTint, b.mPressedColor);
  EXPECT_LT(b.TargetGraphic()->mStateScale, 1.0f);
  SyntheticInput::TouchUp(0, {640, 360});
  Frames(1);
  EXPECT_EQ(b.TargetGraphic()->mStateTint, b.mNormalColor);
}

}  // namespace vx::test
