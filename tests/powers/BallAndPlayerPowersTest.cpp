// The ball powers on a thrown ball (bloat, meteor, swing) and the player powers (speed boost,
// shield) on their players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConstantForce.h"
#include "powers/ShieldShell.h"
#include "support/PowerFixture.h"

namespace vx {
namespace {

class BallAndPlayerPowersTest : public test::PowerFixture {
 protected:
  /// The human player at (0, -4) holding ball 0, with pPower active.
  void HoldWith(BallPowers pPower) {
    // Player 0 is on team 0 (Blue) and player 1 on team 1 (Red), facing each other along z. The
    // ball starts beside player 0's feet, and the six frames give him time to pick it up.
    AddListed(0, 0, {0, 0, -4});
    AddListed(1, 1, {0, 0, 6});
    AddBall(kBesideFeet, -4);
    Frames(6);
    ASSERT_TRUE(B(0).mBallHeld);
    // The power is marked on the player, not the ball; the throw that follows applies it.
    P(0).mBallPowersActivated = pPower;
  }
  float Scale(int pBall) { return mBallParts[static_cast<std::size_t>(pBall)].mObject->GetTransform().LocalScale().x; }
};

TEST_F(BallAndPlayerPowersTest, BloatBallSwellsOverASecondSinksToItsHeightAndShrinksWhenHarmless) {
  HoldWith(BallPowers::BloatBall);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {0, 0, 6});
  Seconds(0.5f);
  // Growth from 1 to 1.9 takes a second, so halfway through it the scale is 1 + 0.9 * 0.5 = 1.45.
  EXPECT_NEAR(Scale(0), 1.45f, 0.03f);
  EXPECT_LT(BallAt(0).y, kThrowHeight);
  Seconds(0.7f);
  EXPECT_NEAR(Scale(0), 1.9f, 1e-4f);
  EXPECT_NEAR(BallAt(0).y, BloatBallScript::kBloatHeight, 0.02f);
  const float aHeight = BallAt(0).y;
  // No frame runs between this call and the checks, so both the size and the height are what the
  // call itself leaves behind.
  mBalls->DeactivateBall(B(0), 0);
  EXPECT_FLOAT_EQ(Scale(0), 1) << "back to size at once";
  EXPECT_NEAR(BallAt(0).y, aHeight, 1e-4f) << "where it was";
}

TEST_F(BallAndPlayerPowersTest, MeteorsInFlightEachGetTheirOwnSpeedBack) {
  AddListed(0, 0, {0, 0, -4});
  AddBall(3, 0);
  AddBall(5, 0);
  AddBall(7, 0);
  // Becomes child 0 of ball 1's sphere, which the checks below look up by index.
  GetScene().CreateObject("Glow", mBallParts[1].mDamageSphere);
  Frames(1);
  // The two speeds differ, so a single saved value shared by all balls would give one of them the
  // wrong speed back.
  B(1).mSpeed = 6;
  B(2).mSpeed = 5;
  for (int b : {1, 2}) {
    mMeteor->SetCustomDirection({}, {0, 0, 1}, b, 0);
    EXPECT_FLOAT_EQ(B(b).mSpeed, 8);
    mMeteor->UseBallPower(b);
    // The power script is called directly here and not through the dispatcher, so the test marks
    // the ball itself for DiffuseBallPower to end the right power.
    B(b).mAffectedPower = BallPowers::MeteorThrow;
  }
  EXPECT_FALSE(mBallParts[1].mDamageSphere->GetChild(0)->ActiveSelf()) << "its usual glow is hidden in flight";
  mPowers->DiffuseBallPower(1);
  mPowers->DiffuseBallPower(2);
  EXPECT_FLOAT_EQ(B(1).mSpeed, 6);
  EXPECT_FLOAT_EQ(B(2).mSpeed, 5);
  EXPECT_TRUE(mBallParts[1].mDamageSphere->GetChild(0)->ActiveSelf());
  // Marked again so that the second diffuse reaches the meteor script, whose saved speed has
  // already been handed back.
  B(2).mAffectedPower = BallPowers::MeteorThrow;
  mPowers->DiffuseBallPower(2);
  EXPECT_FLOAT_EQ(B(2).mSpeed, 5) << "a second diffuse has nothing to give back";
}

TEST_F(BallAndPlayerPowersTest, MeteorThrowLeavesAtItsSpeed) {
  HoldWith(BallPowers::MeteorThrow);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {0, 0, 6});
  // Read straight after the throw, before a frame can change the velocity.
  EXPECT_NEAR(mBallParts[0].mBody->Velocity().Length(), 8, 1e-4f);
}

