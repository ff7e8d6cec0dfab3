// Power cards after a won match: drawn among the powers the level has unlocked, distinct, each
// adding one persisted use (not in practice), popping in after a delay; no card hides the panel.
#include "powers/PowerSpawnManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/PowerFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

// The fixture's powers unlock at: Meteor 2, Bloat 3, Swing 5 (ball); Speed 3, Shield 4 (player).
class PowerSpawnManagerTest : public test::PowerFixture {
 protected:
  // The base fixture comes first because it supplies the managers object and the scene used here.
  // The card template is written to a real file since the manager takes it by path. Its child
  // "CardIcon" with an Image is what Icons reads back, so the names in both places must agree.
  void SetUp() override {
    PowerFixture::SetUp();
    mCards = &mManagers->AddComponent<PowerSpawnManager>();
    mPanel = &GetScene().CreateObject("CardPanel");
    mContainer = &GetScene().CreateObject("Cards", mPanel);
    test::StoreTestFolder::WriteFile(mFolder / "Card.json", R"({ "name": "Card",
        "children": [ { "name": "CardIcon", "components": [ { "type": "Image" } ] } ] })");
    mCards->mCardDisplay = TemplateRef{(mFolder / "Card.json").string()};
    mCards->mSpawnDisplayParent = mContainer;
    mCards->mSpawnPanel = mPanel;
  }
  // Mode and level are stored before the first frame, so the manager finds them when it starts. A
  // test may change the level later with Own, as SpawnDisplay follows the saved level at the time
  // of the call.
  void Begin(GameMode pMode, int pLevel) {
    GameModeHandler::SetGameMode(pMode);
    Own(PlayerPrefHandler::mPlayerLevel, pLevel);
    Frames(1);
  }
  /// The icons of the cards from index pFrom on, in order.
  std::vector<std::string> Icons(std::size_t pFrom = 0) const {
    std::vector<std::string> aIcons;
    for (std::size_t i = pFrom; i < mContainer->ChildCount(); ++i)
      aIcons.push_back(mContainer->GetChild(i)->FindChild("CardIcon")->GetComponent<Image>()->GetSprite()->Name());
    return aIcons;
  }
  // How many of the icons are pIcon; used to compare cards drawn with uses credited.
  static int Counts(const std::vector<std::string>& pIcons, const std::string& pIcon) {
    return static_cast<int>(std::count(pIcons.begin(), pIcons.end(), pIcon));
  }

  // A member, so that the folder with the card template lasts as long as the test that spawns from
  // it.
  test::StoreTestFolder mFolder;
  PowerSpawnManager* mCards = nullptr;
  SceneObject* mPanel = nullptr;
  SceneObject* mContainer = nullptr;
};

TEST_F(PowerSpawnManagerTest, LevelsAreGroupedInTheOrderTheyFirstOccur) {
  Begin(GameMode::LeagueMode, 1);
  using BallLevels = PowerSpawnManager::LevelPowers<BallPowers>;
  using PlayerLevels = PowerSpawnManager::LevelPowers<PlayerPowers>;
  // Expected as (level, powers) pairs; in this fixture no two powers of a kind share a level, so
  // each group holds one.
  EXPECT_EQ(mCards->mBallpowerInfo,
            (BallLevels{{2, {BallPowers::MeteorThrow}}, {3, {BallPowers::BloatBall}}, {5, {BallPowers::SwingThrow}}}));
  EXPECT_EQ(mCards->mPlayerPowerInfo, (PlayerLevels{{3, {PlayerPowers::SpeedBoost}}, {4, {PlayerPowers::Shield}}}));
}

// Level -> which icons may be drawn for the one ball card and the two player cards. A power whose
// unlock level equals the player's level is in; one a level higher is out.
TEST_F(PowerSpawnManagerTest, CardsAreDrawnOnlyAmongTheUnlockedPowers) {
  struct Case {
    int mLevel;
    std::vector<std::string> mBallPool;
    std::vector<std::string> mPlayerCards;  // every unlocked player power, at most two
  };
  // Level 3, for example, allows a fire or a bloat ball card, and the speed boost as the one
  // player card. At level 2 no player power is unlocked yet, so the ball card comes alone.
  const Case kCases[] = {
      {2, {"icon:fire"}, {}},
      {3, {"icon:fire", "icon:bloat"}, {"icon:speed"}},
      {4, {"icon:fire", "icon:bloat"}, {"icon:speed", "icon:shield"}},
      {5, {"icon:fire", "icon:bloat", "icon:swing"}, {"icon:speed", "icon:shield"}},
  };
  // Level 0 is a placeholder; each row saves its own before it spawns.
  Begin(GameMode::LeagueMode, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mLevel);
    Own(PlayerPrefHandler::mPlayerLevel, c.mLevel);
    // Cards from earlier rows stay in the container, so the row looks only at those added from
    // this index on.
    const std::size_t aFrom = mContainer->ChildCount();
    mCards->SpawnDisplay();
    const std::vector<std::string> aIcons = Icons(aFrom);
    // Must stop the test on failure: the lines below read aIcons[0] and start a range at the
    // second icon, which need at least one card. The ball card comes first, the player cards after
    // it.
    ASSERT_EQ(aIcons.size(), 1 + c.mPlayerCards.size());
    EXPECT_NE(std::find(c.mBallPool.begin(), c.mBallPool.end(), aIcons[0]), c.mBallPool.end()) << aIcons[0];
    // A set, since the order of the player cards is not fixed. Together with the size check it
    // also catches repeats: two shield cards would shrink to one element and fail to match.
    const std::set<std::string> aPlayer(aIcons.begin() + 1, aIcons.end());
    EXPECT_EQ(aPlayer, std::set<std::string>(c.mPlayerCards.begin(), c.mPlayerCards.end())) << "distinct, all unlocked";
    EXPECT_TRUE(mPanel->ActiveSelf());
  }
}

