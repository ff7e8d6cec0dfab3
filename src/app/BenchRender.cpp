// `vexhurl bench render`: the demo court drawn at 1280x720 in a hidden window (the offscreen
// driver when there is no display), every frame waited on until GL has finished. The ratio is its
// median frame over that of the same window with an empty scene (clear and swap only), measured in
// the same run. Goals, printed apart: median frame 8 ms or less, at most 120 draw calls, peak
// memory 80 MiB or less, and the first frame drawn within 300 ms of starting.
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/BenchCommand.h"
#include "app/Presentation.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetUs = 8000.0;

/// Times pFrames frames of the active scene, each waited on until GL has finished, after a warm-up.
std::vector<double> TimeFrames(int pFrames, int& pMaxDraws) {
  Engine& aEngine = Engine::Instance();
  Renderer& aRenderer = Renderer::Instance();
  for (int i = 0; i < 30; ++i) aEngine.RunFrame(1.0f / 60.0f);  // warm up
  std::vector<double> aSamples;
  aSamples.reserve(static_cast<std::size_t>(pFrames));
  for (int i = 0; i < pFrames; ++i) {
    const auto aStart = Clock::now();
    aEngine.RunFrame(1.0f / 60.0f);
    aRenderer.Finish();
    aSamples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - aStart).count());
    pMaxDraws = std::max(pMaxDraws, aRenderer.LastFrame().mDrawCalls);
  }
  return aSamples;
}

int RunRenderBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const auto aBegin = Clock::now();
  PresentationOptions aOptions;
  aOptions.mWindowSize = "1280x720";
  aOptions.mVisible = false;
  aOptions.mSound = false;
  if (!StartPresentation(aOptions)) return 1;
  Screen::SetTargetFrameRate(0);  // as fast as it goes: the frame time is what is measured
  Engine& aEngine = Engine::Instance();
  Renderer& aRenderer = Renderer::Instance();
  try {
    SceneManager::Instance().Activate(SceneLoader::LoadFile("scenes/demo.json"));
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    StopPresentation();
    return 1;
  }
  aEngine.RunFrame(1.0f / 60.0f);
  aRenderer.Finish();
  const double aStartupMs = std::chrono::duration<double, std::milli>(Clock::now() - aBegin).count();

  const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 300;
  int aMaxDraws = 0;
  const std::vector<double> aSamples = TimeFrames(aFrames, aMaxDraws);
  const Renderer::Stats aStats = aRenderer.LastFrame();
  // The pair: the same window drawing an empty scene, which is a clear and a swap.
  SceneManager::Instance().Activate(std::make_unique<Scene>("bench-render-empty"));
  int aBareDraws = 0;
  const double aBareMedian = BenchCommand::Median(TimeFrames(aFrames, aBareDraws));
  SceneManager::Instance().UnloadAll();
  StopPresentation();

  fmt::print("render startup_ms={:.1f} draw_calls={} max_draw_calls={} triangles={} mesh_instances={} frames={}\n", aStartupMs,
             aStats.mDrawCalls, aMaxDraws, aStats.mTriangles, aStats.mMeshInstances, aFrames);
  pReport.mMedianUs = BenchCommand::Median(aSamples);
  pReport.mP99Us = BenchCommand::Percentile(aSamples, 0.99);
  fmt::print("render: median {:.0f} us a frame; clear and swap alone: median {:.0f} us ({} draw calls); budget {:.0f} us\n",
             *pReport.mMedianUs, aBareMedian, aBareDraws, kBudgetUs);
  pReport.mRatio = aBareMedian > 0 ? *pReport.mMedianUs / aBareMedian : 0;
  pReport.mPair = aBareMedian;
  pReport.mBudget = kBudgetUs;
  pReport.mRssMib = BenchCommand::PeakRssMib();
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(Render, "render", "the demo court drawn at 1280x720 (median frame, draw calls, memory, startup)", RunRenderBench);

}  // namespace vx::app
