#pragma once
// BallColliderHandler: sits on a ball collider, names the ball to whatever touches it (players'
// volumes and sensors, the ball pushers, the net) and reports the collider's physical contacts.
#include "ball/BallManagement.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class BallProperty;
class Collider;

class BallColliderHandler : public Component {
 public:
  // Set in the scene.
  Ref<BallProperty> mBallProperty;
  /// Reflect: a contact of this collider may make a thrown ball harmless. Damage and None only
  /// identify the ball.
  BallManagement::CollisionFunctionId mFunctionID = BallManagement::CollisionFunctionId::None;

  /// Copied from mBallProperty.
  int mBallId = 0;

  /// The ball a collider belongs to: the handler on the collider's own object, or null when the
  /// collider is not a ball's.
  static BallColliderHandler* Of(const Collider& pCollider);

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const Collision& pCollision) override;

  static void DescribeFields(FieldTable<BallColliderHandler>& pTable);

 private:
  void CopyBallId();
};

}  // namespace vx
