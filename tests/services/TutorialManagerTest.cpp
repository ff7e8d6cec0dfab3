// The practice scene's tutorials: the first run's erase, name entry, steps and starting grant, the
// skip, the rule that keeps a career's records, and the power-use tutorial with its store step.
#include "services/TutorialManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameModeHandler.h"
#include "core/TutorialHooks.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsManager.h"
#include "support/JsonLines.h"
#include "support/PowerFixture.h"

namespace vx {
namespace {

using nlohmann::json;

/// A store screen that records where it was asked to scroll.
class RecordingStore : public Component, public TutorialStore {
 public:
  void NavigateToPanel(int pPanel) override { mPanels.push_back(pPanel); }
  // Keeps the requests in call order, repeats included, so comparing it with a one-element list
  // also proves that the store was asked exactly once.
  std::vector<int> mPanels;
};

// Builds the practice scene around one TutorialManager and leaves it before its first frame. Each
// test seeds the settings store first and then calls Frames(1), because the choice between wiping
// the store, keeping it and doing nothing is made in that frame. Seeding after it would come too
// late.
class TutorialManagerTest : public test::PowerFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first: mManagers, mUi and the roster used below come from it.
    PowerFixture::SetUp();
    // Id 0 gets the human's movement parts and any other id gets the bot parts. Being added first,
    // player 0 is also mBodies[0], which becomes the tutorial's mPlayer further down.
    AddListed(0, PlayerStats::kBlueTeam, {0, 0, -4});
    AddListed(1, PlayerStats::kRedTeam, {0, 0, 4});
    mModes = &GetScene().CreateObject("GameModeHandler").AddComponent<GameModeHandler>();
    // The clock is fixed at 0 and the events go to a file in the test's own folder, where
    // TutorialEvents() reads them back.
    mService = std::make_unique<AnalyticsService>(Folder() / "events.jsonl", [] { return int64_t{0}; });
    AnalyticsManager::sService = mService.get();
    mManagers->AddComponent<AnalyticsManager>();
    mUi->mPlayerCoins = &Label("CoinsLabel");
    mUi->mPlayerTrophies = &Label("TrophiesLabel");

    mTutorial = &mManagers->AddComponent<TutorialManager>();
    TutorialManager& t = *mTutorial;
    t.mToDisableObjects = {&Object("Menu")};
    // Six hidden panels, so Panels() starts out empty. In the first run, step n shows panel n - 1;
    // panel 4 belongs to the store step and panel 5 opens the power-use tutorial.
    for (int i = 0; i < 6; ++i) t.mTutSteps.push_back(&Object("Step" + std::to_string(i), false));
    t.mNamePanel = &Object("NamePanel", false);
    SceneObject& aField = GetScene().CreateObject("Field", t.mNamePanel.Get());
    aField.AddComponent<RectTransform>();
    t.mInputField = &aField.AddComponent<InputField>();
    t.mTouchController = &Object("TouchController", false);
    t.mJoystickControl = &Object("Joystick", false);
    t.mSkipButton = &Object("Skip", false);
    t.mImage = &Object("Picture", false);
    t.mPlayer = mBodies[0].mObject;
    t.mBot = &Object("PracticeBots");
    t.mUIManager = mUi;
    t.mStorePanel = &Object("Store", false);
    mStore = &t.mStorePanel->AddComponent<RecordingStore>();
    t.mTutPowerButton = &Object("PowerButton").AddComponent<Button>();
    t.mTutBuyButton = &Object("BuyButton").AddComponent<Button>();
    // Each hint starts at a different point from the place it is meant to end at, here {0, 0}
    // against {300, -140}, so a hint that was never moved fails the position checks.
    t.mTut1V1Panel = &Place("OneVOneHint", {0, 0});
    t.mOriginalOneVOnePanel = &Place("OneVOnePlace", {300, -140});
    t.mTutBuyPanel = &Place("BuyHint", {0, -200});
    t.mOriginalBuyPanel = &Place("BuyPlace", {330, -180});
  }
  void TearDown() override {
    // The static pointer outlives the fixture while mService is destroyed with it, so without this
    // reset it would dangle into the next test.
    AnalyticsManager::sService = nullptr;
    PowerFixture::TearDown();
  }

