// The player profile record: a new one is all zero, false or none; a scene can list profiles.
#include "core/PlayerStats.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/io/Assets.h"
#include "platform/io/ReadContext.h"
#include "progression/StoreManager.h"
#include "support/CourtFixture.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

using Profile = PlayerStats::PlayerProfile;

class PlayerStatsTest : public test::EngineFixture {};

TEST_F(PlayerStatsTest, NewProfileIsAllZeroFalseOrNone) {
  const Profile p;
  EXPECT_TRUE(p.mName.empty());
  EXPECT_EQ(p.mSpeed, 0.0f);
  // Links to components still being built are compared by their ids: nothing is looked up.
  for (HandleId aId : {p.mPlayer.Id(), p.mModel.Id(), p.mHeadPlace.Id(), p.mBotMovement.Id(), p.mPlayerMovement.Id(),
                       p.mBotShooting.Id(), p.mNameDisplay.Id(), p.mPointDisplay.Id()})
    EXPECT_FALSE(aId);
  // The held ball is compared with null directly, unlike the links above, which are compared by
  // id.
  EXPECT_EQ(p.mHeldBall, nullptr);
  EXPECT_EQ(p.mTeamColor, (Color{0, 0, 0, 0}));
  EXPECT_EQ(p.mPlayerColor, (Color{0, 0, 0, 0}));
  for (int v : {p.mPlayerID, p.mTeam, p.mPlayerPoints, p.mPlayerHitPoints, p.mPlayerKillPoints, p.mChasingBallId,
                p.mBallPowerCount, p.mSecBallPowerCount, p.mPlayerPowerCount, p.mSecPlayerPowerCount})
    EXPECT_EQ(v, 0);
  // One check covers the three flags, so a failure says that at least one was set but not which.
  EXPECT_FALSE(p.mPlayerHolder || p.mPlayerHolding || p.mBallAttracting);
  for (BallPowers v : {p.mBallPowersActivated, p.mBallPowerSelected, p.mSecondaryBallPowerSelected})
    EXPECT_EQ(v, BallPowers::None);
  for (PlayerPowers v : {p.mPlayerPowersActivated, p.mPlayerPowersSelected, p.mSecondaryPlayerPowerSelected})
    EXPECT_EQ(v, PlayerPowers::None);
}

TEST_F(PlayerStatsTest, SceneListsProfilesByTheirFieldNames) {
  // The body has to be in the scene under this name, because the first profile's mPlayer is the
  // path "/Body".
  SceneObject& aBody = GetScene().CreateObject("Body");
  const Json aList = Json::parse(R"([
    { "mName": "Zarvik", "mPlayer": "/Body", "mPlayerID": 3, "mTeam": 1, "mSpeed": 2.5,
      "mBallPowerSelected": "MeteorThrow", "mPlayerPowersSelected": "Shield", "mBallPowerCount": 2,
      "mTeamColor": "#FF000080", "mChasingBallId": -1 },
    { "mName": "Tellomy", "mPlayerID": 0 } ])");
  std::vector<Profile> aProfiles;
  ReadContext aContext("practice.json", GetScene(), nullptr);
  FieldCodec<std::vector<Profile>>::Read(aList, aProfiles, aContext);
  // This comes after the whole list is read and before a field is checked, mPlayer's link among
  // them.
  aContext.RunDeferred();
  ASSERT_EQ(aProfiles.size(), 2u);
  const Profile& p = aProfiles[0];
  EXPECT_EQ(p.mName, "Zarvik");
  EXPECT_EQ(p.mPlayer.Get(), &aBody);
  EXPECT_EQ(p.mPlayerID, 3);
  EXPECT_EQ(p.mTeam, 1);
  EXPECT_FLOAT_EQ(p.mSpeed, 2.5f);
  EXPECT_EQ(p.mBallPowerSelected, BallPowers::MeteorThrow);
  EXPECT_EQ(p.mPlayerPowersSelected, PlayerPowers::Shield);
  EXPECT_EQ(p.mBallPowerCount, 2);
  EXPECT_FLOAT_EQ(p.mTeamColor.a, 128.0f / 255.0f);
  // The id is signed: -1 has to come through as it stands and differs from the 0 of a new record.
  EXPECT_EQ(p.mChasingBallId, -1);
  EXPECT_EQ(aProfiles[1].mName, "Tellomy");
}

