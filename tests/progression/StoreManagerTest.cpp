// The catalogue's keeper: one instance for the whole run, the selected arena's floor, the free
// arena of a newly reached level; and the catalogue the game's scenes carry.
#include "progression/StoreManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "flow/UIManager.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/LeagueHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/UserProfile.h"
#include "support/ProgressionFixture.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

// Builds one catalogue entry. The texture's name ends in the id plus 2, so arena 0 gets
// "checks:#000000:#FFFFFF:2" and arena 3 the same ending in 5. Different ids therefore give
// different names, which is what lets the tests tell by name which arena the floor shows.
StoreManager::ArenaInfo Arena(int pId, int pLevel, bool pUnlockable) {
  StoreManager::ArenaInfo a;
  a.mArenaName = "Arena" + std::to_string(pId);
  a.mSerialId = pId;
  a.mUnlockLevel = pLevel;
  a.mMainTexture = Texture::Get("checks:#000000:#FFFFFF:" + std::to_string(pId + 2));
  a.mUnlockable = pUnlockable;
  return a;
}

class StoreManagerTest : public test::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    // The material is looked up by name and may already exist, so its texture is set to the
    // starting floor here. A test then never begins with the arena that an earlier one left on it.
    mFloor = Material::GetOrCreate("TestFloor");
    mFloor->SetTexture(kStartFloor);
  }
  /// A store whose arenas are: 0 (level 1), 1 and 2 (level 3, granted), 3 (level 3, bought only),
  /// 4 (level 2, granted).
  StoreManager& Make(SceneObject* pParent = nullptr) {
    // The component exists before its material and catalogue are filled in. Tests therefore run
    // their first frame after this method returns, when the store has something to select from.
    StoreManager& s = GetScene().CreateObject("Store", pParent).AddComponent<StoreManager>();
    s.mFloorMaterial = mFloor;
    s.mArenaInfo = {Arena(0, 1, false), Arena(1, 3, true), Arena(2, 3, true), Arena(3, 3, false), Arena(4, 2, true)};
    return s;
  }
  std::string Floor() const { return mFloor->GetTexture() ? mFloor->GetTexture()->Name() : ""; }
  // Uses the id as an index. That works because the catalogues here list arenas so that position
  // and serial id agree; an id outside the list is not caught.
  static std::string TextureOf(const StoreManager& s, int pId) { return s.mArenaInfo[pId].mMainTexture->Name(); }

  // Set while the fixture is constructed, before SetUp runs and puts it on the floor material.
  const TexturePtr kStartFloor = Texture::Get("wood");
  MaterialPtr mFloor;
};

TEST_F(StoreManagerTest, StartShowsTheSelectedArenaAndAnUnknownOneKeepsTheFloor) {
  // The selection and the coins are stored before the store exists, because its start is what has
  // to read them. The frame rate is put to 30 first, so the 60 expected below can't be a value
  // that was there already.
  Store().SetInt("ArenaSelected", 2);
  Store().SetInt("PlayerCoins", 77);
  Screen::SetTargetFrameRate(30);
  StoreManager& s = Make();
  Frames(1);
  EXPECT_EQ(Floor(), TextureOf(s, 2));
  EXPECT_EQ(s.mPlayerCoins, 77);
  EXPECT_EQ(Screen::TargetFrameRate(), 60);

  // The floor shows arena 2 by now, so an unknown id has to leave that texture in place, not bring
  // back the wood of SetUp. CheckArena is called directly and reads the selection anew.
  Store().SetInt("ArenaSelected", 9);
  s.CheckArena();
  EXPECT_EQ(Floor(), TextureOf(s, 2)) << "no arena 9: the floor stays as it is";
}

TEST_F(StoreManagerTest, ChangeArenaGrantsTheFirstUnownedUnlockableArenaOfTheLevel) {
  // The start runs before the level is stored, so the grants below come from the ChangeArena
  // calls, which have to read the level when they are called.
  StoreManager& s = Make();
  Frames(1);
  Store().SetInt("PlayerLevel", 3);
  struct Step {
    int mSelected;  // after the call
    const char* mWhy;
  };
  // The rows build on each other and can't be reordered. The first call marks arena 1 as bought,
  // so the second passes over it and takes arena 2; the third finds both bought and leaves 2
  // selected.
  const Step kSteps[] = {{1, "the first of two at level 3"}, {2, "the second, the next time"}, {2, "both owned: nothing changes"}};
  for (const Step& st : kSteps) {
    SCOPED_TRACE(st.mWhy);
    s.ChangeArena();
    EXPECT_EQ(Store().GetInt("ArenaSelected"), st.mSelected);
    EXPECT_EQ(Floor(), TextureOf(s, st.mSelected));
  }
  EXPECT_EQ(Store().GetInt("ArenaBought1"), 1);
  EXPECT_EQ(Store().GetInt("ArenaBought2"), 1);
  // Asks for the key itself, since reading the number could not tell a stored 0 from a key that
  // was never written.
  EXPECT_FALSE(Store().HasKey("ArenaBought3")) << "an arena that is only sold is never granted";
}

