#include "platform/runtime/Scene.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace vx {

namespace {
// Creation order across every scene: survivors handed to the next scene get new ranks there, after
// that scene's own components.
uint64_t sNextOrder = 1;
// The start queue is a heap with the earliest in creation order on top.
constexpr auto kLater = [](const auto& a, const auto& b) { return a.mOrder > b.mOrder; };
}  // namespace

// Writes both directions so the matrix stays symmetric: (2, 5, false) clears bit 5 of row 2 and
// bit 2 of row 5. Masking with 31 wraps an index, so 33 addresses layer 1.
void Scene::Settings::SetLayersTouch(int pA, int pB, bool pTouch) {
  auto aSet = [&](int i, int j) {
    if (pTouch) {
      mLayerCollision[i & 31] |= 1u << (j & 31);
    } else {
      mLayerCollision[i & 31] &= ~(1u << (j & 31));
    }
  };
  aSet(pA, pB);
  aSet(pB, pA);
}

Scene::Scene(std::string pName, int pBuildIndex) : mName(std::move(pName)), mBuildIndex(pBuildIndex) {}

Scene::~Scene() {
  // Disable everything first, then OnDestroy, then free: handlers may still look at each other.
  for (auto& r : mRoots) r->MarkDestroyPending();
  for (std::size_t i = 0; i < mRoots.size(); ++i) mRoots[i]->RefreshActive(true);
  // Nothing here starts any more: the queue goes at once, not entry by entry as each one's
  // component goes (a scene unloaded before its first frame has every component queued).
  for (const Queued& q : mStartQueue) q.mComponent->mQueuedToStart = false;
  mStartQueue.clear();
  for (auto& r : mRoots) TearDown(*r);
  mRoots.clear();
  mExtensionOrder.clear();
  mExtensions.clear();
}

SceneObject& Scene::CreateObject(std::string pName, SceneObject* pParent) {
  auto aObject = std::make_unique<SceneObject>(*this, std::move(pName));
  SceneObject& aRef = *aObject;
  if (pParent) {
    aRef.mParent = pParent;
    // Copied directly, without RefreshActive: a new object has no components to notify.
    aRef.mActiveInHierarchy = pParent->mActiveInHierarchy;
    pParent->mChildren.push_back(std::move(aObject));
  } else {
    mRoots.push_back(std::move(aObject));
  }
  return aRef;
}

SceneObject* Scene::GetRoot(std::size_t pIndex) const {
  return pIndex < mRoots.size() ? mRoots[pIndex].get() : nullptr;
}

