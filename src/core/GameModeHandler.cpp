/*
 * Applies the rules that depend on the game mode: whether players may respawn and when a
 * one-on-one match is won. Points and the game-over state come from the match screens through a
 * hook, and the winner goes back the same way. The one kept handler also listens for scene loads
 * to start the power tutorial.
 */
#include "core/GameModeHandler.h"

#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"

namespace vx {

VX_REGISTER_COMPONENT(GameModeHandler);

// The first handler is kept for the whole program; the copy that each later load of its scene
// brings along is thrown away, so the kept handler's state survives.
void GameModeHandler::Awake() {
  if (mInstance) {
    if (mInstance.Get() != this) Scene::Destroy(GetObject());
    return;
  }
  mInstance = this;
  GetObject().DontDestroyOnLoad();
  SceneManager::Instance().SceneLoaded.Subscribe(this, &GameModeHandler::OnSceneLoaded);
}

void GameModeHandler::OnDestroy() {
  SceneManager::Instance().SceneLoaded.Unsubscribe(this, &GameModeHandler::OnSceneLoaded);
}

// With no match screens registered the match counts as still running, so every mode but the league
// allows a respawn.
bool GameModeHandler::GetRespawnCondition() {
  if (mGameMode == GameMode::LeagueMode) return false;
  const MatchScreens* aScreens = Hook<MatchScreens>::Get();
  return !(aScreens && aScreens->IsGameOver());
}

// A side must exceed the limit, not just reach it. With limit L, L against L gives -1, L + 1
// against L gives 0, and L against L + 1 gives 1.
int GameModeHandler::OneVOneWinner(int pBluePoints, int pRedPoints) {
  if (pBluePoints <= kOneVOnePointsToBeat && pRedPoints <= kOneVOnePointsToBeat) return -1;
  return pBluePoints < pRedPoints ? 1 : 0;
}

void GameModeHandler::GetGameOverfor1v1() {
  if (mGameMode != GameMode::OneVOneMode) return;
  MatchScreens* aScreens = Hook<MatchScreens>::Get();
  if (!aScreens) return;
  const int aWinner = OneVOneWinner(aScreens->TeamPoints(PlayerStats::kBlueTeam), aScreens->TeamPoints(PlayerStats::kRedTeam));
  if (aWinner >= 0) aScreens->GameOver(aWinner);
}

void GameModeHandler::OnSceneLoaded(int pBuildIndex) {
  if (!mPowerUseTutorialActivate || pBuildIndex != kPracticeBuildIndex) return;
  if (TutorialSteps* aTutorial = Hook<TutorialSteps>::Get()) aTutorial->PowerUseTutSteps(1);
}

}  // namespace vx
