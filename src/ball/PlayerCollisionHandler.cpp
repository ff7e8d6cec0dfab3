#include "ball/PlayerCollisionHandler.h"

#include "core/PlayerProperties.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerCollisionHandler);

void PlayerCollisionHandler::DescribeFields(FieldTable<PlayerCollisionHandler>& pTable) {
  pTable.Field("mPlayerProperty", &PlayerCollisionHandler::mPlayerProperty)
      .Field("mCollisionFunctionId", &PlayerCollisionHandler::mCollisionFunctionId)
      .Field("mTriggerFunctionId", &PlayerCollisionHandler::mTriggerFunctionId);
}

void PlayerCollisionHandler::CopyIdentity() {
  if (const PlayerProperties* aProperty = mPlayerProperty.Get()) {
    mPlayerId = aProperty->mPlayerId;
    mTeamId = aProperty->mTeamId;
  }
}

// Copied when created as well as at start: the first physics step of a scene runs before any
// component has started.
void PlayerCollisionHandler::Awake() { CopyIdentity(); }

void PlayerCollisionHandler::Start() { CopyIdentity(); }

int PlayerCollisionHandler::PlayerId() const {
  const PlayerProperties* aProperty = mPlayerProperty.Get();
  return aProperty ? aProperty->mPlayerId : mPlayerId;
}

void PlayerCollisionHandler::OnCollisionEnter(const Collision& pCollision) {
  if (mCollisionFunctionId != PlayerColliderManager::CollisionFunctionId::HandleDamage) return;
  // A body's object also hears the contacts of its child colliders; only this collider's count.
  if (!pCollision.mThisCollider || &pCollision.mThisCollider->GetObject() != &GetObject()) return;
  if (PlayerColliderManager* aManager = PlayerColliderManager::mInstance.Get())
    aManager->HandleCollision(PlayerId(), pCollision, mCollisionFunctionId);
}

void PlayerCollisionHandler::OnTriggerEnter(Collider& pOther) {
  if (PlayerColliderManager* aManager = PlayerColliderManager::mInstance.Get())
    aManager->HandleTriggerEnter(PlayerId(), pOther, mTriggerFunctionId);
}

// Every step a ball stays inside counts as well: a player who could not take a ball when it came
// in (holding another) takes it as soon as the hands are free.
void PlayerCollisionHandler::OnTriggerStay(Collider& pOther) { OnTriggerEnter(pOther); }

}  // namespace vx
