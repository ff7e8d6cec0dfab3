#pragma once
// Ref<T>: a safe link to a SceneObject or a component. It reads as empty once its target has been
// destroyed (at the end of the frame of the Destroy call). Never hold a raw pointer across frames.
#include <type_traits>

#include "platform/runtime/Handle.h"

namespace vx {

class SceneObject;
class Component;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* pTarget) : mId(pTarget ? pTarget->Id() : HandleId{}) {}
  Ref(T& pTarget) : mId(pTarget.Id()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& o) : mId(o.Id()) {}

  T* Get() const {
    void* aTarget = HandleTable::Resolve(mId);
    if (!aTarget) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return static_cast<SceneObject*>(aTarget);
    } else {
      // Components are registered as Component*; the handle was taken from a T.
      return static_cast<T*>(static_cast<Component*>(aTarget));
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return mId == o.mId; }
  bool operator==(const T* p) const { return Get() == p; }
  HandleId Id() const { return mId; }

 private:
  HandleId mId;
};

}  // namespace vx