TEST_F(PlayerStatsTest, DictionaryFindsEveryListedProfileById) {
  PlayerStats& aRoster = GetScene().CreateObject("Roster").AddComponent<PlayerStats>();
  // The ids are out of order and leave gaps, so a lookup by list position would fail: id 5 sits at
  // index 1. The list is filled before Build because the dictionary points into it, and a vector
  // that grows may move its elements.
  for (int aId : {0, 5, 2}) aRoster.mPlayerProfiles.emplace_back().mPlayerID = aId;
  Build();
  EXPECT_EQ(PlayerStats::mInstance.Get(), &aRoster);
  ASSERT_EQ(aRoster.mPlayerProfileAccessor.size(), 3u);
  // Addresses are compared, so the dictionary has to lead to the list's own records and not to
  // copies. An id that is not there makes at() throw, which also fails the test.
  for (Profile& p : aRoster.mPlayerProfiles) EXPECT_EQ(aRoster.mPlayerProfileAccessor.at(p.mPlayerID), &p);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

using Profile = PlayerStats::PlayerProfile;
using GameMode = GameModeHandler::GameMode;

// The roster on a small court: who takes part by mode and bot level, names, tags and links.
class PlayerStatsRosterTest : public test::CourtFixture {
 protected:
  /// The play scene's bodies: the human player, Blue bots under a parent whose child 0 is never
  /// used (ids 1 to 5), Red bots (ids 6 to 10); every bot body starts switched off.
  void PlayScene(int pBlueCount, int pRedCount) {
    // In a practice scene the roster keeps the list it finds, as the name tag test below expects.
    // With practice off it makes its own list from the human player and the two bot parents.
    mCoordinator->mPractice = false;
    mDifficulty->mBotLevels.push_back({"level", 0, pBlueCount, pRedCount});
    AddPlayer(0, 0, {0, 0, -4});
    mBlueParent = &GetScene().CreateObject("BlueBots");
    mRedParent = &GetScene().CreateObject("RedBots");
    mRoster->mBlueBotParent = mBlueParent;
    mRoster->mRedBotParent = mRedParent;
    // Created first so that it takes child index 0. The Blue bots then sit at indices 1 to 5, the
    // same as their ids. The Red parent has no such filler, so id 6 is its child 0.
    GetScene().CreateObject("Unused", mBlueParent).SetActive(false);
    for (int i = 1; i <= 5; ++i) AddPlayer(i, 0, {-10.0f + 2 * i, 0, -6}, mBlueParent).mObject->SetActive(false);
    for (int i = 6; i <= 10; ++i) AddPlayer(i, 1, {-20.0f + 2 * i, 0, 6}, mRedParent).mObject->SetActive(false);
  }
  /// Checks the list's order (human, Blue bots by child index from 1, Red bots from 0) and
  /// returns the two team sizes.
  std::pair<int, int> CheckedSizes() {
    const std::vector<Profile>& aList = mRoster->mPlayerProfiles;
    EXPECT_FALSE(aList.empty());
    EXPECT_EQ(aList[0].mPlayer.Get(), mRoster->mPlayer.Get());
    // Starts at 1 to count the human player in entry 0. The same number is the child index the
    // next Blue bot must have, so a skipped or swapped body fails the check in the loop.
    int aBlue = 1;
    while (aBlue < static_cast<int>(aList.size()) && aList[aBlue].mPlayer->Parent() == mBlueParent) {
      EXPECT_EQ(aList[aBlue].mPlayer.Get(), mBlueParent->GetChild(static_cast<std::size_t>(aBlue)));
      ++aBlue;
    }
    // Whatever follows the Blue run counts as Red. The loop below holds each of these entries to
    // the Red parent's child at the same position, so an entry from elsewhere fails there.
    const int aRed = static_cast<int>(aList.size()) - aBlue;
    for (int i = 0; i < aRed; ++i)
      EXPECT_EQ(aList[static_cast<std::size_t>(aBlue + i)].mPlayer.Get(), mRedParent->GetChild(static_cast<std::size_t>(i)));
    return {aBlue, aRed};
  }

  SceneObject* mBlueParent = nullptr;
  SceneObject* mRedParent = nullptr;
};

TEST_F(PlayerStatsRosterTest, TeamSizesAreDrawnFromTwoToTheLevelsCountsClampedToThreeToFive) {
  struct Case {
    int mBlueCount, mRedCount;
    std::set<int> mBlueSizes, mRedSizes;
  };
  // Counts are clamped to 3 to 5 and then serve as the largest size, with 2 as the smallest. In
  // the first case Blue 1 becomes 3, giving 2 or 3, and Red 9 becomes 5, giving 2 to 5. In the
  // last, Red -2 becomes 3. Blue sizes include the human player.
  const Case kCases[] = {{1, 9, {2, 3}, {2, 3, 4, 5}}, {4, 3, {2, 3, 4}, {2, 3}}, {7, -2, {2, 3, 4, 5}, {2, 3}}};
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  // The zeros are placeholders: each case writes its own counts into this level before it draws.
  PlayScene(0, 0);
  Build();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mBlueCount << " / " << c.mRedCount);
    mDifficulty->mBotLevels[0].mBlueBotCount = c.mBlueCount;
    mDifficulty->mBotLevels[0].mRedBotcount = c.mRedCount;
    std::set<int> aBlue, aRed;
    // Sizes are random, so many draws are gathered into sets. The sets must match exactly, so a
    // size that never comes up fails just as one out of range does. Each call has to start the
    // list afresh, or CheckedSizes would find the earlier entries still in it.
    for (int i = 0; i < 300; ++i) {
      mRoster->InstantiatePlayers();
      const auto [b, r] = CheckedSizes();
      aBlue.insert(b);
      aRed.insert(r);
    }
    EXPECT_EQ(aBlue, c.mBlueSizes);
    EXPECT_EQ(aRed, c.mRedSizes);
  }
}

