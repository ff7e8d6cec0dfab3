/*
 * Puts a ball power's effects on players and balls through PowerFX. Player effects are kept in two
 * lists by player id, so a later call can hide the copy shown earlier; a ball's effects have no
 * list here and are hidden through the ball object alone.
 */
#include "powers/BallPowerParentScript.h"

#include "ball/BallManagement.h"

namespace vx {

BallProfile* BallPowerParentScript::FindBall(int pBallId) {
  return BallTable::Find(pBallId);
}

void BallPowerParentScript::ApplyPlayerParticles(int pPlayerId) {
  SceneObject* aPlayer = PowerFX::PlayerObject(pPlayerId);
  if (!aPlayer) return;
  PowerFX::ShowCopy(mPlayerActiveParticleList, pPlayerId, mParticleInfo.mActivatingPower, *aPlayer,
                    mParticleInfo.mActivatingParticleInfo);
  PowerFX::ShowCopy(mPlayerPassiveParticleList, pPlayerId, mParticleInfo.mPlayerParticle, *aPlayer,
                    mParticleInfo.mPlayerParticleInfo);
}

void BallPowerParentScript::DiffusePlayerParticles(int pPlayerId) {
  PowerFX::HideCopy(mPlayerActiveParticleList, pPlayerId);
  PowerFX::HideCopy(mPlayerPassiveParticleList, pPlayerId);
}

void BallPowerParentScript::ApplyBallParticles(int pBallId) {
  const BallProfile* aBall = FindBall(pBallId);
  // An unknown id and a ball whose object is gone both end as null here, so neither gets an
  // effect.
  if (SceneObject* aObject = aBall ? aBall->mBallObject.Get() : nullptr)
    PowerFX::AddCopy(mParticleInfo.mBallParticle, *aObject, mParticleInfo.mBallParticleInfo);
}

void BallPowerParentScript::DiffuseBallParticles(int pBallId) {
  const BallProfile* aBall = FindBall(pBallId);
  if (SceneObject* aObject = aBall ? aBall->mBallObject.Get() : nullptr) PowerFX::HideTagged(*aObject);
}

}  // namespace vx
