#include "ball/BallColliderHandler.h"

#include "ball/BallProperty.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace vx {

VX_REGISTER_COMPONENT(BallColliderHandler);

void BallColliderHandler::DescribeFields(FieldTable<BallColliderHandler>& pTable) {
  pTable.Field("mBallProperty", &BallColliderHandler::mBallProperty)
      .Field("mFunctionID", &BallColliderHandler::mFunctionID);
}

BallColliderHandler* BallColliderHandler::Of(const Collider& pCollider) {
  return pCollider.GetObject().GetComponent<BallColliderHandler>();
}

void BallColliderHandler::CopyBallId() {
  if (const BallProperty* aProperty = mBallProperty.Get()) mBallId = aProperty->mBallID;
}

// Copied when created as well as at start: the first physics step of a scene runs before any
// component has started, and a ball may already be touching something then.
void BallColliderHandler::Awake() { CopyBallId(); }

void BallColliderHandler::Start() { CopyBallId(); }

void BallColliderHandler::OnCollisionEnter(const Collision& pCollision) {
  // On the ball's body this also hears the contacts of the body's other colliders (the damage
  // sphere): the ball meets the floor or a wall with whichever of its shapes comes first.
  if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->HandleCollision(mBallId, pCollision, mFunctionID);
}

}  // namespace vx