  SceneObject& Object(const std::string& pName, bool pActive = true) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.SetActive(pActive);
    return o;
  }
  Text& Label(const std::string& pName) { return GetScene().CreateObject(pName).AddComponent<Text>(); }
  RectTransform& Place(const std::string& pName, Vec2 pAt) {
    RectTransform& r = GetScene().CreateObject(pName).AddComponent<RectTransform>();
    r.SetAnchoredPosition(pAt);
    return r;
  }
  // Takes the parents into account, so an active object under a hidden parent counts as hidden. A
  // null reference counts as hidden too.
  static bool Shown(const Ref<SceneObject>& pObject) { return pObject && pObject->ActiveInHierarchy(); }
  /// The prompt panels showing, by index.
  std::vector<int> Panels() const {
    std::vector<int> aShown;
    for (std::size_t i = 0; i < mTutorial->mTutSteps.size(); ++i)
      if (Shown(mTutorial->mTutSteps[i])) aShown.push_back(static_cast<int>(i));
    return aShown;
  }
  /// The tutorial's analytics lines as "status name [message]".
  std::vector<std::string> TutorialEvents() const {
    std::vector<std::string> aOut;
    for (const json& j : test::ReadJsonLines(Folder() / "events.jsonl")) {
      if (j.value("event", "") != "progression" || j.value("progression02", "") != "Tutorial") continue;
      // The status may be stored as text or as a number; both become text, so one string
      // comparison covers either form.
      std::string s = j["status"].is_string() ? j["status"].get<std::string>() : std::to_string(j["status"].get<int>());
      s += " Tutorial";
      // The third part is optional: a start line has none and gives "start Tutorial", while an end
      // line gives, for example, "complete Tutorial Finished".
      if (j.contains("progression03")) s += " " + j["progression03"].get<std::string>();
      aOut.push_back(s);
    }
    return aOut;
  }
  static int Int(const char* pKey) { return PlayerPrefHandler::GetPrefInt(pKey); }
  // Tells an erased key from one stored as 0, a difference the career case with 0 trophies depends
  // on.
  static bool Has(const std::string& pKey) { return SettingsStore::Instance().HasKey(pKey); }
  // Fills the field and confirms it in one go. TakeInput() reads the field's text, so the order
  // matters.
  void Name(const std::string& pText) {
    mTutorial->mInputField->SetText(pText);
    mTutorial->TakeInput();
  }
  // Goes through the coordinator instead of calling the tutorial, so the tests also cover whether
  // the coordinator passes the step on.
  void Step(int pStep) { mCoordinator->AccessTutSteps(pStep); }
  /// The grant of a first run that ended: trophies, coins, level, hat 0, arena 0 and the mark.
  void ExpectStartingGrant() const {
    EXPECT_EQ(Int("FirstPlay"), 1);
    EXPECT_EQ(Int("Trophies"), 200);
    EXPECT_EQ(Int("PlayerCoins"), 200);
    EXPECT_EQ(Int("PlayerLevel"), 1);
    EXPECT_EQ(Int("AccessoryBoughtState0"), 1);
    EXPECT_EQ(Int("ArenaBought0"), 1);
    // The label is checked beside the stored value because a grant that reached the store alone
    // would leave the old coins on screen.
    EXPECT_EQ(mUi->mPlayerCoins->GetText(), "200");
    EXPECT_TRUE(Shown(mTutorial->mToDisableObjects[0]));
    EXPECT_FALSE(Shown(mTutorial->mTouchController));
    EXPECT_FALSE(Shown(mTutorial->mSkipButton));
    // The reverse of the first run's opening state, in which the player is shown and the practice
    // bots are hidden.
    EXPECT_FALSE(Shown(mTutorial->mPlayer));
    EXPECT_TRUE(Shown(mTutorial->mBot));
  }

  TutorialManager* mTutorial = nullptr;
  GameModeHandler* mModes = nullptr;
  RecordingStore* mStore = nullptr;
  std::unique_ptr<AnalyticsService> mService;
};

TEST_F(TutorialManagerTest, FirstRunErasesLeftoversAndAsksForAName) {
  SettingsStore::Instance().SetString("PlayerName", "Old");
  SettingsStore::Instance().SetInt("BallPowerCountMeteorThrow", 4);
  Frames(1);
  EXPECT_FALSE(Has("PlayerName"));
  EXPECT_FALSE(Has("BallPowerCountMeteorThrow"));
  EXPECT_TRUE(Shown(mTutorial->mNamePanel));
  EXPECT_FALSE(Shown(mTutorial->mToDisableObjects[0]));
  EXPECT_FALSE(Shown(mTutorial->mTouchController));
  EXPECT_FALSE(Shown(mTutorial->mBot));
  EXPECT_TRUE(Shown(mTutorial->mPlayer));
  EXPECT_EQ(TutorialEvents(), std::vector<std::string>{"start Tutorial"});
}