TEST_F(PlayerStatsRosterTest, PlaySceneSwitchesOnOnlyTheChosenBodies) {
  GameModeHandler::SetGameMode(GameMode::DeathMatchMode);
  PlayScene(5, 5);
  Frames(1);
  // The sizes differ from run to run, so the expected switches are worked out from the list that
  // was drawn.
  const auto [aBlue, aRed] = CheckedSizes();
  // The Blue size counts the human player, who is not under this parent. With a size of 3,
  // children 1 and 2 are on, while child 0 stays off at every size.
  for (std::size_t i = 0; i < mBlueParent->ChildCount(); ++i)
    EXPECT_EQ(mBlueParent->GetChild(i)->ActiveSelf(), i > 0 && static_cast<int>(i) < aBlue) << "Blue child " << i;
  // Here the size is the number of bodies, counted from child 0: a size of 3 switches on children
  // 0, 1 and 2.
  for (std::size_t i = 0; i < mRedParent->ChildCount(); ++i)
    EXPECT_EQ(mRedParent->GetChild(i)->ActiveSelf(), static_cast<int>(i) < aRed) << "Red child " << i;
  // Equal sizes also mean that no two listed players share an id, since a second one would not add
  // an entry.
  EXPECT_EQ(mRoster->mPlayerProfileAccessor.size(), mRoster->mPlayerProfiles.size());
  for (const Profile& p : mRoster->mPlayerProfiles) EXPECT_EQ(&P(p.mPlayerID), &p);
}

