/*
 * Runs the match clock for the two timed modes and ends the match when it reaches zero. StartTimer
 * shows the display and starts the Timer routine, which takes one off mTimer each second and
 * finally calls EndOfTime. The remaining time lives in mTimer and not in the routine, so pausing
 * simply stops the routine and resuming starts a fresh one that carries on from the same value.
 */
#include "flow/TimerScript.h"

#include <fmt/format.h>

#include "ball/BallManagement.h"
#include "core/GameEventManager.h"
#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "flow/UIManager.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(TimerScript);

namespace {
using GameMode = GameModeHandler::GameMode;
}  // namespace

void TimerScript::DescribeFields(FieldTable<TimerScript>& pTable) {
  pTable.Field("mTimerParent", &TimerScript::mTimerParent)
      .Field("mTimerDisplay", &TimerScript::mTimerDisplay)
      .Field("mCountdown", &TimerScript::mCountdown)
      .Field("mCountDownDisplay", &TimerScript::mCountDownDisplay)
      .Field("mTimer", &TimerScript::mTimer);
}

void TimerScript::Awake() {
  if (!mInstance) mInstance = this;
}

// Paired with OnDisable: the clock hears pause and resume only while this component is enabled.
void TimerScript::OnEnable() {
  GameEventManager::OnPause.Subscribe(this, &TimerScript::OnGamePaused);
  GameEventManager::OnResume.Subscribe(this, &TimerScript::OnGameResumed);
}

void TimerScript::OnDisable() {
  GameEventManager::OnPause.Unsubscribe(this, &TimerScript::OnGamePaused);
  GameEventManager::OnResume.Unsubscribe(this, &TimerScript::OnGameResumed);
}

// Resuming only a clock that ran: a league match, whose clock never starts, must not end when its
// clock reaches zero after a pause.
void TimerScript::OnGamePaused() {
  // Must be read before GamePaused, which stops the routine and would make the answer false.
  mPausedWhileCounting = RoutineScheduler::IsRunning(mTimerRoutine);
  GamePaused();
}

void TimerScript::OnGameResumed() {
  if (mPausedWhileCounting) GameResumed();
  mPausedWhileCounting = false;
}

std::string TimerScript::TimeText(float pSeconds) { return fmt::format("{}", pSeconds); }

void TimerScript::StartTimer() {
  const GameMode aMode = GameModeHandler::mGameMode;
  if (aMode != GameMode::DeathMatchMode && aMode != GameMode::OneVOneMode) return;
  // Replaces the scene's value in this mode; a death match counts down from whatever mTimer holds.
  if (aMode == GameMode::OneVOneMode) mTimer = kOneVOneSeconds;
  if (SceneObject* aParent = mTimerParent.Get()) aParent->SetActive(true);
  if (Text* aDisplay = mTimerDisplay.Get()) aDisplay->SetText(TimeText(mTimer));
  Restart();
}

// Leaves mTimer as it is, so the time left is kept but no longer counted.
void TimerScript::DeactivateTimer() {
  if (SceneObject* aParent = mTimerParent.Get()) aParent->SetActive(false);
  StopRoutine(mTimerRoutine);
}

void TimerScript::GamePaused() { StopRoutine(mTimerRoutine); }

void TimerScript::GameResumed() { Restart(); }

// Stopping first keeps two routines from both counting mTimer down. The one-second wait begins
// anew: a pause 0.7 seconds into a second costs that part, and the next tick comes a full second
// after resuming.
void TimerScript::Restart() {
  StopRoutine(mTimerRoutine);
  mTimerRoutine = StartRoutine(Timer());
}

Routine TimerScript::Timer() {
  // Tested before the wait, so a clock already at zero or below ends the match at once.
  while (mTimer > 0) {
    co_await WaitSeconds(1.0f);
    mTimer -= 1;
    if (Text* aDisplay = mTimerDisplay.Get()) {
      aDisplay->SetText(TimeText(mTimer));
      // In the last seconds the small display gives way to the big countdown.
      if (mTimer <= kLastSeconds)
        if (SceneObject* aParent = aDisplay->GetObject().Parent()) aParent->SetActive(false);
    }
    if (mTimer <= kLastSeconds) {
      if (SceneObject* aCountdown = mCountdown.Get()) aCountdown->SetActive(true);
      if (Text* aBig = mCountDownDisplay.Get()) {
        aBig->SetText(TimeText(mTimer));
        aBig->GetTransform().SetLocalScale(Vec3::Zero());
        Tween::Scale(aBig->GetObject(), Vec3::One(), 0.5f);
      }
    }
  }
  EndOfTime();
}

void TimerScript::EndOfTime() {
  if (SceneObject* aCountdown = mCountdown.Get()) aCountdown->SetActive(false);
  if (PlayerStats* aRoster = PlayerStats::mInstance.Get())
    for (const auto& aProfile : aRoster->mPlayerProfiles)
      if (SceneObject* aPlayer = aProfile.mPlayer.Get()) aPlayer->SetActive(false);
  if (BallManagement* aBalls = BallManagement::mInstance.Get())
    for (const auto& aBall : aBalls->mBallProfiles)
      if (SceneObject* aObject = aBall.mMainBallObject.Get()) aObject->SetActive(false);
  UIManager* aUi = UIManager::mInstance.Get();
  // With no UI manager there are no scores to compare, so players and balls are switched off but
  // no game over is declared.
  if (!aUi) return;
  // Red wins only with strictly more points: 4 to 3 gives 1, while a 3 to 3 tie gives 0, blue.
  const int aWinner = aUi->mRedPointsValue > aUi->mBluePointsValue ? 1 : 0;
  EventLog::Write("clock_end", {{"blue", aUi->mBluePointsValue}, {"red", aUi->mRedPointsValue}, {"winner", aWinner}});
  // Set ahead of GameOver so the reason is already in place when that call runs.
  aUi->mEndReason = "time";
  aUi->GameOver(aWinner);
}

}  // namespace vx
