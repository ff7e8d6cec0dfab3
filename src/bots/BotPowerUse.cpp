/*
 * Runs an endless loop that waits, then tries to raise a power request for this bot unless the bot
 * is out or the match is over. The out and in events only set a flag, so the loop keeps ticking
 * meanwhile. A successful roll starts a second routine that blocks further requests until the
 * cool-down ends.
 */
#include "bots/BotPowerUse.h"

#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Random.h"

namespace vx {

VX_REGISTER_COMPONENT(BotPowerUse);

void BotPowerUse::OnEnable() {
  PlayerCoordinator::OnOut.Subscribe(this, &BotPowerUse::OnOut);
  PlayerCoordinator::OnIn.Subscribe(this, &BotPowerUse::OnIn);
  const int aWait = static_cast<int>(mWaitTime);
  // Range leaves out its upper bound and the result replaces mWaitTime, so each activation draws
  // from a shorter span: 30 gives 2 to 29, and after a 17 the next gives 2 to 16.
  mWaitTime = static_cast<float>(aWait <= kMinWait ? kMinWait : Random::Range(kMinWait, aWait));
  ActionRoutineInitializer();
  mPlayerProperties = GetObject().GetComponent<PlayerProperties>();
}

void BotPowerUse::OnDisable() {
  PlayerCoordinator::OnOut.Unsubscribe(this, &BotPowerUse::OnOut);
  PlayerCoordinator::OnIn.Unsubscribe(this, &BotPowerUse::OnIn);
}

int BotPowerUse::PlayerId() const {
  const PlayerProperties* aProperties = mPlayerProperties.Get();
  return aProperties ? aProperties->mPlayerId : -1;
}

void BotPowerUse::OnOut(int pPlayerId, int /*pTeamId*/) {
  if (pPlayerId == PlayerId()) mPlayerOut = true;
}

void BotPowerUse::OnIn(int pPlayerId, int /*pTeamId*/) {
  if (pPlayerId == PlayerId()) mPlayerOut = false;
}

void BotPowerUse::ActionRoutineInitializer() {
  StopRoutine(mActionRoutineVariable);
  mActionRoutineVariable = StartRoutine(ActionCoroutine());
}

Routine BotPowerUse::ActionCoroutine() {
  while (true) {
    co_await WaitSeconds(mWaitTime);
    const MatchScreens* aScreens = Hook<MatchScreens>::Get();
    if (!mPlayerOut && !(aScreens && aScreens->IsGameOver())) UsePower();
  }
}

void BotPowerUse::UsePower() {
  if (!mPowersActivated) return;
  if (mPowerProbability < static_cast<float>(Random::Range(0, 100))) return;
  ChoosePowerType();
  // The request brings no answer back, so the cool-down starts whether or not a power was used.
  StopRoutine(mCoolDownRoutine);
  mCoolDownRoutine = StartRoutine(CoolDownRoutine());
}

void BotPowerUse::ChoosePowerType() { OnPowerRequest.Raise(PlayerId(), Random::Range(0, 10) < kPlayerPowerShare); }

Routine BotPowerUse::CoolDownRoutine() {
  mPowersActivated = false;
  co_await WaitSeconds(mCoolDown);
  mPowersActivated = true;
}

}  // namespace vx
