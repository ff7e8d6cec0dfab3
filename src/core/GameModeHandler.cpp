#include "core/GameModeHandler.h"

#include "flow/UIManager.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "services/TutorialManager.h"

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

bool GameModeHandler::GetRespawnCondition() {
  if (mGameMode == GameMode::LeagueMode) return false;
  const UIManager* aUi = UIManager::mInstance.Get();
  return !(aUi && aUi->mGameOver);
}

int GameModeHandler::OneVOneWinner(int pBluePoints, int pRedPoints) {
  if (pBluePoints <= kOneVOnePointsToBeat && pRedPoints <= kOneVOnePointsToBeat) return -1;
  return pBluePoints < pRedPoints ? 1 : 0;
}

void GameModeHandler::GetGameOverfor1v1() {
  if (mGameMode != GameMode::OneVOneMode) return;
  UIManager* aUi = UIManager::mInstance.Get();
  if (!aUi) return;
  const int aWinner = OneVOneWinner(aUi->mBluePointsValue, aUi->mRedPointsValue);
  if (aWinner >= 0) aUi->GameOver(aWinner);
}

void GameModeHandler::OnSceneLoaded(int pBuildIndex) {
  if (!mPowerUseTutorialActivate || pBuildIndex != kPracticeBuildIndex) return;
  if (TutorialManager* aTutorial = TutorialManager::mInstance.Get()) aTutorial->PowerUseTutSteps(1);
}

}  // namespace vx
