#pragma once
// Singleton<T>: the base of a component type that exists once; Instance() finds or makes it.
//   class UserProfile : public Singleton<UserProfile> { ... };
#include <string>

#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"

namespace vx {

/// The creation step (Awake) keeps the first instance across scene loads and throws later ones
/// away; a derived class that defines its own Awake replaces it, and then only Instance() applies.
template <class T>
class Singleton : public Component {
 public:
  /// The recorded instance, one per T; reads empty once it has been destroyed.
  static inline Ref<T> instance;

  /// The recorded instance. When none is recorded: the first active T of the loaded scene, else a
  /// T on a new object made for it. Null only when no scene is loaded.
  static T* Instance() {
    if (!instance) {
      Scene* aScene = SceneManager::Instance().ActiveScene();
      if (!aScene) return nullptr;
      if (T* aFound = aScene->FindComponent<T>()) {
        instance = aFound;
      } else {
        SceneObject& aObject = aScene->CreateObject("Singleton");
        instance = &aObject.template AddComponent<T>();
      }
    }
    return instance.Get();
  }

  /// The component's type name as scene files know it (its registered name); "" for a type that
  /// is not registered.
  std::string GetComponentName() const { return std::string(ComponentRegistry::NameOf(*this)); }

  /// The creation step: survives scene loads, takes the type's name, and keeps only the first
  /// instance (a later one destroys its own object).
  void Awake() override {
    SceneObject& aObject = GetObject();
    aObject.DontDestroyOnLoad();
    if (std::string aName = GetComponentName(); !aName.empty()) aObject.SetName(std::move(aName));
    if (instance && instance.Get() != this) {
      Scene::Destroy(aObject);
    } else {
      instance = static_cast<T*>(this);
    }
  }
};

}  // namespace vx