SceneObject* Scene::Find(std::string_view pPath) const {
  while (!pPath.empty() && pPath.front() == '/') pPath.remove_prefix(1);
  if (pPath.empty()) return nullptr;
  const auto aSlash = pPath.find('/');
  const std::string_view aRootName = pPath.substr(0, aSlash);
  for (const auto& r : mRoots) {
    if (r->Name() != aRootName || r->IsDestroyPending()) continue;
    if (aSlash == std::string_view::npos) return r.get();
    // Root names may repeat, so a miss below one root moves on to the next. "Court/" leaves an
    // empty rest, which yields the root itself.
    if (SceneObject* aFound = r->Find(pPath.substr(aSlash + 1))) return aFound;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view pTag) const {
  SceneObject* aFound = nullptr;
  // The lambda receives itself as aSelf in order to recurse. An inactive object ends the walk for
  // its whole subtree.
  auto aVisit = [&](auto&& aSelf, SceneObject& o) -> void {
    if (aFound || !o.ActiveInHierarchy()) return;
    if (o.CompareTag(pTag)) {
      aFound = &o;
      return;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) aSelf(aSelf, *o.GetChild(i));
  };
  for (const auto& r : mRoots) aVisit(aVisit, *r);
  return aFound;
}

void Scene::Register(Component& pComponent) {
  pComponent.mOrder = sNextOrder++;
  pComponent.mListSlot = mComponents.size();
  mComponents.push_back(&pComponent);
  if (pComponent.mHasOwnUpdate) {
    pComponent.mUpdateSlot = mUpdaters.size();
    mUpdaters.push_back(&pComponent);
  }
}

void Scene::Unlist(Component& pComponent) {
  assert(mComponents.at(pComponent.mListSlot) == &pComponent && "a component's slot follows its list");
  mComponents[pComponent.mListSlot] = nullptr;
  if (pComponent.mHasOwnUpdate) {
    assert(mUpdaters.at(pComponent.mUpdateSlot) == &pComponent && "a component's slot follows its list");
    mUpdaters[pComponent.mUpdateSlot] = nullptr;
  }
  if (pComponent.mQueuedToStart) {
    pComponent.mQueuedToStart = false;
    std::erase_if(mStartQueue, [&](const Queued& q) { return q.mComponent == &pComponent; });
    std::make_heap(mStartQueue.begin(), mStartQueue.end(), kLater);
  }
}

void Scene::CloseGaps() {
  // Only what comes after the first gap moves (what goes is mostly recent: balls, effects).
  auto aClose = [](std::vector<Component*>& pList, std::size_t Component::*pSlot) {
    const auto aFirstGap = std::find(pList.begin(), pList.end(), nullptr);
    std::size_t i = static_cast<std::size_t>(aFirstGap - pList.begin());
    pList.erase(std::remove(aFirstGap, pList.end(), nullptr), pList.end());
    for (; i < pList.size(); ++i) pList[i]->*pSlot = i;
  };
  aClose(mComponents, &Component::mListSlot);
  aClose(mUpdaters, &Component::mUpdateSlot);
}

void Scene::QueueStart(Component& pComponent) {
  if (pComponent.mQueuedToStart) return;
  pComponent.mQueuedToStart = true;
  mStartQueue.push_back({pComponent.mOrder, &pComponent});
  std::push_heap(mStartQueue.begin(), mStartQueue.end(), kLater);
}

void Scene::CompleteBuild() {
  if (mBuilt) return;
  // Set before the handlers run, so a component attached by an Awake wakes at once in Attach.
  mBuilt = true;
  // Works on a copy, because an Awake that attaches components grows mComponents and may
  // reallocate it.
  AwakeAndEnable(std::vector<Component*>(mComponents));
}

void Scene::EndBatch() {
  // Batches nest: only the outermost EndBatch wakes anything, and a call without a BeginBatch is
  // ignored.
  if (mBatchDepth == 0 || --mBatchDepth > 0) return;
  // mBatch is emptied before any handler runs, so a batch opened by an Awake starts with its own
  // list.
  AwakeAndEnable(std::exchange(mBatch, {}));
}

// Awake on every component (active or not), then OnEnable on the running ones. A component
// destroyed by an earlier Awake is skipped (the list holds no freed pointers: frees wait for the
// end of the frame).
void Scene::AwakeAndEnable(const std::vector<Component*>& pComponents) {
  for (Component* c : pComponents) {
    // Survivors of the previous scene are in the list too when CompleteBuild runs; they are
    // already awake and must not wake twice.
    if (!c || c->mAwoken) continue;
    c->mAwoken = true;
    c->Awake();
  }
  // A second pass, so activity is read after the listed Awakes, which may have switched objects or
  // components off.
  for (Component* c : pComponents)
    if (c && !c->mDestroyPending) c->SetRunning(c->mEnabled && c->mObject->ActiveInHierarchy());
}

void Scene::UpdateComponents() {
  // Start every running component that has not started, in creation order, then Update the
  // started ones. A component that a Start switches on starts in this pass if it comes later in
  // creation order, else in the next; components added during the pass start and update from the
  // next frame on. Only the queue of components switched on before their Start and the list of
  // those with an Update are walked, not every component.
  const uint64_t aAddedFrom = sNextOrder;
  const std::size_t aUpdaters = mUpdaters.size();
  if (!mStartQueue.empty()) {
    uint64_t aReached = 0;
    std::vector<Queued> aNextFrame;  // made, or switched on behind the pass, during this pass
    while (!mStartQueue.empty()) {
      std::pop_heap(mStartQueue.begin(), mStartQueue.end(), kLater);
      const Queued q = mStartQueue.back();
      mStartQueue.pop_back();
      if (q.mOrder >= aAddedFrom || q.mOrder < aReached) {
        aNextFrame.push_back(q);
        continue;
      }
      aReached = q.mOrder;
      Component* c = q.mComponent;
      c->mQueuedToStart = false;
      if (c->mRunning && !c->mStarted && !c->mDestroyPending) {
        assert(c->mAwoken && "Awake, then OnEnable, then Start");
        c->mStarted = true;
        c->Start();  // may queue more
      }
    }
    for (const Queued& q : aNextFrame) {
      mStartQueue.push_back(q);
      std::push_heap(mStartQueue.begin(), mStartQueue.end(), kLater);
    }
  }
  for (std::size_t i = 0; i < aUpdaters; ++i) {
    Component* c = mUpdaters[i];
    if (c && c->mRunning && c->mStarted && !c->mDestroyPending) c->Update();
  }
}

void Scene::FixedStep(float pStep) {
  // Extensions step in the order they were made; the map that owns them has no stable order.
  for (SceneExtension* e : mExtensionOrder) e->FixedStep(pStep);
}

void Scene::Destroy(SceneObject& pObject) {
  // Queues in the object's own scene. A second request, or one for a child of a marked object,
  // does nothing.
  if (!pObject.mDestroyPending) pObject.GetScene().QueueDestroy(pObject);
}

void Scene::Destroy(Component& pComponent) {
  if (!pComponent.mDestroyPending) pComponent.GetScene().QueueDestroy(pComponent);
}

void Scene::QueueDestroy(SceneObject& pObject) {
  pObject.MarkDestroyPending();
  // Stored as a Ref because the object may be freed with an ancestor before its turn comes.
  mDestroyObjects.emplace_back(&pObject);
}

void Scene::QueueDestroy(Component& pComponent) {
  pComponent.mDestroyPending = true;
  mDestroyComponents.push_back(&pComponent);
}

// OnDisable and OnDestroy for a subtree already marked, children before the end of their parent.
void Scene::TearDown(SceneObject& pObject) {
  for (auto& c : pObject.mComponents) {
    RoutineScheduler::StopAll(c->mId);
    c->SetRunning(false);
  }
  for (auto& c : pObject.mComponents) {
    if (c->mAwoken) c->OnDestroy();
  }
  for (auto& child : pObject.mChildren) TearDown(*child);
  for (SceneExtension* e : mExtensionOrder) e->OnObjectDestroyed(pObject);
  for (auto& c : pObject.mComponents) Unlist(*c);
  mComponentsDirty = true;
}

void Scene::FlushDestroyed() {
  // A handler below may destroy more; keep going until nothing is queued.
  while (!mDestroyComponents.empty() || !mDestroyObjects.empty()) {
    auto aComponents = std::move(mDestroyComponents);
    mDestroyComponents.clear();
    for (Component* c : aComponents) {
      RoutineScheduler::StopAll(c->mId);
      c->SetRunning(false);
      if (c->mAwoken) c->OnDestroy();
      Unlist(*c);
      auto& aOwned = c->mObject->mComponents;
      std::erase_if(aOwned, [c](const auto& p) { return p.get() == c; });
    }
    auto aObjects = std::move(mDestroyObjects);
    mDestroyObjects.clear();
    for (const Ref<SceneObject>& aRef : aObjects) {
      SceneObject* o = aRef.Get();
      if (!o) continue;  // freed with an ancestor already
      o->RefreshActive(o->mParent ? o->mParent->mActiveInHierarchy : true);
      TearDown(*o);
      if (o->mParent) {
        auto& aSiblings = o->mParent->mChildren;
        std::erase_if(aSiblings, [o](const auto& p) { return p.get() == o; });
      } else {
        std::erase_if(mRoots, [o](const auto& p) { return p.get() == o; });
      }
    }
    mComponentsDirty = true;
  }
  if (mComponentsDirty) {
    CloseGaps();
    mComponentsDirty = false;
  }
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> pObject) { mRoots.push_back(std::move(pObject)); }

// Passes ownership to the caller, who must store the result or the object is freed. Returns null
// when pObject is not a root here.
std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject& pObject) {
  auto it = std::find_if(mRoots.begin(), mRoots.end(), [&](const auto& r) { return r.get() == &pObject; });
  if (it == mRoots.end()) return nullptr;
  auto aOwned = std::move(*it);
  mRoots.erase(it);
  return aOwned;
}

void Scene::HandOverSurvivors(Scene& pNext) {
  std::vector<std::unique_ptr<SceneObject>> aKeep;
  for (auto& r : mRoots)
    if (r->mSurvivesLoads && !r->mDestroyPending) aKeep.push_back(std::move(r));
  std::erase(mRoots, nullptr);
  for (auto& r : aKeep) {
    auto aMove = [&](auto&& aSelf, SceneObject& o) -> void {
      o.mScene = &pNext;
      for (auto& c : o.mComponents) {
        const bool aQueued = c->mQueuedToStart;
        Unlist(*c);
        pNext.Register(*c);  // after the next scene's own components
        if (aQueued) pNext.QueueStart(*c);
      }
      for (auto& child : o.mChildren) aSelf(aSelf, *child);
    };
    aMove(aMove, *r);
    pNext.mRoots.push_back(std::move(r));
  }
  CloseGaps();
}

std::size_t Scene::ComponentCount() const {
  // Slots may be null until the next compaction, so the vector's size could be too high.
  return static_cast<std::size_t>(std::count_if(mComponents.begin(), mComponents.end(), [](auto* c) { return c; }));
}

}  // namespace vx
