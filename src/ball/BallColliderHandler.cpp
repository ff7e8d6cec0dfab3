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
  // A body's object also hears the contacts of its child colliders; only this collider's count.
  if (!pCollision.mThisCollider || &pCollision.mThisCollider->GetObject() != &GetObject()) return;
  if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->HandleCollision(mBallId, pCollision, mFunctionID);
}

}  // namespace vx
