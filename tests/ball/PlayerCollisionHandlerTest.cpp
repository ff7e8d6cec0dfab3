// A match court read from a scene file (every match component by its scene name and fields): the
// human player takes the ball through its hold volume, throws it, and the ball, marked by the
// net, strikes the Red bot's damage sensor through real physics.
#include "ball/PlayerCollisionHandler.h"

#include <gtest/gtest.h>

#include "ball/BallManagement.h"
#include "core/GameModeHandler.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerStats.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/TextLabel3D.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx {
namespace {

class PlayerCollisionHandlerTest : public test::StoreFixture<test::EngineFixture> {
 protected:
  void TearDown() override {
    StoreFixture::TearDown();
    GameModeHandler::SetGameMode(GameModeHandler::GameMode::PracticeMode);
  }
};

TEST_F(PlayerCollisionHandlerTest, ThrownBallStrikingAnOpponentsSensorIsAHitThatSeatsAndReturnsIt) {
  GameModeHandler::SetGameMode(GameModeHandler::GameMode::DeathMatchMode);
  UseScene(SceneLoader::LoadFile(VEXHURL_TEST_DATA_DIR "/match_court.json"));
  Frames(6);
  std::map<int, PlayerStats::PlayerProfile*>& aPlayers = PlayerStats::mInstance->mPlayerProfileAccessor;
  BallProfile& aBall = BallManagement::mInstance->mBallProfiles.at(0);
  ASSERT_EQ(aPlayers.size(), 2u);
  ASSERT_EQ(aPlayers.at(0)->mHeldBall, &aBall) << "taken through the hold volume";
  EXPECT_EQ(aPlayers.at(6)->mName.empty(), false) << "the bot is named from the name asset";

  PlayerColliderManager::mInstance->ThrowPlayerBall(0, {0, 0, 1}, {0, 0, 4});
  aBall.mLethalTeam = 1;  // as the net marks it on crossing
  for (int i = 0; i < 120 && aPlayers.at(6)->mPlayerHitPoints == 0; ++i) Frames(1);
  EXPECT_EQ(aPlayers.at(6)->mPlayerHitPoints, 1);
  EXPECT_EQ(aPlayers.at(0)->mPlayerKillPoints, 1);
  EXPECT_FALSE(aBall.mLethalMode);
  EXPECT_EQ(aBall.mLethalTeam, -1);
  // Out to its seat and, outside the league, straight back at the Red spawn point.
  EXPECT_EQ(aPlayers.at(6)->mPlayer->GetTransform().Position(), (Vec3{2, 0, 6}));
  EXPECT_EQ(PlayerCoordinator::mInstance->mActiveMembers.at(1), (std::vector<int>{6}));
  EXPECT_EQ(aPlayers.at(6)->mPointDisplay->GetText(), "-1");
}

}  // namespace
}  // namespace vx
