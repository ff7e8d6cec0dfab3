/*
 * Drives one frame at a time through the registered systems and the active scene. Game time
 * gathers in an accumulator that is paid off in fixed physics steps, so the step length never
 * depends on the frame rate. Updates, routines, frees and scene loads follow in a fixed order,
 * then drawing.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"

namespace vx {

Engine& Engine::Instance() {
  static Engine aInstance;
  return aInstance;
}

void Engine::AddSystem(FrameSystem& pSystem) {
  if (std::find(mSystems.begin(), mSystems.end(), &pSystem) == mSystems.end()) mSystems.push_back(&pSystem);
}

void Engine::RemoveSystem(FrameSystem& pSystem) { std::erase(mSystems, &pSystem); }

void Engine::RunFrame(float pRealSeconds) {
  Time::BeginFrame(pRealSeconds);
  SceneManager& aScenes = SceneManager::Instance();

  for (FrameSystem* s : mSystems) s->BeginFrame();

  mStepsLastFrame = 0;
  mStepSecondsLastFrame = 0;
  mAccumulator += Time::DeltaTime();
  if (Scene* aScene = aScenes.ActiveScene()) {
    const auto aStepsBegin = std::chrono::steady_clock::now();
    // The tolerance lets a step run when rounding leaves the sum a hair short. With 0.05 s owed,
    // two 0.02 s steps run and 0.01 s carries over.
    while (mAccumulator >= Time::kFixedDeltaTime - 1e-9) {
      if (mStepsLastFrame == kMaxStepsPerFrame) {
        mAccumulator = 0;  // too far behind: drop the debt instead of spiralling
        break;
      }
      aScene->FixedStep(Time::kFixedDeltaTime);
      mAccumulator -= Time::kFixedDeltaTime;
      ++mStepsLastFrame;
    }
    if (mStepsLastFrame > 0)
      mStepSecondsLastFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - aStepsBegin).count();
    aScene->UpdateComponents();
  }

  RoutineScheduler::ResumeDue();
  RoutineScheduler::RunDueInvokes();
  for (FrameSystem* s : mSystems) s->AfterRoutines();

  if (Scene* aScene = aScenes.ActiveScene()) aScene->FlushDestroyed();
  // Comes after the flush and before Render, which asks for the active scene again in case the
  // load changed it.
  aScenes.CompletePendingLoad();

  if (!mHeadless)
    if (Scene* aScene = aScenes.ActiveScene())
      for (FrameSystem* s : mSystems) s->Render(*aScene);
}

// mHeadless keeps its value.
void Engine::Reset() {
  mSystems.clear();
  mPosesUnseen = false;
  mQuit = false;
  mAccumulator = 0;
  mStepsLastFrame = 0;
  mStepSecondsLastFrame = 0;
}

}  // namespace vx