TEST_F(TutorialManagerTest, StepsRunInOrderAndTheEndGrantsTheStart) {
  Frames(1);
  Name("Ann");
  EXPECT_EQ(SettingsStore::Instance().GetString("PlayerName"), "Ann");
  EXPECT_FALSE(Shown(mTutorial->mNamePanel));
  // An accepted name moves the tutorial on to step 1, which shows panel 0.
  EXPECT_EQ(mCoordinator->mNextTutStep, 1);
  EXPECT_EQ(Panels(), std::vector<int>{0});
  EXPECT_TRUE(Shown(mTutorial->mImage) && Shown(mTutorial->mSkipButton) && Shown(mTutorial->mJoystickControl));

  Step(2);
  EXPECT_EQ(Panels(), std::vector<int>{1});
  EXPECT_FALSE(Shown(mTutorial->mImage));
  Step(3);
  EXPECT_EQ(Panels(), std::vector<int>{2});
  EXPECT_FALSE(Shown(mTutorial->mSkipButton));
  Step(4);
  // 1.9 seconds stays just inside the two-second wait, and the 0.2 added below brings the total to
  // 2.1, just past it. The pair pins the delay from both sides.
  Seconds(1.9f);
  EXPECT_EQ(Int("FirstPlay"), 0) << "the end waits two seconds after the throw";
  EXPECT_EQ(Int("Trophies"), 0);
  Seconds(0.2f);
  EXPECT_EQ(Panels(), std::vector<int>{3});
  ExpectStartingGrant();
  EXPECT_EQ(mTutorial->mTut1V1Panel->AnchoredPosition(), (Vec2{300, -140}));
  EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{"start Tutorial", "complete Tutorial Finished"}));
  // Reported steps after the end reach nobody: "FirstPlay" is 1.
  Step(4);
  // Long enough for another two-second wait to run out, so a second grant that added to the first
  // would show up as 400 trophies.
  Seconds(3);
  EXPECT_EQ(Int("Trophies"), 200);
}

TEST_F(TutorialManagerTest, OnlyThePlayersOwnThrowEndsTheFirstRun) {
  // Balls are numbered in the order they are added: this one is ball 0, for player 0, and the next
  // is ball 1, for the bot.
  AddBall(5, -1);
  AddBall(5, 1);
  Frames(1);
  Name("Ann");
  Step(2);
  mBalls->StartHoldingBall(0, 0);
  // The held ball is noticed during a frame, so one has to pass before mCheck and the panels are
  // read. No Step(3) is called here; the hold itself brings up panel 2.
  Frames(1);
  ASSERT_TRUE(mBalls->mCheck);
  EXPECT_EQ(Panels(), std::vector<int>{2}) << "holding a ball at step 2 is step 3";
  mBalls->StartHoldingBall(1, 1);
  mBalls->ThrowBall(1, {0, 0, -1}, BallPowers::None);
  // Longer than the two-second wait, so an ending wrongly started by the bot's throw would already
  // have set "FirstPlay".
  Seconds(2.5f);
  EXPECT_EQ(Int("FirstPlay"), 0) << "a bot's throw meanwhile is not the player's";
  mBalls->ThrowBall(0, {0, 0, 1}, BallPowers::None);
  Seconds(2.1f);
  EXPECT_EQ(Int("FirstPlay"), 1);
  EXPECT_EQ(Panels(), std::vector<int>{3});
}

TEST_F(TutorialManagerTest, SkipAtStepOneGrantsTheSameAsFinishing) {
  Frames(1);
  Name("Ann");
  mTutorial->SkipButton();
  // Skipping leaves no panel up, whereas finishing leaves panel 3 showing. The grant is also
  // checked without letting time pass, so a skip has no two-second wait.
  EXPECT_TRUE(Panels().empty());
  ExpectStartingGrant();
  EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{"start Tutorial", "complete Tutorial Skipped"}));
}