TEST_F(BallAndPlayerPowersTest, SwingTurnsSixInTenToTheLeftAndStaysForward) {
  HoldWith(BallPowers::None);
  int aLeft = 0;
  const int kThrows = 2000;
  for (int i = 0; i < kThrows; ++i) {
    const Vec3 d = mSwing->SetCustomDirection({0, 0, 0}, {0, 0, 5}, 0, 0);
    // The result has length 1 and is turned 30 degrees from straight ahead: cos 30 is 0.866 along
    // z and sin 30 is 0.5 to either side. The sign stored in mBallDirection must agree with the
    // side taken.
    EXPECT_NEAR(d.z, 0.866f, 1e-3f);
    EXPECT_NEAR(std::fabs(d.x), 0.5f, 1e-3f);
    EXPECT_EQ(d.x < 0, mSwing->mBallDirection[0] < 0);
    aLeft += mSwing->mBallDirection[0] < 0;
  }
  // Over 2000 throws the share has a standard deviation of about 0.011, so 0.04 leaves room for
  // chance and still tells 0.6 from an even split.
  EXPECT_NEAR(static_cast<float>(aLeft) / kThrows, 0.6f, 0.04f);
  // Thrown mostly sideways, a throw keeps a forward share: +0.5 for Blue, -0.5 for Red.
  for (int i = 0; i < 20; ++i) {
    // Turning this nearly sideways aim by 30 degrees gives a z of about 0.47 or -0.53. Both are
    // below the forward share, so both become 0.5. Repeating the throw lets both turns come up;
    // the Red case is its mirror image.
    EXPECT_FLOAT_EQ(mSwing->SetCustomDirection({0, 0, 0}, {5, 0, -0.2f}, 0, 0).z, 0.5f);
    EXPECT_FLOAT_EQ(mSwing->SetCustomDirection({0, 0, 0}, {5, 0, 0.2f}, 0, 1).z, -0.5f);
  }
}

TEST_F(BallAndPlayerPowersTest, SwingForceBendsTheThrowBackAndTheSphereSpins) {
  HoldWith(BallPowers::SwingThrow);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {0, 0, 6});
  // The side is drawn at random, so the expected force is worked out from the recorded sign.
  const int aSide = mSwing->mBallDirection[0];
  const ConstantForce* aForce = mBallParts[0].mObject->GetComponent<ConstantForce>();
  ASSERT_NE(aForce, nullptr);
  EXPECT_FLOAT_EQ(aForce->mForce.x, -2.5f * static_cast<float>(aSide)) << "a Blue throw turned to +x is pushed to -x";
  const Quat aBefore = mBallParts[0].mDamageSphere->GetTransform().LocalRotation();
  Frames(1);
  const Quat aAfter = mBallParts[0].mDamageSphere->GetTransform().LocalRotation();
  // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
  // keeps rounding from pushing acos out of its domain. The angle found this way lies between 0
  // and 180 degrees, so the turn per frame must stay below that.
  const float aDot = std::fabs(aBefore.x * aAfter.x + aBefore.y * aAfter.y + aBefore.z * aAfter.z + aBefore.w * aAfter.w);
  EXPECT_NEAR(2 * std::acos(std::min(aDot, 1.0f)) / kDegToRad, 3000.0f * kFrame, 0.5f) << "3000 degrees a second";
  mBalls->DeactivateBall(B(0), 0);
  // The component stays on the ball and only its force is cleared, so the pointer taken earlier is
  // still used.
  EXPECT_EQ(aForce->mForce, Vec3::Zero());
}

