// Effects: hit and death bursts pooled per ball and per player, the rewards, the notification,
// the pointer over the human player, the spinning decorations and the level-up dialog.
#include "powers/FXManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/GameModeHandler.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiActions.h"
#include "support/EngineFixture.h"
#include "support/PowerFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

// An effects manager whose copies are all placed under one parent, so the parent's child count
// tells how many copies were made.
class FXManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    mParent = &GetScene().CreateObject("Effects");
    mFx = &GetScene().CreateObject("FX").AddComponent<FXManager>();
    mFx->mFXParent = mParent;
  }
  // Writes a one-effect template to the test folder and returns a reference to it. The particles
  // live for 5 seconds, so a burst is still there when an effect is replayed at once. The name
  // goes into the object too, which lets a test see which template a copy came from.
  TemplateRef Template(const std::string& pName) {
    test::StoreTestFolder::WriteFile(mFolder / (pName + ".json"),
                                     R"({ "name": ")" + pName + R"(", "components": [ { "type": "ParticleEffect",
                                          "mShape": "Burst", "mBurstCount": 12, "mLifetime": 5 } ] })");
    return TemplateRef{(mFolder / (pName + ".json")).string()};
  }
  // The copy must carry a ParticleEffect; the pointer is used without a check.
  static std::size_t Particles(SceneObject& pCopy) { return pCopy.GetComponent<ParticleEffect>()->ParticleCount(); }

  test::StoreTestFolder mFolder;
  SceneObject* mParent = nullptr;
  FXManager* mFx = nullptr;
};

TEST_F(FXManagerTest, HitEffectIsOneCopyPerBallReplayedWhereTheBallIsDiffused) {
  mFx->mHitFX = Template("Hit");
  Frames(1);
  mFx->SpawnHitFX({1, 0, 2}, 0);
  ASSERT_EQ(mParent->ChildCount(), 1u);
  // The list is keyed by ball id, and the reference stays usable because the copy is reused and
  // not replaced.
  SceneObject& aCopy = *mFx->mHitFXList.at(0);
  EXPECT_EQ(aCopy.Parent(), mParent);
  EXPECT_EQ(aCopy.GetTransform().Position(), (Vec3{1, 0, 2}));

  aCopy.GetComponent<ParticleEffect>()->Play();
  // Taken as the measure of one burst. With 12 particles, a replay that did not clear first would
  // show 24.
  const std::size_t aBurst = Particles(aCopy);
  ASSERT_GT(aBurst, 0u);
  // Switched off so that the next spawn has to switch it on again.
  aCopy.SetActive(false);
  mFx->SpawnHitFX({-3, 1, 4}, 0);
  EXPECT_EQ(mParent->ChildCount(), 1u) << "the ball's copy is reused";
  EXPECT_TRUE(aCopy.ActiveSelf());
  EXPECT_EQ(aCopy.GetTransform().LocalPosition(), (Vec3{-3, 1, 4}));
  EXPECT_EQ(Particles(aCopy), aBurst) << "cleared, then played afresh: one burst, not two";

  mFx->SpawnHitFX({0, 0, 0}, 3);
  EXPECT_EQ(mParent->ChildCount(), 2u) << "another ball gets its own copy";
}

TEST_F(FXManagerTest, DeathEffectIsTheTeamsTemplateRaisedAboveThePlayerOncePerPlayer) {
  // The index is the team: 0 for Blue and 1 for Red. The copies, in contrast, are keyed by the
  // player id, the last argument of SpawnDeathFX.
  mFx->mDamageFX = {Template("BlueDeath"), Template("RedDeath")};
  Frames(1);
  // Red comes first and has the higher player id, so a copy filed by order of arrival or by team
  // would be found under the wrong key.
  mFx->SpawnDeathFX(1, {2, 0, 5}, 7);
  mFx->SpawnDeathFX(0, {-2, 0, -5}, 0);
  ASSERT_EQ(mParent->ChildCount(), 2u);
  EXPECT_EQ(mFx->mDeathFXList.at(7)->Name(), "RedDeath");
  EXPECT_EQ(mFx->mDeathFXList.at(0)->Name(), "BlueDeath");
  EXPECT_EQ(mFx->mDeathFXList.at(7)->GetTransform().Position(), (Vec3{2, FXManager::kDeathFXRaise, 5}));

  mFx->SpawnDeathFX(1, {4, 0, 1}, 7);
  EXPECT_EQ(mParent->ChildCount(), 2u) << "a second hit on the same player reuses its copy";
  EXPECT_EQ(mFx->mDeathFXList.at(7)->GetTransform().LocalPosition(), (Vec3{4, FXManager::kDeathFXRaise, 1}));
}

