// Bot difficulty: the level chosen from the last three results, the values given to each team, and
// the step-by-step adjustment while the human player sits out.
#include "bots/BotDifficultySettings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "core/PlayerCoordinator.h"
#include "support/ProgressionFixture.h"

namespace vx {
namespace {

/// One stored result: the human player's rank, the players in the match, and the win flag.
struct Result {
  int mRank, mPlayers, mWin;
};

class BotDifficultySettingsTest : public test::ProgressionFixture {
 protected:
  BotDifficultySettings& MakeSettings(int pLevels = 12) {
    BotDifficultySettings& s = GetScene().CreateObject("Difficulty").AddComponent<BotDifficultySettings>();
    for (int i = 0; i < pLevels; ++i) {
      BotDifficultySettings::BotLevel aLevel;
      aLevel.mSpeed = 1.0f + i * 0.1f;
      aLevel.mShotAccuracy = 10.0f * i;
      aLevel.mEvasionProbability = 5.0f * i;
      s.mBotLevels.push_back(aLevel);
    }
    return s;
  }
  /// Stores the three last results, slot 0 first.
  static void History(const std::array<Result, 3>& pResults) {
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      const Result& r = pResults[static_cast<std::size_t>(i)];
      Store().SetInt("LastRank" + n, r.mRank);
      Store().SetInt("BotCount" + n, r.mPlayers);
      Store().SetInt("PlayerWin" + n, r.mWin);
    }
  }
  /// The same result in all three slots.
  static void History(int pRank, int pPlayers, int pWin) { History({{{pRank, pPlayers, pWin}, {pRank, pPlayers, pWin}, {pRank, pPlayers, pWin}}}); }
};

// Each row: stored last level, the three results (rank, players, win) or none -> Red and Blue levels.
struct LevelCase {
  const char* mWhat;
  int mLastLevel;
  bool mHistory;
  int mRank, mPlayers, mWin;
  int mRed, mBlue;
};

TEST_F(BotDifficultySettingsTest, LevelFollowsTheLastThreeResults) {
  const LevelCase kCases[] = {
      {"no history: three wins, relative rank 5", 0, false, 0, 0, 0, 1, 0},
      {"three wins, rank at most 0.3: up two", 3, true, 1, 10, 1, 5, 4},
      {"three wins, worse rank: up one", 3, true, 5, 10, 1, 4, 3},
      {"losses, rank above 0.7: down two", 3, true, 8, 10, 0, 1, 0},
      {"losses, rank 0.5 to 0.7: down one", 3, true, 6, 10, 0, 2, 1},
      {"losses, rank below 0.5: unchanged", 3, true, 4, 10, 0, 3, 2},
      {"never below zero", 1, true, 9, 10, 0, 0, 0},
  };
  for (const LevelCase& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    Store().DeleteAll();
    Store().SetInt("LastLevel", c.mLastLevel);
    if (c.mHistory) History(c.mRank, c.mPlayers, c.mWin);
    BotDifficultySettings& s = MakeSettings();
    s.DecideLevel();
    EXPECT_EQ(s.mLastLevel, c.mRed);
    EXPECT_EQ(s.mTeamLevel, c.mBlue);
  }
}

// The edges of the rule and histories that differ from slot to slot. The average relative rank a
// is worked out in single precision as the game does: 7/10 three times gives 0.699999988 (not
// above 0.7), 3/10 three times gives 0.300000012 (above 0.3 when compared in double precision),
// 1/10, 3/10, 5/10 gives 0.299999982. The last level is 3 throughout; Blue plays one below Red.
struct EdgeCase {
  const char* mWhat;
  std::array<Result, 3> mResults;
  int mRed;
};

TEST_F(BotDifficultySettingsTest, LevelRuleAtItsEdgesAndWithMixedHistories) {
  const EdgeCase kCases[] = {
      {"losses, a = 0.5 exactly: down one", {{{5, 10, 0}, {5, 10, 0}, {5, 10, 0}}}, 2},
      {"losses, a = 0.7 in single precision: down one, not two", {{{7, 10, 0}, {7, 10, 0}, {7, 10, 0}}}, 2},
      {"losses, a = 0.733: down two", {{{7, 10, 0}, {7, 10, 0}, {8, 10, 0}}}, 1},
      {"three wins at 3/10: a is just above 0.3, up one", {{{3, 10, 1}, {3, 10, 1}, {3, 10, 1}}}, 4},
      {"three wins, a just below 0.3: up two", {{{1, 10, 1}, {3, 10, 1}, {5, 10, 1}}}, 5},
      {"two wins of three, a = 0.5 from mixed ranks: down one", {{{2, 10, 1}, {8, 10, 1}, {5, 10, 0}}}, 2},
      {"two wins of three, ranks over different counts, a = 0.55: down one", {{{1, 4, 1}, {3, 6, 0}, {9, 10, 1}}}, 2},
      {"two wins of three, a = 0.27: unchanged", {{{1, 10, 0}, {1, 5, 1}, {2, 4, 1}}}, 3},
      {"one win of three, a = 0.9: down two", {{{9, 10, 1}, {9, 10, 0}, {9, 10, 0}}}, 1},
      {"three wins with a = 0.733: up one, the loss rules need a loss", {{{7, 10, 1}, {7, 10, 1}, {8, 10, 1}}}, 4},
  };
  for (const EdgeCase& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    Store().DeleteAll();
    Store().SetInt("LastLevel", 3);
    History(c.mResults);
    BotDifficultySettings& s = MakeSettings();
    s.DecideLevel();
    EXPECT_EQ(s.mLastLevel, c.mRed);
    EXPECT_EQ(s.mTeamLevel, c.mRed - 1);
  }
}

TEST_F(BotDifficultySettingsTest, LevelsAboveSevenAreDrawnWithinTheTable) {
  for (int i = 0; i < 50; ++i) {
    Store().SetInt("LastLevel", 7);
    History(1, 10, 1);  // up two: 9
    BotDifficultySettings& s = MakeSettings(10);
    s.DecideLevel();
    EXPECT_GE(s.mLastLevel, 8);
    EXPECT_LE(s.mLastLevel, 9);
    EXPECT_EQ(s.mTeamLevel, s.mLastLevel - 1);
  }
}

TEST_F(BotDifficultySettingsTest, RedPlaysTheLevelBlueTheOneBelowAndTheOutPlayerShiftsThem) {
  BotDifficultySettings& s = MakeSettings();
  PlayerStats& aRoster = GetScene().CreateObject("Roster").AddComponent<PlayerStats>();
  for (int aTeam = 0; aTeam < 2; ++aTeam) {
    SceneObject& aBody = GetScene().CreateObject(aTeam == 0 ? "Blue" : "Red");
    PlayerStats::PlayerProfile& p = aRoster.mPlayerProfiles.emplace_back();
    p.mPlayerID = aTeam + 1;
    p.mTeam = aTeam;
    p.mBotMovement = &aBody.AddComponent<VX_BotMovement>();
    p.mBotShooting = &aBody.AddComponent<BotShooting>();
  }
  Build();
  s.mLastLevel = 3;
  s.mTeamLevel = 2;
  s.SettingDifficulty();
  PlayerStats::PlayerProfile& aBlue = aRoster.mPlayerProfiles[0];
  PlayerStats::PlayerProfile& aRed = aRoster.mPlayerProfiles[1];
  EXPECT_FLOAT_EQ(aRed.mSpeed, 1.3f);
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 30);
  EXPECT_FLOAT_EQ(aBlue.mBotShooting->mAccuracyProbability, 20);
  EXPECT_EQ(Store().GetInt("LastLevel", -1), 3);

  PlayerCoordinator::OnOut.Raise(0, 0);  // first pass at once, then every 3 s
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 20);
  EXPECT_FLOAT_EQ(aBlue.mBotShooting->mAccuracyProbability, 30);
  EXPECT_FLOAT_EQ(aBlue.mBotMovement->mChaseWaitLimit, 0);
  Seconds(6.1f);
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 0);
  EXPECT_FLOAT_EQ(aRed.mBotMovement->mEvasionProbability, -5) << "15, 5, -5: one step past zero";
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 0) << "stays once at zero";

  PlayerCoordinator::OnIn.Raise(0, 0);
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 30);
  EXPECT_FLOAT_EQ(aBlue.mBotShooting->mAccuracyProbability, 20);
  EXPECT_FLOAT_EQ(aBlue.mBotMovement->mChaseWaitLimit, 3);
  PlayerCoordinator::OnOut.Raise(0, 0);  // starts again from the restored values
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 20);
  PlayerCoordinator::OnOut.Raise(5, 1);  // another player's out changes nothing
  EXPECT_FLOAT_EQ(aRed.mBotShooting->mAccuracyProbability, 20);
}

}  // namespace
}  // namespace vx