TEST_F(StoreManagerTest, BoughtArenaIsNotGrantedAgainNorSelected) {
  StoreManager& s = Make();
  Frames(1);
  // Arena 4 is the one entry of level 2 in this catalogue. With it already bought, the call has
  // nothing to grant and must leave the selection at 0.
  Store().SetInt("ArenaBought4", 1);
  Store().SetInt("ArenaSelected", 0);
  Store().SetInt("PlayerLevel", 2);
  s.ChangeArena();
  EXPECT_EQ(Store().GetInt("ArenaSelected"), 0);
  EXPECT_EQ(Floor(), TextureOf(s, 0));
}

// The grant is kept in any mode; it comes with the level, through the league's level change, even
// when the level was reached by losing trophies.
TEST_F(StoreManagerTest, LevelChangeGrantsTheArenaOfTheNewLevel) {
  Make();
  SceneObject& aManagers = GetScene().CreateObject("Managers");
  aManagers.AddComponent<PlayerPrefHandler>();
  aManagers.AddComponent<LeagueHandler>();
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  Frames(1);
  // Both arenas that level 3 grants are marked as bought, so a grant made for the old level would
  // find nothing. Arena 4 can then be reached only through level 2.
  Store().SetInt("PlayerLevel", 3);
  Store().SetInt("ArenaBought1", 1);
  Store().SetInt("ArenaBought2", 1);
  // With 215 trophies the level falls from the stored 3 to 2, and the store manager made above has
  // to react to that change without being called by the test.
  LeagueHandler::mInstance->SetLevel(215);
  EXPECT_EQ(Store().GetInt("ArenaBought4"), 1);
  EXPECT_EQ(Store().GetInt("ArenaSelected"), 4);
  // The mode is set through a static call and is not tied to this test's scene, so it is put back
  // by hand.
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
}

TEST_F(StoreManagerTest, FirstInstanceSurvivesLoadsAndKeepsItsCatalogue) {
  // Every scene brings its own store with another catalogue, and its court defines the floor
  // afresh, as the game's scenes do.
  SceneManager& aManager = SceneManager::Instance();
  aManager.SetBuildList({{"practice", ""}, {"play", ""}});
  // Runs for each load and captures the fixture, so it may be used only while this test lives.
  // Each scene it builds holds a rival store with a single arena.
  aManager.SetBuilder([this](const SceneManager::Entry& pEntry, int pIndex) {
    auto aScene = std::make_unique<Scene>(pEntry.mName, pIndex);
    mFloor->SetTexture(kStartFloor);
    StoreManager& s = aScene->CreateObject("Store").AddComponent<StoreManager>();
    s.mFloorMaterial = mFloor;
    s.mArenaInfo = {Arena(0, 1, false)};
    return aScene;
  });
  // Arena 3 is in the first store's catalogue and not in the rivals'. If a rival took over after a
  // load, it could not show this arena and the floor would stay wood.
  Store().SetInt("ArenaSelected", 3);
  StoreManager& aFirst = Make();
  Frames(1);
  for (int aIndex : {1, 0, 1}) {
    SCOPED_TRACE(aIndex);
    aManager.LoadSceneAsync(aIndex);
    // Gives the asynchronous load, and the start of what it built, frames to finish before the
    // stores are counted.
    Frames(3);
    const auto aStores = aManager.ActiveScene()->FindComponents<StoreManager>(true);
    // Stops here on a wrong count, because the next line reads element 0.
    ASSERT_EQ(aStores.size(), 1u);
    EXPECT_EQ(aStores[0], &aFirst);
    EXPECT_EQ(StoreManager::mInstance.Get(), &aFirst);
    EXPECT_EQ(aFirst.mArenaInfo.size(), 5u);
    EXPECT_EQ(Floor(), TextureOf(aFirst, 3)) << "the new court shows the selected arena";
  }
}

// The game's catalogue and its use in the match scene.
class StoreManagerSceneTest : public test::ProgressionFixture {
 protected:
  // The mode is put back here and not at the end of a test, so it also happens when an ASSERT
  // leaves the test early.
  void TearDown() override {
    ProgressionFixture::TearDown();
    GameModeHandler::SetGameMode(GameMode::PracticeMode);
  }
  // Hands the loaded scene to the fixture and runs two frames, so its components have started when
  // the caller looks. Whatever the start reads, such as stored values and the game mode, must be
  // set before this call.
  Scene& Load(const std::string& pName, int pIndex) {
    UseScene(SceneLoader::LoadFile("scenes/" + pName + ".json", pIndex));
    Frames(2);
    return GetScene();
  }
};

