#include "powers/FXManager.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/ParticleEffect.h"

namespace vx {

VX_REGISTER_COMPONENT(FXManager);

void FXManager::DescribeFields(FieldTable<FXManager>& pTable) {
  pTable.Field("mFXParent", &FXManager::mFXParent)
      .Field("mDamageFX", &FXManager::mDamageFX)
      .Field("mHitFX", &FXManager::mHitFX);
}

void FXManager::Awake() {
  if (!mInstance) mInstance = this;
}

void FXManager::Replay(SceneObject& pCopy, Vec3 pLocalPoint) {
  pCopy.SetActive(true);
  pCopy.GetTransform().SetLocalPosition(pLocalPoint);
  pCopy.GetTransform().SetLocalRotation(Quat::Identity());
  if (ParticleEffect* aEffect = pCopy.GetComponent<ParticleEffect>()) {
    aEffect->Clear(true);
    aEffect->Play(true);
  }
}

SceneObject& FXManager::MakeCopy(const TemplateRef& pTemplate, Vec3 pWorldPoint) {
  SceneObject& aCopy = pTemplate.Instantiate(GetScene(), mFXParent.Get());
  aCopy.GetTransform().SetPositionAndRotation(pWorldPoint, Quat::Identity());
  return aCopy;
}

// A reused copy is placed by local position and a new one by world position; the two agree while
// mFXParent sits at the origin without rotation or scale.
void FXManager::SpawnHitFX(Vec3 pPoint, int pBallId) {
  if (!mHitFX) return;
  if (auto it = mHitFXList.find(pBallId); it != mHitFXList.end() && it->second) {
    Replay(*it->second, pPoint);
    return;
  }
  mHitFXList[pBallId] = &MakeCopy(mHitFX, pPoint);
}

void FXManager::SpawnDeathFX(int pTeamIndex, Vec3 pPoint, int pPlayerId) {
  const Vec3 aPoint = pPoint + Vec3{0, kDeathFXRaise, 0};
  if (auto it = mDeathFXList.find(pPlayerId); it != mDeathFXList.end() && it->second) {
    Replay(*it->second, aPoint);
    return;
  }
  if (pTeamIndex < 0 || pTeamIndex >= static_cast<int>(mDamageFX.size()) || !mDamageFX[pTeamIndex]) return;
  mDeathFXList[pPlayerId] = &MakeCopy(mDamageFX[pTeamIndex], aPoint);
}

}  // namespace vx
