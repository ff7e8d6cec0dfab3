// The power handler: what the two buttons carry, activation and its refusals, counts and their
// persistence, the active periods and the buttons' shared cool-down.
#include "powers/PowerHandler.h"

#include <gtest/gtest.h>

#include "services/AnalyticsManager.h"
#include "support/PowerFixture.h"

namespace vx {
namespace {

// Tests save owned counts with Own first and call Begin afterwards, because the
// InitializePlayerInfo call in it is where the human player's powers are chosen from those counts.
// Values a test gives the bot go straight into its profile once Begin has run.
class PowerHandlerTest : public test::PowerFixture {
 protected:
  /// The human player and one bot, listed; the handler chooses the human player's powers.
  void Begin() {
    GameModeHandler::SetGameMode(GameMode::DeathMatchMode);  // counts are written outside practice
    AddListed(0, 0, {0, 0, -5});
    AddListed(1, 1, {0, 0, 5});
    Frames(1);
    mPowers->InitializePlayerInfo();
  }
};

// Owned counts -> what each button carries (its icon) and whether it is locked.
struct ButtonCase {
  // Printed through SCOPED_TRACE when a row fails, so it should say which rule the row stands for.
  const char* mWhat;
  // Owned uses per power. The swing has no column, so no row covers a player who owns it.
  int mMeteor, mBloat, mSpeed, mShield;
  int mLevel;
  const char* mIcon0;  // "" for the scene's picture
  bool mLocked0;
  const char* mIcon1;
  bool mLocked1;
};

TEST_F(PowerHandlerTest, ButtonsCarryTheOwnedPowersOrALockedPreview) {
  // "?player" stands for either player power: when two are owned and no ball power is, the handler
  // may put either one on the first button, so the row cannot name the icon. Both buttons are then
  // checked for being one of the two, and for being different.
  const ButtonCase kCases[] = {
      {"one of each kind", 2, 0, 0, 4, 0, "icon:fire", false, "icon:shield", false},
      {"only one ball power: the second looks ahead to a player power", 1, 0, 0, 0, 0, "icon:fire", false, "icon:speed", true},
      {"only player powers, two: the first carries the other", 0, 0, 1, 1, 0, "?player", false, "?player", false},
      {"one player power: the first looks ahead to a ball power", 0, 0, 0, 3, 0, "icon:fire", true, "icon:shield", false},
      {"nothing owned, level 2: the ball power unlocking there, then a look ahead", 0, 0, 0, 0, 2, "icon:fire", true, "icon:shield", true},
      {"nothing owned, level 5: the swing unlocks there; nothing lies ahead", 0, 0, 0, 0, 5, "icon:swing", true, "", false},
      {"nothing owned, level 3: ball then player preview", 0, 0, 0, 0, 3, "icon:bloat", true, "icon:speed", true},
      {"nothing owned, level 1: look ahead to levels 3 to 5", 0, 0, 0, 0, 1, "icon:bloat", true, "icon:speed", true},
  };
  for (const ButtonCase& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    // GoogleTest ran SetUp once for the whole test, so each row tears that state down and builds a
    // new one. Without this, the players listed and the counts saved by one row would still be
    // there for the next. The last row's state is left for GoogleTest's own TearDown.
    TearDown();
    SetUp();
    // Zeros are written too, so a row states its counts in full.
    Own("BallPowerCountMeteorThrow", c.mMeteor);
    Own("BallPowerCountBloatBall", c.mBloat);
    Own("PlayerPowerCountSpeedBoost", c.mSpeed);
    Own("PlayerPowerCountShield", c.mShield);
    Own("PlayerLevel", c.mLevel);
    Begin();
    // Held as std::string so that the comparisons with "?player" below compare text and not
    // pointers.
    const std::string aIcons[2] = {c.mIcon0, c.mIcon1};
    const bool aLocked[2] = {c.mLocked0, c.mLocked1};
    for (int i = 0; i < 2; ++i) {
      if (aIcons[i] == "?player")
        EXPECT_TRUE(Icon(i) == "icon:speed" || Icon(i) == "icon:shield") << Icon(i);
      else
        EXPECT_EQ(Icon(i), aIcons[i]) << "button " << i;
      EXPECT_EQ(Locked(i), aLocked[i]) << "button " << i;
    }
    if (aIcons[0] == "?player") {
      EXPECT_NE(Icon(0), Icon(1)) << "a secondary power differs from the primary";
    }
  }
}

TEST_F(PowerHandlerTest, LockedButtonsShowEarnMorePowers) {
  Begin();
  Press(0);
  EXPECT_EQ(mNote->GetText(), "Earn more powers!");
  // Cleared so that the second check can pass only if button 1 writes the message itself.
  mNote->SetText("");
  Press(1);
  EXPECT_EQ(mNote->GetText(), "Earn more powers!");
}

TEST_F(PowerHandlerTest, SecondaryPlayerPowerUsesAndPersistsItsOwnCount) {
  Own("PlayerPowerCountSpeedBoost", 2);
  Own("PlayerPowerCountShield", 5);
  Begin();
  // A reference, so the checks after the press see the profile as the handler has changed it.
  const Profile& p = P(0);
  // Copied before the press. Which of the two powers lands here is not fixed, so the rest of the
  // test is written in terms of aFirst.
  const PlayerPowers aFirst = p.mSecondaryPlayerPowerSelected;
  ASSERT_NE(aFirst, PlayerPowers::None);
  ASSERT_NE(aFirst, p.mPlayerPowersSelected);
  const std::string aKey = PowerHandler::CountKey(aFirst);
  const int aOwned = Owned(aKey);
  Press(0);
  EXPECT_EQ(p.mPlayerPowersActivated, aFirst);
  EXPECT_EQ(Owned(aKey), aOwned - 1);
  EXPECT_EQ(Count(0), std::to_string(aOwned - 1));
  // The starting counts differ so that a write to the wrong key shows up. If the first button
  // carries the shield, the other power is the speed boost and must still read 2; otherwise it is
  // the shield and must still read 5.
  EXPECT_EQ(Owned(PowerHandler::CountKey(p.mPlayerPowersSelected)), aFirst == PlayerPowers::Shield ? 2 : 5)
      << "the other power's count is untouched";
}

TEST_F(PowerHandlerTest, HumanActivationConsumesPersistsAndCoolsBothButtons) {
  Own("BallPowerCountMeteorThrow", 1);
  Own("PlayerPowerCountShield", 3);
  Begin();
  Press(0);
  EXPECT_EQ(P(0).mBallPowersActivated, BallPowers::MeteorThrow);
  EXPECT_EQ(Count(0), "0");
  EXPECT_EQ(Owned("BallPowerCountMeteorThrow"), 0);
  // Only button 0 was pressed, yet both must be locked, covered and shrunk to 0.9, since the
  // cool-down is shared.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Btn(i).mPowerButton->IsInteractable());
    EXPECT_NEAR(Btn(i).mInactiveCover->FillAmount(), 1, 0.01f);
    EXPECT_FALSE(Btn(i).mBoundary->GetObject().ActiveSelf());
    EXPECT_NEAR(Btn(i).mPowerButton->GetObject().GetTransform().LocalScale().x, 0.9f, 1e-6f);
  }
  // Half of the cool-down: a linear fill that reads 0.5 after 7.5 seconds reaches zero at 15.
  Seconds(7.5f);
  EXPECT_NEAR(Btn(1).mInactiveCover->FillAmount(), 0.5f, 0.02f) << "the fill shrinks linearly";
  EXPECT_EQ(P(0).mBallPowersActivated, BallPowers::None) << "the 5-second period is over";
  // Brings the total to 15.1 seconds, a little past the end, so that frame rounding cannot leave
  // the cool-down running.
  Seconds(7.6f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Btn(i).mPowerButton->IsInteractable());
    EXPECT_FLOAT_EQ(Btn(i).mInactiveCover->FillAmount(), 0);
    EXPECT_TRUE(Btn(i).mBoundary->GetObject().ActiveSelf());
  }
  // The scale returns to 1 by a short animation after the cool-down, so it is checked later than
  // the other parts of the button.
  Seconds(1.1f);
  EXPECT_NEAR(Btn(0).mPowerButton->GetObject().GetTransform().LocalScale().x, 1, 1e-3f) << "popped back";
  // The active period and the cool-down are both over by now, which leaves the empty count as the
  // reason for the refusal.
  Press(0);
  EXPECT_EQ(mNote->GetText(), "Power Not Available!") << "no count left";
  EXPECT_EQ(P(0).mBallPowersActivated, BallPowers::None);
}

