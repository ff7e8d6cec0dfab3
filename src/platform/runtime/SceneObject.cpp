/*
 * Keeps a tree of named objects whose parents own their children and components, while root
 * objects belong to the scene. Activity flows down this tree: SetActive and SetParent both end in
 * RefreshActive, which recomputes the cached flag for the subtree and switches components to
 * match. Attach wakes a new component at once, leaves it to EndBatch, or leaves it to
 * CompleteBuild, depending on the scene's state. Marking for destruction only sets flags, which
 * lookups and activity checks then respect until the scene frees the memory.
 */
#include "platform/runtime/SceneObject.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/Scene.h"

namespace vx {

SceneObject::SceneObject(Scene& pScene, std::string pName)
    : mScene(&pScene), mName(std::move(pName)), mId(HandleTable::Acquire(this)), mTransform(*this) {}

SceneObject::~SceneObject() {
  // Components go before children, and the handle is released last, so this object's id stays
  // registered while both are being destroyed.
  mComponents.clear();
  mChildren.clear();
  HandleTable::Release(mId);
}

void SceneObject::SetLayer(int pLayer) {
  const int aLayer = std::clamp(pLayer, 0, 31);
  if (aLayer == mLayer) return;
  mLayer = aLayer;
  // Counted after clamping and the equality check: on layer 31, a request for 40 clamps to 31 and
  // adds nothing.
  ++sLayerChanges;
}

void SceneObject::SetActive(bool pActive) {
  if (mActiveSelf == pActive) return;
  mActiveSelf = pActive;
  // A root has no parent to switch it off, so it counts as having an active one.
  RefreshActive(mParent ? mParent->mActiveInHierarchy : true);
}

// Recomputes "active in hierarchy" for this subtree and fires OnEnable/OnDisable where it changed.
// Parents go first, then children, in sibling order.
void SceneObject::RefreshActive(bool pParentActive) {
  const bool aActive = pParentActive && mActiveSelf && !mDestroyPending;
  const bool aChanged = aActive != mActiveInHierarchy;
  mActiveInHierarchy = aActive;
  // Before the build completes only the flags change; CompleteBuild enables components later.
  if (aChanged && mScene->IsBuilt()) {
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
      Component& c = *mComponents[i];
      if (!aActive) RoutineScheduler::StopAll(c.mId);  // routines end with their object's activity
      c.SetRunning(aActive && c.mEnabled && c.mAwoken && !c.mDestroyPending);
    }
  }
  for (std::size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->RefreshActive(aActive);
}

SceneObject* SceneObject::GetChild(std::size_t pIndex) const {
  return pIndex < mChildren.size() ? mChildren[pIndex].get() : nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view pName) const {
  // Skipping marked children lets a same-named replacement be found before the old one is freed.
  for (const auto& c : mChildren)
    if (c->mName == pName && !c->mDestroyPending) return c.get();
  return nullptr;
}

SceneObject* SceneObject::Find(std::string_view pPath) const {
  const SceneObject* aAt = this;
  while (!pPath.empty() && aAt) {
    const auto aSlash = pPath.find('/');
    const std::string_view aPart = pPath.substr(0, aSlash);
    // Empty parts are skipped, so "/Court//Net" resolves like "Court/Net", and an empty path
    // returns this object.
    if (!aPart.empty()) aAt = aAt->FindChild(aPart);
    pPath = aSlash == std::string_view::npos ? std::string_view{} : pPath.substr(aSlash + 1);
  }
  return const_cast<SceneObject*>(aAt);
}

// Built leaf to root without recursion, so that no depth of nesting can exhaust the stack.
std::string SceneObject::Path() const {
  std::vector<const SceneObject*> aChain;
  std::size_t aLength = 0;
  for (const SceneObject* o = this; o; o = o->mParent) {
    aChain.push_back(o);
    aLength += o->mName.size() + 1;
  }
  std::string aPath;
  aPath.reserve(aLength);
  for (auto it = aChain.rbegin(); it != aChain.rend(); ++it) {
    aPath += '/';
    aPath += (*it)->mName;
  }
  return aPath;
}

std::size_t SceneObject::SiblingIndex() const {
  if (!mParent) {
    for (std::size_t i = 0; i < mScene->RootCount(); ++i)
      if (mScene->GetRoot(i) == this) return i;
    return 0;
  }
  for (std::size_t i = 0; i < mParent->mChildren.size(); ++i)
    if (mParent->mChildren[i].get() == this) return i;
  return 0;
}

void SceneObject::SetParent(SceneObject* pParent, bool pKeepWorldPose) {
  if (pParent == mParent) return;
  for (SceneObject* p = pParent; p; p = p->mParent)
    if (p == this) return;  // would make a cycle
  // World values depend on the parent chain, so they are read before the link changes.
  const Vec3 aPosition = mTransform.Position();
  const Quat aRotation = mTransform.Rotation();
  const Vec3 aScale = mTransform.LossyScale();
  const uint64_t aOldVersion = mTransform.Version();

  std::unique_ptr<SceneObject> aSelf;
  if (mParent) {
    auto& aSiblings = mParent->mChildren;
    auto it = std::find_if(aSiblings.begin(), aSiblings.end(), [&](const auto& c) { return c.get() == this; });
    // Ownership moves out first; erasing the slot while it still held the pointer would free this
    // object.
    aSelf = std::move(*it);
    aSiblings.erase(it);
  } else {
    aSelf = mScene->DetachRoot(*this);
  }
  mParent = pParent;
  Transform::Invalidate();
  if (pParent) {
    pParent->mChildren.push_back(std::move(aSelf));
  } else {
    mScene->AdoptRoot(std::move(aSelf));
  }
  if (pKeepWorldPose) {
    mTransform.SetPosition(aPosition);
    mTransform.SetRotation(aRotation);
    const Vec3 aParentScale = pParent ? pParent->mTransform.LossyScale() : Vec3::One();
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale leaves the value
    // undivided.
    auto aDiv = [](float v, float s) { return s != 0 ? v / s : v; };
    mTransform.SetLocalScale({aDiv(aScale.x, aParentScale.x), aDiv(aScale.y, aParentScale.y),
                              aDiv(aScale.z, aParentScale.z)});
  }
  mTransform.mVersion += aOldVersion + 1;  // keeps Version() rising across the move
  Transform::Invalidate();
  RefreshActive(pParent ? pParent->mActiveInHierarchy : true);
}

void SceneObject::DontDestroyOnLoad() {
  // Scenes hand over roots only, so a child is detached first.
  if (mParent) SetParent(nullptr, true);
  mSurvivesLoads = true;
}

Component& SceneObject::Attach(std::unique_ptr<Component> pComponent, bool pHasOwnUpdate) {
  pComponent->mHasOwnUpdate = pHasOwnUpdate;
  return Attach(std::move(pComponent));
}

Component& SceneObject::Attach(std::unique_ptr<Component> pComponent) {
  Component& c = *pComponent;
  c.mObject = this;
  c.mId = HandleTable::Acquire(&c);
  mComponents.push_back(std::move(pComponent));
  mScene->Register(c);
  if (mScene->IsBuilt() && mScene->InBatch()) {
    mScene->mBatch.push_back(&c);
  } else if (mScene->IsBuilt()) {
    // Set before Awake so that an activity change made inside Awake can already switch this
    // component.
    c.mAwoken = true;
    c.Awake();
    // Awake may have marked the component for destruction or changed its object's activity, so
    // both are read afterwards.
    if (!c.mDestroyPending) c.SetRunning(mActiveInHierarchy && c.mEnabled);
  }
  return c;
}

bool SceneObject::IsLive(const Component& pComponent) { return !pComponent.mDestroyPending; }

void SceneObject::MarkDestroyPending() {
  mDestroyPending = true;
  for (auto& c : mComponents) c->mDestroyPending = true;
  for (auto& c : mChildren) c->MarkDestroyPending();
}

}  // namespace vx
