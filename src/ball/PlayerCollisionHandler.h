#pragma once
// PlayerCollisionHandler: sits on one collider of a player body and forwards what touches it to
// contact dispatch: a strike on the damage sensor, or a ball inside a hold, attract or claim volume.
#include "ball/PlayerColliderManager.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PlayerProperties;

class PlayerCollisionHandler : public Component {
 public:
  // Set in the scene.
  Ref<PlayerProperties> mPlayerProperty;
  /// HandleDamage on the solid collider named "DamageSensor"; None elsewhere.
  PlayerColliderManager::CollisionFunctionId mCollisionFunctionId = PlayerColliderManager::CollisionFunctionId::None;
  /// What a ball inside this trigger volume means.
  PlayerColliderManager::TriggerFunctionId mTriggerFunctionId = PlayerColliderManager::TriggerFunctionId::None;

  /// Copied from mPlayerProperty; mTeamId tells ball management a thrower's team-mates.
  int mPlayerId = 0;
  int mTeamId = 0;

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const Collision& pCollision) override;
  void OnTriggerEnter(Collider& pOther) override;
  void OnTriggerStay(Collider& pOther) override;

  static void DescribeFields(FieldTable<PlayerCollisionHandler>& pTable);

 private:
  void CopyIdentity();
  int PlayerId() const;
};

}  // namespace vx
