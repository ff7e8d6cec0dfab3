// `vexhurl bench frame`: one headless frame over 2,000 objects carrying 4,000 components, against
// the same engine's frame over an empty scene measured in the same run (the ratio). The budget,
// 100 µs a frame, is printed apart.
#include <fmt/core.h>

#include <chrono>
#include <vector>

#include "app/BenchCommand.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"

namespace vx::app {

namespace {

constexpr double kBudgetUs = 100.0;

// Two kinds of component: one that works every frame, one that only exists.
class BenchSpinner : public Component {
 public:
  void Update() override { GetTransform().SetLocalEulerAngles({0, mAngle += 0.5f, 0}); }
  float mAngle = 0;
};
class BenchIdle : public Component {};

/// Times pFrames frames of whatever scene is active, after a warm-up.
std::vector<double> TimeFrames(int pFrames) {
  Engine& aEngine = Engine::Instance();
  for (int i = 0; i < 120; ++i) aEngine.RunFrame(1.0f / 60.0f);  // warm up
  std::vector<double> aSamples;
  aSamples.reserve(static_cast<std::size_t>(pFrames));
  for (int i = 0; i < pFrames; ++i) {
    const auto aStart = std::chrono::steady_clock::now();
    aEngine.RunFrame(1.0f / 60.0f);
    aSamples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - aStart).count());
  }
  return aSamples;
}

int RunFrameBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 5000;
  // The pair: the frame loop itself over an empty scene.
  SceneManager::Instance().Activate(std::make_unique<Scene>("bench-frame-empty"));
  const std::vector<double> aEmpty = TimeFrames(aFrames);
  SceneManager::Instance().UnloadAll();

  auto aScene = std::make_unique<Scene>("bench-frame");
  for (int i = 0; i < 2000; ++i) {
    SceneObject& o = aScene->CreateObject("Object" + std::to_string(i));
    if (i % 2 == 0) {
      o.AddComponent<BenchSpinner>();
    } else {
      o.AddComponent<BenchIdle>();
    }
    o.AddComponent<BenchIdle>();
  }
  SceneManager::Instance().Activate(std::move(aScene));
  const std::vector<double> aSamples = TimeFrames(aFrames);
  SceneManager::Instance().UnloadAll();

  const double aEmptyMedian = BenchCommand::Median(aEmpty);
  fmt::print("frame: median {:.2f} us over 4,000 components; empty frame: median {:.2f} us; budget {:.0f} us\n",
             BenchCommand::Median(aSamples), aEmptyMedian, kBudgetUs);
  pReport.mMedianUs = BenchCommand::Median(aSamples);
  pReport.mP99Us = BenchCommand::Percentile(aSamples, 0.99);
  pReport.mRatio = aEmptyMedian > 0 ? *pReport.mMedianUs / aEmptyMedian : 0;
  pReport.mPair = aEmptyMedian;
  pReport.mBudget = kBudgetUs;
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(Frame, "frame", "a frame over 2,000 objects with 4,000 components", RunFrameBench);

}  // namespace vx::app
