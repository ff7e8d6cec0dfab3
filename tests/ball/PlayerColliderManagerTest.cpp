// Contact dispatch: which strikes are hits, what follows a hit and in which order in every mode,
// taking a ball (never from another holder), throwing, where bots roam with and without a ball,
// and a player who is out sitting the round out (no ball, no throw, no second hit).
#include "ball/PlayerColliderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CourtFixture.h"

namespace vx {
namespace {

using SourceId = AudioManager::AudioSourceIDs;

class PlayerColliderManagerTest : public test::CourtFixture {
 protected:
  /// Blue 0 (the human player) and 1, Red 3 and 4, four balls out of everybody's reach; name tags,
  /// seats and spawn points for both teams.
  void TwoAgainstTwo() {
    AddListed(0, 0, {0, 0, -4});
    AddListed(1, 0, {4, 0, -4});
    AddListed(3, 1, {0, 0, 4});
    AddListed(4, 1, {4, 0, 4});
    AddAnchors(0, 2);
    AddAnchors(1, 2);
    AddSeats(0, 3);
    AddSeats(1, 3);
    AddSpawns(0, 2);
    AddSpawns(1, 2);
    for (float z : {-6.0f, -2.0f, 2.0f, 6.0f}) AddBall(-12, z);
  }
  /// Ball pBall as thrown by pThrower and marked for pTeam by the net.
  void Marked(int pBall, int pThrower, int pTeam) {
    BallProfile& b = B(pBall);
    b.mHoldingPlayerIndex = pThrower;
    b.mLethalMode = true;
    b.mLethalTeam = pTeam;
  }
};

TEST_F(PlayerColliderManagerTest, HitCountsOnlyForThePlayersOfTheMarkedTeamAndNeverForTheThrower) {
  TwoAgainstTwo();
  Frames(1);  // everything started
  struct Case {
    int mThrower, mTarget, mMarkedTeam;
    bool mLethal, mHit;
  };
  const Case kCases[] = {
      {0, 3, 1, true, true},     // across the net, marked for Red
      {0, 3, -1, true, false},   // not yet across the net
      {0, 3, 0, true, false},    // marked for the other team
      {0, 0, 0, true, false},    // the thrower's own sensor
      {3, 3, 1, true, false},    // likewise on Red
      {3, 0, 0, true, true},     // a Red throw marked for Blue
      {3, 1, 0, true, true},
      {0, 3, 1, false, true},    // the lethal flag itself is not asked
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mThrower << " -> " << c.mTarget << " marked " << c.mMarkedTeam);
    Marked(2, c.mThrower, c.mMarkedTeam);
    B(2).mLethalMode = c.mLethal;
    const int aHitsBefore = P(c.mTarget).mPlayerHitPoints;
    Strike(c.mTarget, 2);
    EXPECT_EQ(P(c.mTarget).mPlayerHitPoints - aHitsBefore, c.mHit ? 1 : 0);
    if (c.mHit) {
      EXPECT_EQ(B(2).mLethalTeam, -1) << "a hit makes the ball harmless";
      EXPECT_FALSE(B(2).mLethalMode);
    } else {
      EXPECT_EQ(B(2).mLethalMode, c.mLethal) << "a refused strike leaves the ball as it was";
    }
  }
}

// What follows a hit, for Blue's human player hitting Red 3 (or Red 3 hitting the human player),
// while one team-mate of the thrower is already out.
struct HitCase {
  const char* mName;
  GameModeHandler::GameMode mMode;
  bool mGameOver;
  int mThrower, mTarget;
  std::vector<std::string> mEvents;
};

class PlayerColliderManagerHitTest : public PlayerColliderManagerTest, public testing::WithParamInterface<HitCase> {
 protected:
  /// Writes down OnOut and OnIn (after the coordinator's own handlers) and, at OnOut, what the
  /// hit has already done.
  struct Probe {
    PlayerColliderManagerHitTest* mTest;
    std::vector<std::string> mEvents;
    int mThrowerPoints = 0, mTargetPoints = 0, mTargetHits = 0, mTeamCounter = 0;
    bool mBallHarmless = false, mTargetInactive = false;
    void Out(int pPlayer, int pTeam) {
      mEvents.push_back("out:" + std::to_string(pPlayer));
      const HitCase& c = mTest->GetParam();
      if (pPlayer != c.mTarget) return;
      mThrowerPoints = mTest->P(c.mThrower).mPlayerPoints;
      mTargetPoints = mTest->P(c.mTarget).mPlayerPoints;
      mTargetHits = mTest->P(c.mTarget).mPlayerHitPoints;
      mTeamCounter = pTeam == 1 ? mTest->mUi->mBluePointsValue : mTest->mUi->mRedPointsValue;
      mBallHarmless = !mTest->B(0).mLethalMode && mTest->B(0).mLethalTeam == -1;
      const std::vector<int>& aOut = mTest->mCoordinator->mInactiveMembers[pTeam];
      mTargetInactive = std::find(aOut.begin(), aOut.end(), pPlayer) != aOut.end();
    }
    void In(int pPlayer, int /*pTeam*/) { mEvents.push_back("in:" + std::to_string(pPlayer)); }
  };
};

TEST_P(PlayerColliderManagerHitTest, CreditsScoresSeatsAndReturnsInThatOrder) {
  const HitCase& c = GetParam();
  GameModeHandler::SetGameMode(c.mMode);
  TwoAgainstTwo();
  Frames(6);
  const int aThrowerTeam = c.mThrower == 0 ? 0 : 1;
  const int aTargetTeam = 1 - aThrowerTeam;
  const int aMateOut = c.mThrower == 0 ? 1 : 4;
  mCoordinator->OnPlayerOut(aMateOut, aThrowerTeam);
  mUi->mGameOver = c.mGameOver;

  Probe aProbe{this};
  auto aOut = [&aProbe](int p, int t) { aProbe.Out(p, t); };
  auto aIn = [&aProbe](int p, int t) { aProbe.In(p, t); };
  PlayerCoordinator::OnOut.Subscribe(&aProbe, aOut);
  PlayerCoordinator::OnIn.Subscribe(&aProbe, aIn);

  // The thrower takes ball 0 and throws it; the net marks it for the target's team.
  mDispatch->HoldBall(c.mThrower, *mBallParts[0].mCollider);
  ASSERT_EQ(P(c.mThrower).mHeldBall, &B(0));
  mDispatch->ThrowPlayerBall(c.mThrower, {0, 0, c.mThrower == 0 ? 1.0f : -1.0f}, {});
  B(0).mLethalTeam = aTargetTeam;
  Strike(c.mTarget, 0);
  PlayerCoordinator::OnOut.Unsubscribe(&aProbe);
  PlayerCoordinator::OnIn.Unsubscribe(&aProbe);

  EXPECT_EQ(aProbe.mEvents, c.mEvents);
  // Credits and scoring come before the player goes out, and the ball is harmless by then.
  EXPECT_EQ(aProbe.mThrowerPoints, 1);
  EXPECT_EQ(aProbe.mTargetPoints, -1);
  EXPECT_EQ(aProbe.mTargetHits, 1);
  EXPECT_EQ(aProbe.mTeamCounter, 1);
  EXPECT_TRUE(aProbe.mBallHarmless);
  EXPECT_TRUE(aProbe.mTargetInactive) << "already in the out list when OnOut is raised";
  EXPECT_EQ(P(c.mThrower).mPlayerKillPoints, 1);
  EXPECT_EQ(LastSound(SourceId::Audience), aTargetTeam == 1 ? "MiniCheer" : "Boo");
  EXPECT_EQ(mUi->mTextPlayerPoints->GetText(), c.mThrower == 0 ? "1" : "");
  EXPECT_EQ(mUi->mTextPlayerHits->GetText(), c.mTarget == 0 ? "1" : "0");

  const bool aPractice = c.mMode == GameModeHandler::GameMode::PracticeMode;
  EXPECT_EQ(P(c.mTarget).mPointDisplay->GetText(), aPractice ? "" : "-1") << "name tags change only in matches";
  EXPECT_EQ(P(c.mThrower).mPointDisplay->GetText(), aPractice ? "" : "1");
  // The human player's statistics: a kill when the human threw, a death when the human was hit.
  SettingsStore& aStore = SettingsStore::Instance();
  EXPECT_EQ(aStore.GetInt(PlayerPrefHandler::mPlayerKills), !aPractice && c.mThrower == 0 ? 1 : 0);
  EXPECT_EQ(aStore.GetInt(PlayerPrefHandler::mPlayerDeaths), !aPractice && c.mTarget == 0 ? 1 : 0);

  const bool aBack = c.mEvents.back() == "in:" + std::to_string(c.mTarget);
  const std::vector<int>& aTargetOut = mCoordinator->mInactiveMembers[aTargetTeam];
  EXPECT_EQ(std::find(aTargetOut.begin(), aTargetOut.end(), c.mTarget) != aTargetOut.end(), !aBack);
  EXPECT_FALSE(P(c.mTarget).mPlayerHolding);
  EXPECT_EQ(P(c.mTarget).mHeldBall, nullptr);
}

using GM = GameModeHandler::GameMode;
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayerColliderManagerHitTest,
    testing::Values(HitCase{"League", GM::LeagueMode, false, 0, 3, {"out:3", "in:1"}},
                    HitCase{"DeathMatch", GM::DeathMatchMode, false, 0, 3, {"out:3", "in:1", "in:3"}},
                    HitCase{"DeathMatchOver", GM::DeathMatchMode, true, 0, 3, {"out:3", "in:1"}},
                    HitCase{"OneVOne", GM::OneVOneMode, false, 0, 3, {"out:3", "in:1", "in:3"}},
                    HitCase{"Practice", GM::PracticeMode, false, 0, 3, {"out:3", "in:1", "in:3"}},
                    HitCase{"LeagueRedHitsHuman", GM::LeagueMode, false, 3, 0, {"out:0", "in:4"}},
                    HitCase{"DeathMatchRedHitsHuman", GM::DeathMatchMode, false, 3, 0, {"out:0", "in:4", "in:0"}}),
    [](const testing::TestParamInfo<HitCase>& i) { return std::string(i.param.mName); });

