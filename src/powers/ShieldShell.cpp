/*
 * Stops a dangerous ball at the shield: both trigger callbacks lead to Block, which deactivates
 * the ball, reflects and slows it, and then plays sound, effects and the log event.
 */
#include "powers/ShieldShell.h"

#include "ball/BallColliderHandler.h"
#include "ball/BallManagement.h"
#include "core/PlayerProperties.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(ShieldShell);

void ShieldShell::OnTriggerEnter(Collider& pOther) { Block(pOther); }

void ShieldShell::OnTriggerStay(Collider& pOther) { Block(pOther); }

void ShieldShell::Block(Collider& pOther) {
  const BallColliderHandler* aHandler = BallColliderHandler::Of(pOther);
  BallProfile* aFound = aHandler ? BallTable::Find(aHandler->mBallId) : nullptr;
  const PlayerProperties* aWearer = GetObject().GetComponentInParent<PlayerProperties>();
  if (!aFound || !aWearer) return;
  BallProfile& aBall = *aFound;
  // Copied before DeactivateBall receives the record, so the event below names the thrower as it
  // was at the hit.
  const int aThrower = aBall.mHoldingPlayerIndex;
  // The same test the damage sensor makes for a hit.
  if (!aBall.mLethalMode || aBall.mLethalTeam != aWearer->mTeamId || aThrower == aWearer->mPlayerId) return;
  if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->DeactivateBall(aBall, aThrower);
  ++mBlocked;
  Vec3 aAt = GetObject().GetTransform().Position();
  if (RigidBody* aBody = aBall.mBallBody.Get()) {
    aAt = aBody->Position();
    Vec3 aNormal = aBody->Position() - GetObject().GetTransform().Position();
    // Flattening the normal leaves the vertical speed out of the reflection.
    aNormal.y = 0;
    aNormal = aNormal.Normalized();
    Vec3 v = aBody->Velocity();
    const float aInto = v.x * aNormal.x + v.z * aNormal.z;
    // Only a ball moving inwards is mirrored. With normal (1,0,0), velocity (-10,2,0) gives aInto
    // -10 and becomes (10,2,0); a bounce of 0.35 then leaves (3.5,0.7,0).
    if (aInto < 0) v = v - aNormal * (2 * aInto);
    aBody->SetVelocity(v * mBounce);
  }
  AudioManager::Play(AudioManager::SoundId::Diffuse);
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->SpawnHitFX(aAt, aBall.mBallID);
  // The shell flashes where it was struck.
  if (SceneObject* aFlash = GetObject().FindChild("Flash"))
    if (ParticleEffect* aEffect = aFlash->GetComponent<ParticleEffect>()) {
      aFlash->GetTransform().SetPosition(aAt);
      aEffect->Play(true);
    }
  EventLog::Write("shield_block", {{"player", aWearer->mPlayerId}, {"thrower", aThrower}, {"ball", aBall.mBallID}});
}

}  // namespace vx