TEST_F(TutorialManagerTest, OnlyAnEmptyNameIsRefused) {
  Frames(1);
  Name("");
  EXPECT_EQ(mNote->GetText(), "You cannot go nameless!");
  EXPECT_TRUE(Shown(mTutorial->mNamePanel));
  EXPECT_FALSE(Has("PlayerName"));
  EXPECT_EQ(mCoordinator->mNextTutStep, 0);
  EXPECT_TRUE(Panels().empty());
  // A single space is not empty and is stored untrimmed, so the tutorial moves on to panel 0.
  Name(" ");
  EXPECT_FALSE(Shown(mTutorial->mNamePanel));
  EXPECT_EQ(SettingsStore::Instance().GetString("PlayerName"), " ");
  EXPECT_EQ(Panels(), std::vector<int>{0});
}

TEST_F(TutorialManagerTest, RandomNameIsAWholeBotName) {
  Frames(1);
  // The names are the first cells of the rows. The extra "x" in the first row would expose a pick
  // from any other column.
  mReader->mDataAcquired = {{"Zarvik", "x"}, {"Tellomy"}, {"Brenzo"}};
  // The pick is random, so several draws are tried and each must be one of the three names; which
  // of them turn up is left open.
  for (int i = 0; i < 8; ++i) {
    mTutorial->UseRandomName();
    const std::string aName = mTutorial->mInputField->GetText();
    EXPECT_TRUE(aName == "Zarvik" || aName == "Tellomy" || aName == "Brenzo") << aName;
  }
}

// A store that holds a career keeps it, even when its "FirstPlay" mark is gone; zeros are no career.
struct CareerCase {
  const char* mKey;
  int mValue;
  // True when the value counts as a career: the store then survives, "FirstPlay" is set again and
  // no tutorial starts.
  bool mKept;
};
// A class of its own, so that the plain tests of the base fixture need no parameter. Each case
// still gets a fresh scene and store.
class TutorialCareerTest : public TutorialManagerTest, public ::testing::WithParamInterface<CareerCase> {};

TEST_P(TutorialCareerTest, FirstRunWipesOnlyAStoreWithoutACareer) {
  const CareerCase& c = GetParam();
  SettingsStore::Instance().SetInt(c.mKey, c.mValue);
  SettingsStore::Instance().SetString("PlayerName", "Veteran");
  Frames(1);
  EXPECT_EQ(Has("PlayerName"), c.mKept);
  EXPECT_EQ(Has(c.mKey), c.mKept);
  EXPECT_EQ(Shown(mTutorial->mNamePanel), !c.mKept);
  EXPECT_EQ(Shown(mTutorial->mToDisableObjects[0]), c.mKept);
  EXPECT_EQ(Int("FirstPlay"), c.mKept ? 1 : 0);
  EXPECT_EQ(TutorialEvents().empty(), c.mKept);
  if (c.mKept) {
    // The kept value must be untouched: 40 coins stay 40, so marking the first run as done does
    // not bring the starting grant with it.
    EXPECT_EQ(Int(c.mKey), c.mValue);
    Step(1);
    EXPECT_TRUE(Panels().empty()) << "a kept career gets no tutorial steps";
  }
}

// "Trophies" appears with 12 and with 0 to show that the value decides, not the presence of the
// key. Kills alone do not make a career.
INSTANTIATE_TEST_SUITE_P(Stores, TutorialCareerTest,
                         ::testing::Values(CareerCase{"MatchesPlayed", 3, true}, CareerCase{"PlayerCoins", 40, true},
                                           CareerCase{"Trophies", 12, true}, CareerCase{"Trophies", 0, false},
                                           CareerCase{"PlayerKills", 5, false}));

TEST_F(TutorialManagerTest, NothingHappensOnceTheFirstRunIsDone) {
  SettingsStore::Instance().SetInt("FirstPlay", 1);
  SettingsStore::Instance().SetString("PlayerName", "Ann");
  Frames(1);
  EXPECT_EQ(SettingsStore::Instance().GetString("PlayerName"), "Ann");
  EXPECT_FALSE(Shown(mTutorial->mNamePanel));
  EXPECT_TRUE(Shown(mTutorial->mToDisableObjects[0]));
  EXPECT_TRUE(TutorialEvents().empty());
}