TEST_F(PlayerStatsRosterTest, OneAgainstOneListsTheHumanPlayerAndTheFirstRedBody) {
  GameModeHandler::SetGameMode(GameMode::OneVOneMode);
  // The level allows five a side, so a list of two shows that the mode overrides the level's
  // counts.
  PlayScene(5, 5);
  Frames(1);
  const std::vector<Profile>& aList = mRoster->mPlayerProfiles;
  ASSERT_EQ(aList.size(), 2u);
  EXPECT_EQ(aList[0].mPlayerID, 0);
  EXPECT_EQ(aList[0].mTeam, 0);
  EXPECT_EQ(aList[1].mPlayer.Get(), mRedParent->GetChild(0));
  EXPECT_EQ(aList[1].mPlayerID, 6);
  EXPECT_EQ(aList[1].mTeam, 1);
  EXPECT_TRUE(mRedParent->GetChild(0)->ActiveSelf());
  EXPECT_FALSE(mRedParent->GetChild(1)->ActiveSelf());
  // In the league mode the sizes vary between calls, so one draw of 1 and 1 could be luck;
  // repeating it shows that they are fixed here.
  for (int i = 0; i < 50; ++i) {
    mRoster->InstantiatePlayers();
    EXPECT_EQ(CheckedSizes(), (std::pair{1, 1}));
  }
}

TEST_F(PlayerStatsRosterTest, NamesAndTagsFollowTheListPerTeamUntilTheAnchorsRunOut) {
  // The asset root is shared state, so it is kept here and put back once the frame that reads the
  // names has run.
  const std::filesystem::path aAssets = Assets::Root();
  // The lines end in CR LF on purpose: a reader that left the CR on would give "Vell\r", which
  // fails the whole-name check below. The first line is a heading and must not be handed out as a
  // name.
  test::StoreTestFolder::WriteFile(Folder() / CSVReader::kNameDataFile, "Name\r\nQuorrin\r\nVell\r\n");
  Assets::SetRoot(Folder());
  SettingsStore::Instance().SetString("PlayerName", "Tellomy");
  // Listed out of team order: each team's anchors go to its own players in list order.
  for (auto [aId, aTeam] : {std::pair{0, 0}, {3, 1}, {1, 0}, {4, 1}, {2, 0}}) {
    AddListed(aId, aTeam, {static_cast<float>(aId) * 2, 0, aTeam == 1 ? 4.0f : -4.0f});
    // Set beforehand so that the later check for None shows that the roster clears a power left in
    // the list.
    mRoster->mPlayerProfiles.back().mBallPowerSelected = BallPowers::MeteorThrow;
  }
  // Blue has three players for two anchors and Red two players for three, so one team runs out and
  // the other has one to spare.
  AddAnchors(0, 2);
  AddAnchors(1, 3);
  Frames(1);
  Assets::SetRoot(aAssets);

  ASSERT_EQ(mRoster->mPlayerProfiles.size(), 5u) << "the practice scene's list is kept";
  EXPECT_EQ(mRoster->mPlayerProfiles[1].mPlayerID, 3);
  struct Tag {
    int mId;
    const std::vector<Ref<SceneObject>>* mAnchors;
    int mAnchor;  // -1: no tag
  };
  // Anchors are counted per team in list order. Id 3 is second in the whole list but the first
  // Red, so it gets Red anchor 0; id 2 is the third Blue and finds none left.
  const Tag kTags[] = {{0, &mRoster->mBluePlayerNameDisplay, 0},
                       {1, &mRoster->mBluePlayerNameDisplay, 1},
                       {2, &mRoster->mBluePlayerNameDisplay, -1},
                       {3, &mRoster->mRedPlayerNameDisplay, 0},
                       {4, &mRoster->mRedPlayerNameDisplay, 1}};
  for (const Tag& t : kTags) {
    SCOPED_TRACE(t.mId);
    const Profile& p = P(t.mId);
    if (t.mAnchor < 0) {
      EXPECT_FALSE(p.mNameDisplay);
      EXPECT_FALSE(p.mPointDisplay);
      EXPECT_EQ(p.mName, "") << "a bot without a tag gets no name";
    } else {
      SceneObject& aAnchor = *(*t.mAnchors)[static_cast<std::size_t>(t.mAnchor)];
      EXPECT_TRUE(aAnchor.ActiveSelf());
      EXPECT_EQ(p.mNameDisplay.Get(), aAnchor.FindChild("Name")->GetComponent<TextLabel3D>());
      EXPECT_EQ(p.mPointDisplay.Get(), aAnchor.FindChild("Point")->GetComponent<TextLabel3D>());
      EXPECT_EQ(p.mNameDisplay->GetText(), p.mName);
      if (t.mId == 0) {
        EXPECT_EQ(p.mName, "Tellomy") << "the human player's own name";
      } else {
        EXPECT_TRUE(p.mName == "Quorrin" || p.mName == "Vell") << "a whole name from the file: " << p.mName;
      }
    }
    // Filled from the body.
    const PlayerProperties& aIdentity = *p.mPlayer->GetComponent<PlayerProperties>();
    EXPECT_EQ(p.mTeam, aIdentity.mTeamId);
    EXPECT_EQ(p.mModel, aIdentity.mModel);
    EXPECT_EQ(p.mHeadPlace, aIdentity.mHeadPlace);
    EXPECT_EQ(p.mChasingBallId, -1);
    EXPECT_EQ(p.mBallPowerSelected, BallPowers::None);
    EXPECT_EQ(p.mBotMovement.Get(), BodyOf(t.mId).mBotMovement);
    EXPECT_EQ(p.mBotShooting.Get(), BodyOf(t.mId).mBotShooting);
    EXPECT_EQ(p.mPlayerMovement.Get(), BodyOf(t.mId).mPlayerMovement);
  }
  EXPECT_FALSE(mRoster->mRedPlayerNameDisplay[2]->ActiveSelf()) << "an anchor nobody needs stays off";
}

