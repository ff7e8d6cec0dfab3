// The ball pusher at the net: slow balls inside are nudged along its forward axis, towards the
// side they are moving to; a ball that leaves is no longer watched.
#include "ball/BallPusher.h"

#include <gtest/gtest.h>

#include "support/CourtFixture.h"

namespace vx {
namespace {

class BallPusherTest : public test::CourtFixture {
 protected:
  BallPusher& Pusher(Vec3 pPosition, Vec3 pEuler) {
    SceneObject& o = GetScene().CreateObject("Pusher");
    o.GetTransform().SetPosition(pPosition);
    o.GetTransform().SetEulerAngles(pEuler);
    BoxCollider& b = o.AddComponent<BoxCollider>();
    b.mSize = {2, 2, 2};
    b.mIsTrigger = true;
    return o.AddComponent<BallPusher>();
  }
};

TEST_F(BallPusherTest, SlowBallsArePushedAlongTheForwardAxisTowardsTheSideTheyMoveTo) {
  struct Case {
    const char* mWhat;
    Vec3 mEuler, mVelocity;
    float mExpectedSign;  // of the z velocity after the push
  };
  const Case kCases[] = {{"moving to -z", {0, 0, 0}, {0, 0, -0.5f}, -1},
                         {"moving to +z", {0, 0, 0}, {0, 0, 0.5f}, 1},
                         {"at rest", {0, 0, 0}, {0, 0, 0}, -1},
                         {"turned pusher, moving to +z", {0, 180, 0}, {0, 0, 0.5f}, -1}};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const float aX = 10.0f * static_cast<float>(i);
    Pusher({aX, 1, 0}, kCases[i].mEuler);
    AddBall(aX, 0);
  }
  Frames(2);
  for (std::size_t i = 0; i < std::size(kCases); ++i) mBallParts[i].mBody->SetVelocity(kCases[i].mVelocity);
  Frames(3);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].mWhat);
    const float aZ = mBallParts[i].mBody->Velocity().z;
    EXPECT_GT(aZ * kCases[i].mExpectedSign, 1.0f);
  }
}

TEST_F(BallPusherTest, FastBallsAreLeftAloneAndABallThatLeavesIsForgotten) {
  BallPusher& aPusher = Pusher({0, 1, 0}, {0, 0, 0});
  AddBall(0, 0);
  Frames(2);  // one physics step
  ASSERT_TRUE(aPusher.mBallsInNet.contains(0));
  mBallParts[0].mBody->SetUseGravity(false);
  mBallParts[0].mBody->SetVelocity({0, 0, -3});
  Frames(2);
  EXPECT_NEAR(mBallParts[0].mBody->Velocity().z, -3, 0.01f);
  Frames(40);
  EXPECT_FALSE(aPusher.mBallsInNet.contains(0));
  EXPECT_FALSE(aPusher.mCheckRoutines.contains(0));
  EXPECT_NEAR(mBallParts[0].mBody->Velocity().z, -3, 0.01f);
}

}  // namespace
}  // namespace vx
