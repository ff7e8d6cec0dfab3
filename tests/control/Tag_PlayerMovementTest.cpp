// The human player's movement: the joystick (and the keys that feed its axes) through the
// character mover, facing, tap-to-move stopping at its target, and the tutorial's movement step.
#include "control/Tag_PlayerMovement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/TutorialManager.h"
#include "support/ControlCourt.h"

namespace vx {
namespace {

class Tag_PlayerMovementTest : public test::ControlCourt {
 protected:
  static constexpr float kStep = 0.02f;
  Vec3 At() const { return mBodies.front().mObject->GetTransform().Position(); }
  Tag_PlayerMovement& Movement() const { return *mBodies.front().mPlayerMovement; }
};

TEST_F(Tag_PlayerMovementTest, StickMovesTheBodyAlongTheCourtAxesAndTurnsTheCharacter) {
  // Stick up walks away from the side camera (towards -x), right walks towards +z.
  struct Case {
    const char* mName;
    float mVertical, mHorizontal;
    Vec3 mMoved;
    float mYaw;
  } const kCases[] = {
      {"up", 1, 0, {-0.2f, 0, 0}, -90},
      {"down", -1, 0, {0.2f, 0, 0}, 90},
      {"right", 0, 1, {0, 0, 0.2f}, 0},
      {"left", 0, -1, {0, 0, -0.2f}, 180},
      {"half up and right", 0.5f, 0.5f, {-0.1f, 0, 0.1f}, -45},
  };
  AddHuman({0, 0, -5});
  mBodies.front().mPlayerMovement->speed = 10;
  Frames(1, kStep);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    SyntheticInput::SetAxis("Vertical", c.mVertical);
    SyntheticInput::SetAxis("Horizontal", c.mHorizontal);
    const Vec3 aBefore = At();
    Frames(1, kStep);
    const Vec3 aMoved = At() - aBefore;
    EXPECT_NEAR(aMoved.x, c.mMoved.x, 1e-3f);
    EXPECT_NEAR(aMoved.y, 0, 1e-3f);
    EXPECT_NEAR(aMoved.z, c.mMoved.z, 1e-3f);
    EXPECT_NEAR(Movement().translationVertical, c.mVertical * 10 * kStep, 1e-5f) << "kept for the rest of the frame";
    EXPECT_LT(YawOffBy(c.mYaw), 0.05f);
    EXPECT_EQ(mClips->CurrentClip(), "run@loop");
  }
}

TEST_F(Tag_PlayerMovementTest, KeysDriveTheSameAxesAsTheStick) {
  struct Case {
    Input::Key mKey;
    Vec3 mDirection;
  } const kCases[] = {{Input::Key::W, {-1, 0, 0}}, {Input::Key::Up, {-1, 0, 0}}, {Input::Key::S, {1, 0, 0}},
                      {Input::Key::D, {0, 0, 1}},  {Input::Key::Left, {0, 0, -1}}};
  AddHuman({0, 0, -5});
  Frames(1, kStep);
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mKey));
    SyntheticInput::KeyDown(c.mKey);
    const Vec3 aBefore = At();
    Frames(5, kStep);
    SyntheticInput::KeyUp(c.mKey);
    Frames(1, kStep);  // the key's release reaches the axis at the start of this frame
    const Vec3 aMoved = At() - aBefore;
    EXPECT_NEAR(Vec3::Dot(aMoved, c.mDirection), 5 * 10 * kStep, 1e-3f);
    EXPECT_NEAR((aMoved - c.mDirection * Vec3::Dot(aMoved, c.mDirection)).Length(), 0, 1e-3f);
  }
}

TEST_F(Tag_PlayerMovementTest, RestingStickOrZeroSpeedIdlesWithoutTurning) {
  AddHuman({0, 0, -5});
  Movement().speed = 0;
  SyntheticInput::SetAxis("Vertical", 1);
  Frames(2, kStep);
  EXPECT_EQ(mClips->CurrentClip(), "idle@loop");
  EXPECT_LT(YawOffBy(0), 1e-3f);
  EXPECT_EQ(At(), (Vec3{0, 0, -5}));

  Movement().speed = 10;
  SyntheticInput::SetAxis("Vertical", 0);
  Frames(2, kStep);
  EXPECT_EQ(mClips->CurrentClip(), "idle@loop");
  EXPECT_EQ(At(), (Vec3{0, 0, -5}));
}

TEST_F(Tag_PlayerMovementTest, MoverSlidesAlongAWallInsteadOfPassingIt) {
  // A wall across the way to -x, its face at x = -1.8; the capsule (radius 0.3) rests against it
  // with its centre at x = -1.5. The push is diagonal, towards the wall and along it (+z).
  SceneObject& aWall = GetScene().CreateObject("Wall");
  aWall.GetTransform().SetPosition({-2, 1, -5});
  aWall.AddComponent<BoxCollider>().mSize = {0.4f, 2, 10};
  AddHuman({0, 0, -5});
  Movement().speed = 3;
  SyntheticInput::SetAxis("Vertical", 1);
  SyntheticInput::SetAxis("Horizontal", 1);
  Frames(1, kStep);
  const float aStepAlong = At().z + 5;  // what one unhindered step gains along the wall
  ASSERT_GT(aStepAlong, 0.01f);
  float aLeast = At().x;
  for (int i = 0; i < 49; ++i) {
    Frames(1, kStep);
    aLeast = std::min(aLeast, At().x);
  }
  EXPECT_NEAR(At().x, -1.5f, 0.05f) << "the capsule reached the wall and rests against it";
  EXPECT_GT(aLeast, -1.5f - 0.05f) << "never inside the wall";
  // Reaching the wall takes half the second; the slide keeps gaining along it afterwards.
  EXPECT_GT(At().z + 5, 40 * aStepAlong) << "it slid along the wall instead of stopping";
  const float aAlongBefore = At().z;
  Frames(10, kStep);
  EXPECT_NEAR(At().z - aAlongBefore, 10 * aStepAlong, 0.3f * aStepAlong) << "sliding keeps the speed along the wall";
  EXPECT_NEAR(At().x, -1.5f, 0.05f);
}

