/*
 * Shows and hides a player power's two effects through PowerFX, keeping the copies by player id so
 * that DiffusePlayerParticles hides what ApplyPlayerParticles showed.
 */
#include "powers/PlayerPowerParentScript.h"

namespace vx {

void PlayerPowerParentScript::ApplyPlayerParticles(int pPlayerId) {
  SceneObject* aPlayer = PowerFX::PlayerObject(pPlayerId);
  // With no player object there is nothing to carry the effects, so neither list changes.
  if (!aPlayer) return;
  PowerFX::ShowCopy(mPlayerActiveParticleList, pPlayerId, mParticleInfo.mActivatingPower, *aPlayer,
                    mParticleInfo.mActivatingPowerInfo);
  PowerFX::ShowCopy(mPlayerPassiveParticleList, pPlayerId, mParticleInfo.mPlayerParticle, *aPlayer,
                    mParticleInfo.mPlayerParticleInfo);
}

void PlayerPowerParentScript::DiffusePlayerParticles(int pPlayerId) {
  PowerFX::HideCopy(mPlayerActiveParticleList, pPlayerId);
  PowerFX::HideCopy(mPlayerPassiveParticleList, pPlayerId);
}

}  // namespace vx
