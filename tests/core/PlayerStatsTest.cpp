// The player profile record: a new one is all zero, false or none; a scene can list profiles.
#include "core/PlayerStats.h"

#include <gtest/gtest.h>

#include "platform/io/ReadContext.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

using Profile = PlayerStats::PlayerProfile;
using BallPowers = PowerHandler::BallPowers;
using PlayerPowers = PowerHandler::PlayerPowers;

class PlayerStatsTest : public test::EngineFixture {};

TEST_F(PlayerStatsTest, NewProfileIsAllZeroFalseOrNone) {
  const Profile p;
  EXPECT_TRUE(p.mName.empty());
  EXPECT_EQ(p.mSpeed, 0.0f);
  // Links to components still being built are compared by their ids: nothing is looked up.
  for (HandleId aId : {p.mPlayer.Id(), p.mModel.Id(), p.mHeadPlace.Id(), p.mBotMovement.Id(), p.mPlayerMovement.Id(),
                       p.mBotShooting.Id(), p.mNameDisplay.Id(), p.mPointDisplay.Id()})
    EXPECT_FALSE(aId);
  EXPECT_EQ(p.mHeldBall, nullptr);
  EXPECT_EQ(p.mTeamColor, (Color{0, 0, 0, 0}));
  EXPECT_EQ(p.mPlayerColor, (Color{0, 0, 0, 0}));
  for (int v : {p.mPlayerID, p.mTeam, p.mPlayerPoints, p.mPlayerHitPoints, p.mPlayerKillPoints, p.mChasingBallId,
                p.mBallPowerCount, p.mSecBallPowerCount, p.mPlayerPowerCount, p.mSecPlayerPowerCount})
    EXPECT_EQ(v, 0);
  EXPECT_FALSE(p.mPlayerHolder || p.mPlayerHolding || p.mBallAttracting);
  for (BallPowers v : {p.mBallPowersActivated, p.mBallPowerSelected, p.mSecondaryBallPowerSelected})
    EXPECT_EQ(v, BallPowers::None);
  for (PlayerPowers v : {p.mPlayerPowersActivated, p.mPlayerPowersSelected, p.mSecondaryPlayerPowerSelected})
    EXPECT_EQ(v, PlayerPowers::None);
}

TEST_F(PlayerStatsTest, SceneListsProfilesByTheirFieldNames) {
  SceneObject& aBody = GetScene().CreateObject("Body");
  const Json aList = Json::parse(R"([
    { "mName": "Zarvik", "mPlayer": "/Body", "mPlayerID": 3, "mTeam": 1, "mSpeed": 2.5,
      "mBallPowerSelected": "MeteorThrow", "mPlayerPowersSelected": "Shield", "mBallPowerCount": 2,
      "mTeamColor": "#FF000080", "mChasingBallId": -1 },
    { "mName": "Tellomy", "mPlayerID": 0 } ])");
  std::vector<Profile> aProfiles;
  ReadContext aContext("practice.json", GetScene(), nullptr);
  FieldCodec<std::vector<Profile>>::Read(aList, aProfiles, aContext);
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
  EXPECT_EQ(p.mChasingBallId, -1);
  EXPECT_EQ(aProfiles[1].mName, "Tellomy");
}

TEST_F(PlayerStatsTest, DictionaryFindsEveryListedProfileById) {
  PlayerStats& aRoster = GetScene().CreateObject("Roster").AddComponent<PlayerStats>();
  for (int aId : {0, 5, 2}) aRoster.mPlayerProfiles.emplace_back().mPlayerID = aId;
  Build();
  EXPECT_EQ(PlayerStats::mInstance.Get(), &aRoster);
  ASSERT_EQ(aRoster.mPlayerProfileAccessor.size(), 3u);
  for (Profile& p : aRoster.mPlayerProfiles) EXPECT_EQ(aRoster.mPlayerProfileAccessor.at(p.mPlayerID), &p);
}

}  // namespace
}  // namespace vx