// Three ways to have no template: the hit effect was not set, Red's entry is empty, and index 2
// lies past the end of the list.
TEST_F(FXManagerTest, EmptyTemplatesSkipTheEffect) {
  mFx->mDamageFX = {Template("BlueDeath"), TemplateRef{}};
  Frames(1);
  mFx->SpawnHitFX({0, 0, 0}, 0);
  mFx->SpawnDeathFX(1, {0, 0, 0}, 7);
  mFx->SpawnDeathFX(2, {0, 0, 0}, 8);  // no template for that index
  EXPECT_EQ(mParent->ChildCount(), 0u);
  // The lists stay empty as well, so a skipped effect leaves no null entry behind for a later call
  // to find.
  EXPECT_TRUE(mFx->mHitFXList.empty());
  EXPECT_TRUE(mFx->mDeathFXList.empty());
}

// A reward display: a group holding the three widgets that grow, all starting small.
struct RewardWidgets {
  SceneObject* mParent;
  SceneObject* mDisplay;
  SceneObject* mInfo;
  Text* mText;
};

class FXManagerRewardTest : public FXManagerTest {
 protected:
  // Builds a hidden reward group and hands the same objects to the manager through pVariables. The
  // returned struct lets the test inspect them.
  RewardWidgets Reward(FXManager::CurrencyVariables& pVariables, const std::string& pName) {
    RewardWidgets w;
    w.mParent = &GetScene().CreateObject(pName);
    w.mParent->SetActive(false);
    w.mDisplay = &GetScene().CreateObject("Display", w.mParent);
    w.mInfo = &GetScene().CreateObject("Info", w.mParent);
    w.mText = &GetScene().CreateObject("Text", w.mParent).AddComponent<Text>();
    // Starting at zero scale makes the growth measurable and shows when nothing grew.
    for (SceneObject* o : {w.mDisplay, w.mInfo, &w.mText->GetObject()}) o->GetTransform().SetLocalScale(Vec3::Zero());
    pVariables = {w.mDisplay, w.mInfo, &w.mText->GetObject(), w.mParent};
    return w;
  }
  void TearDown() override {
    // The game mode is static and outlives the fixture, so League mode would leak into the
    // practice test, which does not set a mode itself.
    GameModeHandler::SetGameMode(GameModeHandler::GameMode::PracticeMode);
    FXManagerTest::TearDown();
  }
};

TEST_F(FXManagerRewardTest, RewardsGrowIntoViewWithASignOnlyOnGains) {
  GameModeHandler::SetGameMode(GameModeHandler::GameMode::LeagueMode);
  const RewardWidgets aCoins = Reward(mFx->mCoinVariable, "Coins");
  const RewardWidgets aTrophies = Reward(mFx->mTrophyVariable, "Trophies");
  Frames(1);
  // The first amount is for coins and the second for trophies. Zero is no gain, so it is shown
  // without a plus sign.
  mFx->ShowCurrency(25, 0);
  Frames(1);
  EXPECT_TRUE(aCoins.mParent->ActiveSelf());
  EXPECT_TRUE(aTrophies.mParent->ActiveSelf());
  EXPECT_EQ(aCoins.mText->GetText(), "+25");
  EXPECT_EQ(aTrophies.mText->GetText(), "0");
  // Growth is over by now, so the scale is compared exactly.
  Seconds(1.1f);
  for (const RewardWidgets& w : {aCoins, aTrophies})
    for (SceneObject* o : {w.mDisplay, w.mInfo, &w.mText->GetObject()})
      EXPECT_EQ(o->GetTransform().LocalScale(), Vec3::One()) << o->Name();
  Seconds(3);
  EXPECT_TRUE(aCoins.mParent->ActiveSelf()) << "the display stays shown";

  // The texts change within the call, with no frame in between. The minus sign comes from the
  // number itself; a plus is added only above zero.
  mFx->ShowCurrency(-5, 12);
  EXPECT_EQ(aCoins.mText->GetText(), "-5");
  EXPECT_EQ(aTrophies.mText->GetText(), "+12");
}