TEST_F(StoreManagerSceneTest, CatalogueKeepsTheRulesTheGameReliesOn) {
  Load("practice", 0);
  const StoreManager* s = StoreManager::mInstance.Get();
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->mAccessoryInfo.size(), 8u);
  ASSERT_GE(s->mArenaInfo.size(), 4u);
  for (std::size_t i = 0; i < s->mAccessoryInfo.size(); ++i) {
    const StoreManager::AccessoryInfo& h = s->mAccessoryInfo[i];
    SCOPED_TRACE(h.mTitle);
    // An id has to equal its position, because a stored choice such as hat 5 is used as a place in
    // this list. Inserting an entry in the middle would change what players have selected.
    EXPECT_EQ(h.mSerialId, static_cast<int>(i));
    EXPECT_TRUE(h.mModel);
    EXPECT_EQ(h.mAchievementAccessory, i == 4 || i == 6);
  }
  EXPECT_EQ(s->mAccessoryInfo[0].mCost, 0);
  std::set<std::string> aFloors;
  for (std::size_t i = 0; i < s->mArenaInfo.size(); ++i) {
    const StoreManager::ArenaInfo& a = s->mArenaInfo[i];
    SCOPED_TRACE(a.mArenaName);
    EXPECT_EQ(a.mSerialId, static_cast<int>(i));
    ASSERT_TRUE(a.mMainTexture && a.mDisplayPicture);
    // A set drops repeated names, so its size equals the number of arenas only if no two share a
    // floor texture.
    aFloors.insert(a.mMainTexture->Name());
  }
  EXPECT_EQ(aFloors.size(), s->mArenaInfo.size()) << "every arena has a floor of its own";
  EXPECT_EQ(s->mArenaInfo[0].mCost, 0);
  EXPECT_EQ(s->mFloorMaterial, Material::Find("CourtFloor"));
}

TEST_F(StoreManagerSceneTest, HumanPlayerWearsTheSelectedHatAndTheCourtTheSelectedArena) {
  // Stored before the load, since hat and floor are chosen while the scene starts.
  Store().SetInt("PlayerAccessory", 5);
  Store().SetInt("ArenaSelected", 2);
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  Load("play", 1);
  const StoreManager* s = StoreManager::mInstance.Get();
  ASSERT_NE(s, nullptr);
  const PlayerStats::PlayerProfile* aHuman = PlayerStats::Find(0);
  ASSERT_TRUE(aHuman && aHuman->mHeadPlace);
  std::vector<std::string> aWorn;
  SceneObject& aHead = *aHuman->mHeadPlace;
  // Gathers the active children of the head and compares the whole list, so a second hat left
  // active fails the test just as a missing one does.
  for (std::size_t i = 0; i < aHead.ChildCount(); ++i)
    if (aHead.GetChild(i)->ActiveSelf()) aWorn.push_back(aHead.GetChild(i)->Name());
  EXPECT_EQ(aWorn, (std::vector<std::string>{"CowboyHat"})) << "hat 5 of the catalogue";
  EXPECT_FALSE(aHead.GetComponentsInChildren<MeshRenderer>().empty());
  EXPECT_EQ(Material::Find("CourtFloor")->GetTexture(), s->mArenaInfo[2].mMainTexture);
}

TEST_F(StoreManagerSceneTest, MainMenuShowsTheCareerAndItsStoreButtonOpensTheStore) {
  // Marks the first run as done; otherwise the practice scene would open with the tutorial instead
  // of the plain menu.
  Store().SetInt("FirstPlay", 1);
  Store().SetInt("PlayerLevel", 2);
  Store().SetInt("Trophies", 230);
  Store().SetInt("TotalCoins", 65);
  Scene& aScene = Load("practice", 0);
  Frames(10);
  // Gives "missing" when the object or its text is not there, so a wrong path shows up as a
  // readable mismatch and not as a null access.
  auto aText = [&](const char* pPath) {
    SceneObject* o = aScene.Find(pPath);
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->GetText() : std::string("missing");
  };
  // With 230 trophies, 20 more are wanted, which puts the start of level 3 at 250.
  EXPECT_EQ(aText("/MenuCanvas/NextLevel/TrophiesLeft/Value"), "+20");
  EXPECT_EQ(aText("/MenuCanvas/NextLevel/Level/Value"), "3");
  EXPECT_EQ(UserProfile::CoinBalance(), 65);
  EXPECT_EQ(aText("/MenuCanvas/ProfileCoins/Value"), std::to_string(UserProfile::CoinBalance()));

  UIManager* aUi = aScene.Find("/Managers")->GetComponent<UIManager>();
  ASSERT_NE(aUi, nullptr);
  // An empty, hidden object takes the place of the store screen, so the click can be judged by
  // whether this one object becomes active.
  SceneObject& aStoreScreen = aScene.CreateObject("StoreScreen");
  aStoreScreen.SetActive(false);
  aUi->mStoreScreen = &aStoreScreen;
  aScene.Find("/MenuCanvas/StoreButton")->GetComponent<Button>()->Click();
  EXPECT_TRUE(aStoreScreen.ActiveSelf());
}

}  // namespace
}  // namespace vx
