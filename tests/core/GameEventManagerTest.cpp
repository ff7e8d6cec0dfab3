// Pause and resume need a listener; ball claims raise nothing; the roster's profiles are taken at start.
#include "core/GameEventManager.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace vx {
namespace {

// Drives the static game events with handlers that record or count their calls, then looks players
// up in the roster. GamePaused and GameResumed change the shared mGamePaused flag only once their
// own event has a subscriber, so the order of subscribing and calling matters.
class GameEventManagerTest : public test::EngineFixture {};

TEST_F(GameEventManagerTest, PauseAndResumeChangeNothingWithoutAListener) {
  std::vector<std::string> aCalls;
  GameEventManager::GamePaused();
  EXPECT_FALSE(GameEventManager::mGamePaused);

  GameEventManager::OnPause.Subscribe(this, [&] { aCalls.push_back("pause"); });
  GameEventManager::GamePaused();
  EXPECT_TRUE(GameEventManager::mGamePaused);
  GameEventManager::GameResumed();
  EXPECT_TRUE(GameEventManager::mGamePaused) << "nobody listens to OnResume yet";

  GameEventManager::OnResume.Subscribe(this, [&] { aCalls.push_back("resume"); });
  GameEventManager::GameResumed();
  EXPECT_FALSE(GameEventManager::mGamePaused);
  // Four calls were made but only two are recorded: a call made before its event had a listener is
  // not kept and delivered later.
  EXPECT_EQ(aCalls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(GameEventManagerTest, ClaimingAndLeavingABallRaiseNothing) {
  int aRaised = 0;
  GameEventManager::OnPlayerClaimingBall.Subscribe(this, [&](int, int) { ++aRaised; });
  GameEventManager::OnPlayerLeavingBall.Subscribe(this, [&](int, int) { ++aRaised; });
  GameEventManager::ClaimingBall(3, 1);
  GameEventManager::LeavingBall(3, 1);
  EXPECT_EQ(aRaised, 0);
}

TEST_F(GameEventManagerTest, RosterProfilesAreFoundById) {
  PlayerStats& aRoster = GetScene().CreateObject("Roster").AddComponent<PlayerStats>();
  aRoster.mPlayerProfiles.resize(3);
  aRoster.mPlayerProfiles[0].mPlayerID = 0;
  aRoster.mPlayerProfiles[1].mPlayerID = 7;
  aRoster.mPlayerProfiles[2].mPlayerID = 4;
  GameEventManager& aEvents = GetScene().CreateObject("Events").AddComponent<GameEventManager>();
  Frames(1);
  EXPECT_EQ(GameEventManager::mInstance.Get(), &aEvents);
  // Addresses are compared, so Find must hand out the roster's own profile and not a copy. ID 7
  // sits at index 1: an ID is not a position in the list.
  EXPECT_EQ(PlayerStats::Find(7), &aRoster.mPlayerProfiles[1]);
  EXPECT_EQ(PlayerStats::Find(4), &aRoster.mPlayerProfiles[2]);
  // An unknown ID gives null, which a caller has to check for.
  EXPECT_EQ(PlayerStats::Find(5), nullptr);
  EXPECT_EQ(PlayerStats::Profiles().size(), 3u);
}

}  // namespace
}  // namespace vx