TEST_F(FXManagerRewardTest, PracticeShowsNoReward) {
  const RewardWidgets aCoins = Reward(mFx->mCoinVariable, "Coins");
  Frames(1);
  mFx->ShowCurrency(25, 3);
  // Waits as long as the League test does, so a display that grew by mistake would be seen.
  Seconds(1.1f);
  EXPECT_FALSE(aCoins.mParent->ActiveSelf());
  EXPECT_EQ(aCoins.mText->GetText(), "");
  EXPECT_EQ(aCoins.mDisplay->GetTransform().LocalScale(), Vec3::Zero());
}

TEST_F(FXManagerTest, ASecondNotificationRestartsTheRiseFromTheBottom) {
  SceneObject& aNote = GetScene().CreateObject("Notification");
  WidgetGroup& aGroup = aNote.AddComponent<WidgetGroup>();
  Text& aMessage = GetScene().CreateObject("Message", &aNote).AddComponent<Text>();
  aNote.SetActive(false);
  // A z other than zero shows that restarting resets the height and keeps the depth.
  aNote.GetTransform().SetLocalPosition({0, 0, 3});
  mFx->mNotification = &aNote;
  Frames(1);
  mFx->NotificationFX("Item Bought!");
  Seconds(1.0f);
  // The height after one second of an undisturbed rise, used below as the measure for the second
  // rise.
  const float aRisen = aNote.GetTransform().LocalPosition().y;
  EXPECT_GT(aRisen, 60);
  EXPECT_LT(aGroup.GetAlpha(), 0.5f);

  // Called while the first notification is still rising.
  mFx->NotificationFX("Not Enough Coins!");
  EXPECT_EQ(aMessage.GetText(), "Not Enough Coins!");
  EXPECT_EQ(aNote.GetTransform().LocalPosition(), (Vec3{0, 0, 3})) << "back at the bottom, z kept";
  Frames(1);
  EXPECT_GT(aGroup.GetAlpha(), 0.95f) << "opaque again";
  // The first routine would be 2 seconds old by now, past its end. Had it kept running, it would
  // have hidden the object.
  Seconds(1.0f);
  EXPECT_TRUE(aNote.ActiveSelf()) << "the first routine's end does not hide the second text";
  // The second rise has run one frame longer than the first had when measured, hence the slack of
  // 10. Two routines lifting the object together would go beyond it.
  EXPECT_LT(aNote.GetTransform().LocalPosition().y, aRisen + 10);
  // About 1.6 seconds after the second call the rise is complete, and the object is hidden at its
  // top position.
  Seconds(0.6f);
  EXPECT_FALSE(aNote.ActiveSelf());
  EXPECT_NEAR(aNote.GetTransform().LocalPosition().y, FXManager::kNotifyRise, 0.01f);
}

// Scale through one cycle and into the next, from a starting scale of 2.
TEST_F(FXManagerTest, SpinAndPulseCyclesAroundTheStartingScaleWithOneTurnPerCycle) {
  SceneObject& aTrophy = GetScene().CreateObject("Trophy");
  // A starting scale other than 1 tells factors of the original scale from absolute values.
  aTrophy.GetTransform().SetLocalScale({2, 2, 2});
  mFx->mRotateObjects = {&aTrophy};
  Frames(1);
  struct Sample {
    float mAt;  // seconds after the routine began
    float mScale;
  };
  // A cycle lasts 3 seconds and scales by 0.7, then 1.2, then back to 1. From 2 that gives 1.4,
  // 2.4 and 2. The second cycle repeats the values, so the factors do not pile up on each other.
  const Sample kSamples[] = {{1, 1.4f}, {2, 2.4f}, {3, 2}, {4, 1.4f}, {5, 2.4f}, {6, 2}};
  float aNow = 0;
  for (const Sample& s : kSamples) {
    // Seconds advances by a duration, so the gap since the last sample is passed and not the
    // absolute time.
    Seconds(s.mAt - aNow);
    aNow = s.mAt;
    EXPECT_NEAR(aTrophy.GetTransform().LocalScale().x, s.mScale, 0.03f) << "at " << s.mAt << " s";
  }
  // Half a turn into a cycle the object faces backwards; after a whole cycle it faces forwards.
  Seconds(1.5f);
  // The samples ended at 6 seconds, the close of the second cycle, so this is 7.5 seconds: half a
  // turn into the third.
  EXPECT_NEAR(aTrophy.GetTransform().Forward().z, -1, 0.02f);
  Seconds(1.5f);
  EXPECT_NEAR(aTrophy.GetTransform().Forward().z, 1, 0.02f);
}

