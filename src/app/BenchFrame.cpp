// `vexhurl bench frame`: one headless frame over 2,000 objects carrying 4,000 components.
// The limit is 100 µs a frame on the machine it runs on.
#include <chrono>

#include "app/BenchCommand.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"

namespace vx::app {

namespace {

constexpr double kLimitUs = 100.0;

// Two kinds of component: one that works every frame, one that only exists.
class BenchSpinner : public Component {
 public:
  void Update() override { GetTransform().SetLocalEulerAngles({0, mAngle += 0.5f, 0}); }
  float mAngle = 0;
};
class BenchIdle : public Component {};

int RunFrameBench(const BenchOptions& pOptions, BenchReport& pReport) {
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
  Engine& aEngine = Engine::Instance();
  for (int i = 0; i < 120; ++i) aEngine.RunFrame(1.0f / 60.0f);  // warm up

  const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 5000;
  std::vector<double> aSamples;
  aSamples.reserve(static_cast<std::size_t>(aFrames));
  for (int i = 0; i < aFrames; ++i) {
    const auto aStart = std::chrono::steady_clock::now();
    aEngine.RunFrame(1.0f / 60.0f);
    aSamples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - aStart).count());
  }
  SceneManager::Instance().UnloadAll();
  pReport.mMedianUs = BenchCommand::Median(aSamples);
  pReport.mP99Us = BenchCommand::Percentile(aSamples, 0.99);
  pReport.mRatio = *pReport.mMedianUs / kLimitUs;
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(Frame, "frame", "a frame over 2,000 objects with 4,000 components", RunFrameBench);

}  // namespace vx::app