TEST_F(PlayerColliderManagerTest, BallAnotherPlayerHoldsCannotBeTaken) {
  // Player 1 stands so close that the ball player 0 carries is inside 1's hold volume.
  AddListed(0, 0, {0, 0, -4});
  AddListed(1, 0, {0.5f, 0, -4});
  AddListed(3, 1, {0, 0, 4});
  AddBall(-kBesideFeet, -4);
  Frames(6);
  ASSERT_EQ(P(0).mHeldBall, &B(0));
  Frames(10);
  mDispatch->HoldBall(1, *mBallParts[0].mCollider);
  EXPECT_FALSE(P(1).mPlayerHolding);
  EXPECT_EQ(P(1).mHeldBall, nullptr);
  EXPECT_EQ(P(0).mHeldBall, &B(0)) << "the first holder keeps it";
  EXPECT_TRUE(P(0).mPlayerHolding);
  EXPECT_EQ(B(0).mHoldingPlayerIndex, 0);

  mDispatch->ThrowPlayerBall(1, {0, 0, 1}, {});
  EXPECT_TRUE(B(0).mBallHeld) << "player 1 holds nothing to throw";
  const Vec3 aHolder = P(0).mPlayer->GetTransform().Position();  // the bots beside it may have nudged it
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  EXPECT_TRUE(B(0).mLethalMode);
  EXPECT_EQ(BallAt(0), (Vec3{aHolder.x, kThrowHeight, aHolder.z + BallManagement::kThrowLead}))
      << "the throw leaves from the first holder";
  B(0).mLethalTeam = 1;
  Strike(3, 0);
  EXPECT_EQ(P(0).mPlayerKillPoints, 1) << "the throw credits its real thrower";
  EXPECT_EQ(P(1).mPlayerKillPoints, 0);
}