// A speed boost for the human player and for a bot: 3 during the period, 2 afterwards.
TEST_F(BallAndPlayerPowersTest, SpeedBoostThenTheAfterSpeed) {
  AddListed(0, 0, {0, 0, -4});
  AddListed(1, 1, {0, 0, 6});
  Frames(1);
  // The starting speeds differ from each other and from 2, which shows that the speed afterwards
  // is a fixed value and not the earlier one restored.
  BodyOf(0).mPlayerMovement->speed = 1.2f;
  BodyOf(1).mBotMovement->mBotSpeed = 1.7f;
  for (int aId : {0, 1}) {
    P(aId).mPlayerPowersSelected = PlayerPowers::SpeedBoost;
    P(aId).mPlayerPowerCount = 1;
    mPowers->ActivatePlayerPower(aId);
  }
  EXPECT_FLOAT_EQ(BodyOf(0).mPlayerMovement->speed, 3);
  EXPECT_FLOAT_EQ(BodyOf(1).mBotMovement->mBotSpeed, 3);
  Seconds(5.2f);
  EXPECT_FLOAT_EQ(BodyOf(0).mPlayerMovement->speed, 2);
  EXPECT_FLOAT_EQ(BodyOf(1).mBotMovement->mBotSpeed, 2);
}

class ShieldTest : public BallAndPlayerPowersTest {
 protected:
  /// A Red bot at z 4 throws at the human player at z -4; the ball is lethal for Blue.
  void Throw() {
    mDispatch->ThrowPlayerBall(1, {0, 0, -1}, {0, 0, -4});
    // Set by hand, so the outcome does not depend on how a ball becomes lethal for a team.
    B(0).mLethalTeam = 0;
  }
  void Begin(bool pShielded) {
    // The shell's template has to be in place before the power is activated further down.
    mShield->mParticleInfo.mPlayerParticle = WriteTemplate("Shell.json", R"({"name":"Shell","tag":"PowerFX","layer":17,
      "components":[{"type":"CapsuleCollider","mIsTrigger":true,"mRadius":0.8,"mHeight":2.6,"mCenter":[0,1,0]},{"type":"ShieldShell"}]})");
    AddListed(0, 0, {0, 0, -4});
    AddListed(1, 1, {0, 0, 4});
    // Ball 0 lies beside the Red bot and ball 1 beside the human, so either side can throw.
    AddBall(kBesideFeet, 4);
    AddBall(kBesideFeet, -4);
    Frames(6);
    ASSERT_TRUE(B(0).mBallHeld);
    ASSERT_TRUE(B(1).mBallHeld);
    if (pShielded) {
      P(0).mPlayerPowersSelected = PlayerPowers::Shield;
      P(0).mPlayerPowerCount = 1;
      mPowers->ActivatePlayerPower(0);
    }
  }
  // The argument includes inactive objects, so the shell can still be found after it has dropped.
  ShieldShell* Shell() { return BodyOf(0).mObject->GetComponentInChildren<ShieldShell>(true); }
};

// The baseline for the next test: the same throw scores when nothing stands in its way.
TEST_F(ShieldTest, WithoutAShieldTheThrowHits) {
  Begin(false);
  Throw();
  Seconds(2);
  EXPECT_EQ(P(1).mPlayerPoints, 1);
}

TEST_F(ShieldTest, ShellStopsALethalBallAndEndsWithItsPeriod) {
  Begin(true);
  ASSERT_NE(Shell(), nullptr);
  EXPECT_TRUE(Shell()->GetObject().ActiveInHierarchy());
  Throw();
  Seconds(2);
  EXPECT_EQ(P(1).mPlayerPoints, 0) << "no hit through the shell";
  EXPECT_EQ(Shell()->mBlocked, 1);
  EXPECT_FALSE(B(0).mLethalMode);
  EXPECT_GT(BallAt(0).z, -4 + 0.3f) << "bounced off before the sensor";
  // Together with the 2 seconds above this makes 5.2, enough for the shield's period to run out.
  Seconds(3.2f);
  EXPECT_EQ(P(0).mPlayerPowersActivated, PlayerPowers::None);
  EXPECT_FALSE(Shell()->GetObject().ActiveInHierarchy()) << "the shell drops with the period";
}

TEST_F(ShieldTest, OwnThrowsLeaveTheShellFreely) {
  Begin(true);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {0, 0, 4});
  // The ball is lethal for Red and not for the shielded team, so crossing the shell from inside
  // must neither end its lethal mode nor count as a block.
  B(1).mLethalTeam = 1;
  Seconds(0.4f);
  EXPECT_TRUE(B(1).mLethalMode);
  EXPECT_EQ(Shell()->mBlocked, 0);
}

}  // namespace
}  // namespace vx
