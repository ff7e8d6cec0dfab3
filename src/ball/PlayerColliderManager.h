#pragma once
// PlayerColliderManager: turns the players' trigger and contact reports into game actions: taking
// a ball, drawing a free ball in, throwing, and being hit, with everything that follows a hit in a
// fixed order (credit the thrower, make the ball harmless, score, send the hit player out).
#include "ball/BallManagement.h"
#include "core/PlayerStats.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;
struct Collision;

class PlayerColliderManager : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// What a ball inside a player's trigger volume means.
  enum class TriggerFunctionId { None = 0, HoldBall = 1, ClaimBall = 2, AttractBall = 3 };
  /// What a physical contact on a player's collider means.
  enum class CollisionFunctionId { None = 0, HandleDamage = 1 };

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<PlayerColliderManager> mInstance;

  void HandleCollision(int pPlayerId, const Collision& pCollision, CollisionFunctionId pFunctionId);
  void HandleTriggerEnter(int pPlayerId, Collider& pCollider, TriggerFunctionId pFunctionId);
  /// No component reports trigger exits to this.
  void HandleTriggerExit(int pPlayerId, Collider& pCollider, TriggerFunctionId pFunctionId);
  void PlayerClaimsBall(int pPlayerId, Collider& pCollider);
  void PlayerLeavesBall(int pPlayerId, Collider& pCollider);
  /// The one way any player throws: the held ball along pThrowDirection; pTargetPos is the point
  /// aimed at (used only by directional ball powers). Does nothing when the player holds no ball.
  void ThrowPlayerBall(int pPlayerId, Vec3 pThrowDirection, Vec3 pTargetPos);

  /// Player pPlayerId takes the ball in its hold volume. A lethal ball, a ball another player
  /// holds, or a second ball while holding one is refused.
  void HoldBall(int pPlayerId, Collider& pCollider);
  void PlayerAttractsBall(int pPlayerId, Collider& pCollider);
  /// A contact on pPlayerId's damage sensor; a hit counts only for a ball whose lethal team is
  /// the player's, and never on the thrower.
  void HandleDamage(int pPlayerId, const Collision& pCollision);
  /// Every other player recorded as holding ball pBallId lets go of it.
  void CheckForOtherHolders(int pBallId, int pHolderId);
  /// Credits the thrower of aBallProfile with the hit on aHitPlayerProfile.
  void HoldingPlayerProcedures(int pPlayerId, BallProfile& aBallProfile, PlayerProfile& aHitPlayerProfile);
  /// Scores the hit: team counter, sound, the hit player's points and hits, the screen labels.
  void InterfaceEffects(PlayerProfile& aHitPlayerProfile);
  /// Seats the hit player and lets the mode bring players back.
  void HitPlayerProcedures(int pPlayerId, PlayerProfile& aHitPlayerProfile);

  void Awake() override;

 private:
  /// The ball a collider belongs to, or null.
  static BallProfile* FindBall(const Collider& pCollider);
};

}  // namespace vx

VX_ENUM_NAMES(vx::PlayerColliderManager::TriggerFunctionId, {"None", vx::PlayerColliderManager::TriggerFunctionId::None},
              {"HoldBall", vx::PlayerColliderManager::TriggerFunctionId::HoldBall},
              {"ClaimBall", vx::PlayerColliderManager::TriggerFunctionId::ClaimBall},
              {"AttractBall", vx::PlayerColliderManager::TriggerFunctionId::AttractBall});
VX_ENUM_NAMES(vx::PlayerColliderManager::CollisionFunctionId,
              {"None", vx::PlayerColliderManager::CollisionFunctionId::None},
              {"HandleDamage", vx::PlayerColliderManager::CollisionFunctionId::HandleDamage});
