/*
 * Watches the balls inside a trigger volume and nudges the slow ones frame by frame. Entry records
 * a ball by id and starts a routine for it; exit erases the record and stops that routine. Both
 * maps use the ball id as key, and the routine ends itself once its record is gone.
 */
#include "ball/BallPusher.h"

#include "ball/BallColliderHandler.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/RigidBody.h"

namespace vx {

VX_REGISTER_COMPONENT(BallPusher);

void BallPusher::OnTriggerEnter(Collider& pOther) {
  const BallColliderHandler* aHandler = BallColliderHandler::Of(pOther);
  const BallProfile* aBall = aHandler ? BallTable::Find(aHandler->mBallId) : nullptr;
  if (!aBall) return;
  const int aId = aBall->mBallID;
  // A recorded ball entering again is ignored, since a second routine would double its pushes.
  if (mBallsInNet.contains(aId)) return;
  mBallsInNet[aId] = aBall;
  mCheckRoutines[aId] = StartRoutine(CheckBall(aId));
}

void BallPusher::OnTriggerExit(Collider& pOther) {
  const BallColliderHandler* aHandler = BallColliderHandler::Of(pOther);
  if (!aHandler) return;
  const int aId = aHandler->mBallId;
  if (mBallsInNet.erase(aId) == 0) return;
  if (auto it = mCheckRoutines.find(aId); it != mCheckRoutines.end()) {
    StopRoutine(it->second);
    mCheckRoutines.erase(it);
  }
}

// A ball at rest has no direction of its own (its velocity's z is not above 0), so it goes along
// the negative forward axis.
Routine BallPusher::CheckBall(int pBallId) {
  for (;;) {
    auto it = mBallsInNet.find(pBallId);
    if (it == mBallsInNet.end()) co_return;
    const BallProfile* aBall = it->second.Get();
    if (RigidBody* aBody = aBall ? aBall->mBallBody.Get() : nullptr) {
      const Vec3 aVelocity = aBody->Velocity();
      // Moving at 0.5 towards positive z gives an impulse of +1.2 along forward; at 1.4 or faster
      // there is none.
      if (aVelocity.Length() < kSlowSpeed) {
        const float aSide = aVelocity.Normalized().z > 0 ? 1.0f : -1.0f;
        aBody->AddForce(GetTransform().Forward() * (kPushImpulse * aSide), RigidBody::ForceMode::Impulse);
      }
    }
    co_await NextFrame();
  }
}

}  // namespace vx
