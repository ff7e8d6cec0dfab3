// The menu opens the store by itself after a ranked match on the dearest thing the player can
// afford, in the section that sells it; never before a ranked match or while the power tutorial
// is due; and the league button shows once the league is unlocked.
#include "progression/MenuManager.h"

#include <gtest/gtest.h>

#include "core/GameModeHandler.h"
#include "flow/UIManager.h"
#include "support/StoreScreenFixture.h"

namespace vx {
namespace {

using StorePanel = CharacterSelectScreen::StorePanel;

// A menu wired by hand to the fixture's store screen, character screen and powers. The tests reach
// it either through frames, which start the menu, or by calling its methods directly, so one scene
// can serve many rows of a table.
class MenuManagerTest : public test::StoreScreenFixture {
 protected:
  void SetUp() override {
    StoreScreenFixture::SetUp();
    SceneObject& o = GetScene().CreateObject("Menu");
    mUi = &o.AddComponent<UIManager>();
    mUi->mStoreScreen = mStoreObject;
    mModes = &o.AddComponent<GameModeHandler>();
    mMenu = &o.AddComponent<MenuManager>();
    mMenu->mUIManager = mUi;
    mMenu->mCharacterSelectScreen = mScreen;
    mMenu->mPowerHandler = mPowers;
    mLeagueButton = &GetScene().CreateObject("LeagueStart");
    // Hidden from the start, so a visible button can only be the menu's doing.
    mLeagueButton->SetActive(false);
    mMenu->mLeagueStartButton = mLeagueButton;
  }
  UIManager* mUi = nullptr;
  GameModeHandler* mModes = nullptr;
  MenuManager* mMenu = nullptr;
  SceneObject* mLeagueButton = nullptr;
};

TEST_F(MenuManagerTest, AutoOpenOffersTheDearestAffordableItem) {
  struct Case {
    const char* mName;
    int mCoins, mLevel;
    int mMeteorCost;
    std::vector<std::pair<std::string, int>> mPrefs;
    int mCategory, mIndex;  // 0: the store stays closed
  };
  // Example: with 90 coins at level 4, the Shield at 80 beats the meteor power at 60, which gives
  // section 3, index 1. At level 3 with 80 coins the Shield is out of reach and the meteor power
  // is offered instead.
  const std::vector<Case> aCases{
      {"fresh after the tutorial, nothing affordable unowned", 50, 1, 60, {}, 0, -1},
      {"a hat and a ball power at the same price: the later section wins", 150, 3, 150, {}, 2, 0},
      {"coins below every price", 30, 5, 60, {}, 0, -1},
      {"a power above the level is never offered, unlocked or not", 80, 3, 60, {{"PowerUnlockedShield", 1}}, 2, 0},
      {"owned hats are passed over", 300, 1, 60, {{"AccessoryBoughtState3", 1}}, 1, 2},
      {"the dearest hat", 999, 1, 60, {}, 1, 5},
      {"achievement hats are earned, not offered, whatever the coins", 5000, 1, 60, {}, 1, 5},
      {"a player power dearer than the rest", 90, 4, 60, {}, 3, 1},
      {"equal costs in one section: the first", 100, 3, 50, {{"AccessoryBoughtState1", 1}}, 2, 0},
  };
  Build();
  for (const Case& k : aCases) {
    SCOPED_TRACE(k.mName);
    // Without this, a hat bought in one row (AccessoryBoughtState3) would still count as owned in
    // the next, which expects the dearest hat.
    Store().DeleteAll();
    Set("PlayerCoins", k.mCoins);
    Set("PlayerLevel", k.mLevel);
    for (const auto& [aKey, aValue] : k.mPrefs) Set(aKey, aValue);
    // The cost lives in the power object, not in the store, so DeleteAll does not reset it and
    // each row has to set its own.
    mMeteor->mStoreInfo.mPowerCost = k.mMeteorCost;
    const MenuManager::Offer aOffer = mMenu->ChooseOffer();
    EXPECT_EQ(aOffer.mCategory, k.mCategory);
    // With no offer the index has no meaning, so the -1 in those rows is not checked.
    if (k.mCategory != 0) {
      EXPECT_EQ(aOffer.mIndex, k.mIndex);
    }
  }
}

TEST_F(MenuManagerTest, AfterARankedMatchTheStoreOpensOnTheOfferedItem) {
  // Set before the first frame, because the menu looks at it when it starts.
  StoreManager::mPlayedOnce = true;
  Set("PlayerCoins", 90);
  Set("PlayerLevel", 4);
  Frames(30);  // past the 0.2 s wait
  ASSERT_TRUE(mStoreObject->ActiveSelf());
  EXPECT_EQ(mScreen->mStorePanelSelected, StorePanel::PlayerPowers);
  EXPECT_EQ(mScreen->currentIndexCount, 1);
  EXPECT_EQ(mScreen->mPlayerPowerName->GetText(), "Shield");
  EXPECT_EQ(PowerEntry(4)->FindChild("Panel")->GetComponent<Image>()->GetSprite(), mScreen->mHighlightPanel);
  EXPECT_EQ(CoinsNeeded(), "80");
}

TEST_F(MenuManagerTest, TheStoreStaysClosedUnlessARankedMatchEndedAndNoTutorialIsDue) {
  struct Case {
    bool mPlayedOnce, mTutorialDue, mOpens;
  };
  for (const Case& k : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "played " << k.mPlayedOnce << " tutorial " << k.mTutorialDue);
    StoreManager::mPlayedOnce = k.mPlayedOnce;
    mModes->mPowerUseTutorialActivate = k.mTutorialDue;
    // Plenty of coins and a high level, so a store that stays closed is due to the two flags and
    // not to a lack of offers.
    Set("PlayerCoins", 1000);
    Set("PlayerLevel", 5);
    mStoreObject->SetActive(false);
    // Called by hand so that each row decides anew with its own flags.
    mMenu->Start();
    Frames(30);
    EXPECT_EQ(mStoreObject->ActiveSelf(), k.mOpens);
  }
}

TEST_F(MenuManagerTest, TheLeagueButtonShowsOnlyWhenTheLeagueReadsUnlocked) {
  struct Case {
    const char* mValue;
    bool mShown;
  };
  Build();
  // The text must match exactly: a different case or a trailing space keeps the button hidden.
  for (const Case& k : {Case{"", false}, Case{"unlocked", false}, Case{"Unlocked ", false}, Case{"Unlocked", true}}) {
    SCOPED_TRACE(k.mValue);
    mLeagueButton->SetActive(false);
    Store().SetString("LeagueUnlock", k.mValue);
    mMenu->CheckForLeagueUnlock();
    EXPECT_EQ(mLeagueButton->ActiveSelf(), k.mShown);
  }
}

}  // namespace
}  // namespace vx