TEST_F(PlayerColliderManagerTest, LethalBallsAndSecondBallsAreNotTaken) {
  AddListed(0, 0, {0, 0, 0});
  AddBall(-20, 0);
  AddBall(20, 0);
  Frames(1);  // everything started
  B(0).mLethalMode = true;
  mDispatch->HoldBall(0, *mBallParts[0].mCollider);
  EXPECT_EQ(P(0).mHeldBall, nullptr);
  B(0).mLethalMode = false;
  ASSERT_TRUE(Take(0, 0));
  mDispatch->HoldBall(0, *mBallParts[1].mCollider);
  EXPECT_EQ(P(0).mHeldBall, &B(0));
  EXPECT_FALSE(B(1).mBallHeld);
}

TEST_F(PlayerColliderManagerTest, ThrowerTakesTheNextFreeBallInItsHoldVolumeAtTheNextStep) {
  AddListed(0, 0, {0, 0, 0});
  AddBall(kBesideFeet, 0);
  AddBall(-kBesideFeet, 0);
  Frames(6);
  const int aHeld = B(0).mBallHeld ? 0 : 1;
  ASSERT_TRUE(B(aHeld).mBallHeld);
  ASSERT_FALSE(B(1 - aHeld).mBallHeld);
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  Frames(3);
  EXPECT_TRUE(B(1 - aHeld).mBallHeld);
  EXPECT_EQ(P(0).mHeldBall, &B(1 - aHeld));
}