TEST_F(PowerSpawnManagerTest, EachCardAddsOnePersistedUse) {
  // Level 3 unlocks two ball powers and one player power, so the ball card varies while the player
  // card is the speed boost each time.
  Begin(GameMode::LeagueMode, 3);
  // The starting counts are unequal and above zero, to show that a card adds to what is owned and
  // does not overwrite it.
  Own(PowerHandler::CountKey(BallPowers::MeteorThrow), 4);
  Own(PowerHandler::CountKey(BallPowers::BloatBall), 1);
  Own(PowerHandler::CountKey(PlayerPowers::SpeedBoost), 2);
  // Enough draws for both ball powers to turn up. If the two are equally likely, the chance of 30
  // alike is 2 in 2^30, about two in a billion.
  constexpr int kRewards = 30;
  std::vector<std::string> aIcons;
  for (int i = 0; i < kRewards; ++i) mCards->SpawnDisplay();
  aIcons = Icons();
  ASSERT_EQ(aIcons.size(), 2u * kRewards) << "one ball card and the one unlocked player power each time";
  const int aMeteors = Counts(aIcons, "icon:fire");
  EXPECT_GT(aMeteors, 0) << "both unlocked ball powers are drawn";
  EXPECT_LT(aMeteors, kRewards);
  // With 12 fire cards, for instance, the meteor count must be 4 + 12 = 16 and the bloat count 1 +
  // 18 = 19, so each credit has to match the icon that was shown.
  EXPECT_EQ(Owned(PowerHandler::CountKey(BallPowers::MeteorThrow)), 4 + aMeteors);
  EXPECT_EQ(Owned(PowerHandler::CountKey(BallPowers::BloatBall)), 1 + kRewards - aMeteors);
  EXPECT_EQ(Owned(PowerHandler::CountKey(PlayerPowers::SpeedBoost)), 2 + kRewards);
  EXPECT_EQ(Owned(PowerHandler::CountKey(PlayerPowers::Shield)), 0) << "locked powers are never credited";
  EXPECT_EQ(Owned(PowerHandler::CountKey(BallPowers::SwingThrow)), 0);
}

TEST_F(PowerSpawnManagerTest, PracticeShowsTheCardsButWritesNoCount) {
  Begin(GameMode::PracticeMode, 4);
  Own(PowerHandler::CountKey(PlayerPowers::Shield), 2);
  mCards->SpawnDisplay();
  // At level 4 that is one ball card plus the speed boost and the shield.
  EXPECT_EQ(Icons().size(), 3u);
  EXPECT_EQ(Owned(PowerHandler::CountKey(PlayerPowers::Shield)), 2);
  EXPECT_EQ(Owned(PowerHandler::CountKey(PlayerPowers::SpeedBoost)), 0);
}

TEST_F(PowerSpawnManagerTest, NoUnlockedPowerHidesThePanel) {
  // Level 1 lies below the lowest unlock level, which is 2.
  Begin(GameMode::LeagueMode, 1);
  mCards->SpawnDisplay();
  EXPECT_EQ(mContainer->ChildCount(), 0u);
  EXPECT_FALSE(mPanel->ActiveSelf());
}

TEST_F(PowerSpawnManagerTest, CardsBounceInAfterTheirDelay) {
  // Level 2 gives exactly one card, so there is a single delay to follow.
  Begin(GameMode::LeagueMode, 2);
  mCards->SpawnDisplay();
  ASSERT_EQ(mContainer->ChildCount(), 1u);
  // A reference to the live transform, so the later checks read the scale as the animation moves
  // it.
  const Transform& aCard = mContainer->GetChild(0)->GetTransform();
  EXPECT_EQ(aCard.LocalScale(), Vec3::Zero());
  // Stops 0.1 seconds short of the delay, where the card must still have no size.
  Seconds(PowerSpawnManager::kCardDelay - 0.1f);
  EXPECT_EQ(aCard.LocalScale(), Vec3::Zero()) << "still waiting";
  // Covers the 0.1 seconds left of the delay and the whole growth, plus 0.05 for frame rounding.
  // The comparison is exact, so the bounce has to finish at full size and not just near it.
  Seconds(0.1f + PowerSpawnManager::kCardGrowSeconds + 0.05f);
  EXPECT_EQ(aCard.LocalScale(), Vec3::One());
}

}  // namespace
}  // namespace vx
