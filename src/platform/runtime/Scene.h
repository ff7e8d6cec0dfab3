#pragma once
// Scene: the objects of one loaded scene, its per-scene systems (physics) and its settings.
// A scene is built first (objects and components made, nothing awake), then CompleteBuild() runs
// Awake on every component and OnEnable on the running ones. Objects made later awake at once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

/// A per-scene system (the physics world, for one) owned by the scene.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
  /// One fixed step of game time.
  virtual void FixedStep(float /*pStep*/) {}
  /// An object is about to be freed (end of frame); drop any pointer to it or its components.
  virtual void OnObjectDestroyed(SceneObject& /*pObject*/) {}
};

class Scene {
 public:
  struct Settings {
    /// Which layers touch: bit j of mLayerCollision[i] says whether layer i touches layer j.
    std::array<uint32_t, 32> mLayerCollision;
    Vec3 mGravity{0, -9.81f, 0};
    Color mBackground{0.45f, 0.62f, 0.85f, 1};
    Color mAmbient{0.42f, 0.42f, 0.48f, 1};
    Settings() { mLayerCollision.fill(0xFFFFFFFFu); }
    void SetLayersTouch(int pA, int pB, bool pTouch);
    bool LayersTouch(int pA, int pB) const { return (mLayerCollision[pA & 31] >> (pB & 31)) & 1u; }
  };

  explicit Scene(std::string pName, int pBuildIndex = -1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return mName; }
  int BuildIndex() const { return mBuildIndex; }
  Settings& GetSettings() { return mSettings; }
  const Settings& GetSettings() const { return mSettings; }

  /// A new active object under pParent (nullptr: a root).
  SceneObject& CreateObject(std::string pName, SceneObject* pParent = nullptr);
  /// Marks an object (with its children) or a component for destruction at the end of the frame.
  static void Destroy(SceneObject& pObject);
  static void Destroy(Component& pComponent);

  std::size_t RootCount() const { return mRoots.size(); }
  SceneObject* GetRoot(std::size_t pIndex) const;
  /// An object by absolute path ("/Court/Net") or root-relative path ("Court/Net").
  SceneObject* Find(std::string_view pPath) const;
  /// The first active object with that tag, depth-first.
  SceneObject* FindWithTag(std::string_view pTag) const;
  template <class T>
  T* FindComponent(bool pIncludeInactive = false) const {
    for (const auto& r : mRoots)
      if (T* t = r->GetComponentInChildren<T>(pIncludeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool pIncludeInactive = false) const {
    std::vector<T*> aOut;
    for (const auto& r : mRoots)
      for (T* t : r->GetComponentsInChildren<T>(pIncludeInactive)) aOut.push_back(t);
    return aOut;
  }

  bool IsBuilt() const { return mBuilt; }
  /// Awake on every component, then OnEnable on the running ones.
  void CompleteBuild();

  /// Components attached between BeginBatch and EndBatch (in a built scene) awake together at
  /// EndBatch, after all their fields are set: how template copies are made.
  void BeginBatch() { ++mBatchDepth; }
  void EndBatch();
  bool InBatch() const { return mBatchDepth > 0; }

  /// Start (once) and Update of every running component.
  void UpdateComponents();
  /// One fixed step for every extension.
  void FixedStep(float pStep);
  /// Frees everything marked for destruction. Called at the end of the frame.
  void FlushDestroyed();

  /// The extension of type T, made on first use.
  template <class T>
  T& Extension() {
    auto& aSlot = mExtensions[std::type_index(typeid(T))];
    if (!aSlot) {
      aSlot = std::make_unique<T>(*this);
      mExtensionOrder.push_back(aSlot.get());
    }
    return static_cast<T&>(*aSlot);
  }
  template <class T>
  T* FindExtension() const {
    auto it = mExtensions.find(std::type_index(typeid(T)));
    return it == mExtensions.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  /// Moves the roots marked to survive loads into pNext, keeping their state.
  void HandOverSurvivors(Scene& pNext);
  std::size_t ComponentCount() const;

 private:
  friend class SceneObject;
  friend class Component;
  void Register(Component& pComponent);
  void QueueStart(Component& pComponent);
  /// Takes a component about to be freed or moved out of the component and update lists (its
  /// places become gaps, in constant time) and out of the start queue.
  void Unlist(Component& pComponent);
  /// Closes the lists' gaps and renumbers the components' slots.
  void CloseGaps();
  void AwakeAndEnable(const std::vector<Component*>& pComponents);
  void AdoptRoot(std::unique_ptr<SceneObject> pObject);
  std::unique_ptr<SceneObject> DetachRoot(SceneObject& pObject);
  void QueueDestroy(SceneObject& pObject);
  void QueueDestroy(Component& pComponent);
  void TearDown(SceneObject& pObject);

  std::string mName;
  int mBuildIndex;
  Settings mSettings;
  bool mBuilt = false;
  std::vector<std::unique_ptr<SceneObject>> mRoots;
  std::vector<Component*> mComponents;  // every live component, in creation order
  // The update pass walks only these: the components with an Update of their own, in creation
  // order, and a heap (earliest in creation order on top) of those switched on before they started.
  std::vector<Component*> mUpdaters;
  struct Queued {
    uint64_t mOrder;
    Component* mComponent;
  };
  std::vector<Queued> mStartQueue;
  bool mComponentsDirty = false;
  int mBatchDepth = 0;
  std::vector<Component*> mBatch;  // attached during a batch, waiting for EndBatch
  std::vector<Ref<SceneObject>> mDestroyObjects;
  std::vector<Component*> mDestroyComponents;
  std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> mExtensions;
  std::vector<SceneExtension*> mExtensionOrder;
};

}  // namespace vx