TEST_F(FXManagerTest, DestroyRoutineSwitchesTheObjectOffAfterTheWait) {
  SceneObject& aBanner = GetScene().CreateObject("Banner");
  SceneObject& aGone = GetScene().CreateObject("Gone");
  Frames(1);
  mFx->StartRoutine(mFx->DestroyRoutine(&aBanner, 1.0f));
  mFx->StartRoutine(mFx->DestroyRoutine(&aGone, 1.0f));
  // The object vanishes while its routine is still waiting, so the routine has to cope with a
  // target that is gone when the second is up.
  Scene::Destroy(aGone);
  // The checks at 0.9 and 1.1 seconds bracket the wait of 1.
  Seconds(0.9f);
  EXPECT_TRUE(aBanner.ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(aBanner.ActiveSelf());
}

// With the court: the pointer over the human player, and the level-up dialog over the powers.
class FXManagerCourtTest : public test::PowerFixture {
 protected:
  void SetUp() override {
    PowerFixture::SetUp();
    mModes = &GetScene().CreateObject("Modes").AddComponent<GameModeHandler>();
    mPanel = &GetScene().CreateObject("LevelUp");
    mPanel->SetActive(false);
    mShowCase = &GetScene().CreateObject("Powers", mPanel);
    mOk = &GetScene().CreateObject("Ok", mPanel).AddComponent<Button>();
    // The card's picture sits on its root and its name in a child called PowerName; Cards() reads
    // both from these places.
    test::StoreTestFolder::WriteFile(mFolder / "Card.json", R"({ "name": "Card", "components": [ { "type": "Image" } ],
        "children": [ { "name": "PowerName", "components": [ { "type": "Text" } ] } ] })");
    mFx->mLevelUpVariables = {mPanel, mShowCase, TemplateRef{(mFolder / "Card.json").string()}, mOk};
  }
  /// The picture and name of every card in the dialog, in order.
  std::vector<std::string> Cards() const {
    std::vector<std::string> aCards;
    for (std::size_t i = 0; i < mShowCase->ChildCount(); ++i) {
      const SceneObject& c = *mShowCase->GetChild(i);
      // Joins the sprite's name and the text, so a power shown with another power's picture fails
      // the comparison.
      aCards.push_back(c.GetComponent<Image>()->GetSprite()->Name() + " " + c.FindChild("PowerName")->GetComponent<Text>()->GetText());
    }
    return aCards;
  }

  test::StoreTestFolder mFolder;
  GameModeHandler* mModes = nullptr;
  SceneObject* mPanel = nullptr;
  SceneObject* mShowCase = nullptr;
  Button* mOk = nullptr;
};

TEST_F(FXManagerCourtTest, PointerFollowsThePlayerForTheGivenSecondsWhileItsSpinLastsTheTimeLimit) {
  Body& aHuman = AddListed(0, 0, {0, 0, -5});
  SceneObject& aGroup = GetScene().CreateObject("PlayerPointer");
  SceneObject& aPointer = GetScene().CreateObject("Pointer", &aGroup);
  TextLabel3D& aMessage = GetScene().CreateObject("Message", &aGroup).AddComponent<TextLabel3D>();
  aGroup.SetActive(false);
  // The arrow and its group are set separately: the arrow spins, while the group follows the
  // player and is shown or hidden.
  mFx->mPointer = &aPointer;
  mFx->mPointerParent = &aGroup;
  Frames(1);
  mFx->PointAtPlayer(2, "You!");
  Frames(1);
  EXPECT_TRUE(aGroup.ActiveSelf());
  EXPECT_EQ(aMessage.GetText(), "You!");
  // Moved while the pointer is up, so a position read once at the start would not pass.
  aHuman.mObject->GetTransform().SetPosition({3, 0, -2});
  Seconds(1);
  EXPECT_EQ(aGroup.GetTransform().Position(), (Vec3{3, 0, -2})) << "the group follows the player";
  Seconds(1.1f);
  EXPECT_FALSE(aGroup.ActiveSelf()) << "hidden after the given 2 seconds";
  EXPECT_TRUE(Tween::IsTweening(aPointer)) << "the spin runs on for mTimeLimit";
  // About 2.1 seconds have gone by, so this lands just past mTimeLimit. The spin is checked on the
  // arrow itself, whose group is already hidden.
  Seconds(mFx->mTimeLimit - 2);
  EXPECT_FALSE(Tween::IsTweening(aPointer));
}

