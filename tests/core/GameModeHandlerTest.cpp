// The game mode outlives scene loads on one kept handler; the mode rules asked after every hit.
#include "core/GameModeHandler.h"

#include <gtest/gtest.h>

#include "flow/UIManager.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

// Checks how long the one kept handler lives and what the static mode rules answer. SetUp
// registers a builder that puts a handler into each scene it makes, so a load brings in a copy
// that competes with the kept one. Load runs such a load to its end, and Handlers lists those left
// in the active scene. The rule tests need no load: they set the mode or the scores and compare
// the answers.
class GameModeHandlerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Every scene of this build list brings its own copy of the handler, as the real scenes do.
    SceneManager& aManager = SceneManager::Instance();
    aManager.SetBuildList({{"practice", ""}, {"play", ""}});
    aManager.SetBuilder([](const SceneManager::Entry& pEntry, int pIndex) {
      auto aScene = std::make_unique<Scene>(pEntry.mName, pIndex);
      aScene->CreateObject("Modes").AddComponent<GameModeHandler>();
      return aScene;
    });
  }
  void Load(int pBuildIndex) {
    SceneManager::Instance().LoadSceneAsync(pBuildIndex);
    // The load is asynchronous, so these frames give it time to finish and the surplus handler
    // time to be destroyed.
    Frames(3);
  }
  static std::vector<GameModeHandler*> Handlers() {
    return SceneManager::Instance().ActiveScene()->FindComponents<GameModeHandler>(true);
  }
};

// Nothing has been loaded through the builder yet, so no handler exists and the static mode still
// has its starting value.
TEST_F(GameModeHandlerTest, ModeIsPracticeBeforeAnyHandlerExists) {
  EXPECT_EQ(GameModeHandler::mGameMode, GameMode::PracticeMode);
  EXPECT_FALSE(GameModeHandler::mInstance);
}

TEST_F(GameModeHandlerTest, KeepsTheFirstHandlerAcrossLoadsAndDestroysEveryLaterCopy) {
  GameModeHandler& aFirst = GetScene().CreateObject("Modes").AddComponent<GameModeHandler>();
  GetScene().CreateObject("Second").AddComponent<GameModeHandler>();
  Frames(1);
  ASSERT_EQ(GameModeHandler::mInstance.Get(), &aFirst);
  EXPECT_EQ(Handlers().size(), 1u) << "a second handler in the same scene goes too";
  EXPECT_EQ(GetScene().Find("/Second"), nullptr);

  // This flag belongs to the object while the mode is static. Finding it still set after a load
  // shows that the same handler lived on, which the mode alone could not show.
  aFirst.mPowerUseTutorialActivate = true;
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  // The sequence visits both scenes and then returns to one already visited, and each load brings
  // a new copy to get rid of.
  for (int aIndex : {1, 0, 1}) {
    Load(aIndex);
    SCOPED_TRACE(aIndex);
    ASSERT_EQ(SceneManager::Instance().ActiveScene()->BuildIndex(), aIndex);
    ASSERT_EQ(Handlers().size(), 1u);
    EXPECT_EQ(Handlers()[0], &aFirst);
    EXPECT_EQ(GameModeHandler::mInstance.Get(), &aFirst);
    EXPECT_TRUE(aFirst.GetObject().SurvivesLoads());
    EXPECT_TRUE(aFirst.mPowerUseTutorialActivate);
    EXPECT_EQ(GameModeHandler::mGameMode, GameMode::LeagueMode);
  }
}

TEST_F(GameModeHandlerTest, KeptHandlerLeavesTheSceneLoadedEventWhenDestroyed) {
  Event<int>& aLoaded = SceneManager::Instance().SceneLoaded;
  // The count is taken relative to this start value, because other code may listen to the event
  // too.
  const std::size_t aBefore = aLoaded.HandlerCount();
  SceneObject& aObject = GetScene().CreateObject("Modes");
  aObject.AddComponent<GameModeHandler>();
  Frames(1);
  EXPECT_EQ(aLoaded.HandlerCount(), aBefore + 1);
  Scene::Destroy(aObject);
  Frames(1);
  EXPECT_EQ(aLoaded.HandlerCount(), aBefore);
  EXPECT_FALSE(GameModeHandler::mInstance);
}

TEST_F(GameModeHandlerTest, OutPlayersComeBackOutsideTheLeagueUntilTheMatchIsOver) {
  struct Case {
    GameMode mMode;
    bool mWithScreens, mGameOver, mRespawn;
  };
  // League mode never brings players back, and the other modes do so until mGameOver is set. In
  // the last two rows there is no UIManager, which counts as a match still running: practice
  // respawns and the league does not.
  const Case kCases[] = {
      {GameMode::PracticeMode, true, false, true},    {GameMode::PracticeMode, true, true, false},
      {GameMode::LeagueMode, true, false, false},     {GameMode::LeagueMode, true, true, false},
      {GameMode::DeathMatchMode, true, false, true},  {GameMode::DeathMatchMode, true, true, false},
      {GameMode::OneVOneMode, true, false, true},     {GameMode::OneVOneMode, true, true, false},
      {GameMode::PracticeMode, false, false, true},   {GameMode::LeagueMode, false, false, false},
  };
  UIManager& aUi = GetScene().CreateObject("UI").AddComponent<UIManager>();
  Frames(1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mMode) << c.mWithScreens << c.mGameOver);
    UIManager::mInstance = c.mWithScreens ? &aUi : nullptr;
    aUi.mGameOver = c.mGameOver;
    GameModeHandler::SetGameMode(c.mMode);
    EXPECT_EQ(GameModeHandler::GetRespawnCondition(), c.mRespawn);
  }
}

TEST_F(GameModeHandlerTest, OneVOneIsDecidedOnlyWhenATeamPassesFourPoints) {
  struct Case {
    int mBlue, mRed, mWinner;
  };
  // -1 means undecided. Four points are not enough, so 4:4 stays open, while 5:4 goes to Blue (0)
  // and 3:5 to Red (1). Once a team has passed four, the higher score wins and a tie goes to Blue,
  // as in 5:5.
  const Case kCases[] = {{0, 0, -1}, {4, 4, -1}, {4, 0, -1}, {0, 4, -1}, {5, 4, 0},
                         {3, 5, 1},  {5, 5, 0},  {5, 6, 1},  {6, 5, 0},  {-2, 5, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mBlue << ":" << c.mRed);
    EXPECT_EQ(GameModeHandler::OneVOneWinner(c.mBlue, c.mRed), c.mWinner);
  }
}

}  // namespace
}  // namespace vx