TEST_F(PlayerColliderManagerTest, BotRoamsItsAttackAreaWhileHoldingAndItsDefenceAreaAfterThrowingInMatches) {
  AddListed(0, 0, {0, 0, -4});
  AddListed(1, 0, {4, 0, -4});
  AddListed(3, 1, {0, 0, 4});
  for (const char* aName : {"BlueAttack", "BlueDefence", "RedAttack", "RedDefence"})
    GetScene().CreateObject(aName).AddComponent<BoxCollider>().mIsTrigger = true;
  auto aArea = [this](const char* pName) { return GetScene().Find(pName)->GetComponent<BoxCollider>(); };
  mRoster->mBlueAttackArea = aArea("BlueAttack");
  mRoster->mBlueDefenceArea = aArea("BlueDefence");
  mRoster->mRedAttackArea = aArea("RedAttack");
  mRoster->mRedDefenceArea = aArea("RedDefence");
  AddBall(-20, 0);
  AddBall(20, 0);
  Frames(1);  // everything started
  struct Case {
    GameModeHandler::GameMode mMode;
    int mBot, mBall;
    const char *mHolding, *mThrown;
  };
  const Case kCases[] = {{GM::LeagueMode, 1, 0, "BlueAttack", "BlueDefence"},
                         {GM::DeathMatchMode, 3, 1, "RedAttack", "RedDefence"},
                         {GM::PracticeMode, 1, 0, nullptr, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mMode));
    GameModeHandler::SetGameMode(c.mMode);
    VX_BotMovement& aMovement = *BodyOf(c.mBot).mBotMovement;
    aMovement.mRandomMovementArea = nullptr;
    aMovement.mChasingBall = true;
    aMovement.mChasingBallPos = mBallParts[c.mBall].mObject;
    P(c.mBot).mChasingBallId = c.mBall;
    ASSERT_TRUE(Take(c.mBot, c.mBall));
    EXPECT_FALSE(aMovement.mChasingBall);
    EXPECT_FALSE(aMovement.mChasingBallPos);
    EXPECT_EQ(P(c.mBot).mChasingBallId, -1);
    EXPECT_EQ(aMovement.mRandomMovementArea.Get(), c.mHolding ? aArea(c.mHolding) : nullptr);
    mDispatch->ThrowPlayerBall(c.mBot, {0, 0, 1}, {});
    EXPECT_EQ(aMovement.mRandomMovementArea.Get(), c.mThrown ? aArea(c.mThrown) : nullptr);
    mBalls->DeactivateBall(B(c.mBall), c.mBot);
  }
}