TEST_F(PowerHandlerTest, RequestsThatCannotBeMetAreRefused) {
  Own("PlayerPowerCountSpeedBoost", 3);
  Begin();
  Profile& aBot = P(1);
  // Set directly in the profile, with nothing saved under the shield's key. That is why a stored
  // count of 0 further down proves the bot's use was not written.
  aBot.mPlayerPowersSelected = PlayerPowers::Shield;
  aBot.mPlayerPowerCount = 2;
  mPowers->ActivatePlayerPower(1);
  // No frame runs between the two requests, so the first period is still active. The count goes
  // from 2 to 1 and must not reach 0.
  mPowers->ActivatePlayerPower(1);
  EXPECT_EQ(aBot.mPlayerPowerCount, 1) << "a second request during the period is ignored";
  EXPECT_EQ(mNote->GetText(), "") << "bots are refused silently";
  EXPECT_TRUE(Btn(0).mPowerButton->IsInteractable()) << "a bot's use starts no cool-down";
  EXPECT_EQ(Owned("PlayerPowerCountShield"), 0) << "nor writes a count";
  mPowers->ActivateBallPower(1);
  EXPECT_EQ(aBot.mBallPowersActivated, BallPowers::None) << "no ball power, no activation";

  // Called on the handler and not through Press, so that the second request reaches the handler's
  // own check whatever state the button is in.
  mPowers->ActivatePlayerPower(0);
  EXPECT_EQ(Owned("PlayerPowerCountSpeedBoost"), 2);
  mPowers->ActivatePlayerPower(0);
  EXPECT_EQ(mNote->GetText(), "Power Not Available!") << "the human player's own power is still active";
  // Still 2 after 3 - 1: the refused request takes nothing.
  EXPECT_EQ(Owned("PlayerPowerCountSpeedBoost"), 2);
}

