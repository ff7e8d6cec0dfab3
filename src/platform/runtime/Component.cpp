#include "platform/runtime/Component.h"

#include <cassert>

#include "platform/runtime/Scene.h"

namespace vx {

Component::~Component() {
  RoutineScheduler::StopAll(mId);
  RoutineScheduler::CancelInvokes(mId);
  HandleTable::Release(mId);
}

Transform& Component::GetTransform() const { return mObject->GetTransform(); }
Scene& Component::GetScene() const { return mObject->GetScene(); }

void Component::SetEnabled(bool pEnabled) {
  if (mEnabled == pEnabled) return;
  mEnabled = pEnabled;
  if (mAwoken && mObject->GetScene().IsBuilt())
    SetRunning(mEnabled && mObject->ActiveInHierarchy() && !mDestroyPending);
}

void Component::SetRunning(bool pRunning) {
  if (mRunning == pRunning) return;
  // Awake comes before the first OnEnable, and a component on its way out never starts running.
  assert(!pRunning || (mAwoken && !mDestroyPending));
  mRunning = pRunning;
  if (pRunning && !mStarted) mObject->GetScene().QueueStart(*this);
  if (pRunning) {
    OnEnable();
  } else {
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine pRoutine) {
  // An inactive object runs no routines: the routine is dropped unstarted.
  if (!mObject->ActiveInHierarchy() || mDestroyPending) return {};
  return RoutineScheduler::Start(mId, std::move(pRoutine));
}

void Component::StopRoutine(RoutineHandle& pHandle) {
  RoutineScheduler::Stop(pHandle);
  pHandle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::StopAll(mId); }

}  // namespace vx
