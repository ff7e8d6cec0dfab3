/*
 * Runs one routine per powered ball that enlarges it and draws it to a fixed height, until
 * DiffuseBallPower stops it. mBloatBallRoutines ties start and stop together by ball id.
 */
#include "powers/BloatBallScript.h"

#include <algorithm>

#include "ball/BallManagement.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(BloatBallScript);

void BloatBallScript::UseBallPower(int pBallId) {
  const BallProfile* aBall = FindBall(pBallId);
  if (!aBall) return;
  RoutineHandle& aRoutine = mBloatBallRoutines[pBallId];
  // Stops a routine left from an earlier throw, since two would both write the ball's scale and
  // position.
  StopRoutine(aRoutine);
  aRoutine = StartRoutine(BloatRoutine(aBall->mBallObject));
  ApplyBallParticles(pBallId);
}

Routine BloatBallScript::BloatRoutine(Ref<SceneObject> pBall) {
  const Vec3 aTarget = Vec3::One() * kBloatScale;
  float aElapsed = 0;
  co_await NextFrame();
  while (true) {
    aElapsed += Time::DeltaTime();
    const float t = std::clamp(aElapsed, 0.0f, 1.0f);
    if (SceneObject* aBall = pBall.Get()) {
      Transform& aTransform = aBall->GetTransform();
      aTransform.SetLocalScale(Vec3::Lerp(Vec3::One(), aTarget, t));
      const Vec3 aAt = aTransform.Position();
      // The blend starts from the current height each frame, so the drop outpaces the growth: at t
      // = 0.5 the scale is 1.45, and a ball at height 2 moves to 1.3.
      aTransform.SetPosition(Vec3::Lerp(aAt, Vec3{aAt.x, kBloatHeight, aAt.z}, t));
    }
    co_await NextFrame();
  }
}

void BloatBallScript::DiffuseBallPower(int pBallId) {
  if (auto it = mBloatBallRoutines.find(pBallId); it != mBloatBallRoutines.end()) {
    // Stopped before the scale is reset, or the next frame would enlarge the ball again.
    StopRoutine(it->second);
    if (const BallProfile* aBall = FindBall(pBallId))
      if (SceneObject* aObject = aBall->mBallObject.Get()) aObject->GetTransform().SetLocalScale(Vec3::One());
  }
  DiffuseBallParticles(pBallId);
}

Vec3 BloatBallScript::SetCustomDirection(Vec3, Vec3, int, int) { return Vec3::Zero(); }

}  // namespace vx