TEST_F(PlayerStatsRosterTest, HumanPlayerWearsTheSelectedHatPlacedOnTheHead) {
  Body& aHuman = AddListed(0, 0, {0, 0, 0});
  SceneObject& aOld = GetScene().CreateObject("OldHat", aHuman.mHead);
  StoreManager& aStore = mManagers->AddComponent<StoreManager>();
  // Two hats are on offer, and the setting below picks 1. Crown is second in the list and also
  // carries the number 1, so Cap must not appear.
  aStore.mAccessoryInfo.push_back({"Cap", 0, WriteTemplate("cap.json", R"({ "name": "Cap" })")});
  aStore.mAccessoryInfo.push_back({"Crown", 1, WriteTemplate("crown.json", R"({ "name": "Crown" })")});
  aStore.mLocalPositionInfo.push_back({"hats", StoreManager::AccessoryType::Hat, {0, 0.2f, 0}, {0, 90, 0}, {2, 2, 2}});
  SettingsStore::Instance().SetInt(PlayerPrefHandler::mPlayerAccessory, 1);
  Frames(1);
  EXPECT_FALSE(aOld.ActiveSelf());
  SceneObject* aHat = aHuman.mHead->FindChild("Crown");
  ASSERT_NE(aHat, nullptr);
  EXPECT_EQ(aHuman.mHead->FindChild("Cap"), nullptr);
  EXPECT_EQ(aHat->GetTransform().LocalPosition(), (Vec3{0, 0.2f, 0}));
  // Rotations are compared by the angle between them, as rounding can differ and a quaternion and
  // its negative are the same rotation.
  EXPECT_LT(Quat::Angle(aHat->GetTransform().LocalRotation(), Quat::Euler({0, 90, 0})), 0.01f);
  EXPECT_EQ(aHat->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace vx
