// Bot shooting: aimed throws and misses by accuracy, the two-second wait, a team-mate in the line
// of fire, a bot hit while it waits, nobody left to throw at, and a new pick-up restarting the wait.
#include "bots/BotShooting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Random.h"
#include "services/EventLog.h"
#include "support/BotFixture.h"
#include "support/JsonLines.h"

namespace vx {
namespace {

class BotShootingTest : public test::BotFixture {
 protected:
  /// Blue bot 1 at pFrom with a ball (ball 0) to hand, Red bot 5 at pTarget; nobody wanders.
  void Duel(Vec3 pFrom = {0, 0, -8}, Vec3 pTarget = {0, 0, 6}) {
    AddBot(1, 0, pFrom);
    AddBot(5, 1, pTarget);
    AddBall(-12, -6);
    AddBall(-12, 6);  // for the Red side, out of reach
  }
  void Still() {
    for (Bot& b : mBots) {
      b.mMove->GameActive = false;
      b.mMove->mTargetPos = nullptr;
    }
  }
  bool Thrown(int pBall = 0) { return B(pBall).mLethalMode; }
  Vec3 BallVelocity(int pBall = 0) { return mBallParts.at(static_cast<std::size_t>(pBall)).mBody->Velocity(); }
};

TEST_F(BotShootingTest, TakesItsTablesAtStart) {
  AddBot(1, 0, {0, 0, -8});
  AddBot(3, 0, {2, 0, -8});
  AddBot(5, 1, {0, 0, 6});
  AddBot(7, 1, {2, 0, 6});
  Frames(1);
  const BotShooting& s = *BotOf(3).mShoot;
  EXPECT_EQ(s.mTeamIndices, (std::vector<int>{1, 3})) << "the bot itself included";
  EXPECT_EQ(s.mEnemyIndices, (std::vector<int>{5, 7}));
  EXPECT_EQ(s.mPlayerTeam, 0);
  EXPECT_EQ(s.mEnemyTeam, 1);
  EXPECT_EQ(BotOf(7).mShoot->mEnemyTeam, 0);
}

TEST_F(BotShootingTest, ThrowsNoSoonerThanTwoSecondsAfterTakingTheBall) {
  Duel();
  Frames(1);
  Still();
  ASSERT_TRUE(Take(1, 0));
  Seconds(1.9f);
  EXPECT_FALSE(Thrown());
  EXPECT_EQ(P(1).mHeldBall, &B(0));
  Seconds(0.15f);
  EXPECT_TRUE(Thrown());
  EXPECT_EQ(P(1).mHeldBall, nullptr);
  EXPECT_EQ(B(0).mHoldingPlayerIndex, 1) << "thrown by the bot";
}

TEST_F(BotShootingTest, ANewPickUpStartsTheWaitAgain) {
  Duel();
  Frames(1);
  Still();
  ASSERT_TRUE(Take(1, 0));
  Seconds(1.0f);
  BotOf(1).mShoot->ShootDownPlayer();
  Seconds(1.5f);
  EXPECT_FALSE(Thrown()) << "only one routine, restarted";
  Seconds(0.6f);
  EXPECT_TRUE(Thrown());
}

struct AimCase {
  const char* mName;
  float mAccuracyAboveDraw;  // the accuracy is the routine's draw plus this
  bool mAimed;
};

class BotShootingAim : public BotShootingTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(BotShootingAim, AimsTrueWhenTheAccuracyExceedsItsDrawElseMissesIntoTheShootingArea) {
  const AimCase& c = GetParam();
  Duel({1, 0, -8}, {-2, 0.5f, 6});
  Frames(1);
  Still();
  // The routine draws first when the ball is taken: read that draw on a copy of the sequence.
  Random::Seed(77);
  const int aDraw = Random::Range(0, 100);
  Random::Seed(77);
  BotOf(1).mShoot->mAccuracyProbability = static_cast<float>(aDraw) + c.mAccuracyAboveDraw;
  ASSERT_TRUE(Take(1, 0));
  Seconds(2.1f);
  ASSERT_TRUE(Thrown());
  const Vec3 aAim = BotOf(1).mCrosshair->GetTransform().Position();
  const Vec3 aDirection = BallVelocity().Normalized();
  if (c.mAimed) {
    EXPECT_EQ(aAim, (Vec3{-2, 0.037f, 6})) << "at the target's feet, whatever its height";
  } else {
    EXPECT_EQ(aAim.y, 0.0f);
    EXPECT_TRUE(mRedHalf->Bounds().Contains({aAim.x, 1, aAim.z})) << "a miss lands in the shooting area";
    EXPECT_FALSE(aAim.x == -2.0f && aAim.z == 6.0f);
  }
  const Vec3 aExpected = (aAim - Vec3{1, 0, -8}).Normalized();
  EXPECT_NEAR(aDirection.x, aExpected.x, 1e-3f);
  EXPECT_NEAR(aDirection.z, aExpected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Accuracy, BotShootingAim,
                         ::testing::Values(AimCase{"HalfAboveTheDraw", 0.5f, true},
                                           AimCase{"EqualToTheDraw", 0, false},
                                           AimCase{"HalfBelowTheDraw", -0.5f, false},
                                           AimCase{"Always", 200, true},
                                           AimCase{"Never", -200, false}),
                         [](const auto& pInfo) { return std::string(pInfo.param.mName); });

struct LineCase {
  const char* mName;
  Vec3 mMate;      // a team-mate of the thrower at (0, 0, -8)
  Vec3 mOpponent;  // the only opponent
  bool mThrows;
};

class BotShootingLine : public BotShootingTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BotShootingLine, ATeamMateWithinTenUnitsInTheLineOfFireHoldsTheThrow) {
  const LineCase& c = GetParam();
  AddBot(1, 0, {0, 0, -8});
  AddBot(2, 0, c.mMate);
  AddBot(5, 1, c.mOpponent);
  AddBall(-12, -6);
  Frames(1);
  Still();
  ASSERT_TRUE(Take(1, 0));
  Seconds(2.5f);
  EXPECT_EQ(Thrown(), c.mThrows);
}

INSTANTIATE_TEST_SUITE_P(
    Mates, BotShootingLine,
    ::testing::Values(LineCase{"NearInLine", {0, 0, -5}, {0, 0, 6}, false},
                      LineCase{"NearWithinTheSphere", {1.2f, 0, -5}, {0, 0, 6}, false},
                      LineCase{"NearBesideTheSphere", {1.5f, 0, -5}, {0, 0, 6}, true},
                      LineCase{"BeyondTenUnits", {0, 0, 4}, {0, 0, 8}, true},
                      LineCase{"BehindAnOpponent", {0, 0, -3}, {0, 0, -5}, true},
                      LineCase{"BehindTheThrower", {0, 0, -9.5f}, {0, 0, 6}, true}),
    [](const auto& pInfo) { return std::string(pInfo.param.mName); });

TEST_F(BotShootingTest, KeepsTryingEveryFrameWithAFreshOpponentUntilTheWayIsClear) {
  AddBot(1, 0, {0, 0, -8});
  Bot& aMate = AddBot(2, 0, {0, 0, -5});
  AddBot(5, 1, {0, 0, 6});  // behind the mate
  AddBot(6, 1, {5, 0, 0});  // well clear of the mate
  AddBall(-12, -6);
  Frames(1);
  Still();
  BotOf(1).mShoot->mAccuracyProbability = 100;
  ASSERT_TRUE(Take(1, 0));
  Seconds(2.0f);
  // Each attempt draws an opponent; the crosshair follows the draws while the mate blocks.
  int aOnSix = 0;
  for (int i = 0; i < 40 && !Thrown(); ++i) {
    Frames(1);
    aOnSix += BotOf(1).mCrosshair->GetTransform().Position().x == 5.0f ? 1 : 0;
  }
  EXPECT_GT(aOnSix, 0) << "the way to Red 6 is clear, so a draw of it throws";
  EXPECT_TRUE(Thrown());
  EXPECT_GT(BallVelocity().x, 0.1f) << "thrown at Red 6";

  // With only a blocked opponent the bot waits until the mate steps away.
  B(0).mLethalMode = false;
  mBalls->DeactivateBall(B(0), 1);
  mBallParts[0].mBody->SetPosition({-12, 0.2f, -6});
  mCoordinator->mActiveMembers[1] = {5};
  ASSERT_TRUE(Take(1, 0));
  Seconds(3.0f);
  EXPECT_FALSE(Thrown());
  aMate.Place({3, 0, -5});
  Frames(2);
  EXPECT_TRUE(Thrown());
  EXPECT_NEAR(BallVelocity().x, 0, 1e-3f);
}

TEST_F(BotShootingTest, ABotHitWhileWaitingNeverThrows) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);  // the hit bot stays out
  Duel();
  AddBot(2, 0, {3, 0, -8});  // so Blue is not out of players
  AddSeats(0, 3);
  AddSeats(1, 3);
  Frames(1);
  Still();
  ASSERT_TRUE(Take(1, 0));
  Seconds(1.0f);
  // Red 5's throw, marked for Blue by the net, strikes the waiting bot.
  B(1).mHoldingPlayerIndex = 5;
  B(1).mLethalMode = true;
  B(1).mLethalTeam = 0;
  Strike(1, 1);
  ASSERT_EQ(P(1).mPlayerHitPoints, 1);
  EXPECT_EQ(P(1).mHeldBall, nullptr) << "its ball is dropped";
  Seconds(3.0f);
  EXPECT_FALSE(Thrown()) << "the stopped routine throws nothing";
  EXPECT_FALSE(RoutineScheduler::IsRunning(BotOf(1).mShoot->mShootRoutine));
}

