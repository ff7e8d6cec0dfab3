/*
 * Creates, places and hides effect objects under a parent. Player copies are kept in a map the
 * caller owns, so a later activation finds the same object, while AddCopy keeps no record and its
 * copies can be found again through HideTagged if they carry the tag.
 */
#include "powers/PowerFX.h"

#include "core/PlayerStats.h"
#include "platform/render/ParticleEffect.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

void PowerFX::Place(SceneObject& pCopy, const ParticleTransformInfo& pPlace) {
  Transform& t = pCopy.GetTransform();
  t.SetLocalPosition(pPlace.mPosition);
  t.SetLocalRotation(Quat::Euler(pPlace.mRotation));
  t.SetLocalScale(pPlace.mScale);
}

void PowerFX::ShowCopy(std::map<int, Ref<SceneObject>>& pCopies, int pOwner, const TemplateRef& pTemplate,
                       SceneObject& pParent, const ParticleTransformInfo& pPlace) {
  if (!pTemplate) return;
  // Indexing adds an empty slot for a new owner, and the next line fills it; a slot whose Ref
  // tests empty is filled again.
  Ref<SceneObject>& aSlot = pCopies[pOwner];
  if (!aSlot) aSlot = &pTemplate.Instantiate(pParent.GetScene(), &pParent);
  SceneObject& aCopy = *aSlot;
  aCopy.SetActive(true);
  if (ParticleEffect* aEffect = aCopy.GetComponent<ParticleEffect>()) {
    // Clearing first drops particles left from the previous showing before the effect restarts.
    aEffect->Clear(true);
    aEffect->Play(true);
  }
  Place(aCopy, pPlace);
}

void PowerFX::AddCopy(const TemplateRef& pTemplate, SceneObject& pParent, const ParticleTransformInfo& pPlace) {
  if (!pTemplate) return;
  Place(pTemplate.Instantiate(pParent.GetScene(), &pParent), pPlace);
}

void PowerFX::HideCopy(const std::map<int, Ref<SceneObject>>& pCopies, int pOwner) {
  // Uses find because indexing would add a slot for an owner without a copy.
  if (auto it = pCopies.find(pOwner); it != pCopies.end())
    if (SceneObject* aCopy = it->second.Get()) aCopy->SetActive(false);
}

void PowerFX::HideTagged(SceneObject& pParent) {
  for (std::size_t i = 0; i < pParent.ChildCount(); ++i)
    if (SceneObject* aChild = pParent.GetChild(i); aChild && aChild->CompareTag(kTag)) aChild->SetActive(false);
}

SceneObject* PowerFX::PlayerObject(int pPlayerId) {
  const PlayerStats::PlayerProfile* aProfile = PlayerStats::Find(pPlayerId);
  return aProfile ? aProfile->mPlayer.Get() : nullptr;
}

}  // namespace vx
