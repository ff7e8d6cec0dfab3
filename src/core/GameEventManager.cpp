/*
 * Raises the pause and resume events, setting the shared flag first so that a handler that reads
 * mGamePaused already sees the new state.
 */
#include "core/GameEventManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(GameEventManager);

void GameEventManager::Awake() {
  if (!mInstance) mInstance = this;
}

void GameEventManager::GamePaused() {
  if (OnPause.HandlerCount() == 0) return;
  mGamePaused = true;
  OnPause.Raise();
}

void GameEventManager::GameResumed() {
  if (OnResume.HandlerCount() == 0) return;
  mGamePaused = false;
  OnResume.Raise();
}

void GameEventManager::ClaimingBall(int /*pPlayerId*/, int /*pBallId*/) {}

void GameEventManager::LeavingBall(int /*pPlayerId*/, int /*pBallId*/) {}

}  // namespace vx