TEST_F(BotShootingTest, WithNobodyLeftToThrowAtTheBotKeepsItsBall) {
  Duel();
  Frames(1);
  Still();
  mCoordinator->mActiveMembers[1].clear();
  ASSERT_TRUE(Take(1, 0));
  Seconds(2.5f);
  EXPECT_FALSE(Thrown());
  EXPECT_EQ(P(1).mHeldBall, &B(0));
  EXPECT_FALSE(RoutineScheduler::IsRunning(BotOf(1).mShoot->mShootRoutine)) << "the routine has ended";
  BotOf(1).mShoot->InterruptRoutine();  // a stale handle is harmless
}

TEST_F(BotShootingTest, ChaseThrowDodgeAndCrossingAreLoggedInTheOrderTheyHappen) {
  const std::filesystem::path aLog = Folder() / "events.jsonl";
  ASSERT_TRUE(EventLog::Open(aLog.string()));
  AddNet();
  Bot& aRed = AddBot(5, 1, {0, 0, 5});
  Bot& aBlue = AddBot(1, 0, {0.3f, 0, -5});
  aBlue.mMove->mWaitTime = 100;
  aRed.mMove->mWaitTime = 100;
  AddBall(1.5f, 5);
  Seconds(4.0f);
  EventLog::Close();

  std::vector<nlohmann::json> aLines;
  for (nlohmann::json& j : test::ReadJsonLines(aLog)) {
    const std::string aEvent = j["event"];
    if (aEvent != "chase" && aEvent != "bot_throw" && aEvent != "dodge" && aEvent != "net_cross") continue;
    j.erase("frame");
    j.erase("time");
    if (aEvent == "bot_throw") j.erase("point");
    aLines.push_back(j);
  }
  ASSERT_EQ(aLines.size(), 4u) << nlohmann::json(aLines).dump();
  EXPECT_EQ(aLines[0], (nlohmann::json{{"event", "chase"}, {"bot", 5}, {"ball", 0}}));
  EXPECT_EQ(aLines[1], (nlohmann::json{{"event", "bot_throw"}, {"bot", 5}, {"ball", 0}, {"target", 1}, {"aimed", true}}));
  EXPECT_EQ(aLines[2]["event"], "dodge");
  EXPECT_EQ(aLines[2]["bot"], 1);
  EXPECT_EQ(aLines[2]["ball"], 0);
  EXPECT_TRUE(aLines[2]["direction"] == "EvadeLeft" || aLines[2]["direction"] == "EvadeRight");
  EXPECT_EQ(aLines[3], (nlohmann::json{{"event", "net_cross"}, {"ball", 0}, {"lethal_team", 0}}));
}

}  // namespace
}  // namespace vx
