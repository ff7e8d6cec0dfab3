// `vexhurl bench render`: the demo court drawn at 1280x720 in a hidden window (the offscreen
// driver when there is no display), every frame waited on until GL has finished. The ratio is its
// median frame over that of the same window with an empty scene (clear and swap only), measured in
// the same run. Goals, printed apart: median frame 8 ms or less, at most 120 draw calls, peak
// memory 80 MiB or less, and the first frame drawn within 300 ms of starting.
// `vexhurl bench render-play`: the play scene drawn the same way, first as it opens (the menu
// over a live court), then in a league match the menu pilot starts (the frames up to the match are
// run undrawn). The ratio is the match's median frame over the demo court's, drawn in the same run;
// it also lists the match frame's triangles by mesh.
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "app/Autopilot.h"
#include "app/BenchCommand.h"
#include "app/MenuPilot.h"
#include "app/Presentation.h"
#include "app/TutorialPilot.h"
#include "flow/PseudoNetworkScript.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetUs = 8000.0;
constexpr int kPlayBuildIndex = 1;
constexpr int kTrianglesGoal = 40000;
constexpr std::size_t kMeshesListed = 12;
// Undrawn frames allowed for the menu pilot to reach a match, and game seconds of play before timing.
constexpr int kFramesToMatch = 60 * 120;
constexpr double kSecondsIntoMatch = 5.0;

struct SceneFrames {
  double mMedianUs = 0, mP99Us = 0;
  double mCpuMedianUs = 0;  // CPU time of the whole process (the driver's threads too): steadier on a busy machine
  int mMaxDraws = 0;
  Renderer::Stats mLast;
};

double ProcessCpuUs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

/// Times pFrames frames of the active scene, each waited on until GL has finished, after a warm-up.
SceneFrames TimeFrames(int pFrames) {
  Engine& aEngine = Engine::Instance();
  Renderer& aRenderer = Renderer::Instance();
  for (int i = 0; i < 30; ++i) aEngine.RunFrame(1.0f / 60.0f);  // warm up
  // As fast as it goes: the frame time is what is measured (a scene may have set a rate of its own).
  Screen::SetTargetFrameRate(0);
  std::vector<double> aSamples, aCpu;
  aSamples.reserve(static_cast<std::size_t>(pFrames));
  aCpu.reserve(static_cast<std::size_t>(pFrames));
  SceneFrames aOut;
  for (int i = 0; i < pFrames; ++i) {
    const auto aStart = Clock::now();
    const double aCpuStart = ProcessCpuUs();
    aEngine.RunFrame(1.0f / 60.0f);
    aRenderer.Finish();
    aSamples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - aStart).count());
    aCpu.push_back(ProcessCpuUs() - aCpuStart);
    aOut.mMaxDraws = std::max(aOut.mMaxDraws, aRenderer.LastFrame().mDrawCalls);
  }
  aOut.mMedianUs = BenchCommand::Median(aSamples);
  aOut.mP99Us = BenchCommand::Percentile(aSamples, 0.99);
  aOut.mCpuMedianUs = BenchCommand::Median(aCpu);
  aOut.mLast = aRenderer.LastFrame();
  return aOut;
}

/// Loads pFile as the active scene; false with the message when the file is bad.
bool Open(const char* pFile, int pBuildIndex = -1) {
  try {
    SceneManager::Instance().Activate(SceneLoader::LoadFile(pFile, pBuildIndex));
    return true;
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    return false;
  }
}

void Stop() {
  SceneManager::Instance().UnloadAll();
  StopPresentation();
}

void PrintFrames(const char* pName, const SceneFrames& f, int pFrames) {
  fmt::print("{} draw_calls={} max_draw_calls={} triangles={} mesh_instances={} frames={} median_us={:.0f} cpu_median_us={:.0f}\n",
             pName, f.mLast.mDrawCalls, f.mMaxDraws, f.mLast.mTriangles, f.mLast.mMeshInstances, pFrames, f.mMedianUs,
             f.mCpuMedianUs);
}

int RunRenderBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const auto aBegin = Clock::now();
  if (!BenchCommand::StartHiddenWindow()) return 1;
  if (!Open("scenes/demo.json")) {
    Stop();
    return 1;
  }
  Engine::Instance().RunFrame(1.0f / 60.0f);
  Renderer::Instance().Finish();
  const double aStartupMs = std::chrono::duration<double, std::milli>(Clock::now() - aBegin).count();

  const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 300;
  const SceneFrames aDemo = TimeFrames(aFrames);
  // The pair: the same window drawing an empty scene, which is a clear and a swap.
  SceneManager::Instance().Activate(std::make_unique<Scene>("bench-render-empty"));
  const SceneFrames aBare = TimeFrames(aFrames);
  Stop();

  fmt::print("render startup_ms={:.1f} draw_calls={} max_draw_calls={} triangles={} mesh_instances={} frames={}\n", aStartupMs,
             aDemo.mLast.mDrawCalls, aDemo.mMaxDraws, aDemo.mLast.mTriangles, aDemo.mLast.mMeshInstances, aFrames);
  pReport.mMedianUs = aDemo.mMedianUs;
  pReport.mP99Us = aDemo.mP99Us;
  fmt::print("render: median {:.0f} us a frame; clear and swap alone: median {:.0f} us ({} draw calls); budget {:.0f} us\n",
             aDemo.mMedianUs, aBare.mMedianUs, aBare.mLast.mDrawCalls, kBudgetUs);
  pReport.mRatio = aBare.mMedianUs > 0 ? aDemo.mMedianUs / aBare.mMedianUs : 0;
  pReport.mPair = aBare.mMedianUs;
  pReport.mBudget = kBudgetUs;
  pReport.mRssMib = BenchCommand::PeakRssMib();
  return 0;
}

int RunRenderPlayBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const BenchStore aStore("render");
  auto aDone = [](int pCode) {
    Stop();
    return pCode;
  };
  if (!BenchCommand::StartHiddenWindow()) return aDone(1);
  SceneLoader::InstallBuildList();
  const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 300;
  if (!Open("scenes/play.json", kPlayBuildIndex)) return aDone(1);
  const SceneFrames aMenu = TimeFrames(aFrames);

  // Into a match as a player would go, without drawing on the way.
  Engine& aEngine = Engine::Instance();
  TutorialPilot::Install(TutorialPilot::Way::Skip);
  Autopilot::Install(Autopilot::kDefaultSkill);
  auto aPilot = std::make_unique<MenuPilot>(MenuPilot::GameMode::LeagueMode, 0, nullptr);
  aEngine.SetHeadless(true);
  auto aPlaying = [] {
    const PseudoNetworkScript* n = PseudoNetworkScript::mInstance.Get();
    return n && n->mPlayStartTime >= 0 && Time::GameTime() - n->mPlayStartTime >= kSecondsIntoMatch;
  };
  for (int i = 0; i < kFramesToMatch && !aPlaying(); ++i) aEngine.RunFrame(1.0f / 60.0f);
  aEngine.SetHeadless(false);
  const bool aInMatch = aPlaying();
  const SceneFrames aMatch = TimeFrames(aFrames);
  const std::vector<Renderer::MeshTally> aByMesh = Renderer::Instance().TrianglesByMesh();
  aPilot.reset();
  Autopilot::Uninstall();
  TutorialPilot::Uninstall();
  if (!aInMatch) {
    fmt::print(stderr, "vexhurl: bench render-play: no match had started after {} frames\n", kFramesToMatch);
    return aDone(1);
  }
  if (!Open("scenes/demo.json")) return aDone(1);
  const SceneFrames aDemo = TimeFrames(aFrames);
  aDone(0);

  PrintFrames("menu", aMenu, aFrames);
  PrintFrames("match", aMatch, aFrames);
  PrintFrames("demo", aDemo, aFrames);
  fmt::print("match triangles by mesh:");
  for (std::size_t i = 0; i < std::min(aByMesh.size(), kMeshesListed); ++i)
    fmt::print(" {}={}x{}", aByMesh[i].mMesh.empty() ? "(unnamed)" : aByMesh[i].mMesh, aByMesh[i].mInstances,
               aByMesh[i].mInstances ? aByMesh[i].mTriangles / aByMesh[i].mInstances : 0);
  fmt::print("\nrender-play: a match: median {:.0f} us a frame, {} triangles; the menu: median {:.0f} us; "
             "the demo court: median {:.0f} us; CPU time a match frame over a demo frame: {:.3f}; "
             "goal at most the demo's frame, {:.0f} us, {} triangles\n",
             aMatch.mMedianUs, aMatch.mLast.mTriangles, aMenu.mMedianUs, aDemo.mMedianUs,
             aDemo.mCpuMedianUs > 0 ? aMatch.mCpuMedianUs / aDemo.mCpuMedianUs : 0, kBudgetUs, kTrianglesGoal);
  pReport.mMedianUs = aMatch.mMedianUs;
  pReport.mP99Us = aMatch.mP99Us;
  pReport.mRatio = aDemo.mMedianUs > 0 ? aMatch.mMedianUs / aDemo.mMedianUs : 0;
  pReport.mPair = aDemo.mMedianUs;
  pReport.mBudget = kBudgetUs;
  pReport.mRssMib = BenchCommand::PeakRssMib();
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(Render, "render", "the demo court drawn at 1280x720 (median frame, draw calls, memory, startup)", RunRenderBench);
VX_REGISTER_BENCH(RenderPlay, "render-play", "the play scene drawn at 1280x720, over the demo court (triangles by mesh)",
                  RunRenderPlayBench);

}  // namespace vx::app
