// The coordinator: who is in play, seats and spawn points used in turn, the human player's controls
// while out, the end of a round, the full reset, the tutorial hook and the event log of a match.
#include "core/PlayerCoordinator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/EventLog.h"
#include "services/TutorialManager.h"
#include "support/CourtFixture.h"
#include "support/JsonLines.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

// Plays short rounds on a small court and checks the coordinator's team lists, seat maps and spawn
// points. Players, seats and spawn points are put in place before the first frame, which starts
// the coordinator with them. OnPlayerOut then moves a player from the active to the inactive list
// and into a free seat, and InPlayer brings one back to a spawn point. The log tests go through
// real throws and hits and compare the events written.
class PlayerCoordinatorTest : public test::CourtFixture {
 protected:
  Vec3 At(int pId) { return P(pId).mPlayer->GetTransform().Position(); }
  // Team 0 is Blue and team 1 is Red. The references lead to the coordinator's own lists, so they
  // show its current state.
  std::vector<int>& Active(int pTeam) { return mCoordinator->mActiveMembers[pTeam]; }
  std::vector<int>& Inactive(int pTeam) { return mCoordinator->mInactiveMembers[pTeam]; }
};

TEST_F(PlayerCoordinatorTest, EverybodyStartsInPlayInListOrderWithEverySeatFree) {
  // The IDs are deliberately unsorted: Red must come out as 7, 5, in the order of listing and not
  // by number.
  for (auto [aId, aTeam] : {std::pair{0, 0}, {7, 1}, {2, 0}, {5, 1}}) AddListed(aId, aTeam, {aId * 2.0f, 0, 0});
  AddSeats(0, 3);
  AddSeats(1, 2);
  Frames(1);
  EXPECT_EQ(Active(0), (std::vector<int>{0, 2}));
  EXPECT_EQ(Active(1), (std::vector<int>{7, 5}));
  EXPECT_TRUE(Inactive(0).empty() && Inactive(1).empty());
  // The key is the seat number and the value the ID of the player sitting there, with -1 for a
  // free seat.
  EXPECT_EQ(mCoordinator->mBlueOutSeatInfo, (std::map<int, int>{{0, -1}, {1, -1}, {2, -1}}));
  EXPECT_EQ(mCoordinator->mRedOutSeatInfo, (std::map<int, int>{{0, -1}, {1, -1}}));
}

