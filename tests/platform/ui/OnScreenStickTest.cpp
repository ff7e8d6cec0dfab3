/*
 * Checks that on-screen controls feed the named input axes: a stick by how far its knob is
 * dragged, pad buttons by a fixed value while held. Axes are read after a frame has run, and must
 * return to zero when the control is released or hidden.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/PadButton.h"
#include "platform/ui/UiFixture.h"

namespace vx::test {

class OnScreenStickTest : public UiFixture {
 protected:
  // The knob is a child anchored at the ring's middle, so its anchored position is its offset from
  // the centre and (0, 0) means at rest.
  OnScreenStick& MakeStick() {
    SceneObject& aCanvas = MakeCanvas();
    SceneObject& aRing = MakeWidget("Joystick", aCanvas, {0, 0}, {200, 200}, {200, 200});
    aRing.AddComponent<Image>();
    SceneObject& aKnob = MakeWidget("Knob", aRing, {0.5f, 0.5f}, {0, 0}, {80, 80});
    OnScreenStick& s = aRing.AddComponent<OnScreenStick>();
    s.mKnob = aKnob.GetComponent<RectTransform>();
    return s;
  }
};

TEST_F(OnScreenStickTest, DraggingTheKnobFeedsBothAxesWithinItsRing) {
  OnScreenStick& s = MakeStick();  // centre (200, 200), range 100
  SyntheticInput::TouchDown(0, {200, 200});
  Frames(1);
  EXPECT_TRUE(s.IsHeld());
  EXPECT_TRUE(Input::GetTouch(0).mOverUi);
  SyntheticInput::TouchMove(0, {250, 200});
  Frames(1);
  // 50 units right of the centre over a range of 100 gives 0.5.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.0f, 1e-4);
  // Beyond the ring: held at full length in the touch's direction.
  SyntheticInput::TouchMove(0, {200, 500});
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4);
  // The touch is 300 above the centre; the knob stops at the range of 100.
  EXPECT_EQ(s.mKnob->mAnchoredPosition, (Vec2{0, 100}));
  SyntheticInput::TouchUp(0, {200, 500});
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(s.mKnob->mAnchoredPosition, (Vec2{0, 0}));
}

TEST_F(OnScreenStickTest, HidingTheStickReleasesItsAxes) {
  OnScreenStick& s = MakeStick();
  // Landing 90 above the centre gives 90 / 100 = 0.9 at once, without a move.
  SyntheticInput::TouchDown(0, {200, 290});
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.9f, 1e-4);
  // No TouchUp is sent, so the axis can only be cleared by the stick going inactive.
  s.GetObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(OnScreenStickTest, PadButtonsPushTheirAxisWhileHeld) {
  SceneObject& aCanvas = MakeCanvas();
  SceneObject& aUp = MakeWidget("Up", aCanvas, {0, 0}, {100, 200}, {60, 60});
  // Keeps the default axis and value, which the checks below expect to be "Vertical" and 1; Left
  // overrides both.
  aUp.AddComponent<Image>();
  aUp.AddComponent<PadButton>();
  SceneObject& aLeft = MakeWidget("Left", aCanvas, {0, 0}, {40, 140}, {60, 60});
  aLeft.AddComponent<Image>();
  PadButton& l = aLeft.AddComponent<PadButton>();
  l.mAxis = "Horizontal";
  l.mValue = -1;
  SyntheticInput::TouchDown(0, {100, 200});
  SyntheticInput::TouchDown(1, {40, 140});
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  // Only the first finger lifts: the other button's axis must hold its value.
  SyntheticInput::TouchUp(0, {100, 200});
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

}  // namespace vx::test
