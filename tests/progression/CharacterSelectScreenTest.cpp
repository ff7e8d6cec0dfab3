// The store screen: purchases that take exactly what they cost or nothing at all, the achievement
// hats, the arenas' and powers' locks, browsing one item at a time, and a purchase that is killed
// part-way never leaves the coins and the goods out of step.
#include "progression/CharacterSelectScreen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "services/EventLog.h"
#include "support/JsonLines.h"
#include "support/StoreScreenFixture.h"

namespace vx {
namespace {

using StorePanel = CharacterSelectScreen::StorePanel;

// Tests save values with Set and then call Open. After a later Set the screen has to be told:
// Initialize brings the list entries up to date, ShowItem the view of a single item.
class CharacterSelectScreenTest : public test::StoreScreenFixture {};

TEST_F(CharacterSelectScreenTest, BuyingAHatWithExactlyItsCostLeavesNothingAndWearsIt) {
  // Exactly the price of hat 2, the edge at which a purchase must still go through.
  Set("PlayerCoins", 150);
  Set("AccessoryBoughtState0", 1);  // the first hat is owned from the first run
  Open();
  // Opened after the screen, so that the log holds what the purchase itself writes.
  ASSERT_TRUE(EventLog::Open((Folder() / "events.jsonl").string()));
  mScreen->OnClickCharacterBuyButton(2);
  // Closed before the file is read back below, so the reader sees a finished file.
  EventLog::Close();

  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Get("AccessoryBoughtState2"), 1);
  EXPECT_EQ(Get("PlayerAccessory"), 2);
  EXPECT_EQ(TextOf(HatEntry(2), "Btn-Select/Text"), "Selected");
  EXPECT_FALSE(Shown(HatEntry(2), "Btn-Buy"));
  EXPECT_EQ(TextOf(HatEntry(0), "Btn-Select/Text"), "Select") << "the hat worn before gives way";
  EXPECT_EQ(mScreen->mPlayerCoinText->GetText(), "0");
  EXPECT_EQ(mMainCoins->GetText(), "0");
  EXPECT_EQ(Note(), "Item Bought!");
  const auto aLines = test::ReadJsonLines(Folder() / "events.jsonl");
  // Stops the test if the count is wrong, as the next lines read the first entry. A single line
  // also shows that one purchase is logged once.
  ASSERT_EQ(aLines.size(), 1u);
  EXPECT_EQ(aLines[0]["event"], "purchase");
  EXPECT_EQ(aLines[0]["kind"], "hat");
  EXPECT_EQ(aLines[0]["item"], "Cowboy");
  EXPECT_EQ(aLines[0]["cost"], 150);
  EXPECT_EQ(aLines[0]["coins_left"], 0);
}

// One coin short, by every way of buying: nothing is written and the player is told.
TEST_F(CharacterSelectScreenTest, APurchaseTheBalanceCannotCoverChangesNothing) {
  struct Case {
    const char* mName;
    int mCoins;
    int mLevel;
    // The way of buying, run on the open screen. The cases "from the view" first pick the item
    // through the section and index, the others name it by its place in the list.
    std::function<void(CharacterSelectScreen&)> mBuy;
  };
  // Coins are one below the price each time, 99 for a hat of 100 for instance, while the level is
  // high enough for the item. The balance is then the one thing that can refuse the purchase.
  const std::vector<Case> aCases{
      {"hat from the list", 99, 1, [](CharacterSelectScreen& c) { c.OnClickCharacterBuyButton(1); }},
      {"hat from the view", 299, 1, [](CharacterSelectScreen& c) { c.currentIndexCount = 3; c.OnBuyButtonPressed(); }},
      {"arena from the list", 199, 3, [](CharacterSelectScreen& c) { c.OnClickArenaBuyButton(1); }},
      {"arena from the view", 399, 5, [](CharacterSelectScreen& c) { c.SwitchPanel(4); c.currentIndexCount = 2; c.OnBuyButtonPressed(); }},
      {"ball power", 59, 5, [](CharacterSelectScreen& c) { c.OnClickPowerBuyButton(0); }},
      {"player power", 79, 5, [](CharacterSelectScreen& c) { c.OnClickPowerBuyButton(4); }},
      {"player power from the view", 39, 5, [](CharacterSelectScreen& c) { c.SwitchPanel(3); c.currentIndexCount = 0; c.OnBuyButtonPressed(); }},
  };
  Set("PlayerCoins", 0);
  Open();
  for (const Case& k : aCases) {
    SCOPED_TRACE(k.mName);
    Set("PlayerCoins", k.mCoins);
    Set("PlayerLevel", k.mLevel);
    // Makes the screen take over the coins and level just saved, before the snapshot is taken.
    mScreen->Initialize();
    // Cleared so that a message left by the case before cannot satisfy the check.
    mNote->SetText("");
    // The whole store is compared before and after, not just the coins, so a stray count, flag or
    // new key would be noticed as well.
    const auto aBefore = Store().List();
    k.mBuy(*mScreen);
    const auto aAfter = Store().List();
    ASSERT_EQ(aAfter.size(), aBefore.size());
    for (std::size_t i = 0; i < aAfter.size(); ++i) {
      EXPECT_EQ(aAfter[i].mKey, aBefore[i].mKey);
      EXPECT_EQ(aAfter[i].mValue, aBefore[i].mValue) << aAfter[i].mKey;
    }
    EXPECT_EQ(Note(), "Not Enough Coins!");
    EXPECT_EQ(mScreen->mPlayerCoinText->GetText(), std::to_string(k.mCoins));
  }
}

TEST_F(CharacterSelectScreenTest, AchievementHatsTellWhatIsLeftToEarn) {
  struct Case {
    int mHat, mKills, mWins;
    const char* mListText;  // "" when the entry offers "Select"
    const char* mViewText;
  };
  // The goals are 50 kills for hat 4 and 20 wins for hat 6: 47 kills leave 3, 19 wins leave 1.
  // Each hat is tried just below its goal and exactly on it. The list and the view word the
  // message differently, and both are compared letter by letter, down to the double space.
  const Case aCases[] = {
      {4, 47, 0, "Kill 3 more players to unlock", "Blast 3  more players to unlock this item"},
      {4, 50, 0, "", ""},
      {6, 0, 19, "Win 1 more matches to unlock", "Win 1 more games to unlock this item"},
      {6, 0, 20, "", ""},
  };
  Open();
  for (const Case& k : aCases) {
    SCOPED_TRACE(::testing::Message() << "hat " << k.mHat << " kills " << k.mKills << " wins " << k.mWins);
    Set("PlayerKills", k.mKills);
    Set("MatchWins", k.mWins);
    mScreen->Initialize();
    SceneObject* e = HatEntry(k.mHat);
    // Starts one hat earlier and steps forward, so the view is filled by the Next button, as it is
    // for a player.
    mScreen->currentIndexCount = k.mHat - 1;
    mScreen->OnNextButtonClicked();
    // Holds for all four rows: an achievement hat is not for sale, earned or not.
    EXPECT_FALSE(Shown(mScreen->mBuyButton));
    if (*k.mListText) {
      EXPECT_TRUE(Shown(e, "Txt-Select"));
      EXPECT_EQ(TextOf(e, "Txt-Select"), k.mListText);
      EXPECT_FALSE(Shown(e, "Btn-Select"));
      EXPECT_FALSE(Shown(e, "Btn-Buy"));
      EXPECT_TRUE(Shown(mScreen->mAchievementInfo));
      EXPECT_EQ(Message(), k.mViewText);
      EXPECT_FALSE(Shown(mScreen->mSelectButton));
    } else {
      EXPECT_FALSE(Shown(e, "Txt-Select"));
      EXPECT_TRUE(Shown(e, "Btn-Select"));
      EXPECT_EQ(TextOf(e, "Btn-Select/Text"), "Select");
      EXPECT_FALSE(Shown(mScreen->mAchievementInfo));
      EXPECT_TRUE(Shown(mScreen->mSelectButton));
    }
  }
}

TEST_F(CharacterSelectScreenTest, ArenasLockUntilTheirLevelButTheFirstNever) {
  struct Case {
    int mArena, mLevel, mUnlocked, mBought;
    const char* mListText;  // "" when the entry offers "Select"
    bool mViewBuy;          // the one-item view offers to buy
  };
  // Arena 1 needs level 3 and costs coins in the view, even when its list entry already offers
  // "Select". The fourth row shows that the stored unlock outweighs the level: arena 2 can be
  // bought at level 1.
  const Case aCases[] = {
      {0, 0, 0, 0, "", false},                     // arena 0 whatever the level
      {1, 2, 0, 0, "Unlock at Level 3!", false},   // below its level
      {1, 3, 0, 0, "", true},                      // level reached: selectable in the list, buyable in the view
      {2, 1, 1, 0, "", true},                      // granted by a level once reached
      {2, 1, 0, 1, "", false},                     // bought
  };
  Open();
  for (const Case& k : aCases) {
    SCOPED_TRACE(::testing::Message() << "arena " << k.mArena << " level " << k.mLevel);
    Set("PlayerLevel", k.mLevel);
    Set("ArenaUnlock" + std::to_string(k.mArena), k.mUnlocked);
    Set("ArenaBought" + std::to_string(k.mArena), k.mBought);
    mScreen->Initialize();
    SceneObject* e = ArenaEntry(k.mArena);
    EXPECT_FALSE(Shown(e, "Btn-Buy")) << "the list never sells an arena";
    // The lock text must be visible exactly when the row expects one.
    EXPECT_EQ(Shown(e, "Txt-Select"), *k.mListText != 0);
    if (*k.mListText) {
      EXPECT_EQ(TextOf(e, "Txt-Select"), k.mListText);
    } else {
      EXPECT_TRUE(Shown(e, "Btn-Select"));
    }
    mScreen->SwitchPanel(4);
    // Set after the section is opened, so ShowItem is needed to draw the view again for this
    // arena.
    mScreen->currentIndexCount = k.mArena;
    mScreen->ShowItem();
    EXPECT_EQ(Shown(mScreen->mBuyButton), k.mViewBuy);
    if (k.mViewBuy) {
      EXPECT_EQ(CoinsNeeded(), std::to_string(kArenas[static_cast<std::size_t>(k.mArena)].mCost));
    }
    // Cleared so that a grant or purchase does not carry over into a row about another arena.
    Set("ArenaUnlock" + std::to_string(k.mArena), 0);
    Set("ArenaBought" + std::to_string(k.mArena), 0);
  }
}

TEST_F(CharacterSelectScreenTest, SelectingAReachedArenaChangesTheFloorAtOnceWithoutBuying) {
  // Just enough for arena 1. The coins below would cover its price, so an unchanged balance shows
  // that selecting does not buy.
  Set("PlayerLevel", 3);
  Set("PlayerCoins", 500);
  Open();
  mScreen->OnClickArenaSelectButton(1);
  EXPECT_EQ(mFloor->GetTexture()->Name(), "noise");
  EXPECT_EQ(Get("ArenaSelected"), 1);
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(TextOf(ArenaEntry(1), "Btn-Select/Text"), "Selected");
  EXPECT_EQ(TextOf(ArenaEntry(0), "Btn-Select/Text"), "Select");

  mScreen->SwitchPanel(4);
  mScreen->OnPreviousButtonClicked();  // from 0 to the last arena, bought below
  // The view was drawn while arena 2 was still locked, as level 3 is too low for it. Saving the
  // purchase and calling ShowItem makes "Select" appear.
  Set("ArenaBought2", 1);
  mScreen->ShowItem();
  ASSERT_TRUE(Shown(mScreen->mSelectButton));
  mScreen->OnSelectButtonPressed();
  EXPECT_EQ(mFloor->GetTexture()->Name(), "grid");
  EXPECT_EQ(Get("ArenaSelected"), 2);
  EXPECT_EQ(mScreen->txtSelect->GetText(), "Selected");
}

TEST_F(CharacterSelectScreenTest, APowerAboveTheLevelStaysBuyableOnceItWasUnlocked) {
  struct Case {
    int mLevel, mUnlocked;
    bool mLocked;
  };
  // Level 4 is one short of the swing's level 5 and level 5 just reaches it. The row with level 1
  // and the unlock flag set is the rule under test: once unlocked, a power stays on sale whatever
  // the level.
  const Case aCases[] = {{1, 0, true}, {4, 0, true}, {1, 1, false}, {5, 0, false}};
  Open();
  for (const Case& k : aCases) {
    SCOPED_TRACE(::testing::Message() << "level " << k.mLevel << " unlocked " << k.mUnlocked);
    Set("PlayerLevel", k.mLevel);
    Set("PowerUnlockedSwingThrow", k.mUnlocked);
    mScreen->Initialize();
    SceneObject* e = PowerEntry(2);  // Swing Throw, level 5
    EXPECT_EQ(TextOf(e, "Txt-Header"), "Swing Throw");
    EXPECT_EQ(Shown(e, "Txt-Select"), k.mLocked);
    EXPECT_EQ(Shown(e, "Btn-Buy"), !k.mLocked);
    if (k.mLocked) {
      EXPECT_EQ(TextOf(e, "Txt-Select"), "Unlock at level 5");
    } else {
      EXPECT_EQ(TextOf(e, "Btn-Buy/Text"), "70");
    }
    // The list numbers ball and player powers in one run, while the view counts within its
    // section. For the third ball power both numbers are 2.
    mScreen->currentIndexCount = 2;
    mScreen->SwitchPanel(2);
    EXPECT_EQ(Shown(mScreen->mAchievementInfo), k.mLocked);
    EXPECT_EQ(Shown(mScreen->mBuyButton), !k.mLocked);
    if (k.mLocked) {
      EXPECT_EQ(Message(), "Unlock at Level 5!");
    }
    EXPECT_EQ(mScreen->mBallPowerName->GetText(), "Swing Throw");
  }
}

TEST_F(CharacterSelectScreenTest, NextAndPreviousWrapAroundEachSection) {
  // The last hat is worn and its 20 wins are in place, so the view can offer it as selected in the
  // second half of the test.
  Set("PlayerAccessory", 6);
  Set("MatchWins", 20);
  Open();
  struct Case {
    int mSection, mItems;
  };
  // Section and number of items: seven hats, three ball powers, two player powers and three
  // arenas.
  for (const Case& k : {Case{1, 7}, Case{2, 3}, Case{3, 2}, Case{4, 3}}) {
    SCOPED_TRACE(::testing::Message() << "section " << k.mSection);
    mScreen->currentIndexCount = 0;
    mScreen->SwitchPanel(k.mSection);
    // From 0 back to the last item, then forward over the end to 0 again, so both directions cross
    // the edge. With seven hats the index goes 0, 6, 0, 1.
    mScreen->OnPreviousButtonClicked();
    EXPECT_EQ(mScreen->currentIndexCount, k.mItems - 1);
    mScreen->OnNextButtonClicked();
    EXPECT_EQ(mScreen->currentIndexCount, 0);
    mScreen->OnNextButtonClicked();
    EXPECT_EQ(mScreen->currentIndexCount, 1 % k.mItems);
  }
  // The worn hat, last in the list, reads "Selected" when reached by wrapping.
  mScreen->SwitchPanel(1);
  mScreen->currentIndexCount = 0;
  mScreen->OnPreviousButtonClicked();
  EXPECT_EQ(mScreen->txtSelect->GetText(), "Selected");
  // The rotator has to follow the model on show, and the models left behind must be hidden, or two
  // hats would stand in the window at once.
  EXPECT_TRUE(mRotator->mRotatingObject == mScreen->characterParent->GetChild(6));
  EXPECT_TRUE(mScreen->characterParent->GetChild(6)->ActiveSelf());
  EXPECT_FALSE(mScreen->characterParent->GetChild(0)->ActiveSelf());
  // Wraps from hat 6 to hat 0, which is not the one worn.
  mScreen->OnNextButtonClicked();
  EXPECT_EQ(mScreen->txtSelect->GetText(), "Select");
}

TEST_F(CharacterSelectScreenTest, TwoPurchasesInARowShowTheBalanceOnBothLabels) {
  // Pays for both purchases: 200 - 60 = 140, then 140 - 80 = 60. The second must start from the
  // reduced balance, which a stale copy of the coins would get wrong.
  Set("PlayerCoins", 200);
  Set("PlayerLevel", 4);
  Open();
  mScreen->OnClickPowerBuyButton(0);  // Meteor, 60
  EXPECT_EQ(mScreen->mPlayerCoinText->GetText(), "140");
  EXPECT_EQ(mMainCoins->GetText(), "140");
  EXPECT_EQ(TextOf(PowerEntry(0), "Img-Power/Txt-Count"), "1");
  // Entry 4 is the second player power, as the three ball powers take entries 0 to 2 in the list.
  mScreen->OnClickPowerBuyButton(4);  // Shield, 80
  EXPECT_EQ(mScreen->mPlayerCoinText->GetText(), "60");
  EXPECT_EQ(mMainCoins->GetText(), "60");
  EXPECT_EQ(TextOf(PowerEntry(4), "Img-Power/Txt-Count"), "1");
  EXPECT_EQ(Get("BallPowerCountMeteorThrow"), 1);
  EXPECT_EQ(Get("PlayerPowerCountShield"), 1);
  EXPECT_EQ(Coins(), 60);
}

// A purchase stopped at any moment: the coins taken always match the goods granted.
TEST_F(CharacterSelectScreenTest, APurchaseKilledPartWayNeverHalfHappens) {
  // Enough for 16,666 purchases, so that the child is still buying when it is stopped.
  constexpr int kStart = 1'000'000;
  constexpr int kCost = 60;
  Set("PlayerCoins", kStart);
  Set("PlayerLevel", 5);
  Open();
  SettingsStore::CloseInstance();  // no open database handle crosses the fork
  // The child gets its own copy of the screen and buys through that. The parent leaves the
  // settings alone until the child is dead.
  const pid_t aChild = fork();
  ASSERT_GE(aChild, 0);
  if (aChild == 0) {
    // Never returns, so the child cannot fall through into the rest of the test or into
    // GoogleTest's own reporting.
    for (;;) mScreen->OnClickPowerBuyButton(0);
  }
  // Gives the child 0.3 seconds to buy; where in a purchase the signal lands is left to chance.
  usleep(300'000);
  // SIGKILL cannot be caught, so no destructor or handler in the child gets to finish or undo a
  // purchase.
  kill(aChild, SIGKILL);
  int aStatus = 0;
  // Waits until the child is really gone; only then is what it left in the settings final.
  waitpid(aChild, &aStatus, 0);
  // Confirms that the child was stopped by the signal and did not end by itself.
  ASSERT_TRUE(WIFSIGNALED(aStatus));
  const int aBought = Get("BallPowerCountMeteorThrow");
  // Without at least one purchase the sum below would hold trivially and prove nothing.
  EXPECT_GT(aBought, 0);
  // After 200 purchases, for example, the coins must be 988,000, and 988,000 + 200 * 60 is the
  // starting sum again. Coins taken without the power, or a power without payment, would break the
  // equation.
  EXPECT_EQ(Coins() + aBought * kCost, kStart);
}

TEST_F(CharacterSelectScreenTest, ClosingPutsTheHighlightBackAndHidesTheScreen) {
  Open();
  // Item 1 of section 3 is the second player power, entry 4 in the list, whose panel is looked up
  // below.
  mScreen->currentIndexCount = 1;
  mScreen->SwitchPanel(3);
  Image* aPanel = PowerEntry(4)->FindChild("Panel")->GetComponent<Image>();
  EXPECT_EQ(aPanel->GetSprite(), mScreen->mHighlightPanel);
  // Sections count from 1 and the buttons from 0, so section 3 has button 2. The open section's
  // button is disabled while another stays usable.
  EXPECT_FALSE(mScreen->mPanelButtons[2]->IsInteractable());
  EXPECT_TRUE(mScreen->mPanelButtons[0]->IsInteractable());
  mScreen->OnCloseButtonPressed();
  // The same Image as before, now back on the normal panel, so the entry is not still highlighted
  // when the store is opened again.
  EXPECT_EQ(aPanel->GetSprite(), mScreen->mNormalPanel);
  EXPECT_FALSE(mStoreObject->ActiveSelf());
}

}  // namespace
}  // namespace vx
