#pragma once
// SceneObject: a named node of a scene with a transform, children and components.
// Objects own their children and components. Destruction is deferred to the end of the frame.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"

namespace vx {

class Component;
class Scene;

/// Whether component class T, or a class between it and Component, has an Update of its own
/// (a component without one is passed by in the update pass).
template <class T>
inline constexpr bool kHasOwnUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;

namespace detail {

/// For one component class T: whether components of a given most-derived class are T's, kept in
/// a small table by the address of that class's type record (a clash only overwrites a slot).
template <class T>
struct CastAnswers {
  static constexpr std::size_t kSlots = 64;
  const std::type_info* mTypes[kSlots] = {};
  bool mIs[kSlots] = {};
};
template <class T>
inline CastAnswers<T> sCastAnswers;

}  // namespace detail

/// dynamic_cast<T*>(pComponent), answered from memory after the first cast of each most-derived
/// class: the standard library's cast compares type names as strings whenever the classes
/// differ, and lookups by class run for every component of an object. The answer is the same for
/// every object of one most-derived class, so only classes below Component are remembered; other
/// targets (interfaces a component also implements) are cast as before.
template <class T, class C>
T* ComponentCast(C* pComponent) {
  if constexpr (!std::is_base_of_v<Component, std::remove_cv_t<T>>) {
    return dynamic_cast<T*>(pComponent);
  } else {
    if (!pComponent) return nullptr;
    using Answers = detail::CastAnswers<std::remove_cv_t<T>>;
    Answers& a = detail::sCastAnswers<std::remove_cv_t<T>>;
    const std::type_info* aType = &typeid(*pComponent);
    const std::size_t i = (reinterpret_cast<std::uintptr_t>(aType) >> 4) % Answers::kSlots;
    if (a.mTypes[i] != aType) {
      a.mTypes[i] = aType;
      a.mIs[i] = dynamic_cast<T*>(pComponent) != nullptr;
    }
    assert(a.mIs[i] == (dynamic_cast<T*>(pComponent) != nullptr));
    return a.mIs[i] ? static_cast<T*>(pComponent) : nullptr;
  }
}

class SceneObject {
 public:
  SceneObject(Scene& pScene, std::string pName);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return mName; }
  void SetName(std::string pName) { mName = std::move(pName); }
  const std::string& Tag() const { return mTag; }
  void SetTag(std::string pTag) { mTag = std::move(pTag); }
  bool CompareTag(std::string_view pTag) const { return mTag == pTag; }
  /// Physics layer 0-31; values outside are clamped.
  int Layer() const { return mLayer; }
  void SetLayer(int pLayer);
  /// Counts layer changes in the program: an unchanged count means no object changed its layer.
  static uint64_t LayerChangeCount() { return sLayerChanges; }

  bool ActiveSelf() const { return mActiveSelf; }
  /// Active and every parent active.
  bool ActiveInHierarchy() const { return mActiveInHierarchy; }
  void SetActive(bool pActive);

  Transform& GetTransform() { return mTransform; }
  const Transform& GetTransform() const { return mTransform; }
  Scene& GetScene() const { return *mScene; }
  HandleId Id() const { return mId; }
  bool IsDestroyPending() const { return mDestroyPending; }

  SceneObject* Parent() const { return mParent; }
  std::size_t ChildCount() const { return mChildren.size(); }
  SceneObject* GetChild(std::size_t pIndex) const;
  /// The direct child of that name, or nullptr.
  SceneObject* FindChild(std::string_view pName) const;
  /// A descendant by slash-separated relative path ("Sensors/TrajectorySensor"), or nullptr.
  SceneObject* Find(std::string_view pPath) const;
  /// The absolute path from the scene root: "/Court/Net".
  std::string Path() const;
  std::size_t SiblingIndex() const;
  /// Moves this object under pParent (nullptr: a root of its scene), keeping its world pose when
  /// pKeepWorldPose is set, else keeping its local values.
  void SetParent(SceneObject* pParent, bool pKeepWorldPose = true);
  /// Keeps this root object, with its children, across scene loads.
  void DontDestroyOnLoad();
  bool SurvivesLoads() const { return mSurvivesLoads; }

  /// Adds a component; Awake (and OnEnable when running) fire at once unless the scene is still
  /// being built, in which case they fire when the build completes.
  template <class T, class... A>
  T& AddComponent(A&&... pArgs) {
    auto aComponent = std::make_unique<T>(std::forward<A>(pArgs)...);
    T& aRef = *aComponent;
    Attach(std::move(aComponent), kHasOwnUpdate<T>);
    return aRef;
  }
  Component& AddComponent(std::unique_ptr<Component> pComponent) { return Attach(std::move(pComponent)); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : mComponents)
      if (auto* t = ComponentCast<T>(c.get()); t && IsLive(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> aOut;
    for (const auto& c : mComponents)
      if (auto* t = ComponentCast<T>(c.get()); t && IsLive(*c)) aOut.push_back(t);
    return aOut;
  }
  /// Depth-first over this object and its descendants; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool pIncludeInactive = false) const {
    if (!pIncludeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& c : mChildren)
      if (T* t = c->GetComponentInChildren<T>(pIncludeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool pIncludeInactive = false) const {
    std::vector<T*> aOut;
    CollectInChildren(aOut, pIncludeInactive);
    return aOut;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->mParent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

 private:
  friend class Scene;
  friend class Component;
  Component& Attach(std::unique_ptr<Component> pComponent);
  Component& Attach(std::unique_ptr<Component> pComponent, bool pHasOwnUpdate);
  static bool IsLive(const Component& pComponent);  // not marked for destruction
  void RefreshActive(bool pParentActive);
  void MarkDestroyPending();
  template <class T>
  void CollectInChildren(std::vector<T*>& pOut, bool pIncludeInactive) const {
    if (!pIncludeInactive && !mActiveInHierarchy) return;
    for (T* t : GetComponents<T>()) pOut.push_back(t);
    for (const auto& c : mChildren) c->CollectInChildren(pOut, pIncludeInactive);
  }

  Scene* mScene;
  std::string mName;
  std::string mTag = "Untagged";
  int mLayer = 0;
  inline static uint64_t sLayerChanges = 0;
  bool mActiveSelf = true;
  bool mActiveInHierarchy = true;
  bool mDestroyPending = false;
  bool mSurvivesLoads = false;
  HandleId mId;
  // The parent link beside the transform's local values: a walk up the parents reads only these.
  SceneObject* mParent = nullptr;
  Transform mTransform;
  std::vector<std::unique_ptr<SceneObject>> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
};

/// Switches the linked object on or off; a link to nothing is left alone.
inline void SetActive(const Ref<SceneObject>& pObject, bool pActive) {
  if (SceneObject* aObject = pObject.Get()) aObject->SetActive(pActive);
}

}  // namespace vx

#include "platform/runtime/Component.h"
