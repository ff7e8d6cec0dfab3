#include "powers/MeteorBallScript.h"

#include "ball/BallManagement.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(MeteorBallScript);

Vec3 MeteorBallScript::SetCustomDirection(Vec3, Vec3, int pBallId, int) {
  if (BallProfile* aBall = FindBall(pBallId)) {
    // A saved speed not yet given back stays: the ball's speed is the raised one by then.
    mOriginalSpeed.try_emplace(pBallId, aBall->mSpeed);
    aBall->mSpeed = mSpeedIncreased;
  }
  return Vec3::Zero();
}

void MeteorBallScript::UseBallPower(int pBallId) {
  const BallProfile* aBall = FindBall(pBallId);
  if (!aBall) return;
  Ref<SceneObject>& aUsual = mBallDefaultParticles[pBallId];
  if (!aUsual)
    if (const SceneObject* aSphere = aBall->mDamageSphere.Get(); aSphere && aSphere->ChildCount() > 0)
      aUsual = aSphere->GetChild(0);
  if (SceneObject* aObject = aUsual.Get()) aObject->SetActive(false);
  ApplyBallParticles(pBallId);
}

void MeteorBallScript::DiffuseBallPower(int pBallId) {
  BallProfile* aBall = FindBall(pBallId);
  if (!aBall) return;
  // Only a ball whose speed was saved gets one back: a ball never thrown as a meteor keeps its own.
  if (auto it = mOriginalSpeed.find(pBallId); it != mOriginalSpeed.end()) {
    aBall->mSpeed = it->second;
    mOriginalSpeed.erase(it);
  }
  DiffuseBallParticles(pBallId);
  if (auto it = mBallDefaultParticles.find(pBallId); it != mBallDefaultParticles.end())
    if (SceneObject* aObject = it->second.Get()) aObject->SetActive(true);
}

}  // namespace vx
