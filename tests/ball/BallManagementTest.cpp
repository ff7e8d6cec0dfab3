// Ball management on a small court: a ball is drawn in, taken, carried, thrown from ahead of its
// holder at throw height in a straight line, made harmless at its first contact, and dropped; a
// ball that leaves the court or hangs lethal in the air comes back into play.
#include "ball/BallManagement.h"

#include <gtest/gtest.h>

#include "support/CourtFixture.h"

namespace vx {
namespace {

using SourceId = AudioManager::AudioSourceIDs;

class BallManagementTest : public test::CourtFixture {
 protected:
  /// Whether ball pId is in the free state: not held, not lethal, no holder, gravity on, damage
  /// sphere off.
  void ExpectFree(int pId) {
    const BallProfile& b = B(pId);
    EXPECT_FALSE(b.mBallHeld);
    EXPECT_FALSE(b.mLethalMode);
    EXPECT_EQ(b.mHoldingPlayerIndex, -1);
    EXPECT_TRUE(mBallParts[pId].mBody->UseGravity());
    EXPECT_FALSE(mBallParts[pId].mDamageSphere->ActiveSelf());
  }
};

TEST_F(BallManagementTest, CreationCopiesEachBallsIdentityAndMarksItFree) {
  AddListed(0, 0, {0, 0, 0});
  AddBall(5, 5);
  AddBall(-5, 5);
  // The ball's own identity decides its id, whatever the field held before.
  mBalls->mBallProfiles[1].mBallID = 7;
  mBalls->mBallProfiles[1].mLethalTeam = 1;
  Build();
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(B(i).mBallID, i);
    EXPECT_EQ(B(i).mBallBody.Get(), mBallParts[i].mBody);
    EXPECT_EQ(B(i).mDamageSphere.Get(), mBallParts[i].mDamageSphere);
    EXPECT_EQ(B(i).mLethalTeam, -1);
    EXPECT_EQ(B(i).mChasingPlayer, -1);
    EXPECT_EQ(B(i).mOriginPosition, mBallParts[i].mObject->GetTransform().Position());
    ExpectFree(i);
  }
}

TEST_F(BallManagementTest, BallAtAPlayersFeetIsTakenAndCarriedAtHoldHeight) {
  Body& aHuman = AddListed(0, 0, {0, 0, 0});
  AddBall(kBesideFeet, 0);
  Frames(6);
  const BallProfile& b = B(0);
  ASSERT_TRUE(b.mBallHeld);
  EXPECT_EQ(b.mHoldingPlayerIndex, 0);
  EXPECT_EQ(b.mHolder.Get(), aHuman.mObject);
  EXPECT_FALSE(b.mLethalMode);
  EXPECT_FALSE(mBallParts[0].mBody->UseGravity());
  EXPECT_FALSE(mBallParts[0].mDamageSphere->ActiveSelf());
  EXPECT_TRUE(mBalls->mCheck) << "the human player took a ball";
  const Profile& p = P(0);
  EXPECT_TRUE(p.mPlayerHolding && p.mPlayerHolder);
  EXPECT_EQ(p.mHeldBall, &B(0));
  EXPECT_EQ(BallAt(0), (Vec3{0, BallManagement::kHoldHeight, 0}));

  aHuman.mObject->GetTransform().SetPosition({3, 0, -2});
  Frames(1);
  EXPECT_EQ(BallAt(0), (Vec3{3, BallManagement::kHoldHeight, -2})) << "the ball follows its holder";
}

TEST_F(BallManagementTest, FreeBallInTheAttractionVolumeIsDrawnInUntilTaken) {
  AddListed(0, 0, {0, 0, 0});
  AddBall(2.0f, 0);
  Frames(3);
  EXPECT_TRUE(P(0).mBallAttracting);
  EXPECT_LT(BallAt(0).x, 2.0f) << "moving towards the player";
  Frames(30);
  EXPECT_TRUE(B(0).mBallHeld);
  EXPECT_FALSE(P(0).mBallAttracting) << "taking the ball ends the drawing in";
}

TEST_F(BallManagementTest, LethalHeldOrAlreadyDrawnBallsAreNotDrawnIn) {
  AddListed(0, 0, {0, 0, 0});
  AddListed(1, 0, {10, 0, 0});
  AddBall(-10, 10);
  Build();
  struct Case {
    const char* mWhat;
    bool mLethal, mHeld, mDrawnAlready;
  };
  const Case kCases[] = {{"lethal", true, false, false}, {"held", false, true, false}, {"drawn", false, false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    BallProfile& b = B(0);
    b.mLethalMode = c.mLethal;
    b.mBallHeld = c.mHeld;
    if (c.mDrawnAlready) mBalls->StartAttractingBall(1, 0);
    P(0).mBallAttracting = false;
    mBalls->StartAttractingBall(0, 0);
    EXPECT_FALSE(P(0).mBallAttracting);
    mBalls->StopRoutine(b.mAttractBallRoutine);
    b.mLethalMode = b.mBallHeld = false;
  }
}

// The holder stands at (1, 0, -4) with the ball in hand over its feet. The throw starts at throw
// height (1.2), 1.1 units times the direction's z ahead along z, and flies at the ball's speed (6)
// along the normalised direction. Values worked out by hand.
struct ThrowCase {
  const char* mName;
  Vec3 mDirection;
  Vec3 mStart;
  Vec3 mVelocity;
};

class BallManagementThrowTest : public BallManagementTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(BallManagementThrowTest, ThrowStartsAheadOfTheHolderAtThrowHeightAndFliesStraightWithoutGravity) {
  const ThrowCase& c = GetParam();
  AddListed(0, 0, {1, 0, -4});
  AddBall(1 + kBesideFeet, -4);
  Frames(6);
  ASSERT_TRUE(B(0).mBallHeld);
  mDispatch->ThrowPlayerBall(0, c.mDirection, {1, 0, 4});

  const BallProfile& b = B(0);
  EXPECT_EQ(BallAt(0), c.mStart);
  const Vec3 v = mBallParts[0].mBody->Velocity();
  EXPECT_NEAR(v.x, c.mVelocity.x, 1e-4f);
  EXPECT_NEAR(v.y, c.mVelocity.y, 1e-4f);
  EXPECT_NEAR(v.z, c.mVelocity.z, 1e-4f);
  EXPECT_TRUE(b.mLethalMode);
  EXPECT_FALSE(b.mBallHeld);
  EXPECT_FALSE(b.mHolder);
  EXPECT_EQ(b.mHoldingPlayerIndex, 0) << "the thrower stays the ball's holder id";
  EXPECT_TRUE(mBallParts[0].mDamageSphere->ActiveSelf());
  EXPECT_FALSE(mBallParts[0].mBody->UseGravity());
  EXPECT_EQ(LastSound(SourceId::SFX), "BallWoosh");
  EXPECT_FALSE(mBalls->mCheck) << "the throw completes the tutorial's pick-up";

  // Half a second later it is 3 units further along the same line, still at throw height.
  Seconds(0.5f);
  const Vec3 aThen = c.mStart + c.mVelocity * 0.5f;
  EXPECT_NEAR(BallAt(0).x, aThen.x, 0.1f);
  EXPECT_NEAR(BallAt(0).y, 1.2f, 1e-3f);
  EXPECT_NEAR(BallAt(0).z, aThen.z, 0.1f);
  EXPECT_TRUE(b.mLethalMode) << "nothing touched it yet";
}

INSTANTIATE_TEST_SUITE_P(Directions, BallManagementThrowTest,
                         testing::Values(ThrowCase{"StraightLongerDirection", {0, 0, 2}, {1, 1.2f, -1.8f}, {0, 0, 6}},
                                         ThrowCase{"Diagonal345", {3, 0, 4}, {1, 1.2f, 0.4f}, {3.6f, 0, 4.8f}},
                                         ThrowCase{"DiagonalBackAndLeft", {-1, 0, -1}, {1, 1.2f, -5.1f},
                                                   {-4.242641f, 0, -4.242641f}}),
                         [](const testing::TestParamInfo<ThrowCase>& i) { return std::string(i.param.mName); });

// The first contact with anything but an opponent's damage sensor makes a thrown ball harmless.
struct FirstContact {
  const char* mWhat;
  Vec3 mDirection;
  bool mWall, mTeamMate;
  float mContactZ;
};

class BallManagementFirstContactTest : public BallManagementTest, public testing::WithParamInterface<FirstContact> {};

TEST_P(BallManagementFirstContactTest, ThrownBallIsMadeHarmlessAtItsFirstContact) {
  const FirstContact& c = GetParam();
  AddListed(0, 0, {0, 0, 0});
  AddBall(kBesideFeet, 0);
  if (c.mTeamMate) {
    // The team-mate holds a ball of its own, so it cannot take the diffused one.
    AddListed(1, 0, {0, 0, 4});
    AddBall(kBesideFeet, 4);
  }
  if (c.mWall) {
    SceneObject& aWall = GetScene().CreateObject("Wall");
    aWall.GetTransform().SetPosition({0, 1, 5});
    aWall.AddComponent<BoxCollider>().mSize = {10, 4, 0.4f};
  }
  mFx->mHitFX = WriteTemplate("hit.json", R"({ "name": "HitFX" })");
  Frames(6);
  ASSERT_TRUE(B(0).mBallHeld);
  mDispatch->ThrowPlayerBall(0, c.mDirection, {});
  B(0).mLethalTeam = 1;
  for (int i = 0; i < 90 && B(0).mLethalMode; ++i) Frames(1);
  ExpectFree(0);
  EXPECT_EQ(B(0).mLethalTeam, -1);
  EXPECT_EQ(LastSound(SourceId::SFX), "Diffuse");
  ASSERT_TRUE(mFx->mHitFXList.contains(0));
  EXPECT_NEAR(mFx->mHitFXList[0]->GetTransform().Position().z, c.mContactZ, 0.15f) << "at the contact";
  const float aY = BallAt(0).y;
  Frames(3);
  EXPECT_LT(BallAt(0).y, aY + 1e-4f) << "it falls again";
}

INSTANTIATE_TEST_SUITE_P(Contacts, BallManagementFirstContactTest,
                         testing::Values(FirstContact{"Wall", {0, 0, 1}, true, false, 4.8f},
                                         FirstContact{"Floor", {0, -0.25f, 1}, false, false, 4.94f},
                                         FirstContact{"TeamMatesSensor", {0, 0, 1}, false, true, 3.7f}),
                         [](const testing::TestParamInfo<FirstContact>& i) { return std::string(i.param.mWhat); });

TEST_F(BallManagementTest, OpponentsDamageSensorLeavesAnUnmarkedBallLethal) {
  AddListed(0, 0, {0, 0, 0});
  AddListed(3, 1, {0, 0, 4});
  AddBall(kBesideFeet, 0);
  Frames(6);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  Seconds(1);
  EXPECT_LT(BallAt(0).z, 4) << "the ball met the sensor";
  EXPECT_TRUE(B(0).mLethalMode);
  EXPECT_EQ(P(3).mPlayerHitPoints, 0) << "it had not crossed the net: no team was marked";
}

TEST_F(BallManagementTest, DroppedBallFallsFreeButKeepsItsMarkedTeamAndPower) {
  AddListed(0, 0, {0, 0, 0});
  AddListed(1, 0, {3, 0, 0});
  AddBall(kBesideFeet, 0);
  AddSeats(0, 2);
  Frames(6);
  ASSERT_TRUE(B(0).mBallHeld);
  B(0).mLethalTeam = 1;
  B(0).mAffectedPower = BallPowers::MeteorThrow;
  mCoordinator->OnPlayerOut(0, 0);
  ExpectFree(0);
  EXPECT_FALSE(B(0).mHolder);
  EXPECT_EQ(B(0).mLethalTeam, 1);
  EXPECT_EQ(B(0).mAffectedPower, BallPowers::MeteorThrow);
  EXPECT_FALSE(P(0).mPlayerHolder);
  const float aY = BallAt(0).y;
  Frames(10);
  EXPECT_LT(BallAt(0).y, aY) << "it falls, no longer carried";
}

TEST_F(BallManagementTest, SecondHolderChangesNothingOnAHeldBall) {
  Body& aFirst = AddListed(0, 0, {0, 0, 0});
  AddListed(1, 0, {6, 0, 0});
  AddBall(kBesideFeet, 0);
  Frames(6);
  ASSERT_EQ(B(0).mHoldingPlayerIndex, 0);
  mBalls->StartHoldingBall(0, 1);
  EXPECT_EQ(B(0).mHoldingPlayerIndex, 0);
  EXPECT_EQ(B(0).mHolder.Get(), aFirst.mObject);
  Frames(2);
  EXPECT_EQ(BallAt(0), (Vec3{0, BallManagement::kHoldHeight, 0}));
}

TEST_F(BallManagementTest, IdsOutsideTheListChangeNothing) {
  AddListed(0, 0, {0, 0, 0});
  AddBall(5, 5);
  Build();
  const Vec3 aBefore = BallAt(0);
  for (int aId : {-1, 1}) {
    EXPECT_FALSE(mBalls->CheckList(aId));
    mBalls->ThrowBall(aId, {0, 0, 1}, BallPowers::None);
    mBalls->StartHoldingBall(aId, 0);
    mBalls->HandleDamage(aId, 0);
  }
  EXPECT_TRUE(mBalls->CheckList(0));
  EXPECT_EQ(BallAt(0), aBefore);
  ExpectFree(0);
  EXPECT_FALSE(P(0).mPlayerHolding);
}


// Where balls were found out of everybody's reach: beside the seats outside the court's wall, sunk
// through the floor, and hanging lethal in the air with no speed. Each goes back to its starting spot
// (or, in the air, falls) free, and may be chased and drawn in again.
TEST_F(BallManagementTest, BallOutOfPlayComesBackIntoPlay) {
  AddListed(1, 0, {-5, 0, -10});
  AddListed(3, 1, {-5, 0, 10});
  SceneObject& aInPlay = GetScene().CreateObject("InPlay");
  aInPlay.GetTransform().SetPosition({0, 2.5f, 0});
  BoxCollider& aBox = aInPlay.AddComponent<BoxCollider>();
  aBox.mSize = {12, 5.2f, 22};
  aBox.mIsTrigger = true;
  mBalls->mInPlayArea = &aBox;
  struct Case {
    const char* mName;
    Vec3 mPlace;
    bool mLethal, mBackAtStart;
  };
  const Case kCases[] = {
      {"beside the seats", {-6.8f, 0.25f, -2}, false, true},
      {"outside the end wall, still lethal", {2, 1, 11.6f}, true, true},
      {"sunk through the floor", {2.9f, -1.5f, -9.3f}, false, true},
      {"hanging lethal inside the court", {2, 2, 2}, true, false},
  };
  const Vec3 aStart{4, kBallRadius, -2};
  for (const Case& c : kCases) AddBall(aStart.x, aStart.z + 0.8f * static_cast<float>(&c - kCases));
  Frames(1);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    RigidBody& aBody = *mBallParts[i].mBody;
    aBody.SetPosition(c.mPlace);
    if (c.mLethal) {
      B(static_cast<int>(i)).mHoldingPlayerIndex = 1;
      mBalls->ThrowBall(static_cast<int>(i), {0, 0, 1}, BallPowers::None);
      aBody.SetPosition(c.mPlace);
      aBody.SetVelocity(Vec3::Zero());
    }
    B(static_cast<int>(i)).mChasingPlayer = 3;
  }
  Frames(2);
  EXPECT_TRUE(B(3).mLethalMode) << "a lethal ball is given time to reach a wall";
  Seconds(BallManagement::kMaxFlightSeconds);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.mName);
    ExpectFree(static_cast<int>(i));
    EXPECT_EQ(B(static_cast<int>(i)).mLethalTeam, -1);
    EXPECT_TRUE(aBox.Bounds().Contains(BallAt(static_cast<int>(i))));
    if (c.mBackAtStart) {
      EXPECT_LT(Vec3::Distance(BallAt(static_cast<int>(i)), B(static_cast<int>(i)).mOriginPosition), 0.1f);
      EXPECT_EQ(B(static_cast<int>(i)).mChasingPlayer, -1) << "any bot may chase it";
    }
  }
  EXPECT_LT(BallAt(3).y, 0.5f) << "the hanging ball fell to the floor";
}

}  // namespace
}  // namespace vx
