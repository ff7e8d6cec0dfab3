#pragma once
// Component: the unit of game behaviour, attached to one SceneObject.
// Lifecycle: Awake once when created; OnEnable/OnDisable on every change of "running" (enabled and
// object active in the hierarchy); Start once before its first Update; Update every frame while
// running; OnDestroy once, at the end of the frame it was destroyed in.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace vx {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& GetObject() const { return *mObject; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  HandleId Id() const { return mId; }

  bool Enabled() const { return mEnabled; }
  void SetEnabled(bool pEnabled);
  /// Enabled and its object active in the hierarchy: it updates and receives reports.
  bool IsActiveAndEnabled() const { return mRunning; }

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

  // Physics reports, delivered after the step to both objects of a pair.
  virtual void OnTriggerEnter(Collider& /*pOther*/) {}
  virtual void OnTriggerStay(Collider& /*pOther*/) {}
  virtual void OnTriggerExit(Collider& /*pOther*/) {}
  virtual void OnCollisionEnter(const Collision& /*pCollision*/) {}

  /// Starts a routine owned by this component; it stops when the component is destroyed or its
  /// object becomes inactive (disabling the component alone does not stop it).
  RoutineHandle StartRoutine(Routine pRoutine);
  /// Stops the routine and clears the handle; a finished or empty handle does nothing.
  void StopRoutine(RoutineHandle& pHandle);
  void StopAllRoutines();

  /// Calls pMethod once, pSeconds of game time from now, on the main thread.
  template <class T>
  void Invoke(void (T::*pMethod)(), float pSeconds) {
    T* aSelf = static_cast<T*>(this);
    RoutineScheduler::Invoke(mId, pSeconds, [aSelf, pMethod] { (aSelf->*pMethod)(); }, MethodTag(pMethod));
  }
  template <class T>
  void CancelInvoke(void (T::*pMethod)()) { RoutineScheduler::CancelInvokes(mId, MethodTag(pMethod)); }
  void CancelInvoke() { RoutineScheduler::CancelInvokes(mId); }
  template <class T>
  bool IsInvoking(void (T::*pMethod)()) const { return RoutineScheduler::IsInvoking(mId, MethodTag(pMethod)); }

  template <class T>
  T* GetComponent() const;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class ComponentRegistry;
  template <class M>
  static uint64_t MethodTag(M pMethod) {
    uint64_t aTag = 0;
    static_assert(sizeof(M) >= sizeof(aTag));
    std::memcpy(&aTag, &pMethod, sizeof(aTag));
    return aTag | 1;  // never 0, which means "any"
  }
  void SetRunning(bool pRunning);

  SceneObject* mObject = nullptr;
  HandleId mId;
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mRunning = false;
  bool mDestroyPending = false;
  /// False for a class without an Update of its own (known where the class is): the update pass
  /// passes it by.
  bool mHasOwnUpdate = true;
  /// Waiting in its scene's start queue.
  bool mQueuedToStart = false;
  /// Rises with the component's place in its scene's creation order.
  uint64_t mOrder = 0;
  /// Its indices in its scene's list of components and list of those with an Update: a component
  /// leaves them in constant time (the scene renumbers when it closes the gaps).
  std::size_t mListSlot = 0;
  std::size_t mUpdateSlot = 0;
};

}  // namespace vx

#include "platform/runtime/SceneObject.h"

namespace vx {
template <class T>
T* Component::GetComponent() const {
  return mObject->GetComponent<T>();
}
}  // namespace vx