// The persisted level -> the cards the dialog shows (ball powers first, in registry order), and
// whether it stays open. The fixture's powers unlock at: Meteor 2, Bloat 3, Swing 5, Speed 3,
// Shield 4.
TEST_F(FXManagerCourtTest, LevelUpShowsThePowersOfTheNewLevelOrClosesAtOnce) {
  struct Case {
    int mLevel;
    std::vector<std::string> mCards;
  };
  // The rows run in order on one dialog. It is still open from level 4 when level 6 comes, so a
  // level without new powers has to close it and not merely leave it shut.
  const Case kCases[] = {
      {2, {"icon:fire Meteor"}},
      {3, {"icon:bloat Bloat Ball", "icon:speed Speed Boost"}},
      {4, {"icon:shield Shield"}},
      {6, {}},
  };
  mMeteor->mStoreInfo.mDisplayname = "Meteor";
  mBloat->mStoreInfo.mDisplayname = "Bloat Ball";
  mSpeed->mStoreInfo.mDisplayname = "Speed Boost";
  mShield->mStoreInfo.mDisplayname = "Shield";
  Frames(1);
  for (const Case& c : kCases) {
    // The loop below detaches the cards of the previous row, so Cards() sees just those added for
    // this level.
    SCOPED_TRACE(c.mLevel);
    while (mShowCase->ChildCount() > 0) mShowCase->GetChild(0)->SetParent(nullptr);
    // The level is passed through the stored value, not as an argument, so it must be written
    // before the dialog is asked for.
    Own(PlayerPrefHandler::mPlayerLevel, c.mLevel);
    mFx->DisplayLevelUp();
    EXPECT_EQ(Cards(), c.mCards);
    EXPECT_EQ(mPanel->ActiveSelf(), !c.mCards.empty());
  }
}

TEST_F(FXManagerCourtTest, LevelTwoSendsTheOkButtonToTheMainMenuAndArmsThePowerTutorial) {
  // League mode is set so that the change to practice mode can be seen once the button is clicked.
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  Frames(1);
  const std::size_t aListeners = mOk->mOnClick.ListenerCount();
  // Level 3 goes first, while the button and the tutorial flag are still untouched; after level 2
  // there would be nothing left to tell apart.
  Own(PlayerPrefHandler::mPlayerLevel, 3);
  mFx->DisplayLevelUp();
  EXPECT_EQ(mOk->mOnClick.ListenerCount(), aListeners) << "other levels leave the button alone";
  EXPECT_FALSE(mModes->mPowerUseTutorialActivate);

  Own(PlayerPrefHandler::mPlayerLevel, 2);
  mFx->DisplayLevelUp();
  EXPECT_TRUE(mModes->mPowerUseTutorialActivate);
  // The listener is judged by its effect: clicking must change the static game mode.
  mOk->Click();
  EXPECT_EQ(GameModeHandler::mGameMode, GameMode::PracticeMode) << "the button went to the main menu";
}

TEST_F(FXManagerCourtTest, TheDialogsCloseControlBindsByName) {
  Frames(1);
  Own(PlayerPrefHandler::mPlayerLevel, 2);
  mFx->DisplayLevelUp();
  // The dialog must be open first, or the final check would pass without the action doing
  // anything.
  ASSERT_TRUE(mPanel->ActiveSelf());
  UiActions::Call aCall;
  aCall.mTarget = mFx;
  // The method is looked up by this string at run time, so renaming it breaks the binding without
  // a compile error.
  aCall.mMethod = "CloseLevelUpDialogBox";
  ASSERT_TRUE(UiActions::Invoke(aCall));
  EXPECT_FALSE(mPanel->ActiveSelf());
}

}  // namespace
}  // namespace vx