TEST_F(PowerHandlerTest, PracticeUsesCountsInMemoryOnly) {
  Own("BallPowerCountBloatBall", 2);
  Begin();
  // Set after Begin, which selects the death match mode.
  mPrefs->mIfPracticeMode = true;
  Press(0);
  EXPECT_EQ(P(0).mBallPowersActivated, BallPowers::BloatBall);
  // The label shows 2 - 1 from memory, while the saved count below stays at 2.
  EXPECT_EQ(Count(0), "1");
  EXPECT_EQ(Owned("BallPowerCountBloatBall"), 2);
}

TEST_F(PowerHandlerTest, EachPeriodEndsOnlyItsOwnKind) {
  Begin();
  Profile& aBot = P(1);
  aBot.mBallPowerSelected = BallPowers::BloatBall;
  aBot.mBallPowerCount = 1;
  aBot.mPlayerPowersSelected = PlayerPowers::SpeedBoost;
  aBot.mPlayerPowerCount = 1;
  // One second, shorter than the boost's period, so the two powers started together below end at
  // different times.
  mBloat->mBasicInfo.mTimer = 1;
  mPowers->ActivateBallPower(1);
  mPowers->ActivatePlayerPower(1);
  // The boost raises the bot's speed from 2 to 3; the last check expects the 2 back.
  EXPECT_FLOAT_EQ(aBot.mBotMovement->mBotSpeed, 3);
  // Past the ball power's single second but still within the boost.
  Seconds(2);
  EXPECT_EQ(aBot.mBallPowersActivated, BallPowers::None);
  EXPECT_EQ(aBot.mPlayerPowersActivated, PlayerPowers::SpeedBoost) << "the ball power's end leaves the boost on";
  // 5.2 seconds in all since both powers were started, by which time the boost has run out.
  Seconds(3.2f);
  EXPECT_EQ(aBot.mPlayerPowersActivated, PlayerPowers::None);
  EXPECT_FLOAT_EQ(aBot.mBotMovement->mBotSpeed, 2) << "and the boost still ends with its own period";
}

}  // namespace
}  // namespace vx
