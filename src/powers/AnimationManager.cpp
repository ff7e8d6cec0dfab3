/*
 * Starts reaction clips on the spectators of one team's stand. The team id picks the stand, an
 * animation id is turned into a clip name through the scene's table, and each child with a
 * ClipPlayer plays it.
 */
#include "powers/AnimationManager.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/ClipPlayer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

VX_REGISTER_COMPONENT(AnimationManager);

namespace {

void PlayOn(SceneObject& pSpectator, const std::string& pClip) {
  if (ClipPlayer* aPlayer = pSpectator.GetComponent<ClipPlayer>()) aPlayer->Play(pClip);
}

}  // namespace

void AnimationManager::AnimationInfo::DescribeFields(FieldTable<AnimationInfo>& pTable) {
  pTable.Field("mAnimationName", &AnimationInfo::mAnimationName)
      .Field("mAnimationId", &AnimationInfo::mAnimationId)
      .Field("mAnimation", &AnimationInfo::mAnimation);
}

void AnimationManager::DescribeFields(FieldTable<AnimationManager>& pTable) {
  pTable.Field("mAudience", &AnimationManager::mAudience)
      .Field("mCheerProb", &AnimationManager::mCheerProb)
      .Field("mAnimationInfo", &AnimationManager::mAnimationInfo);
}

void AnimationManager::Awake() {
  // The first manager to wake keeps the role while the reference is set; later ones do not replace
  // it.
  if (!mInstance) mInstance = this;
}

SceneObject* AnimationManager::Stand(int pTeamId) const {
  // The negative test must come first, since the cast would turn -1 into a huge index.
  if (pTeamId < 0 || static_cast<std::size_t>(pTeamId) >= mAudience.size()) return nullptr;
  return mAudience[static_cast<std::size_t>(pTeamId)].Get();
}

const std::string& AnimationManager::ClipOf(AnimationIds pId) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  for (const AnimationInfo& a : mAnimationInfo)
    if (a.mAnimationId == pId) return a.mAnimation;
  return kNone;
}

void AnimationManager::CheerAudience(int pTeamId) {
  SceneObject* aStand = Stand(pTeamId);
  if (!aStand) return;
  for (std::size_t i = 0; i < aStand->ChildCount(); ++i) {
    // Drawn even for a spectator without a ClipPlayer, so the number of draws equals the child
    // count. With mCheerProb at 50, draws 0 to 50 cheer and 51 to 99 dance.
    const int aDraw = Random::Range(0, 100);
    const AnimationIds aId = mCheerProb >= static_cast<float>(aDraw) ? AnimationIds::Cheer : AnimationIds::Dance;
    PlayOn(*aStand->GetChild(i), ClipOf(aId));
  }
}

void AnimationManager::MournAudience(int pTeamId) {
  SceneObject* aStand = Stand(pTeamId);
  if (!aStand) return;
  const std::string& aClip = ClipOf(AnimationIds::Mourn);
  for (std::size_t i = 0; i < aStand->ChildCount(); ++i) PlayOn(*aStand->GetChild(i), aClip);
}

}  // namespace vx
