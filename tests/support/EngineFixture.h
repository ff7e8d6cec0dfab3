#pragma once
// A fresh engine for one test: an empty active scene, fixed 1/60 s frames, a known seed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"

namespace vx::test {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    Time::Reset();
    Random::Seed(1);
    auto aScene = std::make_unique<Scene>("test", 0);
    mPending = aScene.get();
    mOwnedUntilBuilt = std::move(aScene);
  }
  void TearDown() override {
    SceneManager::Instance().UnloadAll();
    mOwnedUntilBuilt.reset();
    RoutineScheduler::Reset();
    Engine::Instance().Reset();
  }

  /// The scene under test; objects made before Build() awake together when it runs.
  Scene& GetScene() { return mPending ? *mPending : *SceneManager::Instance().ActiveScene(); }
  /// Puts pScene (from a file, say) in place of the empty scene; it becomes active at Build().
  Scene& UseScene(std::unique_ptr<Scene> pScene) {
    mOwnedUntilBuilt = std::move(pScene);
    mPending = mOwnedUntilBuilt.get();
    return *mPending;
  }
  /// Makes the scene active: Awake on every component, then OnEnable on the running ones.
  void Build() {
    if (!mOwnedUntilBuilt) return;
    mPending = nullptr;
    SceneManager::Instance().Activate(std::move(mOwnedUntilBuilt));
  }
  void Frames(int pCount, float pDt = kFrame) {
    Build();
    for (int i = 0; i < pCount; ++i) Engine::Instance().RunFrame(pDt);
  }
  /// Runs frames until pSeconds of real time have passed.
  void Seconds(float pSeconds, float pDt = kFrame) { Frames(static_cast<int>(pSeconds / pDt + 0.5f), pDt); }

 private:
  Scene* mPending = nullptr;
  std::unique_ptr<Scene> mOwnedUntilBuilt;
};

}  // namespace vx::test
