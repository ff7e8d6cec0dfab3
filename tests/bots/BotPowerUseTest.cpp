// Bot power use: tries at its interval, the roll, the kind drawn, the cool-down; and the powers
// bot difficulty hands out by the player's level.
#include "bots/BotPowerUse.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/PlayerProperties.h"
#include "platform/runtime/Random.h"
#include "support/PowerFixture.h"

namespace vx {
namespace {

// Checks what a bot's power component asks for and what bot difficulty hands out. SetUp subscribes
// to the static OnPowerRequest event and every request lands in mRequests, so the first three
// tests judge a try by what was recorded there, after calling UsePower or letting time pass. The
// last two tests call mDifficulty and read the bots' profiles or probabilities instead. The
// subscription is keyed by the fixture's own address, so SetUp and TearDown must stay paired, also
// where a test calls them by hand.
class BotPowerUseTest : public test::PowerFixture {
 protected:
  void SetUp() override {
    PowerFixture::SetUp();
    BotPowerUse::OnPowerRequest.Subscribe(this, [this](int pId, bool pPlayer) { mRequests.emplace_back(pId, pPlayer); });
  }
  void TearDown() override {
    // The event is static and outlives the fixture; a handler left behind would write into a
    // destroyed mRequests during a later test.
    BotPowerUse::OnPowerRequest.Unsubscribe(this);
    PowerFixture::TearDown();
  }
  std::vector<std::pair<int, bool>> mRequests;
};

TEST_F(BotPowerUseTest, SuccessfulTryAsksForAKindAndCoolsDownEvenWithoutAPower) {
  AddListed(0, 0, {0, 0, -4});
  Body& b = AddListed(3, 1, {0, 0, 4});
  BotPowerUse& u = b.mObject->AddComponent<BotPowerUse>();
  u.mPowerProbability = 100;
  Frames(1);
  // Seeded draws decide the kind; over many tries about six in ten ask for a player power.
  int aPlayer = 0;
  for (int i = 0; i < 1000; ++i) {
    // A successful try clears this flag until the cool-down is over, so without raising it again
    // only the first of the thousand calls would make a request.
    u.mPowersActivated = true;
    u.UsePower();
  }
  for (const auto& [aId, aIsPlayer] : mRequests) {
    EXPECT_EQ(aId, 3);
    aPlayer += aIsPlayer;
  }
  ASSERT_EQ(mRequests.size(), 1000u);
  // For 1000 draws at 0.6 the spread is about 0.016, so the tolerance of 0.05 is roughly three
  // times that.
  EXPECT_NEAR(aPlayer / 1000.0, 0.6, 0.05);
  mRequests.clear();
  // The flag is not raised this time, so the last try of the loop is still cooling down.
  u.UsePower();
  EXPECT_TRUE(mRequests.empty()) << "cooling down";
  Seconds(15.1f);
  EXPECT_TRUE(u.mPowersActivated);
}

TEST_F(BotPowerUseTest, ChanceZeroStillSucceedsOnADrawOfZero) {
  AddListed(0, 0, {0, 0, -4});
  Body& b = AddListed(3, 1, {0, 0, 4});
  BotPowerUse& u = b.mObject->AddComponent<BotPowerUse>();
  Frames(1);
  int aSuccesses = 0;
  for (int i = 0; i < 5000; ++i) {
    u.mPowersActivated = true;
    // Emptied on each pass, so a non-empty list means that this very try succeeded.
    mRequests.clear();
    u.UsePower();
    aSuccesses += !mRequests.empty();
  }
  // Only a draw of zero succeeds, about one in a hundred: some 50 of the 5000 tries, with 25 to 75
  // accepted.
  EXPECT_NEAR(aSuccesses / 5000.0, 0.01, 0.005);
}

TEST_F(BotPowerUseTest, TriesAtItsIntervalOnlyWhileInPlay) {
  AddListed(0, 0, {0, 0, -4});
  Body& b = AddListed(3, 1, {0, 0, 4});
  BotPowerUse& u = b.mObject->AddComponent<BotPowerUse>();
  u.mPowerProbability = 100;
  u.mWaitTime = 3;  // the draw from 2 to 2 gives 2
  // Shorter than the two-second interval, so the cool-down cannot be what holds back the next try.
  u.mCoolDown = 0.5f;
  Frames(1);
  // The start replaces the 3 set above by the drawn wait; 3 lies outside the draw, so the two
  // cannot be confused.
  EXPECT_FLOAT_EQ(u.mWaitTime, 2);
  Seconds(2.1f);
  EXPECT_EQ(mRequests.size(), 1u);
  PlayerCoordinator::OnOut.Raise(3, 1);
  // Four seconds would hold two tries if the interval still ran for a bot that is out.
  Seconds(4);
  EXPECT_EQ(mRequests.size(), 1u) << "a bot on its seat makes no tries";
  PlayerCoordinator::OnIn.Raise(3, 1);
  Seconds(2.1f);
  EXPECT_EQ(mRequests.size(), 2u);
}

// The player's stored level -> which powers bots may be given; position 0 gives none.
TEST_F(BotPowerUseTest, BotsGetPowersUnlockedNearThePlayersLevel) {
  struct Case {
    int mLevel;
    std::vector<BallPowers> mBall;
    // Compared as written with a sorted list, so it must be in enum order; mBall is sorted in a
    // copy first.
    std::vector<PlayerPowers> mPlayer;
  };
  // Unlock levels: meteor 2, bloat 3, swing 5; speed 3, shield 4. A bot's level is p-1..p+1.
  const Case kCases[] = {
      {0, {}, {}},
      {1, {BallPowers::MeteorThrow}, {}},
      {3, {BallPowers::MeteorThrow, BallPowers::BloatBall}, {PlayerPowers::SpeedBoost, PlayerPowers::Shield}},
      {6, {BallPowers::MeteorThrow, BallPowers::BloatBall, BallPowers::SwingThrow}, {PlayerPowers::SpeedBoost, PlayerPowers::Shield}},
  };
  // Player level 1 gives bot levels 0 to 2, which reach only the meteor. Level 3 gives 2 to 4:
  // bloat and both player powers are in, swing at 5 is not. Level 6 gives 5 to 7, enough for all
  // five.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mLevel);
    // Each case needs a fresh world and store. Tearing down first balances the SetUp before it,
    // and the framework's own TearDown balances the last SetUp here.
    TearDown();
    SetUp();
    Own("PlayerLevel", c.mLevel);
    AddListed(0, 0, {0, 0, -4});
    for (int i = 1; i <= 8; ++i) AddListed(i, 1, {static_cast<float>(i), 0, 4});
    Frames(1);
    std::vector<BallPowers> aBallSeen;
    std::vector<PlayerPowers> aPlayerSeen;
    int aNone = 0;
    // Forty rounds for eight bots make 320 hand-outs, enough for each eligible power and the empty
    // position to turn up.
    for (int aRound = 0; aRound < 40; ++aRound) {
      // Rebuilding the profile with only its player, id and team wipes the powers of the last
      // round, which would otherwise be counted again.
      for (int i = 1; i <= 8; ++i) P(i) = Profile{.mPlayer = P(i).mPlayer, .mPlayerID = i, .mTeam = 1};
      mDifficulty->SetBotPowers();
      EXPECT_EQ(P(0).mBallPowerSelected, BallPowers::None) << "the human player is left alone";
      for (int i = 1; i <= 8; ++i) {
        const Profile& p = P(i);
        if (p.mBallPowerSelected == BallPowers::None) ++aNone;
        else if (std::find(aBallSeen.begin(), aBallSeen.end(), p.mBallPowerSelected) == aBallSeen.end()) aBallSeen.push_back(p.mBallPowerSelected);
        if (p.mPlayerPowersSelected != PlayerPowers::None &&
            std::find(aPlayerSeen.begin(), aPlayerSeen.end(), p.mPlayerPowersSelected) == aPlayerSeen.end())
          aPlayerSeen.push_back(p.mPlayerPowersSelected);
        EXPECT_EQ(p.mBallPowerCount, p.mBallPowerSelected == BallPowers::None ? 0 : 2);
        EXPECT_EQ(p.mPlayerPowerCount, p.mPlayerPowersSelected == PlayerPowers::None ? 0 : 2);
      }
    }
    std::sort(aBallSeen.begin(), aBallSeen.end());
    std::vector<BallPowers> aBall = c.mBall;
    std::sort(aBall.begin(), aBall.end());
    EXPECT_EQ(aBallSeen, aBall) << "every eligible ball power reaches some bot, no other";
    std::sort(aPlayerSeen.begin(), aPlayerSeen.end());
    EXPECT_EQ(aPlayerSeen, c.mPlayer);
    EXPECT_GT(aNone, 0) << "position 0 gives no power";
  }
}

TEST_F(BotPowerUseTest, LevelHandsItsPowerUseChanceToEveryBot) {
  mDifficulty->mBotLevels.resize(3);
  mDifficulty->mBotLevels[1].mPowerUseProbability = 15;
  mDifficulty->mBotLevels[0].mPowerUseProbability = 5;
  // Red takes the entry at mLastLevel and Blue the one at mTeamLevel; the chances 15 and 5 differ
  // so that a swap would show.
  mDifficulty->mLastLevel = 1;
  mDifficulty->mTeamLevel = 0;
  AddListed(0, 0, {0, 0, -4});
  Body& aBlue = AddListed(1, 0, {2, 0, -4});
  Body& aRed = AddListed(2, 1, {2, 0, 4});
  BotPowerUse& aBluePowers = aBlue.mObject->AddComponent<BotPowerUse>();
  BotPowerUse& aRedPowers = aRed.mObject->AddComponent<BotPowerUse>();
  Frames(1);
  mDifficulty->SettingDifficulty();
  EXPECT_FLOAT_EQ(aRedPowers.mPowerProbability, 15);
  EXPECT_FLOAT_EQ(aBluePowers.mPowerProbability, 5);
}

}  // namespace
}  // namespace vx
