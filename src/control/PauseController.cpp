/*
 * Splits asking from acting: Esc, the buttons and OnDisable only raise the game-wide events, and
 * the handlers that OnEnable subscribes change mPaused, the time scale and the panel. A pause
 * raised elsewhere therefore takes the same path. mPaused is the shared state by which requests
 * and handlers ignore a repeat.
 */
#include "control/PauseController.h"

#include "core/GameEventManager.h"
#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiActions.h"

namespace vx {

VX_REGISTER_COMPONENT(PauseController);
VX_REGISTER_UI_ACTION(PauseController, Pause);
VX_REGISTER_UI_ACTION(PauseController, Resume);
VX_REGISTER_UI_ACTION(PauseController, TogglePause);

void PauseController::DescribeFields(FieldTable<PauseController>& pTable) {
  pTable.Field("mPanel", &PauseController::mPanel)
      .Field("mPauseButton", &PauseController::mPauseButton)
      .Field("mResumeButton", &PauseController::mResumeButton)
      .Field("mFreezeTime", &PauseController::mFreezeTime);
}

void PauseController::Awake() {
  ShowPanel(false);
  // The listeners hold a Ref and check it at every click, so a button that outlives this component
  // calls nothing.
  Ref<PauseController> aSelf = this;
  if (Button* aPause = mPauseButton.Get())
    aPause->mOnClick.AddListener([aSelf] { if (PauseController* c = aSelf.Get()) c->Pause(); });
  if (Button* aResume = mResumeButton.Get())
    aResume->mOnClick.AddListener([aSelf] { if (PauseController* c = aSelf.Get()) c->Resume(); });
}

void PauseController::OnEnable() {
  GameEventManager::OnPause.Subscribe(this, &PauseController::OnGamePaused);
  GameEventManager::OnResume.Subscribe(this, &PauseController::OnGameResumed);
}

void PauseController::OnDisable() {
  // Leaving the scene while paused must not leave the next one frozen.
  if (mPaused) GameEventManager::GameResumed();
  // Unsubscribing has to follow the resume event: OnGameResumed is what clears mPaused and
  // restores the time scale, and it must still be listening.
  GameEventManager::OnPause.Unsubscribe(this, &PauseController::OnGamePaused);
  GameEventManager::OnResume.Unsubscribe(this, &PauseController::OnGameResumed);
}

void PauseController::Update() {
  if (Input::GetKeyDown(Input::Key::Escape)) TogglePause();
}

void PauseController::TogglePause() {
  if (mPaused) {
    Resume();
  } else {
    Pause();
  }
}

void PauseController::Pause() {
  if (!mPaused) GameEventManager::GamePaused();
}

void PauseController::Resume() {
  if (mPaused) GameEventManager::GameResumed();
}

void PauseController::OnGamePaused() {
  // A second pass would spoil the saved scale: from a scale of 1, the first pause saves 1 and sets
  // 0, and a repeat would save that 0 for the resume to put back.
  if (mPaused) return;
  mPaused = true;
  if (mFreezeTime) {
    mScaleBefore = Time::TimeScale();
    Time::SetTimeScale(0);
  }
  ShowPanel(true);
}

void PauseController::OnGameResumed() {
  if (!mPaused) return;
  mPaused = false;
  if (mFreezeTime) Time::SetTimeScale(mScaleBefore);
  ShowPanel(false);
}

void PauseController::ShowPanel(bool pShow) {
  if (SceneObject* aPanel = mPanel.Get()) aPanel->SetActive(pShow);
}

}  // namespace vx