TEST_F(TutorialManagerTest, PowerUseTutorialLendsThreeMeteorsAndEndsWithoutAGrant) {
  SettingsStore::Instance().SetInt("FirstPlay", 1);
  // 70 coins and 130 trophies both differ from the grant's 200, so a grant given by mistake at the
  // end would be visible.
  SettingsStore::Instance().SetInt("PlayerCoins", 70);
  SettingsStore::Instance().SetInt("Trophies", 130);
  Frames(1);
  mModes->mPowerUseTutorialActivate = true;
  // The flag is already set here, so this proves that the flag alone is not enough: the loaded
  // scene must also be the practice scene.
  mModes->OnSceneLoaded(1);
  EXPECT_TRUE(Panels().empty()) << "the play scene does not start it";
  mModes->OnSceneLoaded(GameModeHandler::kPracticeBuildIndex);
  EXPECT_EQ(Panels(), std::vector<int>{5});
  EXPECT_FALSE(Shown(mTutorial->mToDisableObjects[0]));
  EXPECT_TRUE(Shown(mTutorial->mPlayer));
  EXPECT_FALSE(Shown(mTutorial->mBot));
  const PlayerStats::PlayerProfile* aMe = PlayerStats::Find(0);
  ASSERT_NE(aMe, nullptr);
  EXPECT_EQ(aMe->mBallPowerSelected, BallPowers::MeteorThrow);
  EXPECT_EQ(aMe->mBallPowerCount, 3);
  EXPECT_EQ(mMeteor->mBasicInfo.mTimer, 3000);
  EXPECT_FALSE(Has("BallPowerCountMeteorThrow")) << "lent in memory only";

  // The click joins the first run's sequence at step 2, past the name entry and step 1, so panel 1
  // follows panel 5.
  mTutorial->mTutPowerButton->Click();
  EXPECT_TRUE(Shown(mTutorial->mTouchController) && Shown(mTutorial->mJoystickControl));
  EXPECT_EQ(mCoordinator->mNextTutStep, 2);
  EXPECT_EQ(Panels(), std::vector<int>{1});
  Step(3);
  EXPECT_EQ(Panels(), std::vector<int>{2});
  Step(4);
  Seconds(2.1f);
  // The ending clears the flag. The same two-second wait as in the first run applies, but here no
  // panel stays up.
  EXPECT_FALSE(mModes->mPowerUseTutorialActivate);
  EXPECT_TRUE(Panels().empty());
  EXPECT_EQ(Int("FirstPlay"), 1);
  EXPECT_EQ(Int("PlayerCoins"), 70);
  EXPECT_EQ(Int("Trophies"), 130);
  EXPECT_FALSE(Has("AccessoryBoughtState0"));
  EXPECT_TRUE(Shown(mTutorial->mToDisableObjects[0]));
  EXPECT_FALSE(Shown(mTutorial->mTouchController));
  EXPECT_FALSE(Shown(mTutorial->mPlayer));
  EXPECT_TRUE(TutorialEvents().empty());
}

TEST_F(TutorialManagerTest, StoreStepAddsCoinsAndPointsAtThePowers) {
  SettingsStore::Instance().SetInt("FirstPlay", 1);
  SettingsStore::Instance().SetInt("PlayerCoins", 50);
  Frames(1);
  mModes->mPowerUseTutorialActivate = true;
  mTutorial->PowerUseTutSteps(5);
  // The step adds 100 coins to the 50 already stored, and the label follows.
  EXPECT_EQ(Int("PlayerCoins"), 150);
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "150");
  EXPECT_TRUE(Shown(mTutorial->mStorePanel));
  EXPECT_FALSE(Shown(mTutorial->mToDisableObjects[0]));
  EXPECT_EQ(mStore->mPanels, std::vector<int>{2});
  // The store opens at once but its hint comes later: no panel yet here, and panel 4 by 0.55
  // seconds.
  EXPECT_TRUE(Panels().empty());
  Seconds(0.55f);
  EXPECT_EQ(Panels(), std::vector<int>{4});
  EXPECT_EQ(mTutorial->mTutBuyPanel->AnchoredPosition(), (Vec2{330, -180}));
  // Steps other than 1, 3 and 5 do nothing.
  for (int aStep : {0, 2, 4, 6}) mTutorial->PowerUseTutSteps(aStep);
  // Still 150, so none of the four other steps added a further 100.
  EXPECT_EQ(Int("PlayerCoins"), 150);
  EXPECT_EQ(Panels(), std::vector<int>{4});
}

}  // namespace
}  // namespace vx