// A league player who is out sits beside the court: the balls that lie beside the seat (often the
// one that hit it) are neither drawn in nor taken through its volumes, and nothing it asks for is
// thrown. The human player and a bot alike.
TEST_F(PlayerColliderManagerTest, PlayerWhoIsOutNeitherDrawsInTakesNorThrows) {
  GameModeHandler::SetGameMode(GM::LeagueMode);
  TwoAgainstTwo();
  Frames(1);
  struct Case {
    const char* mName;
    int mPlayer, mTeam, mThrower;
  };
  const Case kCases[] = {{"bot", 3, 1, 0}, {"human", 0, 0, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // It holds ball 1 when ball 0 hits it; its bot shooting was about to throw.
    ASSERT_TRUE(Take(c.mPlayer, 1));
    if (BotShooting* aShooting = BodyOf(c.mPlayer).mBotShooting) {
      ASSERT_TRUE(RoutineScheduler::IsRunning(aShooting->mShootRoutine));
    }
    Marked(0, c.mThrower, c.mTeam);
    Strike(c.mPlayer, 0);
    ASSERT_TRUE(mCoordinator->IsOut(c.mPlayer));
    EXPECT_FALSE(B(1).mBallHeld) << "the ball in hand is dropped";
    EXPECT_EQ(P(c.mPlayer).mHeldBall, nullptr);

    // Both balls come to rest beside the seat, inside its hold and attraction volumes.
    const Vec3 aSeat = P(c.mPlayer).mPlayer->GetTransform().Position();
    for (int aBall : {0, 1}) {
      mBallParts[aBall].mBody->SetPosition({aSeat.x + kBesideFeet, kBallRadius, aSeat.z + 0.3f * aBall});
      mBallParts[aBall].mBody->SetVelocity(Vec3::Zero());
    }
    Seconds(2.5f);  // past a bot's throw delay
    for (int aBall : {0, 1}) {
      SCOPED_TRACE(aBall);
      EXPECT_FALSE(B(aBall).mBallHeld);
      EXPECT_FALSE(B(aBall).mLethalMode) << "nothing was thrown";
      EXPECT_EQ(B(aBall).mAttractingPlayer, -1);
    }
    EXPECT_FALSE(P(c.mPlayer).mPlayerHolding);
    EXPECT_FALSE(P(c.mPlayer).mBallAttracting);

    // Asked for directly, as a tap or a bot's delayed shot would: still nothing.
    mDispatch->HandleTriggerEnter(c.mPlayer, *mBallParts[1].mCollider, Trigger::AttractBall);
    mDispatch->HoldBall(c.mPlayer, *mBallParts[1].mCollider);
    P(c.mPlayer).mHeldBall = &B(1);  // even with a stale hold on record
    mDispatch->ThrowPlayerBall(c.mPlayer, {0, 0, 1}, {});
    EXPECT_FALSE(B(1).mLethalMode);
    EXPECT_FALSE(B(1).mBallHeld);
    P(c.mPlayer).mHeldBall = nullptr;

    mCoordinator->InPlayer(c.mTeam);  // back in: it plays again
    ASSERT_FALSE(mCoordinator->IsOut(c.mPlayer));
    mDispatch->HoldBall(c.mPlayer, *mBallParts[1].mCollider);
    EXPECT_EQ(P(c.mPlayer).mHeldBall, &B(1));
    mDispatch->ThrowPlayerBall(c.mPlayer, {0, 0, 1}, {});
    EXPECT_TRUE(B(1).mLethalMode);
    mBalls->DeactivateBall(B(1), c.mPlayer);
  }
}

// Two balls strike one player in the same physics step: one hit, one kill, one seat, and the
// second ball bounces off harmless.
TEST_F(PlayerColliderManagerTest, SecondBallOnAPlayerAlreadyOutIsNoHit) {
  GameModeHandler::SetGameMode(GM::LeagueMode);
  TwoAgainstTwo();
  Frames(1);
  Marked(0, 0, 1);
  Marked(1, 1, 1);
  Strike(3, 0);
  Strike(3, 1);
  EXPECT_EQ(P(3).mPlayerHitPoints, 1);
  EXPECT_EQ(P(3).mPlayerPoints, -1);
  EXPECT_EQ(P(0).mPlayerKillPoints, 1);
  EXPECT_EQ(P(1).mPlayerKillPoints, 0) << "no kill for the second ball";
  EXPECT_EQ(mUi->mBluePointsValue, 1);
  EXPECT_FALSE(B(1).mLethalMode);
  EXPECT_EQ(B(1).mLethalTeam, -1);
  EXPECT_EQ(mCoordinator->mInactiveMembers[1], (std::vector<int>{3}));
  EXPECT_EQ(mCoordinator->mRedOutSeatInfo, (std::map<int, int>{{0, 3}, {1, -1}, {2, -1}}));

  // Back in, its seat is free; the next player out takes the lowest seat.
  mCoordinator->InPlayer(1);
  EXPECT_EQ(mCoordinator->mRedOutSeatInfo, (std::map<int, int>{{0, -1}, {1, -1}, {2, -1}}));
  Marked(2, 0, 1);
  Strike(4, 2);
  EXPECT_EQ(mCoordinator->mRedOutSeatInfo.at(0), 4);
}

// A bot that goes out while a ball is being drawn to it, or while it runs for one, lets go of it:
// the ball neither follows it to the seat nor stays reserved for it.
TEST_F(PlayerColliderManagerTest, BallsDrawnToOrChasedByAPlayerWhoGoesOutAreLetGo) {
  GameModeHandler::SetGameMode(GM::LeagueMode);
  TwoAgainstTwo();
  Frames(1);
  mBalls->StartAttractingBall(3, 2);
  ASSERT_TRUE(P(3).mBallAttracting);
  B(3).mChasingPlayer = 3;
  Marked(0, 0, 1);
  Strike(3, 0);
  const Vec3 aLetGo = BallAt(2);
  Frames(30);
  EXPECT_LT(Vec3::Distance(BallAt(2), aLetGo), 0.3f) << "the ball stopped where it was";
  EXPECT_EQ(B(2).mAttractingPlayer, -1);
  EXPECT_EQ(B(3).mChasingPlayer, -1) << "any bot may chase it again";
  EXPECT_FALSE(P(3).mBallAttracting);
}

}  // namespace
}  // namespace vx