TEST_F(PlayerCoordinatorTest, SeatsGoLowestFirstAndSpawnPointsAreReusedInTurn) {
  // In the league a player who is out is not brought back at once, so the test can fill the seats
  // and call InPlayer itself.
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  for (int aId : {0, 1, 2, 3}) AddListed(aId, 0, {aId * 2.0f, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddSeats(0, 2);
  AddSpawns(0, 2);
  Frames(1);
  const Vec3 aWhereHit = At(3);
  // Player 0 stays in play, so Blue is never empty and the round goes on.
  for (int aId : {1, 2, 3}) mCoordinator->OnPlayerOut(aId, 0);
  EXPECT_EQ(Inactive(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Active(0), (std::vector<int>{0}));
  EXPECT_EQ(At(1), SeatPosition(0, 0));
  EXPECT_EQ(At(2), SeatPosition(0, 1));
  EXPECT_EQ(At(3), aWhereHit) << "more out players than seats: the last stays where it was";
  EXPECT_FALSE(BodyOf(1).mBotMovement->Enabled());

  // They come back longest-out first, at spawn points 0, 1, then 0 again.
  const int kPoint[] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    mCoordinator->InPlayer(0);
    const int aId = i + 1;
    SCOPED_TRACE(aId);
    EXPECT_EQ(At(aId), SpawnPosition(0, kPoint[i]));
    EXPECT_LT(Quat::Angle(P(aId).mPlayer->GetTransform().Rotation(), Quat::Identity()), 0.01f);
    EXPECT_TRUE(BodyOf(aId).mBotMovement->Enabled());
    EXPECT_EQ(Active(0).back(), aId);
  }
  EXPECT_TRUE(Inactive(0).empty());
  EXPECT_EQ(mCoordinator->mBlueOutSeatInfo, (std::map<int, int>{{0, -1}, {1, -1}}));
  mCoordinator->InPlayer(0);  // nobody left out: nothing happens
  // Three returns over two points use 0, 1, 0 and leave the index at 1. The fourth call found
  // nobody and must not use up a turn.
  EXPECT_EQ(mCoordinator->mBlueSpawnIndex, 1) << "the next return goes to point 1";

  // A freed seat is taken again, lowest first.
  mCoordinator->OnPlayerOut(2, 0);
  // Player 2 had seat 1 the first time. The seat depends on what is free, not on who sat there
  // before.
  EXPECT_EQ(At(2), SeatPosition(0, 0));
  EXPECT_EQ(mCoordinator->mBlueOutSeatInfo.at(0), 2);
}

TEST_F(PlayerCoordinatorTest, RedPlayersComeBackFacingTheirSideOfTheCourt) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  AddListed(0, 0, {0, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddListed(7, 1, {2, 0, 3});
  AddSeats(1, 2);
  AddSpawns(1, 1);
  Frames(1);
  mCoordinator->OnPlayerOut(7, 1);
  EXPECT_EQ(At(7), SeatPosition(1, 0));
  mCoordinator->InPlayer(1);
  EXPECT_EQ(At(7), SpawnPosition(1, 0));
  // Red stands at positive z and comes back turned by 180 degrees, while Blue comes back without a
  // turn, so both face the other half.
  EXPECT_LT(Quat::Angle(P(7).mPlayer->GetTransform().Rotation(), Quat::Euler({0, 180, 0})), 0.01f);
  EXPECT_EQ(mCoordinator->mRedOutSeatInfo.at(0), -1);
}

TEST_F(PlayerCoordinatorTest, HumanPlayerOutLosesControlsUntilBackAndOnlyTheHumanGetsThePlayerEffect) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  Body& aHuman = AddListed(0, 0, {0, 0, -3});
  AddListed(1, 0, {2, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddSeats(0, 2);
  AddSpawns(0, 2);
  Frames(1);
  mCoordinator->OnPlayerOut(0, 0);
  EXPECT_TRUE(mTouch->mPlayerOut);
  EXPECT_FALSE(aHuman.mPlayerMovement->Enabled());
  EXPECT_FALSE(aHuman.mMover->Enabled());
  mCoordinator->OnPlayerOut(1, 0);  // the last Blue player: the round is over, nobody returns

  // The human went out first and so returns first, at point 0, and the bot follows at point 1. The
  // effect checks below rely on this pairing.
  mCoordinator->InPlayer(0);
  EXPECT_FALSE(mTouch->mPlayerOut);
  EXPECT_TRUE(aHuman.mPlayerMovement->Enabled());
  EXPECT_TRUE(aHuman.mMover->Enabled());
  mCoordinator->InPlayer(0);  // the bot, at the second point

  SceneObject& aHumanPoint = *mCoordinator->mBlueSpawnArea[0];
  SceneObject& aBotPoint = *mCoordinator->mBlueSpawnArea[1];
  // Child 0 of a spawn point is the effect shown for any returning player, and "PlayerFX" is the
  // extra one for the human. Both must be off again after 1.1 seconds.
  EXPECT_TRUE(aHumanPoint.GetChild(0)->ActiveSelf());
  EXPECT_TRUE(aHumanPoint.FindChild("PlayerFX")->ActiveSelf());
  EXPECT_TRUE(aBotPoint.GetChild(0)->ActiveSelf());
  EXPECT_FALSE(aBotPoint.FindChild("PlayerFX")->ActiveSelf());
  Seconds(1.1f);
  EXPECT_FALSE(aHumanPoint.GetChild(0)->ActiveSelf());
  EXPECT_FALSE(aHumanPoint.FindChild("PlayerFX")->ActiveSelf());
  EXPECT_FALSE(aBotPoint.GetChild(0)->ActiveSelf());
}

// Adds an open event log to the court. It is opened after the base SetUp, since its path comes
// from Folder(), and closed before the base TearDown.
class PlayerCoordinatorLogTest : public PlayerCoordinatorTest {
 protected:
  void SetUp() override {
    PlayerCoordinatorTest::SetUp();
    mLog = Folder() / "events.jsonl";
    ASSERT_TRUE(EventLog::Open(mLog.string()));
  }
  void TearDown() override {
    EventLog::Close();
    PlayerCoordinatorTest::TearDown();
  }
  /// Every line written so far, without frame and time.
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> aLines;
    for (nlohmann::json& j : test::ReadJsonLines(mLog)) {
      // Frame and time depend on how the test runs, so they are only checked for presence and then
      // removed. The rest of a line can be compared as a whole.
      EXPECT_TRUE(j.contains("frame") && j.contains("time"));
      j.erase("frame");
      j.erase("time");
      aLines.push_back(j);
    }
    return aLines;
  }
  std::filesystem::path mLog;
};

TEST_F(PlayerCoordinatorLogTest, LastPlayerOfATeamEndsTheRoundAndNobodyComesBack) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  AddListed(0, 0, {0, 0, -3});
  AddListed(1, 0, {2, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddSeats(0, 1);
  AddSeats(1, 1);
  AddSpawns(0, 1);
  AddSpawns(1, 1);
  AddBall(-12, 0);
  Frames(1);
  mCoordinator->OnPlayerOut(1, 0);
  ASSERT_TRUE(Take(0, 0));
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  // The struck player belongs to team 1, so the ball is set by hand to be lethal for that team
  // before the strike.
  B(0).mLethalTeam = 1;
  // Player 6 is the only Red player, so this one hit empties the team and ends the round.
  Strike(6, 0);
  EXPECT_EQ(Inactive(0), (std::vector<int>{1})) << "the round is over: the out Blue player stays out";
  EXPECT_TRUE(Active(1).empty());
  using J = nlohmann::json;
  const std::vector<J> kExpected = {
      J{{"event", "out"}, {"player", 1}, {"team", 0}, {"seat", 0}},
      J{{"event", "throw"}, {"thrower", 0}, {"ball", 0}, {"direction", {0.0, 0.0, 1.0}}, {"power", "None"}},
      J{{"event", "hit"}, {"thrower", 0}, {"player", 6}, {"ball", 0}},
      J{{"event", "out"}, {"player", 6}, {"team", 1}, {"seat", 0}},
      J{{"event", "round_over"}, {"winner", 0}},
  };
  // What the end of the round leads to (game over, ranking) is match flow's to log.
  std::vector<J> aLines = Lines();
  // This must come before the resize, which would fill a log that is too short with null entries
  // instead of cutting it.
  ASSERT_GE(aLines.size(), kExpected.size());
  aLines.resize(kExpected.size());
  EXPECT_EQ(aLines, kExpected);
}

TEST_F(PlayerCoordinatorLogTest, OutsideTheLeagueTheHitPlayerComesBackAtOnce) {
  GameModeHandler::SetGameMode(GameMode::DeathMatchMode);
  AddListed(0, 0, {0, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddSeats(1, 1);
  AddSpawns(1, 2);
  AddBall(-12, 0);
  Frames(1);
  ASSERT_TRUE(Take(0, 0));
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  B(0).mLethalTeam = 1;
  Strike(6, 0);
  EXPECT_EQ(Active(1), (std::vector<int>{6}));
  EXPECT_EQ(At(6), SpawnPosition(1, 0));
  const std::vector<nlohmann::json> aLines = Lines();
  // The five lines are throw, hit, out, round_over and in. Losing the only Red player still ends
  // the round in this mode, and the return is logged after that.
  ASSERT_EQ(aLines.size(), 5u);
  EXPECT_EQ(aLines[3]["event"], "round_over");
  EXPECT_EQ(aLines[4], (nlohmann::json{{"event", "in"}, {"player", 6}, {"team", 1}, {"spawn", 0}}));
}

TEST_F(PlayerCoordinatorTest, ResetFreesEveryBallAtItsOriginZeroesTheScoresAndBringsEverybodyBack) {
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  AddListed(0, 0, {0, 0, -3});
  AddListed(1, 0, {3, 0, -3});
  AddListed(6, 1, {0, 0, 3});
  AddListed(7, 1, {3, 0, 3});
  AddSeats(0, 2);
  AddSeats(1, 2);
  AddSpawns(0, 2);
  AddSpawns(1, 2);
  AddBall(-12, -4);
  AddBall(-12, 4);
  Frames(1);
  // Taken before any ball is touched. The reset must restore these positions exactly, so they are
  // compared without a tolerance.
  const Vec3 aOrigin0 = BallAt(0), aOrigin1 = BallAt(1);
  // Ball 0 in flight towards Red, marked; ball 1 held by Red 7; scores, and one player out.
  ASSERT_TRUE(Take(0, 0));
  mDispatch->ThrowPlayerBall(0, {0, 0, 1}, {});
  B(0).mLethalTeam = 1;
  ASSERT_TRUE(Take(7, 1));
  mCoordinator->OnPlayerOut(6, 1);
  P(0).mPlayerPoints = 3;
  P(1).mPlayerHitPoints = 2;
  P(7).mPlayerKillPoints = 1;
  // Lets ball 0 fly and ball 1 be carried for a while, so that the reset has real movement to
  // undo.
  Frames(10);

  mCoordinator->ResetTheGame();
  for (int b : {0, 1}) {
    SCOPED_TRACE(b);
    EXPECT_FALSE(B(b).mBallHeld || B(b).mLethalMode);
    EXPECT_EQ(B(b).mHoldingPlayerIndex, -1);
    EXPECT_EQ(B(b).mLethalTeam, -1);
    EXPECT_EQ(B(b).mChasingPlayer, -1);
    EXPECT_FALSE(B(b).mHolder);
    EXPECT_TRUE(mBallParts[b].mBody->UseGravity());
    EXPECT_FALSE(mBallParts[b].mDamageSphere->ActiveSelf());
  }
  EXPECT_EQ(BallAt(0), aOrigin0);
  EXPECT_EQ(BallAt(1), aOrigin1);
  for (int aId : {0, 1, 6, 7}) {
    SCOPED_TRACE(aId);
    const Profile& p = P(aId);
    EXPECT_EQ(p.mHeldBall, nullptr);
    EXPECT_FALSE(p.mPlayerHolder || p.mPlayerHolding);
    EXPECT_EQ(p.mPlayerPoints, 0);
    EXPECT_EQ(p.mPlayerHitPoints, 0);
    EXPECT_EQ(p.mPlayerKillPoints, 0);
  }
  EXPECT_TRUE(Inactive(1).empty());
  // Player 7 never left, and 6 is added at the end on its return, so the order differs from the 6,
  // 7 of the start.
  EXPECT_EQ(Active(1), (std::vector<int>{7, 6}));
  // A ball still tied to its holder would be moved along in these frames. Only x is compared, as
  // gravity is on again and may change the height.
  Frames(2);
  EXPECT_NEAR(BallAt(1).x, aOrigin1.x, 0.01f) << "no longer carried by its holder";

  // The ball that was in flight can be taken again and cannot hurt.
  Strike(6, 0);
  // The reset took the ball out of lethal mode, so a strike with it must not count as a hit.
  EXPECT_EQ(P(6).mPlayerHitPoints, 0);
  ASSERT_TRUE(Take(1, 0));
  EXPECT_TRUE(B(0).mBallHeld);
}

TEST_F(PlayerCoordinatorTest, TutorialStepsPassOnlyInThePracticeSceneWhileATutorialIsDue) {
  AddListed(0, 0, {0, 0, 0});
  mManagers->AddComponent<TutorialManager>();
  GameModeHandler& aModes = mManagers->AddComponent<GameModeHandler>();
  Frames(1);
  struct Case {
    bool mPractice;
    int mFirstPlay;
    bool mPowerTutorial, mPassed;
  };
  // A step passes only in the practice scene, and there only if FirstPlay is 0 or the power
  // tutorial is active. The second and third rows differ in the power flag alone, and the last two
  // show that neither reason is enough outside practice.
  const Case kCases[] = {{true, 0, false, true},  {true, 1, false, false}, {true, 1, true, true},
                         {false, 0, false, false}, {false, 1, true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mPractice << c.mFirstPlay << c.mPowerTutorial);
    mCoordinator->mPractice = c.mPractice;
    SettingsStore::Instance().SetInt("FirstPlay", c.mFirstPlay);
    aModes.mPowerUseTutorialActivate = c.mPowerTutorial;
    // Set back for each case, so that a refused call reads as 0 and not as the 5 left by an
    // earlier one.
    mCoordinator->mNextTutStep = 0;
    mCoordinator->AccessTutSteps(5);
    EXPECT_EQ(mCoordinator->mNextTutStep, c.mPassed ? 5 : 0);
  }
}

TEST_F(PlayerCoordinatorTest, FirstRunTutorialIsDueUntilFirstPlayIsWritten) {
  // Written before the first frame, because mFirstTime is settled when the coordinator starts.
  // AccessTutSteps, in contrast, follows changes made to FirstPlay later, as the cases of the test
  // above show.
  SettingsStore::Instance().SetInt("FirstPlay", 1);
  AddListed(0, 0, {0, 0, 0});
  Frames(1);
  EXPECT_FALSE(mCoordinator->mFirstTime);
}

}  // namespace
}  // namespace vx
