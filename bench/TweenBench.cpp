// Tweens: one frame's tween step over 1,000 running tweens (items are tweens: ns per tween).
#include <benchmark/benchmark.h>

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace {

using namespace vx;

// A mix like a busy results screen: scale pops, moves, spins and fades, never finishing.
void BM_TweenStep1000(benchmark::State& state) {
  auto aScene = std::make_unique<Scene>("bench");
  constexpr int kTweens = 1000;
  float aSink = 0;
  for (int i = 0; i < kTweens; ++i) {
    SceneObject& o = aScene->CreateObject("Widget" + std::to_string(i));
    switch (i % 4) {
      case 0: Tween::Scale(o, Vec3{2, 2, 2}, 1e9f).SetEase(Ease::OutBounce); break;
      case 1: Tween::Move(o, Vec3{0, 150, 0}, 1e9f); break;
      case 2: Tween::RotateAround(o, Vec3::Up(), 360, 1e9f).SetEase(Ease::OutElastic); break;
      default: Tween::Value(&o, 1, 0, 1e9f, [&aSink](float v) { aSink += v; }); break;
    }
  }
  SceneManager::Instance().Activate(std::move(aScene));
  TweenSystem& aSystem = TweenSystem::Instance();
  double aNow = 0;
  for (auto _ : state) {
    aNow += 1.0 / 60.0;
    aSystem.Advance(aNow);
  }
  benchmark::DoNotOptimize(aSink);
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Tween::CancelAll();
  SceneManager::Instance().UnloadAll();
}
BENCHMARK(BM_TweenStep1000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
