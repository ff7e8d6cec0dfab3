// Engine runtime: one frame over 2,000 objects with 4,000 components, the unload of such a scene,
// and one routine resume.
#include <benchmark/benchmark.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"

namespace {

using namespace vx;

// A component that does a little work every frame, as game components do.
class Spinner : public Component {
 public:
  void Update() override { mAngle += 0.5f; }
  float mAngle = 0;
};

// Overrides nothing, so in the frame benchmark it adds the cost of a component that has no work of
// its own.
class Idle : public Component {};

// Never finishes by itself: it counts once, then waits for the next frame. The counter must
// outlive the routine, which is why the benchmark unloads the scene before its local count goes
// away.
Routine Ticker(int* pCount) {
  while (true) {
    ++*pCount;
    co_await NextFrame();
  }
}

void BM_FrameOf4000Components(benchmark::State& state) {
  auto aScene = std::make_unique<Scene>("bench");
  for (int i = 0; i < 2000; ++i) {
    SceneObject& o = aScene->CreateObject("Object" + std::to_string(i));
    o.AddComponent<Spinner>();
    o.AddComponent<Idle>();
  }
  SceneManager::Instance().Activate(std::move(aScene));
  for (auto _ : state) Engine::Instance().RunFrame(1.0f / 60.0f);
  SceneManager::Instance().UnloadAll();
}
BENCHMARK(BM_FrameOf4000Components);

// The unload of a whole scene: every component disabled, destroyed and forgotten, children first.
void BM_UnloadOf4000Components(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto aScene = std::make_unique<Scene>("bench");
    for (int i = 0; i < 200; ++i) {
      SceneObject& aParent = aScene->CreateObject("Parent" + std::to_string(i));
      for (int k = 0; k < 10; ++k) {
        SceneObject& o = aScene->CreateObject("Object" + std::to_string(k), &aParent);
        o.AddComponent<Spinner>();
        o.AddComponent<Idle>();
      }
    }
    SceneManager::Instance().Activate(std::move(aScene));
    Engine::Instance().RunFrame(1.0f / 60.0f);
    state.ResumeTiming();
    SceneManager::Instance().UnloadAll();
  }
}
BENCHMARK(BM_UnloadOf4000Components)->Unit(benchmark::kMillisecond);

void BM_RoutineResume(benchmark::State& state) {
  auto aScene = std::make_unique<Scene>("bench");
  // The reference stays valid after the scene is moved into the manager, because moving the
  // unique_ptr does not move the Scene itself.
  Idle& aOwner = aScene->CreateObject("Owner").AddComponent<Idle>();
  SceneManager::Instance().Activate(std::move(aScene));
  int aCount = 0;
  constexpr int kRoutines = 1000;
  for (int i = 0; i < kRoutines; ++i) aOwner.StartRoutine(Ticker(&aCount));
  for (auto _ : state) {
    // Ticker waits on NextFrame, so a new frame is begun before each resume pass.
    Time::BeginFrame(1.0f / 60.0f);
    RoutineScheduler::ResumeDue();
  }
  // One iteration counts as 1,000 items, which makes the reported rate one of single resumes.
  state.SetItemsProcessed(state.iterations() * kRoutines);
  SceneManager::Instance().UnloadAll();
}
BENCHMARK(BM_RoutineResume);

}  // namespace
