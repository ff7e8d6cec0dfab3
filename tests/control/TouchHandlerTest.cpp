// Touches on the court: a new touch on the throw surface places the aim marker and throws the held
// ball at it, new and moving touches place the movement target, two fingers in one frame, touches
// that begin on the interface, and touches that reach no surface.
#include "control/TouchHandler.h"

#include <gtest/gtest.h>

#include "control/InputManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ControlCourt.h"

namespace vx {
namespace {

class TouchHandlerTest : public test::ControlCourt {
 protected:
  void SetUp() override {
    ControlCourt::SetUp();
    AddHuman({0, 0, -5});
    AddListed(5, 1, {0, 0, 6});
    AddBall(3, -8);
    Frames(1);
  }
  Vec3 Aim() const { return mAim->GetTransform().Position(); }
  Vec3 MoveTarget() const { return mMoveTarget->GetTransform().Position(); }
  /// The flat direction the ball flies in, or zero when it is not flying.
  Vec3 Flight() { return mBallParts.front().mBody->Velocity().Normalized(); }
  static void ExpectNear(Vec3 a, Vec3 b, float pTolerance = 5e-3f) {
    EXPECT_LT(Vec3::Distance(a, b), pTolerance)
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
  }
};

TEST_F(TouchHandlerTest, TapOnTheThrowSurfacePlacesTheMarkerAndThrowsOnlyAHeldBall) {
  struct Case {
    const char* mName;
    bool mHolding;
  } const kCases[] = {{"empty-handed", false}, {"holding", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    if (c.mHolding) {
      ASSERT_TRUE(Take(0, 0));
    }
    SyntheticInput::Tap(0, OnSurface(2, 4));
    Frames(1);
    ExpectNear(Aim(), {2, TouchHandler::kMarkerHeight, 4});
    EXPECT_EQ(B(0).mLethalMode, c.mHolding);
    EXPECT_FALSE(P(0).mPlayerHolding);
    if (c.mHolding) ExpectNear(Flight(), (Vec3{2, TouchHandler::kMarkerHeight, 9}).Normalized());
    Frames(2);
    mAim->GetTransform().SetPosition({});
  }
}

TEST_F(TouchHandlerTest, TwoFingersInOneFrameThrowOnceAtTheFirstAndLeaveTheTargetsAtTheSecond) {
  ASSERT_TRUE(Take(0, 0));
  SyntheticInput::TouchDown(0, OnSurface(-3, 2));
  SyntheticInput::TouchDown(1, OnSurface(4, 1));
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_TRUE(B(0).mLethalMode);
  ExpectNear(Flight(), (Vec3{-3, TouchHandler::kMarkerHeight, 7}).Normalized());
  ExpectNear(Aim(), {4, TouchHandler::kMarkerHeight, 1});
  // The movement target goes under each finger in turn, the second last: its ray passes the
  // surface point (4, 1) and meets the floor a little further from the camera's foot.
  const float aOut = kCameraHeight / (kCameraHeight - kSurfaceHeight - 0.01f);
  ExpectNear(MoveTarget(), {4 * aOut, mTouch->mPlayerHeight, 1 * aOut});
}

TEST_F(TouchHandlerTest, MovingFingerMovesTheTargetButThrowsNoMore) {
  ASSERT_TRUE(Take(0, 0));
  SyntheticInput::TouchDown(0, OnFloor(1, -4));
  Frames(1);
  ASSERT_TRUE(B(0).mLethalMode);
  const Vec3 aAim = Aim();
  ExpectNear(MoveTarget(), {1, 0, -4});
  SyntheticInput::TouchMove(0, OnFloor(-2, -7));
  Frames(1);
  ExpectNear(MoveTarget(), {-2, 0, -7});
  EXPECT_EQ(Aim(), aAim) << "only a new touch aims";
  Frames(1);  // stationary: nothing moves
  ExpectNear(MoveTarget(), {-2, 0, -7});
}

TEST_F(TouchHandlerTest, TouchOnAButtonReachesNoCourtRay) {
  SceneObject& aCanvas = GetScene().CreateObject("Canvas");
  aCanvas.AddComponent<Canvas>();
  SceneObject& aWidget = GetScene().CreateObject("Button", &aCanvas);
  RectTransform& r = aWidget.AddComponent<RectTransform>();
  r.mAnchorMin = r.mAnchorMax = {0.5f, 0.5f};
  r.mSizeDelta = {300, 300};
  aWidget.AddComponent<Image>();
  int aClicks = 0;
  aWidget.AddComponent<Button>().mOnClick.AddListener([&aClicks] { ++aClicks; });
  ASSERT_TRUE(Take(0, 0));
  const Vec3 aAim = Aim(), aTarget = MoveTarget();
  SyntheticInput::TouchDown(0, OnSurface(0.5f, 0.5f));  // the middle of the screen
  Frames(1);
  SyntheticInput::TouchMove(0, OnSurface(1.0f, 0.5f));
  Frames(1);
  SyntheticInput::TouchUp(0, OnSurface(1.0f, 0.5f));
  Frames(2);
  EXPECT_EQ(aClicks, 1);
  EXPECT_FALSE(B(0).mLethalMode);
  EXPECT_EQ(Aim(), aAim);
  EXPECT_EQ(MoveTarget(), aTarget);

  // Beside the button the court takes the touch.
  SyntheticInput::Tap(0, OnSurface(8, 4));
  Frames(1);
  EXPECT_TRUE(B(0).mLethalMode);
}

TEST_F(TouchHandlerTest, TouchThatReachesNoSurfaceWithinThirtyUnitsChangesNothing) {
  mCameraObject->GetTransform().SetPosition({0, 32, 0});
  ASSERT_TRUE(Take(0, 0));
  const Vec3 aAim = Aim(), aTarget = MoveTarget();
  SyntheticInput::Tap(0, {640, 360});
  Frames(1);
  EXPECT_EQ(Aim(), aAim);
  EXPECT_EQ(MoveTarget(), aTarget);
  EXPECT_FALSE(B(0).mLethalMode);
  EXPECT_FALSE(mTouch->hit);
}

TEST_F(TouchHandlerTest, NewTouchWhileOutPointsAtTheSeatInTheSideViewOnly) {
  SceneObject& aPointer = GetScene().CreateObject("Pointer");
  aPointer.SetActive(false);
  mFx->mPointerParent = &aPointer;
  InputManager& aViews = mManagers->AddComponent<InputManager>();
  mTouch->mInputManager = &aViews;
  mTouch->mPlayerOut = true;
  Frames(1);  // the views start in the persisted one; each case then sets its own
  struct Case {
    bool mTopView, mPointed;
  } const kCases[] = {{true, false}, {false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mTopView ? "top view" : "side view");
    aViews.mTopView = c.mTopView;
    SyntheticInput::Tap(0, OnSurface(1, 3));
    Frames(1);
    EXPECT_EQ(aPointer.ActiveSelf(), c.mPointed);
    ExpectNear(Aim(), {1, TouchHandler::kMarkerHeight, 3});  // the marker moves while out
    Frames(2);
  }
}

TEST_F(TouchHandlerTest, TakesTheMovementTargetWhenTheSceneStarts) {
  EXPECT_EQ(mTouch->mPlayerMovementTarget.Get(), mMoveTarget);
  EXPECT_EQ(TouchHandler::mInstance.Get(), mTouch);
}

}  // namespace
}  // namespace vx