TEST_F(Tag_PlayerMovementTest, TapToMoveWalksStraightToTheTargetAndStopsThere) {
  AddHuman({0, 0, -6});
  Movement().speed = 10;
  Movement().SetToTapAndMove(true);
  EXPECT_TRUE(mTouch->mTapnMoveSet);
  mMoveTarget->GetTransform().SetPosition({3, 0, -2});
  Frames(1, kStep);
  const Vec3 aGoal{3, 0, -2};
  float aLast = Vec3::Distance(At(), aGoal);
  EXPECT_NEAR(aLast, 5 - 0.2f, 1e-4f);
  EXPECT_EQ(mClips->CurrentClip(), "run@loop");
  EXPECT_LT(YawOffBy(std::atan2(3.0f, 4.0f) * kRadToDeg), 0.05f);
  for (int i = 0; i < 40; ++i) {
    Frames(1, kStep);
    const float aNow = Vec3::Distance(At(), aGoal);
    EXPECT_LE(aNow, aLast);
    // On the straight line from the start, never beyond the goal.
    EXPECT_NEAR(Vec3::Cross(At() - Vec3{0, 0, -6}, Vec3{3, 0, 4}).Length(), 0, 1e-3f);
    aLast = aNow;
  }
  EXPECT_EQ(At(), aGoal);
  EXPECT_EQ(mClips->CurrentClip(), "idle@loop");
}

TEST_F(Tag_PlayerMovementTest, KeysSteerInTapToMoveAndTheTargetStaysWhereTheyLeftThePlayer) {
  AddHuman({0, 0, -6});
  Movement().speed = 10;
  Movement().SetToTapAndMove(true);
  mMoveTarget->GetTransform().SetPosition({3, 0, -2});
  Frames(1, kStep);
  const Vec3 aBefore = At();
  SyntheticInput::KeyDown(Input::Key::D);
  Frames(5, kStep);
  SyntheticInput::KeyUp(Input::Key::D);
  // The stick's way (+z for right), not towards the old target; the release lands next frame.
  Frames(1, kStep);
  const Vec3 aStop = At();
  EXPECT_NEAR(aStop.x - aBefore.x, 0, 1e-3f);
  EXPECT_GT(aStop.z - aBefore.z, 4 * 10 * kStep);
  EXPECT_EQ(mMoveTarget->GetTransform().Position(), aStop);
  Frames(10, kStep);
  EXPECT_EQ(At(), aStop);
  EXPECT_EQ(mClips->CurrentClip(), "idle@loop");
}

TEST_F(Tag_PlayerMovementTest, TapToMoveFollowsTheFingerOnTheFloorEvenInJoystickModeOnlyWhenAsked) {
  AddHuman({0, 0, -6});
  Movement().speed = 10;
  Frames(1, kStep);
  SyntheticInput::TouchDown(0, OnFloor(2, -3));
  Frames(1, kStep);
  EXPECT_NEAR(Vec3::Distance(mMoveTarget->GetTransform().Position(), {2, 0, -3}), 0, 1e-3f);
  EXPECT_EQ(At(), (Vec3{0, 0, -6})) << "joystick mode does not follow the target";
  Movement().SetToTapAndMove(true);
  SyntheticInput::TouchMove(0, OnFloor(-2, -4));
  Seconds(1, kStep);
  EXPECT_NEAR(Vec3::Distance(At(), {-2, 0, -4}), 0, 1e-3f);
}

TEST_F(Tag_PlayerMovementTest, TapToMoveAtTheOriginRunsInPlaceFacingItAndOutStandsStill) {
  AddHuman({-3, 0, 0});
  Movement().SetToTapAndMove(true);
  Frames(3, kStep);
  EXPECT_EQ(At(), (Vec3{-3, 0, 0})) << "a target at the origin is no target";
  EXPECT_EQ(mClips->CurrentClip(), "run@loop");
  EXPECT_LT(YawOffBy(90), 0.05f);

  Movement().mOnOut = true;
  mMoveTarget->GetTransform().SetPosition({-1, 0, 0});
  Frames(3, kStep);
  EXPECT_EQ(At(), (Vec3{-3, 0, 0}));
}

TEST_F(Tag_PlayerMovementTest, FirstVerticalPushPassesTheTutorialMovementStep) {
  mManagers->AddComponent<TutorialManager>();
  AddHuman({0, 0, -5});
  Frames(1, kStep);
  ASSERT_TRUE(mCoordinator->mFirstTime);
  SyntheticInput::SetAxis("Horizontal", 1);
  Frames(5, kStep);
  EXPECT_EQ(mCoordinator->mNextTutStep, 0) << "only the vertical axis completes the step";
  SyntheticInput::SetAxis("Vertical", -1);
  Frames(2, kStep);
  EXPECT_EQ(mCoordinator->mNextTutStep, 2);
}

}  // namespace
}  // namespace vx
