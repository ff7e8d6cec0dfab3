#pragma once
// BallManagement: owns every ball of the court and each change of a ball's state: a free ball is
// drawn to a player, held in front of the holder, thrown in a straight line, made harmless at its
// first contact with anything but an opponent, and dropped when its holder goes out.
#include <map>
#include <vector>

#include "core/BallProfile.h"
#include "core/CachedBounds.h"
#include "core/MatchHooks.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PlayerCoordinator;
class Collider;
class RigidBody;
struct Collision;

class BallManagement : public Component, public BallRules {
 public:
  using BallProfile = vx::BallProfile;
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// What a ball collider's physical contacts mean.
  enum class CollisionFunctionId { None = 0, Damage = 1, Reflect = 2 };

  /// Where a holder carries its ball, world units above the floor.
  static constexpr float kHoldHeight = 1.0f;
  /// How far ahead of the holder (along z, times the direction's z) a throw starts.
  static constexpr float kThrowLead = 1.1f;
  /// A thrown ball crosses the court within a few seconds; one still lethal after this many game
  /// seconds is stuck and made harmless.
  static constexpr float kMaxFlightSeconds = 8.0f;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<BallManagement> mInstance;

  // Set in the scene.
  /// Height at which a throw starts, world units.
  float mHeight = 1;
  Ref<SceneObject> mBallParent;
  /// The balls, by id (links name a ball by its index here): never resized after creation.
  std::vector<BallProfile> mBallProfiles;
  /// The matchmaking imitation (a MatchIntro); none in the practice scene.
  Ref<Component> mNetworkBox;
  /// Speed of a ball drawn to a player, world units per second.
  float mSpeed = 20;
  /// The inside of the court's walls: a free ball found outside it is out of everybody's reach and
  /// goes back to its starting spot. None: no check.
  Ref<Collider> mInPlayArea;

  Ref<PlayerCoordinator> mCoordinator;
  /// The human player has taken a ball and not yet thrown it (tutorial progress).
  bool mCheck = false;

  /// True when 0 <= pBallId < number of balls.
  bool CheckList(int pBallId) const;
  /// A contact of a ball collider: Reflect diffuses the ball, other functions do nothing.
  void HandleCollision(int pBallId, const Collision& pCollision, CollisionFunctionId pFunctionId);
  /// A player takes a ball; a ball already held keeps its holder.
  void StartHoldingBall(int pBallId, int pPlayerId);
  /// A free ball starts moving to the player; lethal, held and already drawn balls are refused.
  void StartAttractingBall(int pPlayerId, int pBallId);
  /// Launches the ball from throw height along pDirection and makes it lethal.
  void ThrowBall(int pBallId, Vec3 pDirection, BallPowers pBallPower);
  /// A physical contact of a Reflect collider: makes a thrown ball harmless unless the contact is
  /// an opponent's damage sensor (a hit is contact dispatch's to decide).
  void DiffuseBall(int pBallId, const Collision& pCollision);
  /// Contact dispatch accepted a hit of this ball on pPlayerId: the ball is made harmless.
  void HandleDamage(int pBallId, int pPlayerId);
  /// The player's held ball falls free (mLethalTeam and the power marker are kept). pBallId is
  /// not used; the caller clears the player's own holding fields.
  void DropBall(int pPlayerId, int pBallId) override;
  /// Makes a thrown ball harmless.
  void DeactivateBall(BallProfile& aBallProfile, int aPlayerIndex);
  /// A thrown ball struck something that is not a hit: harmless, with the diffuse sound and the hit
  /// effect at the contact's first point.
  void MakeHarmless(int pBallId, const Collision& pCollision);
  /// The player went out: balls drawn to it stop where they are, and balls its bot was running for
  /// may be chased by others.
  void ReleasePlayersBalls(int pPlayerId) override;

  /// Brings back into play every ball that left the court or got stuck in flight. Every frame.
  void KeepBallsInPlay();

  // Routines.
  Routine HoldBall(Ref<RigidBody> pBall, Ref<SceneObject> pHolder);
  Routine AttractBall(Ref<RigidBody> pBall, Ref<SceneObject> pPlayer);
  Routine CheckForStep();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void DescribeFields(FieldTable<BallManagement>& pTable);

 private:
  CachedBounds mInPlayBounds;
  /// The ball lies free and still at its starting spot, chased and drawn by nobody.
  void ReturnToOrigin(BallProfile& aBall);
  /// Ends the ball's drawing in, if any.
  void StopAttracting(BallProfile& aBall);
};

}  // namespace vx

VX_ENUM_NAMES(vx::BallManagement::CollisionFunctionId, {"None", vx::BallManagement::CollisionFunctionId::None},
              {"Damage", vx::BallManagement::CollisionFunctionId::Damage},
              {"Reflect", vx::BallManagement::CollisionFunctionId::Reflect});
